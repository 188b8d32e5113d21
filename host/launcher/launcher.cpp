// The command users run: starts the program (quillbox-host) in its place with the allocator
// settings in its environment (core/allocator_settings), which the engine reads as the program
// starts. Linked against the C++ library alone, it costs next to nothing; the program, started
// without it, would have to start itself a second time for them.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/allocator_settings.hpp"
#include "core/exec_in_place.hpp"

namespace {

// The status of any failure during start-up, as the program's own.
constexpr int startup_failure_status = 101;

// The program beside this command in a build folder; once installed, under the library folder,
// at the same place relative to the command.
std::string program_path() {
  std::string self(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length <= 0) return {};
  self.resize(static_cast<std::size_t>(length));
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  for (const std::string& candidate : {folder + QUILLBOX_PROGRAM_NAME, folder + QUILLBOX_INSTALLED_PROGRAM}) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

int main(int, char** argv) {
  const std::string program = program_path();
  if (program.empty()) {
    std::fprintf(stderr, "cannot find %s beside this command or at %s\n", QUILLBOX_PROGRAM_NAME, QUILLBOX_INSTALLED_PROGRAM);
    return startup_failure_status;
  }
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  // argv[0] as the user gave it: GTK names the program after it.
  const int error = quillbox::core::exec_in_place(program.c_str(), argv,
                                                  quillbox::core::with_wiping_allocator(std::move(environment)));
  std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(error));
  return startup_failure_status;
}
