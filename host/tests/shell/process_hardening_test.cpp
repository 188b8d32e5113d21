// The hardening call, in a child process of its own so the test runner keeps its own settings.
#include "shell/process_hardening.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quillbox::shell {
namespace {

// Whether a block too large for the allocator's per-thread cache reads as the fill byte once freed
// (past its first bytes, where the allocator keeps its own links). Reading freed memory is what
// the check is about; it runs in the child alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
bool freed_memory_overwritten() {
  constexpr std::size_t size = 4096;
  constexpr std::size_t links = 64;
  auto* block = static_cast<unsigned char*>(std::malloc(size));
  std::memset(block, 'r', size);
  std::free(block);
  const volatile unsigned char* freed = block;
  for (std::size_t at = links; at < size; ++at) {
    if (freed[at] != 0xa5) return false;
  }
  return true;
}

// The child's exit status says what it found: 0 only when every setting took.
[[noreturn]] void harden_and_report() {
  // Core dumps on as far as this process may turn them on (a runner started with `ulimit -c 0`
  // would otherwise pass the limit check without the call doing anything).
  rlimit core{.rlim_cur = RLIM_INFINITY, .rlim_max = RLIM_INFINITY};
  if (setrlimit(RLIMIT_CORE, &core) != 0 && getrlimit(RLIMIT_CORE, &core) == 0) {
    core.rlim_cur = core.rlim_max;
    setrlimit(RLIMIT_CORE, &core);
  }
  const bool hardened = harden_process().has_value();
  const bool limit_read = getrlimit(RLIMIT_CORE, &core) == 0;
  const bool no_core = limit_read && core.rlim_cur == 0 && core.rlim_max == 0;
  const bool not_dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
  const bool overwritten = freed_memory_overwritten();
  const char* passed_on = std::getenv("MALLOC_PERTURB_");
  const bool children_told = passed_on != nullptr && std::string_view(passed_on) == "165";
  std::_Exit((hardened ? 0 : 1) | (no_core ? 0 : 2) | (not_dumpable ? 0 : 4) | (overwritten ? 0 : 8) |
             (children_told ? 0 : 16));
}

TEST(ProcessHardening, TurnsCoreDumpsAndDumpabilityOffAndOverwritesFreedMemory) {
  // A process starts dumpable, so the child's check sees the call's effect.
  ASSERT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
  EXPECT_EXIT(harden_and_report(), ::testing::ExitedWithCode(0), "");
}

#pragma GCC diagnostic pop

}  // namespace
}  // namespace quillbox::shell
