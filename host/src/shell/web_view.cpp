#include "shell/web_view.hpp"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/user_folders.hpp"
#include "shell/context_menu.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/page_scheme.hpp"
#include "shell/renderer_choice.hpp"
#include "shell/web_process_extensions.hpp"
#include "shell/wiping_allocator.hpp"

namespace quillbox::shell {
namespace {

std::expected<void, std::string> make_private_dir(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
    return std::unexpected("cannot create " + path + ": " + std::strerror(errno));
  }
  return {};
}

// Every connection the engine opens goes to this proxy, and nothing listens there (binding a
// port below 1024 needs privileges), so none reaches anywhere: a second layer under the content
// filter, which also holds for what the filter never sees, such as the connection the engine opens
// ahead of a scripted link click that the navigation policy then ignores. The page's own files
// come through the private scheme, which no proxy touches.
constexpr const char* unreachable_proxy = "http://127.0.0.1:1";

void route_through_unreachable_proxy(WebKitNetworkSession* session) {
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(unreachable_proxy, nullptr);
  webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);
}

// Engine features that look names up or open connections ahead of a load, outside the loads the
// content filter and the proxy see.
constexpr std::string_view connection_warming_features[] = {"LinkDNSPrefetch", "LinkPreconnect",
                                                            "LinkPreconnectEarlyHints", "LinkPrefetch"};

void turn_off_connection_warming(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    for (const std::string_view identifier : connection_warming_features) {
      if (identifier == webkit_feature_get_identifier(feature)) {
        webkit_settings_set_feature_enabled(settings, feature, FALSE);
      }
    }
  }
  webkit_feature_list_unref(features);
}

void forget_fetched_data(GObject* manager, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GList* data = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &error);
  if (error != nullptr) g_error_free(error);
  g_list_free_full(data, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
}

// A question only the network process answers starts it now, with the allocator settings in the
// environment; the web processes started after it go without them.
void start_network_process(WebKitNetworkSession* session) {
  webkit_website_data_manager_fetch(webkit_network_session_get_website_data_manager(session),
                                    WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, nullptr, forget_fetched_data, nullptr);
  stop_passing_wiping_allocator_on();
}

}  // namespace

std::expected<WebViewServices, std::string> create_web_view_services(const core::PageFiles& files) {
  const auto data_dir = platform::engine_data_dir();
  if (!data_dir) return std::unexpected(data_dir.error());
  const std::string cache_dir = platform::engine_cache_dir();
  const auto extensions_dir = web_process_extensions_dir();
  if (!extensions_dir) return std::unexpected(extensions_dir.error());
  for (const std::string& dir : {*data_dir, cache_dir}) {
    if (auto made = make_private_dir(dir); !made) return std::unexpected(made.error());
  }
  WebViewServices services{
      .context = platform::GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new()),
      .network_session = platform::GObjectPtr<WebKitNetworkSession>::adopt(
          webkit_network_session_new(data_dir->c_str(), cache_dir.c_str())),
      .content_manager = platform::GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new()),
  };
  // One page that never navigates away: the engine keeps no back/forward cache and the smallest
  // memory caches for it.
  webkit_web_context_set_cache_model(services.context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_web_process_extensions_directory(services.context.get(), extensions_dir->c_str());
  register_page_scheme(services.context.get(), files);
  start_network_process(services.network_session.get());
  return services;
}

WebKitWebView* create_web_view(const WebViewServices& services, bool controlled_by_automation) {
  auto settings = platform::GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_enable_javascript(settings.get(), TRUE);
  choose_web_view_drawing(settings.get());
  turn_off_connection_warming(settings.get());
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,
                                            "web-context", services.context.get(),
                                            "network-session", services.network_session.get(),
                                            "user-content-manager", services.content_manager.get(),
                                            "settings", settings.get(),
                                            "is-controlled-by-automation", controlled_by_automation,
                                            nullptr));
  // The view's own session: a view driven by automation gets an ephemeral one from the engine
  // instead of the one given here.
  route_through_unreachable_proxy(webkit_web_view_get_network_session(view));
  keep_on_private_origin(view);
  limit_context_menu(view);
  return view;
}

}  // namespace quillbox::shell
