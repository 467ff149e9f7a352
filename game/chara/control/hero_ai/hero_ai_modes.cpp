// The hero AI's behaviour modes and decision, the form sequence by which it
// changes the hero into its second form and back, and the pressure rules by
// which a hero hit for too long guards or recovers in the air.
#include <algorithm>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/effect_request.h"
#include "game/actor/lock_on_component.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Used both as the share of the gauge that counts as empty and as the refill per frame, so a full
// refill takes 50 frames.
constexpr float kFormGaugeStep = 0.02f;
constexpr const char* kFormEffect = "xb_common_any_026_01";
constexpr std::uint32_t kFormEffectKey = 432;
constexpr std::int32_t kFormMessageCategory = 32;
constexpr std::int32_t kFormMessage = 100013;
constexpr std::int32_t kFormMessageValue = 29;
constexpr std::uint32_t kGetUpState = 37;
constexpr std::uint16_t kStageMask = 3;

// Hit points over their maximum; 0 without a status or a maximum.
float hpRatio(CharaStatus* status) {
  // Written as a negated comparison so that a maximum that isn't a number also ends here instead
  // of in the division.
  if (!status || !(status->getMaxHp() > 0.0f)) return 0.0f;
  return status->getHp() / status->getMaxHp();
}

bool holdsAny(CharaStatus* status) { return status && status->aiHoldAny(); }

}  // namespace

const HeroAiModeBlock* ControllerEnemyHeroAi::findBlock(std::int32_t m) const {
  // Modes 5 and 6 have no block of their own and borrow those of 3 and 4.
  const std::int32_t id = m == 5 ? 3 : (m == 6 ? 4 : m);
  for (const HeroAiModeBlock& block : tables_.modeBlocks) {
    if (block.mode == id) return &block;
  }
  return nullptr;
}

// Gives -1 while the strength rank is below 1. Rank 1 leads to mode 3, higher ranks to 4, and the
// second form of characters 1 and 2 adds 2: rank 2 in that form gives 6.
std::int32_t ControllerEnemyHeroAi::rampageMode(const Hero& owner) {
  const std::int32_t level = owner.effectiveStrengthRank();
  if (level < 1) return -1;
  const std::int32_t chara = owner.getCharaId();
  const bool reverse = owner.getParameterForm() == 1 && (chara == 1 || chara == 2);
  return (level == 1 ? 3 : 4) + (reverse ? 2 : 0);
}

void ControllerEnemyHeroAi::applyBlock(const HeroAiModeBlock& block, std::int32_t m, const Hero* owner) {
  // A copy, so the extra entry added below changes this hero's block and not the shared table.
  modeBlock_ = block;
  // Keeps the mode asked for, not the block's: mode 5 runs on block 3 but is still stored as 5,
  // which the decision table is indexed by.
  mode_ = m;
  modeTimer_ = block.specialPeriod;
  if (m == 0 && owner && (owner->getFlags4() & (kClassChangeUnit | kInitialChangeUnit))) {
    modeBlock_.specialEntries += 1;
  }
  turnLimit_ = block.turnLimit;
  pressureCooldownLength_ = block.pressureCooldown;
  pressureLimit_ = block.pressureLimit;
  downGuardDelay_ = block.downGuardDelay;
  specialHold_ = 0;
  recentCommands_.clear();
}

void ControllerEnemyHeroAi::setMode(std::int32_t m) {
  const HeroAiModeBlock* block = findBlock(m);
  // A mode without a block changes nothing, and the hero goes on in its current mode.
  if (!block) return;
  applyBlock(*block, m, ownerHero());
  halfTimerSwitch_ = 0;
}

void ControllerEnemyHeroAi::updateMode() {
  Hero* owner = ownerHero();
  if (!owner) return;
  if (mode_ != 3 && mode_ != 4) {
    const std::int32_t rampage = rampageMode(*owner);
    if (rampage >= 0) {
      setMode(rampage);
      return;
    }
  }
  CharaStatus* status = owner->getStatus();
  const float ratio = hpRatio(status);
  // The mode is kept until the hit points fall below its threshold; without any mode yet, one is
  // chosen regardless.
  if (!(ratio < modeBlock_.hpThreshold) && mode_ != kModeNone) return;
  for (const HeroAiModeBlock& block : tables_.modeBlocks) {
    // Ends the search at the first block of mode 2 or higher, so the blocks of modes 0 and 1 must
    // come first in the table, the higher threshold before the lower. With thresholds 0.5 and 0, a
    // ratio of 0.4 passes over the first and takes the second.
    if (block.mode >= 2) break;
    if (block.hpThreshold > ratio) continue;
    const HeroAiModeBlock chosen = block;
    applyBlock(chosen, chosen.mode, owner);
    sinceSpecialAttack_ = 0.0f;
    if (status) status->setAiModeValue(chosen.statusValue);
    // The first change into mode 1 gives back the special entries already used; carefulSeen_ keeps
    // later changes from doing so again.
    if (chosen.mode == 1 && !carefulSeen_) {
      specialSwitches_ = 0;
      carefulSeen_ = 1;
    }
    break;
  }
}

void ControllerEnemyHeroAi::decide() {
  if (firstDecision_) {
    firstDecision_ = 0;
    if (!startInPlace_) {
      changeAction(kActionWait);
      return;
    }
  }
  if (pressureCooldown_ > 0.0f) {
    changeAction(kActionWait);
    return;
  }
  Hero* owner = ownerHero();
  if (owner) {
    const std::int32_t rampage = rampageMode(*owner);
    if (rampage >= 0) mode_ = rampage;
  }
  enum Pick : std::int32_t { kNothing = -1, kAttack = 0, kEvade = 1, kWait = 2, kGuard = 3 };
  float shares[4] = {};
  // A mode outside the table leaves all shares at 0.
  if (mode_ >= 0 && mode_ < kHeroAiModes) {
    const HeroAiDecision& decision = tables_.decision[mode_];
    shares[kAttack] = decision.attackShare;
    shares[kEvade] = decision.evadeShare;
    shares[kWait] = decision.waitShare;
    shares[kGuard] = decision.guardShare;
  }
  CharaStatus* status = owner ? owner->getStatus() : nullptr;
  const bool special = status && status->aiSpecial();
  std::int32_t pick = kNothing;
  // After a wait or a guard the next choice is an attack if the mode has any share for it, and
  // otherwise another wait, so the hero doesn't alternate between passive actions. While aiSpecial
  // holds, the weighted draw is used instead, with attack ruled out.
  if (!special && (lastMainAction_ == kActionWait || lastMainAction_ == kActionGuard)) {
    pick = shares[kAttack] > 0.0f ? kAttack : kNothing;
  } else {
    if (special) shares[kAttack] = 0.0f;
    // The last action loses its share, which keeps it from being repeated. With shares 50, 30, 20
    // and 0 after an evade, the draw runs over 70 instead of 100.
    if (lastMainAction_ == kActionEvade) shares[kEvade] = 0.0f;
    if (actionFlags_ & kLastDecisionWait) shares[kWait] = 0.0f;
    if (lastMainAction_ == kActionGuard) shares[kGuard] = 0.0f;
    float sum = 0.0f;
    for (float share : shares) sum += share > 0.0f ? share : 0.0f;
    pick = heroAiWeightedPick(shares, 4, ovn::randomFloatRange(0.0f, sum));
  }
  switch (pick) {
    case kAttack:
      stop();
      resetAttackCommand();
      if (range_ < ovn::math::kSmallNumber) range_ = 2.0f;
      action_ = kActionApproach;
      actionFlags_ &= ~kLastDecisionWait;
      break;
    case kEvade:
      changeAction(kActionEvade);
      actionFlags_ &= ~kLastDecisionWait;
      break;
    case kGuard:
      stop();
      chooseGuard();
      action_ = lastMainAction_ = kActionGuard;
      actionFlags_ &= ~kLastDecisionWait;
      break;
    // Takes both a drawn wait and the case where nothing could be picked. The flag set here
    // removes the wait share from the next draw.
    default:
      changeAction(kActionWait);
      actionFlags_ |= kLastDecisionWait;
      break;
  }
  clearReactionMarks();
}

// ---- The second form ---------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::formRules(Hero& owner) {
  HeroStatus& status = owner.getHeroStatus();
  const float max = status.gaugeMax(HeroStatus::kGaugeDrive);
  const float value = status.gauge(HeroStatus::kGaugeDrive);
  const bool secondForm = owner.getParameterForm() == 1;
  if (secondForm) {
    // The test for a maximum of 0 comes first and keeps the division from being reached. With a
    // maximum of 100, a value of 1 is low enough to start the form sequence, but only from state
    // 0, so it isn't restarted while running.
    if (formState_ == 0 && (max <= 0.0f || value <= 0.0f || value / max <= kFormGaugeStep)) {
      formState_ = 1;
      changeAction(kActionFormStart);
    }
    // A step of the maximum every frame, whatever the frame's length.
    if (formState_ == 1 || formState_ == 2) {
      status.addGauge(HeroStatus::kGaugeDrive, max * kFormGaugeStep);
    } else if (formState_ == 3) {
      status.addGauge(HeroStatus::kGaugeDrive, -max);
    }
    formGaugeFilled_ = 0;
    // Outside mode 2 the second form isn't kept: once on the ground the whole gauge is taken away,
    // which outweighs the small refill added above.
    if (mode_ != 2 && owner.isOnGround()) status.addGauge(HeroStatus::kGaugeDrive, -max);
    return;
  }
  formState_ = 0;
  // Fills the gauge once, in the first form and on the ground. formGaugeFilled_ blocks a second
  // fill until the second form has been seen or leaveForm clears it.
  if (owner.getParameterForm() == 0 && !formGaugeFilled_ && mode_ == 2 && owner.isOnGround() &&
      formTime_ > modeBlock_.formDelay) {
    status.addGauge(HeroStatus::kGaugeDrive, max);
    formGaugeFilled_ = 1;
  }
}

void ControllerEnemyHeroAi::specialCheck(Hero& owner, float dt) {
  // A timer that is not above 0 switches the check off, and mode 0 never makes a special entry
  // from here.
  if (!(modeTimer_ > 0.0f) || mode_ == 0) return;
  CharaStatus* status = owner.getStatus();
  bool now = false;
  if (mode_ == 2 && owner.getParameterForm() == 0 && !specialHold_) {
    // Until the form changes the timer is held at its full length, so the period of mode 2 isn't
    // spent waiting for the change.
    modeTimer_ = modeBlock_.specialPeriod;
  } else if (owner.getActionMode() != kClassSpecialAttack && !holdsAny(status)) {
    modeTimer_ -= dt;
    if (modeBlock_.specialEntries > 0 && specialSwitches_ == 0) {
      // Just past the delay, so the time test in formRules passes without a further wait.
      formTime_ = modeBlock_.formDelay + 1.0f;
      now = true;
    }
  }
  // With halfTimerSwitch_ set, half the period is enough: a period of 20 s triggers when 10 s are
  // left.
  if (halfTimerSwitch_ && modeTimer_ <= modeBlock_.specialPeriod * 0.5f) now = true;
  if (modeTimer_ > 0.0f && !now) return;
  if (mode_ == 2) {
    if (!(owner.getFlags4() & kClassChangeUnit)) specialHold_ = 1;
    return;
  }
  if (specialSwitches_ >= modeBlock_.specialEntries) return;
  // An ordinary entry needs hit points below the percentage limit and formDelay exceeded. With a
  // limit of 50 and 60 percent left it is put off and tried again 0.1 s later; an immediate entry
  // skips both conditions.
  if (!now && (modeBlock_.hpPercentLimit <= hpRatio(status) * 100.0f || formTime_ <= modeBlock_.formDelay)) {
    modeTimer_ = 0.1f;
    return;
  }
  setMode(2);
  // Computed again because setMode has replaced modeBlock_, and the new block may have a longer
  // delay than the one used above.
  if (now) formTime_ = modeBlock_.formDelay + 1.0f;
}

void ControllerEnemyHeroAi::formStart(float dt) {
  Hero* owner = ownerHero();
  if (!owner) return;
  const ActorBase* target = targetActor();
  if (phase_ == 0) {
    clearInput();
    const std::int32_t actionClass = owner->getActionMode();
    // The sequence holds in phase 0 with the input cleared until the hero is waiting or moving and
    // the move test passes. Nothing is locked or announced before that.
    if ((actionClass != kClassWaiting && actionClass != kClassMoving) || !owner->moveComponentTest()) return;
    timerA_ = modeBlock_.formStartTime;
    formState_ = 1;
    owner->addFlags4(kFormLock);
    EffectRequest effect;
    effect.effect = ovn::crc32String(kFormEffect);
    effect.key = kFormEffectKey;
    effect.attach = EffectRequest::kAttachModel;
    effect.requestFlags = EffectRequest::kRequestPlay;
    owner->playAttachedEffect(effect);
    ovn::WeakHandle player;
    if (const GameTask* game = GameTask::getInstance()) game->getPlayerRef(player);
    // The lock-on is pulled to this hero only when the player is the hero's target; other targets
    // leave the player's lock alone.
    if (target && player.isAlive() && player.get<ActorBase>() == target) {
      auto* lockOn = static_cast<LockOnComponent*>(
          player.get<ActorBase>()->getComponents().find(LockOnComponent::kKind, -1));
      if (lockOn) lockOn->setTarget(owner->getSelfHandle(), 0);
    }
    message::postMessageFloatBool({kFormMessageCategory, kFormMessage, 0}, 1, false, kFormMessageValue, 1);
    owner->getHeroStatus().fillGauge(HeroStatus::kGaugeGuard);
    phase_ = 1;
    return;
  }
  commandInput_.addButtons(kButtonGuard);
  faceTowards(*owner, target ? target->getPosition() : owner->getPosition(), 0.0f, false);
  timerA_ -= dt;
  if (timerA_ > 0.0f) return;
  // The lock taken in phase 0 is released here on the regular way out. A sequence broken off
  // earlier needs resetForm to release it.
  owner->removeFlags4(kFormLock);
  formState_ = 1;
  resetAttackCommand();
  formState_ = 2;
  changeAction(kActionAttack);
}

// Ends only a sequence in state 1 or 2 with the hero already out of form 0; otherwise it changes
// nothing and returns false. The form itself stays, as putting it back is left to leaveForm.
bool ControllerEnemyHeroAi::endForm(bool neutral) {
  Hero* owner = ownerHero();
  if (!owner || (formState_ != 1 && formState_ != 2) || owner->getParameterForm() == 0) return false;
  clearScratch();
  stop();
  action_ = kActionSearch;
  if (neutral) owner->resetToIdle();
  formState_ = 0;
  return true;
}

void ControllerEnemyHeroAi::resetForm() {
  // The result doesn't matter here: the gauge, the form and the lock are reset whether or not a
  // sequence was running.
  endForm(false);
  Hero* owner = ownerHero();
  if (!owner) return;
  leaveForm();
  owner->removeFlags4(kFormLock);
}

bool ControllerEnemyHeroAi::leaveForm() {
  Hero* owner = ownerHero();
  if (!owner) return false;
  formGaugeFilled_ = 0;
  formTime_ = 0.0f;
  owner->getHeroStatus().setGauge(HeroStatus::kGaugeDrive, 0.0f);
  owner->setParameterForm(0);
  return true;
}

// ---- Pressure ------------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::pressureBookkeeping(Hero& owner, float dt) {
  const Vector4 moved = owner.getPosition() - owner.getPreviousPosition();
  const float knock = knockBack_.x * knockBack_.x + knockBack_.y * knockBack_.y + knockBack_.z * knockBack_.z;
  // d < 0.01 |knock|, compared squared.
  const bool pinned = moved.x * moved.x + moved.z * moved.z < 0.0001f * knock;
  CharaStatus* status = owner.getStatus();
  const bool held = holdsAny(status);
  if (owner.getActionMode() == kClassDamaged) {
    // Keeps the hero under pressure for one second after the last damaged frame, which bridges the
    // gaps between the hits of a combo.
    hitWindow_ = 1.0f;
    guardBonusTimer_ = 0.0f;
    if (owner.moveComponentTest()) {
      downTime_ += dt;
      if (pinned && !held) pressure_ += dt;
      return;
    }
    if (owner.getFlags2() & kFloatDamageMark) {
      if (!pinned) {
        // Moving again clears the result, so each new pin gets one sweep of its own and a lasting
        // one isn't swept every frame.
        wallTestDone_ = wallBehind_ = 0;
      } else if (!wallTestDone_) {
        const CharaMoveCollision* body = owner.getMoveCollision();
        const float radius = body ? 0.9f * body->getRadius() : 1.0f;
        // Lifting the sphere's centre by its radius plus 0.1 keeps its lowest point 0.1 above the
        // owner's position, so the floor isn't taken for a wall.
        const Vector4 lift{0.0f, radius + 0.1f, 0.0f, 0.0f};
        const Vector4 from = owner.getPosition() + lift;
        const Vector4 to = owner.getPosition() - owner.getForward() * 0.8f + lift;
        jux::CollisionHitList hits;
        jux::CollisionManager* collision = jux::CollisionManager::instance_;
        wallBehind_ = collision && collision->sweepSphereNearest(from, to, kStageMask, radius, nullptr, &hits) ? 1 : 0;
        wallTestDone_ = 1;
      }
      // Pinned against a wall the pressure grows twice as fast.
      if (wallBehind_) pressure_ += dt;
    }
    if (!held) {
      downTime_ = 0.0f;
      pressure_ += dt;
    }
    return;
  }
  hitWindow_ -= dt;
  wallTestDone_ = wallBehind_ = 0;
  // During the cooldown the pressure doesn't fade: it grows while the hit window is open and
  // afterwards is dropped only if it had passed the limit.
  if (pressureCooldown_ > 0.0f) {
    if (hitWindow_ > 0.0f) {
      pressure_ += dt;
    } else if (pressure_ > pressureLimit_) {
      pressure_ = 0.0f;
    }
    downTime_ += dt;
    return;
  }
  downTime_ = 0.0f;
  if (hitWindow_ > 0.0f) {
    pressure_ += dt;
  } else {
    hitWindow_ = 0.0f;
    // Pressure fades at twice the speed it builds, so 2 s of it are gone after 1 s; above the
    // limit it drops to 0 at once. The last step may go slightly below 0, which the next call sets
    // right.
    pressure_ = pressure_ > pressureLimit_ || pressure_ <= 0.0f ? 0.0f : pressure_ - 2.0f * dt;
  }
  // More than 2 s without a hit take back the guard bonus that onDamaged has built up.
  if (guardBonusTimer_ <= 2.0f) {
    guardBonusTimer_ += dt;
  } else {
    guardChanceBonus_ = 0.0f;
    guardBonusCountdown_ = 1;
  }
}

bool ControllerEnemyHeroAi::pressureResponse(Hero& owner, float dt) {
  const std::int32_t kind = owner.getActionMode();
  if (kind != kClassGuarding) guardRepeats_ = 0;
  // Both timers stand still while the hero is hit or recovering, so they measure time in which it
  // can act.
  if (kind != kClassDamaged && kind != kClassAirRecovery) {
    if (getUpGuardTime_ > 0.0f) getUpGuardTime_ -= dt;
    if (pressureCooldown_ > 0.0f) pressureCooldown_ -= dt;
    return false;
  }
  // A hit ends the hold order (the mission hears of it).
  if (kind == kClassDamaged) cancelHold();
  // Up to the limit a hit only breaks off the current action. This runs on every damaged frame and
  // sets the cooldown anew, so the cooldown effectively counts from the end of the hit.
  if (pressure_ <= pressureLimit_) {
    if (action_ == kActionAirRecovery) return false;
    if (action_ == kActionSpecialAttack) sinceSpecialAttack_ = 0.0f;
    changeAction(kActionSearch);
    pressureCooldown_ = pressureCooldownLength_;
    if (owner.getCurrentStateId() == kGetUpState) getUpGuardTime_ = modeBlock_.getUpGuardTime;
    // A delay of 0 switches this guard off.
    if (downGuardDelay_ > 0.0f && downGuardDelay_ < downTime_) commandInput_.addButtons(kButtonGuard);
    return true;
  }
  if (action_ == kActionAirRecovery || action_ == kActionGuard) return false;
  if (owner.isOnGround()) {
    changeAction(kActionGuard);
    // Written after the change of action, so the short guard of 0.5 s holds whatever guard time
    // was set before.
    guardTime_ = 0.5f;
    commandInput_.addButtons(kButtonGuard);
    guardRepeats_ = 1;
    return false;
  }
  // With no delay left, airRecover asks for the recovery on its first call in which the hero is
  // still being hit.
  airRecoverDelay_ = 0.0f;
  changeAction(kActionAirRecovery);
  const Vector4 lift{0.0f, 1.0f, 0.0f, 0.0f};
  const Vector4 from = owner.getPosition() + lift;
  // Looks 2 units behind the hero, 1 unit above its position, and notes in the flag whether the
  // stage is in the way.
  const Vector4 to = from - owner.getForward() * 2.0f;
  jux::CollisionHitList hits;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (collision && collision->rayTestNearest(from, to, kStageMask, nullptr, &hits)) {
    actionFlags_ |= kObstacleBehind;
  } else {
    actionFlags_ &= ~kObstacleBehind;
  }
  return false;
}

}  // namespace vask
