#pragma once
// Splitting a path into its names.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::core {

// The names between "/" separators, without empty ones: "/a//b/" gives "a", "b". The views point
// into `path`.
std::vector<std::string_view> path_components(std::string_view path);

// The first `count` names as an absolute path: "/" and the names joined by "/", or "/" for none.
std::string join_from_root(const std::vector<std::string_view>& names, std::size_t count);

}  // namespace quillbox::core
