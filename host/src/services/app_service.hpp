#pragma once
// The application-information service (`hostBridge.app`), built into the window shell.

#include "core/app_context.hpp"
#include "core/service_registry.hpp"

namespace quillbox::services {

core::ServiceEntry make_app_service(const core::PackageInfo& package);

}  // namespace quillbox::services
