#pragma once

namespace quillbox {

// Assembles the application and runs it until it quits; ends the process with its exit status
// (101 for any failure during start-up). Arguments are the process's own, which the host ignores
// except for the test-only automation switch.
[[noreturn]] void run(int argc, char** argv);

}  // namespace quillbox
