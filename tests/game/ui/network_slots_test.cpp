/*
 * Checks how a slot number gives its member index and its side relative to the local slot.
 */
#include "game/ui/network_slots.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(NetworkSlots, PlacesAndSidesOfTheEightSlots) {
  struct Case {
    std::int32_t slot, local, member, side;
  };
  // Two slots share a member, so slot 5 gives 5 / 2 = 2. Side 0 means both slots are even or both
  // odd: 5 and 3 give 0, 6 and 3 give 1.
  const Case cases[] = {
      {0, 0, 0, 0}, {1, 0, 0, 1}, {5, 3, 2, 0}, {6, 3, 3, 1}, {7, 7, 3, 0},
      // Slots outside 0 to 7 (a peer's) are refused.
      {8, 0, -1, -1}, {-1, 0, -1, -1}, {2, 9, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memberIndexOfSlot(c.slot), c.member) << c.slot;
    EXPECT_EQ(relativeSideOfSlot(c.slot, c.local), c.side) << c.slot << " " << c.local;
  }
}

}  // namespace
}  // namespace vask
