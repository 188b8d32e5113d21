#include "shell/engine_process_wait.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace quillbox::shell {
namespace {

// Starts a child that ends at once; it stays a zombie until reaped.
pid_t start_short_child() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  return child;
}

// The scan reads the files of every process on the machine. Processes that end while it reads
// them (the scan's own short children here) leave it with nothing to read, never with an error.
TEST(EngineProcessWaitTest, ScanningSurvivesProcessesEndingUnderIt) {
  std::atomic<bool> scanning = true;
  std::thread churn([&scanning] {
    while (scanning) waitpid(start_short_child(), nullptr, 0);
  });
  try {
    for (int scan = 0; scan < 300; scan++) EXPECT_TRUE(network_process_children().empty());
  } catch (...) {
    scanning = false;
    churn.join();
    FAIL() << "the scan threw while processes ended under it";
  }
  scanning = false;
  churn.join();
}

}  // namespace
}  // namespace quillbox::shell
