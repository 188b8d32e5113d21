#pragma once
// Asking the page to lock its sealed list: from the menu (Ctrl+L) and when the desktop's screen
// saver starts. The page decides; with no master password set it does nothing.

#include <webkit/webkit.h>

namespace quillbox::shell {

void ask_page_to_lock(WebKitWebView* view);

}  // namespace quillbox::shell
