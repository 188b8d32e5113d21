#include "shell/page_lock.hpp"

namespace quillbox::shell {
namespace {

// Run in the page as the body of an async function; the page's lock is synchronous in effect (the
// list leaves the page before it returns), and its answer is not needed.
constexpr const char* page_lock_script = "if (typeof window.lockNow === 'function') window.lockNow();";

}  // namespace

void ask_page_to_lock(WebKitWebView* view) {
  webkit_web_view_call_async_javascript_function(view, page_lock_script, -1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
}

}  // namespace quillbox::shell
