#pragma once
// Splitting a path into its names.

#include <string_view>
#include <vector>

namespace quillbox::core {

// The names between "/" separators, without empty ones: "/a//b/" gives "a", "b". The views point
// into `path`.
std::vector<std::string_view> path_components(std::string_view path);

}  // namespace quillbox::core
