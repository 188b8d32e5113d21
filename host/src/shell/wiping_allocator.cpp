#include "shell/wiping_allocator.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/allocator_settings.hpp"
#include "core/exec_in_place.hpp"

namespace quillbox::shell {

std::expected<void, std::string> start_with_wiping_allocator(char** argv) {
  // The environment the program was started with, as the kernel keeps it: what the allocators
  // read, and what the program run again needs whole (GTK takes the launcher's startup id out of
  // `environ` as it loads, before `main`).
  std::ifstream started("/proc/self/environ", std::ios::binary);
  std::vector<std::string> environment;
  for (std::string entry; std::getline(started, entry, '\0');) environment.push_back(std::move(entry));
  if (started.bad()) return std::unexpected(std::string("cannot read the program's environment"));
  if (core::has_wiping_allocator(environment)) return {};
  // The program's own file: argv[0] may name anything.
  const int error = core::exec_in_place("/proc/self/exe", argv, core::with_wiping_allocator(std::move(environment)));
  return std::unexpected(std::string("cannot start the program again: ") + std::strerror(error));
}

void stop_passing_wiping_allocator_on() {
  unsetenv(std::string(core::engine_allocator_variable).c_str());
  const std::string tunables_name(core::tunables_variable);
  const char* tunables = std::getenv(tunables_name.c_str());
  const std::string rest = core::tunables_without_ours(tunables != nullptr ? tunables : "");
  if (rest.empty()) {
    unsetenv(tunables_name.c_str());
  } else {
    setenv(tunables_name.c_str(), rest.c_str(), 1);
  }
}

}  // namespace quillbox::shell
