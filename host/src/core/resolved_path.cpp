#include "core/resolved_path.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/canonical_path.hpp"
#include "core/path_components.hpp"

namespace quillbox::core {
namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int max_link_hops = 40;

std::string child_of(const std::string& folder, std::string_view name) {
  return (folder.ends_with('/') ? folder : folder + "/") + std::string(name);
}

UniqueFd open_folder_for_lookups(const std::string& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

// Where an open descriptor really is, as the kernel names it. Linux only: another system would
// ask its own way (fcntl F_GETPATH).
std::optional<std::string> real_place_of(const UniqueFd& fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd.get());
  char buffer[PATH_MAX + 1];
  const ssize_t length = ::readlink(link.c_str(), buffer, PATH_MAX);
  if (length <= 0 || buffer[0] != '/') return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::optional<std::string> link_target_at(const UniqueFd& folder, const std::string& name) {
  char buffer[PATH_MAX + 1];
  const ssize_t length = ::readlinkat(folder.get(), name.c_str(), buffer, PATH_MAX);
  if (length <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::expected<ResolvedPath, ResolveRefusal> resolve_for_access(std::string_view absolute_path) {
  std::string current(absolute_path);
  bool through_link = false;
  for (int hop = 0; hop <= max_link_hops; ++hop) {
    const std::vector<std::string_view> parts = path_components(current);
    const std::string name = parts.empty() ? "." : std::string(parts.back());
    const std::string parent = join_from_root(parts, parts.empty() ? 0 : parts.size() - 1);

    if (!parts.empty() && (name == "." || name == "..")) {
      // Only a link's target ends this way: take the folder it names in its real form instead.
      const UniqueFd whole = open_folder_for_lookups(current);
      if (!whole.valid()) {
        if (errno == ELOOP) return std::unexpected(ResolveRefusal::too_many_links);
        return ResolvedPath{UniqueFd(), errno, name, canonical_form(current), through_link};
      }
      const auto real = real_place_of(whole);
      if (!real) return std::unexpected(ResolveRefusal::unknown_location);
      current = *real;
      continue;
    }

    UniqueFd folder = open_folder_for_lookups(parent);
    if (!folder.valid()) {
      const int error_number = errno;
      if (error_number == ELOOP) return std::unexpected(ResolveRefusal::too_many_links);
      // Nothing can be opened below a missing folder; the path is still judged by where it would lead.
      return ResolvedPath{UniqueFd(), error_number, name, canonical_form(current), through_link};
    }
    const auto real_folder = real_place_of(folder);
    if (!real_folder) return std::unexpected(ResolveRefusal::unknown_location);

    struct stat status {};
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode)) {
      std::string real = parts.empty() ? *real_folder : child_of(*real_folder, name);
      return ResolvedPath{std::move(folder), 0, name, std::move(real), through_link};
    }
    const auto target = link_target_at(folder, name);
    if (!target) return std::unexpected(ResolveRefusal::unreadable_link);
    // A relative target starts from the link's real folder; the next round opens what it names.
    current = target->starts_with('/') ? *target : child_of(*real_folder, *target);
    through_link = true;
  }
  return std::unexpected(ResolveRefusal::too_many_links);
}

}  // namespace quillbox::core
