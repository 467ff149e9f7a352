#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(StoreCallbacks, RunInPostingOrderOnTheCallingThread) {
  std::vector<int> order;
  std::thread::id runner;
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i) {
      platform::store::postCompletion([&, i] {
        order.push_back(i);
        runner = std::this_thread::get_id();
      });
    }
  });
  poster.join();
  EXPECT_TRUE(order.empty());  // nothing runs before the pump
  platform::store::runCallbacks();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(runner, std::this_thread::get_id());
}

TEST(StoreCallbacks, CompletionPostedDuringARunWaitsForTheNext) {
  int second = 0;
  platform::store::postCompletion([&] { platform::store::postCompletion([&] { ++second; }); });
  platform::store::runCallbacks();
  EXPECT_EQ(second, 0);
  platform::store::runCallbacks();
  EXPECT_EQ(second, 1);
}

}  // namespace
