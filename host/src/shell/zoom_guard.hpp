#pragma once
// Keyboard and wheel zoom stay off: the page is laid out for zoom level 1.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace quillbox::shell {

void block_zoom(GtkWindow* window, WebKitWebView* view);

}  // namespace quillbox::shell
