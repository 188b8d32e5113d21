// The allocator settings in the environment: kept when present, and taken out again without
// touching the C library settings the user had given.
#include "shell/wiping_allocator.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quillbox::shell {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST(WipingAllocator, StartsWithoutRunningAgainWhenTheSettingsAreThere) {
  setenv("Malloc", "1", 1);
  setenv("GLIBC_TUNABLES", "glibc.malloc.check=1:glibc.malloc.tcache_count=0", 1);
  // Returning at all shows the program was not run again.
  EXPECT_TRUE(start_with_wiping_allocator(nullptr).has_value());
  unsetenv("Malloc");
  unsetenv("GLIBC_TUNABLES");
}

TEST(WipingAllocator, StopsPassingOnOnlyItsOwnSettings) {
  struct Case {
    const char* tunables;
    std::optional<std::string> left;
  };
  const Case cases[] = {
      {"glibc.malloc.tcache_count=0", std::nullopt},
      {"glibc.malloc.check=1:glibc.malloc.tcache_count=0", "glibc.malloc.check=1"},
      {"glibc.malloc.tcache_count=0:glibc.malloc.check=1", "glibc.malloc.check=1"},
      {"glibc.malloc.check=1:glibc.malloc.tcache_count=0:glibc.pthread.rseq=0", "glibc.malloc.check=1:glibc.pthread.rseq=0"},
      {"glibc.malloc.check=1", "glibc.malloc.check=1"},
  };
  for (const Case& each : cases) {
    setenv("Malloc", "1", 1);
    setenv("GLIBC_TUNABLES", each.tunables, 1);
    stop_passing_wiping_allocator_on();
    EXPECT_EQ(variable("Malloc"), std::nullopt) << each.tunables;
    EXPECT_EQ(variable("GLIBC_TUNABLES"), each.left) << each.tunables;
  }
  unsetenv("GLIBC_TUNABLES");
}

}  // namespace
}  // namespace quillbox::shell
