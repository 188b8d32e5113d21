// The hardening call, in a child process of its own so the test runner keeps its own settings.
#include "shell/process_hardening.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>

namespace quillbox::shell {
namespace {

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
  std::_Exit((hardened ? 0 : 1) | (no_core ? 0 : 2) | (not_dumpable ? 0 : 4));
}

TEST(ProcessHardening, TurnsCoreDumpsAndDumpabilityOff) {
  // A process starts dumpable, so the child's check sees the call's effect.
  ASSERT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
  EXPECT_EXIT(harden_and_report(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillbox::shell
