#include "shell/instance_handover.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/background.hpp"
#include "platform/gobject_ptr.hpp"
#include "platform/user_folders.hpp"

namespace quillbox::shell {
namespace {

// An ending instance normally goes within a few seconds (the engine's last writes); one that hangs
// must not keep the user from their list for ever.
constexpr auto lock_wait_limit = std::chrono::seconds(30);
constexpr auto lock_poll_interval = std::chrono::milliseconds(50);
constexpr gint bus_call_timeout_ms = 2000;
// An instance busy at its end answers an activation once its main loop runs again.
constexpr gint activation_timeout_ms = 20000;
constexpr const char* start_again_variable = "QUILLBOX_STARTED_AGAIN";
constexpr int start_again_limit = 3;
// Hidden, so the page's file scope never reaches it.
constexpr const char* lock_file_name = ".instance-lock";

core::UniqueFd open_lock_file() {
  const auto data_dir = platform::app_data_dir();
  if (!data_dir || g_mkdir_with_parents(data_dir->c_str(), 0700) != 0) return {};
  const std::string path = *data_dir + "/" + lock_file_name;
  return core::UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
}

// Blocks its worker thread until the lock is held or the limit has passed.
core::UniqueFd wait_for_lock() {
  core::UniqueFd file = open_lock_file();
  if (!file.valid()) return {};
  const auto give_up_at = std::chrono::steady_clock::now() + lock_wait_limit;
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return {};
    if (std::chrono::steady_clock::now() >= give_up_at) return {};
    std::this_thread::sleep_for(lock_poll_interval);
  }
  return file;
}

}  // namespace

void InstanceLock::acquire(std::function<void()> ready) {
  auto taken = std::make_shared<core::UniqueFd>();
  platform::run_in_background([taken] { *taken = wait_for_lock(); },
                              [this, taken, ready = std::move(ready)] {
                                m_file = std::move(*taken);
                                ready();
                              });
}

void give_up_application_name(GDBusConnection* bus, const char* name) {
  if (bus == nullptr || name == nullptr) return;
  GError* error = nullptr;
  // Synchronous on purpose: once it returns, every activation sent to this process before it is
  // already queued on the main context, where the ending instance still answers it.
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, bus_call_timeout_ms,
                                                nullptr, &error);
  const platform::GErrorPtr failure(error);
  if (reply != nullptr) g_variant_unref(reply);
}

std::string launch_activation_token(GdkDisplay* display) {
  const char* token = g_getenv("XDG_ACTIVATION_TOKEN");
  if (token != nullptr && *token != '\0') return token;
  // The only way GTK 4 gives the startup id it took; deprecated from GTK 4.10 without a successor.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  token = display != nullptr ? gdk_display_get_startup_notification_id(display) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return token != nullptr ? token : "";
}

bool activate_running_instance(GApplication* app, const std::string& activation_token) {
  GDBusConnection* bus = g_application_get_dbus_connection(app);
  const char* name = g_application_get_application_id(app);
  if (bus == nullptr || name == nullptr) return false;
  // The object path GApplication publishes the running instance under.
  std::string path = "/" + std::string(name);
  for (char& character : path) {
    if (character == '.') character = '/';
    if (character == '-') character = '_';
  }
  // The running instance hands the token to its display before it presents the window: Wayland
  // compositors read it under the first name, X11 window managers under the second.
  GVariantBuilder platform_data;
  g_variant_builder_init(&platform_data, G_VARIANT_TYPE("a{sv}"));
  if (!activation_token.empty()) {
    g_variant_builder_add(&platform_data, "{sv}", "activation-token", g_variant_new_string(activation_token.c_str()));
    g_variant_builder_add(&platform_data, "{sv}", "desktop-startup-id", g_variant_new_string(activation_token.c_str()));
  }
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, name, path.c_str(), "org.gtk.Application", "Activate",
                                                g_variant_new("(a{sv})", &platform_data), nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, activation_timeout_ms, nullptr, &error);
  const platform::GErrorPtr failure(error);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

void start_again() {
  const char* previous = g_getenv(start_again_variable);
  const int attempt = (previous != nullptr ? std::atoi(previous) : 0) + 1;
  if (attempt > start_again_limit) return;
  const platform::GCharPtr program(g_file_read_link("/proc/self/exe", nullptr));
  if (!program) return;
  char* argv[] = {program.get(), nullptr};
  const platform::GStrvPtr environment(
      g_environ_setenv(g_get_environ(), start_again_variable, std::to_string(attempt).c_str(), TRUE));
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, environment.get(), G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
    const platform::GErrorPtr failure(error);
    g_message("the application could not be started again: %s", failure->message);
  }
}

}  // namespace quillbox::shell
