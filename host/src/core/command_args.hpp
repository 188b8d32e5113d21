#pragma once
// Decoding the named arguments of a host command, with the rejection texts the page receives.

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillbox::core {

// The text under `key` in the arguments object. `args` is the object the page passed; anything
// that is not an object (null when the page passed none) counts as an object without keys.
// Errors read "invalid args `<key>` for command `<command>`: " and then either
// "command <command> missing required key <key>" or "invalid type: <found>, expected a borrowed
// string", where <found> describes the value as JSON decoders usually do: integer `5`,
// floating point `1.5`, boolean `true`, null, sequence, map.
std::expected<std::string, std::string> required_text_arg(const nlohmann::json& args, std::string_view command,
                                                          std::string_view key);

}  // namespace quillbox::core
