#pragma once
// The default application menu: six menus in the window's menu bar, each item a standard action on
// the application, the main window or the web view's editing.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/app_context.hpp"
#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

// The menu bar's model: six menus with their items' labels and actions.
platform::GObjectPtr<GMenu> default_menu_model(const core::PackageInfo& package);

// Menu bar model, application actions (About, Quit) and every shortcut. `package` must outlive `app`.
void install_default_menu(GtkApplication* app, const core::PackageInfo& package);

// The prefix of the window's own actions in the menu items' action names.
inline constexpr const char* window_actions_prefix = "window";

class VaultScreen;

// The window's own actions the menu items name: closing, window states, editing and locking.
// They stay within the application: none is published on the session bus. `vault_screen` must
// outlive the window.
void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view, VaultScreen& vault_screen);

}  // namespace quillbox::shell
