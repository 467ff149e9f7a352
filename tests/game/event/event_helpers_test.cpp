// The invoker's helpers on their own: the event stack's pick and
// withdrawal, and the command arguments' lists.
#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_stack.h"

namespace vask {
namespace {

// Empties the stack and returns the name ids in the order they would be picked. The id is read
// before popTop(), which removes the entry that top points to. The loop ends because top() gives
// null on an empty stack.
std::vector<std::uint32_t> drain(EventStackList& stack) {
  std::vector<std::uint32_t> order;
  while (EventStackInfo* top = stack.top()) {
    order.push_back(top->eventNameId);
    stack.popTop();
  }
  return order;
}

TEST(EventStackList, PicksByOrderAndThenPriority) {
  const std::uint32_t a = ovn::crc32String("a"), b = ovn::crc32String("b"), c = ovn::crc32String("c");
  EventStackList byOrder(false);
  // The first argument is the order and the third the priority. Orders 1, 3, 3 drain as b, c, a:
  // the higher order goes first, and of two equal entries the one pushed earlier.
  byOrder.push(1, "a", 2, false, 0, nullptr, 0);
  byOrder.push(3, "b", 2, false, 0, nullptr, 0);
  byOrder.push(3, "c", 2, false, 0, nullptr, 0);
  byOrder.push(1, nullptr, 2, false, 0, nullptr, 0);  // no name: nothing
  EXPECT_EQ(drain(byOrder), (std::vector<std::uint32_t>{b, c, a}));

  EventStackList byPriority(true);
  // With priority on, b's 10 beats a's 2 although its order is only 1 against 5. The same two
  // entries below, with priority off, give a.
  byPriority.push(5, "a", 2, false, 0, nullptr, 0);
  byPriority.push(1, "b", 10, false, 0, nullptr, 0);
  EXPECT_EQ(byPriority.top()->eventNameId, b);
  EventStackList orderOnly(false);
  orderOnly.push(5, "a", 2, false, 0, nullptr, 0);
  orderOnly.push(1, "b", 10, false, 0, nullptr, 0);
  EXPECT_EQ(orderOnly.top()->eventNameId, a);
  // An empty stack has no index to pick, so the answer is -1.
  EXPECT_EQ(EventStackList(true).pick(), -1);
}

TEST(EventStackList, WithdrawsOneTagAndCopiesArguments) {
  EventStackList stack(true);
  CommandArgumentList arguments;
  CommandValueList values;
  values.addInt(3);
  arguments.add(10, 11, values);
  stack.push(1, "a", 2, true, 1, &arguments, 7);
  stack.push(1, "b", 2, false, 0, nullptr, 0);
  stack.push(1, "c", 2, false, 0, nullptr, 7);
  // A later change of the list passed in leaves the stacked copy alone.
  arguments.clear();
  ASSERT_NE(stack.at(0)->arguments, nullptr);
  EXPECT_EQ(stack.at(0)->arguments->find(10, 11)->getInt(0), 3);
  EXPECT_TRUE(stack.at(0)->skipNow);
  // Tag 0 means untagged: b was pushed with 0, yet nothing is withdrawn.
  EXPECT_FALSE(stack.removeByTag(0));
  // One call removes every entry with the tag, here a and c, and leaves b.
  EXPECT_TRUE(stack.removeByTag(7));
  ASSERT_EQ(stack.count(), 1u);
  EXPECT_TRUE(stack.contains("b"));
  EXPECT_FALSE(stack.contains("a"));
}

TEST(CommandArguments, TheFirstValuesOfAPairStay) {
  CommandArgumentList list;
  CommandValueList first;
  first.addInt(1);
  CommandValueList second;
  second.addInt(2);
  list.add(10, 11, first);
  // The pair 10, 11 is taken, so these values are dropped. The pair 10, 12 differs in its second
  // number and gets its own entry, hence a count of 2.
  list.add(10, 11, second);
  list.add(10, 12, second);
  EXPECT_EQ(list.count(), 2u);
  EXPECT_EQ(list.find(10, 11)->getInt(0), 1);
  EXPECT_EQ(list.find(9, 11), nullptr);

  CommandArgumentList copy;
  copy.add(1, 1, first);
  // Copying a whole argument list replaces the old content: the pair 1, 1 is gone afterwards.
  copy.copyFrom(list);
  EXPECT_EQ(copy.count(), 2u);
  EXPECT_EQ(copy.find(1, 1), nullptr);
}

TEST(CommandArguments, ReadsOutsideAListGiveDefaults) {
  CommandValueList values;
  EXPECT_EQ(values.isSet(), 0);
  for (int i : {1, 2, 3}) values.addInt(i);
  values.addString("");
  values.addString(static_cast<const char*>(nullptr));
  EXPECT_EQ(values.isSet(), 1);
  EXPECT_EQ(values.getInt(-1), 0);
  // Three integers fill the indices 0 to 2, so 3 is the first one outside.
  EXPECT_EQ(values.getInt(3), 0);
  EXPECT_EQ(values.getInt(2), 3);
  EXPECT_STREQ(values.getString(0), "");  // stored empty: not null
  EXPECT_EQ(values.getString(2), nullptr);
  EXPECT_EQ(values.getPointer(0), nullptr);
  // The default matrix is not all zero: its first row begins 1, 0, as in an identity matrix.
  EXPECT_FLOAT_EQ(values.getMatrix(0).row[0].x, 1.0f);
  EXPECT_FLOAT_EQ(values.getMatrix(0).row[0].y, 0.0f);
  EXPECT_FALSE(values.getBool(-5));
  EXPECT_EQ(values.getWideString(0), nullptr);
  values.clear();
  EXPECT_EQ(values.isSet(), 0);
  EXPECT_EQ(values.intCount(), 0u);
}

TEST(CommandArguments, CopyFromKeepsListsTheOtherLacks) {
  CommandValueList own;
  own.addInt(4);
  own.addString("old");
  CommandValueList strings;
  strings.addString("new");
  strings.addString("two");
  // Unlike the argument list's copy, this works per value type. The source has no integers, so the
  // 4 stays; its two strings replace "old" and are not appended, which would make three.
  own.copyFrom(strings);
  EXPECT_EQ(own.intCount(), 1u);
  EXPECT_EQ(own.getInt(0), 4);
  EXPECT_EQ(own.stringCount(), 2u);
  EXPECT_STREQ(own.getString(0), "new");
}

}  // namespace
}  // namespace vask
