// What rides along with actors: the component list (lookups by kind and
// sub-kind, deletion order), the model-fade component on a real model, and
// the hit helper's tracked points (handles, joint-following points over a
// real skeleton, fixed points, frames of axes, clearing).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/matrix.h"
#include "game/actor/hit_helper.h"
#include "game/actor/model_fade_component.h"
#include "tests/engine/core/vector_expect.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/animated_model_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using ovn::math::expectVectorNear;
using test::Log;
using test::RecordingActor;

// A component that notes its deletion.
class NotingComponent final : public ActorComponent {
public:
  // The log is held by reference, so it has to outlive the component; here the fixture's log does,
  // because TearDown destroys the actors before the fixture's members go.
  NotingComponent(std::int32_t kind, std::int32_t subKind, Log& log) : ActorComponent(kind, subKind), log_(log) {}
  // The base part still stands while this body runs, so getKind() and getSubKind() still answer:
  // kind 4, sub-kind 1 is noted as "deleted 4/1".
  ~NotingComponent() override {
    log_.push_back("deleted " + std::to_string(getKind()) + "/" + std::to_string(getSubKind()));
  }

private:
  Log& log_;
};

// The actor manager under a root task, and animated models to give actors.
class ActorModelTest : public test::AnimatedModelFixture {
protected:
  void SetUp() override {
    AnimatedModelFixture::SetUp();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager_ = ActorManager::createInstance(root_);
    ASSERT_NE(manager_, nullptr);
    // The helper is only fetched, not made here, so the manager has to be created first.
    helper_ = HitHelper::getInstance();
    ASSERT_NE(helper_, nullptr);
  }
  void TearDown() override {
    // The actors hold plain pointers to models of the base fixture, so the task tree goes before
    // the models do.
    root_->destroyNow();
    AnimatedModelFixture::TearDown();
  }
  // The actor hangs under the root, which destroys it in TearDown; a test must not delete it. The
  // model stays the fixture's, and null stands for an actor without one.
  RecordingActor* actor(AnimatedModel* model = nullptr) {
    auto* made = new ("RecordingActor") RecordingActor(root_, "ACTOR", ActorBase::kCategoryMob, log_);
    made->model = model;
    return made;
  }

  ovn::TaskBase* root_ = nullptr;
  ActorManager* manager_ = nullptr;
  HitHelper* helper_ = nullptr;
  Log log_;
};

// ---- the component list ----

TEST_F(ActorModelTest, ComponentsAreFoundByKindAndSubKindAndDeletedInOrder) {
  RecordingActor* owner = actor();
  ActorComponentList& list = owner->getComponents();
  EXPECT_EQ(list.find(2, 0), nullptr);
  EXPECT_TRUE(list.isReady());
  auto* lineOne = new ("MODULE") NotingComponent(4, 1, log_);
  auto* lineTwo = new ("MODULE") NotingComponent(4, 2, log_);
  auto* lockOn = new ("MODULE") NotingComponent(5, 3, log_);
  // The order of adding matters twice: a lookup returns the first match in it, and the owner
  // deletes its components in it.
  for (ActorComponent* component : {static_cast<ActorComponent*>(lineOne), static_cast<ActorComponent*>(lineTwo),
                                    static_cast<ActorComponent*>(lockOn)}) {
    owner->addComponent(component);
  }
  EXPECT_EQ(list.find(4, 2), lineTwo);  // skips the sub-kind 1 before it
  EXPECT_EQ(list.find(4, 0), lineOne);  // sub-kind 0 matches any
  EXPECT_EQ(list.find(5, 0), lockOn);
  EXPECT_EQ(list.find(5, 1), nullptr);
  EXPECT_EQ(lineOne->getList(), &list);
  const ovn::WeakHandle handle = lockOn->getOwner();
  EXPECT_EQ(handle.get<ActorBase>(), owner);

  // The owner was given this log too, so it is emptied to leave just what the destruction writes.
  log_.clear();
  owner->destroyNow();
  EXPECT_EQ(log_, (Log{"deleted 4/1", "deleted 4/2", "deleted 5/3"}));
}

// ---- the model fade ----

TEST_F(ActorModelTest, AFadeInReachesExactlyOneAndThenLeavesTheModelAlone) {
  AnimatedModel& model = hero();
  RecordingActor* owner = actor(&model);
  auto* fade = new ("MODULE") ModelFadeComponent();
  owner->addComponent(fade);
  EXPECT_EQ(owner->getComponents().find(ModelFadeComponent::kKind, 0), fade);

  fade->start(0.0f, 1.0f, 0.2f);
  ASSERT_TRUE(fade->isFading());
  // The first four steps add up to 0.19 of the 0.2 seconds, so the fade is still running. The
  // fifth brings 0.21, and the overshoot must be cut to exactly 1.0 or the model would not count
  // as opaque again.
  const float steps[] = {0.05f, 0.05f, 0.05f, 0.04f, 0.02f};
  for (float dt : steps) {
    owner->getComponents().update(dt);
    // The step that ends the fade already puts the model at full opacity, so the translucent state
    // is checked only while the fade runs.
    if (fade->isFading()) {
      EXPECT_LT(model.getModelOpacity(), 1.0f);
      EXPECT_TRUE(model.isTranslucent());
    }
  }
  EXPECT_FALSE(fade->isFading());
  EXPECT_EQ(fade->getOpacity(), 1.0f);
  EXPECT_EQ(model.getModelOpacity(), 1.0f);
  EXPECT_FALSE(model.isTranslucent());

  // Idle: the model's opacity is its own again.
  model.setModelOpacity(0.3f);
  // An idle component must not write its last opacity of 1.0 over the 0.3 that somebody else has
  // set.
  owner->getComponents().update(0.1f);
  EXPECT_EQ(model.getModelOpacity(), 0.3f);

  // A zero duration ends on the first update, whatever its step.
  fade->start(1.0f, 0.5f, 0.0f);
  // Both step and duration are zero, so progress cannot come from a plain division: 0/0 would give
  // a NaN opacity. The fade has to end at its target, 0.5, all the same.
  owner->getComponents().update(0.0f);
  EXPECT_FALSE(fade->isFading());
  EXPECT_EQ(model.getModelOpacity(), 0.5f);

  fade->reset();
  EXPECT_EQ(fade->getOpacity(), 1.0f);
  EXPECT_EQ(model.getModelOpacity(), 0.5f);  // reset does not touch the model
}

// A start without a usable model is dropped, not kept for later, while a running fade whose owner
// can't be reached stands still.
TEST_F(ActorModelTest, AFadeNeedsALiveOwnerWithASetUpModel) {
  AnimatedModel& unbuilt = make();
  RecordingActor* owner = actor(&unbuilt);
  auto* fade = new ("MODULE") ModelFadeComponent();
  owner->addComponent(fade);
  fade->start(0.0f, 1.0f, 0.2f);
  EXPECT_FALSE(fade->isFading());
  // Had the refused start been remembered, this update would have moved the opacity away from 1.0.
  owner->getComponents().update(0.1f);
  EXPECT_EQ(unbuilt.getModelOpacity(), 1.0f);

  owner->model = nullptr;
  fade->start(0.0f, 1.0f, 0.2f);
  EXPECT_FALSE(fade->isFading());

  AnimatedModel& model = hero();
  owner->model = &model;
  fade->start(0.0f, 1.0f, 0.2f);
  ASSERT_TRUE(fade->isFading());
  // Removal from the manager ends the handle but not the object, so the component list can still
  // be updated directly. The opacity left at 1.0 also shows that start() does not write its first
  // value, 0.0, to the model; that is left to update().
  manager_->removeActor(owner);  // the owner's handle dies: the fade waits
  owner->getComponents().update(0.1f);
  EXPECT_EQ(model.getModelOpacity(), 1.0f);
  EXPECT_EQ(fade->getProgress(), 0.0f);
}

// ---- the hit helper ----

TEST_F(ActorModelTest, HandlesStartAtTwoAndGoOnAfterSceneEnd) {
  // A second create() hands back the existing helper, so handles already given out stay good.
  EXPECT_EQ(HitHelper::create(root_), helper_);
  EXPECT_EQ(helper_->addFixedPoint(Vector4{1, 2, 3, 0}, Vector4{}), 2u);
  const std::uint32_t third = helper_->addFixedPoint(Vector4{4, 5, 6, 0}, Vector4{});
  EXPECT_EQ(third, 3u);
  const std::uint32_t fourth = helper_->addFixedPoint(Vector4{7, 8, 9, 0}, Vector4{});
  // Taking out the middle point must not shift the others: a handle is a key, not a position in a
  // list, so the fourth still finds its x of 7.
  helper_->removePoint(third);
  EXPECT_TRUE(helper_->hasPoint(2));
  EXPECT_FALSE(helper_->hasPoint(third));
  EXPECT_EQ(helper_->getPosition(fourth).x, 7.0f);
  helper_->setUserValue(fourth, 11);
  EXPECT_EQ(helper_->getUserValue(fourth), 11);
  EXPECT_EQ(helper_->getUserValue(2), 0);
  helper_->removePoint(99);  // absent: nothing

  // Clearing drops the points but not the counter. Handles 2, 3 and 4 were used, so the next is 5,
  // and a handle kept from the old scene can't hit a new point.
  manager_->clearForSceneEnd();
  EXPECT_FALSE(helper_->hasPoint(2));
  EXPECT_FALSE(helper_->hasPoint(fourth));
  EXPECT_EQ(helper_->getPointCount(), 0u);
  EXPECT_EQ(helper_->addFixedPoint(Vector4{}, Vector4{}), 5u);
}

TEST_F(ActorModelTest, AbsentPointsAnswerZeroAndLeaveTheFrameAlone) {
  expectVectorNear(helper_->getPosition(0), Vector4{}, 0.0f);
  expectVectorNear(helper_->getRotation(7), Vector4{}, 0.0f);
  expectVectorNear(helper_->getDirection(7), Vector4{}, 0.0f);
  HitHelper::Frame frame;
  // The frame is filled with nines so that a write would show. A caller has to preset its frame,
  // since an absent handle leaves it as it was.
  frame.position = Vector4{9, 9, 9, 9};
  helper_->getFrame(7, frame);
  expectVectorNear(frame.position, Vector4{9, 9, 9, 9}, 0.0f);
  // Handle 0 means failure: for a null model, a model not set up and a joint the skeleton lacks.
  // None of these leaves a point behind, as the count at the end shows.
  EXPECT_EQ(helper_->addJointPoint(nullptr, ovn::crc32String("Head")), 0u);
  AnimatedModel& unbuilt = make();
  EXPECT_EQ(helper_->addJointPoint(&unbuilt, ovn::crc32String("Head")), 0u);
  AnimatedModel& model = hero();
  EXPECT_EQ(helper_->addJointPoint(&model, ovn::crc32String("Tail")), 0u);
  EXPECT_EQ(helper_->getPointCount(), 0u);
}

TEST_F(ActorModelTest, FramesAndDirectionsOfFixedPoints) {
  const std::uint32_t level = helper_->addFixedPoint(Vector4{1, 2, 3, 0}, Vector4{});
  HitHelper::Frame frame;
  helper_->getFrame(level, frame);
  expectVectorNear(frame.right, Vector4{1, 0, 0, 0}, 1e-6f);
  expectVectorNear(frame.up, Vector4{0, 1, 0, 0}, 1e-6f);
  expectVectorNear(frame.forward, Vector4{0, 0, 1, 0}, 1e-6f);
  expectVectorNear(frame.position, Vector4{1, 2, 3, 0}, 0.0f);

  const float halfPi = ovn::math::kHalfPi;
  // The rotation holds angles in radians. A quarter turn about y takes forward from +z to +x and
  // right from +x to -z.
  const std::uint32_t turned = helper_->addFixedPoint(Vector4{}, Vector4{0, halfPi, 0, 0});
  expectVectorNear(helper_->getDirection(turned), Vector4{1, 0, 0, 0}, 1e-6f);
  helper_->getFrame(turned, frame);
  expectVectorNear(frame.right, Vector4{0, 0, -1, 0}, 1e-6f);
  expectVectorNear(frame.forward, Vector4{1, 0, 0, 0}, 1e-6f);  // along the direction

  // A pitch turns up about the right axis.
  const std::uint32_t pitched = helper_->addFixedPoint(Vector4{}, Vector4{halfPi, 0, 0, 0});
  // A quarter turn about x takes up from +y to +z. Right stays +x, so forward ends at -y: a
  // positive pitch looks down.
  helper_->getFrame(pitched, frame);
  expectVectorNear(frame.up, Vector4{0, 0, 1, 0}, 1e-6f);
}

TEST_F(ActorModelTest, JointPointsFollowTheirJointUntilTheModelGoes) {
  AnimatedModel& model = hero();
  ovn::math::Matrix4 world = ovn::math::matrixIdentity();
  world.row[3] = Vector4{3, 0, -1, 1};
  model.setWorldMatrix(world);
  model.animate(1.0f / 30);
  // The point takes its place from the joint matrices, so they must be computed after the world
  // matrix and the pose are set.
  model.computeJointMatrices();
  const std::uint32_t head = helper_->addJointPoint(&model, ovn::crc32String("Head"));
  ASSERT_NE(head, 0u);
  // Joint 3 is the head in this skeleton. The pointer is used again after the second
  // computeJointMatrices(), so it relies on the matrices staying at the same address.
  const ovn::math::Matrix4* joint = model.controller()->getJointMatrix(3);
  ASSERT_NE(joint, nullptr);
  // A new point answers before execute() has run. The matrix row ends in 1, while a point's
  // position carries 0 in w, hence the rebuilt vector.
  expectVectorNear(helper_->getPosition(head), Vector4{joint->row[3].x, joint->row[3].y, joint->row[3].z, 0}, 0.0f);
  EXPECT_NEAR(helper_->getPosition(head).x, 3.0f, 1e-5f);

  // The refresh follows the joint.
  world.row[3] = Vector4{-2, 0, 0, 1};
  model.setWorldMatrix(world);
  // The pose is kept and only the world matrix has changed, so the head moves with the model from
  // x = 3 to x = -2.
  model.computeJointMatrices();
  helper_->execute(0.0f);
  EXPECT_NEAR(helper_->getPosition(head).x, -2.0f, 1e-5f);
  expectVectorNear(helper_->getRotation(head), ovn::math::matrixToEulerAngles(*joint), 1e-6f);

  // A model about to be released takes its points with it; fixed ones stay.
  const std::uint32_t fixed = helper_->addFixedPoint(Vector4{}, Vector4{});
  helper_->removeModel(&model);
  EXPECT_FALSE(helper_->hasPoint(head));
  EXPECT_TRUE(helper_->hasPoint(fixed));
}

}  // namespace
}  // namespace vask
