#pragma once
// Waiting for the web engine's helper processes at exit. The network process writes the page's
// last local-storage changes a few hundred milliseconds after they are made; it flushes them when
// the engine lets go of it, and the application must not end before it has.

#include <chrono>
#include <sys/types.h>
#include <vector>

namespace quillbox::shell {

// This process's children whose command line names the web engine's network process (directly, or
// through the sandbox launcher).
std::vector<pid_t> network_process_children();

// Returns once none of `children` runs any more, or after `limit`, keeping the main context turning
// so the engine can finish its own shutdown messages.
void wait_for_exit(const std::vector<pid_t>& children, std::chrono::milliseconds limit);

}  // namespace quillbox::shell
