#include "shell/application.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/identity.hpp"
#include "platform/gobject_ptr.hpp"
#include "shell/app_menu.hpp"
#include "shell/automation.hpp"
#include "shell/dialog_theme.hpp"
#include "shell/engine_process_wait.hpp"
#include "shell/instance_handover.hpp"
#include "shell/main_window.hpp"
#include "shell/vault_screen.hpp"
#include "shell/renderer_choice.hpp"
#include "shell/web_view.hpp"
#include "shell/window_icon.hpp"

namespace quillbox::shell {
namespace {

constexpr auto network_process_exit_limit = std::chrono::seconds(5);
// How long quitting waits for the page to hand over the writes it has decided on (the mirror of a
// change just made), and then for the host's file writes in flight.
constexpr guint page_writes_limit_ms = 5'000;
constexpr guint host_work_limit_ms = 10'000;

// Run in the page as the body of an async function. The page's answer settles once every write it
// has decided on has come back from the host; a page without the function has nothing pending.
constexpr const char* finish_page_writes_script =
    "if (typeof window.finishPendingWrites === 'function') await window.finishPendingWrites();";

// Outlives the wait when the page does not answer in time: the engine still calls back later.
struct PageAnswer {
  bool arrived = false;
};

// The name under which the application is unique on the session bus: a second start hands over to
// the running instance, so two windows never write their own copies of the same stored list.
// Builds with QUILLBOX_WEBDRIVER take another name from QUILLBOX_TEST_APPLICATION_ID, so end-to-end
// tests can run applications side by side, or start one while the last one is still ending.
std::string application_id() {
#if QUILLBOX_WEBDRIVER
  const char* test_id = g_getenv("QUILLBOX_TEST_APPLICATION_ID");
  if (test_id != nullptr && g_application_id_is_valid(test_id)) return test_id;
#endif
  return std::string(identity::identifier);
}

class Shell {
 public:
  Shell(const core::AppBuilder& builder, const core::AppContext& context, ShellOptions options)
      : m_builder(builder), m_context(context), m_options(std::move(options)) {}

  std::expected<int, ShellFailure> run() {
    choose_window_renderer();
    if (!gtk_init_check()) return std::unexpected(ShellFailure{FailureStage::building, "cannot open the display"});
    m_activation_token = launch_activation_token(gdk_display_get_default());
    if (auto initialised = m_builder.init_services(); !initialised) {
      return std::unexpected(ShellFailure{FailureStage::building, initialised.error()});
    }
    // The name GTK shows for the application, e.g. as the title of a file chooser the page opens.
    g_set_application_name(std::string(identity::product_name).c_str());
    // Unique: a second start activates the running instance, whose window comes to the front, and
    // ends with status 0. Without a session bus GLib runs every start on its own.
    m_app = platform::GObjectPtr<GtkApplication>::adopt(
        gtk_application_new(application_id().c_str(), G_APPLICATION_DEFAULT_FLAGS));
    g_signal_connect(m_app.get(), "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(m_app.get(), "activate", G_CALLBACK(on_activate), this);
    const guint signal_sources[] = {
        g_unix_signal_add(SIGTERM, quit_on_signal, m_app.get()),
        g_unix_signal_add(SIGINT, quit_on_signal, m_app.get()),
        g_unix_signal_add(SIGHUP, quit_on_signal, m_app.get()),
    };

    if (hand_over_to_running_instance()) {
      for (const guint source : signal_sources) g_source_remove(source);
      return 0;
    }
    // The host ignores its command line, so GTK gets none to interpret.
    const int status = g_application_run(G_APPLICATION(m_app.get()), 0, nullptr);
    shut_down();
    for (const guint source : signal_sources) g_source_remove(source);
    if (m_start_again) start_again();
    if (m_failure) return std::unexpected(*m_failure);
    return status;
  }

 private:
  // A start that finds an instance running asks it to show its window and ends. When that
  // instance does not answer (it was ending, and has gone), the start is made anew, so it does
  // not end without a window.
  bool hand_over_to_running_instance() {
    auto* app = G_APPLICATION(m_app.get());
    GError* error = nullptr;
    const bool registered = g_application_register(app, nullptr, &error);
    const platform::GErrorPtr failure(error);  // g_application_run reports it
    if (!registered || !g_application_get_is_remote(app)) return false;
    if (!activate_running_instance(app, m_activation_token)) start_again();
    return true;
  }

  static void on_startup(GtkApplication* app, gpointer self) {
    auto& shell = *static_cast<Shell*>(self);
    shell.m_bus = platform::GObjectPtr<GDBusConnection>::share(g_application_get_dbus_connection(G_APPLICATION(app)));
    if (shell.m_builder.install_default_menu) install_default_menu(app, shell.m_context.package);
  }

  static void on_activate(GtkApplication*, gpointer self) {
    auto& shell = *static_cast<Shell*>(self);
    // A start that reached this instance while it was ending: it gets a process of its own.
    if (shell.m_ending) {
      shell.m_start_again = true;
      return;
    }
    if (shell.m_window != nullptr) {
      gtk_window_present(shell.m_window);
      return;
    }
    if (shell.m_lock_wait != LockWait::not_started) return;
    // The window opens once an instance that is still ending has gone; the hold keeps the
    // application running meanwhile.
    shell.m_lock_wait = LockWait::waiting;
    g_application_hold(G_APPLICATION(shell.m_app.get()));
    shell.m_instance_lock.acquire([&shell] {
      shell.m_lock_wait = LockWait::settled;
      if (shell.m_ending) return;  // quit while waiting: the shutdown has dropped the application
      shell.open_window();
      g_application_release(G_APPLICATION(shell.m_app.get()));
    });
  }

  void open_window() {
    if (auto icon = install_default_window_icon(m_context.window_icon); !icon) {
      fail_to_open(icon.error());
      return;
    }
    m_window = present_main_window(m_app.get(), m_context.main_window);
    g_signal_connect(m_window, "destroy", G_CALLBACK(forget_window), this);
    g_signal_connect(m_window, "close-request", G_CALLBACK(quit_instead_of_closing), this);
    show_page_after_first_frame();
  }

  void fail_to_open(const std::string& reason) {
    m_failure = ShellFailure{FailureStage::opening_window, reason};
    g_application_quit(G_APPLICATION(m_app.get()));
  }

  // The engine's start (loading its graphics driver, starting its processes, the page's session)
  // holds the main thread for a few hundred milliseconds. It begins once the window has drawn its
  // first frame, so the window and its menu bar are on screen while the engine starts.
  void show_page_after_first_frame() {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(m_window));
    if (clock == nullptr) {
      g_idle_add_once(show_page, this);
      return;
    }
    m_first_paint_handler = g_signal_connect(clock, "after-paint", G_CALLBACK(on_first_paint), this);
  }

  static void on_first_paint(GdkFrameClock* clock, gpointer self) {
    auto& shell = *static_cast<Shell*>(self);
    g_signal_handler_disconnect(clock, shell.m_first_paint_handler);
    shell.m_first_paint_handler = 0;
    g_idle_add_once(show_page, self);
  }

  static void show_page(gpointer self) {
    auto& shell = *static_cast<Shell*>(self);
    if (shell.m_window == nullptr) return;  // closed before the engine started
    if (auto opened = shell.open_page(); !opened) {
      shell.fail_to_open(opened.error());
      return;
    }
    if (shell.m_builder.setup_hook) shell.m_builder.setup_hook();
  }

  static gboolean quit_on_signal(gpointer app) {
    g_application_quit(G_APPLICATION(app));
    return G_SOURCE_CONTINUE;
  }

  // Closing the window quits through the same path as Quit, with the page still there to hand over
  // its last writes; the window goes in the shutdown.
  static gboolean quit_instead_of_closing(GtkWindow*, gpointer self) {
    g_application_quit(G_APPLICATION(static_cast<Shell*>(self)->m_app.get()));
    return TRUE;
  }

  static void forget_window(GtkWidget*, gpointer self) {
    auto& shell = *static_cast<Shell*>(self);
    shell.m_window = nullptr;
    shell.m_view = nullptr;
    shell.m_options.vault_screen->detach();
  }

  std::expected<void, std::string> open_page() {
    auto services = create_web_view_services(m_context.page_files);
    if (!services) return std::unexpected(services.error());
    m_services = std::move(*services);
    bool automated = false;
#if QUILLBOX_WEBDRIVER
    automated = m_options.automation;
    if (automated) allow_automation(m_services.context.get(), m_context.package, m_view);
#endif
    WebKitWebView* view = create_web_view(m_services, automated);
    follow_page_theme(m_services.content_manager.get());
    for (const WebViewSetup& setup : m_options.web_view_setups) setup(view, m_services.content_manager.get());
    m_view = view;
    VaultScreen& vault_screen = *m_options.vault_screen;
    add_window_actions(GTK_APPLICATION_WINDOW(m_window), view, vault_screen);
#if QUILLBOX_WEBDRIVER
    if (automated) close_window_on_view_close(view, m_window);
    // The probe runs after the first load only: a page loaded again after an unlock is not probed.
    if (m_options.probe_script) run_probe_after_load(view, *m_options.probe_script);
#endif
    // While locked, the unlock view takes the page's place until the master password opens it.
    vault_screen.attach(m_window, view, [this, view] { show_page_in_window(m_window, view); }, m_bus.get());
    return {};
  }

  // The order matters for the page's stored data: windows (and their web views) go first, the
  // engine then gets to process what that started, the last references to the session objects
  // are dropped so the network process is told to flush and quit, and only then the process ends.
  void shut_down() {
    m_ending = true;
    if (m_options.withdraw_secrets) m_options.withdraw_secrets();
    if (m_options.vault_screen != nullptr) m_options.vault_screen->detach();
    give_up_application_name(m_bus.get(), g_application_get_application_id(G_APPLICATION(m_app.get())));
    finish_page_writes();
    const auto network_processes = network_process_children();
    GListModel* toplevels = gtk_window_get_toplevels();
    while (g_list_model_get_n_items(toplevels) > 0) {
      auto window = platform::GObjectPtr<GtkWindow>::adopt(GTK_WINDOW(g_list_model_get_item(toplevels, 0)));
      gtk_window_destroy(window.get());
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    finish_host_work();
    m_services.content_manager.reset();
    m_services.network_session.reset();
    m_services.context.reset();
    wait_for_exit(network_processes, network_process_exit_limit);
    m_app.reset();
  }

  // Asks the page for the writes it has decided on and runs the main loop, which carries them to
  // the host, until it answers or the limit has passed. A page that never answers only delays the end.
  void finish_page_writes() {
    if (m_view == nullptr || !m_options.vault_screen->page_shown()) return;
    auto answer = std::make_shared<PageAnswer>();
    webkit_web_view_call_async_javascript_function(m_view, finish_page_writes_script, -1, nullptr, nullptr, nullptr,
                                                   nullptr, on_page_answer, new std::shared_ptr<PageAnswer>(answer));
    run_main_loop_while([&answer] { return !answer->arrived; }, page_writes_limit_ms);
  }

  static void on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<std::shared_ptr<PageAnswer>> answer(static_cast<std::shared_ptr<PageAnswer>*>(data));
    GError* error = nullptr;
    const platform::GObjectPtr<JSCValue> value =
        platform::GObjectPtr<JSCValue>::adopt(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
    const platform::GErrorPtr failure(error);  // a page that fails to answer has nothing more to hand over
    (*answer)->arrived = true;
  }

  // Runs the main loop until the host's work in flight has come back, or the limit has passed.
  void finish_host_work() {
    if (!m_options.host_work_pending) return;
    run_main_loop_while(m_options.host_work_pending, host_work_limit_ms);
  }

  static void run_main_loop_while(const std::function<bool()>& condition, guint limit_ms) {
    if (!condition()) return;
    bool expired = false;
    const guint limit = g_timeout_add(limit_ms, set_flag, &expired);
    while (!expired && condition()) g_main_context_iteration(nullptr, TRUE);
    if (!expired) g_source_remove(limit);
  }

  static gboolean set_flag(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }

  const core::AppBuilder& m_builder;
  const core::AppContext& m_context;
  ShellOptions m_options;
  platform::GObjectPtr<GtkApplication> m_app;
  WebViewServices m_services;
  GtkWindow* m_window = nullptr;  // owned by GTK
  WebKitWebView* m_view = nullptr;  // owned by the window
  gulong m_first_paint_handler = 0;
  platform::GObjectPtr<GDBusConnection> m_bus;  // null without a session bus
  InstanceLock m_instance_lock;
  enum class LockWait { not_started, waiting, settled } m_lock_wait = LockWait::not_started;
  bool m_ending = false;      // the main loop has returned: the instance is ending
  bool m_start_again = false;  // a start reached it meanwhile
  std::optional<ShellFailure> m_failure;
  std::string m_activation_token;  // this start's, handed to a running instance
};

}  // namespace

std::expected<int, ShellFailure> run_application(const core::AppBuilder& builder, const core::AppContext& context,
                                                 ShellOptions options) {
  return Shell(builder, context, std::move(options)).run();
}

}  // namespace quillbox::shell
