// The iron maiden device: its drop and clear distance, the bounce and the
// landing shot (event packet 24 from an owner driven here), the open
// loops, the close on captives, the crush's direct hits and the emptied
// captive list (event packet 39), and the ends without opening.
#include <gtest/gtest.h>

#include <cmath>

#include "game/actor/actor_packets.h"
#include "tests/game/chara/parts/parts_world.h"

namespace vask::test::parts_iron_maiden_test {
namespace {

using ovn::math::Vector4;

class IronMaidenTest : public PartsWorldTest {
protected:
  // Online, member index's hero (driven here or by the network) with
  // ground 0.05 below its device, started.
  PartsIronMaiden* startedOnline(std::int32_t index, bool network) {
    goOnline();
    ground(0.0f);
    hero_ = deviceHero(Vector4{0.0f, 0.05f, 0.0f, 0.0f});
    member(hero_, index, network);
    PartsIronMaiden* part = device(hero_);
    part->start(kDevicePosition);
    return part;
  }
  Hero* hero_ = nullptr;
};

TEST_F(IronMaidenTest, TheDropBouncesOnceLandsWithItsShotOpensAndCrushesNobody) {
  ground(0.0f);
  // Ground 0.05 below the device.
  Hero* hero = deviceHero(Vector4{0.0f, 0.05f, 0.0f, 0.0f});
  PartsIronMaiden* part = device(hero);
  ASSERT_NE(part, nullptr);
  EXPECT_FALSE(part->isVisible());

  part->start(kDevicePosition);
  EXPECT_EQ(part->state(), PartsIronMaiden::kFalling);
  EXPECT_TRUE(part->isVisible());
  EXPECT_TRUE(part->isHeld());
  EXPECT_EQ(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
  EXPECT_NEAR(part->position().z, 5.0f, 1e-4f);
  EXPECT_EQ(playing(part, PartsIronMaiden::kEffectId), effectPackage(0));
  stopEffects(part, PartsIronMaiden::kEffectId);

  // The first contact bounces; the next one lands, shoots and opens.
  part->update(kFrameSeconds);
  EXPECT_EQ(part->landPhase(), 2);
  EXPECT_NEAR(part->position().y, 0.06f, 1e-4f);
  EXPECT_EQ(playing(part, PartsIronMaiden::kEffectId), effectPackage(1));
  EXPECT_TRUE(shots_.empty());
  part->update(kFrameSeconds);
  EXPECT_EQ(part->state(), PartsIronMaiden::kOpening);
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(shots_[0].shotId, ovn::crc32String("IM_SHOT"));
  EXPECT_NEAR(shots_[0].position.z, 5.0f, 1e-4f);
  EXPECT_EQ(shots_[0].hitMask, hero->getHostileTeams());
  EXPECT_NE(shots_[0].hitSerial, 0u);
  EXPECT_EQ(part->loopsLeft(), 2);
  EXPECT_FLOAT_EQ(part->holdTime(), 0.5f);

  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kOpen));
  EXPECT_EQ(playing(part, PartsIronMaiden::kLoopEffectId), effectPackage(2));
  // Two loops of the open motion, then the close without captives: no delay,
  // no closing effect.
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kClosingDelay));
  EXPECT_EQ(part->loopsLeft(), 0);
  EXPECT_EQ(playing(part, PartsIronMaiden::kLoopEffectId), nullptr);
  EXPECT_EQ(part->timer(), 0.0f);
  stopEffects(part, PartsIronMaiden::kEffectId);
  part->update(kFrameSeconds);
  EXPECT_EQ(part->state(), PartsIronMaiden::kClosing);
  EXPECT_EQ(playing(part, PartsIronMaiden::kEffectId), nullptr);
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kHolding));
  EXPECT_EQ(playing(part, PartsIronMaiden::kLoopEffectId), effectPackage(5));
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kEnding));
  EXPECT_EQ(playing(part, PartsIronMaiden::kCrushEffectId), effectPackage(6));
  EXPECT_EQ(playing(part, PartsIronMaiden::kLoopEffectId), nullptr);
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kIdle));
  EXPECT_FALSE(part->isVisible());
  EXPECT_FALSE(part->isHeld());
  EXPECT_NE(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
  EXPECT_EQ(shots_.size(), 1u);
}

TEST_F(IronMaidenTest, AFallingDeviceBouncesAtAFifthOfItsSpeedReversed) {
  ground(0.0f);
  PartsIronMaiden* part = device(deviceHero(Vector4{0.0f, 1.0f, 0.0f, 0.0f}));
  part->start(kDevicePosition);
  float before = 0.0f;
  for (int frame = 0; frame < 60 && part->landPhase() == 1; ++frame) {
    before = part->fallSpeed();
    part->update(kFrameSeconds);
  }
  ASSERT_EQ(part->landPhase(), 2);
  // The step's speed (its acceleration is gravity less the speed before),
  // then the bounce.
  const float falling = before + (PartsIronMaiden::kGravity - before) * kFrameSeconds;
  EXPECT_LT(falling, 0.0f);
  EXPECT_NEAR(part->fallSpeed(), falling * PartsIronMaiden::kBounce, 1e-4f);
  EXPECT_NEAR(part->position().y, 0.06f, 1e-4f);
}

TEST_F(IronMaidenTest, WithoutGroundWithinTwoSecondsTheDeviceFinishesUnopened) {
  Hero* hero = deviceHero();
  PartsIronMaiden* part = device(hero);
  part->start(kDevicePosition);
  int frames = 0;
  for (; frames < 120 && part->state() == PartsIronMaiden::kFalling; ++frames) part->update(kFrameSeconds);
  EXPECT_EQ(part->state(), PartsIronMaiden::kIdle);
  // 2.0 s of falling (a frame more when the frames' sum falls just short).
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61);
  EXPECT_TRUE(shots_.empty());
  EXPECT_FALSE(part->isVisible());
  EXPECT_NE(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
}

TEST_F(IronMaidenTest, TheDropStopsAtAWallAndEndsWhenTheOwnerLeavesTheArea) {
  // A wall whose face stands 3 ahead; both rays meet it at the same
  // distance.
  stage().add(Vector4{0.0f, 10.0f, 4.0f, 0.0f}, 10.0f, 20.0f, 2.0f);
  Hero* hero = deviceHero();
  PartsIronMaiden* part = device(hero);
  part->start(kDevicePosition);
  EXPECT_NEAR(part->position().z, 3.0f, 1e-3f);
  // Turned a quarter, the owner drops it along x (the wall is not there).
  hero->setRotation(Vector4{0.0f, ovn::math::kPi / 2.0f, 0.0f, 0.0f});
  part->start(kDevicePosition);
  EXPECT_NEAR(part->position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(part->position().z, 0.0f, 1e-3f);

  hero->setArea(7, 1);
  part->update(kFrameSeconds);
  EXPECT_EQ(part->state(), PartsIronMaiden::kIdle);
  EXPECT_FALSE(part->isVisible());
  // Without its record the device stays idle, free of its joint, hidden.
  part->start(ovn::crc32String("CH004_NONE"));
  EXPECT_EQ(part->state(), PartsIronMaiden::kIdle);
  EXPECT_EQ(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
  EXPECT_FALSE(part->isVisible());
}

TEST_F(IronMaidenTest, OnlineTheCaptivesAreCrushedAndTheirListClearedForThePeers) {
  PartsIronMaiden* part = startedOnline(0, false);
  Hero* hero = hero_;
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kOpening));
  // The landing shot goes to the peers.
  const auto bullets = sent(kEventTypeShotLaunch);
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0].size(), kShotLaunchPacketSize);

  Fighter* first = enemy("FIRST", Vector4{0.0f, 0.0f, 4.0f, 0.0f});
  Fighter* second = enemy("SECOND", Vector4{1.0f, 0.0f, 5.0f, 0.0f});
  hero->holdActor(first);
  hero->holdActor(second);
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kClosingDelay));
  // Captives: a delay before the close, and the closing effect.
  EXPECT_FLOAT_EQ(part->timer(), 0.2f);
  stopEffects(part, PartsIronMaiden::kEffectId);
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kClosing));
  EXPECT_EQ(playing(part, PartsIronMaiden::kEffectId), effectPackage(3));
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kEnding));

  for (Fighter* captive : {first, second}) {
    ASSERT_EQ(captive->taken.size(), 1u) << captive->getName();
    const HitInfo& hit = captive->taken[0];
    EXPECT_EQ(hit.attacker, hero);
    EXPECT_EQ(hit.reactionId, ovn::crc32String(PartsIronMaiden::kCrushReaction));
    EXPECT_EQ(hit.altReactionId, hit.reactionId);
    EXPECT_EQ(hit.attackFlags, PartsIronMaiden::kCrushFlags);
    EXPECT_FLOAT_EQ(hit.radius, PartsIronMaiden::kCrushRadius);
    EXPECT_EQ(hit.shapeNameId, ovn::crc32String("IronMaiden"));
    EXPECT_FLOAT_EQ(hit.hitPoint.x, captive->getPosition().x);
    EXPECT_FLOAT_EQ(hit.hitNormal.y, 1.0f);
    EXPECT_NEAR(hit.attackPosition.z, 5.0f, 1e-4f);
    EXPECT_NE(hit.hitSerial, 0u);
  }
  EXPECT_NE(first->taken[0].hitSerial, second->taken[0].hitSerial);
  EXPECT_EQ(hero->getHeldActorCount(), 0u);
  const auto cleared = sent(kEventTypeClearHeld);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0].size(), kClearHeldPacketSize);
}

TEST_F(IronMaidenTest, ANetworkDrivenOwnersDeviceNeitherShootsNorCrushes) {
  PartsIronMaiden* part = startedOnline(1, true);
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kEnding));
  EXPECT_TRUE(shots_.empty());
  EXPECT_TRUE(sent(kEventTypeShotLaunch).empty());
  EXPECT_EQ(playing(part, PartsIronMaiden::kCrushEffectId), nullptr);
  ASSERT_TRUE(runUntil(part, PartsIronMaiden::kIdle));
}

}  // namespace
}  // namespace vask::test::parts_iron_maiden_test
