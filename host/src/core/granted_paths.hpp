#pragma once
// Paths the user picked in a dialog during this run: the file service's run-time allow list.
// Shared by every window and every worker thread; it only grows and is never written anywhere.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::core {

class GrantedPaths {
 public:
  // Each grant is stored as a pattern in which every character is literal, twice: as given, and
  // in canonical form, so that a choice made through a linked folder is recognised either way.
  // A path that is not absolute could never match and is not stored. Resolving the canonical
  // form reads the file system.
  void grant_file(std::string_view absolute_path);
  // The folder itself, and with `recursive` everything below it too.
  void grant_folder(std::string_view absolute_path, bool recursive);

  // A copy taken under the lock, so a check never holds it while touching the file system.
  std::vector<std::string> patterns() const;

 private:
  void add_literal(std::string_view absolute_path, std::string_view glob_suffix);

  mutable std::mutex m_mutex;
  std::vector<std::string> m_patterns;
};

}  // namespace quillbox::core
