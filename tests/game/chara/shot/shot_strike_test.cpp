// The striking kinds: the spear that rises, hovers and dives at its aim,
// the jagged lightning bolt and the sweeping laser that fires its children
// along its trail.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/matrix.h"
#include "game/actor/trail_effect.h"
#include "game/chara/shot/shot_launcher.h"
#include "game/chara/shot/shot_lightning.h"
#include "game/chara/shot/shot_spear.h"
#include "game/chara/shot/shot_toss_laser.h"
#include "tests/game/chara/shot/shot_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kHalfPi = ovn::math::kPi / 2.0f;

class ShotStrikeTest : public ShotFixture {
protected:
  template <class Kind>
  Kind* launch(const char* name, const Vector4& at = {}, float yaw = 0.0f) {
    auto* shot = dynamic_cast<Kind*>(launchShot(request(name, at, yaw)));
    EXPECT_NE(shot, nullptr) << name;
    return shot;
  }
};

ShotRowFields spear(const char* name, float hover, float speed, float lifetime) {
  ShotRowFields f{.name = name, .kind = 8, .speed = speed, .lifetime = lifetime, .hitCount = -1};
  f.kindParams[1] = 10.0f;    // rises 10 per second
  f.kindParams[2] = 1000.0f;  // turns at once
  f.kindParams[3] = 2.0f;     // for 2
  f.kindParams[4] = hover;
  return f;
}

TEST_F(ShotStrikeTest, ASpearWithoutLockOnAimsAHundredAheadOfItsOwnerScattered) {
  ShotRowFields f = spear("SPEAR", 1.0f, 10.0f, -1.0f);
  f.kindParams[0] = 3.0f;
  ASSERT_TRUE(loadShots({shotRowOf(f)}));
  owner_->setPosition(Vector4{5.0f, 1.0f, 5.0f, 0.0f});
  owner_->setRotation(Vector4{0.0f, kHalfPi, 0.0f, 0.0f});  // facing +x
  for (int i = 0; i < 8; ++i) {
    auto* shot = launch<Shot_Spear>("SPEAR", owner_->getPosition());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getType(), 14);
    frame(0.125f);
    const Vector4 aim = shot->getAimPoint();
    EXPECT_LE(std::fabs(aim.x - 105.0f), 3.0f);
    EXPECT_EQ(aim.y, 1.0f);
    EXPECT_LE(std::fabs(aim.z - 5.0f), 3.0f);
    shot->vanish();
  }
}

TEST_F(ShotStrikeTest, ASpearRisesHoversTurnsToItsAimAndDivesUntilItPassesIt) {
  ASSERT_TRUE(loadShots({shotRowOf(spear("HOVER", 0.5f, 200.0f, 5.0f)), shotRowOf(spear("NOHOVER", 0.0f, 200.0f, 0.3f)),
                         shotRowOf(spear("SLOW", 0.5f, 10.0f, 0.3f))}));
  // Launched along +x; the owner faces +z, so the aim is (0, 0, 100).
  auto* hover = launch<Shot_Spear>("HOVER", Vector4{}, kHalfPi);
  auto* noHover = launch<Shot_Spear>("NOHOVER", Vector4{}, kHalfPi);
  auto* slow = launch<Shot_Spear>("SLOW", Vector4{}, kHalfPi);
  ASSERT_TRUE(hover && noHover && slow);
  frame(0.125f);
  EXPECT_NEAR(hover->getPosition().x, 1.25f, 1e-5f);
  frame(0.125f);  // risen 2.5 of 2: hovering, not moved this frame
  EXPECT_EQ(hover->getPhase(), Shot_Spear::kHovering);
  EXPECT_NEAR(hover->getPosition().x, 1.25f, 1e-5f);
  EXPECT_EQ(hover->getLifetime(), -1.0f);
  // Without hover time it dives the next frame and stays without lifetime.
  frame(0.125f);
  EXPECT_EQ(noHover->getPhase(), Shot_Spear::kDiving);
  EXPECT_EQ(noHover->getLifetime(), -1.0f);
  for (int i = 0; i < 3; ++i) frame(0.125f);
  // The hover ran out: the model points at the aim, the row's lifetime counts.
  EXPECT_EQ(hover->getPhase(), Shot_Spear::kHovering);
  EXPECT_NEAR(hover->getEffectRotation().y, std::atan2(-1.25f, 100.0f), 1e-4f);
  EXPECT_NEAR(hover->getLifetime(), 5.0f, 1e-6f);
  frame(0.125f);
  EXPECT_EQ(hover->getPhase(), Shot_Spear::kDiving);
  // The slow one's 0.3 s ran out before it got far.
  frame(0.125f);
  frame(0.125f);
  EXPECT_FALSE(listed(slow));
  // 25 a frame toward the aim, about 100 away: the fourth step stops just
  // short of it, the fifth would pass it and ends the spear instead.
  frame(0.125f);
  ASSERT_TRUE(listed(hover));
  EXPECT_NEAR(hover->getPosition().x, 0.0f, 0.01f);
  EXPECT_NEAR(hover->getPosition().z, 100.0f, 0.01f);
  frame(0.125f);
  frame(0.125f);  // ended in its step, gone at its next frame
  EXPECT_FALSE(listed(hover));
}

ShotRowFields bolt(const char* name, float lifetime, float share, float side, float down, float up) {
  ShotRowFields f{.name = name, .kind = 7, .speed = 10.0f, .lifetime = lifetime, .hitCount = -1};
  f.kindParams[0] = share;
  f.kindParams[1] = side;
  f.kindParams[2] = down;
  f.kindParams[3] = up;
  return f;
}

TEST_F(ShotStrikeTest, ASpearWhoseTurnRateIsNoNumberKeepsItsFacingFinite) {
  ShotRowFields f = spear("NANTURN", 0.25f, 50.0f, 2.0f);
  f.kindParams[2] = kNaN;
  ASSERT_TRUE(loadShots({shotRowOf(f)}));
  auto* shot = launch<Shot_Spear>("NANTURN", Vector4{}, kHalfPi);
  ASSERT_NE(shot, nullptr);
  std::int32_t phase = shot->getPhase();
  for (int i = 0; i < 16 && listed(shot); ++i) {
    const Vector4 r = shot->getEffectRotation();
    ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << "frame " << i;
    phase = shot->getPhase();
    frame(0.125f);
  }
  EXPECT_EQ(phase, Shot_Spear::kDiving);
}

TEST_F(ShotStrikeTest, ALightningBoltZigzagsAboutItsLineAndItsLastSegmentHeadsForTheLinesEnd) {
  ASSERT_TRUE(loadShots({shotRowOf(bolt("BOLT", 1.0f, 0.25f, 2.0f, 1.0f, 1.0f)),
                         shotRowOf(bolt("STRAIGHT", 1.0f, 0.25f, 0.0f, 0.0f, 0.0f))}));
  auto* jagged = launch<Shot_Lightning>("BOLT");
  auto* straight = launch<Shot_Lightning>("STRAIGHT");
  ASSERT_TRUE(jagged && straight);
  EXPECT_EQ(jagged->getType(), 13);
  ASSERT_NE(jagged->getTrail(), nullptr);
  const Vector4 start = jagged->getFlightStart();
  Vector4 atSegmentEnd[4];
  for (int f = 1; f <= 15; ++f) {
    frame(1.0f / 16.0f);
    EXPECT_NEAR(straight->getPosition().x, 0.0f, 1e-5f) << f;
    EXPECT_NEAR(straight->getPosition().y, start.y, 1e-5f) << f;
    EXPECT_NEAR(straight->getPosition().z, 10.0f * static_cast<float>(f) / 16.0f, 1e-4f) << f;
    if (f % 4 == 0) atSegmentEnd[f / 4 - 1] = jagged->getPosition();
  }
  // Segment ends: a quarter of the way each, pushed at most 2 aside and 1
  // up or down.
  for (int k = 0; k < 3; ++k) {
    const Vector4 e = atSegmentEnd[k] - start;
    EXPECT_NEAR(e.z, 2.5f * static_cast<float>(k + 1), 1e-4f) << k;
    EXPECT_LE(std::fabs(e.x), 2.0f) << k;
    EXPECT_LE(std::fabs(e.y), 1.0f) << k;
  }
  // The last segment: no offsets; three quarters of the way from the third
  // end toward the end of the line.
  EXPECT_EQ(jagged->getSegmentEnd(), 1.0f);
  EXPECT_EQ(jagged->getLateralOffset(), 0.0f);
  EXPECT_EQ(jagged->getVerticalOffset(), 0.0f);
  const Vector4 s = atSegmentEnd[2];
  const Vector4 target = s + (jagged->getPosition() - s) * (1.0f / 0.75f);
  EXPECT_NEAR(target.x, start.x, 1e-3f);
  EXPECT_NEAR(target.y, start.y, 1e-3f);
  EXPECT_NEAR(target.z, start.z + 10.0f, 1e-3f);
  EXPECT_GT(jagged->getTrail()->getUsedVertices(), 0u);
}

TEST_F(ShotStrikeTest, ALightningBoltWhoseRowCannotDivideStaysFinite) {
  ASSERT_TRUE(loadShots({shotRowOf(bolt("NEG", -1.0f, 0.25f, 1.0f, 1.0f, 1.0f)),
                         shotRowOf(bolt("NANLIFE", kNaN, 0.25f, 1.0f, 1.0f, 1.0f)),
                         shotRowOf(bolt("ZEROSHARE", 1.0f, 0.0f, 1.0f, 1.0f, 1.0f)),
                         shotRowOf(bolt("NANSHARE", 1.0f, kNaN, 1.0f, 1.0f, 1.0f)),
                         shotRowOf(bolt("NANRANGE", 1.0f, 0.25f, kNaN, kNaN, kNaN))}));
  std::vector<Shot_Lightning*> bolts;
  for (const char* name : {"NEG", "NANLIFE", "ZEROSHARE", "NANSHARE", "NANRANGE"}) {
    bolts.push_back(launch<Shot_Lightning>(name));
    ASSERT_NE(bolts.back(), nullptr);
  }
  for (int f = 0; f < 10; ++f) {
    frame(0.05f);
    for (Shot_Lightning* b : bolts) {
      if (!listed(b)) continue;
      EXPECT_TRUE(std::isfinite(b->getPosition().x) && std::isfinite(b->getPosition().y) &&
                  std::isfinite(b->getPosition().z))
          << b->getName() << " frame " << f;
    }
  }
  // An unlimited bolt goes a second's flight and stays there.
  for (int f = 0; f < 20; ++f) frame(0.05f);
  EXPECT_NEAR(bolts[0]->getPosition().z, 10.0f, 1e-3f);
}

ShotRowFields laser(const char* name, float sweep, float speed) {
  ShotRowFields f{.name = name, .kind = 13, .childShot = "KID", .speed = speed, .lifetime = 1.0f, .hitCount = -1,
                  .launchAngles = {0.0f, sweep, 0.0f}};
  f.kindParams[0] = 5.0f;   // reach
  f.kindParams[2] = 0.25f;  // wait before the children
  return f;
}

TEST_F(ShotStrikeTest, ASweepingLaserMarksItsTipEachFrameThenFiresItsChildrenFirstLastThenTheRest) {
  ASSERT_TRUE(loadShots({shotRowOf(laser("LASER", 30.0f, 10.0f)), shotRowOf(ShotRowFields{.name = "KID"})}));
  auto* shot = launch<Shot_TossLaser>("LASER");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->getType(), 24);
  const Vector4 origin = shot->getOrigin();
  for (int f = 0; f < 6; ++f) frame(0.25f);
  // Launched turned by 30 degrees, swept back through the aim to -30.
  EXPECT_EQ(shot->getPhase(), Shot_TossLaser::kWaiting);
  EXPECT_EQ(shot->getSweepAngle(), -30.0f);
  const auto& points = shot->getPoints();
  ASSERT_EQ(points.count(), 6u);
  for (std::uint32_t i = 0; i < points.count(); ++i) {
    EXPECT_LE(ovn::math::vectorLength3(points[i].position - origin), 5.0f + 1e-4f) << i;
  }
  // The tip follows the turning beam from +30 degrees round past the aim.
  float yaw = 1.0f;
  for (std::uint32_t i = 0; i < points.count(); ++i) {
    const Vector4 tip = points[i].position - origin;
    EXPECT_LT(std::atan2(tip.x, tip.z), yaw) << i;
    yaw = std::atan2(tip.x, tip.z);
  }
  EXPECT_NEAR(std::atan2(points[0].position.x, points[0].position.z), 30.0f * ovn::math::kPi / 180.0f, 1e-4f);
  EXPECT_LT(yaw, 0.0f);
  EXPECT_NE(playing(shot, Shot_TossLaser::kTrailId), nullptr);
  EXPECT_TRUE(launched_.empty());
  frame(0.25f);
  ASSERT_EQ(launched_.size(), 6u);
  const std::uint32_t order[] = {0, 5, 1, 2, 3, 4};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(launched_[i].position.x, points[order[i]].position.x, 1e-5f) << i;
    EXPECT_NEAR(launched_[i].position.z, points[order[i]].position.z, 1e-5f) << i;
    EXPECT_NEAR(launched_[i].rotation.y, points[order[i]].rotation.y, 1e-5f) << i;
  }
  EXPECT_EQ(playing(shot, Shot_TossLaser::kTrailId), nullptr);
  frame(0.25f);
  EXPECT_FALSE(listed(shot));
}

TEST_F(ShotStrikeTest, ASweepingLaserWhoseWaitIsNoNumberFiresAtOnceAndEnds) {
  ShotRowFields f = laser("NANWAIT", 30.0f, 10.0f);
  f.kindParams[2] = kNaN;
  ASSERT_TRUE(loadShots({shotRowOf(f), shotRowOf(ShotRowFields{.name = "KID"})}));
  auto* shot = launch<Shot_TossLaser>("NANWAIT");
  ASSERT_NE(shot, nullptr);
  for (int i = 0; i < 6; ++i) frame(0.25f);
  ASSERT_EQ(shot->getPhase(), Shot_TossLaser::kWaiting);
  frame(0.25f);
  EXPECT_EQ(launched_.size(), 6u);
  frame(0.25f);
  EXPECT_FALSE(listed(shot));
}

TEST_F(ShotStrikeTest, ASweepingLaserStopsItsTipAtAWallAndWithoutAnArcKeepsAtMost200Points) {
  ASSERT_TRUE(loadShots({shotRowOf(laser("WALLED", 10.0f, 10.0f)), shotRowOf(laser("FLAT", 0.0f, 10.0f)),
                         shotRowOf(laser("NOTIP", 10.0f, kNaN)), shotRowOf(ShotRowFields{.name = "KID"})}));
  stage(Vector4{0.0f, 5.0f, 3.5f, 0.0f}, 40.0f, 10.0f, 1.0f);  // a wall from z 3 to 4
  auto* walled = launch<Shot_TossLaser>("WALLED", Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  auto* flat = launch<Shot_TossLaser>("FLAT", Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  auto* noTip = launch<Shot_TossLaser>("NOTIP", Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  ASSERT_TRUE(walled && flat && noTip);
  for (int f = 0; f < 4; ++f) frame(0.25f);
  const auto& points = walled->getPoints();
  ASSERT_EQ(points.count(), 4u);
  EXPECT_LT(points[0].position.z, 3.0f);  // short of the wall yet
  for (std::uint32_t i = 1; i < points.count(); ++i) EXPECT_NEAR(points[i].position.z, 3.0f, 1e-3f) << i;
  // The tip that is not a number is never kept: no child at the end.
  for (int f = 0; f < 4; ++f) frame(0.25f);
  EXPECT_FALSE(listed(noTip));
  for (const ShotLaunchParam& r : launched_) EXPECT_TRUE(std::isfinite(r.position.x));
  EXPECT_EQ(launched_.size(), 6u);  // the walled laser's only
  for (int f = 0; f < 250; ++f) frame(0.25f);
  EXPECT_TRUE(listed(flat));
  EXPECT_EQ(flat->getPhase(), Shot_TossLaser::kSweeping);
  EXPECT_EQ(flat->getPoints().count(), Shot_TossLaser::kMaxPoints);
}

}  // namespace
}  // namespace vask::test
