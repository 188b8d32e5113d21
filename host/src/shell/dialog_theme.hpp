#pragma once
// GTK's own windows (file choosers, message boxes, the menu bar) follow the page's theme: dark
// while the page is dark. A script in a world of its own watches the page's theme attribute and
// tells the host; the page's scripts cannot reach that world's message handler.

#include <webkit/webkit.h>

namespace quillbox::shell {

void follow_page_theme(WebKitUserContentManager* content_manager);

}  // namespace quillbox::shell
