/*
 * Passes a shortened lock minute from the command line to the page, as a window property that page
 * scripts can read but not assign. The value travels in a user script held by the content manager,
 * so it has to be added before the page loads.
 */
#include "shell/test_minute.hpp"
#if QUILLBOX_WEBDRIVER

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/identity.hpp"

namespace quillbox::shell {

std::optional<std::chrono::milliseconds> lock_minute_requested(int argc, char** argv) {
  constexpr std::string_view prefix = "--lock-minute-ms=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (!argument.starts_with(prefix)) continue;
    // The number ends at the first character that is no digit, so "250x" counts as 250. "abc"
    // yields 0, and like "0" or "-5" it is passed over in favour of a later argument.
    const long milliseconds = std::strtol(std::string(argument.substr(prefix.size())).c_str(), nullptr, 10);
    if (milliseconds > 0) return std::chrono::milliseconds(milliseconds);
  }
  return std::nullopt;
}

void give_page_lock_minute(WebKitUserContentManager* content_manager, std::chrono::milliseconds minute) {
  const std::string source = "Object.defineProperty(window, 'quillboxMinuteMs', { value: " +
                             std::to_string(minute.count()) + " });";
  // The pattern covers each path under the page's own origin; the null entry ends the list.
  const std::string allowed = std::string(identity::page_origin) + "/*";
  const char* const allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content_manager, script);
  webkit_user_script_unref(script);
}

}  // namespace quillbox::shell

#endif
