#include "shell/wiping_allocator.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/allocator_settings.hpp"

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
  environment = core::with_wiping_allocator(std::move(environment));
  std::vector<char*> entries;
  for (std::string& entry : environment) entries.push_back(entry.data());
  entries.push_back(nullptr);
  // The program's own file: argv[0] may name anything.
  execve("/proc/self/exe", argv, entries.data());
  return std::unexpected(std::string("cannot start the program again: ") + std::strerror(errno));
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
