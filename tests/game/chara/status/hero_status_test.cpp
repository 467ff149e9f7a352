// The hero status: the gauges' clamps and results, the player's hit-point
// notices, the kill milestones and the kill achievement, levels and
// experience, points, the combo with its timer and relay, the damage
// gauge's cycle, the guard gauge's regeneration, reset and reinitialise
// over a small hero table.
#include "game/chara/status/hero_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/online/steam_achievement.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/event/runtime/event_manager.h"
#include "game/save/trophy_task.h"
#include "platform/store/user.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Stands in for the hero on both owner interfaces. The plain fields are answers a test may change
// between two calls, such as the player flag, the state or the gauge rates; the counters and lists
// record the callbacks. It never claims to be undying and never steps in at the hit-point floor,
// so damage runs its full course.
class FakeHeroOwner final : public StatusOwner, public HeroStatusOwner {
public:
  bool statusOwnerUndying() const override { return false; }
  void onDeath(std::uint32_t flags) override {
    ++deaths;
    deathFlags = flags;
    // The flags are read inside the callback because a reset clears them before it returns.
    // Without a linked status the record stays 0.
    statusFlagsAtDeath = status ? status->getFlags() : 0;
  }
  bool hpFloorHook(float, std::uint32_t) override { return false; }
  void onDamageApplied(float, std::uint32_t) override {}
  GaugeRates gaugeRates() const override { return rates; }
  std::int32_t getForm() const override { return form; }
  bool gaugeOwnerNetworkDriven() const override { return false; }
  bool gaugeOwnerIsPlayer() const override { return player; }
  float formGaugeDrain() const override { return 0.0f; }
  std::int32_t heroStatusKind() const override { return 1; }
  std::uint32_t heroStatusActorId() const override { return 0x1234; }
  bool heroStatusRunning() const override { return running; }
  bool heroMotionFrozen() const override { return frozen; }
  std::int32_t heroStateId() const override { return state; }
  std::int32_t heroControllerKind() const override { return controller; }
  bool relaysComboHits() const override { return relays; }
  // Half as much again: 10 points become 15 in the points test.
  float pointsBonus() const override { return 0.5f; }
  const StatusEffectBlock* heroStatusEffectBlock() const override { return nullptr; }
  void onExpGained(std::int32_t amount, std::int32_t) override { gained.push_back(amount); }
  void resetComboDisplay() override { ++comboResets; }
  float levelAttack(StatusOwner*, std::uint32_t) const override { return 0.0f; }
  float skillAttack(StatusOwner*, std::int32_t) const override { return 0.0f; }
  float skillLevelBonus(std::int32_t, std::int32_t) const override { return 0.0f; }
  std::int32_t skillLevel(std::int32_t) const override { return 0; }

  GaugeRates rates;
  std::int32_t form = 0;
  bool player = true;
  bool running = true;
  bool frozen = false;
  std::int32_t state = 1;
  std::int32_t controller = 1;
  bool relays = false;
  std::int32_t deaths = 0;
  // Starts with all bits set, so a defeat reported with flags 0 can be told from no report at all.
  std::uint32_t deathFlags = 0xFFFFFFFF;
  // Null unless a test links its status, which it must do before the defeat it wants to observe.
  const CharaStatus* status = nullptr;
  std::uint32_t statusFlagsAtDeath = 0;
  std::int32_t comboResets = 0;
  std::vector<std::int32_t> gained;
};

// A message flattened for comparison: its code, the first integer list, the first float, and the
// second integer list.
struct Posted {
  std::int32_t code;
  std::vector<std::int32_t> ints;
  float real;
  std::vector<std::int32_t> second;
};

// Puts a small hero table and a message system under a status with 100 hit points. Calls on
// status_ post messages, the recorder copies them into posted_ when they are dispatched, and
// take() hands them to the test. Gauge maxima have to be set by the test or fetched from the table
// with reinitialise().
class HeroStatusTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // Each common entry is a single float at offset 0, and 35 entries make 34 the last usable
    // index.
    std::vector<DbRecord> common(35, DbRecord(4));
    common[12].f32(0, 2.0f);   // combo time
    common[14].f32(0, 80.0f);  // drive maximum
    common[27].f32(0, 120.0f);  // ultimate maximum
    common[30].f32(0, 60.0f);  // damage maximum
    common[33].f32(0, 1.0f);   // damage gauge wait
    common[34].f32(0, 2.0f);   // damage gauge drain time
    // Character 1: guard maximum 50, regeneration 10 (the AI's 5).
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001").f32(116, 50.0f).f32(120, 10.0f).f32(
                                                      124, 5.0f),
                                                  DbRecord(256)}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    ASSERT_TRUE(loadHeroData());
    messages_ = message::MessageSystem::create(&root_);
    recorder_ = std::make_unique<message::MessageSubscription>(0xE00 | 0x200, [this](const message::messageData& m) {
      // A message without floats is recorded as -1.
      Posted p{m.code, {}, m.data.floats.size() ? m.data.floats.at(0) : -1.0f, {}};
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) p.ints.push_back(m.data.intsA.at(i));
      for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) p.second.push_back(m.data.intsB.at(i));
      posted_.push_back(p);
    });
    // The maximum comes first because the reset takes its hit points as a percentage of it.
    status_.setMaxHp(100.0f);
    status_.reset(false, 100.0f);
  }
  void TearDown() override {
    recorder_.reset();
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  // Dispatches what is waiting, then empties the list by swapping, so each call returns only what
  // came since the last one. Tests also call it for its side effect alone, to drop the messages of
  // their preparation.
  std::vector<Posted> take() {
    messages_->dispatchMain(0.0f);
    std::vector<Posted> out;
    out.swap(posted_);
    return out;
  }

  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<Posted> posted_;
  FakeHeroOwner owner_;
  // Declared after owner_, whose address it receives once for each interface.
  HeroStatus status_{&owner_, &owner_};
};

TEST_F(HeroStatusTest, GaugesClampAndReportFillingAndEmptying) {
  status_.setGaugeMax(HeroStatus::kGaugeGuard, 100.0f);
  status_.setGauge(HeroStatus::kGaugeGuard, 90.0f);
  EXPECT_EQ(status_.addGauge(HeroStatus::kGaugeGuard, 30.0f), HeroStatus::kGaugeFilled);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 100.0f);
  // Filled is reported only on the step that reaches the maximum. Adding to a full gauge is an
  // ordinary change, so a caller can tie a one-time effect to the result.
  EXPECT_EQ(status_.addGauge(HeroStatus::kGaugeGuard, 30.0f), HeroStatus::kGaugeChanged);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 100.0f);
  status_.setGauge(HeroStatus::kGaugeGuard, 50.0f);
  // 50 - 200 stops at 0 instead of going negative.
  EXPECT_EQ(status_.addGauge(HeroStatus::kGaugeGuard, -200.0f), HeroStatus::kGaugeEmptied);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 0.0f);
  // Not a number (a broken rate or table value): the gauge keeps its value
  // and still fills afterwards.
  EXPECT_EQ(status_.addGauge(HeroStatus::kGaugeGuard, std::nanf("")), HeroStatus::kGaugeChanged);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 0.0f);
  // This time the rate is broken, not the amount. The gauge could not fill below if the product
  // had been stored.
  owner_.rates.driveGain = std::nanf("");
  status_.setGaugeMax(HeroStatus::kGaugeDrive, 100.0f);
  EXPECT_EQ(status_.addGauge(HeroStatus::kGaugeDrive, 10.0f), HeroStatus::kGaugeChanged);
  owner_.rates.driveGain = 1.0f;
  EXPECT_EQ(status_.addGauge(HeroStatus::kGaugeDrive, 100.0f), HeroStatus::kGaugeFilled);

  // The ultimate gauge: a whole maximum with the gain rate; a fraction
  // reports whether it was full.
  owner_.rates.ultimateGain = 0.5f;
  status_.setGaugeMax(HeroStatus::kGaugeUltimate, 100.0f);
  status_.emptyGauge2();
  // The gain rate applies even to a full charge: 100 * 0.5 = 50.
  status_.addGauge2Full(false);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeUltimate), 50.0f);
  // The answer describes the gauge before the addition. This call takes it from 50 to 100 and says
  // false; the next one finds it full and says true.
  EXPECT_FALSE(status_.addGauge2Fraction(1.0f));
  EXPECT_TRUE(status_.addGauge2Fraction(0.1f));
  status_.fillGauge(HeroStatus::kGaugeDrive);
  // The first take() of this test, so one is the total for everything above, despite the several
  // gauges that were filled.
  ASSERT_EQ(take().size(), 1u);
}

TEST_F(HeroStatusTest, ThePlayersHitsPostTheRatioAndTheThresholdsCrossed) {
  status_.setHp(60.0f, 0);
  take();
  // From 60 to 20 of 100 hit points in one hit. This passes 50 and 25 together, and both notices
  // must come, the half before the quarter.
  status_.applyDamage(40.0f, 0);
  std::vector<Posted> got = take();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].code, HeroStatus::kMessageHpRatio);
  EXPECT_FLOAT_EQ(got[0].real, 0.2f);
  EXPECT_EQ(got[1].ints, (std::vector<std::int32_t>{HeroStatus::kNoticeHalfHp}));
  EXPECT_EQ(got[2].ints, (std::vector<std::int32_t>{HeroStatus::kNoticeQuarterHp}));
  EXPECT_EQ(status_.damageTaken(), 40);

  // Negative damage heals, here from 20 to 30. Rising past the quarter posts no threshold notice.
  status_.applyDamage(-10.0f, 0);
  got = take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].ints, (std::vector<std::int32_t>{HeroStatus::kNoticeHealed}));

  // Not the player's: no messages.
  owner_.player = false;
  status_.applyDamage(25.0f, 0);
  EXPECT_TRUE(take().empty());
  // 40 + 25: the healing of 10 was not taken off the total, and damage counts even when nothing is
  // posted.
  EXPECT_EQ(status_.damageTaken(), 65);
}

TEST_F(HeroStatusTest, KillsPostTheirMilestonesAndGrantTheKillAchievement) {
  platform::store::resetUserStats();
  jux::userservice::SteamAchievement::createInstance();
  TrophyTask::createInstance(&root_);
  // Each case sets the count just before the kill under test. The totals 2000 and 5000 have codes
  // of their own, while 7000, 9000 and 11000 share 9. The totals 999 and 9001 show that the
  // neighbours of a milestone stay silent.
  const struct {
    std::int32_t before;
    std::int32_t code;  // 0: no notice
  } cases[] = {{998, 0}, {1999, 7}, {4999, 8}, {6999, 9}, {8999, 9}, {10999, 9}, {9000, 0}};
  for (const auto& c : cases) {
    status_.setKills(c.before);
    status_.addKill(false);
    const std::vector<Posted> got = take();
    if (c.code == 0) {
      EXPECT_TRUE(got.empty()) << c.before;
    } else {
      ASSERT_EQ(got.size(), 1u) << c.before;
      EXPECT_EQ(got[0].ints, (std::vector<std::int32_t>{c.code, c.before + 1})) << c.before;
    }
  }
  // Sent from the 1000th kill on (the store reports nothing meanwhile).
  const std::vector<std::string> sent = platform::store::achievementLog();
  // The expected list takes the length of the log, but at least 1. Any number of repeats passes,
  // while an empty log or another name fails.
  EXPECT_EQ(sent, std::vector<std::string>(std::max<std::size_t>(sent.size(), 1), "B029"));

  status_.setKills(HeroStatus::kCounterCap);
  // The total stays at its cap, but the form's own count still rises. Its value of 1 also shows
  // that the kills above, passed as false, were not counted for the form.
  status_.addKill(true);
  EXPECT_EQ(status_.kills(), HeroStatus::kCounterCap);
  EXPECT_EQ(status_.formKills(), 1);
  // The achievement instance was created without a parent task, so the test removes it itself.
  jux::userservice::SteamAchievement::destroyInstance();
}

TEST_F(HeroStatusTest, LevelsStopAt150AndExperienceCounts) {
  status_.setLevel(149);
  // 149 + 3 is cut to 150, and false tells the caller that the limit was met.
  EXPECT_FALSE(status_.addLevels(3));
  EXPECT_EQ(status_.level(), 150);
  status_.setLevel(10);
  EXPECT_TRUE(status_.addLevels(2));
  EXPECT_EQ(status_.level(), 12);

  // No level table: experience adds (capped) and raises no level.
  status_.setExperience(HeroStatus::kCounterCap - 5);
  // Only 5 fit under the cap, yet the owner is told the full 100. The result is the number of
  // levels gained.
  EXPECT_EQ(status_.addExp(100, 0), 0);
  EXPECT_EQ(status_.getExp(), HeroStatus::kCounterCap);
  EXPECT_EQ(owner_.gained, std::vector<std::int32_t>{100});
}

TEST_F(HeroStatusTest, PointsTakeTheBonusAndStayWithinTheCap) {
  EXPECT_EQ(status_.addPoints(10.0f), 15);
  EXPECT_EQ(status_.points(), 15);
  // The result is the change really made: 15 points are there, so -15 is returned, not the amount
  // asked for.
  EXPECT_EQ(status_.addPoints(-100.0f), -15);
  EXPECT_EQ(status_.points(), 0);
  // 1e30 does not fit a 32-bit integer, and converting it directly is undefined in C++, so the
  // limit has to apply before the conversion.
  EXPECT_EQ(status_.addPoints(1e30f), HeroStatus::kCounterCap);
}

TEST_F(HeroStatusTest, TheComboRunsOnItsTimerAndEndsWithItsMessage) {
  status_.addComboHits(3);
  status_.addCombo();
  std::vector<Posted> got = take();
  // Each of the two calls posts two messages, so indices 2 and 3 belong to addCombo(). The first
  // of them carries the hits added (1) and the new total (4), the second the total alone.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].code, HeroStatus::kMessageComboUpdate);
  EXPECT_EQ(got[2].ints, std::vector<std::int32_t>{1});
  EXPECT_EQ(got[2].second, std::vector<std::int32_t>{4});
  EXPECT_EQ(got[3].ints, std::vector<std::int32_t>{4});
  EXPECT_EQ(status_.maxCombo(), 4);
  EXPECT_FLOAT_EQ(status_.comboTimer(), 2.0f);

  owner_.frozen = true;  // a frozen motion holds the timer
  // Five seconds would end a combo of two seconds at once if the timer ran.
  status_.update(5.0f);
  EXPECT_EQ(status_.combo(), 4);
  owner_.frozen = false;
  status_.update(1.0f);
  EXPECT_EQ(status_.combo(), 4);
  take();
  // 2 - 1 - 1 leaves exactly 0, which already ends the combo.
  status_.update(1.0f);
  EXPECT_EQ(status_.combo(), 0);
  EXPECT_EQ(owner_.comboResets, 1);
  got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, HeroStatus::kMessageComboEnded);

  // A relaying hero offline relays its hits; not the player: no HUD posts.
  owner_.player = false;
  owner_.relays = true;
  // The relay carries the hero's actor id and the number of hits added, not the running total.
  status_.addComboHits(2);
  got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, HeroStatus::kMessageRelayComboHits);
  EXPECT_EQ(got[0].ints, std::vector<std::int32_t>{0x1234});
  EXPECT_EQ(got[0].second, std::vector<std::int32_t>{2});
}

TEST_F(HeroStatusTest, TheDamageGaugeWaitsDrainsAndIdles) {
  // Fetches the maxima from the table: 80, 120 and 60 from the common entries, 50 from the
  // character's row.
  status_.reinitialise(&owner_);
  EXPECT_FLOAT_EQ(status_.gaugeMax(HeroStatus::kGaugeDrive), 80.0f);
  EXPECT_FLOAT_EQ(status_.gaugeMax(HeroStatus::kGaugeGuard), 50.0f);
  EXPECT_FLOAT_EQ(status_.gaugeMax(HeroStatus::kGaugeUltimate), 120.0f);
  EXPECT_FLOAT_EQ(status_.gaugeMax(HeroStatus::kGaugeDamage), 60.0f);
  status_.setGauge(HeroStatus::kGaugeDamage, 60.0f);
  status_.update(0.5f);
  // The states in this test are 0 while waiting, 1 while draining and 2 once empty.
  EXPECT_EQ(status_.gauge3State(), 0);
  status_.update(0.5f);  // the wait of 1 s ends
  EXPECT_EQ(status_.gauge3State(), 1);
  status_.update(1.0f);  // 60 / 2 s
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeDamage), 30.0f);
  owner_.state = 12;  // a damage state starts the wait over
  status_.update(1.0f);
  EXPECT_EQ(status_.gauge3State(), 0);
  owner_.state = 1;
  status_.update(1.0f);
  // Two seconds are the whole drain time, so whatever is left of the gauge is gone by the end.
  status_.update(2.0f);
  EXPECT_EQ(status_.gauge3State(), 2);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeDamage), 0.0f);
}

TEST_F(HeroStatusTest, TheGuardGaugeRegeneratesByTheRowUnlessHeld) {
  status_.reinitialise(&owner_);
  status_.update(1.0f);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 10.0f);
  owner_.controller = 2;  // the AI's rate offline
  status_.update(1.0f);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 15.0f);
  // State 6 holds the gauge: a second passes and it stays at 15.
  owner_.state = 6;
  status_.update(1.0f);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 15.0f);
  owner_.state = 1;
  owner_.running = false;  // inactive, hidden or in hit stop: nothing runs
  status_.update(1.0f);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 15.0f);
  owner_.running = true;
  EventManager* events = EventManager::createInstance(&root_);
  ASSERT_NE(events, nullptr);
  // An existing event manager does not hold the gauge. Even at the lower rate of 5, ten seconds
  // would take 15 to 65, so the maximum of 50 is what stops it.
  status_.update(10.0f);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeGuard), 50.0f);
}

TEST_F(HeroStatusTest, ResetRefillsByPercentAndClearsTheRunButNotTheRecordsUnlessAsked) {
  status_.setMaxHp(1000.0f);
  // 150 percent is cut to the maximum. Each case starts from a defeated hero with a combo running,
  // so flags, combo and timer all have something to clear.
  struct Case {
    float percent, hp;
  } cases[] = {{100.0f, 1000.0f}, {150.0f, 1000.0f}, {50.0f, 500.0f}};
  for (const Case& c : cases) {
    status_.addComboHits(5);
    status_.setHp(0.0f, 0);  // defeated and reported
    status_.reset(false, c.percent);
    EXPECT_FLOAT_EQ(status_.getHp(), c.hp) << c.percent;
    EXPECT_EQ(status_.getFlags(), 0u);
    EXPECT_EQ(status_.combo(), 0);
    EXPECT_EQ(status_.comboTimer(), 0.0f);
  }
  take();

  // What the reset clears and what it keeps.
  status_.applyDamage(30.0f, 0);
  status_.addKill(true);
  status_.setDefenceValue(3.0f);
  status_.setHoldAtOne(true);
  status_.setExperience(1234);
  // Ailment 2 is filled in every field so that a reset which misses one shows up below.
  status_.setAilment(2, 10.0f, 1.0f, 5.0f);
  status_.setAilmentPaused(2, 1);
  StatusAilment first;
  first.remaining = 4.0f;
  first.active = 1;
  // Ailment 0 is the counterpart that must survive. Its 4.0 seconds are also not counted down by
  // the update of 1.5 seconds below.
  status_.putAilment(0, first);
  status_.setGaugeMax(HeroStatus::kGaugeDamage, 60.0f);
  status_.setGauge(HeroStatus::kGaugeDamage, 40.0f);
  status_.update(1.5f);  // past the damage gauge's wait: draining
  ASSERT_EQ(status_.gauge3State(), 1);
  // Kept for comparison, since the reset returns the gauge's cycle to waiting but must leave its
  // value where the drain had brought it.
  const float gauge3 = status_.gauge(HeroStatus::kGaugeDamage);
  status_.reset(false, 100.0f);
  // Only the damage of 30 counts. The hit points set to 0 in the loop above were not damage.
  EXPECT_EQ(status_.damageTaken(), 30);
  EXPECT_EQ(status_.kills(), 1);
  EXPECT_EQ(status_.formKills(), 1);
  // The loop made 5 hits three times, but each reset ended the combo, so the record is 5 and not
  // 15.
  EXPECT_EQ(status_.maxCombo(), 5);
  EXPECT_FLOAT_EQ(status_.getDefenceValue(), 0.0f);
  EXPECT_TRUE(status_.holdAtOne());
  EXPECT_EQ(status_.getExp(), 1234);
  StatusAilment read;
  status_.getAilment(2, &read);
  EXPECT_EQ(read.remaining, 0.0f);
  EXPECT_EQ(read.tickInterval, 0.0f);
  EXPECT_EQ(read.tickAmount, 0.0f);
  EXPECT_EQ(read.active, 0);
  // The pause mark is the one field of ailment 2 that the reset keeps.
  EXPECT_EQ(read.paused, 1);
  EXPECT_TRUE(status_.getAilment(0, &read));
  EXPECT_EQ(read.remaining, 4.0f);
  EXPECT_EQ(status_.gauge3State(), 0);
  EXPECT_FLOAT_EQ(status_.gauge(HeroStatus::kGaugeDamage), gauge3);
  // With true the records go too: damage taken, kills and the form's kills.
  status_.reset(true, 100.0f);
  EXPECT_EQ(status_.damageTaken(), 0);
  EXPECT_EQ(status_.kills(), 0);
  EXPECT_EQ(status_.formKills(), 0);
}

TEST_F(HeroStatusTest, AResetToNothingReportsTheDefeatOnceAndEndsWithClearFlags) {
  // Lets the fake read the flags at the moment of the defeat.
  owner_.status = &status_;
  status_.reset(false, 0.0f);
  EXPECT_EQ(status_.getHp(), 0.0f);
  EXPECT_EQ(owner_.deaths, 1);
  EXPECT_EQ(owner_.deathFlags, 0u);
  // The owner saw the defeat's flags; afterwards they read 0.
  EXPECT_EQ(owner_.statusFlagsAtDeath, CharaStatus::kDown | CharaStatus::kDead);
  EXPECT_EQ(status_.getFlags(), 0u);
  // Already reported (bit 1 set): no second report.
  status_.setHp(0.0f, 0);
  ASSERT_EQ(owner_.deaths, 2);
  status_.reset(false, 0.0f);
  EXPECT_EQ(owner_.deaths, 2);
  EXPECT_EQ(status_.getFlags(), 0u);
  // Not a number defeats like 0 and leaves 0 hit points.
  status_.reset(false, std::nanf(""));
  EXPECT_EQ(owner_.deaths, 3);
  EXPECT_EQ(status_.getHp(), 0.0f);
  // Without an owner nobody is told; the flags still end clear.
  HeroStatus alone(nullptr);
  alone.reset(false, 0.0f);
  EXPECT_EQ(alone.getFlags(), 0u);
}

TEST_F(HeroStatusTest, TheDamageGaugeResetsToItsEmptyValueAndTheComboStopsAtItsCap) {
  // The empty value is the lower of 0 and the maximum: a maximum of -20 gives -20, and 35 gives 0.
  struct Case {
    float max, value;
  } cases[] = {{-20.0f, -20.0f}, {0.0f, 0.0f}, {35.0f, 0.0f}};
  for (const Case& c : cases) {
    status_.setGaugeMax(HeroStatus::kGaugeDamage, c.max);
    status_.setGauge(HeroStatus::kGaugeDamage, 10.0f);
    status_.resetGauge3();
    EXPECT_EQ(status_.gauge(HeroStatus::kGaugeDamage), c.value) << c.max;
    EXPECT_EQ(status_.gauge3State(), 0);
  }
  // The plain status has no experience, combo or damage gauge. The calls only have to return, even
  // without an owner.
  CharaStatus base(nullptr);
  EXPECT_EQ(base.getExp(), 0);
  base.addCombo();
  base.resetGauge3();

  // One below the cap, so the first addCombo() reaches it and the second has no room left. The
  // second must still restart the timer and post its update.
  status_.addComboHits(HeroStatus::kCounterCap - 1);
  take();
  status_.addCombo();
  status_.addCombo();
  EXPECT_EQ(status_.combo(), HeroStatus::kCounterCap);
  EXPECT_EQ(status_.maxCombo(), HeroStatus::kCounterCap);
  EXPECT_FLOAT_EQ(status_.comboTimer(), 2.0f);
  std::int32_t updates = 0;
  for (const Posted& p : take()) {
    // Each hit posts a second message besides the update, and that one is passed over here.
    if (p.code != HeroStatus::kMessageComboUpdate) continue;
    ++updates;
    EXPECT_EQ(p.ints, std::vector<std::int32_t>{1});
    EXPECT_EQ(p.second, std::vector<std::int32_t>{HeroStatus::kCounterCap});
  }
  EXPECT_EQ(updates, 2);
}

}  // namespace
}  // namespace vask::test
