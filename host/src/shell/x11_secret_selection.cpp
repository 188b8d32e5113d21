/*
 * Owns the X clipboard through a small window of its own and answers other programs' requests for
 * the text directly. `offer` stores the text and takes the selection; after that GDK's "xevent"
 * signal brings each request to `on_xevent`, and `answer` lets `serve` write the data into the
 * requestor's property before it sends the notification. The text stays in memory while it is on
 * offer and is wiped when it is replaced, withdrawn or displaced by another owner. Requests are
 * served only while the GDK main loop runs.
 */
#include "shell/x11_secret_selection.hpp"

#include <X11/Xatom.h>
#include <string.h>

#include <array>
#include <optional>
#include <string_view>

#include "core/wipe.hpp"

namespace quillbox::shell {
namespace {

constexpr std::string_view secret_hint_value = "secret";

// False makes the server create an atom that no client has named yet, instead of returning None.
Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// STRING is Latin-1; a text with characters beyond it is not offered that way. The caller wipes
// the copy it gets; the conversion's own buffer is wiped here.
std::optional<std::string> as_latin1(const std::string& text) {
  gsize written = 0;
  const platform::GCharPtr converted(g_convert(text.data(), static_cast<gssize>(text.size()), "ISO-8859-1", "UTF-8",
                                               nullptr, &written, nullptr));
  // Null when a character has no Latin-1 form, such as the euro sign. An "é" does convert, from
  // two bytes to one.
  if (!converted) return std::nullopt;
  std::optional<std::string> latin1(std::in_place, converted.get(), written);
  // A plain memset just before the buffer is freed could be optimized away; explicit_bzero is not.
  explicit_bzero(converted.get(), written);
  return latin1;
}

// Runs the whole conversion for its outcome alone, so the copy it gets is wiped here too.
bool fits_latin1(const std::string& text) {
  auto latin1 = as_latin1(text);
  if (!latin1) return false;
  core::wipe(*latin1);
  return true;
}

}  // namespace

// The window is never mapped; it is there to own the selection and receive events. Members are
// initialized in the order the class declares them, which puts `m_xdisplay` ahead of the window
// and atoms that need it. The signal handler keeps a raw pointer to this object, so the object has
// to stay at its address.
X11SecretSelection::X11SecretSelection(GdkDisplay* display)
    : m_display(platform::GObjectPtr<GdkDisplay>::share(display)),
      m_xdisplay(gdk_x11_display_get_xdisplay(display)),
      m_window(XCreateSimpleWindow(m_xdisplay, DefaultRootWindow(m_xdisplay), 0, 0, 1, 1, 0, 0, 0)),
      m_clipboard(atom(m_xdisplay, "CLIPBOARD")),
      m_targets(atom(m_xdisplay, "TARGETS")),
      m_utf8_string(atom(m_xdisplay, "UTF8_STRING")),
      m_text_target(atom(m_xdisplay, "TEXT")),
      m_string(XA_STRING),
      m_plain_utf8(atom(m_xdisplay, "text/plain;charset=utf-8")),
      m_plain(atom(m_xdisplay, "text/plain")),
      m_hint(atom(m_xdisplay, "x-kde-passwordManagerHint")) {
  m_handler = g_signal_connect(display, "xevent", G_CALLBACK(on_xevent), this);
}

// The handler goes first, so no event reaches an object being torn down. `withdraw` needs the
// window to still exist, as it compares the clipboard's owner with it.
X11SecretSelection::~X11SecretSelection() {
  g_signal_handler_disconnect(m_display.get(), m_handler);
  withdraw();
  XDestroyWindow(m_xdisplay, m_window);
  XFlush(m_xdisplay);
}

bool X11SecretSelection::offer(const std::string& text) {
  // Wiped first: a longer text moves to a new buffer, and the old one is freed as it is.
  core::wipe(m_text);
  m_text = text;
  m_offering = true;
  XSetSelectionOwner(m_xdisplay, m_clipboard, m_window, CurrentTime);
  XFlush(m_xdisplay);
  // XSetSelectionOwner returns no verdict, so the server is asked who the owner is now. On a
  // refusal `withdraw` wipes the text and clears `m_offering`, which makes the result false.
  if (!owns_clipboard()) withdraw();
  return m_offering;
}

void X11SecretSelection::withdraw() {
  // Without the ownership check this would empty a clipboard that another program has filled
  // since.
  if (m_offering && owns_clipboard()) {
    XSetSelectionOwner(m_xdisplay, m_clipboard, None, CurrentTime);
    XFlush(m_xdisplay);
  }
  m_offering = false;
  core::wipe(m_text);
}

bool X11SecretSelection::owns_clipboard() const { return XGetSelectionOwner(m_xdisplay, m_clipboard) == m_window; }

// TRUE ends GDK's handling of an event meant for our window; FALSE lets GDK process the others as
// usual.
gboolean X11SecretSelection::on_xevent(GdkX11Display*, gpointer xevent, gpointer self) {
  auto& selection = *static_cast<X11SecretSelection*>(self);
  const auto* event = static_cast<const XEvent*>(xevent);
  if (event->type == SelectionRequest && event->xselectionrequest.owner == selection.m_window) {
    selection.answer(event->xselectionrequest);
    return TRUE;
  }
  if (event->type == SelectionClear && event->xselectionclear.window == selection.m_window) {
    // Someone else copied something: the password is no longer on offer.
    selection.m_offering = false;
    core::wipe(selection.m_text);
    return TRUE;
  }
  return FALSE;
}

void X11SecretSelection::answer(const XSelectionRequestEvent& request) {
  // Clients from before the current conventions name no property: the target is used then.
  const Atom property = request.property != None ? request.property : request.target;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  GdkDisplay* display = m_display.get();
  // The requesting window may be gone by now; that is its problem, not an error of ours.
  gdk_x11_display_error_trap_push(display);
  // The property has to be written before the event goes out, because the requestor reads it once
  // notified. None in its place tells the requestor that the request was refused.
  reply.property = m_offering && serve(request.requestor, property, request.target) ? property : None;
  XSendEvent(m_xdisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(m_xdisplay);
  gdk_x11_display_error_trap_pop_ignored(display);
}

// Writes the text, the hint or the list of targets in the form asked for. False means that nothing
// was written: the target is unknown or the text does not fit Latin-1.
bool X11SecretSelection::serve(Window requestor, Atom property, Atom target) {
  const auto put = [&](Atom type, std::string_view bytes) {
    XChangeProperty(m_xdisplay, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
  };
  if (target == m_targets) {
    std::array<Atom, 8> offered = {m_targets, m_hint, m_utf8_string, m_plain_utf8, m_text_target};
    // Five targets always apply. A text that fits Latin-1 adds two more, so `count` ends at 7; the
    // unused slots are not sent.
    std::size_t count = 5;
    if (fits_latin1(m_text)) {
      offered[count++] = m_string;
      offered[count++] = m_plain;
    }
    // Xlib takes format 32 data as an array of C longs, even where a long has 64 bits, so the
    // atoms can be passed as they are.
    XChangeProperty(m_xdisplay, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(count));
    return true;
  }
  if (target == m_hint) return put(m_hint, secret_hint_value);
  // TEXT leaves the encoding to the owner, so the reply carries the type actually used,
  // UTF8_STRING.
  if (target == m_utf8_string || target == m_text_target) return put(m_utf8_string, m_text);
  if (target == m_plain_utf8) return put(m_plain_utf8, m_text);
  if (target == m_string || target == m_plain) {
    auto latin1 = as_latin1(m_text);
    if (!latin1) return false;
    // Xlib copies the bytes into its request, so the local copy can be wiped right after.
    put(target, *latin1);
    core::wipe(*latin1);
    return true;
  }
  return false;
}

}  // namespace quillbox::shell
