#include "core/app_context.hpp"

namespace quillbox::core {

std::expected<AppContext, std::string> build_app_context(const AppContextSources& sources) {
  auto icon = sources.decode_png(sources.window_icon_png);
  if (!icon) return std::unexpected("window icon: " + icon.error());
  const auto side = identity::window_icon_side;
  if (icon->width != side || icon->height != side || icon->pixels.size() != std::size_t{side * side * 4}) {
    return std::unexpected("window icon: expected a 32x32 RGBA image");
  }
  return AppContext{
      .package = {.name = std::string(identity::product_name),
                  .version_text = std::string(identity::version_text),
                  .authors = std::string(identity::authors),
                  .description = std::string(identity::description),
                  .package_name = std::string(identity::package_name)},
      .main_window = {.label = std::string(identity::main_window_label),
                      .title = std::string(identity::product_name),
                      .initial_size = identity::initial_content_size,
                      .minimum_size = identity::minimum_content_size,
                      .maximum_size = identity::maximum_content_size},
      .window_icon = std::move(*icon),
      .page_files = PageFiles(sources.page_table),
      .script_digests = {sources.script_digests.begin(), sources.script_digests.end()},
      .permission_source = std::string(sources.permission_source),
      .bridge_scripts = {},
  };
}

}  // namespace quillbox::core
