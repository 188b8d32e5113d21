/*
 * Turns a count of wrong passwords into a wait: 5 give 3 seconds, 24 or more give 60.
 */
#include "core/unlock_tries.hpp"

#include <algorithm>

namespace quillbox::core {

std::chrono::milliseconds unlock_wait(int failures) {
  if (failures < free_unlock_tries) return std::chrono::milliseconds{0};
  return std::min(unlock_wait_step * (failures - free_unlock_tries + 1), unlock_wait_max);
}

}  // namespace quillbox::core
