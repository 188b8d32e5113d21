#include "shell/offline_page.hpp"

#include <cstdio>
#include <memory>

#include "core/identity.hpp"
#include "shell/gobject_ptr.hpp"

namespace quillbox::shell {
namespace {

// Content-blocker rules: the last matching rule wins, so everything is blocked first and the
// page's own kinds of address are let through after. Their expressions allow no alternation,
// hence one rule each.
std::string blocking_rules() {
  const std::string pass_through[] = {"^" + std::string(identity::page_origin) + "/", "^data:", "^blob:", "^about:"};
  std::string rules = R"([{"trigger": {"url-filter": ".*"}, "action": {"type": "block"}})";
  for (const std::string& filter : pass_through) {
    rules += R"(, {"trigger": {"url-filter": ")" + filter + R"("}, "action": {"type": "ignore-previous-rules"}})";
  }
  return rules + "]";
}

// Named after the rules, so a build with other rules never loads a filter compiled from older ones.
std::string filter_identifier(const std::string& rules) {
  const GCharPtr digest(g_compute_checksum_for_string(G_CHECKSUM_SHA256, rules.c_str(), -1));
  return "offline-" + std::string(digest.get()).substr(0, 16);
}

struct PendingLoad {
  PendingLoad(WebKitWebView* view, std::string address, const std::string& store_dir)
      : address(std::move(address)),
        rules(blocking_rules()),
        identifier(filter_identifier(rules)),
        store(GObjectPtr<WebKitUserContentFilterStore>::adopt(webkit_user_content_filter_store_new(store_dir.c_str()))) {
    g_weak_ref_init(&view_ref, view);
  }
  ~PendingLoad() { g_weak_ref_clear(&view_ref); }
  PendingLoad(const PendingLoad&) = delete;
  PendingLoad& operator=(const PendingLoad&) = delete;

  GWeakRef view_ref;
  std::string address;
  std::string rules;
  std::string identifier;
  GObjectPtr<WebKitUserContentFilterStore> store;
};

void finish(std::unique_ptr<PendingLoad> pending, WebKitUserContentFilter* filter) {
  auto view = GObjectPtr<WebKitWebView>::adopt(static_cast<WebKitWebView*>(g_weak_ref_get(&pending->view_ref)));
  if (filter != nullptr) {
    if (view) webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view.get()), filter);
    webkit_user_content_filter_unref(filter);
  } else {
    // Only the application's own page runs in the view, and it loads nothing from outside; the
    // filter guards against that changing. Refusing to show the user's list over it would help no one.
    std::fprintf(stderr, "the content filter that keeps the page off the network could not be compiled\n");
  }
  if (view) webkit_web_view_load_uri(view.get(), pending->address.c_str());
}

void on_saved(GObject* store, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingLoad> pending(static_cast<PendingLoad*>(data));
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  const GErrorPtr failure(error);
  finish(std::move(pending), filter);
}

void on_loaded(GObject* store, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingLoad> pending(static_cast<PendingLoad*>(data));
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_load_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  const GErrorPtr failure(error);
  if (filter != nullptr) return finish(std::move(pending), filter);
  // Not compiled yet (the first start, or new rules): compile and keep it.
  const GBytesPtr source(g_bytes_new(pending->rules.data(), pending->rules.size()));
  PendingLoad* raw = pending.release();
  webkit_user_content_filter_store_save(raw->store.get(), raw->identifier.c_str(), source.get(), nullptr, on_saved, raw);
}

}  // namespace

void load_with_network_blocked(WebKitWebView* view, const std::string& address, const std::string& store_dir) {
  auto* pending = new PendingLoad(view, address, store_dir);
  webkit_user_content_filter_store_load(pending->store.get(), pending->identifier.c_str(), nullptr, on_loaded, pending);
}

}  // namespace quillbox::shell
