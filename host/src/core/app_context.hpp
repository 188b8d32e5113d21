#pragma once
// The constant built once at start-up on the context thread and read by everything after it.

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/identity.hpp"
#include "core/page_files.hpp"

namespace quillbox::core {

struct PackageInfo {
  std::string name;
  std::string version_text;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct WindowConfig {
  std::string label;
  std::string title;
  identity::WindowSize initial_size;
  identity::WindowSize minimum_size;
  identity::WindowSize maximum_size;
};

// 8-bit RGBA rows, top to bottom, without padding.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

struct AppContext {
  PackageInfo package;
  WindowConfig main_window;
  RgbaImage window_icon;
  PageFiles page_files;
  std::vector<std::string> script_digests;
  // The page's permission set as its data file's JSON text; `run` parses it right after the
  // context is built, and a malformed file ends start-up as a context failure.
  std::string permission_source;
};

// What the build embeds, and how to turn the icon's PNG bytes into pixels (a platform library).
struct AppContextSources {
  PageFileTable page_table;
  std::span<const std::string_view> script_digests;
  std::span<const std::uint8_t> window_icon_png;
  std::string_view permission_source;
  std::function<std::expected<RgbaImage, std::string>(std::span<const std::uint8_t> png)> decode_png;
};

std::expected<AppContext, std::string> build_app_context(const AppContextSources& sources);

}  // namespace quillbox::core
