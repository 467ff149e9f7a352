// The orbiting kinds: the boomerang on its ellipse and the follower circling
// a point that moves with its owner.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/matrix.h"
#include "game/chara/shot/shot_boomelang.h"
#include "game/chara/shot/shot_follow.h"
#include "game/chara/shot/shot_launcher.h"
#include "tests/game/chara/shot/shot_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

constexpr float kTwoPi = 2.0f * ovn::math::kPi;

class ShotOrbitTest : public ShotFixture {
protected:
  // The shot of row name launched by the owner's request at its position.
  template <class Kind>
  Kind* launch(const char* name, float yaw = 0.0f) {
    auto* shot = dynamic_cast<Kind*>(launchShot(request(name, owner_->getPosition(), yaw)));
    EXPECT_NE(shot, nullptr) << name;
    return shot;
  }
  static void expectAt(const ShotBase* shot, const Vector4& at, const char* what) {
    EXPECT_NEAR(shot->getPosition().x, at.x, 1e-4f) << what;
    EXPECT_NEAR(shot->getPosition().y, at.y, 1e-4f) << what;
    EXPECT_NEAR(shot->getPosition().z, at.z, 1e-4f) << what;
  }
};

ShotRowFields boomerang(const char* name, float turnRate, float halfWidth, float halfLength, float turns) {
  ShotRowFields f{.name = name, .kind = 9, .speed = 100.0f, .lifetime = 0.1f, .hitCount = -1};
  f.kindParams[0] = turnRate;
  f.kindParams[1] = halfWidth;
  f.kindParams[2] = halfLength;
  f.kindParams[3] = turns;
  return f;
}

TEST_F(ShotOrbitTest, ABoomerangRunsItsEllipseFromTheBackEndAndEndsAfterItsTurnsWhateverItsLifetime) {
  ASSERT_TRUE(loadShots({shotRowOf(boomerang("BOOM", kTwoPi, 2.0f, 3.0f, 1.0f))}));
  auto* shot = launch<Shot_Boomelang>("BOOM");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->getType(), 15);
  expectAt(shot, Vector4{0.0f, 0.0f, -3.0f, 0.0f}, "start");
  frame(0.25f);  // a quarter turn: out to the side
  expectAt(shot, Vector4{-2.0f, 0.0f, 0.0f, 0.0f}, "quarter");
  frame(0.25f);
  expectAt(shot, Vector4{0.0f, 0.0f, 3.0f, 0.0f}, "half");
  frame(0.25f);
  frame(0.25f);
  // One turn after a second; the row's 0.1 s lifetime did not end it.
  EXPECT_TRUE(listed(shot));
  EXPECT_NEAR(shot->getAngleTravelled(), kTwoPi, 1e-4f);
  frame(0.25f);
  EXPECT_FALSE(listed(shot));
}

TEST_F(ShotOrbitTest, ABoomerangFollowsItsOwnerNoFasterThanItsSpeedUnlessItsEllipseIsPinned) {
  ShotRowFields slow = boomerang("SLOW", 0.0f, 2.0f, 3.0f, 5.0f);
  slow.speed = 4.0f;
  ShotRowFields pinned = boomerang("PINNED", 0.0f, 2.0f, 3.0f, 5.0f);
  pinned.kindParams[4] = 1.0f;
  ASSERT_TRUE(loadShots({shotRowOf(slow), shotRowOf(pinned)}));
  auto* follows = launch<Shot_Boomelang>("SLOW");
  auto* stays = launch<Shot_Boomelang>("PINNED");
  ASSERT_TRUE(follows && stays);
  EXPECT_TRUE(follows->followsOwner());
  EXPECT_FALSE(stays->followsOwner());
  owner_->setPosition(Vector4{10.0f, 0.0f, 0.0f, 0.0f});
  frame(0.25f);
  // Its point moved 10 along x; it covers one metre of that per frame.
  expectAt(follows, Vector4{1.0f, 0.0f, -3.0f, 0.0f}, "lagging");
  expectAt(stays, Vector4{0.0f, 0.0f, -3.0f, 0.0f}, "pinned");
}

TEST_F(ShotOrbitTest, ABoomerangAxisWithoutHalfWidthRunsStraightAtMinusItsValue) {
  ASSERT_TRUE(loadShots({shotRowOf(boomerang("RUN", 0.0f, -4.0f, 3.0f, 5.0f))}));
  // The ellipse turns with the owner (not the launch): a quarter about y,
  // so its x axis is world -z and its z axis world +x.
  owner_->setRotation(Vector4{0.0f, ovn::math::kPi / 2.0f, 0.0f, 0.0f});
  auto* shot = launch<Shot_Boomelang>("RUN");
  ASSERT_NE(shot, nullptr);
  expectAt(shot, Vector4{-3.0f, 0.0f, 0.0f, 0.0f}, "start");
  frame(0.5f);
  expectAt(shot, Vector4{-3.0f, 0.0f, -2.0f, 0.0f}, "run");
}

TEST_F(ShotOrbitTest, AFollowerCirclesItsOwnersPointAndWithRadiusZeroSitsOnOwnerPlusLaunchOffset) {
  ShotRowFields still{.name = "STILL", .kind = 2, .speed = 3.0f, .lifetime = -1.0f, .hitCount = -1,
                      .launchOffset = {1.0f, 2.0f, 3.0f}};
  ShotRowFields ring{.name = "RING", .kind = 2, .speed = kTwoPi / 4.0f, .lifetime = -1.0f, .hitCount = -1};
  ring.kindParams[0] = 2.0f;
  ASSERT_TRUE(loadShots({shotRowOf(still), shotRowOf(ring)}));
  owner_->setPosition(Vector4{5.0f, 0.0f, 5.0f, 0.0f});
  const float yaw = ovn::math::kPi / 2.0f;
  auto* sits = launch<Shot_Follow>("STILL", yaw);
  auto* circles = launch<Shot_Follow>("RING");
  ASSERT_TRUE(sits && circles);
  EXPECT_EQ(sits->getType(), 10);
  // The launch offset turned by the launch yaw, with the launch's small lift.
  const Vector4 offset = ovn::math::transform3x3(Vector4{1.0f, 2.006f, 3.0f, 0.0f},
                                                 ovn::math::makeRotationFromAngles(Vector4{0.0f, yaw, 0.0f, 0.0f}));
  owner_->setPosition(Vector4{7.0f, 0.0f, 5.0f, 0.0f});
  for (int i = 0; i < 4; ++i) frame(0.25f);
  expectAt(sits, Vector4{7.0f, 0.0f, 5.0f, 0.0f} + offset, "radius 0");
  // A quarter turn in a second: from +z round to +x of the owner.
  expectAt(circles, Vector4{9.0f, 0.006f, 5.0f, 0.0f}, "ring");
}

}  // namespace
}  // namespace vask::test
