#pragma once
// GTK 4 has a minimum window size but no maximum; this keeps the window within one.

#include <gtk/gtk.h>

#include "core/identity.hpp"

namespace quillbox::shell {

// Call before the window is realized.
// `maximum` must outlive the window.
void limit_window_size(GtkWindow* window, identity::WindowSize minimum, const identity::WindowSize& maximum);

}  // namespace quillbox::shell
