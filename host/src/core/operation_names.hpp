#pragma once
// Internal names of the service operations that the host carries out or that the bridge may
// request. The refusal text names them ("Command dialog:confirm not allowed by ACL"), and the
// permission set's data file uses them, so they stay stable from release to release.

#include <string_view>

namespace quillbox::core::operations {

inline constexpr std::string_view dialog_open = "dialog:open";
inline constexpr std::string_view dialog_save = "dialog:save";
inline constexpr std::string_view dialog_message = "dialog:message";
// The page's replaced `confirm`; deliberately without an entry.
inline constexpr std::string_view dialog_confirm = "dialog:confirm";

inline constexpr std::string_view fs_exists = "fs:exists";
inline constexpr std::string_view fs_mkdir = "fs:mkdir";
inline constexpr std::string_view fs_read_text_file = "fs:read_text_file";
inline constexpr std::string_view fs_write_text_file = "fs:write_text_file";

inline constexpr std::string_view path_resolve_directory = "path:resolve_directory";
inline constexpr std::string_view path_join = "path:join";

inline constexpr std::string_view shell_open = "shell:open";

// The page's replaced `print`, and the opener service's operations: none has an entry.
inline constexpr std::string_view webview_print = "webview:print";
inline constexpr std::string_view opener_open_url = "opener:open_url";
inline constexpr std::string_view opener_open_path = "opener:open_path";
inline constexpr std::string_view opener_reveal_item_in_dir = "opener:reveal_item_in_dir";

}  // namespace quillbox::core::operations
