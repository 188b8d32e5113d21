/*
 * Keeps the web view at zoom level 1 in two ways. Controllers on the window swallow Ctrl with a
 * zoom key or with the wheel before the view sees them, and a listener on the view's zoom level
 * sets back a change that came about otherwise.
 */
#include "shell/zoom_guard.hpp"

namespace quillbox::shell {
namespace {

// The keypad keys have key values of their own. "equal" is listed because on many layouts it
// shares a key with plus, so Ctrl and that key arrive without Shift.
bool is_zoom_key(guint keyval) {
  switch (keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_minus:
    case GDK_KEY_equal:
    case GDK_KEY_0:
    case GDK_KEY_KP_Add:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_KP_0:
      return true;
    default:
      return false;
  }
}

// TRUE stops the event here. Only the Control bit is tested, so Ctrl+Shift+plus is caught as well.
gboolean swallow_zoom_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer) {
  return (state & GDK_CONTROL_MASK) != 0 && is_zoom_key(keyval);
}

// The "scroll" signal carries no modifiers, so they are read from the event being handled.
// Scrolling without Ctrl passes through.
gboolean swallow_zoom_scroll(GtkEventControllerScroll* controller, double, double, gpointer) {
  const GdkModifierType state =
      gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(controller));
  return (state & GDK_CONTROL_MASK) != 0;
}

// Setting the level notifies again and re-enters this handler; the comparison with 1.0 ends that
// after one round.
void reset_zoom(WebKitWebView* view, GParamSpec*, gpointer) {
  if (webkit_web_view_get_zoom_level(view) != 1.0) webkit_web_view_set_zoom_level(view, 1.0);
}

}  // namespace

void block_zoom(GtkWindow* window, WebKitWebView* view) {
  // Capture phase: the window sees the events before the web view can act on them.
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(swallow_zoom_key), nullptr);
  // The widget takes ownership of the controller, so it is not released here.
  gtk_widget_add_controller(GTK_WIDGET(window), keys);

  GtkEventController* wheel = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
  gtk_event_controller_set_propagation_phase(wheel, GTK_PHASE_CAPTURE);
  g_signal_connect(wheel, "scroll", G_CALLBACK(swallow_zoom_scroll), nullptr);
  gtk_widget_add_controller(GTK_WIDGET(window), wheel);

  // Pinch gestures and anything else that still changes the level is undone.
  g_signal_connect(view, "notify::zoom-level", G_CALLBACK(reset_zoom), nullptr);
}

}  // namespace quillbox::shell
