/*
 * Overwrites a string's whole buffer with zeros before emptying it.
 */
#include "core/wipe.hpp"

#include <string.h>

namespace quillbox::core {

void wipe(std::string& text) {
  explicit_bzero(text.data(), text.capacity());
  text.clear();
}

}  // namespace quillbox::core
