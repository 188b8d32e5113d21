#pragma once
// The clipboard service (`hostBridge.clipboard`): puts a password on the system clipboard marked as
// a secret, so clipboard managers leave it out of their history, and takes it off again after a
// while if it is still there.

#include <functional>
#include <string>

#include "core/service_registry.hpp"

namespace quillbox::services {

// `write_secret` offers the text on the clipboard and arranges its removal; it returns at once.
core::ServiceEntry make_clipboard_service(std::function<void(const std::string& text)> write_secret);

}  // namespace quillbox::services
