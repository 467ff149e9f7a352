#pragma once
// HeroStatus: the status of a hero, constructed with the hero as owner.
// Besides the hit points it keeps the experience and the level-based
// stats, the points, four gauges (0 drive, 1 guard, 2 ultimate, 3 damage;
// each a value, a maximum and a base maximum), the combo with its timer,
// the kill counts and the damage taken, and it tells the HUD and the
// missions about changes by message:
//   180048 hit-point ratio (float), 180049 combo (int), 180080 combo hits
//   to relay (owner id, hits), 180101 drive gauge full, 200100 status
//   notices (code; kill milestones add the milestone), 220115 combo update
//   (intsA [1], intsB [combo]), 220116 combo ended.
// The per-frame update runs the combo timer, the damage gauge's
// wait-drain-idle cycle, the second form's drive drain and the guard
// gauge's regeneration while the hero is active, shown, not in hit stop
// and no event holds the game.
//
// Counters stay within 0 to 99,999,999; the online battle's two counters
// (heroes this one defeated, times it was defeated) at most 99.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "game/chara/status/chara_status.h"
#include "game/chara/status/damage_formula.h"

namespace vask {

class StatusEffectBlock;

// What the hero status asks of the hero that owns it (its damage formula
// reads the hero's attack bonuses).
class HeroStatusOwner : public DamageHeroAttacker {
public:
  // The gain and loss factors of the drive and ultimate gauges.
  struct GaugeRates {
    float driveGain = 1.0f;
    float driveLoss = 1.0f;
    float ultimateGain = 1.0f;
    float ultimateLoss = 1.0f;
  };
  virtual GaugeRates gaugeRates() const = 0;
  // The parameter block in use (0 normal, 1 the second form).
  virtual std::int32_t getForm() const = 0;
  virtual bool gaugeOwnerNetworkDriven() const = 0;
  // The game's current player character.
  virtual bool gaugeOwnerIsPlayer() const = 0;
  // Drive-gauge change per second in the second form (0 or negative).
  virtual float formGaugeDrain() const = 0;
  // The character kind (the databases' key).
  virtual std::int32_t heroStatusKind() const = 0;
  // The name id others address the hero by.
  virtual std::uint32_t heroStatusActorId() const = 0;
  // Active, shown and in view, and not in hit stop: the gauges and the
  // combo timer run.
  virtual bool heroStatusRunning() const = 0;
  // The hero's motion stands still (the combo timer waits).
  virtual bool heroMotionFrozen() const = 0;
  virtual std::int32_t heroStateId() const = 0;
  virtual std::int32_t heroControllerKind() const = 0;
  // The hero relays its combo hits (to the masters offline).
  virtual bool relaysComboHits() const = 0;
  // The bonus rate on point gains.
  virtual float pointsBonus() const = 0;
  // The hero's status-effect block, or null.
  virtual const StatusEffectBlock* heroStatusEffectBlock() const = 0;
  // Told of experience gains before they are added.
  virtual void onExpGained(std::int32_t amount, std::int32_t flag) = 0;
  // A combo ended: the combo display record starts over.
  virtual void resetComboDisplay() = 0;

protected:
  ~HeroStatusOwner() = default;
};

class HeroStatus : public CharaStatus {
public:
  static constexpr std::int32_t kGaugeDrive = 0;
  static constexpr std::int32_t kGaugeGuard = 1;
  static constexpr std::int32_t kGaugeUltimate = 2;
  static constexpr std::int32_t kGaugeDamage = 3;
  static constexpr std::int32_t kGaugeCount = 4;

  // addGauge's results.
  static constexpr std::int32_t kGaugeChanged = 0;
  static constexpr std::int32_t kGaugeEmptied = 1;
  static constexpr std::int32_t kGaugeFilled = 2;
  // The maximum of every gauge until the hero's data sets it.
  static constexpr float kDefaultGaugeMax = 100.0f;
  static constexpr std::int32_t kCounterCap = 99999999;
  static constexpr std::int32_t kMaxLevel = 150;

  static constexpr std::int32_t kMessageHpRatio = 180048;
  static constexpr std::int32_t kMessageCombo = 180049;
  static constexpr std::int32_t kMessageRelayComboHits = 180080;
  static constexpr std::int32_t kMessageDriveGaugeFull = 180101;
  static constexpr std::int32_t kMessageNotice = 200100;
  static constexpr std::int32_t kMessageComboUpdate = 220115;
  static constexpr std::int32_t kMessageComboEnded = 220116;
  // Notice codes of 200100.
  static constexpr std::int32_t kNoticeHalfHp = 2;
  static constexpr std::int32_t kNoticeQuarterHp = 3;
  static constexpr std::int32_t kNoticeNoHp = 4;
  static constexpr std::int32_t kNoticeHealed = 5;
  static constexpr std::int32_t kNoticeKills2000 = 7;
  static constexpr std::int32_t kNoticeKills5000 = 8;
  static constexpr std::int32_t kNoticeKillsMore = 9;

  struct Gauge {
    float value = 0.0f;
    float max = kDefaultGaugeMax;
    float baseMax = kDefaultGaugeMax;
  };

  explicit HeroStatus(StatusOwner* owner, HeroStatusOwner* heroOwner = nullptr)
      : CharaStatus(owner), heroOwner_(heroOwner) {}

  // ---- CharaStatus ---------------------------------------------------------------------------------
  void update(float dt) override;
  // hp := getMaxHp x hpPercent / 100 (at most the maximum, 0 for a NaN);
  // 0 or less tells the owner of the defeat (onDeath(0)) unless it was
  // told already; then the ailments' times and ticks (their paused flags
  // kept), the flags, the combo, the defence and attack values and the
  // damage gauge's cycle (not its value) are cleared; clearCounters also
  // clears the damage taken and the kills. The level, maxima, hold at one,
  // experience, gauges and best combo stay.
  void reset(bool clearCounters, float hpPercent);
  void reset() override { reset(false, 100.0f); }
  std::int32_t getExp() const override { return exp_; }
  // The base rules, then for the player's hero the hit-point ratio and the
  // notices of thresholds crossed (50 %, 25 %, 0) or of a heal; the whole
  // hit points lost add to the damage taken.
  std::int32_t applyDamage(float amount, std::uint32_t hitFlags) override;
  float getAttackValue() const override { return attackValue_; }
  float getDefenceValue() const override { return defenceValue_; }
  void setDefenceValue(float value) override { defenceValue_ = value; }
  void addDefenceValue(float value) override { defenceValue_ += value; }
  // Gauge 3 waits again: state 0, no delay, value min(maximum, 0).
  void resetGauge3() override;
  void addCombo() override { addComboHits(1); }
  // The hero formula (damage_formula.h).
  float computeDamage(const DamageQuery& query, float* outFactor) override {
    return heroDamage(*this, heroOwner_, query, outFactor);
  }

  // ---- Level and experience ------------------------------------------------------------------------
  // owner, level 1 and the level stats (refilled) from the experience
  // held; then the counters, the experience and the gauges are zeroed and
  // the maxima taken from the databases (100 each without the hero's).
  void reinitialise(StatusOwner* owner);
  // The base values (CharaStatus::copyStatusRecord) and the hero's own:
  // experience, points, gauges, combo, counters and the damage gauge's
  // cycle. Both owners stay this status's.
  void copyStatusRecord(const HeroStatus& from, bool keepModifiers = false);
  // The gauge maxima of the hero's data: drive common value 14, guard the
  // character's text-table row, ultimate common value 27, damage common
  // value 30; a missing or empty value keeps the maximum.
  void loadGaugeMaxima();
  // level := the experience's level; the attack, defence and hit-point
  // maximum of that level (the fixed online values in online play; kept
  // without the difficulty table). refill: full hit points, not dead.
  void updateLevel(bool refill);
  // The attack, defence and hit-point maximum of the level held (the fixed
  // online values in online play; kept without the difficulty table).
  void applyLevelStats();
  // The same for another character kind's stats (the form a hero takes);
  // refill: full hit points, not dead.
  void loadParameters(std::int32_t kind, bool refill);
  // The levels above the current one the new experience reaches (never past
  // 150); the level itself is changed by the caller (updateLevel).
  std::int32_t addExp(std::int32_t amount, std::int32_t flag);
  // level += n; past 150 it stays 150 and the result is false.
  bool addLevels(std::int32_t n);
  std::int32_t getExperience() const { return exp_; }
  void setExperience(std::int32_t value) { exp_ = value; }

  // ---- Points and counters ----------------------------------------------------------------------
  // The points added (scaled by the block's points rate and the hero's
  // bonus, rounded, reduced to keep the sum within 0 to 99,999,999).
  std::int32_t addPoints(float amount);
  std::int32_t points() const { return points_; }
  std::int32_t pointPickups() const { return pointPickups_; }
  void setPointPickups(std::int32_t count) { pointPickups_ = count; }
  // One defeat more (inForm: also one in the second form); the player's
  // hero tells the achievements and posts the milestones 2000 (7), 5000
  // (8), 7000 and every 2000 after (9).
  void addKill(bool inForm);
  std::int32_t kills() const { return kills_; }
  std::int32_t formKills() const { return formKills_; }
  void setKills(std::int32_t kills) { kills_ = kills; }
  std::int32_t bondCounter() const { return bondCounter_; }
  void setBondCounter(std::int32_t value) { bondCounter_ = value; }
  // n hits more in the combo; the timer starts over (common value 12).
  void addComboHits(std::int32_t n);
  std::int32_t combo() const { return combo_; }
  std::int32_t maxCombo() const { return maxCombo_; }
  float comboTimer() const { return comboTimer_; }
  std::int32_t damageTaken() const { return damageTaken_; }
  static constexpr std::uint8_t kNetCountCap = 99;
  std::uint8_t netKills() const { return netKills_; }
  std::uint8_t netDeaths() const { return netDeaths_; }
  void setNetKills(std::uint8_t count) { netKills_ = count < kNetCountCap ? count : kNetCountCap; }
  void setNetDeaths(std::uint8_t count) { netDeaths_ = count < kNetCountCap ? count : kNetCountCap; }

  // ---- Gauges --------------------------------------------------------------------------------------
  // Gauges outside 0 to 3 read 0 and ignore writes.
  float gauge(std::int32_t index) const { return validGauge(index) ? gauges_[index].value : 0.0f; }
  float gaugeMax(std::int32_t index) const { return validGauge(index) ? gauges_[index].max : 0.0f; }
  // The value as given (no clamping).
  void setGauge(std::int32_t index, float value) {
    if (validGauge(index)) gauges_[index].value = value;
  }
  // The maximum and base maximum; the value is held to the new maximum.
  void setGaugeMax(std::int32_t index, float max);
  // Adds amount to the gauge, clamped to 0..maximum: 2 when it reached the
  // maximum from below, 1 when it ended at 0 or below, 0 otherwise (also
  // for an unknown gauge). The owner's gain and loss rates scale the drive
  // and ultimate gauges; a network-driven owner in its second form gains
  // nothing on the drive gauge.
  std::int32_t addGauge(std::int32_t index, float amount);
  // The value = the maximum; for the drive gauge of the player's hero also
  // posts 180101 (no data).
  void fillGauge(std::int32_t index);
  void emptyGauge2();
  // fill: full; else one maximum more (with the rates).
  void addGauge2Full(bool fill);
  // fraction x maximum more (with the rates); true when it was full.
  bool addGauge2Fraction(float fraction);
  void refillGauge2() { gauges_[kGaugeUltimate].value = gauges_[kGaugeUltimate].max; }
  // 0 waiting, 1 draining, 2 idle.
  std::int32_t gauge3State() const { return gauge3State_; }

  // ---- Special timers ------------------------------------------------------------------------------
  // Two timers of the hero's special work and their flag. While timer 0 is
  // above 0 the skill chain runs on; with the flag set a warp first ends
  // the timed ailments. The status reset leaves them: the hero's per-life
  // status reset zeroes them. Timers outside 0 and 1 read 0 and ignore
  // writes.
  static constexpr std::int32_t kSpecialTimerCount = 2;
  float specialTimer(std::int32_t index) const { return validSpecialTimer(index) ? specialTimers_[index] : 0.0f; }
  void setSpecialTimer(std::int32_t index, float seconds) {
    if (validSpecialTimer(index)) specialTimers_[index] = seconds;
  }
  bool isSpecialTimerRunning() const { return specialTimers_[0] > 0.0f; }
  bool specialTimerFlag() const { return specialTimerFlag_ != 0; }
  void setSpecialTimerFlag(bool on) { specialTimerFlag_ = on ? 1 : 0; }
  void clearSpecialTimers() {
    specialTimers_[0] = specialTimers_[1] = 0.0f;
    specialTimerFlag_ = 0;
  }

private:
  static bool validGauge(std::int32_t index) { return index >= 0 && index < kGaugeCount; }
  static bool validSpecialTimer(std::int32_t index) { return index >= 0 && index < kSpecialTimerCount; }
  bool ownerIsPlayer() const { return heroOwner_ && heroOwner_->gaugeOwnerIsPlayer(); }
  void updateCombo(float dt);
  void updateGauge3(float dt);
  void regenerateGauge1(float dt);

  HeroStatusOwner* heroOwner_ = nullptr;
  float defenceValue_ = 0.0f;
  float attackValue_ = 0.0f;
  std::int32_t exp_ = 0;
  std::int32_t points_ = 0;
  std::int32_t pointPickups_ = 0;
  Gauge gauges_[kGaugeCount];
  std::int32_t maxCombo_ = 0;
  std::int32_t kills_ = 0;
  std::int32_t formKills_ = 0;
  std::int32_t bondCounter_ = 0;
  std::int32_t combo_ = 0;
  float comboTimer_ = 0.0f;
  std::int32_t damageTaken_ = 0;
  std::uint8_t netKills_ = 0;
  std::uint8_t netDeaths_ = 0;
  std::int32_t gauge3State_ = 0;
  float gauge3Delay_ = 0.0f;
  float specialTimers_[kSpecialTimerCount] = {};
  std::uint8_t specialTimerFlag_ = 0;
};

}  // namespace vask
