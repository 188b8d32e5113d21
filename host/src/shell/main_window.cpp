/*
 * Sets up the application window in two steps: it is shown empty first, and the web view is put in
 * and loaded later. The second step can run again on the same window, because setting a child
 * replaces the one before.
 */
#include "shell/main_window.hpp"

#include <string>

#include "core/identity.hpp"
#include "platform/user_folders.hpp"
#include "shell/offline_page.hpp"
#include "shell/window_size_limits.hpp"

namespace quillbox::shell {

GtkWindow* present_main_window(GtkApplication* app, const core::WindowConfig& config) {
  GtkWidget* widget = gtk_application_window_new(app);
  auto* window = GTK_WINDOW(widget);
  gtk_widget_set_name(widget, config.label.c_str());
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.initial_size.width, config.initial_size.height);
  gtk_window_set_resizable(window, TRUE);
  limit_window_size(window, config.minimum_size, config.maximum_size);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(widget), TRUE);
  // Presented last, so the window first appears with its title, default size and menu bar setting
  // in place.
  gtk_window_present(window);
  return window;
}

void show_page_in_window(GtkWindow* window, WebKitWebView* view) {
  gtk_window_set_child(window, GTK_WIDGET(view));
  const std::string start_address(identity::start_address);
  load_with_network_blocked(view, start_address, platform::engine_cache_dir() + "/content-filters");
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

}  // namespace quillbox::shell
