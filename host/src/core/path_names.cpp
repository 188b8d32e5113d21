/*
 * Takes names, parents and extensions from a path by searching for its last "/" or ".", after
 * trimming trailing slashes.
 */
#include "core/path_names.hpp"

namespace quillbox::core {
std::string_view without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

std::string path_basename(std::string_view path) {
  if (path.empty()) return ".";
  const std::string_view trimmed = without_trailing_slashes(path);
  if (trimmed == "/") return "/";
  // Without a "/", `rfind` gives npos and adding 1 wraps to 0, which keeps the whole text.
  return std::string(trimmed.substr(trimmed.rfind('/') + 1));
}

std::string path_dirname(std::string_view path) {
  const std::string_view trimmed = without_trailing_slashes(path);
  const auto slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Trimming again handles doubled separators: "/a//b" gives "/a". For "/b" the parent is empty,
  // hence the "/" below.
  const std::string_view parent = without_trailing_slashes(trimmed.substr(0, slash));
  return parent.empty() ? "/" : std::string(parent);
}

std::string path_extension(std::string_view path) {
  // Searching the last name alone keeps a folder's dot out: "/a.b/c" has no extension.
  const std::string name = path_basename(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name == "..") return "";
  return name.substr(dot + 1);
}

bool path_is_absolute(std::string_view path) { return path.starts_with('/'); }

}  // namespace quillbox::core
