#include "services/fs_operations.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::services {
namespace {

std::string os_error_reason(int error_number) {
  char buffer[256];
  // The GNU form may return a static text instead of filling the buffer.
  const char* description = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

std::string open_failure_text(const std::string& path, int error_number) {
  return "failed to open file at path: " + path + " with error: " + os_error_reason(error_number);
}
std::string read_failure_text(const std::string& path, int error_number) {
  return "failed to read file as text at path: " + path + " with error: " + os_error_reason(error_number);
}
std::string write_failure_text(const std::string& path, int error_number) {
  return "failed to write bytes to file at path: " + path + " with error: " + os_error_reason(error_number);
}
std::string create_directory_failure_text(const std::string& path, int error_number) {
  return "failed to create directory at path: " + path + " with error: " + os_error_reason(error_number);
}

// Closes the descriptor on every path out of a function; `close` reports a late write failure.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  // Returns 0 or the error number; the descriptor is gone either way.
  int close() {
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int m_fd;
};

int open_retrying(const char* path, int flags, mode_t mode) {
  int fd = -1;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::string& path) {
  FileDescriptor file(open_retrying(path.c_str(), O_RDONLY, 0));
  if (!file.valid()) return std::unexpected(open_failure_text(path, errno));
  std::vector<std::uint8_t> bytes;
  struct stat status {};
  if (::fstat(file.get(), &status) == 0 && status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
  std::uint8_t chunk[64 * 1024];
  while (true) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(read_failure_text(path, errno));
    }
    if (count == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
}

std::expected<void, std::string> write_file_bytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  FileDescriptor file(open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
  if (!file.valid()) return std::unexpected(open_failure_text(path, errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(write_failure_text(path, errno));
    }
    written += static_cast<std::size_t>(count);
  }
  // Some file systems report a failed write only when the file is closed.
  if (const int error_number = file.close(); error_number != 0 && error_number != EINTR) {
    return std::unexpected(write_failure_text(path, error_number));
  }
  return {};
}

bool path_exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

std::expected<void, std::string> make_directory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return std::unexpected(create_directory_failure_text(path, errno));
  return {};
}

}  // namespace quillbox::services
