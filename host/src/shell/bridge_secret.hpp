#pragma once
// The per-launch secret that the bridge script signs its messages with.

#include <expected>
#include <string>

namespace quillbox::shell {

// 32 random bytes from the kernel as 64 hexadecimal digits.
std::expected<std::string, std::string> new_bridge_secret();

}  // namespace quillbox::shell
