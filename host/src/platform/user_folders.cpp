/*
 * Works out the user's data, documents and engine folders as path strings, without touching the
 * folders themselves. The engine's store is derived from `app_data_dir`, so a change to that rule
 * moves both, and a failure there carries through to `engine_data_dir`.
 */
#include "platform/user_folders.hpp"

#include <cstdlib>
#include <optional>
#include <string_view>

#include <glib.h>

#include "core/identity.hpp"
#include "core/path_names.hpp"

namespace quillbox::platform {
namespace {

// The root folder gets no second slash: "/" and "Documents" give "/Documents", not "//Documents".
std::string join_folder(const std::string& folder, std::string_view name) {
  const std::string base(core::without_trailing_slashes(folder));
  return (base == "/" ? base : base + "/") + std::string(name);
}

// $HOME first, as the XDG rules ask; GLib's answer (the password database) when it is unset.
std::string home_dir() {
  // An empty HOME counts as unset.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  const char* fallback = g_get_home_dir();
  return fallback != nullptr ? fallback : "";
}

}  // namespace

std::expected<std::string, std::string> app_data_dir() {
  std::string data_home;
  // A relative value is invalid under the XDG rules and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    data_home = xdg;
  } else {
    const std::string home = home_dir();
    // A relative home is refused too, since the result would otherwise depend on the working
    // directory.
    if (home.empty() || home.front() != '/') return std::unexpected(std::string("could not determine the home directory"));
    data_home = join_folder(home, ".local/share");
  }
  return join_folder(data_home, identity::identifier);
}

std::string document_dir() {
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS); documents != nullptr) {
    // The setting may carry a trailing slash, which the header promises callers never see.
    return std::string(core::without_trailing_slashes(documents));
  }
  return join_folder(home_dir(), "Documents");
}

std::expected<std::string, std::string> engine_data_dir() {
  auto data = app_data_dir();
  if (!data) return data;
  return join_folder(*data, identity::web_view_store_folder);
}

std::string engine_cache_dir() {
  return join_folder(join_folder(g_get_user_cache_dir(), identity::identifier), identity::web_view_store_folder);
}

core::DirectoryVariables directory_variables() {
  const auto data = app_data_dir();
  // The error text is dropped here; a missing data folder becomes an empty optional while the
  // documents folder is still filled in.
  return {data ? std::optional<std::string>(*data) : std::nullopt, document_dir()};
}

}  // namespace quillbox::platform
