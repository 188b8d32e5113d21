/*
 * Matches the address against the page origin by prefix, then requires the end or a "/" right
 * after it.
 */
#include "core/private_origin.hpp"

#include "core/identity.hpp"

namespace quillbox::core {

bool is_private_origin_address(std::string_view address) {
  const std::string_view origin = identity::page_origin;
  return address.starts_with(origin) && (address.size() == origin.size() || address[origin.size()] == '/');
}

}  // namespace quillbox::core
