/*
 * Initialises the registered services one by one and stops at the first failure, without undoing
 * the services already initialised.
 */
#include "core/app_builder.hpp"

namespace quillbox::core {

std::expected<void, std::string> AppBuilder::init_services() const {
  for (const ServiceEntry& service : services.entries()) {
    if (!service.init) continue;
    if (auto initialised = service.init(); !initialised) {
      return std::unexpected("failed to initialize service `" + service.name + "`: " + initialised.error());
    }
  }
  return {};
}

}  // namespace quillbox::core
