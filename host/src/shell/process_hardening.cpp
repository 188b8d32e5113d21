#include "shell/process_hardening.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace quillbox::shell {

std::expected<void, std::string> harden_process() {
  const rlimit no_core{.rlim_cur = 0, .rlim_max = 0};
  if (setrlimit(RLIMIT_CORE, &no_core) != 0) {
    return std::unexpected(std::string("cannot turn core dumps off: ") + std::strerror(errno));
  }
  // Also keeps other processes of the user from reading this one's memory through ptrace or /proc;
  // the process itself still reads its own /proc/self entries.
  if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    return std::unexpected(std::string("cannot make the process non-dumpable: ") + std::strerror(errno));
  }
  return {};
}

}  // namespace quillbox::shell
