#include "shell/context_menu.hpp"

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

}  // namespace

void limit_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace quillbox::shell
