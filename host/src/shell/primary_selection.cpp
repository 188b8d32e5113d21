/*
 * Empties the primary selection only while this process owns it, so text selected in another
 * program stays available.
 */
#include "shell/primary_selection.hpp"

#include <gdk/gdk.h>

namespace quillbox::shell {

void withdraw_own_primary_selection() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  GdkClipboard* primary = gdk_display_get_primary_clipboard(display);
  if (gdk_clipboard_is_local(primary)) gdk_clipboard_set_content(primary, nullptr);
}

}  // namespace quillbox::shell
