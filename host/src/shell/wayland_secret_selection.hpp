#pragma once
// The Wayland clipboard served by the application itself, for a secret text. Through GDK two
// things go wrong there. GDK cannot serve a type without a '/' ("x-kde-passwordManagerHint"), so
// clipboard managers read the hint as empty. And GNOME's compositor ignores a clipboard change
// from a client without the keyboard focus, while GDK has already dropped its offer: the
// compositor's own clipboard keeper then serves the copy it took of the password, for ever. Here
// the offer stays alive, serving nothing, until the compositor accepts giving the clipboard up,
// which it does while the window has the keyboard focus; the keeper forgets its copy then too.

#include <gdk/wayland/gdkwayland.h>

#include <string>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

class WaylandSecretSelection {
 public:
  // `display` must be a Wayland display.
  explicit WaylandSecretSelection(GdkDisplay* display);
  WaylandSecretSelection(const WaylandSecretSelection&) = delete;
  WaylandSecretSelection& operator=(const WaylandSecretSelection&) = delete;
  ~WaylandSecretSelection();

  // Takes the clipboard over with `text`; false when the compositor offers no clipboard to this
  // client (yet).
  bool offer(const std::string& text);
  // Stops serving the text at once, and gives the clipboard up if it still holds the offer: now
  // when the compositor lets it, else when the window next has the keyboard focus.
  void withdraw();

 private:
  static void on_global(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  static void on_global_remove(void*, wl_registry*, uint32_t) {}
  static void on_send(void* self, wl_data_source* source, const char* mime_type, int32_t fd);
  static void on_cancelled(void* self, wl_data_source* source);
  static void on_keyboard_enter(void* self, wl_keyboard*, uint32_t serial, wl_surface*, wl_array*);
  static void on_keyboard_leave(void* self, wl_keyboard*, uint32_t serial, wl_surface*);
  static void on_key(void* self, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t);
  static void on_modifiers(void* self, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t, uint32_t);
  static void on_selection_offer(void*, wl_data_device*, wl_data_offer* offer);
  static void on_drag_enter(void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                            wl_data_offer* offer);
  void give_up();
  void forget_source();

  platform::GObjectPtr<GdkDisplay> m_display;
  wl_display* m_wl_display;
  wl_seat* m_seat;
  wl_registry* m_registry = nullptr;
  wl_data_device_manager* m_manager = nullptr;
  wl_data_device* m_device = nullptr;
  wl_keyboard* m_keyboard = nullptr;
  wl_data_source* m_source = nullptr;  // while the clipboard may hold our offer
  uint32_t m_serial = 0;               // of the latest input event, which a clipboard change names
  bool m_serving = false;
  std::string m_text;
};

}  // namespace quillbox::shell
