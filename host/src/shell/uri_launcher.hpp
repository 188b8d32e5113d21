#pragma once
// Hands an address to the system's default handler for its scheme (the user's browser for web
// addresses).

#include <string>

namespace quillbox::shell {

// Returns at once; a handler that fails to start is reported on the standard error stream.
void launch_uri(const std::string& address);

}  // namespace quillbox::shell
