/*
 * Scans the arguments after the program name for one exact switch, and only once automation itself
 * has been requested.
 */
#include "shell/no_bridge_switch.hpp"

#if QUILLBOX_WEBDRIVER

#include <string_view>

#include "shell/automation.hpp"

namespace quillbox::shell {

bool bridge_left_out(int argc, char** argv) {
  if (!automation_requested(argc, argv)) return false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--no-bridge") return true;
  }
  return false;
}

}  // namespace quillbox::shell

#endif
