// The airborne damage states' shared rules: start and descent labels by
// sub-kind for enemies and others, the random sub-kind, the stuck fall and
// the lying character's slowing.
#include "game/chara/damage/float_damage_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/name_id.h"
#include "engine/core/random.h"

namespace vask {
namespace {

std::uint32_t id(const char* name) { return ovn::crc32String(name); }

TEST(FloatDamageRulesTest, StartAndDescentLabelsFollowTheSubKindAndTheCharactersRows) {
  struct Case {
    bool enemy;
    std::int32_t subKind;
    const char* start;
    const char* descent;
    std::int32_t kept;
  };
  const Case cases[] = {
      {true, 0, "FLOATDAMAGE_START", "FLOATDAMAGE_DOWN_START", 0},
      {true, 1, "FLOATDAMAGE_P_START", "FLOATDAMAGE_P_DOWN_START", 1},
      {false, 1, "FLOATDAMAGE_START", "FLOATDAMAGE_DOWN_START", 0},  // a hero has no POWER labels
      {false, 2, "FLOATDAMAGE_T_START", "FLOATDAMAGE_T_DOWN_START", 2},
      {true, 4, "FLOATDAMAGE_START", "FLOATDAMAGE_DOWN_START", 0},
      {true, 5, "FLOATDAMAGE_START", "FLOATDAMAGE_DOWN_START", 0},
      {true, 9, "FLOATDAMAGE_START", "FLOATDAMAGE_DOWN_START", 0},  // outside the table: plain
      {false, -2, "FLOATDAMAGE_START", "FLOATDAMAGE_DOWN_START", 0},
  };
  for (const Case& c : cases) {
    const FloatLabelChoice choice = chooseFloatStartLabel(c.enemy, c.subKind, false);
    EXPECT_EQ(choice.label, id(c.start)) << c.enemy << " " << c.subKind;
    EXPECT_EQ(choice.subKind, c.kept) << c.enemy << " " << c.subKind;
    EXPECT_EQ(floatDescentLabel(c.enemy, choice.subKind), id(c.descent)) << c.enemy << " " << c.subKind;
  }
}

TEST(FloatDamageRulesTest, ARandomSubKindDrawsAmongTheFirstThreeLabels) {
  const std::uint32_t seed = ovn::randomSeed.load();
  ovn::setRandomSeed(7);
  const std::uint32_t enemyStarts[] = {id("FLOATDAMAGE_START"), id("FLOATDAMAGE_P_START"), id("FLOATDAMAGE_T_START")};
  std::set<std::int32_t> enemyKinds;
  std::set<std::int32_t> otherKinds;
  for (int i = 0; i < 60; ++i) {
    const FloatLabelChoice enemy = chooseFloatStartLabel(true, 3, false);
    ASSERT_GE(enemy.subKind, 0);
    ASSERT_LE(enemy.subKind, 2);
    EXPECT_EQ(enemy.label, enemyStarts[enemy.subKind]);
    enemyKinds.insert(enemy.subKind);
    // Always drawn, whatever the sub-kind; a hero's draw of POWER falls back.
    const FloatLabelChoice other = chooseFloatStartLabel(false, 2, true);
    EXPECT_NE(other.subKind, 1);
    EXPECT_NE(other.label, 0u);
    otherKinds.insert(other.subKind);
  }
  ovn::setRandomSeed(seed);
  EXPECT_EQ(enemyKinds.size(), 3u);
  EXPECT_EQ(otherKinds, (std::set<std::int32_t>{0, 2}));
}

TEST(FloatDamageRulesTest, AFallThatDropsLessThanOneCentimetreInHalfASecondIsStuck) {
  FallStuckCheck check;
  check.start(5.0f);
  const float dt = 1.0f / 30.0f;
  float height = 5.0f;
  int stuckAt = -1;
  // Falling properly for a second: never stuck.
  for (int frame = 0; frame < 30; ++frame) {
    height -= 0.1f;
    EXPECT_FALSE(check.step(-3.0f, dt, height)) << frame;
  }
  // Caught on a ledge: 0.005 in the next half second.
  for (int frame = 0; frame < 30 && stuckAt < 0; ++frame) {
    height -= 0.0003f;
    if (check.step(-3.0f, dt, height)) stuckAt = frame;
  }
  EXPECT_GE(stuckAt, 0);
  // Rising or hanging never counts.
  FallStuckCheck rising;
  rising.start(1.0f);
  for (int frame = 0; frame < 60; ++frame) EXPECT_FALSE(rising.step(0.0f, dt, 1.0f));
}

TEST(FloatDamageRulesTest, ALyingCharacterSlowsDownAndStops) {
  const ovn::math::Vector4 v{2.0f, 0.0f, 0.0f, 0.0f};
  EXPECT_FLOAT_EQ(slowLyingVelocity(v, 0.05f).x, 1.8f);
  EXPECT_FLOAT_EQ(slowLyingVelocity(v, 1.0f).x, 0.0f);
  EXPECT_FLOAT_EQ(slowLyingVelocity(ovn::math::Vector4{0.1f, 0.0f, 0.0f, 0.0f}, 0.05f).x, 0.0f);  // 0.09: stops
}

}  // namespace
}  // namespace vask
