/*
 * Turns a posted JSON message into a checked call and a reply value into JSON text. The page
 * address and the secret are tested first and fail with one shared wording; only then do the
 * field, operation and argument checks run, whose errors name the problem. An accepted envelope
 * whose operation is the command one is unpacked further by a second step that reads the command's
 * name and arguments.
 */
#include "core/bridge_envelope.hpp"

#include "core/private_origin.hpp"

namespace quillbox::core {
namespace {

// The same words for every refused envelope: a caller probing the channel learns nothing about
// which check failed.
constexpr std::string_view refused_message = "the bridge refused a message that did not come from the application";

std::unexpected<std::string> refused() { return std::unexpected(std::string(refused_message)); }

// Takes as long for a wrong first character as for a wrong last one.
bool same_secret(std::string_view given, std::string_view expected) {
  // The loop indexes both texts by one counter, so their lengths must agree first.
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // Differing bits pile up and are never cleared: 'a' against 'c' leaves 0x02 set whatever
    // follows, so the loop needs no early exit.
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  }
  return difference == 0;
}

bool is_name_part(std::string_view part) {
  if (part.empty()) return false;
  for (const char c : part) {
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  }
  return true;
}

// Splits at the first colon. A second one lands in the name part, which admits only a-z and "_",
// so "a:b:c" fails, as do ":b" and "a:".
bool is_operation_name(std::string_view operation) {
  const auto colon = operation.find(':');
  return colon != std::string_view::npos && is_name_part(operation.substr(0, colon)) &&
         is_name_part(operation.substr(colon + 1));
}

}  // namespace

std::expected<Envelope, std::string> accept_envelope(const nlohmann::json& message, std::string_view secret,
                                                     std::optional<std::string_view> page_uri) {
  if (!page_uri || !is_private_origin_address(*page_uri)) return refused();
  // An empty expected secret must be refused here, or a message carrying an empty one would
  // compare equal.
  if (secret.empty() || !message.is_object()) return refused();
  const auto given_secret = message.find("secret");
  if (given_secret == message.end() || !given_secret->is_string() ||
      !same_secret(given_secret->get_ref<const std::string&>(), secret)) {
    return refused();
  }
  // Runs after the secret check, so a caller without the secret never sees these more specific
  // errors.
  for (const auto& [key, value] : message.items()) {
    if (key != "secret" && key != "op" && key != "args") return std::unexpected("unknown field `" + key + "` in a bridge message");
  }
  const auto operation = message.find("op");
  if (operation == message.end() || !operation->is_string()) {
    return std::unexpected(std::string("a bridge message names no operation"));
  }
  const auto& name = operation->get_ref<const std::string&>();
  if (!is_operation_name(name)) return std::unexpected("unknown operation `" + name + "`");
  const auto args = message.find("args");
  if (args != message.end() && !args->is_object()) {
    return std::unexpected("the arguments of `" + name + "` are not an object");
  }
  // Missing arguments become an empty object, which lets later code look up keys without testing
  // for absence.
  return Envelope{name, args == message.end() ? nlohmann::json::object() : *args};
}

std::expected<CommandInvocation, std::string> command_invocation(const nlohmann::json& args) {
  const auto name = args.find("cmd");
  if (name == args.end() || !name->is_string()) return std::unexpected(std::string("a command call names no command"));
  const auto command_args = args.find("args");
  // An explicit null is kept as a present JSON null, distinct from a key that was left out.
  return CommandInvocation{name->get<std::string>(),
                           command_args == args.end() ? std::nullopt : std::optional<nlohmann::json>(*command_args)};
}

std::string reply_text(const nlohmann::json& value) {
  // -1 writes everything on one line and false leaves non-ASCII characters unescaped. The
  // library's default error handler would throw on invalid UTF-8.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quillbox::core
