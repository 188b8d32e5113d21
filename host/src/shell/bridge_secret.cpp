/*
 * Fills a buffer from the kernel's random source and spells it out as hexadecimal; a failed draw
 * is returned as error text instead.
 */
#include "shell/bridge_secret.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace quillbox::shell {

std::expected<std::string, std::string> new_bridge_secret() {
  std::array<std::uint8_t, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // A call may deliver fewer bytes than asked for, so each round continues behind those already
    // filled.
    const ssize_t count = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string("cannot draw the bridge secret: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(count);
  }
  constexpr char digits[] = "0123456789abcdef";
  std::string secret;
  for (const std::uint8_t byte : bytes) {
    secret += digits[byte >> 4];
    secret += digits[byte & 0x0F];
  }
  return secret;
}

}  // namespace quillbox::shell
