#pragma once
// GTK 4 gives windows their icon by icon name only, so the context's icon pixels are written once
// as a PNG into a folder of the icon theme's search path, under the application identifier.

#include <gtk/gtk.h>

#include <expected>
#include <string>

#include "core/app_context.hpp"

namespace quillbox::shell {

// Needs the display; makes the icon the default of every window opened after it.
std::expected<void, std::string> install_default_window_icon(const core::RgbaImage& icon);

}  // namespace quillbox::shell
