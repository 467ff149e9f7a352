// The hero's side of a rush: the clash and rush starts a hit asks for (a
// table of the conditions that refuse them), and the rush state driven by
// the rush manager's messages: the win and loss endings of a clash, the
// report of each exchange, and a rush without a partner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "game/chara/hero/rush_manager.h"
#include "game/chara/hero/state/hero_rush_state.h"
#include "game/net/net_task.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/chara/stage_boxes.h"

namespace vask::test {
namespace {

using hero::State_RushMode;
using ovn::math::Vector4;

// Two heroes stand face to face with fake motions, and the test plays the rush manager's part by
// sending its messages. What the heroes post back is recorded.
class HeroRushTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(world_.root);
    // Keeps just the two codes that the heroes send to the manager. The ids are read from intsA
    // and the value from intsB, the same layout that send() fills in.
    recorder_ = std::make_unique<message::MessageSubscription>(0x1 | 0x200, [this](const message::messageData& m) {
      if (m.code == RushManager::kMessageRequest || m.code == RushManager::kMessageMotionDone) {
        seen_.push_back({m.code, m.data.intsA.at(0), m.data.intsA.at(1), m.data.intsB.at(0)});
      }
    });
    // The player stands at the origin with yaw 0, the other at z 1.5 with yaw pi, so they face
    // each other. The order matters as well: motions_[0] is the player's and motions_[1] the
    // other's.
    player_ = makeHero(1, 0, Hero::kSpawnPlayer, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    other_ = makeHero(2, 1, 0, Vector4{0.0f, 0.0f, 1.5f, 1.0f}, ovn::math::kPi);
    world_.game->setPlayer(player_);
  }
  Hero* makeHero(std::int32_t chara, std::int32_t camp, std::uint32_t flags, const Vector4& at, float yaw) {
    Hero* hero = world_.hero(chara, camp, flags);
    // The states have to be registered before a rush begins, because findState in rushState()
    // looks among them.
    hero->registerStates();
    auto* motion = new FakeMotionRuntime();
    hero->setMotionCommand(motion);
    motions_.push_back(motion);
    hero->setPosition(at);
    hero->setRotation(Vector4{0.0f, yaw, 0.0f, 0.0f});
    // Puts the hero into an attacking action, one of the conditions for a clash, so a case only
    // needs to change what it wants refused.
    hero->setActionMode(State_RushMode::kActionRush);
    return hero;
  }
  struct Seen {
    std::int32_t code;
    std::int32_t a;
    std::int32_t b;
    std::int32_t value;
  };
  // Delivers the queue first, then returns the entries with this code and forgets the rest.
  std::vector<Seen> take(std::int32_t code) {
    messages_->dispatchMain(0.0f);
    std::vector<Seen> out;
    for (const Seen& s : seen_) {
      if (s.code == code) out.push_back(s);
    }
    seen_.clear();
    return out;
  }
  // Sends a message as the rush manager would and delivers it at once, so the heroes have reacted
  // when it returns. Their states still need an update to go on.
  void send(std::int32_t code, std::initializer_list<std::uint32_t> ids, std::int32_t value, std::uint8_t byte) {
    message::appendData data;
    for (std::uint32_t id : ids) data.pushId(id);
    data.intsB.push(value);
    data.bools.push(byte);
    // The category bit follows from the code: a code from 180000 to 199999 divided by 20000 gives
    // 9, and 1 << 9 is 0x200.
    message::sendMessage({1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);
  }
  // Recorded ids are signed while the name hash is unsigned, so the hash is cast once here for the
  // comparisons.
  static std::int32_t id(const Hero* hero) { return static_cast<std::int32_t>(hero->getNameHash()); }
  State_RushMode* rushState(Hero* hero) { return static_cast<State_RushMode*>(hero->findState(State_RushMode::kId)); }

  HeroManagerWorld world_;
  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<Seen> seen_;
  std::vector<FakeMotionRuntime*> motions_;
  Hero* player_ = nullptr;
  Hero* other_ = nullptr;
};

// The player's hero is struck by the other's attack 100 while both attack
// face to face: a clash, unless one condition refuses it.
TEST_F(HeroRushTest, AClashStartsOnlyFaceToFaceWhileAttackingOfflineAndWithoutShadowHeroes) {
  struct Case {
    const char* name;
    std::function<void(Hero* player, Hero* other)> change;
    std::int32_t attack;
    bool starts;
  };
  // Each case changes one thing in a setup that would start a clash, so a refusal can be traced to
  // that condition. The first case changes nothing and shows that the setup does start one.
  const Case cases[] = {
      {"face to face", [](Hero*, Hero*) {}, 100, true},
      {"not attacking", [](Hero* player, Hero*) { player->setActionMode(2); }, 100, false},
      {"excluded attack", [](Hero*, Hero*) {}, 212, false},
      {"turned away", [](Hero*, Hero* other) { other->setRotation(Vector4{}); }, 100, false},
      {"other behind", [](Hero*, Hero* other) { other->setPosition(Vector4{0.0f, 0.0f, -1.5f, 1.0f}); }, 100, false},
      {"no permission", [](Hero*, Hero* other) { other->setClashPermission(0); }, 100, false},
      {"in a clash", [](Hero*, Hero* other) { other->addFlags6(Hero::kActionLock); }, 100, false},
      {"defeated", [](Hero*, Hero* other) { other->addActorFlags(ActorBase::kActorDefeated); }, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    // Undoes what the previous case changed, and also what a started clash leaves behind: the
    // first case puts the action lock on both heroes, which would refuse all the later ones.
    player_->setActionMode(State_RushMode::kActionRush);
    player_->removeFlags6(Hero::kActionLock);
    other_->removeFlags6(Hero::kActionLock);
    other_->removeActorFlags(ActorBase::kActorDefeated);
    other_->setPosition(Vector4{0.0f, 0.0f, 1.5f, 1.0f});
    other_->setRotation(Vector4{0.0f, ovn::math::kPi, 0.0f, 0.0f});
    other_->setClashPermission(1);
    c.change(player_, other_);
    // Asked on the struck hero, with the attacker as the argument. The request names them the
    // other way round, the attacker first.
    EXPECT_EQ(player_->getRushPair().tryStart(other_, RushPair::kKindClash, c.attack), c.starts);
    const std::vector<Seen> requests = take(RushManager::kMessageRequest);
    ASSERT_EQ(requests.size(), c.starts ? 1u : 0u);
    // A refused start has posted nothing, so there is no request to look into.
    if (!c.starts) continue;
    // The attacker first, then the struck hero; both carry the clash mark.
    EXPECT_EQ(requests[0].a, id(other_));
    EXPECT_EQ(requests[0].b, id(player_));
    EXPECT_EQ(requests[0].value, RushPair::kKindClash);
    EXPECT_TRUE(player_->getFlags6() & Hero::kActionLock);
    EXPECT_TRUE(other_->getFlags6() & Hero::kActionLock);
  }
}

TEST_F(HeroRushTest, NoClashOnlineThroughAWallOrWithAShadowHero) {
  // Hero 291 faces the player and is in an attacking action as well, so it is refused for being a
  // shadow hero.
  Hero* shadow = makeHero(291, 1, 0, Vector4{1.0f, 0.0f, 1.5f, 1.0f}, ovn::math::kPi);
  EXPECT_FALSE(player_->getRushPair().tryStart(shadow, RushPair::kKindClash, 100));

  jux::CollisionManager::create();
  {
    // The inner scope removes the box before the collision manager is destroyed, and before the
    // last start, which needs a free line between the heroes.
    StageBoxes boxes;
    // The wall is centred at z 0.75, halfway between the player at 0 and the other at 1.5.
    boxes.add(Vector4{0.0f, 2.0f, 0.75f, 0.0f}, 4.0f, 4.0f, 0.2f);
    EXPECT_FALSE(player_->getRushPair().tryStart(other_, RushPair::kKindClash, 100));
  }
  jux::CollisionManager::destroy();

  NetTask* net = NetTask::create(world_.root);
  net->setOnlineFlag(0, true);
  EXPECT_FALSE(player_->getRushPair().tryStart(other_, RushPair::kKindClash, 100));
  net->setOnlineFlag(0, false);
  EXPECT_TRUE(take(RushManager::kMessageRequest).empty());
  // The same call that the wall and the online flag refused now succeeds, so nothing else in the
  // setup was in the way.
  EXPECT_TRUE(player_->getRushPair().tryStart(other_, RushPair::kKindClash, 100));
}

TEST_F(HeroRushTest, TheClashsLoserAndWinnerPlayTheirEndingsInTheFrameTheResultArrives) {
  // The first id is the attacking side, the second its opponent. Each state notes the other hero
  // under a different name: the player's has it in heroPartner, the other's in enemyPartner.
  send(RushManager::kMessageBoutsBegin, {player_->getNameHash(), other_->getNameHash()}, RushManager::kModeClash, 0);
  ASSERT_EQ(player_->getCurrentStateId(), State_RushMode::kId);
  ASSERT_EQ(other_->getCurrentStateId(), State_RushMode::kId);
  EXPECT_EQ(rushState(player_)->getArgument().heroPartner, other_->getNameHash());
  EXPECT_EQ(rushState(other_)->getArgument().enemyPartner, player_->getNameHash());
  // An exchange runs and is reported when its motion ends.
  for (Hero* h : {player_, other_}) h->getCurrentState()->update(0.1f);
  EXPECT_EQ(rushState(player_)->getPhase(), State_RushMode::kExchange);
  // The exchange is reported by the update that finds its motion ended. The reset after it keeps
  // the next update from taking the following motion as ended too.
  motions_[0]->markEnded();
  player_->getCurrentState()->update(0.1f);
  motions_[0]->reset();
  std::vector<Seen> done = take(RushManager::kMessageMotionDone);
  // The other hero was not updated after its exchange began, so a single report comes in, from the
  // player and with value 0.
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].a, id(player_));
  EXPECT_EQ(done[0].value, 0);

  send(RushManager::kMessageClashWon, {other_->getNameHash()}, 0, 0);
  send(RushManager::kMessageClashLost, {player_->getNameHash()}, 0, 0);
  // One update after the results is enough to play both endings. The loser is finished at once,
  // while the winner stays in kWinEnding until its motion ends.
  for (Hero* h : {player_, other_}) h->getCurrentState()->update(0.1f);
  EXPECT_EQ(motions_[0]->lastLabel(), ovn::crc32String("RUSH_FAILED"));
  EXPECT_EQ(motions_[1]->lastLabel(), ovn::crc32String("RUSH_04_F"));
  EXPECT_EQ(rushState(player_)->getPhase(), State_RushMode::kFinished);
  EXPECT_EQ(rushState(other_)->getPhase(), State_RushMode::kWinEnding);
  // The clash counts for both sides, whether won or lost.
  EXPECT_EQ(player_->getClashCount(), 1);
  EXPECT_EQ(other_->getClashCount(), 1);
  // The winner's ending reports the end of the rush.
  motions_[1]->markEnded();
  other_->getCurrentState()->update(0.1f);
  done = take(RushManager::kMessageMotionDone);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].a, id(other_));
  // Value 1 marks the end of the whole rush, where the exchange above was reported with 0.
  EXPECT_EQ(done[0].value, 1);

  // The rush is over: both leave the state with the loss noted.
  send(RushManager::kMessageOver, {player_->getNameHash(), other_->getNameHash()}, 0, 0);
  EXPECT_NE(player_->getCurrentStateId(), State_RushMode::kId);
  EXPECT_NE(other_->getCurrentStateId(), State_RushMode::kId);
  EXPECT_TRUE(player_->rushEndedLost());
  EXPECT_FALSE(other_->rushEndedLost());
  EXPECT_FALSE(player_->getFlags6() & Hero::kActionLock);
}

TEST_F(HeroRushTest, ARushWithoutAPartnerReportsOnceAndWaits) {
  // 12345 is not the name hash of a hero in this world, so the partner can't be found. The state
  // then starts in kReport and not with an approach.
  send(RushManager::kMessageBoutsBegin, {player_->getNameHash(), 12345u}, RushManager::kModeRush, 0);
  ASSERT_EQ(player_->getCurrentStateId(), State_RushMode::kId);
  EXPECT_EQ(rushState(player_)->getPhase(), State_RushMode::kReport);
  // Three updates but one report: the first moves the state on to kFinished, where it waits for
  // the manager.
  for (int i = 0; i < 3; ++i) player_->getCurrentState()->update(0.1f);
  EXPECT_EQ(take(RushManager::kMessageMotionDone).size(), 1u);
  EXPECT_EQ(rushState(player_)->getPhase(), State_RushMode::kFinished);
}

TEST_F(HeroRushTest, TheRushBoutsLabelPlaysForTheAttackerAndItsEndIsReported) {
  send(RushManager::kMessageBoutsBegin, {player_->getNameHash(), other_->getNameHash()}, RushManager::kModeRush, 0);
  const std::uint32_t label = ovn::crc32String("RUSH_02");
  message::appendData data;
  data.pushId(player_->getNameHash());
  data.pushId(other_->getNameHash());
  // The motion label is the third id, after the attacker and its opponent.
  data.pushId(label);
  data.pushInt(0);
  data.bools.push(0);
  message::sendMessage({0x200, RushManager::kMessageBout, -1}, message::ROUTE_LOCAL, false, data);
  messages_->dispatchMain(0.0f);
  // Set as soon as the message is delivered. The motion itself begins with the next update.
  EXPECT_TRUE(player_->getRushPair().engaged);
  player_->getCurrentState()->update(0.1f);
  EXPECT_EQ(motions_[0]->lastLabel(), label);
  EXPECT_EQ(rushState(player_)->getPhase(), State_RushMode::kExchange);
  // The end of the bout clears engaged but reports nothing by itself. The report comes when the
  // motion has ended and the state is updated.
  send(RushManager::kMessageBoutEnd, {player_->getNameHash()}, 0, 0);
  EXPECT_FALSE(player_->getRushPair().engaged);
  motions_[0]->markEnded();
  player_->getCurrentState()->update(0.1f);
  EXPECT_EQ(take(RushManager::kMessageMotionDone).size(), 1u);
  // After a bout the state goes back to the approach, ready for the next one, and not to
  // kFinished.
  EXPECT_EQ(rushState(player_)->getPhase(), State_RushMode::kApproach);
}

TEST_F(HeroRushTest, MotionEventsOfTheRushReachOnlyARunningRushState) {
  // Outside a rush the events have no state to mark.
  player_->onActorEvent(29);
  player_->onActorEvent(33);

  send(RushManager::kMessageBoutsBegin, {player_->getNameHash(), other_->getNameHash()}, RushManager::kModeRush, 0);
  ASSERT_EQ(player_->getCurrentStateId(), State_RushMode::kId);
  // A reference to the state's own data, so the checks below see what the events write.
  State_RushMode::Work& work = rushState(player_)->work();
  EXPECT_EQ(work.gap, 0);
  player_->onActorEvent(29);
  EXPECT_EQ(work.gap, 1);
  // Set by hand to put an exchange under way before event 33 arrives, which then marks advance.
  work.exchange = 1;
  player_->onActorEvent(33);
  EXPECT_EQ(work.advance, 1);
}

}  // namespace
}  // namespace vask::test
