/*
 * Serves one secret text on the Wayland clipboard over its own registry, keyboard and data device
 * objects. The registry event creates the device, and the keyboard events keep the latest serial,
 * which each clipboard change names. An offer creates a data source that answers paste requests
 * while m_serving is true. Withdrawing stops the answers and wipes the text at once, but the
 * source stays until the compositor cancels it, and each keyboard focus repeats the request to
 * clear the clipboard.
 */
#include "shell/wayland_secret_selection.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/wipe.hpp"
#include "shell/pipe_writer.hpp"
#include "shell/wiped_bytes.hpp"

namespace quillbox::shell {
namespace {

constexpr std::string_view secret_hint_type = "x-kde-passwordManagerHint";
constexpr std::string_view secret_hint_value = "secret";
// The text types GTK, browsers and the X programs the compositor bridges read.
constexpr std::array<const char*, 3> text_types = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING"};
// Version 3 adds nothing a selection needs, and its data device is released properly.
constexpr uint32_t data_device_manager_version = 3;

// libwayland aborts when an event arrives whose listener entry is null, so the events of no
// interest here still need handlers.
void ignore_target(void*, wl_data_source*, const char*) {}
void ignore_drop(void*, wl_data_source*) {}
void ignore_action(void*, wl_data_source*, uint32_t) {}
// The descriptor of each keymap event belongs to the client, so leaving it open would leak one per
// keymap.
void close_keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { ::close(fd); }
void ignore_repeat_info(void*, wl_keyboard*, int32_t, int32_t) {}
void ignore_new_offer(void*, wl_data_device*, wl_data_offer*) {}
void ignore_drag_leave(void*, wl_data_device*) {}
void ignore_drag_motion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void ignore_drop_event(void*, wl_data_device*) {}

}  // namespace

WaylandSecretSelection::WaylandSecretSelection(GdkDisplay* display)
    : m_display(platform::GObjectPtr<GdkDisplay>::share(display)),
      m_wl_display(gdk_wayland_display_get_wl_display(display)),
      m_seat(gdk_wayland_seat_get_wl_seat(gdk_display_get_default_seat(display))) {
  static const wl_registry_listener registry_listener = {on_global, on_global_remove};
  // The globals are announced later, when the display's events are dispatched. Until then m_device
  // is null and offer() returns false.
  m_registry = wl_display_get_registry(m_wl_display);
  wl_registry_add_listener(m_registry, &registry_listener, this);
  // A keyboard of our own tells when the window has the focus, and gives the serial of the
  // latest input event, which a clipboard change must name.
  GdkSeat* seat = gdk_display_get_default_seat(display);
  if (m_seat != nullptr && (gdk_seat_get_capabilities(seat) & GDK_SEAT_CAPABILITY_KEYBOARD) != 0) {
    static const wl_keyboard_listener keyboard_listener = {close_keymap,  on_keyboard_enter, on_keyboard_leave,
                                                           on_key,        on_modifiers,      ignore_repeat_info};
    m_keyboard = wl_seat_get_keyboard(m_seat);
    wl_keyboard_add_listener(m_keyboard, &keyboard_listener, this);
  }
  wl_display_flush(m_wl_display);
}

// The order matters: withdraw() needs both the source and the device to ask for an empty
// clipboard, so they are destroyed after it. The final flush sends requests that would otherwise
// stay in the client's buffer.
WaylandSecretSelection::~WaylandSecretSelection() {
  withdraw();
  forget_source();
  if (m_keyboard != nullptr) {
    // The release request exists only from a certain seat version on. For an older one, destroying
    // the proxy frees the client's side without sending anything.
    if (wl_keyboard_get_version(m_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) wl_keyboard_release(m_keyboard);
    else wl_keyboard_destroy(m_keyboard);
  }
  if (m_device != nullptr) wl_data_device_release(m_device);
  if (m_manager != nullptr) wl_data_device_manager_destroy(m_manager);
  wl_registry_destroy(m_registry);
  wl_display_flush(m_wl_display);
}

void WaylandSecretSelection::on_global(void* self, wl_registry* registry, uint32_t name, const char* interface,
                                       uint32_t version) {
  auto& selection = *static_cast<WaylandSecretSelection*>(self);
  if (std::strcmp(interface, wl_data_device_manager_interface.name) != 0 || selection.m_manager != nullptr) return;
  // Binding a higher version than the compositor announces is a protocol error, which ends the
  // whole connection, so an older manager is passed over and offer() keeps returning false.
  if (selection.m_seat == nullptr || version < data_device_manager_version) return;
  selection.m_manager = static_cast<wl_data_device_manager*>(
      wl_registry_bind(registry, name, &wl_data_device_manager_interface, data_device_manager_version));
  selection.m_device = wl_data_device_manager_get_data_device(selection.m_manager, selection.m_seat);
  // The offers of other programs' copies come to this device too; none is ever read here.
  static const wl_data_device_listener device_listener = {ignore_new_offer,   on_drag_enter,     ignore_drag_leave,
                                                          ignore_drag_motion, ignore_drop_event, on_selection_offer};
  wl_data_device_add_listener(selection.m_device, &device_listener, self);
}

bool WaylandSecretSelection::offer(const std::string& text) {
  if (m_device == nullptr) return false;
  static const wl_data_source_listener source_listener = {ignore_target, on_send,     on_cancelled,
                                                          ignore_drop,   ignore_drop, ignore_action};
  // The old source lives until the new one has taken the selection, so the clipboard is not
  // emptied in between. As m_source already names the new one, a late event for the old source is
  // ignored by on_send and on_cancelled.
  wl_data_source* previous = m_source;
  m_source = wl_data_device_manager_create_data_source(m_manager);
  wl_data_source_add_listener(m_source, &source_listener, this);
  // The types have to be announced before the source becomes the selection, because other programs
  // choose from this list.
  for (const char* type : text_types) wl_data_source_offer(m_source, type);
  wl_data_source_offer(m_source, std::string(secret_hint_type).c_str());
  // Wiped first: a longer text moves to a new buffer, and the old one is freed as it is.
  core::wipe(m_text);
  m_text = text;
  m_serving = true;
  wl_data_device_set_selection(m_device, m_source, m_serial);
  if (previous != nullptr) wl_data_source_destroy(previous);
  wl_display_flush(m_wl_display);
  return true;
}

void WaylandSecretSelection::withdraw() {
  // Cleared before give_up(), which does nothing while the text is still being served.
  m_serving = false;
  core::wipe(m_text);
  give_up();
}

// Asks for an empty clipboard. Once the compositor takes that (or another program's copy), it
// cancels our offer; until then the request is made again whenever the window gets the focus.
void WaylandSecretSelection::give_up() {
  // The m_serving test matters because on_keyboard_enter calls this at every focus: without it,
  // returning to the window would clear a copy still in use.
  if (m_source == nullptr || m_device == nullptr || m_serving) return;
  wl_data_device_set_selection(m_device, nullptr, m_serial);
  wl_display_flush(m_wl_display);
}

void WaylandSecretSelection::forget_source() {
  if (m_source == nullptr) return;
  wl_data_source_destroy(m_source);
  m_source = nullptr;
}

void WaylandSecretSelection::on_send(void* self, wl_data_source* source, const char* mime_type, int32_t fd) {
  auto& selection = *static_cast<WaylandSecretSelection*>(self);
  // After withdraw() the source still gets paste requests. Closing the descriptor unwritten gives
  // the reader an empty result, where keeping it open would leave the reader waiting for the end
  // of the data.
  if (source != selection.m_source || !selection.m_serving) {
    ::close(fd);
    return;
  }
  // One side is a string_view, so this compares the characters and not the pointers.
  const bool hint = mime_type == secret_hint_type;
  const bool text = std::any_of(text_types.begin(), text_types.end(),
                                [mime_type](const char* type) { return std::strcmp(type, mime_type) == 0; });
  if (!hint && !text) {
    ::close(fd);
    return;
  }
  write_to_pipe_and_close(fd, hint ? g_bytes_new_static(secret_hint_value.data(), secret_hint_value.size())
                                   : wiped_when_released(selection.m_text));
}

void WaylandSecretSelection::on_cancelled(void* self, wl_data_source* source) {
  auto& selection = *static_cast<WaylandSecretSelection*>(self);
  // A cancellation of a replaced source must not wipe the text of the newer offer.
  if (source != selection.m_source) return;
  // Another copy, or the empty clipboard asked for, took the offer's place.
  selection.m_serving = false;
  core::wipe(selection.m_text);
  // With m_source null, give_up() has nothing left to ask for, so the requests at each focus end
  // here.
  selection.forget_source();
}

void WaylandSecretSelection::on_keyboard_enter(void* self, wl_keyboard*, uint32_t serial, wl_surface*, wl_array*) {
  auto& selection = *static_cast<WaylandSecretSelection*>(self);
  // Stored first, since give_up() names this serial in its request.
  selection.m_serial = serial;
  selection.give_up();
}

void WaylandSecretSelection::on_keyboard_leave(void* self, wl_keyboard*, uint32_t serial, wl_surface*) {
  static_cast<WaylandSecretSelection*>(self)->m_serial = serial;
}

void WaylandSecretSelection::on_key(void* self, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t) {
  static_cast<WaylandSecretSelection*>(self)->m_serial = serial;
}

void WaylandSecretSelection::on_modifiers(void* self, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t,
                                          uint32_t) {
  static_cast<WaylandSecretSelection*>(self)->m_serial = serial;
}

// Each offer is a client-side object that the receiver must destroy, or one leaks per clipboard
// change. It is null when the clipboard is empty.
void WaylandSecretSelection::on_selection_offer(void*, wl_data_device*, wl_data_offer* offer) {
  if (offer != nullptr) wl_data_offer_destroy(offer);
}

// A drag entering the window brings an offer too, released in the same way.
void WaylandSecretSelection::on_drag_enter(void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                                           wl_data_offer* offer) {
  if (offer != nullptr) wl_data_offer_destroy(offer);
}

}  // namespace quillbox::shell
