#pragma once
// What `run` fills in before the application is built.

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service_registry.hpp"

namespace quillbox::core {

struct CommandCall {
  std::string name;
  std::optional<nlohmann::json> args;  // absent when the page passed none
  Reply reply;
};

// Answers the calls it knows and returns true; returns false for any other name.
using CommandHandler = std::function<bool(CommandCall& call)>;

struct AppBuilder {
  ServiceRegistry services;
  CommandHandler command_handler;
  bool install_default_menu = true;
  std::function<void()> setup_hook;  // runs once the main window exists

  // Runs every service's initialisation in registration order; the first failure names its service.
  std::expected<void, std::string> init_services() const;
};

}  // namespace quillbox::core
