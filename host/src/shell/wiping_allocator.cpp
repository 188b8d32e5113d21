#include "shell/wiping_allocator.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace quillbox::shell {
namespace {

constexpr const char* engine_allocator_variable = "Malloc";
constexpr const char* tunables_variable = "GLIBC_TUNABLES";
constexpr std::string_view no_thread_cache = "glibc.malloc.tcache_count=0";

std::string tunables() {
  const char* value = std::getenv(tunables_variable);
  return value != nullptr ? value : "";
}

bool thread_cache_off() { return tunables().find(no_thread_cache) != std::string::npos; }

}  // namespace

std::expected<void, std::string> start_with_wiping_allocator(char** argv) {
  if (std::getenv(engine_allocator_variable) != nullptr && thread_cache_off()) return {};
  // The environment the program was started with, as the kernel keeps it: GTK takes the launcher's
  // startup id out of `environ` as it loads, before `main`, and the program run again needs it.
  std::ifstream started("/proc/self/environ", std::ios::binary);
  std::vector<std::string> environment;
  for (std::string entry; std::getline(started, entry, '\0');) {
    if (entry.starts_with(std::string(engine_allocator_variable) + "=")) continue;
    if (entry.starts_with(std::string(tunables_variable) + "=")) continue;
    environment.push_back(std::move(entry));
  }
  if (started.bad()) return std::unexpected(std::string("cannot read the program's environment"));
  const std::string earlier = tunables();
  environment.push_back(std::string(engine_allocator_variable) + "=1");
  environment.push_back(std::string(tunables_variable) + "=" + (earlier.empty() ? "" : earlier + ":") +
                        std::string(no_thread_cache));
  std::vector<char*> pointers;
  for (std::string& entry : environment) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  // The program's own file: argv[0] may name anything.
  execve("/proc/self/exe", argv, pointers.data());
  return std::unexpected(std::string("cannot start the program again: ") + std::strerror(errno));
}

void stop_passing_wiping_allocator_on() {
  unsetenv(engine_allocator_variable);
  std::string rest = tunables();
  if (const auto at = rest.find(no_thread_cache); at != std::string::npos) {
    rest.erase(at, no_thread_cache.size());
    // The separator the item came with, before or after it.
    if (at > 0 && rest[at - 1] == ':') {
      rest.erase(at - 1, 1);
    } else if (at < rest.size() && rest[at] == ':') {
      rest.erase(at, 1);
    }
  }
  if (rest.empty()) {
    unsetenv(tunables_variable);
  } else {
    setenv(tunables_variable, rest.c_str(), 1);
  }
}

}  // namespace quillbox::shell
