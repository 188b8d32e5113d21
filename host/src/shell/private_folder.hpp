#pragma once
// A folder only this application writes: a folder (not a link) of the process's own user with
// mode 0700. Whatever else stands at its path (another owner, a wider mode, a file, a link) is
// removed and the folder made anew, so nothing another program put there is ever used.
// Blocking file work: call it off the main thread.

#include <expected>
#include <string>

namespace quillbox::shell {

// Leaves `path` as such a folder (its parents are made 0700 where missing) and keeps the contents
// of one that already is; the error says what stood in the way.
std::expected<void, std::string> ensure_private_folder(const std::string& path);

}  // namespace quillbox::shell
