#pragma once
// The one window, labelled "main", holding the web view that shows the page.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/app_context.hpp"

namespace quillbox::shell {

// Builds and shows the window, with its menu bar and nothing in it yet. GTK owns the window;
// `config` must outlive it.
GtkWindow* present_main_window(GtkApplication* app, const core::WindowConfig& config);
// Puts `view` into the window, focuses it and loads the start address (again, after an unlock).
void show_page_in_window(GtkWindow* window, WebKitWebView* view);

}  // namespace quillbox::shell
