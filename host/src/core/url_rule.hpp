#pragma once
// The rule an address must pass before the shell service hands it to the system.

#include <expected>
#include <string>
#include <string_view>

namespace quillbox::core {

inline constexpr std::string_view url_rule_expression = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// Passes when the expression (Unicode word characters, case-sensitive, "." not matching a line
// feed) matches at the start of the address; otherwise the rejection text.
std::expected<void, std::string> check_url_rule(std::string_view address);

}  // namespace quillbox::core
