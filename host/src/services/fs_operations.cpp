/*
 * Reads files, replaces them and creates folders relative to an already opened folder descriptor,
 * turning failures into the texts the page receives. The helpers report plain errno values, and
 * the public functions add the path and wording. A read checks the entry's type, opens it, checks
 * the opened file again and then copies it in chunks. A replacement runs in a fixed order: create
 * a temporary file, fill and sync it, close it, rename it over the target, sync the folder.
 * Nothing is shared between calls except the file system.
 */
#include "services/fs_operations.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "core/unique_fd.hpp"

namespace quillbox::services {
namespace {

using core::UniqueFd;

constexpr mode_t new_file_mode = 0600;
// The creation mask can only take bits away from this, so a new folder never grants its group or
// others anything.
constexpr mode_t new_folder_mode = 0700;
// Bounds the retries when a generated name is already taken.
constexpr int temporary_name_attempts = 16;

// Every text the file operations reject with.
std::string open_failure_text(const std::string& path, const std::string& reason) {
  return "failed to open file at path: " + path + " with error: " + reason;
}
std::string read_failure_text(const std::string& path, const std::string& reason) {
  return "failed to read file as text at path: " + path + " with error: " + reason;
}
std::string write_failure_text(const std::string& path, const std::string& reason) {
  return "failed to write bytes to file at path: " + path + " with error: " + reason;
}
std::string create_directory_failure_text(const std::string& path, int error_number) {
  return "failed to create directory at path: " + path + " with error: " + os_error_reason(error_number);
}
constexpr const char* not_regular_reason = "not a regular file";
constexpr const char* link_reason = "the path is a symbolic link, which is never written through";
constexpr const char* too_large_reason = "the file is larger than 32 MiB";

// Returns -1 with errno left for the caller. With O_NOFOLLOW a link that has taken the name makes
// the open fail instead of leading elsewhere; O_CLOEXEC keeps the descriptor out of programs
// started later. `mode` matters only together with O_CREAT.
int open_at_retrying(const UniqueFd& folder, const char* name, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::openat(folder.get(), name, flags | O_CLOEXEC | O_NOFOLLOW, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Describes a link itself, not what it leads to. False covers every failure, not only a missing
// entry, so readers and writers carry on and let the later open report the reason.
bool status_at(const core::ResolvedPath& target, struct stat& status) {
  return target.folder.valid() &&
         ::fstatat(target.folder.get(), target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// The reason an entry that exists cannot be read or replaced as a file, if any.
std::optional<std::string> not_a_file_reason(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return os_error_reason(EISDIR);
  return not_regular_reason;
}

// One write may take fewer bytes than offered: if 60,000 of 100,000 are taken, the next call
// starts at offset 60,000 and asks for 40,000. An empty span succeeds without writing.
std::expected<void, int> write_all(const UniqueFd& file, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    written += static_cast<std::size_t>(count);
  }
  return {};
}

// A hidden name of its own beside the target; the leading "." keeps it out of every scope.
std::string temporary_name() {
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // A name is still produced when random bytes are not to be had; uniqueness is enforced by
    // O_EXCL at creation, not here.
    const auto now = static_cast<unsigned long long>(::getpid()) ^ static_cast<unsigned long long>(std::time(nullptr));
    std::memcpy(random, &now, sizeof random);
  }
  // The name takes 30 characters: 10 for the prefix, 16 hexadecimal digits for the 8 bytes, and 4
  // for the ending.
  char name[64];
  std::snprintf(name, sizeof name, ".quillbox-%02x%02x%02x%02x%02x%02x%02x%02x.tmp", random[0], random[1], random[2],
                random[3], random[4], random[5], random[6], random[7]);
  return name;
}

// Writes the temporary file completely and durably; the caller renames it or removes it. The mode
// is set outright, since the creation mask may have taken bits from the owner too.
std::expected<void, int> fill_temporary(const UniqueFd& file, std::span<const std::uint8_t> bytes) {
  if (auto written = write_all(file, bytes); !written) return written;
  if (::fchmod(file.get(), new_file_mode) != 0) return std::unexpected(errno);
  // Comes last so that the sync covers both the contents and the mode.
  if (::fsync(file.get()) != 0) return std::unexpected(errno);
  return {};
}

// So that the rename itself survives a power cut; a folder that cannot be synced changes nothing.
void sync_folder(const UniqueFd& folder) {
  // Opened anew for reading, because fsync refuses a descriptor that serves lookups only (O_PATH).
  const UniqueFd readable(open_at_retrying(folder, ".", O_RDONLY | O_DIRECTORY));
  if (readable.valid()) ::fsync(readable.get());
}

}  // namespace

std::string os_error_reason(int error_number) {
  char buffer[256];
  // The GNU form may return a static text instead of filling the buffer.
  const char* description = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

std::expected<OpenedFile, std::string> open_file_for_reading(const core::ResolvedPath& target, const std::string& path) {
  if (!target.folder.valid()) return std::unexpected(open_failure_text(path, os_error_reason(target.folder_error)));
  // Judged before opening: opening a pipe or a device may wait or have effects of its own.
  struct stat status {};
  // A failed status is not reported here: for a missing file the open below fails too and supplies
  // the error number.
  if (status_at(target, status)) {
    if (S_ISDIR(status.st_mode)) return std::unexpected(read_failure_text(path, os_error_reason(EISDIR)));
    if (!S_ISREG(status.st_mode)) return std::unexpected(open_failure_text(path, not_regular_reason));
  }
  // O_NONBLOCK keeps the open from waiting for a writer should a pipe have taken the name since
  // the check; O_NOCTTY keeps a terminal from becoming the controlling one.
  UniqueFd file(open_at_retrying(target.folder, target.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!file.valid()) return std::unexpected(open_failure_text(path, os_error_reason(errno)));
  // Judged again on what was opened, in case the entry changed in between.
  if (::fstat(file.get(), &status) != 0) return std::unexpected(read_failure_text(path, os_error_reason(errno)));
  if (auto reason = not_a_file_reason(status.st_mode)) return std::unexpected(open_failure_text(path, *reason));
  return OpenedFile{std::move(file), static_cast<std::uint64_t>(status.st_size)};
}

std::expected<std::vector<std::uint8_t>, std::string> read_file_bytes(const core::ResolvedPath& target,
                                                                      const std::string& path) {
  auto opened = open_file_for_reading(target, path);
  if (!opened) return std::unexpected(opened.error());
  const UniqueFd& file = opened->file;
  // A file of exactly 33,554,432 bytes passes; one byte more is refused before anything is read.
  if (opened->size > max_text_file_bytes) {
    return std::unexpected(read_failure_text(path, too_large_reason));
  }
  std::vector<std::uint8_t> bytes;
  // Only a hint from the size at opening: the loop ends when read returns 0, so a file that shrank
  // or grew meanwhile still yields what was actually read.
  bytes.reserve(static_cast<std::size_t>(opened->size));
  std::uint8_t chunk[64 * 1024];
  while (true) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(read_failure_text(path, os_error_reason(errno)));
    }
    if (count == 0) return bytes;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + static_cast<std::size_t>(count) > max_text_file_bytes) {
      return std::unexpected(read_failure_text(path, too_large_reason));
    }
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
}

std::expected<void, std::string> replace_file_bytes(const core::ResolvedPath& target, const std::string& path,
                                                    std::span<const std::uint8_t> bytes) {
  if (target.through_link) return std::unexpected(open_failure_text(path, link_reason));
  if (!target.folder.valid()) return std::unexpected(open_failure_text(path, os_error_reason(target.folder_error)));
  struct stat existing {};
  // No entry at the target is the ordinary case of a new file, so only an existing one is judged.
  if (status_at(target, existing)) {
    if (auto reason = not_a_file_reason(existing.st_mode)) return std::unexpected(open_failure_text(path, *reason));
  }

  std::string temporary;
  UniqueFd file;
  for (int attempt = 0; attempt < temporary_name_attempts && !file.valid(); ++attempt) {
    temporary = temporary_name();
    // O_EXCL makes creation fail on any existing entry, so another file is never truncated or
    // reused.
    file = UniqueFd(open_at_retrying(target.folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, new_file_mode));
    // Only a taken name is worth another attempt; other errors, such as a read-only folder, end
    // the loop.
    if (!file.valid() && errno != EEXIST) break;
  }
  if (!file.valid()) return std::unexpected(open_failure_text(path, os_error_reason(errno)));

  auto filled = fill_temporary(file, bytes);
  if (filled) {
    // Closing can report a delayed write error, so it happens before the rename while the old file
    // is still in place. EINTR is let pass: Linux has released the descriptor by then and the
    // bytes are already synced.
    if (const int error_number = file.close(); error_number != 0 && error_number != EINTR) {
      filled = std::unexpected(error_number);
    }
  }
  // Both names lie in the same folder, which lets the rename swap them in one step. Doing this
  // before the sync could leave a cut-short file under the real name after a power cut.
  if (filled && ::renameat(target.folder.get(), temporary.c_str(), target.folder.get(), target.name.c_str()) != 0) {
    filled = std::unexpected(errno);
  }
  // Reached by a failed fill, close or rename, with the target untouched. The error number was
  // stored earlier, so the removal cannot overwrite it.
  if (!filled) {
    ::unlinkat(target.folder.get(), temporary.c_str(), 0);
    return std::unexpected(write_failure_text(path, os_error_reason(filled.error())));
  }
  sync_folder(target.folder);
  return {};
}

bool path_exists(const core::ResolvedPath& target) {
  struct stat status {};
  return status_at(target, status);
}

std::expected<void, std::string> make_directory(const core::ResolvedPath& target, const std::string& path) {
  if (target.through_link) return std::unexpected(create_directory_failure_text(path, EEXIST));
  if (!target.folder.valid()) return std::unexpected(create_directory_failure_text(path, target.folder_error));
  // An existing entry needs no check beforehand: mkdirat fails on it with EEXIST, leaving no gap
  // between check and creation.
  if (::mkdirat(target.folder.get(), target.name.c_str(), new_folder_mode) != 0) {
    return std::unexpected(create_directory_failure_text(path, errno));
  }
  return {};
}

}  // namespace quillbox::services
