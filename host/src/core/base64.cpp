/*
 * Converts bytes to Base64 text and back. Encoding packs three bytes into a 24-bit group and cuts
 * it into four 6-bit indexes into the alphabet; decoding looks each character up in a reverse
 * table built at compile time and reassembles the group. Both treat the final group apart, since
 * it may hold fewer than three bytes. The decoder accepts just the spelling the encoder would
 * produce.
 */
#include "core/base64.hpp"

#include <array>

namespace quillbox::core {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int not_in_alphabet = -1;

constexpr std::array<int, 256> decoding_table() {
  std::array<int, 256> table{};
  table.fill(not_in_alphabet);
  for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  return table;
}
constexpr std::array<int, 256> sextets = decoding_table();

std::unexpected<std::string> invalid(std::string_view why) { return std::unexpected("invalid Base64: " + std::string(why)); }

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (const int shift : {18, 12, 6, 0}) text += alphabet[(group >> shift) & 0x3F];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // "Ma" is 0x4D, 0x61, so the group is 0x4D6100 and the indexes 19, 22 and 4 give "TWE=".
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
    text += alphabet[(group >> 18) & 0x3F];
    text += alphabet[(group >> 12) & 0x3F];
    text += rest == 2 ? alphabet[(group >> 6) & 0x3F] : '=';
    text += '=';
  }
  return text;
}

std::expected<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return invalid("its length is not a multiple of four");
  std::size_t padding = 0;
  // Reading the second-last character is in range, because a non-empty text has at least four by
  // now.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // An "=" anywhere else is looked up like a letter and rejected, so "A===" fails on its second
    // character.
    const std::size_t letters = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      int value = 0;
      if (j < letters) {
        // Plain char may be signed; without the cast a byte above 0x7F could index before the
        // table.
        value = sextets[static_cast<unsigned char>(text[i + j])];
        if (value == not_in_alphabet) return invalid("a character outside its alphabet");
      }
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    const std::size_t count = letters - 1;  // 4 letters carry 3 bytes, 3 carry 2, 2 carry 1
    // "TWF=" would decode to the same two bytes as "TWE=", but its group 0x4D6140 leaves 0x40 in
    // the dropped byte, so it is refused.
    if ((count == 2 && (group & 0xFF) != 0) || (count == 1 && (group & 0xFFFF) != 0)) {
      return invalid("padding over bits that are not zero");
    }
    for (std::size_t k = 0; k < count; ++k) bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * k)));
  }
  return bytes;
}

}  // namespace quillbox::core
