#pragma once
// The path service (`hostBridge.path`), one of the window shell's built-in services: the standard
// folders, and joining, normalising and taking apart paths as text. No file-system access.

#include "core/service_registry.hpp"

namespace quillbox::services {

core::ServiceEntry make_path_service();

}  // namespace quillbox::services
