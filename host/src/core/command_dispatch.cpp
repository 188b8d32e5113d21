/*
 * Maps a command name to the function that runs it and supplies the text for unknown names.
 */
#include "core/command_dispatch.hpp"

namespace quillbox::core {

std::optional<CommandResult> dispatch_command(std::string_view name, const nlohmann::json& args,
                                              const Semver& package_version) {
  if (name == greet_command) return greet(args);
  // Whatever the page passes is ignored.
  if (name == get_app_version_command) return get_app_version(package_version);
  // An empty optional means no such command, whereas a command that ran and failed returns a
  // result holding an error.
  return std::nullopt;
}

std::string command_not_found_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

}  // namespace quillbox::core
