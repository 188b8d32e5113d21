#include "shell/window_size_limits.hpp"

#include <algorithm>

namespace quillbox::shell {
namespace {

// GTK 4 keeps the window's default size equal to its current size while the user resizes it
// (except when maximized or full screen, which the menu allows). A size past the maximum is set
// back, which makes GTK resize the surface. With a window manager that honours size hints the
// window never gets there in the first place; without one (Xvfb) the size snaps back.
void clamp_default_size(GtkWindow* window, GParamSpec*, gpointer user_data) {
  const auto& maximum = *static_cast<const identity::WindowSize*>(user_data);
  int width = 0;
  int height = 0;
  gtk_window_get_default_size(window, &width, &height);
  const int clamped_width = std::min(width, maximum.width);
  const int clamped_height = std::min(height, maximum.height);
  if (clamped_width != width || clamped_height != height) {
    gtk_window_set_default_size(window, clamped_width, clamped_height);
  }
}

}  // namespace

void limit_window_size(GtkWindow* window, identity::WindowSize minimum, const identity::WindowSize& maximum) {
  gtk_widget_set_size_request(GTK_WIDGET(window), minimum.width, minimum.height);
  auto* limit = const_cast<identity::WindowSize*>(&maximum);
  g_signal_connect(window, "notify::default-width", G_CALLBACK(clamp_default_size), limit);
  g_signal_connect(window, "notify::default-height", G_CALLBACK(clamp_default_size), limit);
}

}  // namespace quillbox::shell
