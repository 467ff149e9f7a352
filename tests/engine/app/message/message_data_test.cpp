/*
 * Checks the payload record and its lists as plain values, without creating a message system. The
 * tests share no state: each fills its own records with values derived from the loop index, so a
 * check can compute what any position must hold. They run from a fresh record, through reads past
 * the end and the move out of inline storage, to copying and assignment.
 */
#include "engine/app/message/message_data.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/app/message/message_system.h"

namespace vask::message {
namespace {

TEST(MessageRecords, FreshRecordsHaveTheirStatedDefaults) {
  appendData data;
  EXPECT_EQ(data.intsA.size(), 0u);
  EXPECT_EQ(data.intsB.size(), 0u);
  EXPECT_EQ(data.floats.size(), 0u);
  EXPECT_EQ(data.vectors.size(), 0u);
  EXPECT_EQ(data.bools.size(), 0u);
  EXPECT_EQ(data.routing, 1);
  EXPECT_EQ(data.tag, 0);
  EXPECT_EQ(data.sender, -1);

  MessageSystem::messageData slot;  // the nested name reaches the same record
  EXPECT_EQ(slot.category, 0);
  EXPECT_EQ(slot.code, 0);
  EXPECT_EQ(slot.target, -1);
  EXPECT_EQ(slot.extra, 0);
  EXPECT_EQ(slot.context, nullptr);
}

TEST(MessageRecords, IndexBeyondTheListReadsZero) {
  appendData data;
  for (int i = 0; i < 5; ++i) {
    data.pushInt(i + 1);
    data.pushVector({1.0f, 2.0f, 3.0f, 4.0f});
  }
  // Five pushes fill indexes 0 to 4, so index 5 is the first past the end and reads as 0.
  EXPECT_EQ(data.intsA.at(4), 5);
  EXPECT_EQ(data.intsA.at(5), 0);
  const ovn::math::Vector4 v = data.vectors.at(5);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
  EXPECT_EQ(v.w, 0.0f);
  EXPECT_EQ(data.bools.at(0), 0);
}

TEST(MessageRecords, NinthPushMovesTheListIntoItsOverflow) {
  InlineList<std::int32_t> list;
  for (int i = 0; i < 8; ++i) list.push(i * 10);
  EXPECT_EQ(list.size(), 8u);
  EXPECT_EQ(list.inlineCount(), 8u);
  EXPECT_TRUE(list.isInlineFull());
  EXPECT_EQ(list.overflow().capacity(), 0u);  // nothing allocated

  list.push(80);
  // The eight inline values move together with the ninth, so the inline count drops to 0 instead
  // of staying at 8.
  EXPECT_EQ(list.size(), 9u);
  EXPECT_EQ(list.inlineCount(), 0u);
  EXPECT_EQ(list.overflow().count(), 9u);
  EXPECT_EQ(list.overflow().capacity(), 16u);
  for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(list.at(i), static_cast<std::int32_t>(i * 10));

  // Twenty values exceed the capacity of 16 checked above, so the overflow must grow again without
  // losing order.
  for (int i = 9; i < 20; ++i) list.push(i * 10);
  EXPECT_EQ(list.size(), 20u);
  EXPECT_EQ(list.at(19), 190);
  EXPECT_EQ(list.at(20), 0);
}

TEST(MessageRecords, CopiesAreDeepAndTight) {
  appendData source;
  for (int i = 0; i < 9; ++i) source.intsB.push(i);
  source.pushBool(true);
  source.routing = 3;
  source.tag = 77;
  source.sender = 2;

  appendData copy(source);
  EXPECT_EQ(copy.intsB.size(), 9u);
  // Nine pushes need the overflow; the copy allocates for the count of 9, not with room to grow.
  EXPECT_EQ(copy.intsB.overflow().capacity(), 9u);
  EXPECT_NE(copy.intsB.overflow().data(), source.intsB.overflow().data());
  EXPECT_EQ(copy.bools.at(0), 1);
  EXPECT_EQ(copy.routing, 3);
  EXPECT_EQ(copy.tag, 77);
  EXPECT_EQ(copy.sender, 2);

  source.intsB.push(100);  // the copy does not follow its source
  EXPECT_EQ(copy.intsB.size(), 9u);

  // The target starts longer than the copy, so leftovers would show as size 12 or as -8 at index
  // 8.
  appendData assigned;
  for (int i = 0; i < 12; ++i) assigned.intsB.push(-i);
  assigned = copy;
  EXPECT_EQ(assigned.intsB.size(), 9u);
  EXPECT_EQ(assigned.intsB.at(8), 8);
  assigned = appendData();
  EXPECT_EQ(assigned.intsB.size(), 0u);
  EXPECT_EQ(assigned.sender, -1);
}

}  // namespace
}  // namespace vask::message
