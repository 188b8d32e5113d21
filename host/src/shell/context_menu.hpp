#pragma once
// The web view's own context menu, cut down to what makes sense in this application: a text field
// offers cut, copy, paste and select-all; everywhere else no menu opens. The engine's default menu
// would offer Back, Forward, Stop and Reload, and Reload throws a half-filled form away.

#include <webkit/webkit.h>

namespace quillbox::shell {

void limit_context_menu(WebKitWebView* view);

}  // namespace quillbox::shell
