#pragma once
// The URL-opening service (the page's `hostBridge.shell`): opens an address with the system's default handler for
// its scheme. It runs no programs for the page, and it opens only the addresses the page itself
// offers: a script in the page cannot send the list to a web address or mail program of its choice.

#include <functional>
#include <string>
#include <vector>

#include "core/service_registry.hpp"

namespace quillbox::services {

// `launch` hands an address to the system and returns without waiting for the handler.
// `offered_addresses` are the only addresses it opens, compared exactly; every other address that
// passes the URL rule is refused as the permission set refuses an operation.
// `page_script` takes over the page's clicks on links that open a new browsing context.
core::ServiceEntry make_url_opening_service(std::function<void(const std::string& address)> launch,
                                      std::vector<std::string> offered_addresses, std::string page_script);

}  // namespace quillbox::services
