/*
 * Checks, by filling both halves and the tail of a slot array, that clearSlots empties the slots
 * alone and that resetIfClear empties the tail as well, but only while the table's flag is down.
 */
#include "game/net/net_slot_table.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

bool slotZero(const NetSlot& slot) {
  for (std::uint8_t b : slot.payload) {
    if (b) return false;
  }
  return slot.words[0] == 0 && slot.words[1] == 0 && slot.words[2] == 0;
}

// Touches opposite ends of the slots, byte 239 and word 2 in one half, byte 0 and word 0 in the
// other, so a slot that is only partly cleared is noticed.
void fill(NetSlotArray& a) {
  for (NetSlot& s : a.first.slots) s.payload[239] = s.words[2] = 7;
  for (NetSlot& s : a.second.slots) s.payload[0] = s.words[0] = 9;
  a.tailWords[1] = 5;
  a.tailFlag = true;
}

bool allSlotsZero(const NetSlotArray& a) {
  for (const NetSlot& s : a.first.slots) {
    if (!slotZero(s)) return false;
  }
  for (const NetSlot& s : a.second.slots) {
    if (!slotZero(s)) return false;
  }
  return true;
}

TEST(NetSlotTable, ResetsClearWhatTheyNameAndResetIfClearWaitsForTheFlag) {
  NetSlotTable table;
  EXPECT_TRUE(table.flag());
  EXPECT_TRUE(allSlotsZero(table.slots()));

  fill(table.slots());
  table.resetIfClear();  // the flag is set: nothing
  EXPECT_EQ(table.slots().first.slots[0].words[2], 7u);
  EXPECT_EQ(table.slots().tailWords[1], 5u);

  table.slots().clearSlots();
  EXPECT_TRUE(allSlotsZero(table.slots()));
  EXPECT_EQ(table.slots().tailWords[1], 5u);
  EXPECT_TRUE(table.slots().tailFlag);

  fill(table.slots());
  table.setFlag(false);
  table.resetIfClear();
  EXPECT_TRUE(allSlotsZero(table.slots()));
  EXPECT_EQ(table.slots().tailWords[1], 0u);
  EXPECT_FALSE(table.slots().tailFlag);
  EXPECT_FALSE(table.flag());
}

}  // namespace
}  // namespace vask
