// The play-time format of the save data: adding carries seconds and minutes,
// and damaged values (bad seconds, minutes past 59, hours at their limit)
// never hang the arithmetic or wrap the clock.
#include "game/save/play_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vask {
namespace {

PlayTime at(std::uint16_t hours, std::uint16_t minutes, float seconds) {
  PlayTime time;
  time.hours = hours;
  time.minutes = minutes;
  time.seconds = seconds;
  return time;
}

TEST(PlayTime, AdditionCarriesAndRefusesDamagedValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    PlayTime a, b, sum;
  };
  const Case cases[] = {
      {at(1, 59, 59.5f), at(0, 0, 1.0f), at(2, 0, 0.5f)},
      {at(0, 0, 0.0f), at(0, 0, 125.0f), at(0, 2, 5.0f)},
      {at(0, 59, 0.0f), at(0, 61, 0.0f), at(2, 0, 0.0f)},  // stored minutes past 59 carry
      {at(3, 0, 10.0f), at(0, 0, nan), at(3, 0, 10.0f)},   // bad seconds count as 0
      {at(3, 0, 10.0f), at(0, 0, inf), at(3, 0, 10.0f)},
      {at(3, 0, 10.0f), at(0, 0, -5.0f), at(3, 0, 10.0f)},
      {at(65535, 0, 10.0f), at(0, 0, 1.0f), at(65535, 0, 11.0f)},
      {at(65535, 59, 59.0f), at(0, 0, 2.0f), at(65535, 59, 60.0f)},  // the clock stops, never wraps
      {at(65000, 0, 0.0f), at(0, 0, 1e30f), at(65535, 59, 60.0f)},
  };
  for (const Case& c : cases) {
    const PlayTime sum = c.a + c.b;
    SCOPED_TRACE(::testing::Message() << c.a.hours << ":" << c.a.minutes << ":" << c.a.seconds << " + "
                                      << c.b.hours << ":" << c.b.minutes << ":" << c.b.seconds);
    EXPECT_EQ(sum.hours, c.sum.hours);
    EXPECT_EQ(sum.minutes, c.sum.minutes);
    // Seconds stay below 60 (a stopped clock shows the float just below).
    EXPECT_LT(sum.seconds, 60.0f);
    EXPECT_FLOAT_EQ(sum.seconds, c.sum.seconds);
  }
}

TEST(PlayTime, FramesAddUpAndBadFramesAddNothing) {
  PlayTime clock;
  for (int frame = 0; frame < 150 * 30; ++frame) clock.addSeconds(1.0f / 30.0f);
  EXPECT_EQ(clock.hours, 0);
  EXPECT_EQ(clock.minutes, 2);
  EXPECT_NEAR(clock.totalSeconds(), 150.0, 0.01);
  const PlayTime before = clock;
  clock.addSeconds(-1.0f);
  clock.addSeconds(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(clock, before);
}

}  // namespace
}  // namespace vask
