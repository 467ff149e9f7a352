// The hero's gauges and overdrive over a hero table with a second form: the
// drive gauge's gains and full notice, event mode, the overdrive's request,
// start (music, counter, lock time) and end as the drain empties the gauge,
// the free overdrive, and the stage rules' five switches for the local
// player's actor only.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/online/steam_achievement.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "platform/store/store.h"
#include "platform/store/user.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Gauge points lost per second in overdrive, put into common row 15. A full gauge of 100 lasts 4
// s.
constexpr float kGaugeDrain = 25.0f;
// Goes into common row 16 and differs from kGaugeDrain, so a test can tell which of the two rates
// was used.
constexpr float kComboDrain = 40.0f;
constexpr float kGaugeFrame = 0.1f;

// Builds a small hero table, a local player's hero and the services an overdrive touches. Tests
// change gauges directly or by message, then call take to deliver what was posted and see it.
class HeroGaugeTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // Rows 0 to 42, each a single float at offset 0; the code under test looks these values up by
    // row index.
    std::vector<DbRecord> common(43, DbRecord(4));
    common[12].f32(0, 2.0f);  // the combo timer
    common[14].f32(0, 100.0f);
    common[15].f32(0, kGaugeDrain);
    common[16].f32(0, kComboDrain);
    common[27].f32(0, 100.0f);
    // The maximum of the damage gauge, read back as 60 in the gauge query test. It differs from
    // the other gauges' 100, so a mix-up would show.
    common[30].f32(0, 60.0f);
    common[40].f32(0, 50.0f);
    common[41].f32(0, 20.0f);
    common[42].f32(0, 10.0f);
    // Character 1 has a second form and class 0; character 2 neither, and
    // class 1.
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001"), DbRecord(256).text(0, "ch001b"),
                                                  DbRecord(256).text(0, "ch002").i8(192, 1), DbRecord(256)}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common),
                   ovn::test::heroTable("ClassExParameter",
                                        {ovn::test::heroRecord("ClassExParameter").f32(0, 2.0f).f32(4, 1.0f).i16(36, 100),
                                         ovn::test::heroRecord("ClassExParameter").f32(0, 0.5f).i16(36, 40)})});
    // The record file has to be added before this load. A failure here keeps the test body from
    // running.
    ASSERT_TRUE(loadHeroData());
    messages_ = message::MessageSystem::create(&root_);
    manager_ = ActorManager::createInstance(&root_);
    game_ = GameTask::createInstance(&root_);
    SoundStream::createInstance();
    // The store's stats are not owned by the fixture, so they are reset before the achievement
    // service starts. Otherwise an achievement earned in an earlier test could still be held.
    platform::store::resetUserStats();
    jux::userservice::SteamAchievement::createInstance();
    hero_ = makeHero(1, Hero::kSpawnPlayer);
    // Makes this hero the local player's actor; the stage switches and refills reach this one and
    // pass over the others made by makeHero.
    game_->setPlayer(hero_);
    // The mask 0xA00 joins 0x200 and 0x800.
    recorder_ = new message::MessageSubscription(0xA00, [this](const message::messageData& m) {
      // A message without a bool is recorded as 255, which can't be mistaken for a false (0) or a
      // true (1).
      received_.push_back(Received{m.code, m.data.bools.size() > 0 ? m.data.bools.at(0) : 255, m.data.tag});
    });
  }
  void TearDown() override {
    // Ended before root_ destroys the message system, and before the list its handler writes to
    // goes away.
    delete recorder_;
    jux::userservice::SteamAchievement::destroyInstance();
    root_.destroyChildren();
    SoundStream::destroyInstance();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  // Gives an active, present hero without registered states or a motion; a test that needs states
  // registers them itself. The hero belongs to root_ and is not deleted by the test.
  Hero* makeHero(std::int32_t chara, std::uint32_t flags) {
    Hero* hero = new ("Hero") Hero(&root_, "GAUGE", 0, flags, chara, SpawnDescription{});
    hero->setActive(true);
    hero->addActorFlags(ActorBase::kActorPresent);
    return hero;
  }
  struct Received {
    std::int32_t code;
    std::int32_t byte;
    std::int32_t tag;
  };
  // Delivers the waiting messages and hands over the list, leaving it empty, so each call returns
  // only what arrived since the last one. Tests also call it just to deliver a message or to drop
  // earlier ones.
  std::vector<Received> take() {
    messages_->dispatchMain(0.0f);
    std::vector<Received> out;
    out.swap(received_);
    return out;
  }
  std::int32_t count(const std::vector<Received>& list, std::int32_t code) const {
    std::int32_t n = 0;
    for (const Received& r : list) n += r.code == code ? 1 : 0;
    return n;
  }
  float drive() const { return hero_->gaugeValue(HeroStatus::kGaugeDrive); }

  message::MessageSystem* messages_ = nullptr;
  ActorManager* manager_ = nullptr;
  GameTask* game_ = nullptr;
  Hero* hero_ = nullptr;
  message::MessageSubscription* recorder_ = nullptr;
  std::vector<Received> received_;
};

TEST_F(HeroGaugeTest, AFillingGainPostsOnceAndGainsAtTheMaximumAreDropped) {
  hero_->addDriveGauge(60.0f, false);
  EXPECT_EQ(count(take(), 180101), 0);
  // 60 + 60 would be 120; the gauge stops at 100, and reaching the maximum posts the notice.
  hero_->addDriveGauge(60.0f, false);
  EXPECT_FLOAT_EQ(drive(), 100.0f);
  const auto filled = take();
  ASSERT_EQ(count(filled, 180101), 1);
  // Index 0 is used without a search, so the notice must also be the first message recorded.
  EXPECT_EQ(filled[0].byte, 1);
  EXPECT_EQ(filled[0].tag, 0);  // what the mission scripts' trigger listens for
  // The gauge is already full, so the gain is dropped and no second notice follows.
  hero_->addDriveGauge(10.0f, false);
  EXPECT_EQ(count(take(), 180101), 0);

  // A character without a second form, and a blocked gain, gain nothing.
  Hero* plain = makeHero(2, 0);
  plain->addDriveGauge(50.0f, false);
  EXPECT_FLOAT_EQ(plain->gaugeValue(HeroStatus::kGaugeDrive), 0.0f);
  // The missing second form stops only the drive gauge; the ultimate gauge still gains until it is
  // blocked.
  plain->addUltimateGauge(30.0f, false);
  EXPECT_FLOAT_EQ(plain->gaugeValue(HeroStatus::kGaugeUltimate), 30.0f);
  plain->allowUltimateGain(false);
  plain->addUltimateGauge(30.0f, false);
  EXPECT_FLOAT_EQ(plain->gaugeValue(HeroStatus::kGaugeUltimate), 30.0f);
}

TEST_F(HeroGaugeTest, EventModeIgnoresGainsUnlessForced) {
  // This switch puts the battle into event mode. The second argument of the gain calls is what
  // forces a gain through.
  manager_->setEndOfBattleSwitch(1);
  hero_->addDriveGauge(40.0f, false);
  hero_->addUltimateGauge(40.0f, false);
  EXPECT_FLOAT_EQ(drive(), 0.0f);
  EXPECT_FLOAT_EQ(hero_->gaugeValue(HeroStatus::kGaugeUltimate), 0.0f);
  hero_->addDriveGauge(40.0f, true);
  hero_->addUltimateGauge(40.0f, true);
  EXPECT_FLOAT_EQ(drive(), 40.0f);
  EXPECT_FLOAT_EQ(hero_->gaugeValue(HeroStatus::kGaugeUltimate), 40.0f);
  EXPECT_FALSE(hero_->requestOverdrive(false));  // nor an overdrive
}

TEST_F(HeroGaugeTest, OverdriveStartsOnAFullGaugeRunsDownAndEnds) {
  EXPECT_FALSE(hero_->requestOverdrive(true));
  hero_->addDriveGauge(100.0f, false);
  ASSERT_TRUE(hero_->requestOverdrive(true));
  EXPECT_FALSE(hero_->requestOverdrive(true));  // one request pending
  // Drops the notice of the full gauge, so that the next take holds only what the start posts.
  take();
  // The request is only noted until an update carries it out. This frame starts the overdrive and
  // does not drain yet.
  hero_->update(kGaugeFrame);
  EXPECT_TRUE(hero_->isInOverdrive());
  EXPECT_EQ(hero_->getArmorLevel(), 12);
  EXPECT_EQ(hero_->getOverdriveRequest(), 0);
  EXPECT_FLOAT_EQ(hero_->getOverdriveLockTime(), Hero::kOverdriveLockTime);
  EXPECT_TRUE(SoundStream::getInstance()->isOverdriveOn());
  EXPECT_EQ(hero_->getPlayerWork()->counters.values[0], 1);
  auto started = take();
  EXPECT_EQ(count(started, 180104), 1);
  EXPECT_EQ(count(started, 220031), 1);

  // Drains at common value 15 per second from the next frame; the lock time
  // runs out after 1 s.
  for (int frame = 0; frame < 10; ++frame) hero_->update(kGaugeFrame);
  // Ten frames of 0.1 s at 25 per second take 25 points, leaving 75. The tolerance allows for
  // rounding over ten subtractions.
  EXPECT_NEAR(drive(), 100.0f - 10 * kGaugeFrame * kGaugeDrain, 1e-3f);
  EXPECT_FLOAT_EQ(hero_->getOverdriveLockTime(), 0.0f);
  EXPECT_FALSE(hero_->requestOverdrive(false));  // already in overdrive
  // The remaining 75 points last about 30 more frames; the limit of 100 keeps a drain that never
  // empties the gauge from hanging the test.
  int frames = 0;
  while (hero_->isInOverdrive() && frames++ < 100) hero_->update(kGaugeFrame);
  EXPECT_FALSE(hero_->isInOverdrive());
  EXPECT_EQ(hero_->getArmorLevel(), 3);
  EXPECT_FALSE(SoundStream::getInstance()->isOverdriveOn());
  const auto ended = take();
  EXPECT_EQ(count(ended, 180103), 1);
  // 220031 is posted at both the start and the end, while 180104 belongs to the start and 180103
  // to the end.
  ASSERT_EQ(count(ended, 220031), 1);
}

TEST_F(HeroGaugeTest, CommandThirteenAsksForTheOverdriveEvenWhenKnockedDown) {
  hero_->registerStates();
  hero_->dispatchCommand(13, 0, 0.0f);
  EXPECT_EQ(hero_->getOverdriveRequest(), 0);  // the gauge is empty
  hero_->addDriveGauge(100.0f, false);
  // Action mode 12 is the knocked-down case of the test's name; the command must still get through
  // to the request.
  hero_->setActionMode(12);
  hero_->dispatchCommand(13, 0, 0.0f);
  // No update runs here, so the request stays pending at 1 and the overdrive has not begun.
  EXPECT_EQ(hero_->getOverdriveRequest(), 1);
}

TEST_F(HeroGaugeTest, TheDrainFollowsTheInstalledSkillAndStopsWhenHeld) {
  // The rate is negative because it is a change to the gauge per second, not an amount.
  EXPECT_FLOAT_EQ(hero_->overdriveDrainRate(), -kGaugeDrain);
  // A running combo drains at its own rate; a reset ends the combo.
  hero_->getHeroStatus().addComboHits(1);
  EXPECT_FLOAT_EQ(hero_->overdriveDrainRate(), -kComboDrain);
  hero_->getHeroStatus().reset(false, 100.0f);
  EXPECT_FLOAT_EQ(hero_->overdriveDrainRate(), -kGaugeDrain);
  // Effect 10037 at 1.2 leaves the smallest factor, 0.01.
  hero_->getPlayerWork()->skills.installSkills.first[installEffectIndex(10037)] = 1.2f;
  // -25 x 0.01 = -0.25 per second: even with a skill value above 1 the drain stays a small loss
  // and never turns into a gain.
  EXPECT_FLOAT_EQ(hero_->overdriveDrainRate(), -kGaugeDrain * 0.01f);
  // The action lock overrides everything above and stops the drain altogether.
  hero_->addFlags6(Hero::kActionLock);
  EXPECT_FLOAT_EQ(hero_->overdriveDrainRate(), 0.0f);
}

TEST_F(HeroGaugeTest, TheClassRowScalesTheDrainAndTheDamageGauge) {
  Hero* other = makeHero(2, 0);
  // The class 1 row holds 40, used as a percentage: -25 x 0.4 = -10 per second. Class 0 holds 100
  // and so keeps the full 25.
  EXPECT_FLOAT_EQ(other->overdriveDrainRate(), -kGaugeDrain * 0.4f);
  other->addGaugeFromDamage(10.0f);
  // The same row's first float, 0.5, scales the damage gain: 10 x 0.5 = 5.
  EXPECT_FLOAT_EQ(other->gaugeValue(HeroStatus::kGaugeDamage), 5.0f);

  // Character 1: rate 2.0, and 3.0 in overdrive.
  EXPECT_FLOAT_EQ(hero_->damageGaugeRate(), 2.0f);
  hero_->setOverdriveForm(true);
  // Overdrive adds the class row's second float to the first: 2.0 + 1.0 = 3.0.
  EXPECT_FLOAT_EQ(hero_->damageGaugeRate(), 3.0f);
  hero_->setOverdriveForm(false);
}

TEST_F(HeroGaugeTest, StatusModifiersRaiseADamageGainOneOnTheOther) {
  // Empties the gauge before each gain, so every call measures one gain alone.
  const auto gainOf = [this](float gain) {
    hero_->setGaugeValue(HeroStatus::kGaugeDamage, 0.0f);
    hero_->addGaugeFromDamage(gain);
    return hero_->gaugeValue(HeroStatus::kGaugeDamage);
  };
  // Without modifiers only the class rate of 2.0 applies: 5 x 2 = 10.
  EXPECT_FLOAT_EQ(gainOf(5.0f), 10.0f);
  HeroStatus& status = hero_->getHeroStatus();
  status.setAilment(5, 10.0f, 0.0f, 0.0f);
  status.setAilment(8, 10.0f, 0.0f, 0.0f);
  status.setAilment(9, 10.0f, 0.0f, 0.0f);  // modifiers 6 to 10 count once
  // The factors multiply: 10 x 1.5 x 1.2 x 2 = 36. Modifier 9 adds no factor beside 8. The result
  // stays below the maximum of 60, which would otherwise hide an error.
  EXPECT_FLOAT_EQ(gainOf(10.0f), 10.0f * 1.5f * 1.2f * 2.0f);
  status.setAilment(11, 10.0f, 0.0f, 0.0f);
  // Modifier 11 lies outside the group that counts once, so it brings its own factor of 1.1: 36
  // becomes 39.6.
  EXPECT_FLOAT_EQ(gainOf(10.0f), 10.0f * 1.5f * 1.2f * 1.1f * 2.0f);
}

TEST_F(HeroGaugeTest, AFreeOverdriveNeedsNoGaugeAndFillsIt) {
  hero_->addFlags4(Hero::kFreeOverdrive);
  ASSERT_TRUE(hero_->requestOverdrive(true));
  // Steps the overdrive alone instead of the whole hero. The start fills the empty gauge to 100
  // and uses up the free mark.
  hero_->stepOverdrive(kGaugeFrame);
  EXPECT_TRUE(hero_->isInOverdrive());
  EXPECT_FLOAT_EQ(drive(), 100.0f);
  EXPECT_FALSE(hero_->getFlags4() & Hero::kFreeOverdrive);
}

TEST_F(HeroGaugeTest, TheFourthOverdriveUnlocksItsAchievement) {
  for (int start = 0; start < 4; ++start) {
    // The mark has to be set again in every round, because each start takes it away.
    hero_->addFlags4(Hero::kFreeOverdrive);
    ASSERT_TRUE(hero_->requestOverdrive(true));
    hero_->stepOverdrive(kGaugeFrame);
    // Emptying the gauge by hand lets the next step end the overdrive at once, without waiting for
    // the drain.
    hero_->setGaugeValue(HeroStatus::kGaugeDrive, 0.0f);
    hero_->stepOverdrive(kGaugeFrame);
    ASSERT_FALSE(hero_->isInOverdrive());
    platform::store::runCallbacks();  // the store reports what it stored
    // Checked after every round: not held after starts 0, 1 and 2, held after start 3, the fourth.
    EXPECT_EQ(jux::userservice::SteamAchievement::getInstance()->isHeld(23), start == 3) << start;
  }
}

TEST_F(HeroGaugeTest, StageSwitchesReachOnlyTheLocalPlayersActor) {
  // Same character as the player's hero, so only being the local player's actor can explain a
  // different result.
  Hero* other = makeHero(1, 0);
  struct Case {
    std::int32_t code;
    std::uint32_t bit;
  };
  const Case cases[] = {{180096, Hero::kUltimateGainBlocked},
                        {180097, Hero::kDriveGainBlocked},
                        {180098, Hero::kOverdriveBlocked},
                        {180099, Hero::kUltimateBlocked},
                        {180100, Hero::kSpecialAttackBlocked}};
  for (const Case& c : cases) {
    // False switches the ability off, which sets the blocking bit; true, further down, clears it
    // again. The switch takes effect only when take delivers it.
    message::sendMessageWithBool({0x200, c.code, -1}, false);
    take();
    EXPECT_TRUE(hero_->getFlags5() & c.bit) << c.code;
    EXPECT_FALSE(other->getFlags5() & c.bit) << c.code;
  }
  hero_->addDriveGauge(100.0f, false);
  EXPECT_FLOAT_EQ(drive(), 0.0f);
  // The other hero gains and may ask for its overdrive while every switch is off for the player.
  other->addDriveGauge(100.0f, false);
  EXPECT_FALSE(hero_->requestOverdrive(false));
  EXPECT_TRUE(other->requestOverdrive(true));
  for (const Case& c : cases) {
    message::sendMessageWithBool({0x200, c.code, -1}, true);
    take();
    EXPECT_FALSE(hero_->getFlags5() & c.bit) << c.code;
  }
  hero_->addDriveGauge(100.0f, false);
  EXPECT_TRUE(hero_->requestOverdrive(true));
}

TEST_F(HeroGaugeTest, GaugeQueriesAndTheStatusClamp) {
  HeroStatus& status = hero_->getHeroStatus();
  EXPECT_FLOAT_EQ(hero_->gaugeMax(HeroStatus::kGaugeDamage), 60.0f);  // the hero table's value
  EXPECT_FLOAT_EQ(hero_->gaugeMax(HeroStatus::kGaugeGuard), HeroStatus::kDefaultGaugeMax);
  // The result tells what the gain did: 0 + 90 is a change, and 90 + 30 stops at 100 and fills the
  // gauge. A further gain at the maximum reports a change again, so filling is reported once.
  EXPECT_EQ(status.addGauge(HeroStatus::kGaugeUltimate, 90.0f), HeroStatus::kGaugeChanged);
  EXPECT_EQ(status.addGauge(HeroStatus::kGaugeUltimate, 30.0f), HeroStatus::kGaugeFilled);
  EXPECT_EQ(status.addGauge(HeroStatus::kGaugeUltimate, 30.0f), HeroStatus::kGaugeChanged);
  EXPECT_TRUE(hero_->isUltimateGaugeFull());
  EXPECT_EQ(status.addGauge(HeroStatus::kGaugeUltimate, -200.0f), HeroStatus::kGaugeEmptied);
  EXPECT_TRUE(hero_->isGaugeEmpty(HeroStatus::kGaugeUltimate));
  // For index 7 the call reports a plain change, and the ratio comes out as 0.
  EXPECT_EQ(status.addGauge(7, 1.0f), HeroStatus::kGaugeChanged);
  EXPECT_FLOAT_EQ(hero_->gaugeRatio(7), 0.0f);

  // The player work record's rates scale the drive gauge's gains and losses.
  hero_->getPlayerWork()->driveGainRate = 0.5f;
  // Gains and losses have separate rates: a gain of 40 x 0.5 gives 20, then a loss of 5 x 2 leaves
  // 10.
  hero_->getPlayerWork()->driveLossRate = 2.0f;
  hero_->addDriveGauge(40.0f, false);
  EXPECT_FLOAT_EQ(drive(), 20.0f);
  EXPECT_FLOAT_EQ(hero_->gaugeRatio(HeroStatus::kGaugeDrive), 0.2f);
  status.addGauge(HeroStatus::kGaugeDrive, -5.0f);
  EXPECT_FLOAT_EQ(drive(), 10.0f);
  // Setting a value bypasses the rates and is limited only at the top: 500 becomes 100, but -5
  // stays -5. The ratio is what stops at 0.
  hero_->setGaugeValue(HeroStatus::kGaugeDrive, 500.0f);
  EXPECT_FLOAT_EQ(drive(), 100.0f);
  hero_->setGaugeValue(HeroStatus::kGaugeDrive, -5.0f);
  EXPECT_FLOAT_EQ(drive(), -5.0f);
  EXPECT_FLOAT_EQ(hero_->gaugeRatio(HeroStatus::kGaugeDrive), 0.0f);

  status.fillGauge(HeroStatus::kGaugeDrive);
  EXPECT_FLOAT_EQ(drive(), 100.0f);
  // This is the test's first take, so a single 180101 also shows that setting the gauge to its
  // maximum above posted no notice.
  const auto filled = take();
  ASSERT_EQ(count(filled, 180101), 1);
}

TEST_F(HeroGaugeTest, TheStageRulesSetThePlayersRatesAndRefillItsGauges) {
  Hero* other = makeHero(1, 0);
  // Sends a stage rule message with as many floats as given; an empty list makes a message without
  // a value.
  const auto send = [](std::int32_t code, std::initializer_list<float> floats) {
    message::appendData data;
    for (float f : floats) data.pushFloat(f);
    message::sendMessage({0x200, code, 0}, message::ROUTE_LOCAL, false, data);
  };
  send(180060, {0.25f});
  send(180061, {});  // no value: 0
  send(180062, {3.0f});
  send(180063, {4.0f});
  take();
  const PlayerWork* work = hero_->getPlayerWork();
  ASSERT_NE(work, nullptr);
  EXPECT_FLOAT_EQ(work->ultimateGainRate, 0.25f);
  EXPECT_FLOAT_EQ(work->driveGainRate, 0.0f);
  EXPECT_FLOAT_EQ(work->ultimateLossRate, 3.0f);
  EXPECT_FLOAT_EQ(work->driveLossRate, 4.0f);
  // The drive gain rate is now 0, so 50 x 0 leaves the gauge empty.
  hero_->addDriveGauge(50.0f, false);
  EXPECT_FLOAT_EQ(drive(), 0.0f);

  // The refills reach the player's hero alone; the drive gauge's posts an
  // empty 180101.
  send(180064, {});
  send(180065, {});
  // Taken twice, because handling a refill posts a new message that may only be delivered by the
  // next dispatch.
  auto posted = take();
  for (const Received& r : take()) posted.push_back(r);
  EXPECT_TRUE(hero_->isUltimateGaugeFull());
  // The refill reaches 100 although the gain rate is 0, so it does not go through the scaled gain.
  EXPECT_FLOAT_EQ(drive(), 100.0f);
  EXPECT_FALSE(other->isUltimateGaugeFull());
  EXPECT_FLOAT_EQ(other->gaugeValue(HeroStatus::kGaugeDrive), 0.0f);
  ASSERT_EQ(count(posted, 180101), 1);
  for (const Received& r : posted) {
    if (r.code == 180101) {
      EXPECT_EQ(r.byte, 255);  // no value
    }
  }
}

}  // namespace
}  // namespace vask::test
