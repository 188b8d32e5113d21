#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end of
// the test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace quillbox::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "quillbox-test-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    m_path = name;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }

  const std::string& path() const { return m_path; }
  std::string operator/(std::string_view relative) const { return m_path + "/" + std::string(relative); }

  // Writes a file, creating the folders on the way.
  std::string write(std::string_view relative, std::string_view contents) const {
    const std::string file = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file;
  }

  std::string make_folder(std::string_view relative) const {
    const std::string folder = *this / relative;
    std::filesystem::create_directories(folder);
    return folder;
  }

  // A link at `relative` (folders on the way created) that points at `target` as given.
  std::string link(std::string_view relative, const std::string& target) const {
    const std::string at = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    std::filesystem::create_symlink(target, at);
    return at;
  }

 private:
  std::string m_path;
};

inline std::string read_all(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quillbox::testing
