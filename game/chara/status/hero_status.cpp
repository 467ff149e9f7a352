/*
 * Keeps a hero's combo, gauges, level, points and counters on top of the base status. Each frame
 * update() runs the base first and then, unless an event holds the game, the combo timer, the
 * damage gauge, the form's drain and the guard gauge. Its helpers use heroOwner_ unchecked,
 * relying on update() having tested it; methods called from elsewhere test it themselves. Changes
 * the player should see leave as local messages through post(). Counters are summed in 64 bits and
 * clamped to 0..kCounterCap.
 */
#include "engine/core/byte_order.h"
#include "game/chara/status/hero_status.h"

#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/value_packing.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/net/net_task.h"
#include "game/save/trophy_task.h"

namespace vask {
namespace {

// Common hero values (the hero table's common rows).
constexpr std::int32_t kCommonComboTime = 12;
constexpr std::int32_t kCommonDamageGaugeMax = 30;
constexpr std::int32_t kCommonGauge3Delay = 33;
constexpr std::int32_t kCommonGauge3Drain = 34;
// Floats of the character's text-table row: the guard gauge's maximum and
// its regeneration per second (the second for the AI's heroes offline).
constexpr std::uint32_t kRowGauge1Max = 29 * 4;
constexpr std::uint32_t kRowGauge1Regen = 30 * 4;
constexpr std::uint32_t kRowGauge1RegenAi = 31 * 4;
constexpr float kDefaultGauge1Regen = 20.0f;
// States that hold the damage gauge's cycle at its start; the state that
// stops the guard gauge's regeneration.
constexpr std::int32_t kStateGuardBreak = 6;
constexpr std::int32_t kStateDamageA = 12;
constexpr std::int32_t kStateDamageB = 13;
constexpr std::int32_t kControllerAi = 2;
constexpr std::int32_t kControllerNetwork = 4;

// The integer quotient picks the bit of the first field: code 45000 gives 45000 / 20000 = 2 and so
// 1 << 2 = 4.
message::MessageHeader header(std::int32_t code) { return {1 << (code / 20000), code, -1}; }

void post(std::int32_t code, message::appendData data = {}) {
  message::sendMessage(header(code), message::ROUTE_LOCAL, false, data);
}

void postInts(std::int32_t code, std::initializer_list<std::int32_t> values) {
  message::appendData data;
  for (std::int32_t v : values) data.pushInt(v);
  post(code, data);
}

float commonValue(std::int32_t index) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->heroTableInt(index) : 0.0f;
}

std::int32_t capCounter(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, HeroStatus::kCounterCap));
}

// An event holds the game: a normal or quick event, a 3D event, or the
// event mode not idle.
bool eventHoldsGame() {
  if (const EventManager* events = EventManager::getInstance()) {
    if (events->isEventPlayingByMode(0) || events->isEventPlayingByMode(2) || events->isEventModeActive()) return true;
  }
  const Event3dManager* events3d = Event3dManager::getInstance();
  return events3d && events3d->isPlaying();
}

// The highest kill milestone at or below count (0 none) and its notice.
std::int32_t killMilestone(std::int32_t count, std::int32_t* code) {
  if (count >= 7000) {
    *code = HeroStatus::kNoticeKillsMore;
    // Past 7000 a milestone falls every 2000 kills, as the integer division drops the rest: 10500
    // gives 7000 + 1 * 2000 = 9000.
    return 7000 + (count - 7000) / 2000 * 2000;
  }
  if (count >= 5000) {
    *code = HeroStatus::kNoticeKills5000;
    return 5000;
  }
  if (count >= 2000) {
    *code = HeroStatus::kNoticeKills2000;
    return 2000;
  }
  return 0;
}

}  // namespace

// ---- The frame ---------------------------------------------------------------------------------

void HeroStatus::update(float dt) {
  CharaStatus::update(dt);
  // The base update above runs even while an event holds the game; only the hero's own timers and
  // gauges stand still.
  if (!heroOwner_ || !heroOwner_->heroStatusRunning() || eventHoldsGame()) return;
  updateCombo(dt);
  updateGauge3(dt);
  if (heroOwner_->getForm() != 0) {
    const float drain = heroOwner_->formGaugeDrain() * dt;
    // Going through addGauge applies the owner's drive loss rate to the drain as well.
    if (drain < 0.0f) addGauge(kGaugeDrive, drain);
  }
  regenerateGauge1(dt);
}

void HeroStatus::updateCombo(float dt) {
  if (!(comboTimer_ > 0.0f)) return;
  // Frozen motion holds the timer, so a combo cannot run out during the freeze.
  comboTimer_ -= heroOwner_->heroMotionFrozen() ? 0.0f : dt;
  if (comboTimer_ > 0.0f) return;
  combo_ = 0;
  comboTimer_ = 0.0f;
  // For a network-driven hero the count is cleared silently; the display and the message are left
  // out.
  if (heroOwner_->heroControllerKind() == kControllerNetwork) return;
  heroOwner_->resetComboDisplay();
  post(kMessageComboEnded);
}

void HeroStatus::updateGauge3(float dt) {
  const std::int32_t state = heroOwner_->heroStateId();
  // Any of these states restarts the cycle from the delay, even after the gauge has emptied. The
  // gauge's value is kept.
  if (state == kStateDamageA || state == kStateDamageB || state == kStateGuardBreak) {
    gauge3State_ = 0;
    gauge3Delay_ = 0.0f;
    return;
  }
  Gauge& gauge = gauges_[kGaugeDamage];
  switch (gauge3State_) {
    case 0:
      gauge3Delay_ += dt;
      // The frame that completes the delay only changes the state; draining starts with the next
      // update.
      if (gauge3Delay_ >= commonValue(kCommonGauge3Delay)) gauge3State_ = 1;
      break;
    case 1: {
      const float drainTime = commonValue(kCommonGauge3Drain);
      if (drainTime > 0.0f) {
        // The drain speed follows the maximum, so a full gauge empties in drainTime seconds:
        // maximum 100 and 5 s lose 2 in a step of 0.1 s.
        const float value = gauge.value - gauge.max / drainTime * dt;
        gauge.value = std::min(gauge.max, std::max(value, 0.0f));
        if (value <= 0.0f) gauge3State_ = 2;
      } else {
        gauge.value = std::min(gauge.max, 0.0f);
        gauge3State_ = 2;
      }
      break;
    }
    // State 2 rests until a damage state, a reset or a copied record sets the cycle back.
    default: break;
  }
}

void HeroStatus::regenerateGauge1(float dt) {
  if (heroOwner_->heroStateId() == kStateGuardBreak) return;
  float rate = 0.0f;
  if (const HeroDB* db = HeroDB::getInstance()) {
    // The regeneration is read from the row of the current form, whereas loadGaugeMaxima takes the
    // maximum from form 0.
    if (const std::uint8_t* row = db->findTextRecord(heroOwner_->heroStatusKind(), heroOwner_->getForm())) {
      const bool ai = !NetTask::isOnlineActive() && heroOwner_->heroControllerKind() == kControllerAi;
      rate = ovn::loadLittleEndianFloat(row + (ai ? kRowGauge1RegenAi : kRowGauge1Regen));
    }
  }
  // A missing row, a rate of 0 or below and a rate that is not a number all end in the default.
  if (!(rate > 0.0f)) rate = kDefaultGauge1Regen;
  Gauge& gauge = gauges_[kGaugeGuard];
  gauge.value = std::min(gauge.max, std::max(gauge.value + rate * dt, 0.0f));
}

void HeroStatus::resetGauge3() {
  gauge3State_ = 0;
  gauge3Delay_ = 0.0f;
  gauges_[kGaugeDamage].value = std::min(gauges_[kGaugeDamage].max, 0.0f);
}

void HeroStatus::reset(bool clearCounters, float hpPercent) {
  // 50 percent of 800 gives 400; more than 100 percent is cut to the maximum.
  float target = getMaxHp() * (hpPercent * 0.01f);
  if (target > getMaxHp()) target = getMaxHp();
  // A percent that is not a number defeats like 0 and leaves 0 hit points,
  // not a value every later comparison fails.
  if (std::isnan(target)) target = 0.0f;
  hp_ = target;
  // The defeat rule of setHp with option word 0: the owner sees these hit
  // points and flags and the rest of the status as it was.
  if (target > 0.0f) {
    flags_ &= ~kDead;
  } else if (!(flags_ & kDead)) {
    flags_ |= kDown | kDead;
    if (owner_) owner_->onDeath(0);
  }
  clearModifierTimes();
  flags_ = 0;
  combo_ = 0;
  comboTimer_ = 0.0f;
  // Only these three depend on the argument. Experience, points, the best combo, the online counts
  // and the gauge values survive every reset.
  if (clearCounters) {
    damageTaken_ = 0;
    kills_ = 0;
    formKills_ = 0;
  }
  defenceValue_ = 0.0f;
  attackValue_ = 0.0f;
  gauge3State_ = 0;
  gauge3Delay_ = 0.0f;
}

// ---- Hit points --------------------------------------------------------------------------------

std::int32_t HeroStatus::applyDamage(float amount, std::uint32_t hitFlags) {
  // Taken before the base changes hp_, since all the notices below compare the two values.
  const float old = hp_;
  const std::int32_t result = CharaStatus::applyDamage(amount, hitFlags);
  if (ownerIsPlayer()) {
    const float max = getMaxHp();
    // Only a change of the whole number is reported: 100.7 to 100.2 sends nothing.
    if (ovn::math::truncateSaturated(old) != ovn::math::truncateSaturated(hp_)) {
      message::appendData data;
      data.pushFloat(max > 0.0f ? hp_ / max : 0.0f);
      post(kMessageHpRatio, data);
    }
    if (old > hp_ && max > 0.0f) {
      const float o = old / max;
      const float n = hp_ / max;
      const struct {
        float fraction;
        std::int32_t code;
      } thresholds[] = {{0.5f, kNoticeHalfHp}, {0.25f, kNoticeQuarterHp}, {0.0f, kNoticeNoHp}};
      for (const auto& t : thresholds) {
        // Each threshold fires on the hit that reaches or passes it, so a fall from 60 to 20
        // percent sends the half and the quarter notice. Starting exactly at 50 percent does not
        // send the half notice again.
        if (o > t.fraction && t.fraction >= n) postInts(kMessageNotice, {t.code});
      }
    }
    if (hp_ > old) postInts(kMessageNotice, {kNoticeHealed});
  }
  // Counted for every hero, not just the player's. Each loss is truncated on its own, so one of
  // 0.9 adds nothing.
  if (hp_ < old) damageTaken_ = capCounter(static_cast<std::int64_t>(damageTaken_) + ovn::math::truncateSaturated(old - hp_));
  return result;
}

// ---- Level and experience ------------------------------------------------------------------------

void HeroStatus::copyStatusRecord(const HeroStatus& from, bool keepModifiers) {
  // heroOwner_ is not among the fields copied below, so this method leaves the source of rates and
  // controller state as it was.
  CharaStatus::copyStatusRecord(from, keepModifiers);
  defenceValue_ = from.defenceValue_;
  attackValue_ = from.attackValue_;
  exp_ = from.exp_;
  points_ = from.points_;
  pointPickups_ = from.pointPickups_;
  for (std::int32_t i = 0; i < kGaugeCount; ++i) gauges_[i] = from.gauges_[i];
  maxCombo_ = from.maxCombo_;
  kills_ = from.kills_;
  formKills_ = from.formKills_;
  bondCounter_ = from.bondCounter_;
  combo_ = from.combo_;
  comboTimer_ = from.comboTimer_;
  damageTaken_ = from.damageTaken_;
  netKills_ = from.netKills_;
  netDeaths_ = from.netDeaths_;
  gauge3State_ = from.gauge3State_;
  gauge3Delay_ = from.gauge3Delay_;
}

void HeroStatus::reinitialise(StatusOwner* owner) {
  flags_ = 0;
  owner_ = owner;
  level_ = 1;
  updateLevel(true);
  exp_ = 0;
  points_ = 0;
  pointPickups_ = 0;
  maxCombo_ = 0;
  kills_ = 0;
  formKills_ = 0;
  bondCounter_ = 0;
  netKills_ = 0;
  netDeaths_ = 0;
  // Cleared first because loadGaugeMaxima skips values that are not above 0; such a gauge then has
  // its default maximum and not an old one.
  for (Gauge& gauge : gauges_) gauge = Gauge{};
  loadGaugeMaxima();
  for (std::int32_t g = 0; g < kGaugeCount; ++g) {
    gauges_[g].value = g == kGaugeDamage ? std::min(gauges_[g].max, 0.0f) : 0.0f;
  }
}

void HeroStatus::loadGaugeMaxima() {
  const HeroDB* db = HeroDB::getInstance();
  if (!db) return;
  const std::int32_t kind = heroOwner_ ? heroOwner_->heroStatusKind() : 0;
  const std::uint8_t* row = db->findTextRecord(kind, 0);
  // The position in this array is the gauge index.
  const float values[kGaugeCount] = {db->getCommon14(), row ? ovn::loadLittleEndianFloat(row + kRowGauge1Max) : 0.0f,
                                     db->getCommon27(), db->heroTableInt(kCommonDamageGaugeMax)};
  for (std::int32_t g = 0; g < kGaugeCount; ++g) {
    if (values[g] > 0.0f) setGaugeMax(g, values[g]);
  }
}

void HeroStatus::updateLevel(bool refill) {
  if (const DifficultyDB* db = DifficultyDB::getInstance()) level_ = db->levelFromExp(exp_);
  loadParameters(heroOwner_ ? heroOwner_->heroStatusKind() : 0, refill);
}

// Unlike updateLevel, this takes level_ as it stands; updateLevel would replace a level set by
// addLevels with the one the experience gives.
void HeroStatus::applyLevelStats() { loadParameters(heroOwner_ ? heroOwner_->heroStatusKind() : 0, false); }

void HeroStatus::loadParameters(std::int32_t kind, bool refill) {
  if (const DifficultyDB* db = DifficultyDB::getInstance()) {
    // Online all heroes get the same three values, whatever their kind or level.
    if (NetTask::isOnlineActive()) {
      attackBase_ = static_cast<float>(db->vsModeAttack());
      defenceBase_ = static_cast<float>(db->vsModeDefense());
      maxHp_ = static_cast<float>(db->vsModeHp());
    } else {
      attackBase_ = static_cast<float>(db->attackForLevel(kind, level_, true));
      defenceBase_ = static_cast<float>(db->defenseForLevel(kind, level_, true));
      maxHp_ = static_cast<float>(db->hpForLevel(kind, level_, true));
    }
  }
  // Without refill hp_ is not touched, not even when the new maximum is lower.
  if (refill) {
    hp_ = maxHp_;
    flags_ &= ~kDead;
  }
}

// Returns how many levels the new total reaches but leaves level_ and the parameters alone, so the
// caller has to apply them. At level 3 with 250 + 200 = 450 experience, needing 300 for level 4
// and 500 for level 5, the result is 1.
std::int32_t HeroStatus::addExp(std::int32_t amount, std::int32_t flag) {
  if (heroOwner_) heroOwner_->onExpGained(amount, flag);
  const std::int32_t next = capCounter(static_cast<std::int64_t>(exp_) + amount);
  std::int32_t gained = 0;
  for (std::int32_t level = level_ + 1; level <= kMaxLevel; ++level) {
    const std::int32_t needed = getExpForLevel(level);
    // A level table without the level (0 needed) raises nothing.
    if (needed <= 0 || next < needed) break;
    ++gained;
  }
  exp_ = next;
  return gained;
}

bool HeroStatus::addLevels(std::int32_t n) {
  // False tells that the sum went past the maximum and was cut; landing exactly on kMaxLevel is
  // true.
  const std::int64_t level = static_cast<std::int64_t>(level_) + n;
  if (level > kMaxLevel) {
    level_ = kMaxLevel;
    return false;
  }
  level_ = static_cast<std::int32_t>(level);
  return true;
}

// ---- Points and counters ----------------------------------------------------------------------

std::int32_t HeroStatus::addPoints(float amount) {
  float bonus = 0.0f;
  if (heroOwner_) {
    if (const StatusEffectBlock* block = heroOwner_->heroStatusEffectBlock()) amount *= block->pointsRate();
    bonus = heroOwner_->pointsBonus();
  }
  // The bonus is a fraction of the already scaled amount, and 0.5 rounds positive sums: 100 at
  // rate 1.5 with bonus 0.2 gives 30 + 150 + 0.5, stored as 180.
  std::int64_t added = ovn::math::truncateSaturated(bonus * amount + amount + 0.5f);
  const std::int64_t sum = std::clamp<std::int64_t>(points_ + added, 0, kCounterCap);
  // The caller gets what really arrived, which is less than asked when the total meets the cap.
  added = sum - points_;
  points_ = static_cast<std::int32_t>(sum);
  return static_cast<std::int32_t>(added);
}

void HeroStatus::addKill(bool inForm) {
  const std::int32_t old = kills_;
  kills_ = capCounter(static_cast<std::int64_t>(kills_) + 1);
  if (inForm) formKills_ = capCounter(static_cast<std::int64_t>(formKills_) + 1);
  if (!ownerIsPlayer()) return;
  if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->checkCount28(kills_);
  std::int32_t code = 0;
  const std::int32_t milestone = killMilestone(kills_, &code);
  // Comparing with the count before this kill sends each notice once: going from 1999 to 2000
  // passes, from 2000 to 2001 does not.
  if (milestone > old) postInts(kMessageNotice, {code, milestone});
}

void HeroStatus::addComboHits(std::int32_t n) {
  combo_ = capCounter(static_cast<std::int64_t>(combo_) + n);
  maxCombo_ = std::max(maxCombo_, combo_);
  if (ownerIsPlayer()) {
    // The display reads the selector from the first list and the count
    // from the second.
    message::appendData update;
    update.pushInt(1);
    update.intsB.push(combo_);
    post(kMessageComboUpdate, update);
    postInts(kMessageCombo, {combo_});
  }
  // The relay carries the hits of this call, not the running total, and is sent offline only.
  if (heroOwner_ && heroOwner_->relaysComboHits() && !NetTask::isOnlineActive()) {
    // The owner in the first list, the hits in the second.
    message::appendData data;
    data.pushId(heroOwner_->heroStatusActorId());
    data.intsB.push(n);
    post(kMessageRelayComboHits, data);
  }
  // Every call restarts the full combo time, whatever is left of it.
  comboTimer_ = commonValue(kCommonComboTime);
}

// ---- Gauges --------------------------------------------------------------------------------------

void HeroStatus::setGaugeMax(std::int32_t index, float max) {
  if (!validGauge(index)) return;
  Gauge& gauge = gauges_[index];
  gauge.max = max;
  gauge.baseMax = max;
  if (gauge.value > max) gauge.value = max;
}

std::int32_t HeroStatus::addGauge(std::int32_t index, float amount) {
  if (!validGauge(index)) return kGaugeChanged;
  if (heroOwner_ && (index == kGaugeDrive || index == kGaugeUltimate)) {
    const HeroStatusOwner::GaugeRates rates = heroOwner_->gaugeRates();
    if (index == kGaugeDrive) {
      // A network-driven hero in a form gains no drive here; losses still count.
      if (amount > 0.0f && heroOwner_->gaugeOwnerNetworkDriven() && heroOwner_->getForm() != 0) amount = 0.0f;
      amount *= amount > 0.0f ? rates.driveGain : rates.driveLoss;
    } else {
      amount *= amount > 0.0f ? rates.ultimateGain : rates.ultimateLoss;
    }
  }
  // An amount that is not a number (a broken rate or table value) would
  // stick in the gauge for good: nothing changes.
  if (std::isnan(amount)) return kGaugeChanged;
  Gauge& gauge = gauges_[index];
  const float old = gauge.value;
  const float sum = old + amount;
  // Filled is reported only on the step that reaches the maximum. With maximum 100, 90 + 20 stores
  // 100 and returns filled; a further + 5 stores 100 and returns changed.
  if (sum >= gauge.max && old < gauge.max) {
    gauge.value = gauge.max;
    return kGaugeFilled;
  }
  gauge.value = sum < 0.0f ? 0.0f : (sum > gauge.max ? gauge.max : sum);
  return sum <= 0.0f ? kGaugeEmptied : kGaugeChanged;
}

void HeroStatus::fillGauge(std::int32_t index) {
  if (!validGauge(index)) return;
  // Sets the value directly, past the owner's rates, and the message goes out even if the gauge
  // was full already.
  gauges_[index].value = gauges_[index].max;
  if (index == kGaugeDrive && ownerIsPlayer()) post(kMessageDriveGaugeFull);
}

void HeroStatus::emptyGauge2() { gauges_[kGaugeUltimate].value = std::min(gauges_[kGaugeUltimate].max, 0.0f); }

void HeroStatus::addGauge2Full(bool fill) {
  if (fill) {
    refillGauge2();
    return;
  }
  // This way the ultimate gain rate applies: at a rate of 0.5 an empty gauge ends half full.
  addGauge(kGaugeUltimate, gauges_[kGaugeUltimate].max);
}

bool HeroStatus::addGauge2Fraction(float fraction) {
  const Gauge& gauge = gauges_[kGaugeUltimate];
  // Read before the addition: true means the gauge was full already, not that this call filled it.
  const bool wasFull = gauge.value >= gauge.max;
  addGauge(kGaugeUltimate, fraction * gauge.max);
  return wasFull;
}

}  // namespace vask
