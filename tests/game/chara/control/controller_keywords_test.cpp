// The controllers' keyword tables: a keyword's name id finds its kind, any
// other name none, and the constants are the single-precision values.
#include "game/chara/control/controller_keywords.h"

#include <gtest/gtest.h>

namespace vask::control_keywords {
namespace {

TEST(ControllerKeywords, ANameIdFindsItsKindAndOtherNamesNone) {
  struct Case {
    const char* name;
    std::int32_t action;
    std::int32_t reaction;
  };
  const Case cases[] = {
      {"far_away", 1, -1},      {"jump_over", 2, -1},      {"consecutive_jump", 4, -1}, {"just_look", 5, -1},
      {"jump_reaction", 0, 0},  {"dash_reaction", 0, 1},   {"guard_reaction", 0, 2},    {"far_away ", 0, -1},
      {"FAR_AWAY", 0, -1},      {"", 0, -1},
  };
  for (const Case& c : cases) {
    // The table ids are the run-time name ids of the words.
    const std::uint32_t id = ovn::crc32String(c.name);
    EXPECT_EQ(kindOf(kHeroAiActions, id, 0), c.action) << c.name;
    EXPECT_EQ(kindOf(kHeroAiReactions, id, -1), c.reaction) << c.name;
  }
  EXPECT_EQ(kHeroAiCue, ovn::crc32String("xb_common_enm_011_04"));
  EXPECT_EQ(kEnemyCueB, ovn::crc32String("xb_common_any_011_01"));
}

TEST(ControllerKeywords, TheAnglesAreTheSinglePrecisionProducts) {
  EXPECT_EQ(kHeroAiAngle70, 1.2217305f);
  EXPECT_EQ(kHeroAiAngle65, 1.134464f);
  EXPECT_EQ(kEnemyAngle45, 0.78539819f);
  EXPECT_EQ(kEnemyAngle30, 0.52359879f);
  EXPECT_EQ(kPadDiagonals[2].x, 0.6f);
  EXPECT_EQ(kPadDiagonals[2].z, -0.6f);
  EXPECT_EQ(kUp.y, 1.0f);
}

}  // namespace
}  // namespace vask::control_keywords
