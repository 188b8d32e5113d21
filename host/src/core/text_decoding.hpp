#pragma once
// Text repairs applied to request paths and served documents.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quillbox::core {

// Valid UTF-8 stays as it is; each maximal ill-formed subsequence becomes one U+FFFD.
std::string repair_utf8(std::span<const std::uint8_t> bytes);
std::string repair_utf8(std::string_view bytes);

// "%XX" escapes become their bytes (a "%" not followed by two hex digits stays as written); the
// decoded bytes are then repaired as UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace quillbox::core
