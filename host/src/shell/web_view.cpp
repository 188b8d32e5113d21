#include "shell/web_view.hpp"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "services/path_operations.hpp"
#include "shell/context_menu.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/page_scheme.hpp"
#include "shell/renderer_choice.hpp"

namespace quillbox::shell {
namespace {

std::expected<void, std::string> make_private_dir(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
    return std::unexpected("cannot create " + path + ": " + std::strerror(errno));
  }
  return {};
}

}  // namespace

std::expected<WebViewServices, std::string> create_web_view_services(const core::PageFiles& files) {
  const auto data_dir = services::engine_data_dir();
  if (!data_dir) return std::unexpected(data_dir.error());
  const std::string cache_dir = services::engine_cache_dir();
  for (const std::string& dir : {*data_dir, cache_dir}) {
    if (auto made = make_private_dir(dir); !made) return std::unexpected(made.error());
  }
  WebViewServices services{
      .context = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new()),
      .network_session = GObjectPtr<WebKitNetworkSession>::adopt(
          webkit_network_session_new(data_dir->c_str(), cache_dir.c_str())),
      .content_manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new()),
  };
  register_page_scheme(services.context.get(), files);
  return services;
}

WebKitWebView* create_web_view(const WebViewServices& services, bool controlled_by_automation) {
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_enable_javascript(settings.get(), TRUE);
  choose_web_view_drawing(settings.get());
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,
                                            "web-context", services.context.get(),
                                            "network-session", services.network_session.get(),
                                            "user-content-manager", services.content_manager.get(),
                                            "settings", settings.get(),
                                            "is-controlled-by-automation", controlled_by_automation,
                                            nullptr));
  keep_on_private_origin(view);
  limit_context_menu(view);
  return view;
}

}  // namespace quillbox::shell
