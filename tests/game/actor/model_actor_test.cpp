// The model actor: the set-up step over written setup records (and records
// that are missing, refused or ignored), the slots (creation, switching with
// and without the motion carried over, release through the delayed-delete
// task, reset) and the per-frame work (root motion, placement, scales,
// physics, the ground probe, the side tint).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/animation_controller.h"
#include "engine/animation/base_ik.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/error_message.h"
#include "game/actor/model_slot_objects.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/physics_part_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

constexpr float kDt = 1.0f / 30.0f;

bool sameVector(const Vector4& a, const Vector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

class ModelActorTest : public ModelActorFixture {};

// ---- Set-up ---------------------------------------------------------------------------------------

TEST_F(ModelActorTest, ASetupRecordTakesTheActorThroughEachStateToActive) {
  TestModelActor* actor = make();
  EXPECT_TRUE(actor->isHidden());
  std::vector<std::int32_t> states;
  ASSERT_TRUE(setUp(actor, &states));
  EXPECT_EQ(states, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 7}));
  EXPECT_NE(actor->getFlags2() & ActorSimpleModel::kSetupDone, 0u);
  EXPECT_FALSE(actor->isHidden());
  EXPECT_EQ(actor->registered, 1);
  EXPECT_TRUE(actor->query());  // done: no second registerStates
  EXPECT_EQ(actor->registered, 1);
  // The record's model, its motions and its sizes.
  AnimatedModel* model = actor->getModel(-1);
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->isReady());
  EXPECT_TRUE(model->hasMotion(kMot0001));
  EXPECT_TRUE(model->hasMotion(kMotRoot));
  EXPECT_EQ(actor->slot(0).referenceJoint, 0);
  EXPECT_EQ(actor->slot(0).ready, 1);
  EXPECT_EQ(actor->getCollisionRadius(), 0.5f);
  EXPECT_EQ(actor->getCollisionHeight(), 2.0f);
}

TEST_F(ModelActorTest, CreateModelsFillsOnlyTheSlotsAsked) {
  TestModelActor* actor = make(nullptr, 2);
  EXPECT_NE(actor->getModel(0), nullptr);
  EXPECT_NE(actor->getModel(1), nullptr);
  EXPECT_EQ(actor->getModel(2), nullptr);
  EXPECT_EQ(actor->getModelSlot(), 0);
  EXPECT_EQ(actor->getModelCount(), 2);
  EXPECT_NE(actor->slot(0).motionPool, nullptr);
  EXPECT_NE(actor->slot(1).eventEfModel, nullptr);
  EXPECT_EQ(actor->slot(2).motionPool, nullptr);
  // Slot 2 made alone becomes current.
  actor->createModels(0, 2);
  EXPECT_NE(actor->getModel(2), nullptr);
  EXPECT_EQ(actor->getModelSlot(), 2);
  EXPECT_EQ(actor->getModelCount(), 2);
}

// A character's mask covers the slot models made before it is asked for
// and those made after; it stays off for other actors.
TEST_F(ModelActorTest, TheCharacterMaskReachesEverySlotModel) {
  TestModelActor* actor = make(nullptr, 2);
  EXPECT_FALSE(actor->getModel(0)->model().drawCharaMask_);
  actor->setCharaMask(true);
  EXPECT_TRUE(actor->getModel(0)->model().drawCharaMask_);
  EXPECT_TRUE(actor->getModel(1)->model().drawCharaMask_);
  actor->createModels(0, 2);
  EXPECT_TRUE(actor->getModel(2)->model().drawCharaMask_);
  actor->createModels(0, 0);  // made again
  EXPECT_TRUE(actor->getModel(0)->model().drawCharaMask_);
}

TEST_F(ModelActorTest, IgnoredMissingOrRefusedRecordsLeaveUnitScalesAndStillActivate) {
  ovn::test::ModelSetupSpec big;
  big.modelFile = "hero.mdl";
  big.scale[0] = 2.0f;
  big.scale[1] = 3.0f;
  addFile("big.msr", ovn::test::writeModelSetup(big));
  // A text index past the pool: the document is refused as a whole.
  ovn::test::Json2BinSpec broken = ovn::test::modelSetupJson2Bin(big);
  broken.headerRecords[0][0] = 0x7F;
  addFile("broken.msr", ovn::test::writeJson2Bin(broken));

  struct Case {
    const char* what;
    const char* path;
    std::uint32_t modelFlags;
    const char* notice;
  };
  const Case cases[] = {
      {"records ignored", "big.msr", ActorSimpleModel::kModelNoSetupRecord, nullptr},
      {"file missing", "missing.msr", 0, "LoadError: missing.msr"},
      {"record refused", "broken.msr", 0, "LoadError: broken.msr (setup record text out of range)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ovn::test::clearErrorNotices();
    TestModelActor* actor = make(c.path, 1, c.modelFlags);
    ASSERT_TRUE(setUp(actor));
    EXPECT_EQ(actor->registered, 1);
    EXPECT_EQ(actor->setupRecord(0) != nullptr, c.modelFlags != 0);
    EXPECT_EQ(actor->getModelEffectSlots(-1) != nullptr, c.modelFlags != 0);
    EXPECT_TRUE(sameVector(actor->slot(0).scale, Vector4{1, 1, 1, 0}));
    EXPECT_TRUE(sameVector(actor->slot(0).scale2, Vector4{1, 1, 1, 0}));
    if (c.notice) {
      EXPECT_EQ(ovn::test::countErrorNotices(c.notice), 1);
    }
  }
  // The same record read: its scale reaches both slot scales.
  TestModelActor* actor = make("big.msr");
  ASSERT_TRUE(setUp(actor));
  EXPECT_TRUE(sameVector(actor->slot(0).scale, Vector4{2, 3, 1, 0}));
}

TEST_F(ModelActorTest, AModelFilePathTooLongIsRefusedWithANotice) {
  ovn::test::clearErrorNotices();
  TestModelActor* actor = make(nullptr);
  const std::string fits(127, 'a');
  actor->setModelFile(fits.c_str(), 1);
  EXPECT_EQ(std::string(actor->getModelFile(1)->path), fits);
  const std::string tooLong(128, 'b');
  actor->setModelFile(tooLong.c_str(), 1);
  EXPECT_EQ(actor->getModelFile(1)->path[0], 0);
  EXPECT_EQ(actor->getModelFile(1)->pathHash, 0u);
  EXPECT_EQ(ovn::test::countErrorNotices("[ActorSimpleModel]model file path too long", true), 1);
  actor->setModelFile(nullptr, 1);
  EXPECT_EQ(actor->getModelFile(1)->path[0], 0);
}

// ---- Slots ----------------------------------------------------------------------------------------

class ModelSlotTest : public ModelActorFixture {
protected:
  TestModelActor* twoSlots() {
    TestModelActor* actor = make("hero.msr", 2);
    actor->setModelFile("hero.msr", 1);
    EXPECT_TRUE(setUp(actor));
    actor->setActive(true);
    return actor;
  }
};

TEST_F(ModelSlotTest, ASwitchCarriesLayersZeroAndOneOrStartsOverWithTheIdleMotion) {
  TestModelActor* actor = twoSlots();
  AnimatedModel* first = actor->getModel(0);
  first->playMotion(0, kMot0002, 1.0f, 0.0f, -1.0f, true, true);
  first->playMotion(1, kMotRoot, 1.0f, 0.0f, -1.0f, true, true);
  first->setMotionFrame(0, 12.0f);
  first->setMotionFrame(1, 7.0f);
  first->setMotionSpeed(0, 0.5f);
  first->setMotionSpeed(1, 2.0f);

  actor->changeModelSlot(1, false, true);
  EXPECT_EQ(actor->getModelSlot(), 1);
  AnimatedModel* second = actor->getModel(1);
  EXPECT_EQ(second->getMotionId(0), kMot0002);
  EXPECT_EQ(second->getMotionId(1), kMotRoot);
  // The pose step after the carry runs the layers on by 0.016 s.
  EXPECT_NEAR(second->getMotionFrame(0), 12.0f + 0.016f * 30.0f * 0.5f, 1e-3f);
  EXPECT_NEAR(second->getMotionFrame(1), 7.0f + 0.016f * 30.0f * 2.0f, 1e-3f);
  EXPECT_EQ(second->getMotionSpeed(0), 0.5f);
  EXPECT_EQ(second->getMotionSpeed(1), 2.0f);

  actor->changeModelSlot(0, false, false);
  EXPECT_EQ(actor->getModelSlot(), 0);
  EXPECT_EQ(first->getMotionId(0), -1);
  EXPECT_EQ(first->getMotionId(1), kMot0001);
  // The current slot and a slot without a model are ignored.
  actor->changeModelSlot(0, false, true);
  actor->changeModelSlot(2, false, true);
  EXPECT_EQ(actor->getModelSlot(), 0);
}

TEST_F(ModelSlotTest, AReleasedModelOutlivesTheFrameOfItsRelease) {
  TestModelActor* actor = twoSlots();
  actor->changeModelSlot(1, false, false);
  AnimatedModel* released = actor->getModel(1);
  actor->releaseModel(1);
  // The current slot moved to slot 0 first.
  EXPECT_EQ(actor->getModelSlot(), 0);
  EXPECT_EQ(actor->getModel(1), nullptr);
  EXPECT_EQ(actor->slot(1).ready, 0);
  EXPECT_EQ(actor->slot(1).motionPool, nullptr);
  // The delayed-delete task holds it: alive through the release frame, gone
  // once the task ran and the tree's countdown ended.
  SimpleModel* keeper = nullptr;
  for (ovn::TaskBase* t = root_->firstChild(); t; t = t->nextSibling()) {
    if (auto* task = dynamic_cast<SimpleModel*>(t)) keeper = task;
  }
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->model(), released);
  ovn::test::runExecuteFrame(root_);
  EXPECT_TRUE(keeper->isDead());
  int frames = 1;
  const auto alive = [&] {
    for (ovn::TaskBase* t = root_->firstChild(); t; t = t->nextSibling()) {
      if (t == keeper) return true;
    }
    return false;
  };
  frames += ovn::test::framesWhile(root_, alive);
  EXPECT_GE(frames, 3);
  EXPECT_FALSE(alive());

  // Slot 0 released while current stays current, without a model; made
  // again, it is the current slot's model.
  actor->releaseModel(0);
  EXPECT_EQ(actor->getModelSlot(), 0);
  EXPECT_EQ(actor->getModel(-1), nullptr);
  actor->createModels(0, 0);
  EXPECT_NE(actor->getModel(-1), nullptr);
}

TEST_F(ModelSlotTest, ResetKeepsTheSlotTheModelsAndTheSetUp) {
  TestModelActor* actor = twoSlots();
  actor->changeModelSlot(1, false, false);
  AnimatedModel* model = actor->getModel(1);
  actor->setSpeedFactor(3.0f);
  actor->startScaleBlend(Vector4{1, 1, 1, 0}, Vector4{2, 2, 2, 0}, 1.0f);
  actor->stepScaleBlend(0.5f);
  actor->hook232(0x5u);
  actor->addFlags2(ActorSimpleModel::kAnimationFrozen | ActorSimpleModel::kAlwaysDrawParts);
  actor->setAttackPower2(4.0f);
  actor->reset();
  EXPECT_EQ(actor->getModelSlot(), 1);
  EXPECT_EQ(actor->getModel(1), model);
  EXPECT_NE(actor->getFlags2() & ActorSimpleModel::kSetupDone, 0u);
  EXPECT_EQ(actor->getFlags2() & (ActorSimpleModel::kAnimationFrozen | ActorSimpleModel::kAlwaysDrawParts), 0u);
  EXPECT_TRUE(sameVector(actor->getActorScale(), Vector4{1, 1, 1, 0}));
  EXPECT_EQ(actor->getPartVisibleMask(), 0xFFFFFFFFu);
  EXPECT_EQ(actor->getFloat152(), 0.0f);
  EXPECT_EQ(actor->registered, 1);
}

TEST_F(ModelSlotTest, AModelMadeAgainTakesItsRootTrack) {
  TestModelActor* actor = makeReady();
  jux::animation::AnimationController* controller = actor->getModel(0)->controller();
  ASSERT_NE(controller, nullptr);
  const std::int32_t track = controller->referenceTrack_;
  EXPECT_GE(track, 0);
  controller->referenceTrack_ = -1;
  actor->bindReferenceTrack(0);
  EXPECT_EQ(controller->referenceTrack_, track);
  actor->bindReferenceTrack(1);
  actor->holdPhysics(0);  // no physics: nothing
}

// ---- Per frame --------------------------------------------------------------------------------------

class ModelFrameTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    actor_ = makeReady();
    model_ = actor_->getModel(-1);
    model_->playMotion(0, kMotRoot, 1.0f, 0.0f, -1.0f, true, true);
    // The first frame starts the root motion over: no step yet.
    frame(actor_);
  }
  // Runs frames until layer 0's frame falls back (the loop), at most limit.
  int framesToWrap(int limit = 60) {
    for (int i = 1; i <= limit; ++i) {
      const float before = model_->getMotionFrame(0);
      frame(actor_);
      if (model_->getMotionFrame(0) < before) return i;
    }
    return -1;
  }

  TestModelActor* actor_ = nullptr;
  AnimatedModel* model_ = nullptr;
};

TEST_F(ModelFrameTest, RootMotionMovesTheActorAndALoopGivesAZeroStep) {
  const Vector4 start = actor_->getPosition();
  frame(actor_);
  // 3 m a second along z, at the manager's time factor (0.87).
  const float step = 3.0f * kDt * 0.87f;
  EXPECT_NEAR(actor_->getRootTranslationDelta().z, step, 1e-3f);
  frame(actor_);  // the actor moves by the delta the previous animate took
  EXPECT_NEAR(actor_->getPosition().z - start.z, step, 1e-3f);
  // The skeleton stays at the model's origin (its joints were evaluated
  // under the placement before this frame's).
  const ovn::math::Matrix4* reference = model_->controller()->getJointMatrix(0);
  EXPECT_NEAR(reference->row[3].z, model_->previousWorldMatrix().row[3].z, 1e-5f);
  EXPECT_NEAR(model_->worldMatrix().row[3].z, actor_->getPosition().z, 1e-5f);

  ASSERT_GT(framesToWrap(), 0);
  EXPECT_EQ(actor_->getRootTranslationDelta().z, 0.0f);
  frame(actor_);
  EXPECT_NEAR(actor_->getRootTranslationDelta().z, step, 1e-3f);
}

TEST_F(ModelActorTest, WithoutABodyMotionTheRootKeepsAUnitScale) {
  // No motion ever started on layer 0: the first frames must not take the
  // root's scale from a previous frame that never was (a zero scale folds
  // the model and its joints to a point).
  TestModelActor* actor = makeReady();
  for (int i = 0; i < 2; ++i) {
    frame(actor);
    const Vector4 scale = actor->getRootScale();
    EXPECT_EQ(scale.x, 1.0f);
    EXPECT_EQ(scale.y, 1.0f);
    EXPECT_EQ(scale.z, 1.0f);
  }
}

TEST_F(ModelFrameTest, RootMotionNotGivenMovesNeitherModelNorActor) {
  actor_->addActorFlags(ActorSimpleModel::kRootNotGiven);
  const Vector4 start = actor_->getPosition();
  for (int i = 0; i < 10; ++i) frame(actor_);
  EXPECT_EQ(actor_->getRootTranslationDelta().z, 0.0f);
  EXPECT_EQ(actor_->getPosition().z, start.z);
  // The root joint sits at the actor's position (the model origin).
  EXPECT_NEAR(model_->controller()->getJointMatrix(0)->row[3].z, start.z, 1e-5f);
}

TEST_F(ModelFrameTest, ASlotScaleScalesTheRootTranslation) {
  model_->stopMotion(0);
  addFile("diagonal.mtb", rootMotion(1.5f, 0.0f, 1.5f));
  model_->loadMotion(kMotRootTurn, "diagonal.mtb", false);
  ASSERT_TRUE(build(*model_));
  model_->playMotion(0, kMotRootTurn, 1.0f, 0.0f, -1.0f, true, true);
  frame(actor_);
  frame(actor_);
  const Vector4 unit = actor_->getRootTranslationDelta();
  EXPECT_GT(unit.x, 0.0f);
  actor_->setSlotScale(Vector4{2, 1, 2, 0}, -1);
  frame(actor_);  // the frame of the change compares with an unscaled one
  frame(actor_);
  const Vector4 scaled = actor_->getRootTranslationDelta();
  EXPECT_NEAR(scaled.x, 2.0f * unit.x, 1e-4f);
  EXPECT_NEAR(scaled.z, 2.0f * unit.z, 1e-4f);
  EXPECT_EQ(scaled.y, 0.0f);
}

TEST_F(ModelFrameTest, TheModelIsPlacedWithTheThreeScalesAndTheAttachMatrix) {
  actor_->setPosition(Vector4{1, 2, 3, 0});
  actor_->setRotation(Vector4{0, ovn::math::kPi / 2.0f, 0, 0});
  actor_->setSlotScale(Vector4{2, 1, 1, 0}, -1);
  actor_->setActorScale(Vector4{1, 3, 1, 0});
  actor_->applyModelTransform(-1);
  const ovn::math::Matrix4& world = model_->worldMatrix();
  // Yaw a quarter turn: x goes to -z, z to x.
  EXPECT_NEAR(world.row[0].z, -2.0f, 1e-5f);
  EXPECT_NEAR(world.row[1].y, 3.0f, 1e-5f);
  EXPECT_NEAR(world.row[2].x, 1.0f, 1e-5f);
  EXPECT_EQ(world.row[3].x, 1.0f);

  // Attached: the attach offset over the scale; a zero scale component
  // takes no part of it.
  actor_->setActorScale(Vector4{0, 3, 1, 0});
  actor_->setAttachMatrix(ovn::math::matrixIdentity(), Vector4{4, 6, 8, 0});
  actor_->addFlags2(ActorSimpleModel::kUseAttachMatrix);
  actor_->applyModelTransform(-1);
  EXPECT_EQ(model_->worldMatrix().row[3].x, 1.0f);
  EXPECT_NEAR(model_->worldMatrix().row[3].y, 2.0f + 2.0f, 1e-5f);
  EXPECT_NEAR(model_->worldMatrix().row[3].z, 3.0f + 8.0f, 1e-5f);
}

TEST_F(ModelFrameTest, AFrozenActorKeepsItsFrameAndTheScaleBlendRunsItsCourse) {
  actor_->addFlags2(ActorSimpleModel::kAnimationFrozen);
  const float before = model_->getMotionFrame(0);
  frame(actor_);
  EXPECT_EQ(model_->getMotionFrame(0), before);

  actor_->startScaleBlend(Vector4{1, 1, 1, 0}, Vector4{3, 3, 3, 0}, 1.0f);
  actor_->startScaleBlend(Vector4{5, 5, 5, 0}, Vector4{9, 9, 9, 0}, 1.0f);  // ignored while one runs
  actor_->stepScaleBlend(0.5f);
  EXPECT_EQ(actor_->getActorScale().x, 2.0f);
  actor_->stepScaleBlend(0.5f);
  EXPECT_EQ(actor_->getActorScale().x, 3.0f);
  actor_->stopScaleBlend();
  actor_->startScaleBlend(Vector4{1, 1, 1, 0}, Vector4{4, 4, 4, 0}, 0.0f);
  actor_->stepScaleBlend(0.0f);  // a zero duration ends at the first step
  EXPECT_EQ(actor_->getActorScale().x, 4.0f);
}

TEST_F(ModelFrameTest, LayerRampsReachTheirTargetOrSetOnce) {
  ActorSimpleModel::LayerRamp up;
  up.weight = 0.0f;
  up.rate = 3.0f;
  up.target = 0.2f;
  up.mode = ActorSimpleModel::kRampRunning;
  actor_->setLayerRamp(0, up);
  ActorSimpleModel::LayerRamp once;
  once.weight = 0.7f;
  once.mode = ActorSimpleModel::kRampSetOnce;
  actor_->setLayerRamp(3, once);
  frame(actor_);
  EXPECT_NEAR(actor_->getLayerRamp(0).weight, 0.1f, 1e-5f);
  EXPECT_EQ(actor_->getLayerRamp(3).mode, ActorSimpleModel::kRampIdle);
  frame(actor_);
  EXPECT_EQ(actor_->getLayerRamp(0).weight, 0.2f);
  EXPECT_EQ(actor_->getLayerRamp(0).mode, ActorSimpleModel::kRampIdle);
}

TEST_F(ModelFrameTest, TimeFactorFollowsTheManagerTheBaseAndTheEndOfBattle) {
  actor_->setMotionSpeedBase(2.0f);
  actor_->setSpeedFactor(0.5f);
  actor_->updateTimeScale(kDt);
  EXPECT_NEAR(actor_->getTimeFactor(), 0.87f, 1e-6f);
  actor_->setActionMode(12);
  actor_->updateTimeScale(kDt);
  EXPECT_NEAR(actor_->getTimeFactor(), 0.5f * 0.87f, 1e-6f);
  manager_->setEndOfBattleSwitch(1);
  actor_->updateTimeScale(kDt);
  EXPECT_EQ(actor_->getTimeFactor(), 1.0f);
}

// The frame time an actor gets is the timer's scaled channel: a slow-down
// reaches it there once, and an exempt actor takes it back.
TEST_F(ModelFrameTest, ASlowDownSlowsTheRootMotionOnceAndNotAnExemptActor) {
  ovn::Timer::create(30);
  ovn::Timer* timer = ovn::Timer::getInstance();
  timer->slowDownActive_ = true;
  timer->timeScale_ = 0.5f;
  ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  const float channelDt = kDt * timer->timeScale_;
  frame(actor_, channelDt);
  EXPECT_EQ(actor_->getTimeScale(), 0.5f);
  EXPECT_NEAR(actor_->getRootTranslationDelta().z, 3.0f * channelDt * 0.87f, 1e-4f);

  actor_->addActorFlags(ActorBase::kActorSlowExempt);
  frame(actor_, channelDt);
  EXPECT_EQ(actor_->getTimeScale(), 1.0f);
  EXPECT_NEAR(actor_->getRootTranslationDelta().z, 3.0f * kDt * 0.87f, 1e-4f);
  destroyActors();
  ovn::Timer::destroy();
}

class ModelPhysicsFrameTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    jux::CollisionManager::create();
    addFile("head.blp", ovn::test::writePhysicsPartSet(1, 1, ovn::test::physicsChain("Head", 1, 0.5f, 0.05f), {}));
    ovn::test::ModelSetupSpec hero;
    hero.modelFile = "hero.mdl";
    hero.motions = {{"m0.mtb", "MOT_0001"}};
    hero.physicsFile = "head.blp";
    addFile("physics.msr", ovn::test::writeModelSetup(hero));
  }
  void TearDown() override {
    destroyActors();
    jux::CollisionManager::destroy();
    ModelActorFixture::TearDown();
  }
};

TEST_F(ModelPhysicsFrameTest, TheModelAdvancesOnceAFrameWithPhysicsOnAndOffAndAHoldKeepsThePose) {
  auto* actor = new ("TestModelActor") TestModelActor(root_, "PHYS", ActorSimpleModel::kModelPhysics, "physics.msr");
  actor->createModels(1, -1);
  ASSERT_TRUE(setUp(actor));
  actor->setActive(true);
  ASSERT_TRUE(actor->isPhysicsReady(-1));
  AnimatedModel* model = actor->getModel(-1);
  model->playMotion(0, kMot0001, 1.0f, 0.0f, -1.0f, true, true);
  // A new set-up leaves the physics switched off.
  EXPECT_TRUE(actor->isPhysicsOff(-1));
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    actor->setPhysicsOff(!on, -1);
    EXPECT_EQ(actor->isPhysicsOff(-1), !on);
    const float before = model->getMotionFrame(0);
    frame(actor);
    EXPECT_NEAR(model->getMotionFrame(0) - before, kDt * 30.0f * 0.87f, 1e-3f);
  }
  // A held physics stays on the pose for three updates.
  for (int i = 0; i < 4; ++i) frame(actor);
  ModelPhysics& physics = actor->slotAt(-1)->physics;
  EXPECT_EQ(physics.skipFrames_, 0);
  actor->holdPhysics(5);
  EXPECT_EQ(physics.skipFrames_, ModelPhysics::kResetFrames);
}

// ---- Locators and the IK switch ------------------------------------------------------------------

TEST_F(ModelActorTest, LocatorsArePointsOnJointsAndTheActorPositionOtherwise) {
  TestModelActor* actor = makeReady();
  actor->warpTo(Vector4{2.0f, 0.0f, -1.0f, 0.0f});
  frame(actor);
  AttachPoint head;
  head.used = 1;
  head.jointHash = ovn::crc32String("Head");
  head.offset = Vector4{0.0f, 0.5f, 0.0f, 0.0f};
  AttachPoint missing = head;
  missing.used = 0;
  missing.jointHash = ovn::crc32String("Tail");
  actor->locators_.push(head);
  actor->locators_.push(missing);

  ASSERT_EQ(actor->getAttachPointCount(), 2);
  EXPECT_EQ(actor->getAttachPoints()[1].jointHash, missing.jointHash);
  jux::animation::AnimationController* controller = actor->getModel(-1)->controller();
  ASSERT_NE(controller, nullptr);
  const ovn::math::Matrix4* joint = controller->getJointMatrix(controller->findJoint("Head"));
  ASSERT_NE(joint, nullptr);
  EXPECT_TRUE(sameVector(actor->getAttachPointPosition(0), ovn::math::transform(Vector4{0, 0.5f, 0, 1}, *joint)));
  for (const std::int32_t index : {1, 2, -1}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(sameVector(actor->getAttachPointPosition(index), actor->getPosition()));
  }
  EXPECT_TRUE(actor->isAttachPointOn(0));
  EXPECT_FALSE(actor->isAttachPointOn(1));
  EXPECT_FALSE(actor->isAttachPointOn(2));
  EXPECT_FALSE(actor->isAttachPointOn(-1));
}

TEST_F(ModelActorTest, MotionEvent34SwitchesTheModelsIk) {
  TestModelActor* actor = make();
  actor->getModel(0)->setIKKind(0);
  ASSERT_TRUE(setUp(actor));
  jux::animation::BaseIK* ik = actor->getModel(-1)->getIK();
  ASSERT_NE(ik, nullptr);
  EXPECT_TRUE(ik->enabled());
  // Without a motion-command runtime the callback's value reads 0: off.
  EXPECT_TRUE(actor->onActorEvent(34));
  EXPECT_FALSE(ik->enabled());
  actor->setModelHeldFlag(true);
  EXPECT_TRUE(ik->enabled());
  actor->reset();
  EXPECT_TRUE(ik->enabled());
}

// ---- Ground and tint --------------------------------------------------------------------------

TEST_F(ModelActorTest, TheGroundProbeTakesFloorsAndLeavesWallsAndSteepSlopes) {
  jux::CollisionManager::create();
  TestModelActor* actor = makeReady();
  auto* slabShape = new jux::CollisionShapeBox(20.0f, 2.0f, 20.0f);
  auto* slab = new jux::CollisionObjectStatic(slabShape, {jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr);
  jux::CollisionManager::instance_->addObject(slab);
  struct Case {
    float tilt;  // radians about x
    bool floor;
  };
  const Case cases[] = {{0.0f, true}, {0.6f, true}, {0.7f, false}, {ovn::math::kPi / 2.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tilt);
    // The slab's top passes through the origin, its normal tilted by c.tilt.
    const float cy = std::cos(c.tilt);
    const float sz = std::sin(c.tilt);
    slab->setRotation(ovn::math::matrixFromAxisAngle(Vector4{1, 0, 0, 0}, c.tilt));
    slab->setPosition(Vector4{0.0f, -cy, -sz, 0});
    // Falling from above onto it.
    actor->warpTo(Vector4{0, 0.5f, 0, 0});
    actor->setPosition(Vector4{0, 0.05f, 0, 0});
    Vector4 out;
    EXPECT_EQ(actor->probeGroundBelow(out, false), c.floor);
    if (c.floor) {
      EXPECT_NEAR(out.y, 0.001f, 0.05f);
    }
  }
  // Moving up finds no floor; only-when-falling without the airborne bit
  // answers at once.
  slab->setRotation(ovn::math::matrixIdentity());
  slab->setPosition(Vector4{0, -1.0f, 0, 0});
  actor->warpTo(Vector4{0, 0.0f, 0, 0});
  actor->setPosition(Vector4{0, 0.2f, 0, 0});
  Vector4 out;
  EXPECT_FALSE(actor->probeGroundBelow(out, false));
  EXPECT_TRUE(actor->probeGroundBelow(out, true));
  jux::CollisionManager::destroy();
  delete slab;
  delete slabShape;
}

TEST_F(ModelActorTest, TheSideTintFollowsTheTeamsAndTheBattleUnits) {
  TestModelActor* actor = makeReady();
  AnimatedModel* model = actor->getModel(-1);
  actor->setTint(1, Vector4{1, 0, 0, 1}, Vector4{2, 2, 2, 1}, Vector4{0, 0, 0, 0.5f});
  actor->applyTint(1);  // the other side (no battle scene: local side 0)
  EXPECT_EQ(actor->getTintVariant(), 1);
  EXPECT_EQ(model->getModelColour().y, 0.0f);
  EXPECT_EQ(model->getModelLightIntensity(), 0.5f);
  actor->applyTint(0);
  EXPECT_EQ(actor->getTintVariant(), 0);
  EXPECT_EQ(model->getModelColour().y, 1.0f);

  // From the battle units: an area without an entry is ours; offline, the
  // other team's actor takes the other side.
  static bool known = false;
  ActorSimpleModel::setBattleUnitLookup([](std::int32_t area, ActorSimpleModel::BattleUnitEntryView& out) {
    out.kind = 3;
    return known && area == 4;
  });
  actor->setArea(4, 1);
  known = false;
  actor->applyTint(-1);
  EXPECT_EQ(actor->getTintVariant(), 0);
  known = true;
  actor->applyTint(-1);
  EXPECT_EQ(actor->getTintVariant(), 0);  // team 0 is the player's
  ActorSimpleModel::setBattleUnitLookup(nullptr);
}

}  // namespace
}  // namespace vask::test
