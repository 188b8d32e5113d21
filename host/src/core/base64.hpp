#pragma once
// File contents cross the bridge as Base64 text, since the channel carries JSON and a file's bytes
// need not be text.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::core {

// Standard alphabet, with "=" padding.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: the standard alphabet, a length that is a multiple of four, "=" only as the last one or
// two characters and zero bits where padding leaves some. Anything else is an error rather than a
// silently different file.
std::expected<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text);

}  // namespace quillbox::core
