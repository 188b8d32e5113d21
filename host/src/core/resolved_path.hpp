#pragma once
// Where an absolute path really leads, found by opening it rather than by reading names: the
// folder that holds the final object is opened first and its real place read back from the open
// descriptor, and a final link is followed one hop at a time the same way. What is judged is then
// exactly what the file operations act on: they work relative to `folder` on `name`, which is not
// a link, and refuse to follow one that appears there later.

#include <expected>
#include <string>
#include <string_view>

#include "core/unique_fd.hpp"

namespace quillbox::core {

struct ResolvedPath {
  // The real folder of the final object, opened for lookups only; not valid when that folder is
  // missing or cannot be opened, and then `folder_error` holds the reason.
  UniqueFd folder;
  int folder_error = 0;
  // The final object's name in `folder` ("." for the root itself); never a link when resolved.
  std::string name;
  // The absolute path, free of links, of the final object: the real folder and the name. When the
  // folder is missing, the nearest existing ancestor in real form followed by the rest as given.
  std::string real_path;
  // True when the path as given ended in a link that was followed to reach `name`: an operation
  // that changes the file refuses it, so a planted link never redirects a write.
  bool through_link = false;
};

enum class ResolveRefusal {
  too_many_links,     // a chain of links longer than the system's own limit, or a loop
  unreadable_link,    // a final link whose target cannot be read
  unknown_location,   // the real place of an opened folder cannot be read back
};

// `absolute_path` must begin with "/" and hold no NUL byte. Reads the file system: call it off the
// main loop.
std::expected<ResolvedPath, ResolveRefusal> resolve_for_access(std::string_view absolute_path);

}  // namespace quillbox::core
