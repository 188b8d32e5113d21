#pragma once
// Follows the desktop's screen saver on the session bus: when it becomes active, the owner is told,
// so an unlocked list does not stay open behind a locked screen. Both names in use are followed,
// the freedesktop.org one and GNOME's own.

#include <gio/gio.h>

#include <functional>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

class ScreenSaverWatch {
 public:
  // Without a bus (`bus` null) it watches nothing. `on_active` runs on the main loop.
  ScreenSaverWatch(GDBusConnection* bus, std::function<void()> on_active);
  ~ScreenSaverWatch();
  ScreenSaverWatch(const ScreenSaverWatch&) = delete;
  ScreenSaverWatch& operator=(const ScreenSaverWatch&) = delete;

 private:
  static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                        gpointer self);

  platform::GObjectPtr<GDBusConnection> m_bus;
  std::function<void()> m_on_active;
  guint m_subscriptions[2] = {0, 0};
};

}  // namespace quillbox::shell
