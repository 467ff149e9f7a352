// Effects added to actors: keys and values, counted and unique adds, the
// entries' effects following their actor's visibility and the exclusion
// list, removals, and the colour fades through their phases on a model.
#include "game/actor/actor_add_effect.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_controller.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_effect_helpers.h"
#include "game/actor/actor_simple_model.h"
#include "game/camera/camera_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_sequence_base.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::RecordingActor;

constexpr float kFrame = 0.1f;

class ActorAddEffectTest : public test::ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    writeTables({effectTable("ActorFx", {ovn::test::KeyedCell::string("aura.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "ActorFx");
    effects_ = ovn::EffectManager::getInstance();
    list_ = ActorAddEffect::createInstance(root_);
    ASSERT_NE(list_, nullptr);
    actor_ = makeReady(ActorBase::kCategoryHero, "HOLDER");
    actor_->model = &model_;
  }
  void TearDown() override {
    ActorFixture::TearDown();
    EXPECT_EQ(ActorAddEffect::getInstance(), nullptr);
    tearDownPool();
  }

  AddEffectRequest aura(std::int32_t kind, std::uint32_t flags, std::int32_t value = 0) const {
    AddEffectRequest request;
    request.kind = kind;
    request.actor = actor_;
    request.entryFlags = flags;
    request.effectId = ovn::crc32String("aura");
    request.value = value;
    return request;
  }
  bool playing(std::uint32_t key) const {
    return effects_->findRequest(actor_, static_cast<std::int32_t>(key)) != nullptr;
  }
  void frame(float dt = kFrame) { list_->postExecute(dt); }

  ovn::EffectManager* effects_ = nullptr;
  ActorAddEffect* list_ = nullptr;
  RecordingActor* actor_ = nullptr;
  AnimatedModel model_{AnimatedModel::kFlagNoDebugItems};
};

TEST_F(ActorAddEffectTest, AnEffectInNoResidentContainerAddsNothing) {
  AddEffectRequest request = aura(5, ActorAddEffect::kPlaysEffect);
  request.effectId = ovn::crc32String("missing");
  EXPECT_EQ(list_->add(request), 0);
  EXPECT_EQ(list_->getEntryCount(), 0u);
  request.actor = nullptr;
  EXPECT_EQ(list_->add(request), 0);
}

TEST_F(ActorAddEffectTest, KeysAreValuePlusKindTimesAHundred) {
  const std::int32_t first = list_->add(aura(5, ActorAddEffect::kPlaysEffect));
  const std::int32_t second = list_->add(aura(6, ActorAddEffect::kPlaysEffect));
  EXPECT_EQ(first, 1);  // value 0 takes the next free value
  EXPECT_EQ(second, 2);
  EXPECT_EQ(list_->add(aura(7, ActorAddEffect::kPlaysEffect, 40)), 40);
  ActorAddEffect::EntryView view{};
  ASSERT_TRUE(list_->view(actor_, 7, 40, view));
  EXPECT_EQ(view.effectKey, 740u);
  EXPECT_TRUE(view.playing);
  EXPECT_TRUE(playing(740));
  EXPECT_TRUE(playing(501));
  EXPECT_EQ(list_->getState(actor_, 6, 0), 1);
  EXPECT_EQ(list_->getState(actor_, 6, 3), 0);
  EXPECT_TRUE(list_->has(actor_, 5, 0));
  EXPECT_FALSE(list_->has(make(), 5, 0));

  // The same key again without the unique bit: refused.
  EXPECT_EQ(list_->add(aura(7, ActorAddEffect::kPlaysEffect, 40)), 0);
  EXPECT_EQ(list_->add(aura(7, ActorAddEffect::kPlaysEffect)), 0);  // 0 matches any value
  EXPECT_EQ(list_->getEntryCount(), 3u);
}

TEST_F(ActorAddEffectTest, AUniqueCountedAddTwiceNeedsTwoRemovals) {
  const std::uint32_t flags = ActorAddEffect::kCounted | ActorAddEffect::kUnique;
  const std::int32_t value = list_->add(aura(9, flags));
  ASSERT_NE(value, 0);
  EXPECT_EQ(list_->add(aura(9, flags)), value);
  EXPECT_EQ(list_->getEntryCount(), 1u);
  const std::uint32_t key = static_cast<std::uint32_t>(value) + 900u;
  EXPECT_TRUE(playing(key));
  list_->removeFor(actor_, 9, value, false);
  EXPECT_TRUE(list_->has(actor_, 9, value));
  EXPECT_TRUE(playing(key));
  list_->removeFor(actor_, 9, value, true);
  EXPECT_FALSE(list_->has(actor_, 9, 0));
  EXPECT_FALSE(playing(key));

  // Unique but uncounted: the old entry stops, stays, and a new one joins.
  ASSERT_EQ(list_->add(aura(3, ActorAddEffect::kPlaysEffect, 7)), 7);
  const std::int32_t fresh = list_->add(aura(3, ActorAddEffect::kPlaysEffect | ActorAddEffect::kUnique));
  ASSERT_NE(fresh, 0);
  EXPECT_EQ(list_->getEntryCount(), 2u);
  EXPECT_FALSE(playing(307));
  EXPECT_TRUE(playing(static_cast<std::uint32_t>(fresh) + 300u));
}

TEST_F(ActorAddEffectTest, EffectsFollowTheActorsVisibilityAndTheExclusionList) {
  const std::int32_t plain = list_->add(aura(5, ActorAddEffect::kPlaysEffect, 1));
  const std::int32_t exempt = list_->add(aura(38, ActorAddEffect::kPlaysEffect, 1));
  ASSERT_TRUE(plain && exempt);
  list_->excludeActor(actor_->getNameHash());
  list_->excludeActor(actor_->getNameHash());  // once
  EXPECT_TRUE(list_->isExcluded(actor_->getNameHash()));
  frame();
  EXPECT_FALSE(playing(501));
  EXPECT_TRUE(playing(3801));
  EXPECT_EQ(list_->getEntryCount(), 2u);  // still listed
  list_->includeActor(actor_->getNameHash());
  frame();
  EXPECT_TRUE(playing(501));

  // Inactive: stopped; active again: started with the same value.
  actor_->setActive(false);
  frame();
  EXPECT_FALSE(playing(501));
  EXPECT_FALSE(playing(3801));
  actor_->setActive(true);
  frame();
  EXPECT_TRUE(playing(501));
  EXPECT_TRUE(list_->has(actor_, 5, 1));

  // Flag 0x80 hides an entry once the battle's end began.
  list_->add(aura(6, ActorAddEffect::kPlaysEffect | ActorAddEffect::kHiddenAtBattleEnd, 1));
  manager_->setEndOfBattleSwitch(1);
  frame();
  EXPECT_FALSE(playing(601));
  EXPECT_TRUE(playing(501));
}

TEST_F(ActorAddEffectTest, EntriesOfAGoneActorAreDropped) {
  RecordingActor* other = make(ActorBase::kCategoryHero, "OTHER");
  AddEffectRequest request = aura(5, ActorAddEffect::kPlaysEffect | ActorAddEffect::kCounted, 1);
  request.actor = other;
  ASSERT_NE(list_->add(request), 0);
  list_->add(aura(5, ActorAddEffect::kPlaysEffect, 1));
  manager_->removeActor(other);
  frame();
  EXPECT_EQ(list_->getEntryCount(), 1u);
  EXPECT_FALSE(effects_->findRequest(other, 501));
  EXPECT_TRUE(playing(501));
}

TEST_F(ActorAddEffectTest, RemovalsByKindAndByFlags) {
  RecordingActor* other = make(ActorBase::kCategoryHero, "OTHER");
  AddEffectRequest theirs = aura(4, ActorAddEffect::kPlaysEffect, 1);
  theirs.actor = other;
  list_->add(theirs);
  list_->add(aura(4, ActorAddEffect::kPlaysEffect, 1));
  list_->add(aura(8, ActorAddEffect::kPlaysEffect | ActorAddEffect::kNoModel, 1));
  list_->removeKind(4, true);
  EXPECT_EQ(list_->getEntryCount(), 1u);
  list_->removeByFlags(actor_, ActorAddEffect::kNoModel, true);
  EXPECT_EQ(list_->getEntryCount(), 0u);
  list_->removeFor(actor_, 4, 0, true);  // nothing left: nothing happens
}

// ---- colour fades ----

ColourFadeDesc fadeTo(std::int32_t fadeKind, float remaining) {
  ColourFadeDesc desc;
  desc.fadeKind = fadeKind;
  desc.target = Vector4{1.0f, 0.0f, 0.0f, 0.5f};
  desc.remaining = remaining;
  desc.fadeSpeed = 4.0f;  // a quarter of a second to full colour
  return desc;
}

TEST_F(ActorAddEffectTest, AColourFadeHeldForeverFadesInAndHolds) {
  const ColourFadeDesc desc = fadeTo(0, -1.0f);
  AddEffectRequest request = aura(21, ActorAddEffect::kColourFade, 1);
  request.fade = &desc;
  ASSERT_EQ(list_->add(request), 1);
  ActorAddEffect::EntryView view{};
  frame();
  ASSERT_TRUE(list_->view(actor_, 21, 1, view));
  EXPECT_EQ(view.phase, ActorAddEffect::kFadingIn);
  EXPECT_NEAR(model_.getModelColour().y, 0.6f, 1e-5f);
  for (int i = 0; i < 100; ++i) frame();
  ASSERT_TRUE(list_->view(actor_, 21, 1, view));
  EXPECT_EQ(view.phase, ActorAddEffect::kHolding);
  EXPECT_EQ(view.t, 1.0f);
  EXPECT_EQ(model_.getModelColour().x, 1.0f);
  EXPECT_EQ(model_.getModelColour().y, 0.0f);

  // While the actor is out of play the model shows its own colours.
  actor_->setControllable(false);
  frame();
  EXPECT_EQ(model_.getModelColour().y, 1.0f);
  actor_->setControllable(true);
  frame();
  EXPECT_EQ(model_.getModelColour().y, 0.0f);

  // Removed at once: the model gets its colours back.
  list_->removeFor(actor_, 21, 1, false);  // a fade leaves only when removed at once
  EXPECT_TRUE(list_->has(actor_, 21, 1));
  list_->removeFor(actor_, 21, 1, true);
  EXPECT_FALSE(list_->has(actor_, 21, 1));
  EXPECT_EQ(model_.getModelColour().y, 1.0f);
}

// A hit flash: fade kind 1 pulses the model's colour toward red for its
// 0.4 seconds, then fades out and gives the model its colour back.
TEST_F(ActorAddEffectTest, AFlashPulsesForItsTimeThenGivesTheColourBack) {
  EXPECT_EQ(playActorFlash(nullptr, 27, 1, 0.4f, Vector4{1, 0, 0, 1}, 2.0f), 0);
  const std::int32_t value = playActorFlash(actor_, 27, 1, 0.4f, Vector4{1, 0, 0, 1}, 2.0f);
  ASSERT_NE(value, 0);
  // A second flash of the kind while one runs adds nothing.
  EXPECT_EQ(playActorFlash(actor_, 27, 1, 0.4f, Vector4{1, 0, 0, 1}, 2.0f), 0);
  frame();
  EXPECT_LT(model_.getModelColour().y, 1.0f);
  for (int i = 0; i < 60 && list_->has(actor_, 27, value); ++i) frame();
  EXPECT_FALSE(list_->has(actor_, 27, value));
  EXPECT_EQ(model_.getModelColour().y, 1.0f);
}

TEST_F(ActorAddEffectTest, AColourFadeWithNoTimeLeftFadesOutFromTheFirstFrame) {
  const ColourFadeDesc desc = fadeTo(0, 0.0f);
  AddEffectRequest request = aura(21, ActorAddEffect::kColourFade, 1);
  request.fade = &desc;
  ASSERT_EQ(list_->add(request), 1);
  frame();
  EXPECT_FALSE(list_->has(actor_, 21, 1));
  EXPECT_EQ(model_.getModelColour().y, 1.0f);

  // With half a second left: in, then out once the time has run.
  const ColourFadeDesc timed = fadeTo(0, 0.5f);
  request.fade = &timed;
  ASSERT_EQ(list_->add(request), 1);
  int frames = 0;
  while (list_->has(actor_, 21, 1) && frames < 100) {
    frame(0.125f);
    ++frames;
  }
  // In by the second frame; the time runs out in the fourth, which starts
  // the fade-out (t 0.5); t reaches 0 in the fifth and passes it in the sixth.
  EXPECT_EQ(frames, 6);
}

TEST_F(ActorAddEffectTest, AnOscillationRestsAtItsEndsForItsHoldTimes) {
  ColourFadeDesc desc = fadeTo(1, -1.0f);
  desc.fadeSpeed = 20.0f;  // in at once
  desc.oscSpeed = 5.0f;
  desc.holdHigh = 0.5f;
  AddEffectRequest request = aura(22, ActorAddEffect::kColourFade, 1);
  request.fade = &desc;
  ASSERT_EQ(list_->add(request), 1);
  ActorAddEffect::EntryView view{};
  frame();  // in: oscillating from t 1
  ASSERT_TRUE(list_->view(actor_, 22, 1, view));
  EXPECT_EQ(view.phase, ActorAddEffect::kOscillating);
  // Resting at 1: 0.1 s a frame until more than 0.5 s have gathered.
  int atTop = 0;
  for (int i = 0; i < 10; ++i) {
    frame();
    ASSERT_TRUE(list_->view(actor_, 22, 1, view));
    if (view.t < 1.0f) break;
    ++atTop;
  }
  EXPECT_EQ(atTop, 6);
  EXPECT_LT(view.t, 1.0f);
}

TEST_F(ActorAddEffectTest, AlphaFadesAndTheirTargetAlpha) {
  const ColourFadeDesc desc = fadeTo(8, -1.0f);
  AddEffectRequest request = aura(23, ActorAddEffect::kColourFade, 1);
  request.fade = &desc;
  ASSERT_EQ(list_->add(request), 1);
  EXPECT_EQ(list_->getFadeAlpha(actor_, 23, 1), 0.5f);
  EXPECT_EQ(list_->getFadeAlpha(actor_, 99, 1), 1.0f);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(model_.getModelOpacity(), 0.5f);
  EXPECT_TRUE(model_.isTranslucent());
  list_->setFadeAlpha(actor_, 23, 1, 0.25f);  // not a model actor: ignored
  EXPECT_EQ(list_->getFadeAlpha(actor_, 23, 1), 0.5f);
  actor_->setClassBits(ActorBase::kClassModel);
  list_->setFadeAlpha(actor_, 23, 1, 0.25f);
  frame();
  EXPECT_EQ(model_.getModelOpacity(), 0.25f);

  // Another fade kind starts over.
  list_->setFadeKind(actor_, 23, 1, 0);
  ActorAddEffect::EntryView view{};
  ASSERT_TRUE(list_->view(actor_, 23, 1, view));
  EXPECT_EQ(view.phase, ActorAddEffect::kFadingIn);
  EXPECT_EQ(view.t, 0.0f);
}

TEST_F(ActorAddEffectTest, ModifierVisualsWithoutModelSlotsEndOnTheNextFrame) {
  ASSERT_NE(list_->add(aura(12, ActorAddEffect::kPlaysEffect, 1)), 0);
  EXPECT_EQ(list_->getState(actor_, 12, 1), 1);
  frame();
  EXPECT_EQ(list_->getState(actor_, 12, 1), 0);
}

// ---- Status-modifier visuals ----------------------------------------------------------------

// A major model actor whose current model defines the effect slots given.
class VisualActor final : public ActorSimpleModel {
public:
  VisualActor(ovn::TaskBase* parent, const char* name)
      : ActorSimpleModel(parent, name, kCategoryNone, kModelNoSetupRecord, nullptr) {
    classBits_ |= kClassMajor;
  }
  void registerStates() override {}
  const ModelSetupRecord* setupRecord(std::int32_t) override { return &record; }
  void addSlot(std::uint8_t group, std::uint8_t variant, const char* joint, float delay, std::uint8_t oneShot = 0) {
    ModelEffectSlot slot;
    slot.group = group;
    slot.variant = variant;
    slot.oneShot = oneShot;
    slot.effectId = ovn::crc32String("aura");
    slot.joint = joint ? ovn::crc32String(joint) : 0u;
    slot.delay = delay;
    record.effectSlots.push(slot);
  }
  ModelSetupRecord record;
};

class ModifierVisualTest : public ActorAddEffectTest {
protected:
  void SetUp() override {
    ActorAddEffectTest::SetUp();
    char placed[ovn::LoadCore::kPathCapacity];
    ASSERT_TRUE(ovn::Loader::resolvePath(placed, "hero.mdl"));
    addMemoryFile(placed, ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("hero"), std::nullopt,
                                                      std::nullopt, test::bodyBoneTree(),
                                                      test::bodyAnimationSkeleton()}));
    visual_ = new ("VisualActor") VisualActor(root_, "VISUAL");
    visual_->createModels(1, -1);
    visual_->setActive(true);
    model_ = visual_->getModel(-1);
    model_->loadModel("hero.mdl", 0);
    for (int pass = 0; pass < 1000 && model_->update(); ++pass) loader_->update();
    ASSERT_NE(model_->controller(), nullptr);
    placeAt(0.0f);
  }
  // The model (and its joints) at x.
  void placeAt(float x) {
    ovn::math::Matrix4 world = ovn::math::matrixIdentity();
    world.row[3] = Vector4{x, 0.0f, 0.0f, 1.0f};
    model_->setWorldMatrix(world);
    model_->animate(0.0f);
    model_->computeJointMatrices();
  }
  AddEffectRequest visual(std::int32_t kind) const {
    AddEffectRequest request;
    request.kind = kind;
    request.actor = visual_;
    request.entryFlags = ActorAddEffect::kPlaysEffect;
    request.value = 1;
    return request;
  }
  const ovn::EffectPlayRequest* request(std::int32_t key) const { return effects_->findRequest(visual_, key); }
  bool running(std::int32_t key) const {
    const ovn::EffectPlayRequest* r = request(key);
    return r && r->currentFrame != ovn::EffectPlayRequest::kExpiring;
  }
  ActorAddEffect::EntryView entry(std::int32_t kind) const {
    ActorAddEffect::EntryView view{};
    EXPECT_TRUE(list_->view(visual_, kind, 1, view));
    return view;
  }

  VisualActor* visual_ = nullptr;
  AnimatedModel* model_ = nullptr;
};

TEST_F(ModifierVisualTest, TheStartSlotsPlayAfterTheirDelaysAtTheirJointsThenTheEndVariant) {
  // Kind 12 plays group 3: two start slots (one at the head, late) and one
  // end slot; group 4 is another kind's.
  visual_->addSlot(3, ActorAddEffect::kStartVariant, "Head", 0.15f);
  visual_->addSlot(4, ActorAddEffect::kStartVariant, nullptr, 0.0f);
  visual_->addSlot(3, ActorAddEffect::kStartVariant, nullptr, 0.0f);
  visual_->addSlot(3, ActorAddEffect::kEndVariant, nullptr, 0.0f, 1);
  ASSERT_EQ(list_->add(visual(12)), 1);
  EXPECT_EQ(entry(12).subEffectCount, 2);
  EXPECT_EQ(list_->getState(visual_, 12, 1), 1);

  // Keys 1201 + 10 x position: the second (no delay) first.
  frame();
  EXPECT_FALSE(running(1201));
  EXPECT_TRUE(running(1211));
  EXPECT_EQ(request(1211)->target, model_);
  EXPECT_EQ(list_->getState(visual_, 12, 1), 3);
  frame();
  ASSERT_TRUE(running(1201));
  const ovn::math::Matrix4* head = model_->controller()->getJointMatrix(model_->controller()->findJoint("Head"));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(request(1201)->position[1], head->row[3].y);
  // The head moves, the effect follows.
  placeAt(4.0f);
  frame();
  EXPECT_EQ(request(1201)->position[0], head->row[3].x);
  EXPECT_NEAR(request(1201)->position[0], 4.0f, 1e-4f);

  // Out of view the visual stops, letting its effects expire; back in view
  // it starts over at once, without the delays.
  visual_->setActive(false);
  frame();
  for (const std::int32_t key : {1201, 1211}) {
    ASSERT_NE(request(key), nullptr);
    EXPECT_EQ(request(key)->currentFrame, ovn::EffectPlayRequest::kExpiring);
    effects_->stop(visual_, key, false);  // as their instances end
  }
  frame();
  EXPECT_TRUE(list_->has(visual_, 12, 1));
  EXPECT_EQ(request(1201), nullptr);
  visual_->setActive(true);
  frame();
  EXPECT_TRUE(running(1201));
  EXPECT_TRUE(running(1211));

  // Removed without immediate: the start slots go at once, the end variant
  // plays until its one-shot slot is over, then the entry goes.
  list_->removeFor(visual_, 12, 1, false);
  EXPECT_EQ(request(1211), nullptr);
  EXPECT_EQ(entry(12).subEffectState, ActorAddEffect::kEndVariant);
  EXPECT_EQ(entry(12).subEffectCount, 1);
  frame();
  ASSERT_TRUE(running(1201));
  frame();
  EXPECT_TRUE(list_->has(visual_, 12, 1));
  effects_->stop(visual_, 1201, false);
  frame();
  EXPECT_FALSE(list_->has(visual_, 12, 1));

  // Removed at once: no end variant.
  ASSERT_EQ(list_->add(visual(12)), 1);
  frame();
  list_->removeFor(visual_, 12, 1, true);
  EXPECT_FALSE(list_->has(visual_, 12, 1));
}

TEST_F(ModifierVisualTest, FarFromTheEyeTheVisualHidesAndAMissingJointEndsIt) {
  visual_->addSlot(1, ActorAddEffect::kStartVariant, nullptr, 0.0f);
  visual_->addSlot(2, ActorAddEffect::kStartVariant, "Tail", 0.0f);
  ASSERT_EQ(list_->add(visual(10)), 1);
  CameraController::createInstance(root_);
  CameraController* camera = CameraController::getInstance();
  ASSERT_NE(camera, nullptr);
  camera->setViewEyeAndTarget(Vector4{15.0f, 0.0f, 0.0f, 0.0f}, Vector4{}, 0);
  frame();
  ASSERT_TRUE(running(1001));
  EXPECT_EQ(request(1001)->flags & 0x4u, 0u);  // 15 units: still near
  EXPECT_EQ(list_->getState(visual_, 10, 1), 3);
  camera->setViewEyeAndTarget(Vector4{15.1f, 0.0f, 0.0f, 0.0f}, Vector4{}, 0);
  frame();
  EXPECT_NE(request(1001)->flags & 0x4u, 0u);
  EXPECT_EQ(list_->getState(visual_, 10, 1), 1);
  camera->setViewEyeAndTarget(Vector4{}, Vector4{0.0f, 0.0f, 1.0f, 0.0f}, 0);
  frame();
  EXPECT_EQ(request(1001)->flags & 0x4u, 0u);
  EXPECT_EQ(list_->getState(visual_, 10, 1), 3);

  // A slot whose joint the model lacks ends its visual at its start.
  ASSERT_EQ(list_->add(visual(11)), 1);
  frame();
  EXPECT_FALSE(list_->has(visual_, 11, 1));
  EXPECT_TRUE(list_->has(visual_, 10, 1));
}

TEST(ActorAddEffectCreation, TheStageSequenceCreatesTheListAtItsBegin) {
  class Sequence final : public StageSequenceBase {
  public:
    explicit Sequence(ovn::TaskBase* parent) : StageSequenceBase(parent, "Sequence", ActionPartSequenceParam()) {}
  };
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  auto* sequence = new ("Sequence") Sequence(&root);
  sequence->begin();  // no creator installed: nothing
  EXPECT_EQ(ActorAddEffect::getInstance(), nullptr);
  StageSequenceBase::setActorAddEffectCreator([](ovn::TaskBase* parent) { ActorAddEffect::createInstance(parent); });
  sequence->begin();
  ASSERT_NE(ActorAddEffect::getInstance(), nullptr);
  EXPECT_EQ(ActorAddEffect::getInstance()->parent(), sequence);
  StageSequenceBase::setActorAddEffectCreator(nullptr);
  root.destroyChildren();
  EXPECT_EQ(ActorAddEffect::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask
