// The event, withdraw and warp states: the event state's marks and the
// steering mark it gives back, a withdrawal in the air (land, guard, leave
// after two seconds), the warp's request to the stage (point or fallback
// id) and its end (at once without a fade, after 1 s + 5 s with one that
// goes on), and the command-spell warp to a group without a marker.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_event_states.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

// Step length of the frames helper. Ten steps make one second, so the waits below end on whole
// frames, just before or just after a state's time limit.
constexpr float kEventFrame = 0.1f;

std::uint32_t nameId(const char* name) { return ovn::crc32String(name); }

// A hero whose effects are recorded.
class EffectRecordingHero final : public Hero {
public:
  EffectRecordingHero(ovn::TaskBase* parent, std::uint32_t flags) : Hero(parent, "EVENT", 0, flags, 1, SpawnDescription{}) {}
  // Records the request instead of passing it to Hero, so a test can check effect and key in the
  // order they were asked for. The returned 0 is a fixed answer.
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back({request.effect, request.key});
    return 0;
  }
  struct PlayedEffect {
    std::uint32_t effect;
    std::uint32_t key;
  };
  std::vector<PlayedEffect> effects;
};

// Drives one player hero by hand: tests change its state, step that state through frames, and look
// at the fake motion, the recorded effects and the warp messages. Messages wait in the message
// system until a test calls dispatchMain.
class HeroEventStatesTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    messages_ = message::MessageSystem::create(&root_);
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") EffectRecordingHero(&root_, Hero::kSpawnPlayer);
    hero_->setActive(true);
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
    hero_->registerStates();
    // Only the two warp request codes are kept, so a test can check the exact number of requests.
    // The handler captures this and must not outlive the fixture.
    warps_ = new message::MessageSubscription(0x4, [this](const message::messageData& m) {
      if (m.code == 40084 || m.code == 40085) warpMessages_.push_back(m);
    });
  }
  void TearDown() override {
    // The subscription goes first, while the message system, created under root_, still exists.
    delete warps_;
    root_.destroyChildren();
    DatabaseFixture::TearDown();
  }
  // Updates the current state alone, not the hero, so nothing else in the world moves on during
  // the wait.
  void frames(float seconds) {
    // The tolerance keeps rounding in the running sum from adding a frame: frames(0.3f) runs at t
    // = 0, 0.1 and 0.2, which is three updates.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kEventFrame) {
      // Read anew each frame, because an update may itself change the state.
      StateBase* state = hero_->getCurrentState();
      ASSERT_NE(state, nullptr);
      state->update(kEventFrame);
    }
  }
  std::uint32_t state() const { return hero_->getCurrentStateId(); }

  message::MessageSystem* messages_ = nullptr;
  EffectRecordingHero* hero_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
  message::MessageSubscription* warps_ = nullptr;
  std::vector<message::messageData> warpMessages_;
};

TEST_F(HeroEventStatesTest, TheEventStateMarksTheHeroAndGivesTheSteeringMarkBack) {
  // Set before the event so that entering has something to clear and leaving has something to give
  // back.
  hero_->addFlags3(Hero::kMoveWalking);
  hero_->changeState(Hero::kStateEvent, false, 0);
  EXPECT_EQ(hero_->getActionMode(), 18);
  EXPECT_TRUE(hero_->hasActorFlag(Hero::kInEventMark));
  EXPECT_EQ(hero_->getFlags3() & Hero::kMoveWalking, 0u);
  EXPECT_NE(hero_->getFlags3() & Hero::kMoveFalling, 0u);

  // Leaving for an id without a state shows the exit's own work.
  hero_->changeState(99, false, 0);
  EXPECT_FALSE(hero_->hasActorFlag(Hero::kInEventMark));
  EXPECT_NE(hero_->getFlags3() & Hero::kMoveWalking, 0u);

  // The second round enters without the mark. Leaving must restore what was there on entry, so a
  // mark added during the event is dropped.
  hero_->removeFlags3(Hero::kMoveWalking);
  hero_->changeState(Hero::kStateEvent, false, 0);
  hero_->addFlags3(Hero::kMoveWalking);  // the event's own steering is not kept
  hero_->changeState(99, false, 0);
  EXPECT_EQ(hero_->getFlags3() & Hero::kMoveWalking, 0u);
}

TEST_F(HeroEventStatesTest, AHeroWithdrawnInTheAirLandsGuardsAndLeavesAfterTwoSeconds) {
  // The airborne flag makes the withdrawal begin with FALL; the present flag gives isPresent
  // something to lose at the end.
  hero_->addActorFlags(ActorBase::kActorAirborne | ActorBase::kActorPresent);
  hero_->changeState(Hero::kStateWithdraw, false, 0);
  EXPECT_EQ(motion_->lastLabel(), nameId("FALL"));
  EXPECT_TRUE(hero_->hasActorFlag(Hero::kInvincibleMark));
  EXPECT_NE(hero_->getFlags3() & Hero::kWithdrawing, 0u);
  frames(0.3f);
  EXPECT_EQ(motion_->lastLabel(), nameId("FALL"));  // still in the air

  // The test takes the hero out of the air itself, and one frame is enough for the state to notice
  // and play LANDING.
  hero_->removeActorFlags(ActorBase::kActorAirborne);
  frames(kEventFrame);
  EXPECT_EQ(motion_->lastLabel(), nameId("LANDING"));
  frames(kEventFrame);
  EXPECT_EQ(motion_->lastLabel(), nameId("LANDING"));  // the landing plays on
  // LANDING holds until flag 0 of the fake motion is raised; the next frame then goes on to GUARD.
  motion_->setFlag(0, true);
  frames(kEventFrame);
  EXPECT_EQ(motion_->lastLabel(), nameId("GUARD"));
  // Six frames, 0.6 s, have run without an effect. The next checks come after 1.2 s, with the
  // effect made and the hero present, and after 2.2 s, with the hero gone.
  EXPECT_TRUE(hero_->effects.empty());

  frames(0.6f);  // 1.1 s: the leave effect
  ASSERT_EQ(hero_->effects.size(), 1u);
  EXPECT_EQ(hero_->effects[0].effect, nameId("xb_common_any_011_00"));
  EXPECT_EQ(hero_->effects[0].key, 288u);
  EXPECT_TRUE(hero_->isPresent());
  frames(1.0f);
  EXPECT_FALSE(hero_->isPresent());
  EXPECT_NE(state(), Hero::kStateWithdraw);
}

TEST_F(HeroEventStatesTest, AWarpAsksForItsPointOrFallbackAndEndsAtOnceWithoutAFade) {
  hero_->setPosition({1.0f, 2.0f, 3.0f, 0.0f});
  // Point 0 means no point, so the request carries the fallback id 77 under code 40085.
  hero_->setWarpTarget(0, 77);
  hero_->addFlags5(Hero::kWarpSequence);
  // Values other than 0 beforehand, so that the area of 0 below shows that entering the warp
  // cleared them.
  hero_->setWarpFields({4, 5, 1});
  hero_->changeState(Hero::kStateWarp, false, 0);
  EXPECT_EQ(hero_->getActionMode(), 8);
  EXPECT_EQ(hero_->getFlags5() & Hero::kWarpSequence, 0u);
  EXPECT_EQ(hero_->getWarpFields().area, 0);
  // The destination starts from the hero's own position raised by 0.1: 2.0 + 0.1 = 2.1.
  EXPECT_FLOAT_EQ(hero_->getWarpDestination().y, 2.1f);
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(warpMessages_.size(), 1u);
  EXPECT_EQ(warpMessages_[0].code, 40085);
  EXPECT_EQ(warpMessages_[0].data.intsA.at(0), 77);
  EXPECT_EQ(static_cast<std::uint32_t>(warpMessages_[0].data.intsA.at(1)), hero_->getNameHash());

  // 0.9 s stays inside the one-second stand; 0.2 s more makes 1.1 s and passes it.
  frames(0.9f);
  EXPECT_EQ(state(), Hero::kStateWarp);
  frames(0.2f);  // the stand is over; no fade runs
  EXPECT_NE(state(), Hero::kStateWarp);
  EXPECT_FALSE(hero_->hasActorFlag(Hero::kInvincibleMark));

  // With both a point and a fallback the point wins: code 40084 carries 12. The first request is
  // still in the list, so this one is at index 1.
  hero_->setWarpTarget(12, 77);
  hero_->changeState(Hero::kStateWarp, false, 0);
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(warpMessages_.size(), 2u);
  EXPECT_EQ(warpMessages_[1].code, 40084);
  EXPECT_EQ(warpMessages_[1].data.intsA.at(0), 12);
}

TEST_F(HeroEventStatesTest, AWarpWhoseFadeGoesOnEndsAfterOneAndFiveSeconds) {
  ovn::ColorFadeTask::create(&root_);
  GadgetManager* gadgets = GadgetManager::createInstance(&root_);
  ASSERT_NE(gadgets, nullptr);
  hero_->setWarpTarget(12, 0);
  hero_->changeState(Hero::kStateWarp, false, 0);
  // The request must be delivered before the gadget manager can start its fade, which the next
  // line requires.
  messages_->dispatchMain(0.0f);
  ASSERT_TRUE(gadgets->isFadeBusy());
  // Nothing here steps the fade, so it stays busy and only the state's own limit of 1 s + 5 s can
  // end the warp: still running at 5.9 s, over at 6.1 s.
  frames(5.9f);
  EXPECT_EQ(state(), Hero::kStateWarp);
  frames(0.2f);
  EXPECT_NE(state(), Hero::kStateWarp);
}

TEST_F(HeroEventStatesTest, ACommandSpellWarpToAGroupWithoutAMarkerLeavesTheHeroWhereItIs) {
  GadgetManager::createInstance(&root_);
  const ovn::math::Vector4 start{3.0f, 0.0f, -4.0f, 0.0f};
  hero_->setPosition(start);
  // The state's argument is the hash of the group's name, cast because changeState takes a signed
  // value.
  hero_->changeState(Hero::kStateCommandSpellWarp, false, static_cast<std::int32_t>(nameId("NO_SUCH_GROUP")));
  EXPECT_EQ(hero_->getActionMode(), 8);
  frames(kEventFrame);
  ASSERT_EQ(hero_->effects.size(), 1u);
  EXPECT_EQ(hero_->effects[0].effect, nameId("xb_common_any_011_01"));
  EXPECT_EQ(hero_->effects[0].key, 544u);
  // 1.1 s in, the second effect has been made and control is taken away; at 2.1 s the state is
  // over and control is back.
  frames(1.0f);
  EXPECT_FALSE(hero_->isActorControllable());
  ASSERT_EQ(hero_->effects.size(), 2u);
  EXPECT_EQ(hero_->effects[1].effect, nameId("xb_common_any_011_00"));
  EXPECT_FLOAT_EQ(hero_->getPosition().x, start.x);
  EXPECT_FLOAT_EQ(hero_->getPosition().z, start.z);
  frames(1.0f);
  EXPECT_NE(state(), Hero::kStateCommandSpellWarp);
  EXPECT_TRUE(hero_->isActorControllable());
  EXPECT_FALSE(hero_->hasActorFlag(Hero::kInvincibleMark));

  // Only the player's hero has the state.
  Hero* other = new ("Hero") Hero(&root_, "OTHER", 0, 0, 1, SpawnDescription{});
  other->registerStates();
  EXPECT_FALSE(other->changeState(Hero::kStateCommandSpellWarp, false, 0));
}

}  // namespace
}  // namespace vask::test
