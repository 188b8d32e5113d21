#include <cstdio>

#include "lib.hpp"
#include "shell/process_hardening.hpp"
#include "shell/wiping_allocator.hpp"

namespace {

// The status of any failure during start-up, as `run` uses it.
constexpr int startup_failure_status = 101;

}  // namespace

int main(int argc, char** argv) {
  if (const auto restarted = quillbox::shell::start_with_wiping_allocator(argv); !restarted) {
    std::fprintf(stderr, "%s\n", restarted.error().c_str());
    return startup_failure_status;
  }
  // Before anything else, so no thread, library or engine process starts without it.
  if (const auto hardened = quillbox::shell::harden_process(); !hardened) {
    std::fprintf(stderr, "%s\n", hardened.error().c_str());
    return startup_failure_status;
  }
  quillbox::run(argc, argv);
}
