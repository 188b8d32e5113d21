#include "core/wipe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quillbox::core {
namespace {

// The buffer is read through a pointer taken before the wipe: the wipe keeps the buffer, so the
// bytes it leaves are those a later reader of that memory would find.
TEST(Wipe, LeavesNoByteOfTheTextInItsBuffer) {
  struct Case {
    const char* reason;
    std::string before;
    std::string current;
  };
  const Case cases[] = {
      {"a short text, kept inside the string object itself", "", "hunter2"},
      {"a long text, kept on the heap", "", std::string(200, 'p')},
      {"a shorter text that replaced a longer one: the longer one's tail lies past the length", std::string(200, 'q'),
       "short"},
  };
  for (const Case& test : cases) {
    std::string text = test.before;
    text = test.current;
    const char* buffer = text.data();
    const std::size_t capacity = text.capacity();
    wipe(text);
    EXPECT_TRUE(text.empty()) << test.reason;
    ASSERT_EQ(text.data(), buffer) << test.reason;
    EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char byte) { return byte == '\0'; })) << test.reason;
  }
}

}  // namespace
}  // namespace quillbox::core
