#pragma once
// The system clipboard for passwords: the text is offered together with the
// "x-kde-passwordManagerHint" target set to "secret", the convention by which clipboard managers
// keep it out of their history, and the clipboard is emptied after a while if it still holds what
// was put there (a copy the user made since in another program stays).

#include <gdk/gdk.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

class X11SecretSelection;
class WaylandSecretSelection;

class SecretClipboard {
 public:
  explicit SecretClipboard(std::chrono::milliseconds clear_after);
  SecretClipboard(const SecretClipboard&) = delete;
  SecretClipboard& operator=(const SecretClipboard&) = delete;
  ~SecretClipboard();

  // On the main thread, with a display open: gets ready to take copies, where the display server
  // first has to tell what it offers (Wayland).
  void prepare();
  // On the main thread, with a display open.
  void write(const std::string& text);
  // Empties the clipboard now if it still holds the last password written (locking the list,
  // quitting while the window is still there).
  void clear();

 private:
  bool offer_on_wayland(GdkDisplay* display, const std::string& text);
  void offer_through_gdk(GdkDisplay* display, const std::string& text);
  static gboolean clear_if_unchanged(gpointer self);

  std::chrono::milliseconds m_clear_after;
  // On X11 and Wayland the application serves the clipboard itself; elsewhere GDK does.
  std::unique_ptr<X11SecretSelection> m_x11_selection;
  std::unique_ptr<WaylandSecretSelection> m_wayland_selection;
  platform::GObjectPtr<GdkContentProvider> m_offered;
  guint m_clear_source = 0;
};

}  // namespace quillbox::shell
