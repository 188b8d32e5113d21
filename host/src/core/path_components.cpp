/*
 * Cuts a path into its names and builds an absolute path back from the first of them.
 */
#include "core/path_components.hpp"

#include <cstddef>

namespace quillbox::core {

std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// `count` must not exceed `names.size()`, as the index is unchecked; "a", "b" with a count of 1
// give "/a".
std::string join_from_root(const std::vector<std::string_view>& names, std::size_t count) {
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) {
    joined += '/';
    joined += names[i];
  }
  return joined.empty() ? "/" : joined;
}

}  // namespace quillbox::core
