/*
 * Builds a service entry from a page script, with no operations or start-up step.
 */
#include "services/opener_service.hpp"

namespace quillbox::services {

core::ServiceEntry make_opener_service(std::string page_script) {
  return core::ServiceEntry{.name = "opener", .page_script = std::move(page_script), .operations = {}, .init = {}};
}

}  // namespace quillbox::services
