// Leg IK on a two-legged body standing in a real physics world: feet placed
// on floors and slopes, the rate-limited pelvis offset, blending back when
// the ground goes, and the joint nodes and pose copy it works through.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/animation/base_ik.h"
#include "engine/animation/leg_ik.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "tests/engine/animation/animation_fixture.h"

namespace jux::animation {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr int kLeftThigh = 2, kLeftFoot = 4, kRightFoot = 7;
constexpr float kDt = 1.0f / 30.0f;

struct BodyJoint {
  const char* name;
  std::uint32_t hash;
  int parent;
  Vector4 translation;
};
// Hips 1 above the ground (H = 1); knees bent a little forward; feet 0.1
// above the model's floor.
const BodyJoint kBody[] = {
    {"Reference", 0, -1, {0, 0, 0, 1}},
    {"Hips", 0, 0, {0, 1, 0, 1}},
    {"LThigh", HumanLegIK::kLeftThigh, 1, {0.1f, 0, 0, 1}},
    {"LKnee", HumanLegIK::kLeftKnee, 2, {0, -0.45f, 0.02f, 1}},
    {"LeftFoot", 0, 3, {0, -0.45f, -0.02f, 1}},
    {"RThigh", HumanLegIK::kRightThigh, 1, {-0.1f, 0, 0, 1}},
    {"RKnee", HumanLegIK::kRightKnee, 5, {0, -0.45f, 0.02f, 1}},
    {"RightFoot", 0, 6, {0, -0.45f, -0.02f, 1}},
};
constexpr int kBodyJoints = 8;

// Group bit 0 meets the IK's mask 3.
const CollisionFilter kGround{1, 0xFFFFFFFFu, 0};

class LegIKTest : public ::testing::Test {
protected:
  void SetUp() override {
    CollisionManager::create();
    manager_ = CollisionManager::instance_;
    ASSERT_NE(manager_, nullptr);
    ovn::test::AnimationSkeletonSpec spec;
    std::vector<ovn::test::SkeletonFileJoint> joints;
    for (int j = 0; j < kBodyJoints; ++j) {
      const BodyJoint& b = kBody[j];
      const std::uint32_t hash = b.hash ? b.hash : ovn::crc32String(b.name);
      ovn::test::SkeletonTransform d;
      d.translation = {b.translation.x, b.translation.y, b.translation.z};
      spec.defaultPose.push_back(d);
      spec.nameHashes.push_back(hash);
      spec.pairs.push_back({static_cast<std::uint16_t>(j), 0x4000});
      ovn::test::SkeletonFileJoint f = test::fileJoint(b.name, b.parent, b.translation, j);
      f.nameHash = hash;
      joints.push_back(f);
    }
    skeleton_ = std::make_unique<test::SkeletonData>(spec);
    file_ = test::skeletonFileOf(joints);
    controller_ = std::make_unique<AnimationController>(kBodyJoints);
    ASSERT_TRUE(controller_->setupSkeleton(skeleton_->get(), nullptr));
    ASSERT_TRUE(controller_->bindSkeleton(file_.data(), file_.size()));
  }
  void TearDown() override {
    for (BaseIK*& ik : iks_) ovn::memory::destroyTagged(ik);
    controller_.reset();
    CollisionManager::destroy();
    objects_.clear();
    shapes_.clear();
  }

  BaseIK* makeIK(AnimationController* c = nullptr) {
    iks_.push_back(createLegIK(0, c ? c : controller_.get()));
    return iks_.back();
  }
  HumanLegIK& legIK() { return *static_cast<HumanLegIK*>(makeIK()); }

  // A 20 x 1 x 20 box whose top face, turned by `slope` radians about z,
  // passes through (0, top, 0).
  void ground(float top, float slope = 0.0f) {
    shapes_.push_back(std::make_unique<CollisionShapeBox>(20.0f, 1.0f, 20.0f));
    objects_.push_back(std::make_unique<CollisionObjectStatic>(shapes_.back().get(), kGround, nullptr));
    CollisionObjectBase* box = objects_.back().get();
    const Vector4 n{-std::sin(slope), std::cos(slope), 0, 0};
    box->setRotation(ovn::math::matrixFromQuaternion(test::axisAngle(0, 0, 1, slope)));
    box->setPosition(Vector4{-0.5f * n.x, top - 0.5f * n.y, 0, 0});
    manager_->addObject(box);
  }
  void removeGround() {
    for (auto& object : objects_) manager_->removeObject(object.get());
  }

  // One frame as the owner runs it.
  void frame(BaseIK& ik, float modelY = 0.0f) {
    controller_->updateMotion(kDt, false);
    controller_->modelWorld_ = ovn::math::translationMatrix(Vector4{0, modelY, 0, 1});
    controller_->updateMatrices();
    ik.update(kDt);
    ik.solve();
  }
  Vector4 jointPosition(int joint) { return controller_->getJointMatrix(joint)->row[3]; }

  CollisionManager* manager_ = nullptr;
  std::unique_ptr<test::SkeletonData> skeleton_;
  std::vector<std::uint8_t> file_;
  std::unique_ptr<AnimationController> controller_;
  std::vector<BaseIK*> iks_;
  std::vector<std::unique_ptr<CollisionShapeBase>> shapes_;
  std::vector<std::unique_ptr<CollisionObjectBase>> objects_;
};

TEST_F(LegIKTest, AJointListedBeforeItsParentLeavesTheIKUninitialised) {
  std::vector<ovn::test::SkeletonFileJoint> joints = {test::fileJoint("Reference", -1, {0, 0, 0, 1}, 0),
                                                     test::fileJoint("Hips", 2, {0, 1, 0, 1}, 1),
                                                     test::fileJoint("Spine0", 0, {0, 1, 0, 1}, 2)};
  const std::vector<std::uint8_t> file = test::skeletonFileOf({joints[0], joints[2]});
  // Written by hand: joint 1 names joint 2, which comes after it.
  ovn::test::SkeletonFileSpec spec;
  spec.joints = joints;
  spec.joints[0].firstChild = 2;
  spec.joints[2].firstChild = 1;
  const std::vector<std::uint8_t> bad = ovn::test::writeSkeletonFile(spec);
  AnimationController c(4);
  ASSERT_TRUE(c.setupSkeleton(skeleton_->get(), nullptr));
  ASSERT_TRUE(c.bindSkeleton(bad.data(), bad.size()));
  BaseIK* ik = makeIK(&c);
  EXPECT_FALSE(ik->buildNodes());
  ik->update(kDt);
  EXPECT_FALSE(ik->initialised());
  ik->solve();  // nothing to do
  // The fallback copy of an uninitialised IK is the plain pose copy.
  AnimationController target(4);
  ASSERT_TRUE(target.setupSkeleton(skeleton_->get(), nullptr));
  ik->copyResultTo(&target);
  EXPECT_TRUE(target.poseCopied());

  // A body without the leg joints never initialises either.
  AnimationController plain(4);
  ASSERT_TRUE(plain.setupSkeleton(skeleton_->get(), nullptr));
  ASSERT_TRUE(plain.bindSkeleton(file.data(), file.size()));
  BaseIK* legless = makeIK(&plain);
  legless->update(kDt);
  EXPECT_FALSE(legless->initialised());
}

TEST_F(LegIKTest, IKsShareOneScratchWhileAnyLives) {
  ASSERT_EQ(BaseIK::scratchUsers(), 0);
  EXPECT_EQ(createLegIK(1, controller_.get()), nullptr);
  EXPECT_EQ(createLegIK(0, nullptr), nullptr);
  EXPECT_EQ(BaseIK::scratchUsers(), 0);
  BaseIK* first = createLegIK(0, controller_.get());
  BaseIK* second = createLegIK(0, controller_.get());
  EXPECT_EQ(BaseIK::scratchUsers(), 2);
  ovn::memory::destroyTagged(first);
  EXPECT_EQ(BaseIK::scratchUsers(), 1);
  ovn::memory::destroyTagged(second);
  EXPECT_EQ(BaseIK::scratchUsers(), 0);
}

TEST_F(LegIKTest, InitialisationTakesTheHipHeightAndTheFirstSolveSnapsToTheGround) {
  ground(0.0f);
  HumanLegIK& ik = legIK();
  frame(ik);
  ASSERT_TRUE(ik.initialised());
  EXPECT_FLOAT_EQ(ik.hipHeight(), 1.0f);
  EXPECT_FLOAT_EQ(ik.ankleHeight(), 0.11f);
  EXPECT_FALSE(ik.resetPending());
  // Feet 0.1 above a floor at 0 stand at the ankle height: 0.11.
  for (int foot : {kLeftFoot, kRightFoot}) EXPECT_NEAR(jointPosition(foot).y, 0.11f, 1e-4) << foot;
  for (int leg : {0, 1}) EXPECT_EQ(ik.working().footState[leg], HumanLegIK::kOn);
  // Standing: no pelvis ray, the pelvis keeps up and stays where it was.
  EXPECT_EQ(ik.working().pelvisState, HumanLegIK::kOff);
  test::expectVectorNear(ik.working().pelvisNormal, Vector4{0, 1, 0, 0}, 1e-6f);
  EXPECT_EQ(ik.working().pelvisOffset, 0.0f);
  // The palette keeps in step with the edited matrices.
  const Matrix4& foot = *controller_->getJointMatrix(kLeftFoot);
  test::expectMatrixNear(controller_->palette_[kLeftFoot], foot, 1e-6f);
}

TEST_F(LegIKTest, AFootLiftedWellAboveTheFloorKeepsItsAnimatedPosition) {
  ground(0.0f);
  HumanLegIK& ik = legIK();
  controller_->updateMotion(kDt, false);
  controller_->updateMatrices();
  // The animation lifts the left foot to 0.3 H.
  controller_->getJointMatrix(kLeftFoot)->row[3].y = 0.3f;
  const Vector4 lifted = jointPosition(kLeftFoot);
  ik.update(kDt);
  ik.solve();
  test::expectVectorNear(jointPosition(kLeftFoot), lifted, 1e-5f);
  EXPECT_NEAR(jointPosition(kRightFoot).y, 0.11f, 1e-4);
  EXPECT_EQ(ik.working().footState[0], HumanLegIK::kOff);
  EXPECT_EQ(ik.working().pelvisOffset, 0.0f);
}

TEST_F(LegIKTest, OnASteepSlopeTheFootTiltsAtMostThirtyDegrees) {
  const float slope = 0.7853982f;  // 45 degrees
  ground(0.0f, slope);
  HumanLegIK& ik = legIK();
  frame(ik);
  for (int leg : {0, 1}) {
    const Vector4& n = ik.working().footNormal[leg];
    EXPECT_NEAR(std::acos(n.y), 0.523599f, 1e-3) << leg;
    EXPECT_LT(n.x, 0.0f) << "tilted towards the slope's normal";
    // The foot's up axis follows the normal.
    test::expectVectorNear(ovn::math::normalize3(controller_->getJointMatrix(kLeftFoot + 3 * leg)->row[1]),
                           Vector4{n.x, n.y, n.z, 0}, 1e-3f);
  }
}

TEST_F(LegIKTest, ThePelvisSinksAtALimitedRateOntoLowerGround) {
  ground(0.0f);
  HumanLegIK& ik = legIK();
  frame(ik, 0.0f);  // snapped on the floor: no offset
  ASSERT_EQ(ik.working().pelvisOffset, 0.0f);
  // The character now floats 0.3 above the floor: the body comes down.
  float previous = 0.0f;
  for (int i = 0; i < 30; ++i) {
    frame(ik, 0.3f);
    const float offset = ik.working().pelvisOffset;
    EXPECT_GE(offset - previous, -1.5f * kDt - 1e-5f) << i;
    EXPECT_LE(offset, previous + 1e-6f) << i;
    EXPECT_GE(offset, -0.5f);
    previous = offset;
  }
  EXPECT_NEAR(previous, -0.29f, 2e-3);
  for (int foot : {kLeftFoot, kRightFoot}) EXPECT_NEAR(jointPosition(foot).y, 0.11f, 2e-3) << foot;

}

TEST_F(LegIKTest, FeetLiftedOntoHigherGroundBlendBackWhenTheGroundGoes) {
  ground(0.0f);
  HumanLegIK& ik = legIK();
  frame(ik, -0.2f);  // the model stands 0.2 into the ground: the feet come up
  for (int foot : {kLeftFoot, kRightFoot}) EXPECT_NEAR(jointPosition(foot).y, 0.11f, 1e-4) << foot;
  EXPECT_EQ(ik.working().pelvisOffset, 0.0f);
  float before = std::sqrt(ovn::math::dot3Scalar(ik.working().footOffset[0], ik.working().footOffset[0]));
  EXPECT_NEAR(before, 0.21f, 1e-4);

  // No ground: the offsets blend back to zero at 3.5 H per second.
  removeGround();
  for (int i = 0; i < 3; ++i) {
    frame(ik, -0.2f);
    const Vector4& o = ik.working().footOffset[0];
    const float length = std::sqrt(ovn::math::dot3Scalar(o, o));
    EXPECT_GE(length, before - 3.5f * kDt - 1e-4f) << i;
    before = length;
  }
  EXPECT_NEAR(before, 0.0f, 1e-6);
  EXPECT_EQ(ik.working().footState[0], HumanLegIK::kOff);
  EXPECT_NEAR(jointPosition(kLeftFoot).y, -0.1f, 1e-4);
}

TEST_F(LegIKTest, ALowPelvisLiesOnTheGroundAndTurnsToItsSlope) {
  const float slope = 0.34906584f;  // 20 degrees
  ground(-0.05f, slope);
  HumanLegIK& ik = legIK();
  const Vector4 n{-std::sin(slope), std::cos(slope), 0, 0};
  // The animation lays the body down: hips 0.15 above the model's floor.
  auto lieDown = [&] {
    controller_->updateMotion(kDt, false);
    controller_->updateMatrices();
    controller_->getJointMatrix(1)->row[3].y = 0.15f;
    ik.update(kDt);
    ik.solve();
  };
  lieDown();
  EXPECT_EQ(ik.working().pelvisState, HumanLegIK::kOn);
  test::expectVectorNear(ik.working().pelvisNormal, n, 1e-4f);
  test::expectVectorNear(ovn::math::normalize3(controller_->getJointMatrix(1)->row[1]), n, 1e-4f);
  // The pelvis keeps its height above the ground under it.
  EXPECT_NEAR(ik.working().pelvisOffset, -0.05f, 1e-4);
  lieDown();
  EXPECT_EQ(ik.working().pelvisState, HumanLegIK::kOn);

  // Standing up again: the normal turns back to up by at most dt a frame.
  float angle = std::acos(ik.working().pelvisNormal.y);
  frame(ik);
  EXPECT_EQ(ik.working().pelvisState, HumanLegIK::kBlendingOut);
  for (int i = 0; i < 20 && ik.working().pelvisState != HumanLegIK::kOff; ++i) {
    const float now = std::acos(std::min(1.0f, ik.working().pelvisNormal.y));
    EXPECT_LE(now, angle + 1e-5f);
    EXPECT_GE(now, angle - 1.05f * kDt) << i;
    angle = now;
    frame(ik);
  }
  EXPECT_EQ(ik.working().pelvisState, HumanLegIK::kOff);
  test::expectVectorNear(ik.working().pelvisNormal, Vector4{0, 1, 0, 0}, 1e-5f);
}

TEST_F(LegIKTest, PropagationCarriesChildrenAndTheResultCopiesOnce) {
  ground(0.0f);
  HumanLegIK& ik = legIK();
  frame(ik);
  // Turning the hips half a turn about y carries the legs along.
  ik.refreshNodeCaches();
  JointNode* hips = ik.nodes() + 1;
  const Vector4 before = jointPosition(kLeftThigh);
  *hips->world = ovn::math::matrixMultiply(*hips->world, ovn::math::matrixFromQuaternion(test::axisAngle(0, 1, 0, 3.1415927f)));
  hips->world->row[3] = Vector4{0, 1, 0, 1};
  ik.propagate(hips, true, true);
  test::expectVectorNear(jointPosition(kLeftThigh), Vector4{-before.x, before.y, -before.z, 1}, 1e-5f);
  test::expectMatrixNear(controller_->palette_[kLeftThigh], *controller_->getJointMatrix(kLeftThigh), 1e-6f);

  // The corrected pose converts once per solve.
  AnimationController target(kBodyJoints);
  ASSERT_TRUE(target.setupSkeleton(skeleton_->get(), nullptr));
  ik.copyResultTo(&target);
  EXPECT_TRUE(ik.resultConverted());
  EXPECT_FALSE(target.poseCopied());
  test::expectSameRotation(target.pose()[1].rotation, test::axisAngle(0, 1, 0, 3.1415927f), 1e-4f);
  test::expectVectorNear(target.pose()[kLeftThigh].translation, Vector4{0.1f, 0, 0, 1}, 1e-4f);
  const JointTransform first = target.pose()[kLeftThigh];
  controller_->getJointMatrix(kLeftThigh)->row[3].x += 5.0f;
  ik.copyResultTo(&target);
  test::expectTransformNear(target.pose()[kLeftThigh], first, 0.0f);
}

}  // namespace
}  // namespace jux::animation
