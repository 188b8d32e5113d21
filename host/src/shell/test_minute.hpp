#pragma once
// A shorter minute for the page's inactivity lock, for the end-to-end tests only: compiled in with
// QUILLBOX_WEBDRIVER and switched on by "--lock-minute-ms=N", so a test of "lock after 1 minute"
// waits N milliseconds instead.
#if QUILLBOX_WEBDRIVER

#include <webkit/webkit.h>

#include <chrono>
#include <optional>

namespace quillbox::shell {

std::optional<std::chrono::milliseconds> lock_minute_requested(int argc, char** argv);

// Gives the page the minute's length as `window.quillboxMinuteMs` before its scripts run.
void give_page_lock_minute(WebKitUserContentManager* content_manager, std::chrono::milliseconds minute);

}  // namespace quillbox::shell

#endif
