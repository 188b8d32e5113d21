/*
 * Finds, reads, writes and removes vault.json, returning failures as text that names the path.
 * Reading and writing resolve the path first and leave the bytes to the file operations, while the
 * existence check and the removal act on the folder entry itself.
 */
#include "services/vault_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "core/resolved_path.hpp"
#include "platform/user_folders.hpp"
#include "services/fs_operations.hpp"

namespace quillbox::services {
namespace {

std::expected<core::ResolvedPath, std::string> resolved(const std::string& file) {
  auto target = core::resolve_for_access(file);
  if (!target) return std::unexpected("cannot resolve " + file);
  return std::move(*target);
}

// "/a/b/vault.json" gives "/a/b". The path must contain a slash, as without one the whole name
// comes back.
std::string parent_of(const std::string& file) { return file.substr(0, file.find_last_of('/')); }

}  // namespace

std::expected<std::string, std::string> default_vault_file() {
  auto folder = platform::app_data_dir();
  if (!folder) return std::unexpected(folder.error());
  return *folder + "/" + std::string(vault_file_name);
}

bool vault_file_exists(const std::string& file) {
  struct stat status {};
  // `lstat` does not follow links, so a link counts as existing even when its target is gone.
  return ::lstat(file.c_str(), &status) == 0;
}

std::expected<std::string, std::string> read_vault_file(const std::string& file) {
  auto target = resolved(file);
  if (!target) return std::unexpected(target.error());
  if (target->through_link) return std::unexpected(file + " is a link");
  auto bytes = read_file_bytes(*target, file);
  if (!bytes) return std::unexpected(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

std::expected<void, std::string> write_vault_file(const std::string& file, std::string_view text) {
  const std::string folder = parent_of(file);
  // Comes before resolving, so that a first write finds its folder. A folder already there is
  // accepted and keeps its mode.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return std::unexpected("cannot create " + folder + ": " + std::strerror(errno));
  }
  auto target = resolved(file);
  if (!target) return std::unexpected(target.error());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return replace_file_bytes(*target, file, std::span(bytes, text.size()));
}

std::expected<void, std::string> remove_vault_file(const std::string& file) {
  // The entry itself goes, a link included, never what a link leads to.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected("cannot remove " + file + ": " + std::strerror(errno));
  }
  return {};
}

}  // namespace quillbox::services
