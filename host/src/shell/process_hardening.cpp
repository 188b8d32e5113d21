#include "shell/process_hardening.hpp"

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quillbox::shell {
namespace {

// The byte freed memory is overwritten with.
constexpr int freed_memory_fill = 0xa5;

}  // namespace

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
  // The C library's allocator overwrites what is freed, here and in the engine's helper processes
  // (which read the setting from the environment as they start), so a buffer of a library that
  // carried record text (a message's copy, parsed JSON, a storage page) does not keep it once
  // freed; wiping_allocator makes that every freed block of the host and the network process.
  if (mallopt(M_PERTURB, freed_memory_fill) != 1) {
    return std::unexpected(std::string("cannot have freed memory overwritten"));
  }
  if (setenv("MALLOC_PERTURB_", std::to_string(freed_memory_fill).c_str(), 1) != 0) {
    return std::unexpected(std::string("cannot pass the allocator setting on: ") + std::strerror(errno));
  }
  return {};
}

}  // namespace quillbox::shell
