#pragma once
// The standard folders the page asks for. Neither call creates or checks the folder, and neither
// result ends with "/".

#include <expected>
#include <string>

#include "core/path_scope.hpp"

namespace quillbox::platform {

// $XDG_DATA_HOME (when set and absolute) or ~/.local/share, joined with the application
// identifier. Rejects only when the home folder cannot be determined.
std::expected<std::string, std::string> app_data_dir();

// The user's documents folder as the XDG user-dirs settings name it (it may be localized), or
// ~/Documents when they name none.
std::string document_dir();

// The web engine's own folders, named after the application data directory by the same rule, so
// the page's scope and the engine's store can never drift apart: its stores (local storage,
// salts) inside the data directory, which the permission set keeps from the page, and its cache
// under the user's cache directory.
std::expected<std::string, std::string> engine_data_dir();
std::string engine_cache_dir();

// Both folders as the path check's directory variables stand for them; an app data dir that
// cannot be determined leaves its patterns matching nothing.
core::DirectoryVariables directory_variables();

}  // namespace quillbox::platform
