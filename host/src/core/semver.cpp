/*
 * Parses a version text by cutting it from the right: first the build part, then the pre-release
 * part, and what remains must be three numbers. Each piece is validated as it is cut, and the
 * first fault ends the parse with a short reason. parse_semver puts the whole input in front of
 * that reason, so the inner functions need not know it. to_text joins the pieces again.
 */
#include "core/semver.hpp"

#include <charconv>
#include <cstddef>
#include <vector>

namespace quillbox::core {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// True for an empty text as well, so callers test for emptiness themselves.
bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// Keeps empty parts, which is how callers notice stray separators: "1..2" gives "1", "" and "2",
// and an empty text gives one empty part. The views point into the given text and must not outlive
// it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A numeric part: digits only, no leading zero unless it is "0", within 64 bits.
std::expected<std::uint64_t, std::string> parse_number(std::string_view part, std::string_view what) {
  if (part.empty() || !all_digits(part)) {
    return std::unexpected("the " + std::string(what) + " version is not a number");
  }
  if (part.size() > 1 && part.front() == '0') {
    return std::unexpected("the " + std::string(what) + " version has a leading zero");
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // With only digits left, the error that remains is overflow: 18446744073709551615 still fits,
  // one more does not.
  if (error != std::errc{} || end != part.data() + part.size()) {
    return std::unexpected("the " + std::string(what) + " version is too large");
  }
  return value;
}

// The flag is set for the pre-release part only. There "01" is refused, while "0" and "01a" pass;
// a build part may hold "001".
std::expected<void, std::string> check_identifiers(std::string_view text, std::string_view what,
                                                   bool numeric_without_leading_zero) {
  for (const std::string_view identifier : split(text, '.')) {
    if (identifier.empty()) return std::unexpected("the " + std::string(what) + " part has an empty identifier");
    for (const char c : identifier) {
      if (!is_identifier_char(c)) {
        return std::unexpected("the " + std::string(what) + " part has a character other than [0-9A-Za-z-]");
      }
    }
    if (numeric_without_leading_zero && identifier.size() > 1 && identifier.front() == '0' &&
        all_digits(identifier)) {
      return std::unexpected("the " + std::string(what) + " part has a numeric identifier with a leading zero");
    }
  }
  return {};
}

std::expected<Semver, std::string> parse_parts(std::string_view text) {
  Semver version;
  std::string_view core = text;
  // The build part goes first because it may itself contain "-": in "1.0.0+a-b" the dash belongs
  // to the build and there is no pre-release.
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    version.build = std::string(core.substr(plus + 1));
    // A "+" with nothing after it fails here as an empty identifier, so an empty field in the
    // result can only mean that the part was absent. The same holds for "-" below.
    if (auto checked = check_identifiers(version.build, "build", false); !checked) {
      return std::unexpected(checked.error());
    }
    core = core.substr(0, plus);
  }
  // Only the first dash separates, so "1.0.0-x-y" has the pre-release "x-y".
  if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(core.substr(dash + 1));
    if (auto checked = check_identifiers(version.pre_release, "pre-release", true); !checked) {
      return std::unexpected(checked.error());
    }
    core = core.substr(0, dash);
  }
  const std::vector<std::string_view> numbers = split(core, '.');
  if (numbers.size() != 3) return std::unexpected(std::string("expected major.minor.patch"));
  const auto major = parse_number(numbers[0], "major");
  if (!major) return std::unexpected(major.error());
  const auto minor = parse_number(numbers[1], "minor");
  if (!minor) return std::unexpected(minor.error());
  const auto patch = parse_number(numbers[2], "patch");
  if (!patch) return std::unexpected(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace

std::expected<Semver, std::string> parse_semver(std::string_view text) {
  auto parsed = parse_parts(text);
  if (!parsed) return std::unexpected("invalid version \"" + std::string(text) + "\": " + parsed.error());
  return parsed;
}

// A parsed version prints as exactly the text it came from, since leading zeros were refused and
// the other parts are kept verbatim.
std::string to_text(const Semver& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.pre_release.empty()) text += "-" + version.pre_release;
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

}  // namespace quillbox::core
