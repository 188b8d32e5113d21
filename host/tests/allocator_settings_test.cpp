// The environment that has every freed block overwritten: added to what the user gave, recognised
// once there, and taken out again without touching the user's own C library settings.
#include "core/allocator_settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillbox::core {
namespace {

using Environment = std::vector<std::string>;

TEST(AllocatorSettings, AddsBothSettingsAndKeepsTheUsersTunables) {
  struct Case {
    Environment given;
    Environment expected;
  };
  const Case cases[] = {
      {{"HOME=/home/ada"}, {"HOME=/home/ada", "Malloc=1", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"}},
      {{"GLIBC_TUNABLES=glibc.malloc.check=3", "HOME=/h"},
       {"HOME=/h", "Malloc=1", "GLIBC_TUNABLES=glibc.malloc.check=3:glibc.malloc.tcache_count=0"}},
      // Ours, there already, is not named twice; a Malloc of any value is replaced.
      {{"Malloc=0", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.pthread.rseq=0"},
       {"Malloc=1", "GLIBC_TUNABLES=glibc.pthread.rseq=0:glibc.malloc.tcache_count=0"}},
  };
  for (const Case& each : cases) {
    const Environment result = with_wiping_allocator(each.given);
    EXPECT_EQ(result, each.expected);
    EXPECT_TRUE(has_wiping_allocator(result));
  }
}

TEST(AllocatorSettings, RecognisesBothSettingsOnly) {
  EXPECT_FALSE(has_wiping_allocator({}));
  EXPECT_FALSE(has_wiping_allocator({"Malloc=1"}));
  EXPECT_FALSE(has_wiping_allocator({"GLIBC_TUNABLES=glibc.malloc.tcache_count=0"}));
  EXPECT_FALSE(has_wiping_allocator({"Malloc=1", "GLIBC_TUNABLES=glibc.malloc.tcache_count=01"}));
  EXPECT_FALSE(has_wiping_allocator({"MallocX=1", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"}));
  EXPECT_TRUE(has_wiping_allocator({"Malloc=", "GLIBC_TUNABLES=a=1:glibc.malloc.tcache_count=0"}));
}

TEST(AllocatorSettings, TakesOutOnlyItsOwnTunable) {
  struct Case {
    const char* given;
    const char* left;
  };
  const Case cases[] = {
      {"glibc.malloc.tcache_count=0", ""},
      {"glibc.malloc.check=1:glibc.malloc.tcache_count=0", "glibc.malloc.check=1"},
      {"glibc.malloc.tcache_count=0:glibc.malloc.check=1", "glibc.malloc.check=1"},
      {"glibc.malloc.check=1:glibc.malloc.tcache_count=0:glibc.pthread.rseq=0", "glibc.malloc.check=1:glibc.pthread.rseq=0"},
      {"glibc.malloc.check=1", "glibc.malloc.check=1"},
      {"", ""},
  };
  for (const Case& each : cases) EXPECT_EQ(tunables_without_ours(each.given), each.left) << each.given;
}

}  // namespace
}  // namespace quillbox::core
