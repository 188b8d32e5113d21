#pragma once
// Freed memory overwritten in the allocators that hold record text once the page is gone: the host
// (the engine's strings of the page's messages) and the engine's network process (what local
// storage held), under the settings of core/allocator_settings. The launcher (host/launcher)
// starts the program with them; a program started otherwise starts itself again with them. They
// reach the network process, which the host starts next; the web process, whose memory ends with
// it at every lock, starts without them and keeps the engine's faster allocator.

#include <expected>
#include <string>

namespace quillbox::shell {

// First thing in `main`: when the program was not started with the settings, runs it again in
// this process with them; returns only when they were there (or with why it could not run again).
std::expected<void, std::string> start_with_wiping_allocator(char** argv);

// Once the network process runs: takes the settings out of the environment, so the processes
// started later (the web processes, a browser) start without them.
void stop_passing_wiping_allocator_on();

}  // namespace quillbox::shell
