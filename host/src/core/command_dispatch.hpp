#pragma once
// Routing a command call from the page to the host's own commands.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/host_commands.hpp"
#include "core/semver.hpp"

namespace quillbox::core {

// Runs the command whose name equals `name` exactly (case-sensitive) with the page's arguments
// object (null when none was passed). Nothing when no such command exists: the caller then
// rejects with command_not_found_text(name).
std::optional<CommandResult> dispatch_command(std::string_view name, const nlohmann::json& args,
                                              const Semver& package_version);

// "Command <name> not found"
std::string command_not_found_text(std::string_view name);

}  // namespace quillbox::core
