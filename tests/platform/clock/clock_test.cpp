/*
 * Checks both modes of the process-wide clock: in manual mode time moves only through advanceNs
 * and sleepNs, and in real mode successive readings never decrease.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformClock, ManualModeMovesOnlyWhenTold) {
  platform::clock::setManual(true);
  std::int64_t start = platform::clock::nowNs();
  EXPECT_EQ(platform::clock::nowNs(), start);
  platform::clock::advanceNs(2500000);
  EXPECT_EQ(platform::clock::nowNs(), start + 2500000);
  // A sleep in manual mode advances the clock instead of waiting.
  platform::clock::sleepNs(1000000000LL);
  EXPECT_EQ(platform::clock::nowNs(), start + 1002500000LL);
  // The sum is divided, not its parts: from a start of 0, 1002500000 ns truncates to 1002 ms.
  EXPECT_EQ(platform::clock::timeGetTime(), static_cast<std::uint32_t>((start + 1002500000LL) / 1000000));
  platform::clock::setManual(false);
  EXPECT_FALSE(platform::clock::isManual());
}

TEST(PlatformClock, RealClockNeverGoesBackwards) {
  std::int64_t a = platform::clock::nowNs();
  std::int64_t b = platform::clock::nowNs();
  EXPECT_LE(a, b);
  EXPECT_EQ(platform::clock::frequency(), 1000000000LL);
}

}  // namespace
