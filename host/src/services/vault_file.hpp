#pragma once
// `vault.json` in the application data folder: the sealed list while protection is on, and the
// one thing that says protection is on. Read and written like every file of the application: by
// its resolved folder and a name that is not a link, replaced atomically, 0600 in a 0700 folder.
// Synchronous: call these off the main loop, except `vault_file_exists` at start-up.

#include <expected>
#include <string>
#include <string_view>

namespace quillbox::services {

inline constexpr std::string_view vault_file_name = "vault.json";

// `<application data folder>/vault.json`, or why the folder cannot be named.
std::expected<std::string, std::string> default_vault_file();

// True when anything is there, a link or a damaged file included: whatever sits at the name, the
// list is treated as protected, so a planted or broken file never starts the app unprotected.
bool vault_file_exists(const std::string& file);

std::expected<std::string, std::string> read_vault_file(const std::string& file);
// Creates the folder (0700) when missing.
std::expected<void, std::string> write_vault_file(const std::string& file, std::string_view text);
std::expected<void, std::string> remove_vault_file(const std::string& file);

}  // namespace quillbox::services
