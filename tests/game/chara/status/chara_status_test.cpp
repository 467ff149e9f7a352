// The character status: non-lethal and lethal hits, a defeated status, the
// hold at one hit point and its reported amount, heals over the maximum,
// the owner's floor and undying flag, revival through setHp, ailment ticks
// that never kill, the stronger burn or poison kept, pauses, and the
// ailment copies' index checks.
#include "game/chara/status/chara_status.h"

#include <gtest/gtest.h>

#include <vector>

namespace vask {
namespace {

// Stands in for the character that owns the status: undying and floor are the answers a test sets,
// the other members record what the status reports. The vectors keep every call, so a test can
// prove that something was told once or not at all.
class RecordingOwner final : public StatusOwner {
public:
  bool statusOwnerUndying() const override { return undying; }
  void onDeath(std::uint32_t hitFlags) override { deaths.push_back(hitFlags); }
  bool hpFloorHook(float, std::uint32_t) override { return floor; }
  void onDamageApplied(float amount, std::uint32_t hitFlags) override {
    synced.push_back(amount);
    syncFlags = hitFlags;
  }
  bool undying = false;
  bool floor = false;
  std::vector<std::uint32_t> deaths;
  std::vector<float> synced;
  // Holds the flags of the latest report only, as the status passed them on after its own changes
  // to them.
  std::uint32_t syncFlags = 0;
};

class CharaStatusTest : public ::testing::Test {
protected:
  void SetUp() override {
    // reset() fills the hit points from the maximum, so the maximum is set first.
    status_.setMaxHp(200.0f);
    status_.reset();
  }
  // Declared before status_, which holds a pointer to it: the owner is built first and destroyed
  // last.
  RecordingOwner owner_;
  CharaStatus status_{&owner_};
};

TEST_F(CharaStatusTest, ANonLethalHitLeavesZeroAndTheNextLethalHitDefeatsOnce) {
  EXPECT_EQ(status_.level(), 1);
  EXPECT_FLOAT_EQ(status_.getHp(), 200.0f);
  // Without the lethal bit even damage equal to all hit points only empties them. The status is
  // then alive at 0, and the next lethal hit, however small, defeats it.
  EXPECT_EQ(status_.applyDamage(200.0f, 0), CharaStatus::kAlive);
  EXPECT_FLOAT_EQ(status_.getHp(), 0.0f);
  EXPECT_EQ(status_.getFlags(), 0u);
  EXPECT_EQ(status_.applyDamage(1.0f, CharaStatus::kHitLethal | 0x100), CharaStatus::kDied);
  EXPECT_EQ(status_.getFlags(), CharaStatus::kDown | CharaStatus::kDead);
  ASSERT_EQ(owner_.deaths.size(), 1u);
  EXPECT_EQ(owner_.deaths[0], CharaStatus::kHitLethal | 0x100u);  // other bits pass through
  // Defeated: ignored, also heals, and the owner is not told.
  const std::size_t syncs = owner_.synced.size();
  EXPECT_EQ(status_.applyDamage(5.0f, CharaStatus::kHitLethal), CharaStatus::kIgnored);
  EXPECT_EQ(status_.applyDamage(-50.0f, 0), CharaStatus::kIgnored);
  EXPECT_FLOAT_EQ(status_.getHp(), 0.0f);
  EXPECT_EQ(owner_.synced.size(), syncs);
  EXPECT_EQ(owner_.deaths.size(), 1u);

  // Revival: a positive value with 0x40 clears both bits.
  status_.setHp(50.0f, CharaStatus::kHitRevive);
  EXPECT_EQ(status_.getFlags(), 0u);
  EXPECT_EQ(status_.applyDamage(10.0f, 0), CharaStatus::kAlive);
  EXPECT_FLOAT_EQ(status_.getHp(), 40.0f);
  // setHp to 0 defeats and tells the owner once.
  status_.setHp(0.0f, 0);
  // The status is already defeated here, so this call reports nothing: the count of 2 is the
  // lethal hit above plus the first setHp to 0.
  status_.setHp(0.0f, 0);
  EXPECT_EQ(owner_.deaths.size(), 2u);
  EXPECT_TRUE(status_.isDown());
}

// Guards the boundary: damage equal to the hit points is enough to defeat, it need not exceed
// them.
TEST_F(CharaStatusTest, ALethalHitOfExactlyTheHitPointsDefeatsOnceThenIsIgnored) {
  EXPECT_EQ(status_.applyDamage(200.0f, CharaStatus::kHitLethal), CharaStatus::kDied);
  EXPECT_FLOAT_EQ(status_.getHp(), 0.0f);
  EXPECT_EQ(owner_.deaths.size(), 1u);
  EXPECT_EQ(status_.applyDamage(200.0f, CharaStatus::kHitLethal), CharaStatus::kIgnored);
  EXPECT_EQ(owner_.deaths.size(), 1u);
}

TEST_F(CharaStatusTest, HoldAtOneAndLeaveOneKeepOneHitPointAndReportOldMinusOne) {
  status_.setHoldAtOne(true);
  EXPECT_EQ(status_.applyDamage(500.0f, CharaStatus::kHitLethal), CharaStatus::kAlive);
  EXPECT_FLOAT_EQ(status_.getHp(), 1.0f);
  ASSERT_FALSE(owner_.synced.empty());
  // The owner hears what was really lost, 200 - 1 = 199, not the 500 that was asked for.
  EXPECT_FLOAT_EQ(owner_.synced.back(), 199.0f);
  // Switched off so that the next hit is held at one point by kHitLeaveOne alone.
  status_.setHoldAtOne(false);

  status_.setHp(30.0f, 0);
  EXPECT_EQ(status_.applyDamage(30.0f, CharaStatus::kHitLethal | CharaStatus::kHitLeaveOne), CharaStatus::kAlive);
  EXPECT_FLOAT_EQ(status_.getHp(), 1.0f);
  EXPECT_FLOAT_EQ(owner_.synced.back(), 29.0f);
  EXPECT_TRUE(owner_.deaths.empty());

  // An undying owner drops the lethal bit: 0 hit points, no defeat.
  owner_.undying = true;
  EXPECT_EQ(status_.applyDamage(10.0f, CharaStatus::kHitLethal), CharaStatus::kAlive);
  EXPECT_FLOAT_EQ(status_.getHp(), 0.0f);
  EXPECT_FALSE(status_.isDown());
  // The lethal bit is gone before the owner is told, so the reported flags are 0 and not
  // kHitLethal.
  EXPECT_EQ(owner_.syncFlags, 0u);
}

TEST_F(CharaStatusTest, HealsCapAtTheMaximumAndTheFloorTakesOver) {
  status_.setHp(150.0f, 0);
  // 150 + 100 would be 250; the result is cut to 200 and the return value says so.
  EXPECT_EQ(status_.applyDamage(-100.0f, 0), CharaStatus::kHealedToMax);
  EXPECT_FLOAT_EQ(status_.getHp(), 200.0f);
  EXPECT_EQ(status_.applyDamage(-1.0f, 0), CharaStatus::kHealedToMax);  // already full
  owner_.floor = true;
  // The owner's hook wins over a lethal hit larger than all hit points, and no defeat follows.
  EXPECT_EQ(status_.applyDamage(300.0f, CharaStatus::kHitLethal), CharaStatus::kFloorTookOver);
  EXPECT_FALSE(status_.isDown());
}

TEST_F(CharaStatusTest, AilmentTicksNeverKillAndExpire) {
  status_.setHp(10.0f, 0);
  // The last argument is a percentage of the maximum, not of the current hit points: 10 % of 200
  // is 20, although only 10 are left.
  status_.setAilment(3, -1.0f, 1.0f, 10.0f);  // poison without a time limit: 20 a tick
  EXPECT_FLOAT_EQ(status_.ailment(3).tickAmount, 20.0f);
  status_.update(1.0f);
  // A tick of 20 against 10 hit points stops at 1, because ticks carry kHitLeaveOne; the five
  // further ticks leave it there.
  EXPECT_FLOAT_EQ(status_.getHp(), 1.0f);
  EXPECT_EQ(owner_.syncFlags, CharaStatus::kHitLeaveOne | CharaStatus::kHitTick);
  for (int i = 0; i < 5; ++i) status_.update(1.0f);
  EXPECT_FLOAT_EQ(status_.getHp(), 1.0f);
  EXPECT_TRUE(owner_.deaths.empty());
  EXPECT_TRUE(status_.ailment(3).active);  // a negative remaining never expires

  status_.setAilment(2, 1.5f, 0.0f, 30.0f);  // interval 0: absolute amount, never ticks
  EXPECT_FLOAT_EQ(status_.ailment(2).tickAmount, 30.0f);
  // While paused, four seconds pass without touching the remaining 1.5 s. Once resumed, one second
  // leaves 0.5 and the next takes it below zero, which ends the ailment; its remaining time then
  // reads 0, not -0.5.
  status_.setAilmentPaused(2, 1);
  for (int i = 0; i < 4; ++i) status_.update(1.0f);
  EXPECT_FLOAT_EQ(status_.getAilmentRemaining(2), 1.5f);
  status_.setAilmentPaused(2, 0);
  status_.update(1.0f);
  EXPECT_FLOAT_EQ(status_.getAilmentRemaining(2), 0.5f);
  status_.update(1.0f);
  EXPECT_FALSE(status_.ailment(2).active);
  EXPECT_FLOAT_EQ(status_.getAilmentRemaining(2), 0.0f);
}

// Kinds 1 and 3 keep the larger tick amount, kind 2 takes whatever came last. With a first amount
// of 5 % of 200 = 10, a second of 3 % (6) is dropped by 1 and 3 but taken by 2, while 8 % (16)
// replaces the 10 for both 2 and 3.
TEST_F(CharaStatusTest, BurnAndPoisonKeepTheStrongerAmountOthersTakeTheNew) {
  struct Case {
    std::int32_t kind;
    float second;
    float expected;
  };
  const Case cases[] = {{3, 3.0f, 10.0f}, {3, 8.0f, 16.0f}, {1, 3.0f, 10.0f}, {2, 3.0f, 6.0f}, {2, 8.0f, 16.0f}};
  for (const Case& c : cases) {
    // Without this the amount left by the case before would take part in the comparison.
    status_.clearAilments();
    status_.setAilment(c.kind, 10.0f, 1.0f, 5.0f);  // 5 % of 200
    status_.setAilment(c.kind, 10.0f, 1.0f, c.second);
    EXPECT_FLOAT_EQ(status_.ailment(c.kind).tickAmount, c.expected) << c.kind << " " << c.second;
  }
}

TEST_F(CharaStatusTest, AilmentIndexesOutsideTheirRangeAreIgnored) {
  status_.setAilment(0, 5.0f, 1.0f, 5.0f);
  status_.setAilment(12, 5.0f, 1.0f, 5.0f);
  status_.setAilment(-1, 5.0f, 1.0f, 5.0f);
  EXPECT_FALSE(status_.ailment(0).active);
  EXPECT_FLOAT_EQ(status_.getAilmentRemaining(12), 0.0f);
  // These two calls have no expectation of their own; they must simply return without touching
  // anything outside the list.
  status_.endAilment(40, true);
  status_.tickAilmentTime(-3, 1.0f);

  StatusAilment copy;
  status_.setAilment(4, 5.0f, 1.0f, 5.0f);
  EXPECT_TRUE(status_.getAilment(4, &copy));
  EXPECT_FALSE(status_.getAilment(12, &copy));
  EXPECT_FALSE(status_.getAilment(-1, &copy));
  status_.putAilment(12, copy);  // ignored
  copy.active = 0;
  status_.putAilment(5, copy);
  EXPECT_TRUE(status_.ailment(5).active);  // remaining >= 0 decides, not the copy's flag
  copy.remaining = -1.0f;
  copy.active = 1;
  status_.putAilment(5, copy);
  EXPECT_FALSE(status_.ailment(5).active);

  // Time that reaches exactly 0 (5 - 5) already ends the ailment.
  status_.tickAilmentTime(4, 5.0f);
  EXPECT_FALSE(status_.ailment(4).active);
  status_.setAilment(6, 5.0f, 1.0f, 5.0f);
  // Ends the ailment but leaves its amount (5 % of 200 = 10) in place; only the full reset() below
  // wipes that, together with the hold at one.
  status_.resetModifiers();
  EXPECT_FALSE(status_.ailment(6).active);
  EXPECT_FLOAT_EQ(status_.ailment(6).tickAmount, 10.0f);  // kept
  status_.setHoldAtOne(true);
  status_.reset();
  EXPECT_FLOAT_EQ(status_.ailment(6).tickAmount, 0.0f);
  EXPECT_FALSE(status_.holdAtOne());
  EXPECT_FLOAT_EQ(status_.getHp(), 200.0f);
}

TEST(CharaStatusNoOwnerTest, WithoutAnOwnerTheRulesHoldAndNothingIsCalled) {
  CharaStatus status(nullptr);
  // No maximum was set here: a new status has so few hit points that one point of lethal damage
  // defeats it.
  EXPECT_EQ(status.applyDamage(1.0f, CharaStatus::kHitLethal), CharaStatus::kDied);
  EXPECT_TRUE(status.isDown());
}

}  // namespace
}  // namespace vask
