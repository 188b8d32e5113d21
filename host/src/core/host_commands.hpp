#pragma once
// The host's own commands, which the page invokes by name and which the permission set does not
// govern. Both are synchronous and only read the immutable package version.

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/semver.hpp"

namespace quillbox::core {

// Resolves the page's promise with the JSON value, or rejects it with the plain text.
using CommandResult = std::expected<nlohmann::json, std::string>;

inline constexpr std::string_view greet_command = "greet";
inline constexpr std::string_view get_app_version_command = "get_app_version";

// "Hello, <name>! You've been greeted from the host." with the name exactly as received.
CommandResult greet(const nlohmann::json& args);

// The version's text form, e.g. "1.2.0"; never fails.
CommandResult get_app_version(const Semver& version);

}  // namespace quillbox::core
