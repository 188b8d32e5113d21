/*
 * Turns arbitrary bytes into valid UTF-8 and decodes percent escapes. repair_utf8 walks the input
 * once, copying well-formed sequences and putting U+FFFD in place of broken ones, with lead_rule
 * deciding what may follow each lead byte. percent_decode passes its result through the same
 * repair, so its output is valid UTF-8 too.
 */
#include "core/text_decoding.hpp"

#include <optional>

namespace quillbox::core {
namespace {

constexpr std::string_view replacement_character = "\xef\xbf\xbd";

bool is_continuation(std::uint8_t byte) { return (byte & 0xc0) == 0x80; }

// How many bytes a lead byte announces, and the range its second byte must fall in (which excludes
// overlong forms, surrogates and code points above U+10FFFF); nothing for a byte that cannot lead.
struct LeadRule {
  std::size_t length;
  std::uint8_t second_min;
  std::uint8_t second_max;
};

std::optional<LeadRule> lead_rule(std::uint8_t lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return LeadRule{2, 0x80, 0xbf};
  if (lead == 0xe0) return LeadRule{3, 0xa0, 0xbf};
  if ((lead >= 0xe1 && lead <= 0xec) || lead == 0xee || lead == 0xef) return LeadRule{3, 0x80, 0xbf};
  if (lead == 0xed) return LeadRule{3, 0x80, 0x9f};
  if (lead == 0xf0) return LeadRule{4, 0x90, 0xbf};
  if (lead >= 0xf1 && lead <= 0xf3) return LeadRule{4, 0x80, 0xbf};
  if (lead == 0xf4) return LeadRule{4, 0x80, 0x8f};
  return std::nullopt;
}

// The -1 marks a character that is no hex digit; percent_decode tests for it before doing
// arithmetic.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string repair_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const auto rule = lead_rule(lead);
    if (!rule) {
      out += replacement_character;
      ++i;
      continue;
    }
    std::size_t taken = 1;
    while (taken < rule->length && i + taken < bytes.size()) {
      const std::uint8_t next = bytes[i + taken];
      // Only the second byte has a narrowed range: after e0 it must be a0 to bf, so e0 80 is
      // rejected as overlong.
      const bool fits = taken == 1 ? next >= rule->second_min && next <= rule->second_max : is_continuation(next);
      if (!fits) break;
      ++taken;
    }
    if (taken == rule->length) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), taken);
    } else {
      // A sequence cut short gives one replacement for all the bytes taken so far. The byte that
      // did not fit is left for the next round: e2 82 41 becomes U+FFFD and then "A".
      out += replacement_character;
    }
    i += taken;
  }
  return out;
}

std::string repair_utf8(std::string_view bytes) {
  return repair_utf8(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An incomplete or malformed escape is kept literally, so "100%" and "%zz" come through
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  // Repair waits until all escapes are decoded, because one character can span several: "%C3%A9"
  // is valid only as the pair c3 a9.
  return repair_utf8(bytes);
}

}  // namespace quillbox::core
