#include "shell/renderer_choice.hpp"

#include <glib.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace quillbox::shell {
namespace {

constexpr const char* dri_folder = "/dev/dri";
constexpr std::string_view render_node_prefix = "renderD";

bool has_gpu_render_node() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(dri_folder, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().starts_with(render_node_prefix)) return true;
  }
  return false;
}

}  // namespace

void choose_renderers_for_this_machine() {
  if (has_gpu_render_node()) return;
  // The last argument keeps a value already in the environment.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
}

}  // namespace quillbox::shell
