#include "shell/private_folder.hpp"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quillbox::shell {
namespace {

constexpr mode_t private_mode = 0700;

bool is_private_folder(const std::string& path) {
  GStatBuf status;
  if (g_lstat(path.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & 07777) == private_mode;
}

std::unexpected<std::string> failure(const std::string& what, const std::string& path, const std::string& reason) {
  return std::unexpected("cannot " + what + " " + path + ": " + reason);
}

}  // namespace

std::expected<void, std::string> ensure_private_folder(const std::string& path) {
  if (is_private_folder(path)) return {};
  // Removes a link itself, never what it points to.
  std::error_code removal;
  std::filesystem::remove_all(path, removal);
  if (removal) return failure("clear", path, removal.message());
  const std::string parent = std::filesystem::path(path).parent_path().string();
  if (g_mkdir_with_parents(parent.c_str(), private_mode) != 0) return failure("create", parent, std::strerror(errno));
  // Made and then set, since the umask may take the owner's own rights off at creation.
  if (g_mkdir(path.c_str(), private_mode) != 0) return failure("create", path, std::strerror(errno));
  if (g_chmod(path.c_str(), private_mode) != 0) return failure("restrict", path, std::strerror(errno));
  // Something may have taken its place in between.
  if (!is_private_folder(path)) return failure("keep", path, "another file took its place");
  return {};
}

}  // namespace quillbox::shell
