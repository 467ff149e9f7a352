// The homing shot: which point it follows, how it turns, when it stops.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/matrix.h"
#include "game/chara/shot/shot_homing.h"
#include "tests/game/chara/shot/shot_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

// Builds homing shots straight from one-row parameter sets and checks their target, state and yaw
// through the fixture's frames. Enemies have to carry an attach point before a shot can follow
// them, so the enemy helper adds one, and the tests then read or change that point to see or break
// the link. Without a lock-on the shot picks its own point; with owner_->lockOn set it takes that
// fighter. Later launches depend on what earlier ones have claimed, so the order of launches
// matters.
ovn::test::DbRecord homingRow(const char* name, float delay, float time, float rate) {
  return ovn::test::shotRow(ShotRowFields{.name = name, .kind = 1, .lifetime = -1.0f, .hitCount = -1,
                                          .radiusStart = 0.0f, .radiusEnd = 0.0f, .homingDelay = delay, .homingTime = time,
                                          .homingPitchRate = rate, .homingYawRate = rate});
}

class ShotHomingTest : public ShotFixture {
protected:
  // Calls fire() itself, so a target that is already in range can be read on return, before any
  // frame has run.
  Shot_Homing* launch(const char* name) {
    auto* shot = new ("Shot_Homing") Shot_Homing(manager_->shotContainer(), "Shot_Homing", request(name));
    shot->fire();
    return shot;
  }
  Fighter* enemy(const char* name, const Vector4& at, std::int32_t camp = 1) {
    Fighter* f = fighter(name, camp, ActorBase::kCategoryEnemy, at);
    f->addPoint();
    return f;
  }
};

// NEAR wins by its sideways offset, 1 against 2 for FAR, although FAR is closer to the launch
// point (about 4.5 against 8.1). BEHIND has a smaller offset but a negative z. ALLY is also
// kCategoryEnemy, so it is camp 0 that rules it out.
TEST_F(ShotHomingTest, LineModeTakesThePointNearestTheLineAheadThatNoOtherShotFollows) {
  ASSERT_TRUE(loadShots({homingRow("H", 0.0f, -1.0f, 5.0f)}));
  enemy("BEHIND", Vector4{0.5f, 0.0f, -5.0f, 0.0f});
  enemy("ONLINE", Vector4{0.0f, 0.0f, 5.0f, 0.0f});  // measure 0: never taken
  Fighter* nearLine = enemy("NEAR", Vector4{1.0f, 0.0f, 8.0f, 0.0f});
  Fighter* farther = enemy("FAR", Vector4{2.0f, 0.0f, 4.0f, 0.0f});
  enemy("ALLY", Vector4{0.2f, 0.0f, 5.0f, 0.0f}, 0);
  Shot_Homing* first = launch("H");
  EXPECT_EQ(first->getType(), 9);
  EXPECT_EQ(first->getHomingState(), Shot_Homing::kHomingOn);
  EXPECT_EQ(first->getHomingTarget(), nearLine);
  EXPECT_EQ(nearLine->getAttachPoints()[0].flags[1], 1);
  EXPECT_EQ(launch("H")->getHomingTarget(), farther);
  EXPECT_EQ(launch("H")->getHomingTarget(), nullptr);  // both points followed

  // A shot that is gone lets its point go.
  first->vanish();
  frame();
  // Runs one pass more than the countdown, so that the shot is deleted before the flag is read;
  // first must not be used after this.
  for (int pass = 0; pass <= ovn::TaskBase::kDeleteCountdown; ++pass) manager_->shotContainer()->deleteDeadChildren();
  EXPECT_EQ(nearLine->getAttachPoints()[0].flags[1], 0);

  // In lock-on mode every shot follows the owner's target.
  owner_->lockOn = nearLine;
  // Earlier shots have claimed points, yet two launches in a row get the same one: the followed
  // mark does not exclude a point here.
  EXPECT_EQ(launch("H")->getHomingTarget(), nearLine);
  EXPECT_EQ(launch("H")->getHomingTarget(), nearLine);
}

TEST_F(ShotHomingTest, TheShotTurnsAtItsRatesUntilItsTimeIsUpOrItHits) {
  ASSERT_TRUE(loadShots({homingRow("ENDLESS", 0.0f, -1.0f, 5.0f), homingRow("TIMED", 0.0f, 0.25f, 5.0f),
                         homingRow("RIGID", 0.0f, -1.0f, 0.0f), homingRow("LATE", 0.25f, -1.0f, 5.0f)}));
  // Lock-on mode lets all four follow the one point, far enough for the
  // flight not to change its bearing much.
  owner_->lockOn = enemy("E", Vector4{2000.0f, 0.0f, 2000.0f, 0.0f});
  Shot_Homing* endless = launch("ENDLESS");
  Shot_Homing* timed = launch("TIMED");
  Shot_Homing* rigid = launch("RIGID");
  Shot_Homing* late = launch("LATE");
  for (Shot_Homing* shot : {endless, timed, rigid, late}) ASSERT_EQ(shot->getHomingTarget(), owner_->lockOn);
  // The delay holds back the turning, not the choice of target, which was already set at launch.
  EXPECT_EQ(late->getHomingState(), Shot_Homing::kHomingWait);

  // 5 degrees per 1/30 s at dt 0.1: 15 degrees a frame.
  frame();
  EXPECT_NEAR(endless->getRotation().y, 15.0f * ovn::math::kPi / 180.0f, 1e-4f);
  EXPECT_EQ(rigid->getRotation().y, 0.0f);
  // Five frames make 0.5 s. ENDLESS could have turned 75 degrees but stops at the target's bearing
  // of 45. TIMED has 0.15 s and then 0.05 s left after its two turning frames, and its time runs
  // out in the third without a turn.
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_NEAR(endless->getRotation().y, ovn::math::kPi / 4.0f, 5e-3f);
  EXPECT_EQ(endless->getHomingState(), Shot_Homing::kHomingOn);
  EXPECT_EQ(timed->getHomingState(), Shot_Homing::kHomingStraight);
  EXPECT_NEAR(timed->getRotation().y, 30.0f * ovn::math::kPi / 180.0f, 1e-4f);  // two frames of turning
  EXPECT_EQ(late->getHomingState(), Shot_Homing::kHomingOn);
  EXPECT_EQ(rigid->getRotation().y, 0.0f);

  DamageInfo damage;
  damage.hitFloat4 = 1.0f;
  HitResult result;
  // ENDLESS has no time limit, so only the hit can end its homing; the state is read after the
  // next frame.
  endless->onHit(damage, result);
  frame();
  EXPECT_EQ(endless->getHomingState(), Shot_Homing::kHomingStraight);
}

TEST_F(ShotHomingTest, AShotKeepsSearchingUntilItFindsATargetAndFliesStraightOnceItLosesIt) {
  ASSERT_TRUE(loadShots({homingRow("H", 0.0f, -1.0f, 5.0f)}));
  Shot_Homing* shot = launch("H");
  frame();
  EXPECT_EQ(shot->getHomingTarget(), nullptr);
  EXPECT_EQ(shot->getRotation().y, 0.0f);
  // The enemy appears after the launch, so one frame goes to finding it and the turn is checked
  // after another.
  Fighter* e = enemy("E", Vector4{20.0f, 0.0f, 20.0f, 0.0f});
  frame();
  EXPECT_EQ(shot->getHomingTarget(), e);
  frame();
  EXPECT_GT(shot->getRotation().y, 0.0f);

  struct Case {
    const char* what;
    void (*lose)(Fighter&);
  };
  const Case cases[] = {
      {"disabled", [](Fighter& f) { f.getAttachPoints()[0].used = 0; }},
      {"taken", [](Fighter& f) { f.getAttachPoints()[0].flags[0] = 1; }},
      {"inactive", [](Fighter& f) { f.setActive(false); }},
  };
  // The target is lost before the shot's first frame. It stands to the left, so even a single
  // frame of turning would give a negative yaw; exactly 0 shows that the loss is noticed before
  // the turn.
  for (const Case& c : cases) {
    Fighter* target = enemy(c.what, Vector4{-20.0f, 0.0f, 20.0f, 0.0f});
    owner_->lockOn = target;
    Shot_Homing* lost = launch("H");
    ASSERT_EQ(lost->getHomingTarget(), target) << c.what;
    c.lose(*target);
    frame();
    EXPECT_EQ(lost->getHomingState(), Shot_Homing::kHomingStraight) << c.what;
    EXPECT_EQ(lost->getRotation().y, 0.0f) << c.what;
  }
}

}  // namespace
}  // namespace vask::test
