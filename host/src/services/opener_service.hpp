#pragma once
// The opener service (`hostBridge.opener`). The permission set refuses every one of its operations,
// so it brings only its page-side script, which claims Ctrl- and Shift-clicks on links.

#include <string>

#include "core/service_registry.hpp"

namespace quillbox::services {

core::ServiceEntry make_opener_service(std::string page_script);

}  // namespace quillbox::services
