#pragma once
// Keeps the window's document on the private origin.

#include <webkit/webkit.h>

namespace quillbox::shell {

void keep_on_private_origin(WebKitWebView* view);

}  // namespace quillbox::shell
