#pragma once
// The one message the injected bridge script posts for every call, as the host accepts it. The page
// is untrusted input: every field and type is checked before anything acts on it.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillbox::core {

// The bridge's own operation for host commands; it is outside the permission set.
inline constexpr std::string_view invoke_command_operation = "core:invoke";

// A call the host will consider: `operation` is "<service>:<name>", `args` always an object.
struct Envelope {
  std::string operation;
  nlohmann::json args;
};

// {"secret": <the launch's secret>, "op": "<service>:<name>", "args": {...}} with "args" optional.
// `page_uri` is the address the calling web view shows (nothing when it shows none): a message is
// accepted only while that is the application's own page, so a foreign page that found the
// message handler gets no operation even if it guessed the shape of an envelope.
std::expected<Envelope, std::string> accept_envelope(const nlohmann::json& message, std::string_view secret,
                                                     std::optional<std::string_view> page_uri);

// The command call carried by a "core:invoke" envelope: {"cmd": <name>, "args": <any JSON>}, with
// "args" optional (absent stays absent).
struct CommandInvocation {
  std::string name;
  std::optional<nlohmann::json> args;
};
std::expected<CommandInvocation, std::string> command_invocation(const nlohmann::json& args);

// A reply's JSON text for the page, which parses it as data. Text that is not valid UTF-8 (a file
// name from the system, say) is repaired with U+FFFD instead of failing the reply.
std::string reply_text(const nlohmann::json& value);

}  // namespace quillbox::core
