#pragma once
// Which paths a file-service operation may touch: the path check run before the operation.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/granted_paths.hpp"
#include "core/resolved_path.hpp"

namespace quillbox::core {

// Directory variables that may begin a scope pattern, each followed by "/" or nothing.
inline constexpr std::string_view app_data_dir_variable = "$APPDATA";
inline constexpr std::string_view document_dir_variable = "$DOCUMENT";

struct PathScope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// The folders the directory variables stand for; an unknown folder leaves its patterns matching
// nothing.
struct DirectoryVariables {
  std::optional<std::string> app_data_dir;
  std::optional<std::string> document_dir;
};

// An absolute glob pattern, or one that begins with a directory variable.
bool is_valid_scope_pattern(std::string_view pattern);

// For every path argument of a file-service operation, before the operation touches the file
// system. Order: a ".." component rejects; a relative path, or one holding a NUL byte, is
// forbidden; the path is then resolved by opening it (see resolved_path.hpp) and its real form,
// links followed to their final target, is what the patterns judge: a denied pattern forbids, an
// allowed pattern of the scope or of the grants that allow `access` passes, anything else is
// forbidden, and so is a chain of links that cannot be followed. Names match case-sensitively, as
// on the file systems this runs on. Each scope pattern is tried as written and with its fixed
// leading folders in canonical form, so a linked Documents folder works both for files that exist
// and for files not yet written. The answer is the resolved path: the operation must act through it, not by
// name. Reads the file system: call it off the main loop.
std::expected<ResolvedPath, std::string> check_path(std::string_view path, FileAccess access, const PathScope& scope,
                                                    const DirectoryVariables& directories, const GrantedPaths& granted);

}  // namespace quillbox::core
