#include "shell/screen_saver_watch.hpp"

namespace quillbox::shell {
namespace {

constexpr const char* interfaces[] = {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"};

}  // namespace

ScreenSaverWatch::ScreenSaverWatch(GDBusConnection* bus, std::function<void()> on_active)
    : m_bus(platform::GObjectPtr<GDBusConnection>::share(bus)), m_on_active(std::move(on_active)) {
  if (!m_bus) return;
  // Any sender and any object path: desktops publish the signal under different paths, and a
  // spoofed signal can do no more than lock the list, which the user can always do anyway.
  for (std::size_t i = 0; i < std::size(interfaces); ++i) {
    m_subscriptions[i] =
        g_dbus_connection_signal_subscribe(m_bus.get(), nullptr, interfaces[i], "ActiveChanged", nullptr, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
  }
}

ScreenSaverWatch::~ScreenSaverWatch() {
  if (!m_bus) return;
  for (const guint subscription : m_subscriptions) g_dbus_connection_signal_unsubscribe(m_bus.get(), subscription);
}

void ScreenSaverWatch::on_signal(GDBusConnection*, const char*, const char*, const char*, const char*,
                                 GVariant* parameters, gpointer self) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean active = FALSE;
  g_variant_get(parameters, "(b)", &active);
  if (active) static_cast<ScreenSaverWatch*>(self)->m_on_active();
}

}  // namespace quillbox::shell
