#include "shell/context_menu.hpp"

#include <gdk/x11/gdkx.h>

#include <algorithm>
#include <array>
#include <vector>

namespace quillbox::shell {
namespace {

// The editing actions kept in a text field's menu, in the order the engine offers them.
constexpr std::array kept_actions = {
    WEBKIT_CONTEXT_MENU_ACTION_CUT,
    WEBKIT_CONTEXT_MENU_ACTION_COPY,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE,
    WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
};

bool is_kept(WebKitContextMenuItem* item) {
  return std::ranges::find(kept_actions, webkit_context_menu_item_get_stock_action(item)) != kept_actions.end();
}

// Returning TRUE tells the engine the menu is handled, so none is shown.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer) {
  if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
  // Collected first: removing an item changes the menu's own list of items.
  std::vector<WebKitContextMenuItem*> unwanted;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    if (!is_kept(item)) unwanted.push_back(item);
  }
  for (WebKitContextMenuItem* item : unwanted) webkit_context_menu_remove(menu, item);
  const guint count = webkit_context_menu_get_n_items(menu);
  if (count == 0) return TRUE;
  // Select All stands apart from the clipboard actions, as in the engine's own menu.
  WebKitContextMenuItem* last = webkit_context_menu_get_item_at_position(menu, count - 1);
  if (count > 1 && webkit_context_menu_item_get_stock_action(last) == WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL) {
    webkit_context_menu_insert(menu, webkit_context_menu_item_new_separator(), static_cast<gint>(count - 1));
  }
  return FALSE;
}

// Works around GTK 4.8 on X11: when a popup (the menu) closes under a pointer that does not move,
// GDK still delivers a synthesized motion event to the hidden popup's surface, and GTK keeps the
// pointer focus on the hidden popover; the main window's next button press is then dropped until
// the pointer really moves. So the first right click after a menu closed, with the pointer where it
// was, opened no menu. Moving the pointer by one pixel and back (relative moves, so a move the user
// makes meanwhile is kept) gives the main window real motion events, which move the focus back to
// it. Can go once GTK stops sending motion to hidden popups.
constexpr const char* refocused_key = "quillbox-pointer-refocused";

gboolean refocus_pointer_after_hidden_popup(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  auto* surface = GDK_SURFACE(g_value_get_object(&values[0]));
  if (!GDK_IS_POPUP(surface)) return TRUE;
  // Once per hiding: the moves below may bring the hidden popup another synthesized motion.
  if (gdk_surface_get_mapped(surface)) {
    g_object_set_data(G_OBJECT(surface), refocused_key, nullptr);
    return TRUE;
  }
  auto* event = static_cast<GdkEvent*>(g_value_get_pointer(&values[1]));
  if (gdk_event_get_event_type(event) != GDK_MOTION_NOTIFY || g_object_get_data(G_OBJECT(surface), refocused_key)) {
    return TRUE;
  }
  GdkDisplay* display = gdk_surface_get_display(surface);
  if (!GDK_IS_X11_DISPLAY(display)) return TRUE;
  g_object_set_data(G_OBJECT(surface), refocused_key, GINT_TO_POINTER(1));
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  XWarpPointer(xdisplay, None, None, 0, 0, 0, 0, 1, 0);
  XWarpPointer(xdisplay, None, None, 0, 0, 0, 0, -1, 0);
  XFlush(xdisplay);
  return TRUE;  // stays installed for every later popup
}

}  // namespace

void limit_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  static const gulong hook = g_signal_add_emission_hook(g_signal_lookup("event", GDK_TYPE_SURFACE), 0,
                                                        refocus_pointer_after_hidden_popup, nullptr, nullptr);
  (void)hook;
}

}  // namespace quillbox::shell
