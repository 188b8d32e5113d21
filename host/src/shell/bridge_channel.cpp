/*
 * Carries calls from the page to the host's commands and their replies back. attach puts the
 * bridge script, with the secret filled in, and the services' own scripts into the page and
 * listens for its messages. Each message reaches on_message, which finds the view, and then
 * handle, which checks the envelope against the secret and the view's address before routing the
 * call. Refusals and results leave through the same reply function.
 */
#include "shell/bridge_channel.hpp"

#include <string.h>

#include <optional>
#include <string_view>

#include "core/bridge_envelope.hpp"
#include "core/bridge_routing.hpp"
#include "core/identity.hpp"
#include "platform/gobject_ptr.hpp"
#include "shell/bridge_reply.hpp"

namespace quillbox::shell {
namespace {

constexpr const char* handler_name = "quillbox";
constexpr std::string_view secret_placeholder = "__QUILLBOX_BRIDGE_SECRET__";

struct UserScriptDeleter {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptDeleter>;

// Top frame only, and only on the application's own origin: a page or frame from anywhere else
// never gets the scripts, and so never the secret.
void add_page_script(WebKitUserContentManager* content_manager, const std::string& source) {
  const std::string allowed = std::string(identity::page_origin) + "/*";
  const char* const allow_list[] = {allowed.c_str(), nullptr};
  const UserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
  webkit_user_content_manager_add_script(content_manager, script.get());
}

// Replaces the first placeholder only; a script without one is returned unchanged.
std::string with_secret(std::string script, std::string_view secret) {
  if (const auto at = script.find(secret_placeholder); at != std::string::npos) {
    script.replace(at, secret_placeholder.size(), secret);
  }
  return script;
}

// Gives nothing for a value with no JSON form or for text that does not parse; the false argument
// makes the parser return a discarded value instead of throwing. The text is wiped before that
// check, so both outcomes leave it cleared.
std::optional<nlohmann::json> message_json(JSCValue* message) {
  const platform::GCharPtr text(jsc_value_to_json(message, 0));
  if (!text) return std::nullopt;
  auto parsed = nlohmann::json::parse(text.get(), nullptr, false);
  // The message may carry a secret (a copied password, the master password): this copy goes now.
  explicit_bzero(text.get(), strlen(text.get()));
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace

BridgeChannel::BridgeChannel(const core::ServiceRegistry& services, const core::CommandHandler& commands,
                             const core::PermissionSet& permissions, std::string bridge_script, std::string secret,
                             std::string window_label)
    : m_services(services),
      m_commands(commands),
      m_permissions(permissions),
      m_bridge_script(std::move(bridge_script)),
      m_secret(std::move(secret)),
      m_window_label(std::move(window_label)) {
  // GLib tracks a weak reference by its address, so the channel must stay where it was built from
  // here until the destructor clears it.
  g_weak_ref_init(&m_view, nullptr);
}

BridgeChannel::~BridgeChannel() { g_weak_ref_clear(&m_view); }

// The signal connection holds a plain pointer to this channel, so the channel must outlive the
// messages the content manager delivers. The view is held weakly, which leaves its lifetime to its
// owner.
void BridgeChannel::attach(WebKitWebView* view, WebKitUserContentManager* content_manager) {
  g_weak_ref_set(&m_view, view);
  add_page_script(content_manager, with_secret(m_bridge_script, m_secret));
  for (const core::ServiceEntry& service : m_services.entries()) {
    if (service.page_script) add_page_script(content_manager, *service.page_script);
  }
  // The null world name selects the page's default script world, where the scripts added above run
  // too.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager, handler_name, nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + handler_name;
  g_signal_connect(content_manager, signal.c_str(), G_CALLBACK(on_message), this);
}

gboolean BridgeChannel::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                   gpointer self) {
  auto& channel = *static_cast<BridgeChannel*>(self);
  // The weak reference yields a strong one, or null once the view has gone. Holding it here keeps
  // the view alive until handle returns.
  const auto view =
      platform::GObjectPtr<WebKitWebView>::adopt(static_cast<WebKitWebView*>(g_weak_ref_get(&channel.m_view)));
  channel.handle(view.get(), message, reply);
  // TRUE tells WebKit that the message is taken, and that its reply may be given after this
  // handler has returned.
  return TRUE;
}

void BridgeChannel::handle(WebKitWebView* view, JSCValue* message, WebKitScriptMessageReply* reply) {
  // Made before any check, so a refused message is answered as well and the page's promise does
  // not stay pending.
  const core::Reply settle = script_reply(message, reply);
  // The message itself says nothing about its sender: the view's current address does.
  const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  // An unreadable message goes in as JSON null, and a missing view or address as an absent one, so
  // these cases are judged by the same check as the rest.
  auto envelope = core::accept_envelope(message_json(message).value_or(nullptr), m_secret,
                                        uri != nullptr ? std::optional<std::string_view>(uri) : std::nullopt);
  if (!envelope) return settle(std::unexpected(envelope.error()));

  // Only the application's own page gets here (the envelope check compared its address).
  core::route_bridge_call(std::move(*envelope), core::CallSite{m_window_label, "", core::CallOrigin::local}, m_services,
                          m_commands, m_permissions, settle);
}

}  // namespace quillbox::shell
