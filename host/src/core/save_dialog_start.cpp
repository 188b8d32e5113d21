/*
 * Splits a default path into the folder a save dialog opens in and the name it proposes, after
 * asking is_folder about the whole path.
 */
#include "core/save_dialog_start.hpp"

namespace quillbox::core {

SaveDialogStart save_dialog_start(std::string_view default_path,
                                  const std::function<bool(const std::string&)>& is_folder) {
  const std::string path(default_path);
  if (path.empty()) return {};
  if (is_folder(path)) return {path, std::nullopt};
  // Without its trailing slashes "/a/b/" gives folder "/a" and name "b"; the size check keeps a
  // lone "/" whole.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.ends_with('/')) trimmed.pop_back();
  const auto slash = trimmed.rfind('/');
  if (slash == std::string::npos) return {std::nullopt, trimmed};
  std::string folder = slash == 0 ? "/" : trimmed.substr(0, slash);
  std::string name = trimmed.substr(slash + 1);
  return {std::move(folder), name.empty() ? std::nullopt : std::optional<std::string>(std::move(name))};
}

}  // namespace quillbox::core
