#pragma once
// The one test of whether an address belongs to the application's private origin: the origin
// itself, or it followed by a path. "quillbox://localhostile/" names another host and does not.

#include <string_view>

namespace quillbox::core {

bool is_private_origin_address(std::string_view address);

}  // namespace quillbox::core
