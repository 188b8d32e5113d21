#pragma once
// The X clipboard served by the application itself, for a secret text. GDK advertises a
// clipboard target that is not a MIME type ("x-kde-passwordManagerHint") but cannot serve it, and
// clipboard managers read that target's value, so on X11 a copied password is offered from a
// window of our own: the text in the usual text targets, and the hint target with "secret".

#include <gdk/x11/gdkx.h>

#include <string>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

class X11SecretSelection {
 public:
  // `display` must be an X11 display.
  explicit X11SecretSelection(GdkDisplay* display);
  X11SecretSelection(const X11SecretSelection&) = delete;
  X11SecretSelection& operator=(const X11SecretSelection&) = delete;
  ~X11SecretSelection();

  // Takes the clipboard over with `text`; false when the X server did not hand it over.
  bool offer(const std::string& text);
  // Gives the clipboard up if it still holds what `offer` put there, and forgets the text.
  void withdraw();

 private:
  static gboolean on_xevent(GdkX11Display*, gpointer xevent, gpointer self);
  void answer(const XSelectionRequestEvent& request);
  bool serve(Window requestor, Atom property, Atom target);
  bool owns_clipboard() const;

  platform::GObjectPtr<GdkDisplay> m_display;
  Display* m_xdisplay;
  Window m_window;
  gulong m_handler = 0;
  bool m_offering = false;
  std::string m_text;
  Atom m_clipboard, m_targets, m_utf8_string, m_text_target, m_string, m_plain_utf8, m_plain, m_hint;
};

}  // namespace quillbox::shell
