/*
 * Checks the power-of-two test and the rounding up and down, including the edges of the 32-bit
 * range.
 */
#include "engine/core/power_of_two.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ovn {
namespace {

// Zero counts as a power and rounds to itself both ways.
TEST(PowerOfTwo, StatedValues) {
  struct Case {
    std::uint32_t x;
    bool isPower;
    std::uint32_t next;
    std::uint32_t floor;
  } cases[] = {
      {0, true, 0, 0},
      {1, true, 1, 1},
      {2, true, 2, 2},
      {3, false, 4, 2},
      {5, false, 8, 4},
      {64, true, 64, 64},
      {65, false, 128, 64},
      {0x7FFFFFFFu, false, 0x80000000u, 0x40000000u},
      {0x80000000u, true, 0x80000000u, 0x80000000u},
      {0x80000001u, false, 0, 0x80000000u},  // no 32-bit power above: wraps
      {0xFFFFFFFFu, false, 0, 0x80000000u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPowerOfTwo(c.x), c.isPower) << c.x;
    EXPECT_EQ(nextPowerOfTwo(c.x), c.next) << c.x;
    EXPECT_EQ(floorPowerOfTwo(c.x), c.floor) << c.x;
  }
}

TEST(PowerOfTwo, EveryPowerIsItsOwnNextAndFloor) {
  for (int bit = 0; bit < 32; ++bit) {
    std::uint32_t p = std::uint32_t{1} << bit;
    EXPECT_TRUE(isPowerOfTwo(p));
    EXPECT_EQ(nextPowerOfTwo(p), p);
    EXPECT_EQ(floorPowerOfTwo(p), p);
    // The neighbour checks do not hold for the two smallest powers: for bit 0, p + 1 is 2, itself
    // a power; for bit 1, p - 1 is 1, whose next power is 1.
    if (bit > 1) {
      EXPECT_FALSE(isPowerOfTwo(p + 1));
      EXPECT_EQ(nextPowerOfTwo(p - 1), p);
      EXPECT_EQ(floorPowerOfTwo(p + 1), p);
    }
  }
}

}  // namespace
}  // namespace ovn
