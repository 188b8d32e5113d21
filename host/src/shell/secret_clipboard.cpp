#include "shell/secret_clipboard.hpp"

#include <array>
#include <string_view>

namespace quillbox::shell {
namespace {

constexpr const char* secret_hint_type = "x-kde-passwordManagerHint";
constexpr std::string_view secret_hint_value = "secret";

GdkClipboard* system_clipboard() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr ? gdk_display_get_clipboard(display) : nullptr;
}

}  // namespace

SecretClipboard::~SecretClipboard() {
  if (m_clear_source != 0) g_source_remove(m_clear_source);
}

void SecretClipboard::write(const std::string& text) {
  GdkClipboard* clipboard = system_clipboard();
  if (clipboard == nullptr) return;
  GBytesPtr hint(g_bytes_new_static(secret_hint_value.data(), secret_hint_value.size()));
  std::array<GdkContentProvider*, 2> parts = {
      gdk_content_provider_new_typed(G_TYPE_STRING, text.c_str()),
      gdk_content_provider_new_for_bytes(secret_hint_type, hint.get()),
  };
  // The union takes over both parts.
  m_offered = GObjectPtr<GdkContentProvider>::adopt(gdk_content_provider_new_union(parts.data(), parts.size()));
  gdk_clipboard_set_content(clipboard, m_offered.get());
  if (m_clear_source != 0) g_source_remove(m_clear_source);
  m_clear_source = g_timeout_add(static_cast<guint>(m_clear_after.count()), clear_if_unchanged, this);
}

gboolean SecretClipboard::clear_if_unchanged(gpointer self) {
  auto& owner = *static_cast<SecretClipboard*>(self);
  owner.m_clear_source = 0;
  GdkClipboard* clipboard = system_clipboard();
  // Once another program (or another copy) owns the clipboard, its content is no longer ours.
  if (clipboard != nullptr && owner.m_offered && gdk_clipboard_get_content(clipboard) == owner.m_offered.get()) {
    gdk_clipboard_set_content(clipboard, nullptr);
  }
  owner.m_offered.reset();
  return G_SOURCE_REMOVE;
}

}  // namespace quillbox::shell
