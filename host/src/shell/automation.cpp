#include "shell/automation.hpp"

#if QUILLBOX_WEBDRIVER

#include <cstdio>
#include <string_view>

namespace quillbox::shell {
namespace {

struct AutomationTarget {
  const core::PackageInfo& package;
  WebKitWebView* const& main_view;
};

WebKitWebView* hand_over_main_view(WebKitAutomationSession*, gpointer user_data) {
  return static_cast<AutomationTarget*>(user_data)->main_view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer user_data) {
  const auto& target = *static_cast<AutomationTarget*>(user_data);
  // The driver accepts the session only when this name equals the capabilities' browserName.
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, target.package.package_name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(target.package.version_text.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                      static_cast<guint64>(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_main_view), user_data);
}

void destroy_window(WebKitWebView*, gpointer window) { gtk_window_destroy(GTK_WINDOW(window)); }

}  // namespace

bool automation_requested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") return true;
  }
  return false;
}

void allow_automation(WebKitWebContext* context, const core::PackageInfo& package, WebKitWebView* const& main_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started),
                        new AutomationTarget{package, main_view},
                        [](gpointer target, GClosure*) { delete static_cast<AutomationTarget*>(target); },
                        GConnectFlags{});
}

void close_window_on_view_close(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "close", G_CALLBACK(destroy_window), window);
}

}  // namespace quillbox::shell

#endif
