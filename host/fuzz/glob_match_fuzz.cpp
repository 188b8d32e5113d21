// The glob matcher on any pattern and any path or label, through its public functions only.
//
// Input: the pattern, a NUL byte, then the path or label it is matched against.

#include <string>

#include "core/glob_match.hpp"
#include "core/path_components.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace quillbox;

// "." and ".." are steps in a path, not hidden names: "/a/.ssh/id" gives true, "/a/../b" gives
// false.
bool has_hidden_name(std::string_view path) {
  for (const std::string_view name : core::path_components(path)) {
    if (name.starts_with('.') && name != "." && name != "..") return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text_of(data, size);
  const auto separator = input.find('\0');
  // Without a NUL, `separator` is npos and the whole input serves as both pattern and subject, so
  // "a*b" is matched against itself.
  const std::string_view pattern = input.substr(0, separator);
  const std::string_view subject = separator == std::string_view::npos ? input : input.substr(separator + 1);

  for (const bool literal_leading_dot : {false, true}) {
    const core::GlobOptions options{.literal_leading_dot = literal_leading_dot};
    const bool matches = core::glob_match_name(pattern, subject, options);
    if (!core::has_glob_metacharacter(pattern)) {
      fuzz::require(matches == (pattern == subject), "a pattern without metacharacters matches only itself");
    }
    if (literal_leading_dot && matches && subject.starts_with('.')) {
      fuzz::require(pattern.starts_with('.'), "a name with a leading dot needs a literal one");
    }
    // Holds under both options, so escaping must keep a leading dot literal as well.
    fuzz::require(core::glob_match_name(core::glob_escape(subject), subject, options), "escaped text matches itself");
  }

  const bool path_matches = core::glob_match_path(pattern, subject);
  if (path_matches) {
    fuzz::require(pattern.starts_with('/') && subject.starts_with('/'), "only absolute patterns match absolute paths");
    if (has_hidden_name(subject)) {
      fuzz::require(pattern.find('.') != std::string_view::npos, "no wildcard reaches a hidden name");
    }
    if (pattern.find("**") == std::string_view::npos) {
      fuzz::require(core::path_components(pattern).size() == core::path_components(subject).size(),
                    "without \"**\" a pattern matches as many names as it has");
    }
  }
  // Relative subjects are left out because the check above lets no path match unless it begins
  // with "/".
  if (subject.starts_with('/')) {
    fuzz::require(core::glob_match_path(core::glob_escape(subject), subject), "an escaped path matches itself");
  }
  return 0;
}
