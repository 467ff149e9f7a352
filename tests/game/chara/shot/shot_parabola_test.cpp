// The thrown shot: its arc, its pull, floors on the way up, and its turn
// toward the owner's lock-on target.
#include <gtest/gtest.h>

#include <cmath>

#include "game/chara/shot/shot_parabola.h"
#include "tests/game/chara/shot/shot_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

// The fixture adds one helper, so a test only describes its row and reads the arc back. Shots go
// into the manager's container, and the cases that reuse a row name or the owner call vanish
// before the next launch.
class ShotParabolaTest : public ShotFixture {
protected:
  Shot_Parabola* launch(const char* name, const Vector4& rotation = {}) {
    ShotLaunchParam r = request(name);
    r.rotation = rotation;
    auto* shot = new ("Shot_Parabola") Shot_Parabola(manager_->shotContainer(), "Shot_Parabola", r);
    shot->fire();
    return shot;
  }
};

// kindParams[0] holds the pull as a positive number; the shot reports it as a negative gravity.
// Both radii are zero.
ShotRowFields thrown(const char* name, float pull) {
  ShotRowFields f{.name = name, .kind = 3, .speed = 10.0f, .lifetime = -1.0f, .radiusStart = 0.0f, .radiusEnd = 0.0f};
  f.kindParams[0] = pull;
  return f;
}

// A pull of zero or below falls back to 9.8, while a positive one is taken as it stands, so
// LIGHT's 2 becomes a gravity of -2.
TEST_F(ShotParabolaTest, TheThrowFollowsItsArcWithTheRowsPullOrTheDefault) {
  ASSERT_TRUE(loadShots({ovn::test::shotRow(thrown("DEFAULT", 0.0f)), ovn::test::shotRow(thrown("NEGATIVE", -3.0f)),
                         ovn::test::shotRow(thrown("LIGHT", 2.0f))}));
  struct Case {
    const char* name;
    float gravity;
  };
  for (const Case& c : {Case{"DEFAULT", -9.8f}, Case{"NEGATIVE", -9.8f}, Case{"LIGHT", -2.0f}}) {
    Shot_Parabola* shot = launch(c.name);
    EXPECT_EQ(shot->getType(), 8);
    EXPECT_FLOAT_EQ(shot->getGravity(), c.gravity) << c.name;
    for (int i = 0; i < 5; ++i) frame();
    // The pull enters as g t^2.
    EXPECT_NEAR(shot->getPosition().z, 5.0f, 1e-4f) << c.name;
    // Five frames of 0.1 s make t = 0.5, so the default pull drops the shot 9.8 * 0.25 = 2.45 and
    // LIGHT drops 0.5. Half of g t^2 would give 1.225 and fail.
    EXPECT_NEAR(shot->getPosition().y, c.gravity * 0.25f, 1e-4f) << c.name;
    shot->vanish();
  }
}

TEST_F(ShotParabolaTest, AThrowStraightUpPassesAFloorOnTheWayUpAndLandsOnItComingDown) {
  // With speed and pull both 9.8 the height is 9.8t - 9.8t^2: it peaks at 2.45 after 0.5 s and is
  // back at 0 after 1 s.
  ShotRowFields up = thrown("UP", 9.8f);
  up.speed = 9.8f;
  ShotRowFields stops = up;
  stops.name = "STOPS";
  stops.stageCollision = 1;
  ASSERT_TRUE(loadShots({ovn::test::shotRow(up), ovn::test::shotRow(stops)}));
  // A negative quarter turn about x tips the forward z axis straight up.
  const Vector4 straightUp{-ovn::math::kPi / 2.0f, 0.0f, 0.0f, 0.0f};

  Shot_Parabola* free = launch("UP", straightUp);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_NEAR(free->getPosition().y, 9.8f * 0.5f - 9.8f * 0.25f, 1e-3f);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_NEAR(free->getPosition().y, 0.0f, 1e-3f);  // back through its launch point
  free->vanish();

  // A slab from 1.5 to 2.0 over the launch point.
  stage(Vector4{0.0f, 2.0f, 0.0f, 0.0f}, 4.0f, 0.5f, 4.0f);
  Shot_Parabola* stopped = launch("STOPS", straightUp);
  // At 0.3 s the height is 2.94 - 0.88 = 2.06, just above the slab's top, so the shot has already
  // passed through the slab without ending.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(stopped->getFlags2() & ShotBase::kShotEnding, 0u);
  EXPECT_GT(stopped->getPosition().y, 2.0f);
  // The fall crosses 2.0 between 0.7 s (2.06) and 0.8 s (1.57), which is the last of these five
  // frames.
  for (int i = 0; i < 5 && !(stopped->getFlags2() & ShotBase::kShotEnding); ++i) frame();
  EXPECT_EQ(stopped->getFlags2() & ShotBase::kShotEnding, ShotBase::kShotEnding);
}

TEST_F(ShotParabolaTest, TheThrowTurnsTowardALockOnTargetAheadAfterItsDelayForItsTime) {
  ShotRowFields homing = thrown("HOMING", 0.1f);
  homing.homingDelay = 0.15f;
  homing.homingTime = 0.2f;
  homing.homingYawRate = 90.0f;
  ASSERT_TRUE(loadShots({ovn::test::shotRow(homing)}));
  struct Case {
    const char* what;
    Vector4 target;
    bool turns;
  };
  // The third target is 0.3 aside and 0.6 ahead of the shot once it has flown one frame, about
  // 0.67 away and so inside the limit of 1.
  const Case cases[] = {
      {"ahead to the right", Vector4{100.0f, 0.0f, 100.0f, 0.0f}, true},
      {"behind", Vector4{10.0f, 0.0f, -100.0f, 0.0f}, false},
      {"closer than 1", Vector4{0.3f, 0.0f, 1.6f, 0.0f}, false},  // ahead of the shot at z 1
  };
  for (const Case& c : cases) {
    Fighter* target = fighter(c.what, 1, ActorBase::kCategoryEnemy, c.target);
    // The lock-on is set before the launch, and each case replaces the target of the one before.
    owner_->lockOn = target;
    Shot_Parabola* shot = launch("HOMING");
    EXPECT_EQ(shot->getHomingState(), Shot_Parabola::kThrowWaiting);
    frame();
    EXPECT_EQ(shot->getHomingState(), Shot_Parabola::kThrowWaiting);
    EXPECT_NEAR(shot->getPosition().x, 0.0f, 1e-5f);
    for (int i = 0; i < 4; ++i) frame();
    // The delay runs out in the second frame, which turns; the third ends
    // the homing time.
    EXPECT_EQ(shot->getHomingState(), Shot_Parabola::kThrowStraight) << c.what;
    // The homing state ends the same way in all three cases, so only the forward direction tells a
    // turn from a throw that went straight on.
    EXPECT_EQ(shot->getForward().x > 1e-3f, c.turns) << c.what;
    shot->vanish();
  }
}

}  // namespace
}  // namespace vask::test
