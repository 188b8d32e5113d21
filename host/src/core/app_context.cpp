/*
 * Decodes and checks the window icon first, then gathers the identity constants and embedded
 * sources into one context, so a bad icon yields an error and never a partly filled context.
 */
#include "core/app_context.hpp"

namespace quillbox::core {

std::expected<AppContext, std::string> build_app_context(const AppContextSources& sources) {
  auto icon = sources.decode_png(sources.window_icon_png);
  if (!icon) return std::unexpected("window icon: " + icon.error());
  const auto side = identity::window_icon_side;
  // The byte count is checked besides the sides: a 32x32 image needs 32 * 32 * 4 = 4096 bytes.
  if (icon->width != side || icon->height != side || icon->pixels.size() != std::size_t{side * side * 4}) {
    return std::unexpected("window icon: expected a 32x32 RGBA image");
  }
  // Filled field by field: GCC 12 warns falsely (maybe-uninitialized) on one aggregate initialiser.
  AppContext context;
  context.package.name = identity::product_name;
  context.package.version_text = identity::version_text;
  context.package.authors = identity::authors;
  context.package.description = identity::description;
  context.package.package_name = identity::package_name;
  context.main_window.label = identity::main_window_label;
  context.main_window.title = identity::product_name;
  context.main_window.initial_size = identity::initial_content_size;
  context.main_window.minimum_size = identity::minimum_content_size;
  context.main_window.maximum_size = identity::maximum_content_size;
  context.window_icon = std::move(*icon);
  context.page_files = PageFiles(sources.page_table);
  // Copies each view into a string the context owns.
  context.script_digests.assign(sources.script_digests.begin(), sources.script_digests.end());
  // Still plain JSON text; malformed permissions do not make this function fail.
  context.permission_source = sources.permission_source;
  return context;
}

}  // namespace quillbox::core
