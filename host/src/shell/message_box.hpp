#pragma once
// A native message box that does not block: it shows and returns at once.

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace quillbox::shell {

// Transient for `parent` (may be null); `closed` runs once the user has closed the box.
void show_message_box(GtkWindow* parent, const std::string& title, const std::string& text, std::function<void()> closed);

}  // namespace quillbox::shell
