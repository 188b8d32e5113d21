#pragma once
// The file service's work on a checked path: synchronous, so callers run it off the main loop.
// Every operation acts through the resolved path (its real folder's descriptor and a name that is
// not a link), never by name from the root, so what was checked is what is touched. Rejections
// carry the page's exact texts, with `path` as the page gave it and the system's description of
// the error and its number, e.g. "No such file or directory (os error 2)".

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "core/resolved_path.hpp"
#include "core/unique_fd.hpp"

namespace quillbox::services {

// The most a text read takes: far beyond any list of credentials, well below what would strain
// the page that decodes it.
inline constexpr std::size_t max_text_file_bytes = 32 * 1024 * 1024;

// A regular file opened for reading, and its size when opened.
struct OpenedFile {
  core::UniqueFd file;
  std::uint64_t size = 0;
};

// Opens the final object for reading if it is a regular file: anything else (a folder, a pipe, a
// device, a socket) is refused without being opened or, if it changed in between, read.
std::expected<OpenedFile, std::string> open_file_for_reading(const core::ResolvedPath& target, const std::string& path);

// The system's description of an error and its number: "No such file or directory (os error 2)".
std::string os_error_reason(int error_number);

// The text read: all bytes of a regular file of at most `max_text_file_bytes`; decoding them as
// text is the page's part. Anything else (a pipe, a device, a socket) is refused without being
// read, so a read never waits on a writer that does not come.
std::expected<std::vector<std::uint8_t>, std::string> read_file_bytes(const core::ResolvedPath& target,
                                                                      const std::string& path);

// Replaces the file whole, atomically: the bytes go to a new hidden file in the same folder,
// reach the disk, and the new file then takes the old one's name, so a reader sees either the old
// contents or the new, never a mix or a cut-short file. What it writes holds credentials, so the
// file is readable and writable by its owner alone whatever was there before: no permission bit of
// a replaced file is carried over. Only a regular file is replaced, and never through a link: a
// path that ends in one is refused and nothing is written.
std::expected<void, std::string> replace_file_bytes(const core::ResolvedPath& target, const std::string& path,
                                                    std::span<const std::uint8_t> bytes);

// True when the final object exists (a dangling link resolves to its missing target: false).
bool path_exists(const core::ResolvedPath& target);

// Exactly one folder, readable and enterable by its owner alone. An existing entry at the path (a
// link included, whatever it leads to) or a missing parent rejects.
std::expected<void, std::string> make_directory(const core::ResolvedPath& target, const std::string& path);

}  // namespace quillbox::services
