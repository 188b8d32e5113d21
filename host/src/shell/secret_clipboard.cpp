#include "shell/secret_clipboard.hpp"

#include <gdk/wayland/gdkwayland.h>
#include <gdk/x11/gdkx.h>

#include <array>
#include <string_view>

#include "shell/wayland_secret_selection.hpp"
#include "shell/wiped_bytes.hpp"
#include "shell/x11_secret_selection.hpp"

namespace quillbox::shell {
namespace {

constexpr const char* secret_hint_type = "x-kde-passwordManagerHint";
constexpr std::string_view secret_hint_value = "secret";
constexpr std::array<const char*, 2> text_types = {"text/plain;charset=utf-8", "text/plain"};

}  // namespace

SecretClipboard::SecretClipboard(std::chrono::milliseconds clear_after) : m_clear_after(clear_after) {}

SecretClipboard::~SecretClipboard() {
  if (m_clear_source != 0) g_source_remove(m_clear_source);
}

void SecretClipboard::write(const std::string& text) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  if (GDK_IS_X11_DISPLAY(display)) {
    if (!m_x11_selection) m_x11_selection = std::make_unique<X11SecretSelection>(display);
    if (!m_x11_selection->offer(text)) return;
  } else if (!offer_on_wayland(display, text)) {
    offer_through_gdk(display, text);
  }
  if (m_clear_source != 0) g_source_remove(m_clear_source);
  m_clear_source = g_timeout_add(static_cast<guint>(m_clear_after.count()), clear_if_unchanged, this);
}

void SecretClipboard::prepare() {
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display) && !m_wayland_selection) {
    m_wayland_selection = std::make_unique<WaylandSecretSelection>(display);
  }
}

// The compositor names its clipboard in answer to `prepare`; a copy made before that answer has
// arrived goes through GDK.
bool SecretClipboard::offer_on_wayland(GdkDisplay* display, const std::string& text) {
  if (!GDK_IS_WAYLAND_DISPLAY(display)) return false;
  prepare();
  return m_wayland_selection->offer(text);
}

// Other display servers get the text and the hint's name among the offered types, which is what
// clipboard managers there look for. The text is offered as UTF-8 bytes of our own, so the copy
// is wiped once the clipboard and this object have both let it go.
void SecretClipboard::offer_through_gdk(GdkDisplay* display, const std::string& text) {
  const platform::GBytesPtr hint(g_bytes_new_static(secret_hint_value.data(), secret_hint_value.size()));
  const platform::GBytesPtr secret(wiped_when_released(text));
  std::array<GdkContentProvider*, 3> parts = {
      gdk_content_provider_new_for_bytes(text_types[0], secret.get()),
      gdk_content_provider_new_for_bytes(text_types[1], secret.get()),
      gdk_content_provider_new_for_bytes(secret_hint_type, hint.get()),
  };
  // The union takes over both parts.
  m_offered =
      platform::GObjectPtr<GdkContentProvider>::adopt(gdk_content_provider_new_union(parts.data(), parts.size()));
  gdk_clipboard_set_content(gdk_display_get_clipboard(display), m_offered.get());
}

void SecretClipboard::clear() {
  if (m_clear_source != 0) g_source_remove(m_clear_source);
  clear_if_unchanged(this);
}

gboolean SecretClipboard::clear_if_unchanged(gpointer self) {
  auto& owner = *static_cast<SecretClipboard*>(self);
  owner.m_clear_source = 0;
  if (owner.m_x11_selection) owner.m_x11_selection->withdraw();
  if (owner.m_wayland_selection) owner.m_wayland_selection->withdraw();
  GdkDisplay* display = gdk_display_get_default();
  GdkClipboard* clipboard = display != nullptr ? gdk_display_get_clipboard(display) : nullptr;
  // Once another program (or another copy) owns the clipboard, its content is no longer ours.
  if (clipboard != nullptr && owner.m_offered && gdk_clipboard_get_content(clipboard) == owner.m_offered.get()) {
    gdk_clipboard_set_content(clipboard, nullptr);
  }
  owner.m_offered.reset();
  return G_SOURCE_REMOVE;
}

}  // namespace quillbox::shell
