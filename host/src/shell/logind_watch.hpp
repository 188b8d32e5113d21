#pragma once
// Follows logind on the system bus: the session being locked (`Lock` on this process's session)
// and the machine going to sleep (`PrepareForSleep(true)`) tell the owner, so an unlocked list
// does not stay open behind a locked session or across a suspend. Only logind's own signals count.

#include <gio/gio.h>

#include <functional>
#include <string>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

class LogindWatch {
 public:
  // Without a system bus it watches nothing. `on_lock` runs on the main loop.
  explicit LogindWatch(std::function<void()> on_lock);
  ~LogindWatch();
  LogindWatch(const LogindWatch&) = delete;
  LogindWatch& operator=(const LogindWatch&) = delete;

 private:
  static void on_bus(GObject*, GAsyncResult* result, gpointer self);
  static void on_session(GObject*, GAsyncResult* result, gpointer self);
  static void on_signal(GDBusConnection*, const char*, const char* path, const char*, const char* signal,
                        GVariant* parameters, gpointer self);

  std::function<void()> m_on_lock;
  platform::GObjectPtr<GCancellable> m_cancellable;
  platform::GObjectPtr<GDBusConnection> m_bus;
  std::string m_session_path;  // empty until logind has named it
  guint m_subscriptions[2] = {0, 0};
};

}  // namespace quillbox::shell
