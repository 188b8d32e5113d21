/*
 * Fetches one named text argument of a command and words the error when it is absent or of another
 * type. Both errors share a prefix naming the key and the command; the type error adds a
 * description of the value found, built by a switch over the JSON type.
 */
#include "core/command_args.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace quillbox::core {
namespace {

// Shortest text that reads back as the same number, never in exponent form, and always with a
// decimal point so that 2.0 does not read as an integer.
std::string floating_point_text(double value) {
  // Fixed notation can be long: the largest doubles have 309 digits before the point and the
  // smallest over 320 places after it. 400 characters hold either with the sign.
  std::array<char, 400> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed);
  if (error != std::errc{}) return "NaN";
  std::string text(buffer.data(), end);
  // 2.0 is written as "2" and becomes "2.0", while "1.5" already has its point. The letters "n"
  // and "a" catch "inf" and "nan", which must not get a suffix.
  if (text.find_first_of(".na") == std::string::npos) text += ".0";
  return text;
}

std::string describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    // Kept apart from the signed case because values above the signed 64-bit maximum would not
    // survive being read as int64.
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + floating_point_text(value.get<double>()) + "`";
    case nlohmann::json::value_t::string:
      // Dumping the value supplies the surrounding quotes and escapes any inside the text.
      return "string " + value.dump();
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    case nlohmann::json::value_t::binary:
      return "byte array";
    case nlohmann::json::value_t::discarded:
      break;
  }
  return "unit value";
}

std::string error_prefix(std::string_view command, std::string_view key) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}

}  // namespace

std::expected<std::string, std::string> required_text_arg(const nlohmann::json& args, std::string_view command,
                                                          std::string_view key) {
  const auto found = args.is_object() ? args.find(key) : args.end();
  // For command "greet" and key "name" this reads "invalid args `name` for command `greet`:
  // command greet missing required key name".
  if (!args.is_object() || found == args.end()) {
    return std::unexpected(error_prefix(command, key) + "command " + std::string(command) +
                           " missing required key " + std::string(key));
  }
  if (!found->is_string()) {
    return std::unexpected(error_prefix(command, key) + "invalid type: " + describe(*found) +
                           ", expected a borrowed string");
  }
  return found->get<std::string>();
}

}  // namespace quillbox::core
