#include "shell/vault_screen.hpp"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/identity.hpp"
#include "platform/user_folders.hpp"
#include "shell/master_password_dialog.hpp"
#include "shell/native_dialogs.hpp"

namespace quillbox::shell {
namespace {

// The settings object's inactivity choices, in minutes (0 is off), and the default.
constexpr int auto_lock_choices[] = {0, 1, 5, 15, 60};
constexpr int default_auto_lock_minutes = 5;

int auto_lock_minutes(const char* bytes, gsize length) {
  const auto settings = nlohmann::json::parse(bytes, bytes + length, nullptr, false);
  if (!settings.is_object()) return default_auto_lock_minutes;
  const auto chosen = settings.find("autoLockMinutes");
  if (chosen == settings.end() || !chosen->is_number_integer()) return default_auto_lock_minutes;
  for (const int choice : auto_lock_choices) {
    if (chosen->get<int>() == choice) return choice;
  }
  return default_auto_lock_minutes;
}

// The script world in which the host reads the page's storage: its own globals, out of the page's reach.
constexpr const char* arriving_list_world = "quillbox-host";

struct ArrivingListRead {
  VaultScreen* screen;
  std::shared_ptr<bool> alive;
  std::function<void()> then;
};

struct ConfigRead {
  VaultScreen* screen;
  std::shared_ptr<bool> alive;
};

}  // namespace

VaultScreen::VaultScreen(services::Vault& vault, std::function<void()> clear_secret_text, std::chrono::milliseconds minute)
    : m_vault(vault), m_clear_secret_text(std::move(clear_secret_text)), m_minute(minute) {}

VaultScreen::~VaultScreen() {
  *m_alive = false;
  detach();
}

void VaultScreen::attach(GtkWindow* window, WebKitWebView* view, std::function<void()> load_page, GDBusConnection* bus) {
  m_window = window;
  m_view = platform::GObjectPtr<WebKitWebView>::share(view);
  m_load_page = std::move(load_page);
  m_unlock_view = std::make_unique<UnlockView>(m_vault, [this] { show_page(); });
  m_screen_saver.emplace(bus, [this] { lock(); });
  m_logind.emplace([this] { lock(); });
  watch_input();
  if (m_vault.phase() == services::VaultPhase::locked) {
    show_unlock_view();
  } else {
    show_page();
  }
}

void VaultScreen::detach() {
  if (m_idle_source != 0) g_source_remove(m_idle_source);
  m_idle_source = 0;
  m_screen_saver.reset();
  m_logind.reset();
  m_window = nullptr;
  m_view.reset();
}

void VaultScreen::show_page() {
  if (m_window == nullptr) return;
  m_page_shown = true;
  m_last_input = std::chrono::steady_clock::now();
  if (!std::exchange(m_forget_storage_before_page, false)) return m_load_page();
  // The sealed list that moved in leaves local storage before the page runs again.
  forget_page_storage([this, alive = m_alive] {
    if (*alive && m_window != nullptr && m_page_shown) m_load_page();
  });
}

void VaultScreen::show_unlock_view() {
  if (m_window == nullptr) return;
  gtk_window_set_child(m_window, m_unlock_view->widget());
  m_unlock_view->focus();
}

void VaultScreen::lock() {
  if (m_vault.phase() != services::VaultPhase::unlocked) return;
  m_vault.lock();
  m_clear_secret_text();
  leave_page_for_unlock_view();
}

// Every dialog of the page's goes, and the page with them: the unlock view takes its place.
void VaultScreen::leave_page_for_unlock_view() {
  MasterPasswordDialog::close_open();
  close_open_choosers();
  if (m_window == nullptr || !m_page_shown) return;
  m_page_shown = false;
  end_page();
  show_unlock_view();
}

// The page's process ends: nothing of the list it held survives in it. The view stays, and is
// loaded anew after the unlock.
void VaultScreen::end_page() {
#if QUILLBOX_WEBDRIVER
  // A driven view's automation session ends with its web process, so in a test build a driven
  // view is emptied instead: an empty document of the page's origin takes the page's place.
  if (webkit_web_view_is_controlled_by_automation(m_view.get())) {
    const std::string empty_address = std::string(identity::page_origin) + "/locked";
    webkit_web_view_load_html(m_view.get(), "<!doctype html><title>Quillbox</title>", empty_address.c_str());
    return;
  }
#endif
  webkit_web_view_terminate_web_process(m_view.get());
}

void VaultScreen::look_for_arriving_list(std::function<void()> then) {
  if (std::exchange(m_looked_for_arriving_list, true) || !m_view || !m_page_shown) return then();
  webkit_web_view_evaluate_javascript(
      m_view.get(), "localStorage.getItem('accounts')", -1, arriving_list_world, nullptr, nullptr,
      +[](GObject* view, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<ArrivingListRead> read(static_cast<ArrivingListRead*>(data));
        platform::GObjectPtr<JSCValue> value = platform::GObjectPtr<JSCValue>::adopt(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
        if (*read->alive && value && jsc_value_is_string(value.get())) {
          const platform::GCharPtr text(jsc_value_to_string(value.get()));
          read->screen->move_in(text.get());
        }
        read->then();
      },
      new ArrivingListRead{this, m_alive, std::move(then)});
}

void VaultScreen::move_in(std::string stored) {
  if (!m_vault.move_in(std::move(stored))) return;
  m_forget_storage_before_page = true;
  leave_page_for_unlock_view();
}

void VaultScreen::show_dialog(services::VaultDialog dialog, std::string plaintext,
                              std::function<void(services::VaultResult<std::string>)> finished) {
  const bool turning_on = dialog == services::VaultDialog::turn_on;
  MasterPasswordDialog::show(m_window, m_vault, dialog, std::move(plaintext),
                             [this, turning_on, finished = std::move(finished)](services::VaultResult<std::string> result) {
                               if (result && turning_on) forget_page_storage({});
                               finished(std::move(result));
                             });
}

// Once protection is on, the engine's stored data for the page (the readable list the page kept
// in local storage until now) goes through the engine's own removal, so it is in no file any more.
// `then` runs once the removal has ended, whether it succeeded or not.
void VaultScreen::forget_page_storage(std::function<void()> then) {
  WebKitNetworkSession* session = m_view ? webkit_web_view_get_network_session(m_view.get()) : nullptr;
  if (session == nullptr) {
    if (then) then();
    return;
  }
  webkit_website_data_manager_clear(
      webkit_network_session_get_website_data_manager(session), WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, 0, nullptr,
      +[](GObject* manager, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::function<void()>> then(static_cast<std::function<void()>*>(data));
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
        if (*then) (*then)();
      },
      new std::function<void()>(std::move(then)));
}

// The inactivity timer follows the host's own input on its window: keys, the pointer, scrolling.
void VaultScreen::watch_input() {
  auto on_input = +[](gpointer self) { static_cast<VaultScreen*>(self)->note_input(); };
  GtkEventController* keys = gtk_event_controller_key_new();
  g_signal_connect_swapped(keys, "key-pressed", G_CALLBACK(+[](gpointer self) -> gboolean {
                             static_cast<VaultScreen*>(self)->note_input();
                             return FALSE;
                           }),
                           this);
  GtkEventController* motion = gtk_event_controller_motion_new();
  g_signal_connect_swapped(motion, "motion", G_CALLBACK(on_input), this);
  GtkEventController* scroll = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
  g_signal_connect_swapped(scroll, "scroll", G_CALLBACK(+[](gpointer self) -> gboolean {
                             static_cast<VaultScreen*>(self)->note_input();
                             return FALSE;
                           }),
                           this);
  GtkGesture* click = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);
  g_signal_connect_swapped(click, "pressed", G_CALLBACK(on_input), this);
  for (GtkEventController* controller : {keys, motion, scroll, GTK_EVENT_CONTROLLER(click)}) {
    gtk_event_controller_set_propagation_phase(controller, GTK_PHASE_CAPTURE);
    gtk_widget_add_controller(GTK_WIDGET(m_window), controller);
  }
  // A quarter of a minute between checks: the lock comes at most that late.
  m_idle_source = g_timeout_add(static_cast<guint>(std::max<long>(m_minute.count() / 4, 10)), on_idle_check, this);
}

void VaultScreen::note_input() { m_last_input = std::chrono::steady_clock::now(); }

// The minutes are the settings file's, read anew at every check, so a change in the settings
// counts from the next check on.
gboolean VaultScreen::on_idle_check(gpointer self) {
  auto& screen = *static_cast<VaultScreen*>(self);
  if (screen.m_vault.phase() != services::VaultPhase::unlocked) return G_SOURCE_CONTINUE;
  auto folder = platform::app_data_dir();
  if (!folder) return G_SOURCE_CONTINUE;
  GFile* config = g_file_new_for_path((*folder + "/config.json").c_str());
  g_file_load_contents_async(
      config, nullptr,
      +[](GObject* file, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<ConfigRead> read(static_cast<ConfigRead*>(data));
        char* bytes = nullptr;
        gsize length = 0;
        const bool loaded = g_file_load_contents_finish(G_FILE(file), result, &bytes, &length, nullptr, nullptr);
        const int minutes = loaded ? auto_lock_minutes(bytes, length) : default_auto_lock_minutes;
        g_free(bytes);
        if (*read->alive) read->screen->check_idle(minutes);
      },
      new ConfigRead{&screen, screen.m_alive});
  g_object_unref(config);
  return G_SOURCE_CONTINUE;
}

void VaultScreen::check_idle(int minutes) {
  if (minutes == 0 || !m_page_shown) return;
  // Typing in the master password dialog is input too, though not on the main window.
  if (MasterPasswordDialog::is_open()) return note_input();
  if (std::chrono::steady_clock::now() - m_last_input >= m_minute * minutes) lock();
}

}  // namespace quillbox::shell
