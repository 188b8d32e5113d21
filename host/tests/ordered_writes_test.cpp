#include "services/ordered_writes.hpp"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/background.hpp"

namespace quillbox::services {
namespace {

// Writes that start when the queue lets them and finish when the test says so.
struct HeldWrites {
  std::vector<int> started;
  std::vector<std::function<void()>> finish;

  OrderedWrites::Write write(int number) {
    return [this, number](std::function<void()> done) {
      started.push_back(number);
      finish.push_back(std::move(done));
    };
  }
};

TEST(OrderedWritesTest, WritesRunOneAtATimeInTheOrderAskedAndCountAsPendingUntilDone) {
  ASSERT_FALSE(platform::background_work_pending());
  auto writes = std::make_shared<OrderedWrites>();
  HeldWrites held;
  for (int number = 1; number <= 3; ++number) writes->run(held.write(number));
  EXPECT_EQ(held.started, std::vector<int>{1});
  EXPECT_TRUE(platform::background_work_pending());

  held.finish[0]();
  EXPECT_EQ(held.started, (std::vector<int>{1, 2}));
  // A second word from a write that has already finished starts nothing more.
  held.finish[0]();
  EXPECT_EQ(held.started, (std::vector<int>{1, 2}));

  held.finish[1]();
  EXPECT_EQ(held.started, (std::vector<int>{1, 2, 3}));
  // The last write, not yet started while the others ran, kept quitting waiting all along.
  EXPECT_TRUE(platform::background_work_pending());
  held.finish[2]();
  EXPECT_FALSE(platform::background_work_pending());

  // The queue starts again at once when it is empty.
  writes->run(held.write(4));
  EXPECT_EQ(held.started, (std::vector<int>{1, 2, 3, 4}));
  held.finish[3]();
  EXPECT_FALSE(platform::background_work_pending());
}

}  // namespace
}  // namespace quillbox::services
