#include "shell/renderer_choice.hpp"

#include <glib.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace quillbox::shell {
namespace {

constexpr const char* dri_folder = "/dev/dri";
constexpr std::string_view render_node_prefix = "renderD";

bool find_gpu_render_node() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(dri_folder, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().starts_with(render_node_prefix)) return true;
  }
  return false;
}

// Looked up once: the window and every web view ask.
bool has_gpu_render_node() {
  static const bool found = find_gpu_render_node();
  return found;
}

// The engine's composited path, with CPU (1) or GL (0) painting, asked for in the environment.
bool composited_path_requested() { return g_getenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING") != nullptr; }

}  // namespace

void choose_window_renderer() {
  if (has_gpu_render_node()) return;
  // The last argument keeps a value already in the environment.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  // With GL off, GTK does not load the GL driver as it starts (110 ms of the time to the first
  // window on the software driver); the engine loads it later, once the window is on screen. The
  // engine's composited path needs GTK's GL, so it stays on when that path was asked for.
  // GTK 4.16 renamed the switch.
  if (composited_path_requested()) return;
  if (gtk_get_minor_version() >= 16) g_setenv("GDK_DISABLE", "gl", FALSE);
  else g_setenv("GDK_DEBUG", "gl-disable", FALSE);
}

void choose_web_view_drawing(WebKitSettings* settings) {
  if (has_gpu_render_node() || composited_path_requested()) return;
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace quillbox::shell
