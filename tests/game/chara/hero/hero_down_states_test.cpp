// The down, get-up and respawn states: a computer hero knocked down
// withdraws and never gets up, the last player hero down calls for help,
// the rise picks its motion, a timed respawn without a countdown gives full
// hit points at once and only the hero's own is marked as used.
#include <gtest/gtest.h>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_effect.h"
#include "game/chara/hero/reijyu.h"
#include "game/chara/hero/state/hero_down_states.h"
#include "game/database/game_rule_db.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_task.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test {
namespace hero_down_states_test {

using hero::State_DOWN;
using hero::State_GETUP;
using hero::State_Respawn;

constexpr float kFrame = 0.1f;
constexpr std::uint32_t kFaceUp = 0x10000;  // flags3

class HeroDownStatesTest : public ::testing::Test {
protected:
  Hero* make(std::int32_t chara, std::uint32_t flags) {
    Hero* hero = world_.hero(chara, 0, flags);
    hero->registerStates();
    motion_ = new FakeMotionRuntime();
    hero->setMotionCommand(motion_);
    return hero;
  }
  // Runs the current state's update for seconds in frames.
  static void run(Hero* hero, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) hero->getCurrentState()->update(kFrame);
  }
  HeroManagerWorld world_;
  FakeMotionRuntime* motion_ = nullptr;
};

TEST_F(HeroDownStatesTest, AComputerHeroKnockedDownWithdrawsAfterOneSecondAndNeverGetsUp) {
  Hero* hero = make(2, 0);
  // Knocked out: no hit points left.
  hero->getStatus()->setHp(0.0f, 0);
  ASSERT_TRUE(hero->hasActorFlag(ActorBase::kActorDefeated));
  hero->changeState(State_DOWN::kId, true, 0);
  auto* down = static_cast<State_DOWN*>(hero->getCurrentState());
  ASSERT_EQ(hero->getCurrentStateId(), State_DOWN::kId);
  EXPECT_EQ(motion_->lastLabel(), ovn::crc32String("DOWN"));
  EXPECT_TRUE(down->isWithdrawPending());
  EXPECT_TRUE(hero->hasActorFlag(Hero::kInvincibleMark));
  run(hero, 0.9f);
  EXPECT_FALSE(hero->isActorSuspended());
  run(hero, 0.2f);
  // Gone from the battle: suspended and nameless.
  EXPECT_TRUE(hero->isActorSuspended());
  EXPECT_EQ(hero->getNameHash(), 0u);
  EXPECT_EQ(down->getStep(), 6);
  run(hero, 5.0f);
  EXPECT_EQ(hero->getCurrentStateId(), State_DOWN::kId);
}

// Without a spell to ask, the camp's only player hero down calls for help
// (220118) after 1 s and waits.
TEST_F(HeroDownStatesTest, TheLastPlayerHeroDownWithoutASpellCallsForHelp) {
  message::MessageSystem* messages = message::MessageSystem::create(world_.root);
  std::int32_t calls = 0;
  message::MessageSubscription recorder(0x800, [&](const message::messageData& m) { calls += m.code == 220118; });
  Hero* hero = make(1, Hero::kSpawnPlayer);
  ASSERT_NE(hero->getReijyu(), nullptr);
  hero->getReijyu()->useStrokes(Reijyu::kStrokes);
  hero->addActorFlags(ActorBase::kActorDefeated);
  hero->changeState(State_DOWN::kId, true, 0);
  EXPECT_EQ(static_cast<State_DOWN*>(hero->getCurrentState())->getMode(), State_DOWN::kNormal);
  run(hero, 0.9f);
  EXPECT_FALSE(hero->isCallRaised());
  run(hero, 0.2f);
  messages->dispatchMain(0.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(hero->isCallRaised());
  run(hero, 3.0f);
  EXPECT_EQ(hero->getCurrentStateId(), State_DOWN::kId);
  // Up again, the call is over.
  hero->changeState(State_GETUP::kId, true, 0);
  EXPECT_FALSE(hero->isCallRaised());
}

TEST_F(HeroDownStatesTest, TheRiseOfAHeroLyingFaceUpPlaysDownUdOnlyWhenItsMotionHasIt) {
  struct Case {
    bool hasDownUd;
    const char* played;
    std::uint32_t faceUpAfter;
  };
  const Case cases[] = {{true, "DOWN_UD", 0}, {false, "DOWN", kFaceUp}};
  for (const Case& c : cases) {
    Hero* hero = make(1, 0);
    if (!c.hasDownUd) motion_->missing.push_back(ovn::crc32String("DOWN_UD"));
    hero->addFlags3(kFaceUp);
    hero->changeState(State_GETUP::kId, true, 0);
    EXPECT_EQ(motion_->lastLabel(), ovn::crc32String(c.played)) << c.played;
    EXPECT_EQ(hero->getFlags3() & kFaceUp, c.faceUpAfter) << c.played;
    // 0.4 s lying, then the rise.
    run(hero, 0.5f);
    EXPECT_EQ(motion_->lastLabel(), ovn::crc32String("GETUP")) << c.played;
  }
}

// A hero that rises from lying makes its ground-contact effect ("DOWN") as
// it settles; one marked to rise at once never lay and makes none.
TEST_F(HeroDownStatesTest, TheRiseFromLyingMakesOneGroundContactAndARiseAtOnceNone) {
  constexpr std::uint32_t kRiseAtOnce = 0x80000;  // flags3
  const ActorEffect* effects = ActorEffect::create(world_.root);
  ASSERT_NE(effects, nullptr);
  struct Case {
    std::uint32_t flags3;
    std::int32_t contacts;
  };
  for (const Case c : {Case{0, 1}, Case{kRiseAtOnce, 0}}) {
    Hero* hero = make(1, 0);
    const std::int32_t before = effects->footEventCount();
    hero->addFlags3(c.flags3);
    hero->changeState(State_GETUP::kId, true, 0);
    EXPECT_EQ(effects->footEventCount() - before, c.contacts) << c.flags3;
  }
}

TEST_F(HeroDownStatesTest, ATimedRespawnWithoutARespawnTimeGivesFullHitPointsAtOnceAndGetsUp) {
  // Without rules in the game-rule database the respawn time is 0.
  ASSERT_NE(ActionPartTask::createInstance(world_.root, ActionPartSequenceParam()), nullptr);
  GameRuleDB::createInstance();
  Hero* hero = make(1, 0);
  hero->setRespawnDelayKind(State_Respawn::kTimed);
  CharaStatus& status = *hero->getStatus();
  status.setHp(status.getMaxHp() / 4.0f, 0);
  hero->addActorFlags(ActorBase::kActorDefeated);
  hero->changeState(State_Respawn::kId, true, 0);
  auto* respawn = static_cast<State_Respawn*>(hero->getCurrentState());
  ASSERT_EQ(hero->getCurrentStateId(), State_Respawn::kId);
  EXPECT_FALSE(hero->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_FLOAT_EQ(respawn->getHealingRate(), status.getMaxHp());
  // The start effect, 1 s, the move to the start point 1 s later, the
  // stand; then the hit points are full at once.
  run(hero, 2.3f);
  EXPECT_EQ(respawn->getStep(), 5);
  EXPECT_FLOAT_EQ(status.getHp(), status.getMaxHp());
  EXPECT_EQ(motion_->lastLabel(), ovn::crc32String("GETUP"));
  motion_->markEnded();
  run(hero, kFrame);
  EXPECT_EQ(hero->getCurrentStateId(), Hero::kStateWait);
  GameRuleDB::destroyInstance();
}

// A timed respawn of the hero's own is marked as used when the hero is put
// at its start point; an immediate one or a peer's copy is not. Either way
// the command spells' down and respawn marks go as the hero stands.
TEST_F(HeroDownStatesTest, OnlyAHerosOwnTimedRespawnIsMarkedUsed) {
  NetTask* net = NetTask::create(world_.root);
  ASSERT_NE(net, nullptr);
  struct Case {
    std::int32_t kind;
    bool peersCopy;
    bool used;
  };
  const Case cases[] = {
      {State_Respawn::kTimed, false, true}, {State_Respawn::kImmediate, false, false}, {State_Respawn::kTimed, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.peersCopy ? " peer's copy" : ""));
    net->setOnlineFlag(0, c.peersCopy);
    Hero* hero = make(1, Hero::kSpawnPlayer);
    if (c.peersCopy) {
      hero->addActorFlags(ActorBase::kActorNetworkSynced);
      hero->setNetIndices(1, 0);
      hero->changeController(CON_NETWORK);
      ASSERT_TRUE(hero->isNetworkDriven());
    }
    Reijyu* spells = hero->getReijyu();
    ASSERT_NE(spells, nullptr);
    spells->setLockBits(Reijyu::kLockDown | Reijyu::kLockRespawn);
    hero->setRespawnDelayKind(c.kind);
    hero->changeState(State_Respawn::kId, true, 0);
    auto* respawn = static_cast<State_Respawn*>(hero->getCurrentState());
    run(hero, 1.9f);
    EXPECT_FALSE(hero->isRespawnUsed());
    EXPECT_EQ(spells->getLockBits(), Reijyu::kLockDown | Reijyu::kLockRespawn);
    run(hero, 0.2f);
    ASSERT_EQ(respawn->getStep(), 3);
    EXPECT_EQ(hero->isRespawnUsed(), c.used);
    run(hero, kFrame);
    EXPECT_EQ(spells->getLockBits(), 0);
  }
  net->setOnlineFlag(0, false);
}

}  // namespace hero_down_states_test
}  // namespace vask::test
