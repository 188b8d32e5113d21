#pragma once
// Freed memory overwritten in the allocators that hold record text once the page is gone: the host
// (strings the engine makes of the page's messages) and the engine's network process (what local
// storage held). The C library's allocator overwrites what is freed (see process_hardening), but
// not the small blocks it caches per thread, nor what the engine frees into an allocator of its
// own. Started with `Malloc` set, the engine allocates through the C library instead, and with
// the C library's per-thread cache off every freed block is overwritten. Both are read as a
// process starts (the engine's allocator before `main`), so the host starts itself again with
// them, and they reach the network process, which the host starts next. The web process, whose
// memory ends with it at every lock, starts without them and keeps the engine's faster allocator.

#include <expected>
#include <string>

namespace quillbox::shell {

// First thing in `main`: when the settings are not in the environment yet, puts them there and
// runs the program again in this process; returns only when they were there already (or with why
// the program could not be run again).
std::expected<void, std::string> start_with_wiping_allocator(char** argv);

// Once the network process runs: takes the settings out of the environment, so the processes
// started later (the web processes, a browser) start without them.
void stop_passing_wiping_allocator_on();

}  // namespace quillbox::shell
