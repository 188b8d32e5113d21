/*
 * Saves the icon as a PNG in a theme-shaped folder under the user's cache, then points the icon
 * theme at that folder and makes the icon the default by name. A failed step returns its reason
 * before any GTK setting is changed.
 */
#include "shell/window_icon.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>

#include "core/identity.hpp"
#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

std::expected<void, std::string> install_default_window_icon(const core::RgbaImage& icon) {
  const std::string identifier(identity::identifier);
  // GTK takes a window icon only from a theme folder with a size: "hicolor/32x32/apps" under a
  // search-path folder joins the system's hicolor theme.
  platform::GCharPtr search_path(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), "icons", nullptr));
  platform::GCharPtr folder(g_build_filename(search_path.get(), "hicolor", "32x32", "apps", nullptr));
  if (g_mkdir_with_parents(folder.get(), 0700) != 0) {
    return std::unexpected(std::string("cannot create ") + folder.get() + ": " + std::strerror(errno));
  }
  // GTK looks the icon up by file name without the extension, so this has to match the name set as
  // default below.
  const std::string file_name = identifier + ".png";
  platform::GCharPtr path(g_build_filename(folder.get(), file_name.c_str(), nullptr));
  // The pixbuf borrows the pixels without copying them, so `icon` has to stay alive until the save
  // is done. Rows are packed at four bytes a pixel: a width of 32 gives a stride of 128.
  auto pixbuf = platform::GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
      icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4, nullptr, nullptr));
  GError* raw_error = nullptr;
  if (!gdk_pixbuf_save(pixbuf.get(), path.get(), "png", &raw_error, nullptr)) {
    return std::unexpected(std::string("cannot write the window icon: ") + platform::GErrorPtr(raw_error)->message);
  }
  gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(gdk_display_get_default()), search_path.get());
  gtk_window_set_default_icon_name(identifier.c_str());
  return {};
}

}  // namespace quillbox::shell
