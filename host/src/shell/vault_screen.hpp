#pragma once
// What the window shows of the protected list, and every lock: the host's own. While locked the
// window holds the native unlock view in place of the web view, and the page's web process is
// ended, so no page memory outlives a lock; unlocking loads the page again, which takes the opened
// list from the host. Ctrl+L, File → Lock, the page's lock button, the screen saver, logind's Lock
// and sleep, and the inactivity timer all end here; no page script can delay or refuse them.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gobject_ptr.hpp"
#include "services/vault.hpp"
#include "services/vault_service.hpp"
#include "shell/logind_watch.hpp"
#include "shell/screen_saver_watch.hpp"
#include "shell/unlock_view.hpp"

namespace quillbox::shell {

class VaultScreen {
 public:
  // `clear_secret_text` takes a copied password off the clipboard; `minute` is the inactivity
  // timer's minute (a test build may shorten it).
  VaultScreen(services::Vault& vault, std::function<void()> clear_secret_text, std::chrono::milliseconds minute);
  ~VaultScreen();
  VaultScreen(const VaultScreen&) = delete;
  VaultScreen& operator=(const VaultScreen&) = delete;

  // The window and its view: `load_page` puts the view in the window and loads the page, now or,
  // while locked, after the unlock. `bus` is the session bus (or null).
  void attach(GtkWindow* window, WebKitWebView* view, std::function<void()> load_page, GDBusConnection* bus);
  // The window is going: nothing is shown any more.
  void detach();
  // True while the page is loaded (not locked away).
  bool page_shown() const { return m_page_shown; }

  void lock();
  // The bridge service's port: once per run, reads the page's stored `accounts` value in a script
  // world of the host's own (page scripts cannot change what it sees) and, when it is a sealed
  // list, moves it into the vault and shows the unlock view; then calls `then`.
  void look_for_arriving_list(std::function<void()> then);
  // Removes the engine's stored data for the page, its local storage; `then` runs once that has
  // ended, whether it succeeded or not.
  void forget_page_storage(std::function<void()> then);
  // The bridge service's dialog port.
  void show_dialog(services::VaultDialog dialog, std::string plaintext,
                   std::function<void(services::VaultResult<std::string>)> finished);

 private:
  void show_unlock_view();
  void move_in(std::string stored);
  void leave_page_for_unlock_view();
  void end_page();
  void show_page();
  void watch_input();
  void note_input();
  static gboolean on_idle_check(gpointer self);
  void check_idle(int minutes);

  services::Vault& m_vault;
  std::function<void()> m_clear_secret_text;
  std::chrono::milliseconds m_minute;
  GtkWindow* m_window = nullptr;
  platform::GObjectPtr<WebKitWebView> m_view;  // kept while the unlock view takes its place
  std::function<void()> m_load_page;
  bool m_page_shown = false;
  bool m_looked_for_arriving_list = false;
  bool m_forget_storage_before_page = false;  // a list moved in: local storage still holds it
  std::unique_ptr<UnlockView> m_unlock_view;
  std::optional<ScreenSaverWatch> m_screen_saver;
  std::optional<LogindWatch> m_logind;
  std::chrono::steady_clock::time_point m_last_input = std::chrono::steady_clock::now();
  guint m_idle_source = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace quillbox::shell
