#pragma once
// Semantic versions (semver 2.0.0): major.minor.patch, an optional pre-release part after "-" and
// an optional build part after "+".

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace quillbox::core {

struct Semver {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty when absent
  std::string build;        // empty when absent

  bool operator==(const Semver&) const = default;
};

// The error text names what is wrong and the text that was given.
std::expected<Semver, std::string> parse_semver(std::string_view text);

// major "." minor "." patch, then "-" pre-release and "+" build where present.
std::string to_text(const Semver& version);

}  // namespace quillbox::core
