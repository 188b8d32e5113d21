/*
 * Glues the parts into one text, then rebuilds it from its components, using the kept names as a
 * stack that ".." pops.
 */
#include "core/path_join.hpp"

#include <cstddef>

namespace quillbox::core {
namespace {

std::string normalise(std::string_view joined) {
  const bool absolute = joined.starts_with('/');
  std::vector<std::string_view> kept;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string_view::npos) end = joined.size();
    const std::string_view component = joined.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // A kept ".." is never popped by the next one: "a/../../b" becomes "../b", while
      // "/a/../../b" becomes "/b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(component);
      }
      continue;
    }
    kept.push_back(component);
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += '/';
    result += kept[i];
  }
  return result.empty() ? "." : result;
}

}  // namespace

std::string join_paths(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    joined += part;
    // Components are split at "/" alone, so a part ending in "\" fuses with the next: "a\" and "b"
    // give the single name "a\b".
    if (!part.empty() && !part.ends_with('/') && !part.ends_with('\\')) joined += '/';
  }
  return normalise(joined);
}

}  // namespace quillbox::core
