/*
 * Resolves the longest leading part of a path that the file system can resolve and appends the
 * remaining components untouched.
 */
#include "core/canonical_path.hpp"

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/path_components.hpp"

namespace quillbox::core {

std::string canonical_form(std::string_view absolute_path) {
  const std::vector<std::string_view> parts = path_components(absolute_path);
  // With "/link/new/a" where only "/link" exists and points to "/data", three and two components
  // fail, one succeeds, and the result is "/data/new/a".
  for (std::size_t existing = parts.size();; --existing) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(join_from_root(parts, existing), error);
    if (!error) {
      std::string result = resolved.string();
      for (std::size_t i = existing; i < parts.size(); ++i) {
        // A resolved root already ends in "/", so adding another would give "//name".
        if (!result.ends_with('/')) result += '/';
        result += parts[i];
      }
      return result;
    }
    if (existing == 0) return join_from_root(parts, parts.size());
  }
}

}  // namespace quillbox::core
