/*
 * Loads an address into a web view in asynchronous steps: the store folder is prepared in the
 * background, the rules are compiled into a filter, and the filter is attached just before the
 * load starts. One PendingLoad carries the view, the address and the store through these steps,
 * and the last step to use it frees it. When the folder or the compilation fails, control goes to
 * the same load function with no filter, after a line on standard error.
 */
#include "shell/offline_page.hpp"

#include <cstdio>
#include <expected>
#include <memory>
#include <optional>

#include "core/identity.hpp"
#include "platform/background.hpp"
#include "platform/gobject_ptr.hpp"
#include "shell/private_folder.hpp"

namespace quillbox::shell {
namespace {

constexpr const char* filter_identifier = "offline-page";
constexpr const char* filter_failure_text =
    "the content filter that keeps the page off the network could not be compiled; the page loads without it, "
    "kept offline by its proxy: ";

// Content-blocker rules: the last matching rule wins, so everything is blocked first and the
// page's own kinds of address are let through after. Their expressions allow no alternation,
// hence one rule each.
std::string blocking_rules() {
  // The slash after the origin ends the host part, so an address that merely begins with the same
  // characters does not match.
  const std::string pass_through[] = {"^" + std::string(identity::page_origin) + "/", "^data:", "^blob:", "^about:"};
  std::string rules = R"([{"trigger": {"url-filter": ".*"}, "action": {"type": "block"}})";
  for (const std::string& filter : pass_through) {
    // Each entry appends one rule, so the four filters and the blocking rule make an array of
    // five; a filter goes into the JSON unescaped and must hold no quote or backslash.
    rules += R"(, {"trigger": {"url-filter": ")" + filter + R"("}, "action": {"type": "ignore-previous-rules"}})";
  }
  return rules + "]";
}

// Holds the view weakly, so waiting for the compiler does not keep a closed view alive. GLib
// tracks a GWeakRef by its address, hence no copying.
struct PendingLoad {
  PendingLoad(WebKitWebView* view, std::string address, std::string store_dir)
      : address(std::move(address)), store_dir(std::move(store_dir)) {
    g_weak_ref_init(&view_ref, view);
  }
  ~PendingLoad() { g_weak_ref_clear(&view_ref); }
  PendingLoad(const PendingLoad&) = delete;
  PendingLoad& operator=(const PendingLoad&) = delete;

  GWeakRef view_ref;
  std::string address;
  std::string store_dir;
  platform::GObjectPtr<WebKitUserContentFilterStore> store;
};

void load(PendingLoad& pending, WebKitUserContentFilter* filter) {
  // The weak reference yields a strong one or null, so a view that passes the check cannot be
  // destroyed before the load call.
  auto view =
      platform::GObjectPtr<WebKitWebView>::adopt(static_cast<WebKitWebView*>(g_weak_ref_get(&pending.view_ref)));
  if (!view) return;
  // Attached before the load, since requests started earlier would not be filtered.
  if (filter != nullptr) webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view.get()), filter);
  webkit_web_view_load_uri(view.get(), pending.address.c_str());
}

void load_without_filter(PendingLoad& pending, const std::string& reason) {
  std::fprintf(stderr, "%s%s\n", filter_failure_text, reason.c_str());
  load(pending, nullptr);
}

void on_saved(GObject* store, GAsyncResult* result, gpointer data) {
  // Takes back the ownership that compile_and_load released, so every return below frees the load.
  const std::unique_ptr<PendingLoad> pending(static_cast<PendingLoad*>(data));
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  const platform::GErrorPtr failure(error);
  if (filter == nullptr) return load_without_filter(*pending, failure ? failure->message : "no filter came back");
  load(*pending, filter);
  // The finish call gave this function its own reference; the content manager holds another.
  webkit_user_content_filter_unref(filter);
}

// Saving compiles the rules and hands back the filter just compiled; a filter already stored under
// the same name is replaced, never read.
void compile_and_load(std::unique_ptr<PendingLoad> pending) {
  pending->store = platform::GObjectPtr<WebKitUserContentFilterStore>::adopt(
      webkit_user_content_filter_store_new(pending->store_dir.c_str()));
  const std::string rules = blocking_rules();
  const platform::GBytesPtr source(g_bytes_new(rules.data(), rules.size()));
  // From here the callback owns the load; the raw pointer stays valid until on_saved runs.
  PendingLoad* raw = pending.release();
  webkit_user_content_filter_store_save(raw->store.get(), filter_identifier, source.get(), nullptr, on_saved, raw);
}

}  // namespace

void load_with_network_blocked(WebKitWebView* view, const std::string& address, const std::string& store_dir) {
  // The shared holder lets the lambda be copied although a PendingLoad cannot be.
  auto pending = std::make_shared<std::unique_ptr<PendingLoad>>(std::make_unique<PendingLoad>(view, address, store_dir));
  auto folder = std::make_shared<std::optional<std::expected<void, std::string>>>();
  platform::run_in_background([folder, store_dir] { *folder = ensure_private_folder(store_dir); },
                              [folder, pending] {
                                // The first star reaches the optional, which the background step
                                // has filled by now, and the second the expected inside it.
                                if (!**folder) return load_without_filter(**pending, (*folder)->error());
                                compile_and_load(std::move(*pending));
                              });
}

}  // namespace quillbox::shell
