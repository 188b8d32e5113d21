#pragma once
// Paths the user picked in a dialog during this run: the file service's run-time allow list.
// Shared by every window and every worker thread; it only grows and is never written anywhere.
// A pick allows what the dialog was for and no more: a file chosen to open is read, a file chosen
// to save to is written, and either may be tested for existence.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::core {

// What a file operation does with its path.
enum class FileAccess { look, read, write, create_folder };

// What the dialog a path was picked in lets the page do with it.
enum class GrantedUse { reading, writing };

class GrantedPaths {
 public:
  // Each grant is stored as a pattern in which every character is literal, twice: as given, and
  // in canonical form, so that a choice made through a linked folder is recognised either way.
  // A path that is not absolute could never match and is not stored. Resolving the canonical
  // form reads the file system.
  void grant_file(std::string_view absolute_path, GrantedUse use);
  // The folder itself, and with `recursive` everything below it too.
  void grant_folder(std::string_view absolute_path, bool recursive, GrantedUse use);

  // The patterns whose grants allow `access`, copied under the lock, so a check never holds it
  // while touching the file system. A folder is never created on a grant.
  std::vector<std::string> patterns(FileAccess access) const;

 private:
  void add_literal(std::string_view absolute_path, std::string_view glob_suffix, GrantedUse use);

  mutable std::mutex m_mutex;
  std::vector<std::string> m_readable;
  std::vector<std::string> m_writable;
};

}  // namespace quillbox::core
