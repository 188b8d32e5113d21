#pragma once
// WebDriver control of the application, for the end-to-end tests only: compiled in with
// QUILLBOX_WEBDRIVER and switched on by the "--automation" argument that WebKitWebDriver passes.
#if QUILLBOX_WEBDRIVER

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/app_context.hpp"

namespace quillbox::shell {

bool automation_requested(int argc, char** argv);

// Lets WebKitWebDriver drive `context`; its sessions get the main window's web view, which
// `main_view` points to once the window is open. `package` and `main_view` must outlive `context`.
void allow_automation(WebKitWebContext* context, const core::PackageInfo& package, WebKitWebView* const& main_view);

// The driver's "close window" command: the view asks to close and its window goes with it.
void close_window_on_view_close(WebKitWebView* view, GtkWindow* window);

}  // namespace quillbox::shell

#endif
