/*
 * Builds a service entry whose operations answer with fixed values, captured when the entry is
 * made, whatever the call's arguments.
 */
#include "services/app_service.hpp"

#include "core/identity.hpp"

namespace quillbox::services {

core::ServiceEntry make_app_service(const core::PackageInfo& package) {
  core::ServiceEntry entry{.name = "app", .page_script = std::nullopt, .operations = {}, .init = {}};
  const auto answer = [](nlohmann::json value) {
    // The lambda is not mutable, so each reply gets a copy and `value` remains for later calls.
    return [value = std::move(value)](const core::OperationCall&, core::Reply reply) { reply(value); };
  };
  entry.operations["name"] = answer(package.name);
  entry.operations["version"] = answer(package.version_text);
  entry.operations["identifier"] = answer(std::string(identity::identifier));
  return entry;
}

}  // namespace quillbox::services
