#pragma once
// What every fuzz target shares: the input as text, and a check that stops the run with a message
// when a decoder breaks one of its own promises (a crash alone would miss a wrong answer).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/permission_set.hpp"
#include "core/text_decoding.hpp"

namespace quillbox::fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// Valid UTF-8 is exactly the text the repair leaves unchanged.
inline bool is_valid_utf8(std::string_view text) { return core::repair_utf8(text) == text; }

// The permission set the application ships (QUILLBOX_PERMISSION_FILE, given by the build).
inline core::PermissionSet shipped_permissions() {
  std::ifstream file(QUILLBOX_PERMISSION_FILE);
  std::stringstream text;
  text << file.rdbuf();
  auto parsed = core::PermissionSet::parse(text.str());
  require(parsed.has_value(), "the shipped permission file parses");
  return std::move(*parsed);
}

}  // namespace quillbox::fuzz
