#pragma once
// The canonical form of an absolute path that may not exist yet.

#include <string>
#include <string_view>

namespace quillbox::core {

// The nearest existing ancestor (the path itself if it exists) with every link resolved, followed
// by the rest of the path as given. Empty components are dropped; nothing else is rewritten, so a
// ".." in the missing rest stays.
std::string canonical_form(std::string_view absolute_path);

}  // namespace quillbox::core
