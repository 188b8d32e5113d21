/*
 * Keeps a secret in a heap string that the returned GBytes points into; its free function wipes,
 * then deletes it.
 */
#include "shell/wiped_bytes.hpp"

#include "core/wipe.hpp"

namespace quillbox::shell {

GBytes* wiped_when_released(const std::string& text) {
  auto* copy = new std::string(text);
  return g_bytes_new_with_free_func(copy->data(), copy->size(), [](gpointer held) {
    auto* released = static_cast<std::string*>(held);
    core::wipe(*released);
    delete released;
  }, copy);
}

}  // namespace quillbox::shell
