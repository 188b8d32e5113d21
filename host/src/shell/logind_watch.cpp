/*
 * Runs an asynchronous chain on the system bus: the connection comes first, then two signal
 * subscriptions and a question about which session this process belongs to. Both answer callbacks
 * receive the raw object pointer and call their finish function before using it, so a failed or
 * cancelled step returns without touching the object. Once subscribed, a lock of that session or
 * the start of a sleep runs the owner's callback.
 */
#include "shell/logind_watch.hpp"

#include <unistd.h>

namespace quillbox::shell {
namespace {

constexpr const char* logind_name = "org.freedesktop.login1";
constexpr const char* logind_path = "/org/freedesktop/login1";

}  // namespace

LogindWatch::LogindWatch(std::function<void()> on_lock)
    : m_on_lock(std::move(on_lock)), m_cancellable(platform::GObjectPtr<GCancellable>::adopt(g_cancellable_new())) {
  g_bus_get(G_BUS_TYPE_SYSTEM, m_cancellable.get(), on_bus, this);
}

LogindWatch::~LogindWatch() {
  // Cancelling turns an answer still pending into an error, so its callback leaves the destroyed
  // object alone. The subscriptions hold the same raw pointer and are removed below.
  g_cancellable_cancel(m_cancellable.get());
  if (!m_bus) return;
  for (const guint subscription : m_subscriptions) {
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(m_bus.get(), subscription);
  }
}

void LogindWatch::on_bus(GObject*, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    g_error_free(error);  // no system bus (a container, a test session): nothing to follow
    return;
  }
  auto& watch = *static_cast<LogindWatch*>(self);
  watch.m_bus = platform::GObjectPtr<GDBusConnection>::adopt(bus);
  // The sender is logind's well-known name: GDBus matches it against the name's current owner.
  watch.m_subscriptions[0] = g_dbus_connection_signal_subscribe(
      bus, logind_name, "org.freedesktop.login1.Manager", "PrepareForSleep", logind_path, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_signal, self, nullptr);
  // No object path is given here, so the Lock signals of other sessions arrive too; on_signal()
  // compares the path.
  watch.m_subscriptions[1] = g_dbus_connection_signal_subscribe(
      bus, logind_name, "org.freedesktop.login1.Session", "Lock", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      on_signal, self, nullptr);
  g_dbus_connection_call(bus, logind_name, logind_path, "org.freedesktop.login1.Manager", "GetSessionByPID",
                         g_variant_new("(u)", static_cast<guint32>(getpid())), G_VARIANT_TYPE("(o)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, watch.m_cancellable.get(), on_session, self);
}

void LogindWatch::on_session(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (answer == nullptr) {
    g_error_free(error);  // not in a logind session: only sleep is followed
    return;
  }
  const char* path = nullptr;
  // "&o" borrows the path from the answer, so it has to be copied into the string before the
  // unref.
  g_variant_get(answer, "(&o)", &path);
  static_cast<LogindWatch*>(self)->m_session_path = path;
  g_variant_unref(answer);
}

void LogindWatch::on_signal(GDBusConnection*, const char*, const char* path, const char*, const char* signal,
                            GVariant* parameters, gpointer self) {
  auto& watch = *static_cast<LogindWatch*>(self);
  if (g_str_equal(signal, "Lock")) {
    if (!watch.m_session_path.empty() && watch.m_session_path == path) watch.m_on_lock();
    return;
  }
  // g_variant_get() requires the matching type, so a signal of another shape is dropped first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean sleeping = FALSE;
  g_variant_get(parameters, "(b)", &sleeping);
  // PrepareForSleep(false) comes on waking and calls nothing.
  if (sleeping) watch.m_on_lock();
}

}  // namespace quillbox::shell
