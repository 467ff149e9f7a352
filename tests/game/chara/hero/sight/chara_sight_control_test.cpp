// The look-at control on the small test body: following a point by a
// fraction per update, snapping, the slow follow at a yaw limit, blended
// looks that a soft request does not restart, the angles made relative to
// the owner, and the joint callback's rotation (none while switched off).
#include "game/chara/hero/sight/chara_sight_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "game/chara/hero/sight/sight_owner.h"
#include "tests/game/resource/animated_model_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr float kQuarterPi = 0.78539816f;

// The actor looked at is any object behind a handle; its position is the
// owner's to give.
class Owner : public SightOwner {
public:
  AnimatedModel* sightOwnerModel() override { return model; }
  Vector4 sightOwnerRotation() const override { return rotation; }
  bool sightTargetPosition(const ovn::WeakHandle& target, Vector4& out) const override {
    if (!target.isAlive()) return false;
    out = *target.get<Vector4>();
    return true;
  }
  AnimatedModel* model = nullptr;
  Vector4 rotation;
};

class SightControlTest : public AnimatedModelFixture {
protected:
  void SetUp() override {
    AnimatedModelFixture::SetUp();
    AnimatedModel& body = hero();
    body.animate(0.0f);
    body.computeJointMatrices();
    owner_.model = &body;
    sight_ = new CharaSightControl();
    sight_->setJoints(&owner_, ovn::crc32String("Head"), ovn::crc32String("Head"));
    sight_->minAngles_ = Vector4{-1.0f, -1.0f, 0.0f, 0.0f};
    sight_->maxAngles_ = Vector4{1.0f, 1.0f, 0.0f, 0.0f};
    sight_->addJoint("Head", 1.0f, 1.0f, 0.0f);
  }
  void TearDown() override {
    delete sight_;
    AnimatedModelFixture::TearDown();
  }
  // A point at the head's height in the horizontal direction of yaw.
  Vector4 pointAtYaw(float yaw) const {
    const Vector4 eye = sight_->getEyePosition();
    return Vector4{eye.x + 2.0f * std::sin(yaw), eye.y, eye.z + 2.0f * std::cos(yaw), 1.0f};
  }

  // An "actor" (its position only) at the head's height in the direction
  // of yaw, owned by actor; the handle to it.
  ovn::WeakHandle actorAtYaw(ovn::SharedRef& actor, float yaw) const {
    ovn::makeShared(actor, new Vector4{pointAtYaw(yaw)});
    ovn::WeakHandle handle;
    actor.weakHandle(handle);
    return handle;
  }

  Owner owner_;
  CharaSightControl* sight_ = nullptr;
};

TEST_F(SightControlTest, TheEyeIsTheSightJointOfTheOwnersModel) {
  EXPECT_EQ(sight_->getEyeJoint(), 3);
  EXPECT_EQ(sight_->getTargetJoint(), 3);
  EXPECT_NEAR(sight_->getEyePosition().y, 1.5f, 1e-5f);
  CharaSightControl alone;
  alone.setJoints(nullptr, ovn::crc32String("Head"), 0);
  EXPECT_EQ(alone.getEyeJoint(), -1);
  EXPECT_EQ(alone.getEyePosition().y, 0.0f);
}

TEST_F(SightControlTest, AConstantTargetIsApproachedByTheRateOrReachedAtOnce) {
  sight_->lookAtPoint(pointAtYaw(0.5f), 0.3f, false, true);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, 0.3f * 0.5f, 1e-4f);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, 0.5f * (1.0f - 0.7f * 0.7f), 1e-4f);
  EXPECT_NEAR(sight_->getAngles().x, 0.0f, 1e-4f);
  sight_->lookAtPoint(pointAtYaw(-0.25f), -1.0f, false, true);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, -0.25f, 1e-4f);
  // Looking ahead again: back towards zero.
  sight_->stopLook(-1.0f);
  sight_->update(0.1f);
  EXPECT_EQ(sight_->getAngles().y, 0.0f);
}

TEST_F(SightControlTest, ATargetBehindClampsAtTheLimitAndFollowsSlowly) {
  sight_->lookAtPoint(pointAtYaw(-3.0f), 0.3f, false, true);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, -0.01f, 1e-5f);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, -0.01f - 0.01f * 0.99f, 1e-5f);
  // Within 10 degrees of the limit the rate holds again.
  sight_->lookAtPoint(pointAtYaw(-3.0f), -1.0f, false, true);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, -1.0f, 1e-5f);
  sight_->lookAtPoint(pointAtYaw(-3.0f), 0.3f, false, true);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, -1.0f, 1e-5f);
}

TEST_F(SightControlTest, ABlendedLookRunsItsTimeAndASoftRequestDoesNotRestartIt) {
  const Vector4 first = pointAtYaw(0.8f);
  sight_->lookAtPoint(first, 1.0f, true, true);
  sight_->update(0.5f);
  EXPECT_NEAR(sight_->getAngles().y, 0.4f, 1e-4f);
  sight_->lookAtPoint(pointAtYaw(-0.8f), 1.0f, true, false);
  EXPECT_EQ(sight_->getTargetPoint().x, first.x);
  sight_->update(0.5f);
  EXPECT_NEAR(sight_->getAngles().y, 0.8f, 1e-4f);
  EXPECT_FALSE(sight_->isBlending());
  // Over: a soft request starts the next blend.
  sight_->lookAtPoint(pointAtYaw(-0.8f), 1.0f, true, false);
  sight_->update(0.25f);
  EXPECT_NEAR(sight_->getAngles().y, 0.8f - 0.4f, 1e-4f);
}

TEST_F(SightControlTest, AnglesAreWrappedAndMadeRelativeToTheOwner) {
  sight_->minAngles_ = Vector4{-3.0f, -3.0f, -3.0f, 0.0f};
  sight_->maxAngles_ = Vector4{3.0f, 3.0f, 3.0f, 0.0f};
  struct Case {
    float ownerYaw;
    Vector4 angles;
    Vector4 expected;
  };
  const Case cases[] = {
      {0.0f, {7.0f, 0.5f, 0.25f, 0.0f}, {7.0f - 6.2831855f, 0.5f, 0.25f, 0.0f}},
      {3.0f, {0.0f, -3.0f, 0.0f, 0.0f}, {0.0f, -6.0f + 6.2831855f, 0.0f, 0.0f}},
      {0.0f, {-3.1f, 3.1f, 0.0f, 0.0f}, {-3.0f, 3.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    owner_.rotation = Vector4{0.0f, c.ownerYaw, 0.0f, 0.0f};
    const Vector4 out = sight_->clampAngles(c.angles);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.ownerYaw;
    EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.ownerYaw;
    EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.ownerYaw;
  }
  // Roll is clamped only while it is enabled.
  sight_->rollEnabled_ = 1;
  owner_.rotation = Vector4{};
  EXPECT_NEAR(sight_->clampAngles(Vector4{0.0f, 0.0f, 3.1f, 0.0f}).z, 3.0f, 1e-6f);
}

TEST_F(SightControlTest, TheJointCallbackTurnsOnlyListedJointsAfterTheFirstUpdateWhileOn) {
  Matrix4 joint = ovn::math::translationMatrix(Vector4{0.0f, 1.5f, 0.0f, 1.0f});
  const std::uint32_t head = ovn::crc32String("Head");
  EXPECT_FALSE(sight_->applyToJoint(joint, head));
  EXPECT_EQ(joint.row[2].x, 0.0f);
  sight_->lookAtPoint(pointAtYaw(kQuarterPi), -1.0f, false, true);
  sight_->update(0.1f);
  EXPECT_FALSE(sight_->applyToJoint(joint, ovn::crc32String("Spine0")));
  sight_->setActive(false);  // switched off: nothing turns
  EXPECT_FALSE(sight_->applyToJoint(joint, head));
  EXPECT_EQ(joint.row[2].x, 0.0f);
  sight_->setActive(true);
  ASSERT_TRUE(sight_->applyToJoint(joint, head));
  EXPECT_NEAR(joint.row[2].x, std::sin(kQuarterPi), 1e-5f);
  EXPECT_NEAR(joint.row[2].z, std::cos(kQuarterPi), 1e-5f);
  EXPECT_EQ(joint.row[3].y, 1.5f);
  EXPECT_EQ(joint.row[3].w, 1.0f);
  // Weights scale the angles; unlisted joints get the identity.
  sight_->setJointWeights("Head", 0.0f, 0.5f, 0.0f);
  EXPECT_NEAR(sight_->jointRotation(head).row[2].x, std::sin(kQuarterPi * 0.5f), 1e-5f);
  EXPECT_EQ(sight_->jointRotation(ovn::crc32String("Hips")).row[2].x, 0.0f);
}

TEST_F(SightControlTest, AnActorLookFollowsTheActorAndKeepsItsOffsetOnceItIsGone) {
  ovn::SharedRef actor;
  const ovn::WeakHandle handle = actorAtYaw(actor, 0.5f);
  const Vector4 eye = sight_->getEyePosition();
  actor.get<Vector4>()->y = 0.0f;
  sight_->lookAtActor(handle, Vector4{0.0f, eye.y, 0.0f, 0.0f}, -1.0f);
  EXPECT_EQ(sight_->getMode(), CharaSightControl::kLookAtActor);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, 0.5f, 1e-4f);
  EXPECT_NEAR(sight_->getAngles().x, 0.0f, 1e-4f);
  // Gone: the offset alone, straight above the origin.
  actor.release();
  sight_->lookAtActor(handle, Vector4{eye.x - 2.0f, eye.y, eye.z, 0.0f}, -1.0f);
  sight_->update(0.1f);
  EXPECT_NEAR(sight_->getAngles().y, -1.0f, 1e-4f);  // clamped at the limit
}

TEST_F(SightControlTest, ARevisionPartMovesItsJointInsideItsRangeOnly) {
  const std::uint32_t jaw = ovn::crc32String("Jaw");
  Matrix4 joint = ovn::math::translationMatrix(Vector4{0.0f, 1.0f, 0.0f, 1.0f});
  sight_->addYawRevision("open", "Jaw", {Vector4{0.0f, 0.0f, 1.0f, 0.0f}, -ovn::math::kPi, ovn::math::kPi});
  EXPECT_FALSE(sight_->applyToJoint(joint, jaw));  // not before the first update
  EXPECT_EQ(joint.row[3].z, 0.0f);

  sight_->minAngles_ = Vector4{-4.0f, -4.0f, 0.0f, 0.0f};
  sight_->maxAngles_ = Vector4{4.0f, 4.0f, 0.0f, 0.0f};
  const Vector4 eye = sight_->getEyePosition();
  struct Case {
    Vector4 point;
    float yaw;
    bool applies;
  };
  const Case cases[] = {
      {pointAtYaw(-1.0f), -1.0f, true},
      {pointAtYaw(0.5f), 0.5f, true},
      {pointAtYaw(-3.0f), -3.0f, true},
      // Straight behind: exactly pi, the range's open end.
      {Vector4{eye.x, eye.y, eye.z - 2.0f, 1.0f}, ovn::math::kPi, false},
  };
  for (const Case& c : cases) {
    sight_->lookAtPoint(c.point, -1.0f, false, true);
    sight_->update(0.1f);
    ASSERT_NEAR(sight_->getAngles().y, c.yaw, 1e-5f);
    Matrix4 m = ovn::math::translationMatrix(Vector4{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(sight_->applyToJoint(m, jaw));
    EXPECT_NEAR(m.row[3].z, c.applies ? c.yaw : 0.0f, 1e-5f) << c.yaw;
    EXPECT_EQ(m.row[3].y, 1.0f);
    EXPECT_EQ(m.row[3].w, 1.0f);
  }

  // The same key replaces its range; another key adds a part of its axis.
  sight_->addYawRevision("open", "Jaw", {Vector4{2.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 1.0f});
  sight_->addPitchRevision("lift", "Jaw", {Vector4{0.0f, 1.0f, 0.0f, 0.0f}, -1.0f, 1.0f});
  ASSERT_EQ(sight_->revisions().count(), 1u);
  ASSERT_EQ(sight_->revisions()[0]->parts.count(), 2u);
  sight_->lookAtPoint(pointAtYaw(0.5f), -1.0f, false, true);
  sight_->update(0.1f);
  Matrix4 m = ovn::math::translationMatrix(Vector4{0.0f, 1.0f, 0.0f, 1.0f});
  ASSERT_TRUE(sight_->applyToJoint(m, jaw));
  EXPECT_NEAR(m.row[3].x, 1.0f, 1e-5f);
  EXPECT_NEAR(m.row[3].y, 1.0f, 1e-5f);  // pitch 0 adds nothing
  EXPECT_FALSE(sight_->applyToJoint(m, ovn::crc32String("Hips")));
}

// The animation pass may run the joint callbacks on a worker thread while
// the owner's thread goes on: the callbacks must not read the actor looked
// at, which may move or go meanwhile.
TEST_F(SightControlTest, JointCallbacksOnAnotherThreadReadOnlyTheLastUpdate) {
  ovn::SharedRef actor;
  const ovn::WeakHandle handle = actorAtYaw(actor, 0.5f);
  sight_->lookAtActor(handle, Vector4{}, -1.0f);
  sight_->update(0.1f);

  const std::uint32_t head = ovn::crc32String("Head");
  std::atomic<int> turned{0};
  std::thread pass([&] {
    for (int i = 0; i < 200; ++i) {
      Matrix4 joint = ovn::math::matrixIdentity();
      if (sight_->applyToJoint(joint, head) && std::fabs(joint.row[2].x - std::sin(0.5f)) < 1e-4f) ++turned;
    }
  });
  for (int i = 0; i < 50; ++i) actor.get<Vector4>()->x += 0.01f;
  actor.release();
  pass.join();
  EXPECT_EQ(turned.load(), 200);
}

}  // namespace
}  // namespace vask::test
