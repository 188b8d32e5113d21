/*
 * Records picked paths as glob patterns in two lists, one for reading and one for writing, and
 * hands out copies for a kind of access. File and folder grants both go through one helper that
 * escapes the path, adds an optional suffix and stores it under the mutex.
 */
#include "core/granted_paths.hpp"

#include <algorithm>

#include "core/canonical_path.hpp"
#include "core/glob_match.hpp"
#include "core/path_names.hpp"

namespace quillbox::core {

void GrantedPaths::grant_file(std::string_view absolute_path, GrantedUse use) { add_literal(absolute_path, "", use); }

void GrantedPaths::grant_folder(std::string_view absolute_path, bool recursive, GrantedUse use) {
  add_literal(absolute_path, "", use);
  if (recursive) add_literal(absolute_path, "/**", use);
}

std::vector<std::string> GrantedPaths::patterns(FileAccess access) const {
  const std::lock_guard lock(m_mutex);
  switch (access) {
    case FileAccess::look: {
      // Either kind of grant allows an existence test, so both lists are joined; a path granted
      // for both uses appears twice.
      std::vector<std::string> either = m_readable;
      either.insert(either.end(), m_writable.begin(), m_writable.end());
      return either;
    }
    case FileAccess::read:
      return m_readable;
    case FileAccess::write:
      return m_writable;
    case FileAccess::create_folder:
      break;
  }
  return {};
}

void GrantedPaths::add_literal(std::string_view absolute_path, std::string_view glob_suffix, GrantedUse use) {
  if (!absolute_path.starts_with('/')) return;
  const std::string_view given = without_trailing_slashes(absolute_path);
  // Resolved before taking the lock: it touches the file system.
  const std::string canonical = canonical_form(given);
  // Only the path is escaped. The suffix is added afterwards so that its "**" stays a wildcard.
  const std::string patterns[] = {glob_escape(given) + std::string(glob_suffix),
                                  glob_escape(canonical) + std::string(glob_suffix)};
  const std::lock_guard lock(m_mutex);
  std::vector<std::string>& kept = use == GrantedUse::reading ? m_readable : m_writable;
  for (const std::string& pattern : patterns) {
    // Skips repeated picks, and the second pattern when the given path was already canonical.
    if (std::find(kept.begin(), kept.end(), pattern) == kept.end()) kept.push_back(pattern);
  }
}

}  // namespace quillbox::core
