// The mimic states: a hero already in another form hands over to
// State_WAIT at once; a model change that succeeds shows the other hero's
// model, grows it from a tenth with the end effect and hands over; one
// that fails ends the mimic without the end effect or the growth; the way
// back shrinks the form, changes the model back once and plays the return
// effect, and leaving it early still changes the model back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_mimic_states.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "game/resource/animated_model.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/model_setup_writer.h"

namespace vask::test {
namespace {

using hero::State_Mimic;
using hero::State_MimicEnd;

// Exact in binary: 0.5 s is four frames, 1.33 s passes in the eleventh.
constexpr float kMimicFrame = 0.125f;

// Character 23 with its shown model slot set by the test (-1: its own), its
// effects and its mimic ends recorded.
class FormHero final : public Hero {
public:
  explicit FormHero(ovn::TaskBase* parent) : Hero(parent, "K23", 0, 0, kMimicChara, SpawnDescription{}) {}
  std::int32_t getModelSlot() const override { return slot >= 0 ? slot : Hero::getModelSlot(); }
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    keys.push_back(request.key);
    return 0;
  }
  void setMimicEnded(bool ended) override {
    ends.push_back(ended);
    Hero::setMimicEnded(ended);
  }
  bool played(std::uint32_t key) const {
    for (std::uint32_t k : keys) {
      if (k == key) return true;
    }
    return false;
  }

  std::int32_t slot = 0;
  std::vector<std::uint32_t> keys;
  std::vector<bool> ends;
};

class HeroMimicStatesTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") FormHero(&root_);
    hero_->setActive(true);
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
    hero_->registerStates();
  }
  void TearDown() override {
    root_.destroyChildren();
    DatabaseFixture::TearDown();
  }
  // Frames of the current state with the hero's mimic start stepped, as the
  // hero's update does; stops once the state changed.
  void frames(std::int32_t count) {
    const std::uint32_t state = hero_->getCurrentStateId();
    for (std::int32_t i = 0; i < count && hero_->getCurrentStateId() == state; ++i) {
      hero_->stepMimic(kMimicFrame);
      hero_->getCurrentState()->update(kMimicFrame);
      hero_->stepScaleBlend(kMimicFrame);
    }
  }

  FormHero* hero_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
};

TEST_F(HeroMimicStatesTest, AHeroAlreadyInAnotherFormHandsOverAtOnce) {
  hero_->slot = 1;
  hero_->changeState(State_Mimic::kId, false, 0);
  auto* state = static_cast<State_Mimic*>(hero_->getCurrentState());
  EXPECT_EQ(state->getStep(), State_Mimic::kStepHandOver);
  EXPECT_EQ(hero_->getActionMode(), State_Mimic::kActionClass);
  EXPECT_TRUE(hero_->hasActorFlag(Hero::kInvincibleMark));
  frames(1);
  EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateWait);
  EXPECT_TRUE(hero_->keys.empty());  // neither effect played
  EXPECT_FALSE(hero_->hasActorFlag(Hero::kInvincibleMark));
}

TEST_F(HeroMimicStatesTest, ASucceededModelChangeGrowsTheFormAndTheWayBackShowsTheOwnModel) {
  // The hero whose form is taken: another kind with its model data loaded.
  ovn::test::ModelSetupSpec form;
  form.radius = 0.4f;
  form.height = 1.7f;
  addFile("form.msr", ovn::test::writeModelSetup(form));
  auto* target = new ("Hero") Hero(&root_, "T", 0, 0, 1, SpawnDescription{});
  target->createModels(1, -1);
  target->setModelFile("form.msr", 0);
  ASSERT_TRUE(target->requestModelFile(0));
  settle();
  ASSERT_NE(target->setupRecord(0), nullptr);
  hero_->slot = -1;
  hero_->createModels(1, -1);
  hero_->startMimic(0, false, 0);
  ASSERT_EQ(hero_->getMimicTarget(), target->getNameHash());
  hero_->setSpecialCounter(3);

  hero_->changeState(State_Mimic::kId, false, 0);
  auto* state = static_cast<State_Mimic*>(hero_->getCurrentState());
  AnimatedModel* own = hero_->getModel(0);
  frames(5);
  ASSERT_EQ(state->getStep(), State_Mimic::kStepBeginMimic);
  EXPECT_EQ(own->layerChanges_[0], 1u);  // the motion restarts for peers
  frames(15);
  ASSERT_EQ(state->getStep(), State_Mimic::kStepWaitForm);
  frames(10);
  ASSERT_EQ(state->getStep(), State_Mimic::kStepWaitForm);
  EXPECT_TRUE(hero_->isMimicStarted());
  EXPECT_EQ(hero_->getModelSlot(), 1);
  EXPECT_EQ(hero_->getMimicSource(), target);
  AnimatedModel* shown = hero_->getModel(-1);
  ASSERT_NE(shown, own);
  EXPECT_EQ(shown->layerChanges_[0], 0u);
  shown->setModelColour(0.2f, 0.3f, 0.4f);

  // 1.33 s on: the end effect, the form at a tenth of its size, input back.
  frames(1);
  ASSERT_EQ(state->getStep(), State_Mimic::kStepGrow);
  EXPECT_TRUE(hero_->played(State_Mimic::kEndKey));
  EXPECT_FALSE(state->isStartEffectOn());
  EXPECT_TRUE(state->isEndEffectOn());
  EXPECT_TRUE(hero_->hasActorFlag(ActorBase::kActorControllable));
  EXPECT_EQ(shown->getModelColour().x, 1.0f);
  EXPECT_EQ(shown->getModelColour().z, 1.0f);
  EXPECT_NEAR(hero_->getActorScale().y, 0.1f + 0.9f * 0.25f, 1e-5f);
  frames(2);
  EXPECT_NEAR(hero_->getActorScale().y, 0.1f + 0.9f * 0.75f, 1e-5f);
  // Grown after 0.5 s: it stands, its scale and special counter cleared.
  frames(2);
  EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateWait);
  EXPECT_EQ(hero_->getActorScale().y, 1.0f);
  EXPECT_EQ(hero_->getSpecialCounter(), 0);
  EXPECT_FALSE(hero_->hasActorFlag(Hero::kInvincibleMark));
  EXPECT_EQ(hero_->getModelSlot(), 1);
  EXPECT_TRUE(hero_->ends.empty());

  // The way back clears the chosen skill and shows the own model again.
  hero_->getActionTable().setCurrentCommand(HeroActionTable::kFirstSkillCommand + 1);
  hero_->setSpecialCounter(2);
  hero_->changeState(State_MimicEnd::kId, false, 0);
  EXPECT_EQ(hero_->getActionTable().currentSlot(), -1);
  frames(12);
  EXPECT_EQ(hero_->ends, std::vector<bool>{true});
  EXPECT_EQ(hero_->getModelSlot(), 0);
  EXPECT_EQ(hero_->getModel(-1), own);
  EXPECT_EQ(hero_->getMimicSource(), nullptr);
  frames(1);
  EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateWait);
  EXPECT_EQ(hero_->getSpecialCounter(), 0);
}

TEST_F(HeroMimicStatesTest, AFailedModelChangeEndsTheMimicWithoutTheEndEffect) {
  // No target was chosen: the mimic start fails.
  hero_->addFlags5(Hero::kMimicStartRequest);
  hero_->changeState(State_Mimic::kId, false, 0);
  auto* state = static_cast<State_Mimic*>(hero_->getCurrentState());
  EXPECT_EQ(hero_->getFlags5() & Hero::kMimicStartRequest, 0u);
  frames(1);
  EXPECT_TRUE(hero_->played(State_Mimic::kStartKey));
  EXPECT_TRUE(state->isStartEffectOn());
  // Half a second on, the hero stops taking input while the form changes.
  frames(4);
  EXPECT_EQ(state->getStep(), State_Mimic::kStepBeginMimic);
  EXPECT_FALSE(hero_->hasActorFlag(ActorBase::kActorControllable));
  frames(11);
  EXPECT_EQ(state->getStep(), State_Mimic::kStepParameters);
  frames(4);
  EXPECT_EQ(state->getStep(), State_Mimic::kStepWaitForm);
  EXPECT_EQ(hero_->getMimicStep(), 0);  // the start failed at once
  frames(10);
  EXPECT_EQ(state->getStep(), State_Mimic::kStepWaitForm);  // 1.33 s not yet passed
  frames(1);
  EXPECT_EQ(state->getStep(), State_Mimic::kStepHandOver);
  frames(1);
  EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateWait);
  EXPECT_FALSE(hero_->played(State_Mimic::kEndKey));
  const ovn::math::Vector4 scale = hero_->getActorScale();
  EXPECT_EQ(scale.x, 1.0f);
  EXPECT_TRUE(hero_->hasActorFlag(ActorBase::kActorControllable));
  EXPECT_TRUE(hero_->ends.empty());
}

TEST_F(HeroMimicStatesTest, TheWayBackChangesTheModelBackOnceAndLeavingEarlyStillDoes) {
  hero_->slot = 1;
  hero_->changeState(State_MimicEnd::kId, false, 0);
  auto* state = static_cast<State_MimicEnd*>(hero_->getCurrentState());
  EXPECT_EQ(hero_->getActionMode(), State_MimicEnd::kActionClass);
  frames(1);
  EXPECT_EQ(state->getStep(), State_MimicEnd::kStepShrink);
  EXPECT_TRUE(hero_->played(State_MimicEnd::kShrinkKey));
  frames(10);
  EXPECT_EQ(state->getStep(), State_MimicEnd::kStepShrink);
  frames(1);
  ASSERT_EQ(state->getStep(), State_MimicEnd::kStepHandOver);
  EXPECT_TRUE(state->isReverted());
  EXPECT_EQ(hero_->ends, std::vector<bool>{true});
  EXPECT_TRUE(hero_->played(State_MimicEnd::kReturnKey));
  frames(1);
  EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateWait);
  EXPECT_EQ(hero_->ends, std::vector<bool>{true});  // not again on the way out

  // Left while the form still shrinks: the model changes back on exit.
  hero_->ends.clear();
  hero_->keys.clear();
  hero_->changeState(State_MimicEnd::kId, false, 0);
  frames(5);
  EXPECT_TRUE(hero_->ends.empty());
  hero_->changeState(Hero::kStateWait, true, 0);
  EXPECT_EQ(hero_->ends, std::vector<bool>{true});
  EXPECT_FALSE(hero_->played(State_MimicEnd::kReturnKey));
  EXPECT_FALSE(hero_->hasActorFlag(Hero::kInvincibleMark));

  // A hero in its own form waits for the motion, then hands over.
  hero_->slot = 0;
  hero_->ends.clear();
  hero_->changeState(State_MimicEnd::kId, false, 0);
  state = static_cast<State_MimicEnd*>(hero_->getCurrentState());
  frames(1);
  EXPECT_EQ(state->getStep(), State_MimicEnd::kStepWaitMotion);
}

}  // namespace
}  // namespace vask::test
