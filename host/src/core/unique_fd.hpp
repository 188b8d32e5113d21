#pragma once
// A file descriptor owned by one object: closed when the owner goes, moved but never copied.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quillbox::core {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }

  // Returns 0 or the error number `close` reported (some file systems report a failed write only
  // then); the descriptor is gone either way.
  int close() {
    if (m_fd < 0) return 0;
    const int result = ::close(std::exchange(m_fd, -1));
    return result == 0 ? 0 : errno;
  }

 private:
  void reset() {
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
  }

  int m_fd = -1;
};

}  // namespace quillbox::core
