/*
 * Builds the menu bar as a GMenu tree whose items name their actions by text, and supplies the
 * handlers those names lead to. Names starting with `app.` are looked up on the application, those
 * starting with `window.` in an action group attached to the window. `install_default_menu` runs
 * at start-up, before there is a window; `add_window_actions` follows once the web view exists,
 * and until then the window's items have nothing to act on. Handlers for the window and the view
 * get their object only through `user_data`.
 */
#include "shell/app_menu.hpp"

#include <array>
#include <string>

#include "platform/gobject_ptr.hpp"
#include "shell/vault_screen.hpp"

namespace quillbox::shell {
namespace {

// One action and its key. GTK receives `accels` as it stands, so the last slot must stay null; a
// null first slot means no key, as for `window.zoom`.
struct Shortcut {
  const char* action;
  std::array<const char*, 2> accels;  // null-terminated list
};

// Ctrl stands in for the Command key. Full screen takes F11, the GNOME convention, instead of
// Ctrl+Super+F: Super combinations belong to the desktop on most Linux sessions.
constexpr std::array<Shortcut, 12> shortcuts{{
    {"app.quit", {"<Control>q", nullptr}},
    {"window.lock", {"<Control>l", nullptr}},
    {"window.close", {"<Control>w", nullptr}},
    {"window.undo", {"<Control>z", nullptr}},
    {"window.redo", {"<Shift><Control>z", nullptr}},
    {"window.cut", {"<Control>x", nullptr}},
    {"window.copy", {"<Control>c", nullptr}},
    {"window.paste", {"<Control>v", nullptr}},
    {"window.select-all", {"<Control>a", nullptr}},
    {"window.toggle-fullscreen", {"F11", nullptr}},
    {"window.minimize", {"<Control>m", nullptr}},
    {"window.zoom", {nullptr, nullptr}},
}};

// GMenu copies the label and action text, so callers may pass strings that end with the call.
platform::GObjectPtr<GMenu> section(std::initializer_list<std::pair<const char*, const char*>> items) {
  auto menu = platform::GObjectPtr<GMenu>::adopt(g_menu_new());
  for (const auto& [label, action] : items) g_menu_append(menu.get(), label, action);
  return menu;
}

// Each section is appended without a heading, and the menu takes its own reference to it, so the
// caller's pointers need to last only for this call.
void append_submenu(GMenu* bar, const char* label, std::initializer_list<GMenu*> sections) {
  auto menu = platform::GObjectPtr<GMenu>::adopt(g_menu_new());
  for (GMenu* part : sections) g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(part));
  g_menu_append_submenu(bar, label, G_MENU_MODEL(menu.get()));
}

}  // namespace

platform::GObjectPtr<GMenu> default_menu_model(const core::PackageInfo& package) {
  const std::string about = "About " + package.name;
  const std::string quit = "Quit " + package.name;
  auto bar = platform::GObjectPtr<GMenu>::adopt(g_menu_new());
  // "Services", "Hide" and "Hide Others" have no counterpart on this desktop.
  append_submenu(bar.get(), package.name.c_str(),
                 {section({{about.c_str(), "app.about"}}).get(), section({{quit.c_str(), "app.quit"}}).get()});
  // The sections are temporaries that live until the end of the statement, which covers the use of
  // the raw pointers from `get`.
  append_submenu(bar.get(), "File",
                 {section({{"_Lock", "window.lock"}}).get(), section({{"_Close Window", "window.close"}}).get()});
  append_submenu(bar.get(), "Edit",
                 {section({{"Undo", "window.undo"}, {"Redo", "window.redo"}}).get(),
                  section({{"Cu_t", "window.cut"}, {"_Copy", "window.copy"}, {"_Paste", "window.paste"},
                           {"Select _All", "window.select-all"}})
                      .get()});
  append_submenu(bar.get(), "View", {section({{"Toggle Full Screen", "window.toggle-fullscreen"}}).get()});
  append_submenu(bar.get(), "Window",
                 {section({{"_Minimize", "window.minimize"}, {"Zoom", "window.zoom"}}).get(),
                  section({{"_Close Window", "window.close"}}).get()});
  append_submenu(bar.get(), "Help", {});
  return bar;
}

namespace {

// `user_data` is the package given to `install_default_menu`, read again at each opening.
void show_about(GSimpleAction*, GVariant*, gpointer user_data) {
  const auto& package = *static_cast<const core::PackageInfo*>(user_data);
  GtkApplication* app = GTK_APPLICATION(g_application_get_default());
  // Without an active window the dialog has no parent. The final null ends the property list.
  gtk_show_about_dialog(app ? gtk_application_get_active_window(app) : nullptr,
                        "program-name", package.name.c_str(),
                        "version", package.version_text.c_str(),
                        "title", ("About " + package.name).c_str(),
                        nullptr);
}

// Only makes `g_application_run` return; the shell collects the page's last writes after that.
void quit_application(GSimpleAction*, GVariant*, gpointer) { g_application_quit(g_application_get_default()); }

WebKitWebView* view_of(gpointer user_data) { return WEBKIT_WEB_VIEW(user_data); }

void run_editing_command(WebKitWebView* view, const char* command) {
  webkit_web_view_execute_editing_command(view, command);
}
// Run in the page as the body of an async function: true when the page undid a change of its own
// (a deletion it still offers to undo, while no text field has the focus).
constexpr const char* page_undo_script = "return typeof window.takeUndo === 'function' && window.takeUndo() === true;";

void on_page_undo_answer(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  const auto answer = platform::GObjectPtr<JSCValue>::adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
  const platform::GErrorPtr failure(error);
  // Anything but a true boolean falls through to the engine's undo: a failed script gives a null
  // answer, a page without `takeUndo` gives false.
  const bool taken = answer && jsc_value_is_boolean(answer.get()) && jsc_value_to_boolean(answer.get());
  if (!taken) run_editing_command(WEBKIT_WEB_VIEW(view), WEBKIT_EDITING_COMMAND_UNDO);
}

// The page's own undo first; otherwise the text fields' undo, as the engine keeps it.
void undo(GSimpleAction*, GVariant*, gpointer view) {
  // Returns before the page has answered, so the choice between the two undos is made in
  // `on_page_undo_answer`. The -1 marks the script as null-terminated, and no world name means the
  // page's own, where `takeUndo` can be seen.
  webkit_web_view_call_async_javascript_function(view_of(view), page_undo_script, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_page_undo_answer, nullptr);
}
// The host locks the protected list, if there is one; the page has no say in it.
void lock(GSimpleAction*, GVariant*, gpointer screen) { static_cast<VaultScreen*>(screen)->lock(); }
void redo(GSimpleAction*, GVariant*, gpointer view) { run_editing_command(view_of(view), WEBKIT_EDITING_COMMAND_REDO); }
void cut(GSimpleAction*, GVariant*, gpointer view) { run_editing_command(view_of(view), WEBKIT_EDITING_COMMAND_CUT); }
void copy(GSimpleAction*, GVariant*, gpointer view) { run_editing_command(view_of(view), WEBKIT_EDITING_COMMAND_COPY); }
void paste(GSimpleAction*, GVariant*, gpointer view) { run_editing_command(view_of(view), WEBKIT_EDITING_COMMAND_PASTE); }
void select_all(GSimpleAction*, GVariant*, gpointer view) {
  run_editing_command(view_of(view), WEBKIT_EDITING_COMMAND_SELECT_ALL);
}

GtkWindow* window_of(gpointer user_data) { return GTK_WINDOW(user_data); }
// Emits `close-request`, which the shell answers by quitting, so the window itself goes only in
// the shutdown.
void close_window(GSimpleAction*, GVariant*, gpointer window) { gtk_window_close(window_of(window)); }
void minimize(GSimpleAction*, GVariant*, gpointer window) { gtk_window_minimize(window_of(window)); }
void zoom(GSimpleAction*, GVariant*, gpointer window) {
  GtkWindow* target = window_of(window);
  gtk_window_is_maximized(target) ? gtk_window_unmaximize(target) : gtk_window_maximize(target);
}
// Asks GTK for the current state, so F11 leaves full screen however it was entered.
void toggle_fullscreen(GSimpleAction*, GVariant*, gpointer window) {
  GtkWindow* target = window_of(window);
  gtk_window_is_fullscreen(target) ? gtk_window_unfullscreen(target) : gtk_window_fullscreen(target);
}

}  // namespace

// Has to run once the application is registered, as in its `startup` handler, because GTK accepts
// a menu bar only then.
void install_default_menu(GtkApplication* app, const core::PackageInfo& package) {
  const GActionEntry app_actions[] = {
      {"about", show_about, nullptr, nullptr, nullptr, {}},
      {"quit", quit_application, nullptr, nullptr, nullptr, {}},
  };
  // The cast only fits the `gpointer` parameter: `show_about` reads the package as const and
  // `quit_application` ignores it.
  g_action_map_add_action_entries(G_ACTION_MAP(app), app_actions, G_N_ELEMENTS(app_actions),
                                  const_cast<core::PackageInfo*>(&package));
  for (const Shortcut& shortcut : shortcuts) {
    if (shortcut.accels[0] != nullptr) gtk_application_set_accels_for_action(app, shortcut.action, shortcut.accels.data());
  }
  gtk_application_set_menubar(app, G_MENU_MODEL(default_menu_model(package).get()));
}

void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view, VaultScreen& vault_screen) {
  // A group of the window's own rather than the window's action map, which GTK publishes on the
  // session bus: through it any other program could select the open cards' text and copy it.
  auto actions = platform::GObjectPtr<GSimpleActionGroup>::adopt(g_simple_action_group_new());
  // The handlers cast `user_data` to the type they expect, so each table holds only actions that
  // share one object: an entry moved to another table would get the wrong pointer.
  const GActionEntry editing[] = {
      {"undo", undo, nullptr, nullptr, nullptr, {}},   {"redo", redo, nullptr, nullptr, nullptr, {}},
      {"cut", cut, nullptr, nullptr, nullptr, {}},     {"copy", copy, nullptr, nullptr, nullptr, {}},
      {"paste", paste, nullptr, nullptr, nullptr, {}}, {"select-all", select_all, nullptr, nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(actions.get()), editing, G_N_ELEMENTS(editing), view);
  const GActionEntry locking[] = {{"lock", lock, nullptr, nullptr, nullptr, {}}};
  g_action_map_add_action_entries(G_ACTION_MAP(actions.get()), locking, G_N_ELEMENTS(locking), &vault_screen);
  const GActionEntry window_states[] = {
      {"close", close_window, nullptr, nullptr, nullptr, {}},
      {"minimize", minimize, nullptr, nullptr, nullptr, {}},
      {"zoom", zoom, nullptr, nullptr, nullptr, {}},
      {"toggle-fullscreen", toggle_fullscreen, nullptr, nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(actions.get()), window_states, G_N_ELEMENTS(window_states), window);
  // Under this prefix `close` answers to `window.close`. The window holds its own reference to the
  // group after `actions` lets go.
  gtk_widget_insert_action_group(GTK_WIDGET(window), window_actions_prefix, G_ACTION_GROUP(actions.get()));
}

}  // namespace quillbox::shell
