// The hero's small hooks and operations: guard and dodge windows, the air
// recovery, the skill input lock, the leave request, ranks and the short
// tests the update, damage and state code ask.
#include <algorithm>

#include "game/actor/battle_hud_side.h"
#include "game/actor/enemy_side.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/support_hero.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// flags4: the guard window stays shut.
constexpr std::uint32_t kNoGuardWindow = 0x2000000;
// flags4: the special button is ignored.
constexpr std::uint32_t kSpecialButtonOff = 0x400;
// flags3: flying (no status effects, plain speed).
constexpr std::uint32_t kFlying = 0x4000000;
// flags3: the two speed marks applySpeedSkills resets (the second is also
// the revivable mark, kRevivable).
constexpr std::uint32_t kSpeedMarks = 0x800000 | 0x1000000;
// flags3: the reaction marks.
constexpr std::uint32_t kReactionMarks = 0x200 | 0x800 | 0x1000;
// flags: a presentation, a withdrawal or a leave is held off.
constexpr std::uint32_t kHeldOff = 0x1000;
// flags: the AI may target the hero.
constexpr std::uint32_t kAiTargetable = 0x100000;
// flags2: a hit stop holds the hero.
constexpr std::uint32_t kHitStopMark = 0x20000;
// The controller's special button.
constexpr std::uint32_t kSpecialButton = 0x10;
// The action mode stepAirRecovery requires; in other modes the recovery neither counts nor
// triggers.
constexpr std::int32_t kActionClassAirDamage = 12;
// The state a recovery enters when the button is accepted in phase 2.
constexpr std::uint32_t kStateAirPassive = 13;
// Index into the common values, not a time itself: commonValue(2) holds the wait before the air
// recovery may be used.
constexpr std::int32_t kCommonAirRecoveryDelay = 2;
// Upper limit of dashFactor, whatever the combo rate, status boost and dash boost multiply to.
constexpr float kDashFactorMax = 3.0f;
// The skill record's kind code.
constexpr std::uint32_t kSkillKindOffset = 32;

}  // namespace

// ---- Skill input lock ----------------------------------------------------------------------------

void Hero::lockInput() {
  // Both lock calls are no-ops when the lock is already in the wanted state, so repeated calls
  // leave the action table and the battle display alone.
  if (inputLocked_) return;
  actionTable_.setSkillsEnabled();
  battleHudShowSkillLock(true);
  inputLocked_ = 1;
}

void Hero::unlockInput(float cooldown) {
  // Without a lock the cooldown is not touched either, so a stray unlock cannot start or change
  // one.
  if (!inputLocked_) return;
  actionTable_.clearSkillsEnabled();
  battleHudShowSkillLock(false);
  // Leaving the skill selection brings the player panel's skill list back.
  battleHudShowPlayerInfo(true, false);
  inputLocked_ = 0;
  // A cooldown of 0 means "leave it as it is": an earlier inputLockCooldown_ value stays in place
  // rather than being cleared.
  if (cooldown != 0.0f) inputLockCooldown_ = cooldown;
}

// ---- Small tests and setters ----------------------------------------------------------------------

float Hero::dashFactor() const {
  // The rates multiply and the clamp comes last. A combo rate of 1.2 with the dash boost gives 3.6
  // and returns 3.0; a rate of 0.5 with nothing else returns 1.0, so the factor never slows the
  // hero. Without the database the combo counts as 1.0.
  const HeroDB* db = HeroDB::getInstance();
  float factor = db ? db->getComboRate(status_.combo()) : 1.0f;
  if (statusEffects_ && statusEffects_->boostRate8() > 0.0f) factor *= statusEffects_->boostRate8();
  if (flags5_ & kDashBoosted) factor *= 3.0f;
  return std::clamp(factor, 1.0f, kDashFactorMax);
}

void Hero::setCounterFlag(bool on) {
  if (on) {
    flags5_ |= kCounterFlag;
  } else {
    flags5_ &= ~kCounterFlag;
  }
}

// Raises two bits: the hold bit and the counter flag. setCounterFlag(false) drops just the counter
// flag, so the hold bit needs its own clearing.
void Hero::setCounterHold() {
  flags5_ |= kCounterHoldBit;
  setCounterFlag(true);
}

bool Hero::isTargetableByAI() const {
  // The AI's targeting bit matters only while the gate bit is set; with the gate down the answer
  // is true whatever flags_ holds.
  return (flags5_ & kTargetableByAIGate) ? (flags_ & kAiTargetable) != 0 : true;
}

bool Hero::isTargetable() const {
  return !enemyManagerIsFrozen() && isPresent();
}

void Hero::suspend() {
  // A second suspend returns here, so motion, attacks and effects are stopped once per suspension.
  if (isActorSuspended()) return;
  ActorMajor::suspend();
  setMovementActive(false);
  stopBodyEffects();
  if (statusEffects_) statusEffects_->setPaused(true);
  if (MotionCommandRuntime* motion = getMotionCommand()) motion->reset();
  // Ends the running attacks at once. resume does not bring them back, nor the body effects, the
  // motion or the overdrive lock time.
  getAttackSet().endAll(0);
  overdriveLockTime_ = 0.0f;
}

void Hero::resume() {
  // Only undoes a real suspension; otherwise it would unpause status effects that
  // freezeStatusEffects had paused for another reason.
  if (!isActorSuspended()) return;
  ActorMajor::resume();
  setMovementActive(true);
  // Nothing else restarts the effects the suspend paused.
  if (statusEffects_) statusEffects_->setPaused(false);
}

float Hero::attackPower() const {
  float power = ActorMajor::attackPower();
  if (statusEffects_) power *= statusEffects_->boostRate4();
  return power * (1.0f + skillValue10032());
}

std::int32_t Hero::defenceValue() const {
  const std::int32_t base = ActorMajor::defenceValue();
  // The bonus loses its fraction before it is added: 2.9 adds 2.
  return statusEffects_ ? base + static_cast<std::int32_t>(statusEffects_->defenceBonus()) : base;
}

void Hero::lookAtFace(ovn::WeakHandle actor, const char* joint, const ovn::math::Vector4& offset, std::uint32_t axes,
                      float rate) {
  faceAnimator_.lookAtActor(actor, joint, offset, axes, rate, 1.0f);
}

bool Hero::hasSpecialStance() const {
  if (!statusEffects_) return false;
  // Covers the timed buff slots 14 to 20 and also slot 21, so it is wider than the range
  // clearTimedBuffs empties.
  for (std::int32_t slot = 14; slot <= 21; ++slot) {
    if (statusEffects_->isActive(slot)) return true;
  }
  return false;
}

bool Hero::canTakeStatusEffect() const {
  if ((flags3_ & kFlying) || (flags5_ & kWarpSequence)) return false;
  return !(statusEffects_ && statusEffects_->hasSlot10());
}

bool Hero::isBelowStrengthThreshold(std::int32_t value) const {
  // The boost flag answers true for every value, before armour is looked at.
  if (statusEffects_ && statusEffects_->boostFlag13()) return true;
  const std::int32_t bonus = statusEffects_ ? statusEffects_->extraCount() : 0;
  // The comparison is strict: with armour level 2 and one extra, a value of 2 is below the
  // threshold and 3 is not.
  return value < getArmorLevel() + bonus;
}

// Ranks are held to 0 to 3 on the way in, so effectiveStrengthRank needs no clamp of its own.
void Hero::setStrengthRank(std::int32_t rank) { strengthRank_ = std::clamp(rank, 0, 3); }
void Hero::setSpawnRank(std::int32_t rank) { spawnRank_ = std::clamp(rank, 0, 3); }
// The spawn rank acts as a minimum: a strength rank below it has no effect until it rises above
// it.
std::int32_t Hero::effectiveStrengthRank() const { return std::max(spawnRank_, strengthRank_); }

float Hero::limitDamageToFloor(float damage) const {
  // A ratio of zero or less means the hero has no floor, and the damage passes unchanged.
  if (hpFloorRatio_ <= 0.0f) return damage;
  const float floor = status_.getMaxHp() * hpFloorRatio_;
  // Room is what can still be lost above the floor. With 1000 maximum, a ratio of 0.2 and 250
  // left, the floor is 200 and a hit of 80 is cut to 50. At or under the floor the room is 0, not
  // negative, so the hit cannot turn into healing.
  const float room = std::max(status_.getHp() - floor, 0.0f);
  return std::min(damage, room);
}

bool Hero::canShowPresentation() const { return !ActorManager::inEventMode() && (flags_ & kHeldOff) == 0; }

bool Hero::isSpecialButtonHeld() const {
  // The button counts only in the air and while the hero is not exempt from hits. stepAirRecovery
  // relies on this test for its trigger.
  if ((flags4_ & kSpecialButtonOff) || !isAirborne() || isHitExempt()) return false;
  const ControllerBase* controller = getController();
  return controller && (controller->getCommandInput().getButtons() & kSpecialButton) != 0;
}

void Hero::clearReactionWork() { flags3_ &= ~kReactionMarks; }

std::int32_t Hero::padIndex() const {
  const ControllerBase* controller = getController();
  // -1 stands for "no pad", both without a controller and with a controller of another kind.
  return controller && getControllerKind() == CON_PAD ? controller->getPadIndex() : -1;
}

ControllerBase* Hero::aiController() const { return getControllerKind() == CON_AI ? getController() : nullptr; }

void Hero::setKnockback(const ovn::math::Vector4& vector, float value) {
  // Replaces the whole record and marks it as set; the w of the given vector is dropped and stored
  // as 0.
  knockback_ = {1, {vector.x, vector.y, vector.z, 0.0f}, value};
}

bool Hero::isAreaEventKind(std::int32_t kind) const {
  // The kind alone is not enough: the event must be active and belong to the area the hero is in
  // now.
  return areaEvent_.active != 0 && areaEvent_.area == getAreaId() && areaEvent_.kind == kind;
}

const ovn::SimpleVector<HeroComboEntry>* Hero::attackTable() const {
  return heroParameterBlock2(charaId_, parameterForm_);
}

std::int32_t Hero::countRowsAtLevel() const {
  const ovn::SimpleVector<HeroComboEntry>* rows = attackTable();
  if (!rows) return 0;
  std::int32_t count = 0;
  // Counts the rows whose lowest level equals the current level exactly, so rows from earlier
  // levels are left out.
  for (const HeroComboEntry& row : *rows) count += row.lowestLevel == status_.level() ? 1 : 0;
  return count;
}

void Hero::setAttackRows(std::int32_t rowId) {
  // The list is emptied before any test, so row id 0, a missing table and an unknown id all end
  // with no candidates.
  attackCandidates_.clear();
  const ovn::SimpleVector<HeroComboEntry>* rows = attackTable();
  if (rowId == 0 || !rows) return;
  for (const HeroComboEntry& row : *rows) {
    if (row.comboId == rowId) {
      // Stores the address of the table's own row, not a copy, so the candidate is valid only as
      // long as that table stays where it is. The first match ends the search, which leaves at
      // most one candidate.
      attackCandidates_.push(&row);
      return;
    }
  }
}

bool Hero::anyModifierActive() const {
  // The widest of the two ailment tests: slots 1 to 11. anyAilmentActive looks at 2 and 5 to 10,
  // so 1, 3, 4 and 11 count here only.
  for (std::int32_t k = 1; k <= 11; ++k) {
    if (status_.ailment(k).active) return true;
  }
  return false;
}

bool Hero::anyAilmentActive() const {
  if (status_.ailment(2).active) return true;
  for (std::int32_t k = 5; k <= 10; ++k) {
    if (status_.ailment(k).active) return true;
  }
  return false;
}

bool Hero::hasAttackLevel(std::int32_t level) const {
  // The test below reads the step after the given one too, so level 8, the highest accepted,
  // reaches steps[9].
  if (level < 0 || level >= 9) return false;
  for (const HeroComboEntry* row : attackCandidates_) {
    // A level counts only if its own step and the next one both have a button, and one candidate
    // that fulfils this is enough.
    if (row->steps[level].button != 0 && row->steps[level + 1].button != 0) return true;
  }
  return false;
}

void Hero::applySpeedSkills() {
  // The reset comes before the player test, so a hero that is not the player ends with rate 1.0
  // and both marks off, even if it had them earlier.
  speedRate_ = 1.0f;
  flags3_ &= ~kSpeedMarks;
  const GameTask* game = GameTask::getInstance();
  if (!game || !game->isPlayer(this)) return;
  speedRate_ = skillSpeedRate();
  if (skillValue10014() > 0.0f) {
    // Written only when the skill has a value. Otherwise recoverHp_ keeps its old number and the
    // cleared kRevivable mark is what shows it no longer applies.
    recoverHp_ = skillValue10014();
    flags3_ |= kRevivable;
  }
}

// ---- Guard, dodge and air-recovery windows -------------------------------------------------------------

void Hero::openGuardWindow() {
  // Starts shut, so a missing database or a length of zero or less leaves no window open. Calling
  // it during an open window restarts the full time.
  guardWindowOpen_ = 0;
  if (!HeroDB::getInstance()) return;
  guardWindowTime_ = commonValue(0);
  if (guardWindowTime_ > 0.0f) guardWindowOpen_ = 1;
}

void Hero::closeGuardWindow() {
  guardWindowOpen_ = 0;
  guardWindowTime_ = 0.0f;
}

void Hero::stepGuardWindow(float dt) {
  // The time runs only while the window is open, and reaching exactly 0 already closes it.
  if (!guardWindowOpen_) return;
  guardWindowTime_ -= dt;
  if (guardWindowTime_ <= 0.0f) closeGuardWindow();
}

void Hero::onGuardStart(bool forced) {
  // A waiting support request is handled before the early return below, so forced and online
  // guards deliver it too. It is cleared even when there is no support hero, so a later guard does
  // not find it again.
  if (pendingSupport_.set) {
    if (supportHero_) supportHero_->request(1, false, pendingSupport_.value);
    clearPendingSupport();
  }
  if (forced || NetTask::isOnlineActive() || (flags4_ & kNoGuardWindow)) return;
  openGuardWindow();
}

bool Hero::onGuardRelease() {
  if (!pendingSupport2_.set) return true;
  // The value is copied out first because the pending entry is cleared before the request is made.
  const std::int32_t value = pendingSupport2_.value;
  clearPendingSupport2();
  // False only when the support hero accepts the request. Nothing pending, no support hero or a
  // refused request all return true.
  return !(supportHero_ && supportHero_->request(0, false, value));
}

void Hero::closeDodgeWindow() {
  flags5_ &= ~kDodgeWindow;
  dodgeTimer_ = 0.0f;
  dodgeWork_ = 0;
}

void Hero::stepDodgeWindow(float dt) {
  // A window whose timer is already 0 is not timed: it stays open until closeDodgeWindow is
  // called. Only a positive timer can run out here.
  if (!(flags5_ & kDodgeWindow) || dodgeTimer_ <= 0.0f) return;
  dodgeTimer_ -= dt;
  if (dodgeTimer_ <= 0.0f) closeDodgeWindow();
}

void Hero::stepAirRecovery(float dt) {
  // A hit stop, landing or another action mode pauses the wait without resetting it.
  if ((flags2_ & kHitStopMark) || !isAirborne() || getActionMode() != kActionClassAirDamage) return;
  if (airRecoveryPhase_ == 1) {
    // A defeat cancels the recovery while it is still waiting in phase 1.
    if (flags_ & kActorDefeated) {
      disarmAirRecovery();
      return;
    }
    airRecoveryTime_ += dt;
    // Phase 2 is tested in the else branch, so the button is first read on the next call. Counting
    // from 0 with a delay of 0.25 and steps of 0.125, the second call reaches phase 2 and the
    // third can start the recovery.
    if (airRecoveryTime_ >= commonValue(kCommonAirRecoveryDelay)) airRecoveryPhase_ = 2;
  } else if (airRecoveryPhase_ == 2 && isSpecialButtonHeld()) {
    changeState(kStateAirPassive, false, 0);
  }
}

// ---- Withdrawal ---------------------------------------------------------------------------------------

std::int32_t Hero::withdrawStepResult(std::int32_t kind) {
  if (kind == 2) return 4;
  if (kind != 1) return 0;
  // For kind 1 without the hold the answer depends on the session: 2 online, 0 offline.
  if (!(flags_ & kHeldOff)) return NetTask::isOnlineActive() ? 2 : 0;
  // The hold is used up by the answer: offline, the first call returns 2 and the next one 0.
  flags_ &= ~kHeldOff;
  return 2;
}

bool Hero::processLeaveRequest() {
  // While one of these tests refuses, the leaving flag stays set, so the request remains waiting
  // and a later call can grant it.
  if (!(flags3_ & kLeavingField) || isActionLocked() || (flags_ & kHeldOff) || ActorManager::inEventMode() ||
      (flags3_ & kWithdrawing) || getActionMode() >= 9) {
    return false;
  }
  BattleState* scene = BattleState::getInstance();
  if (scene && scene->isHolding()) return false;
  changeState(kStateWithdraw, false, 0);
  // A hero whose floor was to be reported leaves as if defeated: the
  // defeat camera frames it whether or not the scene is armed for it.
  if (scene && reportHpFloor_ && !hpFloorReported_) {
    // The armed state is saved and put back around the call, so the forced arming does not outlast
    // this one camera start.
    const bool armed = scene->isDeadCameraArmed();
    scene->setDeadCameraArmed(true);
    scene->startDeadCamera(this, 0);
    scene->setDeadCameraArmed(armed);
  }
  return true;
}

// ---- Attack parameters and rule effects ---------------------------------------------------------------

std::int32_t Hero::checkAttackCommand(std::int32_t step, std::int32_t command, bool airborne, std::int32_t& out) {
  // Only the special and found results write out; for other results the caller's value stays as it
  // was, so the result has to be checked first.
  const std::int32_t result = selectAttackCandidates(step, command, airborne);
  if (result == kAttackSpecial) {
    out = 0;
  } else if (result == kAttackFound) {
    const HeroComboEntry* row = currentAttackRow();
    out = row ? row->lowestLevel : 0;
  }
  return result;
}

void Hero::setupStanceAttack(std::int32_t& outKind) {
  if (!statusEffects_) return;
  std::int32_t kind = 0;
  // Only characters 1 and 14 have a stance kind, each tied to its own boost; for others kind stays
  // 0 and nothing is changed below.
  if (charaId_ == 1 && statusEffects_->hasKindOneBoost(1)) {
    kind = 1;
  } else if (charaId_ == 14 && statusEffects_->boostFlag13()) {
    kind = 4;
  }
  const std::int32_t count = kind != 0 ? statusEffects_->boostCount6() : 0;
  // A kind already chosen by the caller wins, and a boost with no count left gives none. The kind
  // and its count are set together or not at all.
  if (outKind == 0 && count != 0) {
    outKind = kind;
    setAttackCount2(count);
  }
}

void Hero::setupAttackParameters(std::int32_t level, std::int32_t& outKind) {
  // Clears the id first, so attacks outside the skill state do not keep the id of an earlier
  // skill.
  setAttackId(0);
  level = std::clamp(level, 0, HeroActionTable::kLevels - 1);
  const std::uint32_t state = getCurrentStateId();
  // A maneuver attack takes neither stance nor skill values from here.
  if (state == kStateManeuverAttack) return;
  if (state != kStateSkillAttack) {
    setupStanceAttack(outKind);
    return;
  }
  const HeroActionTable& table = actionTable_;
  const std::int32_t slot = table.currentSlot();
  const std::int32_t skill = table.currentSkill();
  const std::uint8_t* record = skill > 0 ? findHeroRecord(skill) : nullptr;
  // A level without power takes the nearest lower level that has some.
  std::int32_t power = 0;
  // With powers 40, 0, 0 and level 2 the loop reads 0, 0 and then 40. Only power falls back like
  // this; the other values below are read at the given level itself.
  for (std::int32_t at = level; at >= 0 && power <= 0; --at) power = table.getSlotLevelValue(slot, HeroActionTable::kPower, at);
  setAttackId(skill);
  // Without a skill or its record the kind is 0.
  setAttackKind(record ? record[kSkillKindOffset] : 0);
  setAttackPower(static_cast<float>(std::max(power, 0)));
  setAttackValue3(static_cast<float>(table.getSlotLevelValue(slot, HeroActionTable::kValue3, level)));
  setAttackCount(table.getSlotLevelValue(slot, HeroActionTable::kCount, level));
  setAttackPower2(static_cast<float>(table.getSlotLevelValue(slot, HeroActionTable::kPower2, level)));
  setAttackCount2(table.getSlotLevelValue(slot, HeroActionTable::kCount2, level));
}

std::int32_t Hero::ruleEffectSlot(std::int32_t code) {
  switch (code) {
    case 10: return 23;
    case 20: return 24;
    case 30: return 25;
    case 40: return 26;
    case 50: return 27;
    case 60: return 28;
    case 10000: return 30;
    case 10001: return 31;
    // startRuleEffect and stopRuleEffect take -1 as "not a status rule" and do nothing.
    default: return -1;
  }
}

bool Hero::isOnlinePlayer() const {
  // True only for the player's own hero in an online session; it decides whether effect changes
  // are broadcast.
  const GameTask* game = GameTask::getInstance();
  return game && game->isPlayer(this) && NetTask::isOnlineActive();
}

// Uses statusEffects_ without a test, so callers must have checked it, as startRuleEffect and
// stopRuleEffect do.
void Hero::applyRuleEffect(std::int32_t code, std::int32_t slot, std::uint32_t flags) {
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const GameRuleBuf::Values* values = rules ? rules->findBuf(code) : nullptr;
  StatusEffectRequest request;
  request.slot = slot;
  if (values) {
    request.values[0] = values->value;
    request.values[1] = values->secondValue;
    // A regeneration rule is a share of the maximum: a loss per second.
    if (code == 60) request.values[0] = -(status_.getMaxHp() * values->value / 100.0f);
    // A rule without a positive duration is sent as -1, the same as a code with no row in the
    // database.
    request.duration = values->duration > 0.0f ? values->duration : -1.0f;
  } else {
    request.duration = -1.0f;
  }
  statusEffects_->apply(request, flags);
}

void Hero::startRuleEffect(std::int32_t code) {
  const std::int32_t slot = ruleEffectSlot(code);
  if (!statusEffects_ || slot < 0) return;
  std::uint32_t flags = isOnlinePlayer() ? StatusEffectBlock::kBroadcast : 0;
  // Slots 23 and 24 belong to codes 10 and 20, the two that stopRuleEffect reduces instead of
  // clearing. The two lists must stay matched.
  if (slot == 23 || slot == 24) flags |= StatusEffectBlock::kExtend;
  applyRuleEffect(code, slot, flags);
}

void Hero::stopRuleEffect(std::int32_t code) {
  const std::int32_t slot = ruleEffectSlot(code);
  if (!statusEffects_ || slot < 0) return;
  const bool online = isOnlinePlayer();
  if (code == 10 || code == 20) {
    // Sends the same rule row again with the reduce flag, the counterpart of the extend flag used
    // at the start.
    applyRuleEffect(code, slot, StatusEffectBlock::kReduce | (online ? StatusEffectBlock::kBroadcast : 0u));
  } else {
    statusEffects_->clear(slot, online);
  }
}

}  // namespace vask
