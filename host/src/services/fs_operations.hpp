#pragma once
// The file service's work on an already checked path: synchronous, so callers run it off the main
// loop. Rejections carry the page's exact texts, with the system's description of the error and
// its number, e.g. "No such file or directory (os error 2)".

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace quillbox::services {

// The text read: all bytes of the file; decoding them as text is the page's part.
std::expected<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::string& path);

// Creates the file if missing (its folder must exist) or cuts it to length zero, then writes the
// bytes as given. Not atomic: a failure part-way leaves the file cut short.
std::expected<void, std::string> write_file_bytes(const std::string& path, std::span<const std::uint8_t> bytes);

// True when the status of the path, links followed, can be read; false on any failure.
bool path_exists(const std::string& path);

// Exactly one folder, permission bits 0777 before the user's file-creation mask. An existing
// entry at the path or a missing parent rejects.
std::expected<void, std::string> make_directory(const std::string& path);

}  // namespace quillbox::services
