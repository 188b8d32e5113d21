#include "core/granted_paths.hpp"

#include <algorithm>

#include "core/canonical_path.hpp"
#include "core/glob_match.hpp"
#include "core/path_names.hpp"

namespace quillbox::core {
void GrantedPaths::grant_file(std::string_view absolute_path) { add_literal(absolute_path, ""); }

void GrantedPaths::grant_folder(std::string_view absolute_path, bool recursive) {
  add_literal(absolute_path, "");
  if (recursive) add_literal(absolute_path, "/**");
}

std::vector<std::string> GrantedPaths::patterns() const {
  const std::lock_guard lock(m_mutex);
  return m_patterns;
}

void GrantedPaths::add_literal(std::string_view absolute_path, std::string_view glob_suffix) {
  if (!absolute_path.starts_with('/')) return;
  const std::string_view given = without_trailing_slashes(absolute_path);
  // Resolved before taking the lock: it touches the file system.
  const std::string canonical = canonical_form(given);
  const std::string patterns[] = {glob_escape(given) + std::string(glob_suffix),
                                  glob_escape(canonical) + std::string(glob_suffix)};
  const std::lock_guard lock(m_mutex);
  for (const std::string& pattern : patterns) {
    if (std::find(m_patterns.begin(), m_patterns.end(), pattern) == m_patterns.end()) {
      m_patterns.push_back(pattern);
    }
  }
}

}  // namespace quillbox::core
