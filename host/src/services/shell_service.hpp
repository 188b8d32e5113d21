#pragma once
// The shell service (`hostBridge.shell`): opens an address with the system's default handler for
// its scheme, after the URL rule. It runs no programs for the page.

#include <functional>
#include <string>

#include "core/service_registry.hpp"

namespace quillbox::services {

// `launch` hands an address to the system and returns without waiting for the handler.
// `page_script` takes over the page's clicks on links that open a new browsing context.
core::ServiceEntry make_shell_service(std::function<void(const std::string& address)> launch, std::string page_script);

}  // namespace quillbox::services
