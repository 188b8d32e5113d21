#pragma once
// Wiping secrets from memory the process keeps or lets go: a password the page handed over for
// the clipboard must not linger in a buffer after its use.

#include <string>

namespace quillbox::core {

// Zeroes the whole buffer of `text`, past its length up to its capacity (where a longer earlier
// content may remain), in a way the compiler may not leave out, and empties it. The buffer stays
// allocated, so a later content of the same size reuses it.
void wipe(std::string& text);

}  // namespace quillbox::core
