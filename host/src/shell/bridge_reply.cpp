/*
 * Turns one script message into a function that answers it later. Copies of that function share a
 * single PendingReply, so they also share its settled flag, and the engine's reply object is
 * released when the last copy goes.
 */
#include "shell/bridge_reply.hpp"

#include <memory>

#include "core/bridge_envelope.hpp"
#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {
namespace {

class PendingReply {
 public:
  // The context is held as well as the reply, because the answer's string value is made in it,
  // possibly long after the message handler has returned.
  PendingReply(JSCValue* message, WebKitScriptMessageReply* reply)
      : m_context(platform::GObjectPtr<JSCContext>::share(jsc_value_get_context(message))),
        m_reply(webkit_script_message_reply_ref(reply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { webkit_script_message_reply_unref(m_reply); }

  void settle(const std::expected<nlohmann::json, std::string>& result) {
    if (m_settled) return;
    // Set before either branch, so a failure uses up the one settlement just as a value does.
    m_settled = true;
    if (!result) {
      webkit_script_message_reply_return_error_message(m_reply, result.error().c_str());
      return;
    }
    const std::string text = core::reply_text(*result);
    auto value = platform::GObjectPtr<JSCValue>::adopt(jsc_value_new_string(m_context.get(), text.c_str()));
    webkit_script_message_reply_return_value(m_reply, value.get());
  }

 private:
  platform::GObjectPtr<JSCContext> m_context;
  WebKitScriptMessageReply* m_reply;  // one reference, released with this object
  bool m_settled = false;
};

}  // namespace

core::Reply script_reply(JSCValue* message, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(message, reply);
  return [pending](std::expected<nlohmann::json, std::string> result) { pending->settle(result); };
}

}  // namespace quillbox::shell
