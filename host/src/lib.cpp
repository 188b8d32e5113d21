/*
 * Assembles the application and runs it to its end. One state object holds what the services act
 * on, a builder collects the services that refer to it, and a separate thread builds the
 * application context. `run` then parses the permissions, makes the bridge secret, joins services
 * and commands in the bridge and hands control to the shell. A step that fails prints one line to
 * stderr and ends the process, so later steps can rely on earlier results. Services and callbacks
 * keep references into `run`'s stack frame, which stays in place because `run` ends through
 * std::exit.
 */
#include "lib.hpp"

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_builder.hpp"
#include "core/app_context.hpp"
#include "core/granted_paths.hpp"
#include "core/command_dispatch.hpp"
#include "core/identity.hpp"
#include "core/permission_set.hpp"
#include "core/semver.hpp"
#include "build_settings.hpp"
#include "page_scripts.hpp"
#include "page_table.hpp"
#include "platform/background.hpp"
#include "platform/user_folders.hpp"
#include "services/service_set.hpp"
#include "services/vault_file.hpp"
#include "shell/application.hpp"
#include "shell/automation.hpp"
#include "shell/bridge_channel.hpp"
#include "shell/bridge_secret.hpp"
#include "shell/native_dialogs.hpp"
#include "shell/no_bridge_switch.hpp"
#include "shell/png_decoder.hpp"
#include "shell/primary_selection.hpp"
#include "shell/scripted_dialogs.hpp"
#include "shell/secret_clipboard.hpp"
#include "shell/uri_launcher.hpp"
#include "shell/vault_screen.hpp"

namespace quillbox {
namespace {

// Every text the host prints itself.
constexpr std::string_view thread_failure_text = "unable to create thread with 8MiB stack: ";
constexpr std::string_view context_failure_text = "the generated application context failed during its creation: ";
constexpr std::string_view build_failure_text = "error while running the application: ";
constexpr std::string_view window_failure_text = "Failed to setup app: ";
constexpr int startup_failure_status = 101;

// How long a copied password stays on the clipboard.
constexpr auto secret_clipboard_lifetime = std::chrono::seconds(30);

// The size is also spelled out in `thread_failure_text`, so the two must change together.
constexpr std::size_t context_thread_stack = 8 * 1024 * 1024;
// Linux allows a thread name 15 characters plus the terminator, and this one uses all 15; a longer
// name would be refused, and the result of setting it is not checked.
constexpr const char* context_thread_name = "context-builder";

// Prints with explicit lengths because a string_view need not end in a null byte. It does not
// return, so callers may use a result right after checking it, without an else branch.
[[noreturn]] void fail_startup(std::string_view text, std::string_view reason) {
  std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(text.size()), text.data(), static_cast<int>(reason.size()),
               reason.data());
  std::exit(startup_failure_status);
}

// The host's two commands, `greet` and `get_app_version`, recognised by their exact names; every
// other name is declined, and the bridge answers it as not found.
core::CommandHandler command_handler(core::Semver version) {
  return [version = std::move(version)](core::CommandCall& call) {
    // Arguments that are absent reach the dispatcher as JSON null. An empty result means the name
    // is not one of the host's, and then `reply` must stay untouched because the bridge still has
    // to answer the call.
    auto result = core::dispatch_command(call.name, call.args.value_or(nullptr), version);
    if (!result) return false;
    call.reply(std::move(*result));
    return true;
  };
}

// The inactivity lock's minute.
constexpr std::chrono::milliseconds lock_minute{60'000};

// Runs while `HostState` is being constructed, so a vault path that cannot be determined ends the
// process before any service exists.
std::string vault_file() {
  auto file = services::default_vault_file();
  if (!file) fail_startup(context_failure_text, file.error());
  return std::move(*file);
}

// What the services act on; lives as long as the application runs.
struct HostState {
  // Members are initialised in the order they are declared, not the order written here.
  // `vault_screen` takes a reference to `vault`, and its callback uses `secret_clipboard`, so it
  // has to be declared after both. The callback also captures `this`, so the object must stay at
  // one address.
  HostState(std::chrono::milliseconds clipboard_lifetime, std::chrono::milliseconds minute)
      : secret_clipboard(clipboard_lifetime),
        vault(vault_file()),
        vault_screen(
            vault,
            [this] {
              // The same two steps as `withdraw_secrets`; a further place that can hold a secret
              // has to be added to both.
              secret_clipboard.clear();
              shell::withdraw_own_primary_selection();
            },
            minute) {}

  core::GrantedPaths granted_paths;
  shell::SecretClipboard secret_clipboard;
  shell::NativeDialogs native_dialogs;
  // Handed to the test dialogs in webdriver builds; other builds leave it null.
  std::unique_ptr<services::DialogPort> test_dialogs;
  services::Vault vault;
  shell::VaultScreen vault_screen;
};

// Takes a copied password and any selected record text off offer to other programs: on lock, and
// at the end while the window still has the focus a compositor asks for.
void withdraw_secrets(HostState& state) {
  state.secret_clipboard.clear();
  shell::withdraw_own_primary_selection();
}

// The services keep using the returned port after this call, so whatever it refers to has to live
// as long as `state`.
services::DialogPort& dialogs_of(HostState& state) {
#if QUILLBOX_WEBDRIVER
  return shell::dialogs_for_tests(state.native_dialogs, state.test_dialogs);
#else
  return state.native_dialogs;
#endif
}

// Called once for the host services and once for the built-in ones; each call makes its own
// strings from the generated scripts.
services::ServicePageScripts page_scripts() {
  return {.opener = std::string(generated::opener_page_script()),
          .url_opening = std::string(generated::url_opening_page_script()),
          .dialog = std::string(generated::dialog_page_script()),
          .webview = std::string(generated::webview_page_script())};
}

// The ports given to the services capture parts of `state` by reference, so `state` must outlive
// the builder and every copy made of its services.
core::AppBuilder build_application_builder(HostState& state) {
  core::AppBuilder builder;
  services::add_host_services(
      builder.services,
      services::HostServicePorts{
          .launch_uri = shell::launch_uri,
          .offered_addresses = {std::string(build_settings::donation_url)},
          .dialogs = dialogs_of(state),
          .granted_paths = state.granted_paths,
          .directories = platform::directory_variables(),
          .write_secret_text = [&clipboard = state.secret_clipboard](const std::string& text) { clipboard.write(text); },
          .vault = {.vault = state.vault,
                    .lock = [&screen = state.vault_screen] { screen.lock(); },
                    .look_for_arriving_list =
                        [&screen = state.vault_screen](std::function<void()> then) {
                          screen.look_for_arriving_list(std::move(then));
                        },
                    .forget_page_storage =
                        [&screen = state.vault_screen](std::function<void()> then) {
                          screen.forget_page_storage(std::move(then));
                        },
                    .show_dialog =
                        [&screen = state.vault_screen](services::VaultDialog dialog, std::string plaintext,
                                                       std::function<void(services::VaultResult<std::string>)> finished) {
                          screen.show_dialog(dialog, std::move(plaintext), std::move(finished));
                        }},
      },
      page_scripts());
  // The version is parsed once here and moved into the command handler, so a malformed version
  // text stops start-up instead of surfacing on the first command.
  auto version = core::parse_semver(identity::version_text);
  if (!version) fail_startup(context_failure_text, version.error());
  builder.command_handler = command_handler(std::move(*version));
  return builder;
}

// Carries the result from the builder thread to the waiting one. The optional is needed because
// there is no context to put there before the thread has run.
struct ContextJob {
  std::optional<std::expected<core::AppContext, std::string>> result;
};

void* build_context_on_thread(void* job) {
  // Writes the result without a lock: the waiting thread reads it only after pthread_join, which
  // orders the write before the read.
  static_cast<ContextJob*>(job)->result = core::build_app_context(core::AppContextSources{
      .page_table = generated::page_file_table(),
      .script_digests = generated::script_digests(),
      .window_icon_png = generated::window_icon_png(),
      .permission_source = generated::permission_source(),
      .decode_png = shell::decode_png_rgba,
  });
  return nullptr;
}

// The context is built on a thread of its own with a large stack while this thread waits.
core::AppContext build_context() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The pthread calls return the error number instead of setting errno, so it is kept in `error`
  // and a failure here skips creating the thread.
  int error = pthread_attr_setstacksize(&attributes, context_thread_stack);
  ContextJob job;
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, build_context_on_thread, &job);
  // Done before the error check, because `fail_startup` does not come back to release anything.
  pthread_attr_destroy(&attributes);
  if (error != 0) fail_startup(thread_failure_text, std::strerror(error));
  // The thread may already have finished, but its handle stays valid until it is joined, so the
  // name must be set before the join.
  pthread_setname_np(thread, context_thread_name);
  pthread_join(thread, nullptr);
  // Two layers are checked: an empty optional means the thread left no result, an error inside it
  // means the build failed. Past this line both dereferences below hold a value.
  if (!job.result || !*job.result) fail_startup(context_failure_text, job.result ? job.result->error() : "no result");
  return std::move(**job.result);
}

// Only webdriver builds read the arguments; elsewhere the lifetime is fixed at 30 seconds.
std::chrono::milliseconds clipboard_lifetime([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if QUILLBOX_WEBDRIVER
  if (const auto requested = shell::clipboard_clear_delay_requested(argc, argv)) return *requested;
#endif
  return secret_clipboard_lifetime;
}

// Shortens or stretches the lock's minute in webdriver builds only, so tests need not wait in real
// minutes.
std::chrono::milliseconds inactivity_minute([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if QUILLBOX_WEBDRIVER
  if (const auto requested = shell::lock_minute_requested(argc, argv)) return *requested;
#endif
  return lock_minute;
}

}  // namespace

void run(int argc, char** argv) {
  // Comes first because everything below refers to it, directly or through the services.
  HostState state(clipboard_lifetime(argc, argv), inactivity_minute(argc, argv));
  const core::AppBuilder builder = build_application_builder(state);
  const core::AppContext context = build_context();
  const auto permissions = core::PermissionSet::parse(context.permission_source);
  if (!permissions) fail_startup(context_failure_text, permissions.error());
  const auto secret = shell::new_bridge_secret();
  if (!secret) fail_startup(build_failure_text, secret.error());
  // A copy, so the built-in services join the bridge's registry while `builder`, which goes to the
  // shell, keeps the host services alone. The built-in ones need the package information, which
  // exists only once the context is built.
  core::ServiceRegistry all_services = builder.services;
  services::add_built_in_services(all_services, context.package, page_scripts());
  shell::BridgeChannel bridge(all_services, builder.command_handler, *permissions, std::string(generated::bridge_script()),
                              *secret, context.main_window.label);

  // Can turn false only in webdriver builds; otherwise the bridge is attached to the view.
  bool with_bridge = true;
  shell::ShellOptions options;
  options.host_work_pending = platform::background_work_pending;
  options.vault_screen = &state.vault_screen;
  options.withdraw_secrets = [&state] { withdraw_secrets(state); };
#if QUILLBOX_WEBDRIVER
  options.automation = shell::automation_requested(argc, argv);
  options.probe_script = shell::probe_script_requested(argc, argv);
  with_bridge = !shell::bridge_left_out(argc, argv);
  const shell::PageTestTimings timings{.undo_offer = shell::undo_offer_length_requested(argc, argv),
                                        .lock_minute = shell::lock_minute_requested(argc, argv)};
  // Without a requested timing no setup is added. The timings are captured by value, so the
  // callback does not depend on this local.
  if (timings.undo_offer || timings.lock_minute) {
    options.web_view_setups.push_back([timings](WebKitWebView*, WebKitUserContentManager* content_manager) {
      shell::tell_page_test_timings(content_manager, timings);
    });
  }
#else
  (void)argc;
  (void)argv;
#endif
  // The clipboard gets ready for copies as the page opens, long before the user can make one.
  options.web_view_setups.push_back([&state](WebKitWebView*, WebKitUserContentManager*) { state.secret_clipboard.prepare(); });
  if (with_bridge) {
    options.web_view_setups.push_back(
        [&bridge](WebKitWebView* view, WebKitUserContentManager* content_manager) { bridge.attach(view, content_manager); });
  }
  // Blocks until the application quits. The value is the exit status; an error carries the stage,
  // which picks the text printed before the reason.
  const auto status = shell::run_application(builder, context, std::move(options));
  if (!status) {
    const bool window = status.error().stage == shell::FailureStage::opening_window;
    fail_startup(window ? window_failure_text : build_failure_text, status.error().reason);
  }
  // std::exit destroys nothing on this stack: the key of an unlocked list is wiped here.
  state.vault.lock();
  std::exit(*status);
}

}  // namespace quillbox
