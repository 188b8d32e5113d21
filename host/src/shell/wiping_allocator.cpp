#include "shell/wiping_allocator.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
  const std::string earlier = tunables();
  const std::string wanted = earlier.empty() ? std::string(no_thread_cache) : earlier + ":" + std::string(no_thread_cache);
  if (setenv(engine_allocator_variable, "1", 1) != 0 || setenv(tunables_variable, wanted.c_str(), 1) != 0) {
    return std::unexpected(std::string("cannot set the allocator up: ") + std::strerror(errno));
  }
  // The program's own file: argv[0] may name anything.
  execv("/proc/self/exe", argv);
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
