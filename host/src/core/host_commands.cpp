/*
 * Implements two commands that return JSON strings: a greeting built from a required argument, and
 * the package version. Only the greeting can return an error, passing on the argument decoder's
 * text unchanged.
 */
#include "core/host_commands.hpp"

#include "core/command_args.hpp"

namespace quillbox::core {

CommandResult greet(const nlohmann::json& args) {
  const auto name = required_text_arg(args, greet_command, "name");
  if (!name) return std::unexpected(name.error());
  return nlohmann::json("Hello, " + *name + "! You've been greeted from the host.");
}

CommandResult get_app_version(const Semver& version) { return nlohmann::json(to_text(version)); }

}  // namespace quillbox::core
