#include "engine/render/draw/draw_helper.h"

#include <gtest/gtest.h>

#include <thread>

namespace ovn {
namespace {

TEST(DrawHelperThreadSlot, EachThreadKeepsItsOwnSlotAndIgnoresSlotsPastTheLast) {
  EXPECT_EQ(DrawHelper::threadSlot(), 0u);
  std::uint32_t seen[4] = {};
  std::thread worker([&seen] {
    seen[0] = DrawHelper::threadSlot();
    DrawHelper::setThreadSlot(1);
    seen[1] = DrawHelper::threadSlot();
    DrawHelper::setThreadSlot(2);  // past the last slot: ignored
    seen[2] = DrawHelper::threadSlot();
    DrawHelper::setThreadSlot(0);
    seen[3] = DrawHelper::threadSlot();
  });
  worker.join();
  EXPECT_EQ(seen[0], 0u);
  EXPECT_EQ(seen[1], 1u);
  EXPECT_EQ(seen[2], 1u);
  EXPECT_EQ(seen[3], 0u);
  EXPECT_EQ(DrawHelper::threadSlot(), 0u);  // the main thread never changed
}

}  // namespace
}  // namespace ovn
