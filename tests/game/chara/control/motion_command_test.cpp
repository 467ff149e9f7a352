/*
 * Checks the motion command set in both directions: names to ids and back, and reals and angles to
 * the integer words of a stream. The tests share no state and run tables of cases through free
 * functions.
 */
#include "game/chara/control/motion_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vask {
namespace {

TEST(MotionCommandSet, NamesGiveTheirIdsExactly) {
  struct Case {
    const char* name;
    std::int32_t id;
  };
  const Case cases[] = {{"LABEL", 0},    {"MOTION", 1},          {"GOTO", 13},       {"FRAMEWAIT", 19},
                        {"LOOPLABEL", 62}, {"END", 114},         {"CAMERA_3D_SHAKE", 125}, {"end", -1},
                        {"", -1},        {"END ", -1},           {"CAMERA_3D_SHAKE2", -1}};
  for (const Case& c : cases) EXPECT_EQ(motionCommandIdByName(c.name), c.id) << c.name;
  EXPECT_EQ(motionCommandIdByName(nullptr), -1);
  // Every name finds its own id.
  for (std::int32_t id = 0; id < kMotionCommandCount; ++id) EXPECT_EQ(motionCommandIdByName(motionCommandName(id)), id);
  EXPECT_EQ(motionCommandName(126), nullptr);
  EXPECT_EQ(motionCommandName(-1), nullptr);
}

TEST(MotionCommandSet, NumbersAreStoredTimesAThousandTruncated) {
  struct Case {
    float value;
    std::int32_t word;
  };
  // Truncation goes toward zero: -0.0015 becomes -1.5 and then -1, where rounding down would give
  // -2.
  const Case reals[] = {{12.5f, 12500}, {-1.0f, -1000}, {0.0015f, 1}, {-0.0015f, -1}, {3.0f, 3000}};
  for (const Case& c : reals) EXPECT_EQ(encodeMotionReal(c.value), c.word) << c.value;
  EXPECT_FLOAT_EQ(decodeMotionReal(-1000), -1.0f);
  // 90 degrees are 1.5708 radians, stored as 1570.
  EXPECT_EQ(encodeMotionAngle(90.0f), 1570);
  EXPECT_EQ(encodeMotionAngle(-180.0f), -3141);
  // Beyond the word's range the ends hold; NaN is 0.
  EXPECT_EQ(encodeMotionReal(1.0e9f), INT32_MAX);
  EXPECT_EQ(encodeMotionReal(-1.0e9f), INT32_MIN);
  EXPECT_EQ(encodeMotionReal(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace vask
