#pragma once
// Joining path parts as text, without touching the file system.

#include <string>
#include <string_view>
#include <vector>

namespace quillbox::core {

// Appends "/" to every non-empty part that does not end with "/" or "\", concatenates, then
// normalises by components: a leading "/" stays; empty and "." components go; ".." removes the
// component before it. At the root a ".." has nothing to remove and is dropped; in a relative
// result with nothing left to remove it is kept, since dropping it would name another place.
// A later part that begins with "/" does not restart the path. No trailing "/"; an empty result
// is ".".
std::string join_paths(const std::vector<std::string>& parts);

}  // namespace quillbox::core
