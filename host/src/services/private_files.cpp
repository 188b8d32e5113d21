#include "services/private_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "core/path_components.hpp"
#include "core/unique_fd.hpp"
#include "platform/background.hpp"
#include "platform/user_folders.hpp"

namespace quillbox::services {
namespace {

using core::UniqueFd;

constexpr mode_t private_file_mode = 0600;
constexpr mode_t private_folder_mode = 0700;
// The page's readable copy of the account list, directly in Documents.
constexpr std::string_view mirror_file_name = "passwords.json";

struct Walk {
  dev_t device = 0;
  std::size_t entries_left = 0;
  int depth_left = 0;
};

UniqueFd open_at(int folder, const char* name, int flags) {
  int fd = -1;
  do {
    fd = ::openat(folder, name, flags | O_CLOEXEC | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

// The folder that holds `path`, opened for lookups, and the final name in it.
struct Place {
  UniqueFd folder;
  std::string name;
};

Place place_of(const std::string& path) {
  const std::vector<std::string_view> parts = core::path_components(path);
  if (!path.starts_with('/') || parts.empty()) return {};
  int fd = -1;
  do {
    fd = ::open(core::join_from_root(parts, parts.size() - 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return {UniqueFd(fd), std::string(parts.back())};
}

// Sets the mode of the entry `name` in `folder` when it differs; never through a link, since the
// no-follow form refuses one even if it replaced the entry after `status` was read.
void set_mode(int folder, const char* name, const struct stat& status, mode_t mode) {
  if ((status.st_mode & 07777) != mode) ::fchmodat(folder, name, mode, AT_SYMLINK_NOFOLLOW);
}

void make_entry_private(int folder, const char* name, Walk& walk);

void make_folder_contents_private(const UniqueFd& folder, Walk& walk) {
  // The listing takes a descriptor of its own; the entries are looked up through `folder`.
  const int copy = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(copy), ::closedir);
  if (!listing) {
    ::close(copy);
    return;
  }
  while (walk.entries_left > 0) {
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    make_entry_private(folder.get(), entry->d_name, walk);
  }
}

void make_entry_private(int folder, const char* name, Walk& walk) {
  if (walk.entries_left == 0) return;
  --walk.entries_left;
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || status.st_dev != walk.device) return;
  if (S_ISREG(status.st_mode)) return set_mode(folder, name, status, private_file_mode);
  if (!S_ISDIR(status.st_mode)) return;
  // Made enterable first, so a folder left unreadable is still walked.
  set_mode(folder, name, status, private_folder_mode);
  if (walk.depth_left == 0) return;
  UniqueFd inner = open_at(folder, name, O_RDONLY | O_DIRECTORY);
  struct stat opened {};
  if (!inner.valid() || ::fstat(inner.get(), &opened) != 0) return;
  // Something else took the name in between: what was judged is not what was opened.
  if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino) return;
  --walk.depth_left;
  make_folder_contents_private(inner, walk);
  ++walk.depth_left;
}

}  // namespace

void make_tree_private(const std::string& folder, PrivateWalkLimits limits) {
  const Place place = place_of(folder);
  struct stat status {};
  if (!place.folder.valid() ||
      ::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode)) {
    return;
  }
  Walk walk{.device = status.st_dev, .entries_left = limits.entries, .depth_left = limits.depth};
  make_entry_private(place.folder.get(), place.name.c_str(), walk);
}

void make_file_private(const std::string& file) {
  const Place place = place_of(file);
  struct stat status {};
  if (!place.folder.valid() || ::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode)) {
    return;
  }
  set_mode(place.folder.get(), place.name.c_str(), status, private_file_mode);
}

void make_own_files_private_in_background() {
  // Named here, on the calling thread, by the same rules the web view and the page use.
  const auto data = platform::app_data_dir();
  std::vector<std::string> trees{platform::engine_cache_dir()};
  if (data) trees.push_back(*data);
  std::string mirror = platform::document_dir() + "/" + std::string(mirror_file_name);
  platform::run_in_background(
      [trees = std::move(trees), mirror = std::move(mirror)] {
        for (const std::string& tree : trees) make_tree_private(tree);
        make_file_private(mirror);
      },
      [] {});
}

}  // namespace quillbox::services
