// The special-action triggers: commands 9 and 10 through the dispatch, the
// refusals (gauges, the second after an overdrive start, the air, the
// seal's feedback), the maneuver attack's motion, the end of the ultimate,
// the knock-down request offline, online and held by event mode, the fake
// blow-off a peer's packet asks for, and the respawn countdown.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/hud/battle_huds.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/actor_packet_writer.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// A hero whose effects are recorded.
class TriggerHero final : public Hero {
public:
  // Spawned like a player's hero, as character 1, the one whose second form the fixture's table
  // supplies.
  explicit TriggerHero(ovn::TaskBase* parent) : Hero(parent, "TRIGGER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{}) {}
  // Only the effect id is kept and nothing is played. A test can therefore tell which feedback was
  // asked for and how often.
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request.effect);
    return 0;
  }
  // The base class's damage handling is not called, so a recorded hit changes neither HP nor state
  // here and the result stays as the caller passed it.
  void onDamage(const HitInfo& hit, HitResult&) override { hits.push_back(hit); }
  std::vector<std::uint32_t> effects;
  std::vector<HitInfo> hits;
};

class HeroTriggersTest : public DatabaseFixture {
protected:
  // The order matters: the parameter file has to be registered before loadHeroData reads it, and
  // the managers are created under the root before the hero that joins them.
  void SetUp() override {
    DatabaseFixture::SetUp();
    // 43 blank records of four bytes each, of which three get the value 100. The rest only have to
    // exist so that an index up to 42 finds a record.
    std::vector<DbRecord> common(43, DbRecord(4));
    common[14].f32(0, 100.0f);
    common[27].f32(0, 100.0f);
    common[30].f32(0, 100.0f);
    // Character 1 has the second form the overdrive needs.
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001"), DbRecord(256).text(0, "ch001b")}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    ASSERT_TRUE(loadHeroData());
    messages_ = message::MessageSystem::create(&root_);
    manager_ = ActorManager::createInstance(&root_);
    // No local player by default. Tests about the player's own hero set it themselves.
    GameTask::createInstance(&root_)->setPlayer(nullptr);
    hero_ = new ("Hero") TriggerHero(&root_);
    hero_->setActive(true);
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
    // With both maxima at 100, fill() makes a gauge exactly full.
    for (std::int32_t g : {HeroStatus::kGaugeDrive, HeroStatus::kGaugeUltimate}) {
      hero_->getHeroStatus().setGaugeMax(g, 100.0f);
    }
    recorder_ = new message::MessageSubscription(0x800, [this](const message::messageData& m) { codes_.push_back(m.code); });
  }
  void TearDown() override {
    // The recorder goes first, while the message system it subscribed to, a child of the root,
    // still exists. Its callback also writes into this fixture.
    delete recorder_;
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  void fill(std::int32_t gauge) { hero_->setGaugeValue(gauge, 100.0f); }
  // Messages are queued until dispatchMain runs, so this delivers them first. The swap empties
  // codes_, which means each call returns just the codes that arrived since the previous one.
  std::vector<std::int32_t> take() {
    messages_->dispatchMain(0.0f);
    std::vector<std::int32_t> out;
    out.swap(codes_);
    return out;
  }
  // Sets the second form directly instead of going through requestOverdrive and stepOverdrive. The
  // one-second lock of a real start therefore does not get in the way of the maneuver attack.
  void inOverdrive() {
    hero_->setParameterForm(1);
    fill(HeroStatus::kGaugeDrive);
  }

  message::MessageSystem* messages_ = nullptr;
  ActorManager* manager_ = nullptr;
  TriggerHero* hero_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
  message::MessageSubscription* recorder_ = nullptr;
  std::vector<std::int32_t> codes_;
};

TEST_F(HeroTriggersTest, CommandNineStartsTheUltimateOnlyWithAFullGaugeOnTheGround) {
  // The ultimate gauge has not been filled yet, so the command must leave the hero out of state
  // 16, the ultimate's state.
  hero_->dispatchCommand(9, 0, 0.0f);
  EXPECT_NE(hero_->getCurrentStateId(), 16u);

  fill(HeroStatus::kGaugeUltimate);
  // Each obstacle is removed again before the next is tried, so with the gauge full every refusal
  // has a single cause.
  hero_->addActorFlags(ActorBase::kActorAirborne);
  EXPECT_FALSE(hero_->startUltimate());
  hero_->removeActorFlags(ActorBase::kActorAirborne);
  hero_->allowSpecialAttack(false);
  EXPECT_FALSE(hero_->startUltimate());
  hero_->allowSpecialAttack(true);

  // The start position is taken from where the hero stands, with the height raised by one: y 0
  // becomes 1, while z stays 5.
  hero_->setPosition({2.0f, 0.0f, 5.0f, 0.0f});
  hero_->dispatchCommand(9, 0, 0.0f);
  EXPECT_EQ(hero_->getCurrentStateId(), 16u);
  EXPECT_FLOAT_EQ(hero_->getNpStartPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(hero_->getNpStartPosition().z, 5.0f);
  const auto codes = take();
  // The queue was not emptied before this, so a single code also shows that the refused attempts
  // above announced nothing.
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], 220033);
}

TEST_F(HeroTriggersTest, CommandTenAsksForTheOverdriveAndInItAnEmptyDriveGaugeIsRefused) {
  fill(HeroStatus::kGaugeDrive);
  // In the first form command 10 merely files the overdrive request. The change itself is left to
  // stepOverdrive, and the attack's state 21 is not entered.
  hero_->dispatchCommand(10, 0, 0.0f);
  EXPECT_NE(hero_->getOverdriveRequest(), 0);
  EXPECT_NE(hero_->getCurrentStateId(), 21u);

  // In the second form the same command means the maneuver attack, which needs something in the
  // drive gauge. The gauge is emptied first to show the refusal and then filled for the start.
  hero_->setParameterForm(1);
  hero_->setGaugeValue(HeroStatus::kGaugeDrive, 0.0f);
  EXPECT_FALSE(hero_->startManeuverAttack(false));
  EXPECT_NE(hero_->getCurrentStateId(), 21u);

  fill(HeroStatus::kGaugeDrive);
  hero_->dispatchCommand(10, 0, 0.0f);
  EXPECT_EQ(hero_->getCurrentStateId(), 21u);
  const auto codes = take();
  ASSERT_FALSE(codes.empty());
  // Just the last code is compared, because this batch spans the whole test, including the
  // overdrive request.
  EXPECT_EQ(codes.back(), 220035);
}

TEST_F(HeroTriggersTest, WithoutTheManeuverMotionTheAttackIsRefusedAndTheGaugeKept) {
  inOverdrive();
  // The fake runtime reports labels in this list as absent. The gauge must still read 100
  // afterwards: an attack that cannot play its motion costs nothing.
  motion_->missing.push_back(Hero::maneuverLabelId());
  EXPECT_FALSE(hero_->startManeuverAttack(false));
  EXPECT_FLOAT_EQ(hero_->gaugeValue(HeroStatus::kGaugeDrive), 100.0f);
  EXPECT_NE(hero_->getCurrentStateId(), 21u);
}

TEST_F(HeroTriggersTest, UnderTheSealBothStartersAnswerTrueWithTheFeedbackAndStartNothing) {
  fill(HeroStatus::kGaugeUltimate);
  inOverdrive();
  // Ailment 4 is what isSealed reports. Both gauges are full and the form is right, so the seal
  // alone stops the two starters.
  hero_->getHeroStatus().setAilment(4, 10.0f, 0.0f, 0.0f);
  ASSERT_TRUE(hero_->isSealed());
  const std::uint32_t seal = ovn::crc32String("xb_common_any_002_32");
  // True here means the command was dealt with, not that an action began. A caller that needs to
  // know whether it started has to look at the state.
  EXPECT_TRUE(hero_->startUltimate());
  EXPECT_TRUE(hero_->startManeuverAttack(false));
  EXPECT_EQ(hero_->effects, (std::vector<std::uint32_t>{seal, seal}));
  EXPECT_NE(hero_->getCurrentStateId(), 16u);
  EXPECT_NE(hero_->getCurrentStateId(), 21u);
  EXPECT_TRUE(take().empty());
}

TEST_F(HeroTriggersTest, BothStartersWaitASecondAfterAnOverdriveStarts) {
  fill(HeroStatus::kGaugeUltimate);
  fill(HeroStatus::kGaugeDrive);
  ASSERT_TRUE(hero_->requestOverdrive(true));
  // The request takes effect in this step, which enters the overdrive and sets the lock.
  hero_->stepOverdrive(0.016f);
  ASSERT_TRUE(hero_->isInOverdrive());
  ASSERT_GT(hero_->getOverdriveLockTime(), 0.0f);
  // The drive gauge is filled again so that the refusals below come from the lock and not from a
  // gauge the overdrive may have drawn on.
  fill(HeroStatus::kGaugeDrive);
  EXPECT_FALSE(hero_->startUltimate());
  EXPECT_FALSE(hero_->startManeuverAttack(true));
  // The lock starts at one second, so a single step of 1.0 uses it up and the same call now
  // succeeds.
  hero_->stepOverdrive(1.0f);
  EXPECT_TRUE(hero_->startManeuverAttack(true));
}

TEST_F(HeroTriggersTest, AnEventsForcedUltimateIsMarkedUntilTheHeroTakesIt) {
  GameTask::getInstance()->setPlayer(hero_);
  hero_->fillSpecialGauge();
  EXPECT_TRUE(hero_->isUltimateGaugeFull());
  ASSERT_TRUE(hero_->hasForcedSpecialAttack());
  // Refused in the air: still pending.
  hero_->addActorFlags(ActorBase::kActorAirborne);
  EXPECT_FALSE(hero_->startUltimate());
  EXPECT_TRUE(hero_->hasForcedSpecialAttack());
  hero_->removeActorFlags(ActorBase::kActorAirborne);
  // A successful start consumes the mark. A refused one keeps it, so the forced ultimate can be
  // tried again after landing.
  hero_->dispatchCommand(9, 0, 0.0f);
  EXPECT_EQ(hero_->getCurrentStateId(), 16u);
  EXPECT_FALSE(hero_->hasForcedSpecialAttack());
  GameTask::getInstance()->setPlayer(nullptr);
}

TEST_F(HeroTriggersTest, TheOverdriveLockRestartsAtItsStartingValue) {
  fill(HeroStatus::kGaugeDrive);
  ASSERT_TRUE(hero_->requestOverdrive(true));
  hero_->stepOverdrive(0.016f);
  // The step that starts the overdrive does not count against the lock: it is still 1.0
  // afterwards, and 0.75 seconds later 0.25 is left.
  hero_->stepOverdrive(0.75f);
  ASSERT_NEAR(hero_->getOverdriveLockTime(), 0.25f, 1e-5f);
  hero_->restartOverdriveLock();
  EXPECT_FLOAT_EQ(hero_->getOverdriveLockTime(), 1.0f);
}

TEST_F(HeroTriggersTest, EndingTheUltimateShowsTheHudAgainAndReturnsToIdle) {
  D2APlayerHUD* hud = D2APlayerHUD::createInstance(&root_, PlayerHudSetup{});
  GameTask::getInstance()->setPlayer(hero_);
  hero_->changeController(CON_PAD);
  hero_->endUltimate();  // not in the ultimate: nothing
  EXPECT_EQ(hud->showCalls(), 0);

  fill(HeroStatus::kGaugeUltimate);
  ASSERT_TRUE(hero_->startUltimate());
  // Drops the messages of the start, so the code checked at the end comes from endUltimate.
  take();
  hero_->endUltimate();
  EXPECT_EQ(hud->showCalls(), 1);
  EXPECT_FALSE(hud->lastShown());
  EXPECT_FLOAT_EQ(hud->lastShowTime(), 1.0f);
  EXPECT_NE(hero_->getCurrentStateId(), 16u);
  const auto codes = take();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), 220034);
}

TEST_F(HeroTriggersTest, AKnockDownWaitsOutEventModeAndGoesDownOffline) {
  // This switch is what puts the battle in event mode. The request is then marked as held instead
  // of being carried out or lost.
  manager_->setEndOfBattleSwitch(1);
  hero_->requestKnockDown();
  hero_->processKnockDownRequest();
  EXPECT_NE(hero_->getFlags6() & Hero::kKnockDownHeld, 0u);
  EXPECT_NE(hero_->getCurrentStateId(), 36u);

  manager_->setEndOfBattleSwitch(0);
  // No second request is made: the held one is enough. Both flags are cleared once state 36 is
  // entered, so the hero does not go down again on a later call.
  hero_->processKnockDownRequest();
  EXPECT_EQ(hero_->getCurrentStateId(), 36u);
  EXPECT_EQ(hero_->getFlags6() & (Hero::kKnockDownRequest | Hero::kKnockDownHeld), 0u);
}

TEST_F(HeroTriggersTest, OnlineAKnockedDownHeroRespawnsAtTheNextFrameAndAWaitedRespawnAfterThreeSeconds) {
  NetTask::create(&root_)->setOnlineFlag(0, true);
  hero_->requestKnockDown();
  // Online the request becomes a pending respawn of delay kind 1, which needs no waiting: the
  // first step, however short, enters state 42.
  hero_->processKnockDownRequest();
  EXPECT_NE(hero_->getFlags4() & Hero::kRespawnPending, 0u);
  EXPECT_EQ(hero_->getRespawnDelayKind(), 1);
  EXPECT_TRUE(hero_->stepRespawnDelay(0.016f));
  EXPECT_EQ(hero_->getCurrentStateId(), 42u);
  EXPECT_FALSE(hero_->stepRespawnDelay(0.016f));  // nothing pending any more

  // Leaves state 42 first, so that finding the hero there at the end proves the second respawn.
  hero_->changeState(Hero::kStateWait, false, 0);
  hero_->addFlags4(Hero::kRespawnPending);
  hero_->setRespawnDelayKind(0);
  hero_->setRespawnWait(0.0f);
  // Kind 0 counts up to three seconds: 2.0 here, nothing for the 5.0 spent in event mode, then 0.5
  // and 0.5 reach 3.0 and the hero respawns.
  EXPECT_FALSE(hero_->stepRespawnDelay(2.0f));
  manager_->setEndOfBattleSwitch(1);  // event mode stops the count
  EXPECT_FALSE(hero_->stepRespawnDelay(5.0f));
  manager_->setEndOfBattleSwitch(0);
  EXPECT_FALSE(hero_->stepRespawnDelay(0.5f));
  EXPECT_TRUE(hero_->stepRespawnDelay(0.5f));
  EXPECT_EQ(hero_->getCurrentStateId(), 42u);
}

TEST_F(HeroTriggersTest, APeersPacketBlowsTheMembersHeroesOffOrRespawnsThem) {
  // Destroys the matching instance when the test scope ends, also when an ASSERT leaves the test
  // early.
  struct MatchingGone {
    ~MatchingGone() { NetMatching::destroyInstance(); }
  } gone;
  NetMatching* matching = NetMatching::createInstance();
  ASSERT_NE(matching, nullptr);
  // Ties the hero to member 1. The packet's mask has one bit per member, so 0x2 addresses this
  // hero and 0xFFFD everyone but it.
  matching->attachPlayerActor(hero_->getSelfHandle(), 1);
  const auto receive = [](const std::vector<std::uint8_t>& packet) {
    Hero::receiveRespawnPacket(2, packet.data(), static_cast<std::uint32_t>(packet.size()));
  };
  hero_->setPosition(ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  // Wait and kind start away from zero so that the reset done by the blow-off can be seen.
  hero_->setRespawnWait(1.0f);
  hero_->setRespawnDelayKind(2);
  receive(ovn::test::writeHeroRespawnPacket(0x2, false));
  ASSERT_EQ(hero_->hits.size(), 1u);
  const HitInfo& hit = hero_->hits[0];
  // The hit is built by the receiver, with the hero as its own attacker and its own position as
  // the hit point.
  EXPECT_EQ(hit.attacker, hero_);
  EXPECT_EQ(hit.reactionId, ovn::crc32String("fakeBlowOff"));
  EXPECT_EQ(hit.altReactionId, hit.reactionId);
  EXPECT_EQ(hit.attackFlags, 0x10021u);
  EXPECT_FLOAT_EQ(hit.hitPoint.z, 3.0f);
  EXPECT_FLOAT_EQ(hit.tiltRange, 20.0f);
  EXPECT_FLOAT_EQ(hit.speedPercent, 120.0f);
  EXPECT_EQ(hero_->getRespawnDelayKind(), 0);
  EXPECT_FLOAT_EQ(hero_->getRespawnWait(), 0.0f);
  EXPECT_EQ(hero_->getFlags4() & Hero::kRespawnPending, 0u);
  // A hero that is already struck down, one of another member, a short
  // packet: nothing happens.
  hero_->setActionMode(14);
  receive(ovn::test::writeHeroRespawnPacket(0x2, false));
  // Back to an ordinary mode, so that the next packet is ignored because of its mask alone.
  hero_->setActionMode(0);
  receive(ovn::test::writeHeroRespawnPacket(0xFFFD, false));
  std::vector<std::uint8_t> shorter = ovn::test::writeHeroRespawnPacket(0x2, false);
  shorter.pop_back();
  receive(shorter);
  Hero::receiveRespawnPacket(2, nullptr, 4);
  EXPECT_EQ(hero_->hits.size(), 1u);

  // With the flag set the packet asks for a respawn instead: it is pending with kind 1, due at the
  // next step, and no hit is added.
  receive(ovn::test::writeHeroRespawnPacket(0x2, true));
  EXPECT_NE(hero_->getFlags4() & Hero::kRespawnPending, 0u);
  EXPECT_EQ(hero_->getRespawnDelayKind(), 1);
  EXPECT_TRUE(hero_->stepRespawnDelay(0.016f));
  // Other kinds only restart the wait.
  hero_->setRespawnWait(1.0f);
  // Kind 3 zeroes the wait but neither strikes the hero nor makes a respawn pending. The earlier
  // pending flag was used up by the step above.
  hero_->requestFakeBlowOff(3);
  EXPECT_FLOAT_EQ(hero_->getRespawnWait(), 0.0f);
  EXPECT_EQ(hero_->getFlags4() & Hero::kRespawnPending, 0u);
  EXPECT_EQ(hero_->hits.size(), 1u);
}

}  // namespace
}  // namespace vask::test
