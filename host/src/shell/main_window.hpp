#pragma once
// The one window, labelled "main", holding the web view that shows the page.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/app_context.hpp"

namespace quillbox::shell {

// Builds, shows and focuses the window around `view` and loads the start address. GTK owns the
// window; `config` must outlive it.
GtkWindow* open_main_window(GtkApplication* app, const core::WindowConfig& config, WebKitWebView* view);

}  // namespace quillbox::shell
