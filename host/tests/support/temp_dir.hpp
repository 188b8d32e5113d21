/*
 * Gives a test its own scratch folder and moves bytes in and out of it in binary mode, so what is
 * read back equals what was written.
 */
#pragma once
// A folder under the system's temp folder that is removed with its contents when the test ends.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace quillbox::test {

class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    // create_directories accepts a folder that already exists, so the name alone keeps two
    // instances apart; hence two random draws.
    m_path = std::filesystem::temp_directory_path() / ("quillbox-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(m_path);
  }
  // A copy would remove the same folder a second time, under the first owner's feet.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }

  const std::filesystem::path& path() const { return m_path; }

  std::filesystem::path write(const std::string& relative, std::string_view bytes) const {
    const auto file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::filesystem::path m_path;
};

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace quillbox::test
