// Model physics parts on a built animated model in a physics world: set-up
// and its joint tables, suspension by the owner and by a frame time of 0,
// the three glued frames after a pose reset, and the write-back that gives
// a body resting where it was placed its joint back unchanged.
#include "game/resource/model_physics.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/core/name_id.h"
#include "game/resource/animated_model.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/physics_part_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace vask {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr float kDt = 1.0f / 30.0f;

// A chain of joints, each the child of the one before, with its offset from
// the parent.
struct JointSpec {
  const char* name;
  float y;
};
constexpr JointSpec kJoints[] = {{"Reference", 0.0f}, {"Head", 2.0f}, {"Hair", 0.0f}, {"Hair1", -0.5f}};
constexpr int kJointCount = 4;

Bytes boneTree() {
  ovn::test::SkeletonFileSpec spec;
  for (int j = 0; j < kJointCount; ++j) {
    ovn::test::SkeletonFileJoint joint;
    joint.name = kJoints[j].name;
    joint.parent = static_cast<std::int16_t>(j - 1);
    joint.firstChild = static_cast<std::int16_t>(j + 1 < kJointCount ? j + 1 : -1);
    joint.paletteIndex = static_cast<std::int16_t>(j);
    joint.translation = {0.0f, kJoints[j].y, 0.0f};
    spec.joints.push_back(joint);
  }
  return ovn::test::writeSkeletonFile(spec);
}

Bytes animationSkeleton() {
  ovn::test::AnimationSkeletonSpec spec;
  for (int t = 0; t < kJointCount; ++t) {
    ovn::test::SkeletonTransform d;
    d.translation = {0.0f, kJoints[t].y, 0.0f};
    spec.defaultPose.push_back(d);
    spec.nameHashes.push_back(ovn::crc32String(kJoints[t].name));
    spec.pairs.push_back({static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t ? t - 1 : 0x4000)});
  }
  return ovn::test::writeAnimationSkeleton(spec);
}

// Hair hangs from its anchor, Hair1 below it rests pointing along +X (a
// quarter turn from hanging down), "Missing" names no joint; one sphere at
// the feet.
Bytes hairParts() {
  std::vector<ovn::test::PhysicsBodySpec> bodies = ovn::test::physicsChain("Hair", 2, 0.5f, 0.05f);
  bodies[1].direction[0] = 1.0f;
  bodies[1].direction[1] = 0.0f;
  ovn::test::PhysicsBodySpec missing;
  missing.name = "Missing";
  missing.flags = 1;
  ovn::test::PhysicsAttachmentSpec feet;
  feet.name = "Reference";
  return ovn::test::writePhysicsPartSet(1, 1, {bodies[0], bodies[1], missing}, {feet});
}

void expectMatrixNear(const Matrix4& a, const Matrix4& b, float tolerance, const char* what) {
  for (int r = 0; r < 4; ++r) {
    EXPECT_NEAR(a.row[r].x, b.row[r].x, tolerance) << what << " row " << r;
    EXPECT_NEAR(a.row[r].y, b.row[r].y, tolerance) << what << " row " << r;
    EXPECT_NEAR(a.row[r].z, b.row[r].z, tolerance) << what << " row " << r;
    EXPECT_NEAR(a.row[r].w, b.row[r].w, tolerance) << what << " row " << r;
  }
}

float largestDifference(const Matrix4& a, const Matrix4& b) {
  float most = 0.0f;
  for (int r = 0; r < 4; ++r) {
    most = std::fmax(most, std::fabs(a.row[r].x - b.row[r].x));
    most = std::fmax(most, std::fabs(a.row[r].y - b.row[r].y));
    most = std::fmax(most, std::fabs(a.row[r].z - b.row[r].z));
  }
  return most;
}

class ModelPhysicsTest : public ovn::test::ModelLoaderTest {
protected:
  void SetUp() override {
    ModelLoaderTest::SetUp();
    jux::CollisionManager::create();
    manager_ = jux::CollisionManager::instance_;
    addFile("hero.mdl", ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("hero"), std::nullopt, std::nullopt,
                                                    boneTree(), animationSkeleton()}));
    addFile("hair.blp", hairParts());
    addFile("broken.blp", Bytes(10, 0));
    world_ = ovn::math::matrixIdentity();
  }
  void dropLoads() override {
    physics_.reset();
    model_.reset();
    jux::CollisionManager::destroy();
  }

  // The hero, built, and its physics loaded (not set up).
  void build(const char* parts = "hair.blp") {
    model_ = std::make_unique<AnimatedModel>(AnimatedModel::kFlagNoDebugItems);
    model_->loadModel("hero.mdl", 0);
    for (int pass = 0; pass < 1000 && model_->update(); ++pass) settle();
    ASSERT_NE(model_->controller(), nullptr);
    physics_ = std::make_unique<ModelPhysics>();
    physics_->load(parts, true);
    pose();
  }
  void setUp() {
    build();
    ASSERT_TRUE(physics_->setUp(*model_));
  }
  // The animated pose of this frame.
  void pose() {
    model_->animate(kDt);
    model_->setWorldMatrix(world_);
    model_->computeJointMatrices();
  }
  Matrix4 joint(int index) const { return *model_->controller()->getJointMatrix(index); }
  // One frame as the owner runs it.
  void frame(float dt) {
    pose();
    physics_->update(dt, *model_);
    manager_->step(dt);
    physics_->applyToSkeleton(*model_);
  }
  int objectsInWorld() const { return manager_->dynamicsWorld()->getNumCollisionObjects(); }
  int constraintsInWorld() const { return manager_->dynamicsWorld()->getNumConstraints(); }
  jux::CollisionObjectDynamic* bone(int body) const { return physics_->file_.bodies_[body].bone; }

  jux::CollisionManager* manager_ = nullptr;
  Matrix4 world_;
  std::unique_ptr<AnimatedModel> model_;
  std::unique_ptr<ModelPhysics> physics_;
};

TEST_F(ModelPhysicsTest, SetUpWaitsForTheFileAndTheController) {
  ModelPhysics idle;
  AnimatedModel bare(AnimatedModel::kFlagNoDebugItems);
  EXPECT_FALSE(idle.isReady());
  EXPECT_FALSE(idle.setUp(bare));
  idle.load("hair.blp", true);
  EXPECT_TRUE(idle.isReady());
  EXPECT_FALSE(idle.setUp(bare));  // no controller yet
  EXPECT_FALSE(idle.file_.created_);
  build("broken.blp");
  EXPECT_FALSE(physics_->isReady());
  EXPECT_FALSE(physics_->isLoading());
  EXPECT_FALSE(physics_->setUp(*model_));
  idle.unload();
}

TEST_F(ModelPhysicsTest, SetUpMapsJointsAndStartsSuspended) {
  setUp();
  EXPECT_EQ(physics_->setUpState(), ModelPhysics::kSetUpDone);
  ASSERT_EQ(physics_->bodyJoints_.count(), 3u);
  EXPECT_EQ(physics_->bodyJoints_[0], 2);
  EXPECT_EQ(physics_->bodyJoints_[1], 3);
  EXPECT_EQ(physics_->bodyJoints_[2], -1);
  EXPECT_EQ(physics_->attachmentJoints_[0], 0);
  // The bind pose of each joint, identity for the missing one.
  EXPECT_NEAR(physics_->bodySetUp_[0].row[3].y, 2.0f, 1e-6f);
  EXPECT_NEAR(physics_->bodySetUp_[1].row[3].y, 1.5f, 1e-6f);
  expectMatrixNear(physics_->bodySetUp_[2], ovn::math::matrixIdentity(), 0, "missing");
  EXPECT_EQ(physics_->poseScratch_.count(), 0u);

  // Nothing moves and nothing is written until the owner resumes the set.
  EXPECT_TRUE(physics_->isSuspended());
  EXPECT_EQ(objectsInWorld(), 0);
  EXPECT_EQ(constraintsInWorld(), 0);
  const Matrix4 hair1 = joint(3);
  Vector4 before;
  bone(1)->getPosition(before);
  for (int f = 0; f < 3; ++f) frame(kDt);
  Vector4 after;
  bone(1)->getPosition(after);
  EXPECT_EQ(after.y, before.y);
  expectMatrixNear(joint(3), hair1, 0, "untouched");
  physics_->setSuspended(false);
  EXPECT_FALSE(physics_->isSuspended());
  EXPECT_EQ(objectsInWorld(), 6);  // two anchors, three bones, the sphere
  // Setting up again keeps the set and suspends it again.
  EXPECT_TRUE(physics_->setUp(*model_));
  EXPECT_TRUE(physics_->isSuspended());
  EXPECT_EQ(objectsInWorld(), 0);
}

TEST_F(ModelPhysicsTest, AFrameTimeOfZeroTakesTheSetOutUntilTheNextFrame) {
  setUp();
  physics_->setSuspended(false);
  frame(kDt);
  EXPECT_EQ(objectsInWorld(), 6);
  frame(0.0f);
  EXPECT_TRUE(physics_->isSuspended());
  EXPECT_EQ(objectsInWorld(), 0);
  EXPECT_EQ(constraintsInWorld(), 0);
  frame(-1.0f);
  EXPECT_TRUE(physics_->isSuspended());
  frame(kDt);
  EXPECT_FALSE(physics_->isSuspended());
  EXPECT_EQ(objectsInWorld(), 6);
  EXPECT_EQ(constraintsInWorld(), 6);
  // Requested by the owner: a positive frame time does not bring it back.
  physics_->setSuspended(true);
  frame(kDt);
  EXPECT_TRUE(physics_->isSuspended());
  EXPECT_EQ(objectsInWorld(), 0);
}

TEST_F(ModelPhysicsTest, ResetPoseGluesTheBodiesForThreeFrames) {
  setUp();
  physics_->setSuspended(false);
  for (int f = 0; f < 10; ++f) frame(kDt);
  physics_->resetPose();
  for (int f = 0; f < 3; ++f) {
    pose();
    const Matrix4 animated = joint(3);
    physics_->update(kDt, *model_);
    // Placed on the pose: the quarter-turned bone lies along +X from its
    // joint, still.
    Vector4 centre;
    bone(1)->getPosition(centre);
    EXPECT_NEAR(centre.x, animated.row[3].x + 0.25f, 1e-4f) << f;
    EXPECT_NEAR(centre.y, animated.row[3].y, 1e-4f) << f;
    EXPECT_EQ(bone(1)->rigidBody()->getLinearVelocity().length(), 0.0f) << f;
    manager_->step(kDt);
    physics_->applyToSkeleton(*model_);
    expectMatrixNear(joint(3), animated, 0, "untouched");
  }
  // The fourth frame writes back: the bone has begun to swing down.
  pose();
  const Matrix4 animated = joint(3);
  physics_->update(kDt, *model_);
  manager_->step(kDt);
  physics_->applyToSkeleton(*model_);
  EXPECT_GT(largestDifference(joint(3), animated), 1e-3f);
  // A free body's joint goes to its bone's upper end.
  Vector4 centre;
  bone(1)->getPosition(centre);
  Matrix4 rotation;
  bone(1)->getRotation(rotation);
  EXPECT_NEAR(joint(3).row[3].x, centre.x + rotation.row[1].x * 0.25f, 1e-4f);
  EXPECT_NEAR(joint(3).row[3].y, centre.y + rotation.row[1].y * 0.25f, 1e-4f);
}

TEST_F(ModelPhysicsTest, ABodyRestingWhereItWasPlacedGivesItsJointBack) {
  // A model turned about Y and moved away from the origin.
  world_ = ovn::math::matrixFromAxisAngle(Vector4{0, 1, 0, 0}, 0.6f);
  world_.row[3] = Vector4{3.0f, 0.5f, -2.0f, 1.0f};
  setUp();
  physics_->setSuspended(false);
  physics_->resetPose();
  pose();
  const Matrix4 hair = joint(2);
  const Matrix4 hair1 = joint(3);
  physics_->update(kDt, *model_);
  physics_->skipFrames_ = 0;
  physics_->applyToSkeleton(*model_);
  expectMatrixNear(joint(2), hair, 1e-5f, "anchored");
  expectMatrixNear(joint(3), hair1, 1e-5f, "free");
}

TEST_F(ModelPhysicsTest, TheSetFollowsTheModelAcrossTheWorld) {
  setUp();
  physics_->setSuspended(false);
  physics_->resetPose();
  for (int f = 0; f < 4; ++f) frame(kDt);
  // The model jumps 10 units along X: the whole set moves with it.
  world_.row[3] = Vector4{10.0f, 0.0f, 0.0f, 1.0f};
  frame(kDt);
  Vector4 centre;
  bone(0)->getPosition(centre);
  EXPECT_NEAR(centre.x, 10.0f, 0.3f);
  EXPECT_NEAR(joint(3).row[3].x, 10.0f, 0.6f);
}

TEST_F(ModelPhysicsTest, UnloadTakesTheSetAway) {
  setUp();
  physics_->setSuspended(false);
  physics_->resetPose();
  physics_->setSuspended(true);
  physics_->unload();
  EXPECT_EQ(objectsInWorld(), 0);
  EXPECT_EQ(physics_->skipFrames_, 0);
  EXPECT_FALSE(physics_->suspendRequested_);
  EXPECT_FALSE(physics_->isReady());
  const Matrix4 hair1 = joint(3);
  frame(kDt);
  expectMatrixNear(joint(3), hair1, 1e-6f, "nothing written");
  // Loaded and set up again, it starts suspended with a new set (the old
  // set's suspension does not leave the new one in the world).
  physics_->load("hair.blp", true);
  ASSERT_TRUE(physics_->setUp(*model_));
  EXPECT_TRUE(physics_->isSuspended());
  EXPECT_EQ(objectsInWorld(), 0);
  physics_->setSuspended(false);
  EXPECT_EQ(objectsInWorld(), 6);
}

}  // namespace
}  // namespace vask
