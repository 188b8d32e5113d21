#pragma once
// Where a save dialog starts and what name it proposes, from the page's default path.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox::core {

struct SaveDialogStart {
  std::optional<std::string> folder;  // nothing: the system's choice
  std::optional<std::string> name;    // nothing: no proposal
};

// An existing folder opens the dialog there without a name; anything else proposes its last
// component as the name and starts in its folder part, if it has one ("accounts.csv" has none).
// `is_folder` answers whether a path names an existing folder.
SaveDialogStart save_dialog_start(std::string_view default_path,
                                  const std::function<bool(const std::string&)>& is_folder);

}  // namespace quillbox::core
