// The NPC controller on a small NPC: the distance rules of following, the
// halt's one facing request, the on-the-spot turn once the target has
// stayed behind for a second, and the turn a push starts.
#include "game/chara/control/controller_npc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/shared_block.h"
#include "tests/game/chara/control/fake_controller_owner.h"

namespace vask::test::controller_npc_test {
namespace {

using ovn::math::Vector4;

// A power of two: a second is exactly 32 frames.
constexpr float kDt = 1.0f / 32.0f;
constexpr float kDegree = 2.0f * ovn::math::kPi / 360.0f;

// The NPC: a position, a yaw, a follow target at the origin (yaw 0, so the
// spot it stands at is (-1.5, 0, -1.5)).
struct Npc final : FakeControllerOwner, NpcFollower {
  Npc() {
    ovn::makeShared(self, new int(0));
    self.weakHandle(handle);
  }
  bool isNpcLoading() const override { return loading; }
  bool isFollowEnabled() const override { return following; }
  Vector4 getFollowTarget() const override { return target; }
  float getFollowYaw() const override { return 0.0f; }
  bool isNpcHalted() const override { return halted; }
  Vector4 getNpcPosition() const override { return position; }
  Vector4 getNpcRotation() const override { return rotation; }
  Vector4 steerTowards(const Vector4& point) override { return point; }

  ovn::SharedRef self;
  bool loading = false;
  bool following = true;
  bool halted = false;
  Vector4 target{0.0f, 0.0f, 0.0f, 1.0f};
};

class ControllerNpcTest : public ::testing::Test {
protected:
  // The start-up hand-over takes the first frame.
  void SetUp() override { controller_.update(0.0f); }
  void step() { controller_.update(kDt); }
  float amount() const { return controller_.getCommandInput().stickAmount; }
  float headingYaw() { return controller_.getCommandInput().getStickHeading().y; }
  // The angle (degrees) between the NPC's facing and the target.
  float offFacing() const {
    const Vector4 f = npc_.getForward();
    const float x = npc_.target.x - npc_.position.x;
    const float z = npc_.target.z - npc_.position.z;
    return std::acos((f.x * x + f.z * z) / std::sqrt(x * x + z * z)) / kDegree;
  }

  Npc npc_;
  ControllerNpc controller_{&npc_, CON_AI_BASECAMP_NPC, &npc_};
};

TEST_F(ControllerNpcTest, IsAnAutonomousNpcControllerOfKindFourteen) {
  EXPECT_EQ(controller_.getKind(), CON_AI_BASECAMP_NPC);
  EXPECT_TRUE(controller_.getKindMask() & (1u << 14));
  EXPECT_TRUE(controller_.isAutonomous());
  EXPECT_EQ(controller_.getOwnerNpc(), &npc_);
}

TEST_F(ControllerNpcTest, FarAwayItRunsAndArrivingItSettlesAtEightTenths) {
  // dD 7 (and dT above 5): full speed toward the spot.
  npc_.position = Vector4{5.5f, 0.0f, -1.5f, 1.0f};
  step();
  EXPECT_FLOAT_EQ(amount(), 1.0f);
  EXPECT_NEAR(headingYaw(), -90.0f * kDegree, 1e-4f);
  EXPECT_EQ(controller_.getCommandInput().getCommand(), 0);

  // In the band (dT 3 to 5, dD 0.25 to 3.8) it settles at 0.8 and stays.
  const Vector4 band[] = {{-1.5f, 0.0f, -4.5f, 1.0f}, {-3.5f, 0.0f, -1.5f, 1.0f}, {-1.5f, 0.0f, -5.2f, 1.0f}};
  for (const Vector4& p : band) {
    npc_.position = p;
    for (int i = 0; i < 5; ++i) {
      step();
      EXPECT_FLOAT_EQ(controller_.getSpeed(), 0.8f) << p.x << " " << p.z;
    }
  }
}

TEST_F(ControllerNpcTest, BeyondTheFarTargetTheSpeedRisesWithTheDistanceAndNeverDrops) {
  // dT 6.2, dD 4.5: at least (4.5 - 3) / 3.
  npc_.position = Vector4{-1.5f, 0.0f, -6.0f, 1.0f};
  step();
  EXPECT_FLOAT_EQ(controller_.getSpeed(), 0.5f);
  npc_.position = Vector4{-1.5f, 0.0f, -6.5f, 1.0f};
  step();
  const float higher = controller_.getSpeed();
  EXPECT_GT(higher, 0.5f);
  npc_.position = Vector4{-1.5f, 0.0f, -6.0f, 1.0f};
  step();
  EXPECT_FLOAT_EQ(controller_.getSpeed(), higher);
}

TEST_F(ControllerNpcTest, StandingStillInTheBandItDoesNotStartAgain) {
  npc_.position = Vector4{-1.5f, 0.0f, -4.5f, 1.0f};
  step();
  EXPECT_EQ(amount(), 0.0f);
  EXPECT_EQ(controller_.getSpeed(), 0.0f);
}

TEST_F(ControllerNpcTest, HaltedItIsToldToFaceTheSpotOnceThenStands) {
  npc_.position = Vector4{-1.5f, 0.0f, 3.0f, 1.0f};
  npc_.halted = true;
  step();
  EXPECT_FLOAT_EQ(amount(), 0.1f);
  EXPECT_NEAR(headingYaw(), ovn::math::kPi, 1e-4f);
  for (int i = 0; i < 3; ++i) {
    step();
    EXPECT_EQ(amount(), 0.0f);
  }
  // Let go and halted again: one more facing request.
  npc_.halted = false;
  step();
  npc_.halted = true;
  step();
  EXPECT_FLOAT_EQ(amount(), 0.1f);
}

TEST_F(ControllerNpcTest, WithoutAnActiveFollowingNpcTheStickKeepsItsValues) {
  npc_.position = Vector4{5.5f, 0.0f, -1.5f, 1.0f};
  step();
  ASSERT_FLOAT_EQ(amount(), 1.0f);
  npc_.position = Vector4{-1.5f, 0.0f, -1.5f, 1.0f};  // would stand
  for (int which = 0; which < 3; ++which) {
    npc_.loading = which == 0;
    npc_.following = which != 1;
    npc_.active = which != 2;
    controller_.onUpdate(kDt);
    EXPECT_FLOAT_EQ(amount(), 1.0f) << which;
  }
  npc_.loading = false;
  npc_.following = true;
  npc_.active = true;
  npc_.self.release();  // the NPC is gone
  controller_.onUpdate(kDt);
  EXPECT_FLOAT_EQ(amount(), 1.0f);
}

TEST_F(ControllerNpcTest, ATargetCirclingBehindMakesItTurnAfterASecondUntilWithinThirtyDegrees) {
  // Standing on its spot, facing away from the target.
  npc_.position = Vector4{-1.5f, 0.0f, -1.5f, 1.0f};
  npc_.rotation = Vector4{0.0f, 225.0f * kDegree, 0.0f, 0.0f};
  int frame = 0;
  // The target circles behind the NPC at its distance, within 40 degrees of
  // straight behind.
  const float radius = std::sqrt(4.5f);
  for (; controller_.getMode() == ControllerNpc::kFollowing && frame < 60; ++frame) {
    const float around = 45.0f * kDegree + 40.0f * kDegree * std::sin(static_cast<float>(frame) * 0.1f);
    npc_.target = Vector4{npc_.position.x + radius * std::sin(around), 0.0f,
                          npc_.position.z + radius * std::cos(around), 1.0f};
    step();
    if (controller_.getMode() == ControllerNpc::kFollowing) {
      EXPECT_EQ(amount(), 0.0f) << frame;
    }
  }
  ASSERT_EQ(controller_.getMode(), ControllerNpc::kTurning);
  // More than a second: 33 frames.
  EXPECT_EQ(frame, 33);

  // The NPC's own turn state takes the stick's heading: 360 degrees a
  // second, toward the target the short way.
  int turns = 0;
  for (; turns < 40; ++turns) {
    const float before = npc_.rotation.y;
    const float offBefore = offFacing();
    step();
    if (controller_.getMode() != ControllerNpc::kTurning) break;
    EXPECT_FLOAT_EQ(amount(), 0.6f);
    npc_.rotation.y = headingYaw();
    float turned = std::fmod(std::fabs(npc_.rotation.y - before) / kDegree, 360.0f);
    EXPECT_NEAR(std::fmin(turned, 360.0f - turned), 360.0f * kDt, 0.05f) << turns;
    EXPECT_LT(offFacing(), offBefore) << turns;
  }
  EXPECT_EQ(controller_.getMode(), ControllerNpc::kFollowing);
  EXPECT_GT(turns, 5);
  EXPECT_LT(offFacing(), 30.0f);
  EXPECT_GT(offFacing(), 30.0f - 360.0f * kDt);
  EXPECT_EQ(amount(), 0.0f);
}

TEST_F(ControllerNpcTest, BeingPushedWhileStandingStartsATurn) {
  npc_.position = Vector4{-1.5f, 0.0f, -1.5f, 1.0f};
  npc_.rotation = Vector4{0.0f, 45.0f * kDegree, 0.0f, 0.0f};  // facing the target
  step();
  EXPECT_EQ(controller_.getMode(), ControllerNpc::kFollowing);
  for (int i = 0; i < 4 && controller_.getMode() == ControllerNpc::kFollowing; ++i) {
    npc_.position.x -= 0.4f;
    step();
  }
  EXPECT_EQ(controller_.getMode(), ControllerNpc::kTurning);
}

}  // namespace
}  // namespace vask::test::controller_npc_test
