#pragma once
// Who the application is. Every value here is a constant of the build; the scheme, host, identifier
// and directory names key the web view's stored data, so changing any of them loses users' data.

#include <string_view>

namespace quillbox::identity {

inline constexpr std::string_view product_name = "Quillbox";
inline constexpr std::string_view version_text = "1.2.0";
inline constexpr std::string_view identifier = "com.tarnwick.quillbox";
inline constexpr std::string_view authors = "Tarnwick";
inline constexpr std::string_view package_name = "quillbox";
inline constexpr std::string_view description =
    "ログインやオーソライズするためのアカウント情報を管理するアプリケーションです。";

// The page's private origin: never a network origin, and the same on every run, because local
// storage is keyed by it.
inline constexpr std::string_view page_scheme = "quillbox";
inline constexpr std::string_view page_host = "localhost";
inline constexpr std::string_view page_origin = "quillbox://localhost";
inline constexpr std::string_view start_address = "quillbox://localhost/";

// The page's config.json lives directly in the application data directory
// ($XDG_DATA_HOME/<identifier>). The web view's own stores go into this subfolder of it, and its
// cache into $XDG_CACHE_HOME/<identifier>/<this>, so WebKit's files never collide with the page's.
inline constexpr std::string_view web_view_store_folder = "webkit";

inline constexpr std::string_view main_window_label = "main";

struct WindowSize {
  int width;
  int height;
};
inline constexpr WindowSize initial_content_size{800, 600};
inline constexpr WindowSize minimum_content_size{450, 500};
inline constexpr WindowSize maximum_content_size{1000, 900};

inline constexpr int window_icon_side = 32;

}  // namespace quillbox::identity
