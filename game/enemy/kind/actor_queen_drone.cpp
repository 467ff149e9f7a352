/*
 * Runs the queen's guard cycle and effects around the enemy base's update and hit handling.
 * receiveHit feeds a hit count or a damage sum, depending on the guard mode, and turns them into a
 * guard or a damage state; stepGuardPhase and stepDecay, called from updateBody, let the phases
 * and the counts run down again. Two different shields share one effect id, and shieldOn_ is set
 * only for the engaged one. The phase and cooldown timers stand still during an event stop, while
 * the decay goes on.
 */
#include "game/enemy/kind/actor_queen_drone.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/effect_request.h"
#include "game/actor/state_base.h"
#include "game/chara/control/controller_base.h"
#include "game/enemy/manager/enemy_manager.h"

namespace vask {
namespace {

constexpr const char* kOrbitName = "xb_ZA0100_act_002_00";
constexpr const char* kEngagedShieldName = "xg_com_209_00";
constexpr const char* kCallShieldName = "xb_ZA0100_act_001_00";
constexpr const char* kHitName = "xb_ZA0100_act_004_00";
constexpr const char* kDeathName = "xb_ZA0100_act_005_01";

constexpr std::uint32_t kStateDamage = 22;
constexpr std::uint32_t kStateDeath = 29;
constexpr std::uint32_t kStateFall = 35;
constexpr std::int32_t kActionDamaged = 12;
constexpr std::int32_t kQueenDroneActionDown = 13;

constexpr std::int32_t kPhaseOpen = 0;
constexpr std::int32_t kPhaseGuarding = 1;
constexpr std::int32_t kPhaseBroken = 2;
constexpr std::int32_t kPhaseResting = 3;

// A decay step takes this share of the maximum hit points off the damage.
constexpr float kDamageDecayShare = 0.05f;

// Tuning values (defaults in brackets).
constexpr std::int32_t kSecondReactionTime = 110;  // (0.25)
constexpr std::int32_t kDecayTime = 112;           // (1.0)
constexpr std::int32_t kGuardPercent = 113;        // (25.0)
constexpr std::int32_t kGuardMode = 114;           // (1)
constexpr std::int32_t kGuardHits = 115;           // (5)

// Without a manager the two readers below give 0 for every tuning value, which for the guard mode
// means mode 0.
const EnemyUnitParam* queenDroneTuning() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies ? &enemies->getUnitParam() : nullptr;
}
float tuningFloat(std::int32_t index) {
  const EnemyUnitParam* param = queenDroneTuning();
  return param ? param->getFloat(index) : 0.0f;
}
std::int32_t tuningInt(std::int32_t index) {
  const EnemyUnitParam* param = queenDroneTuning();
  return param ? param->getInt(index) : 0;
}

}  // namespace

Actor_QueenDrone::Actor_QueenDrone(ovn::TaskBase* parent, const char* name, std::int32_t level,
                                   std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
  useEnemyController(CON_AI_QUEENDRONE);
}

Actor_QueenDrone::~Actor_QueenDrone() {
  children_.clear();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (effects) effects->stop(effectOwner(), ovn::EffectManager::kAllIds, false);
}

bool Actor_QueenDrone::isEffectPlaying(std::int32_t id) const {
  const ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  return effects && effects->isPlaying(effectOwner(), id);
}

void Actor_QueenDrone::playEffect(const char* name, std::int32_t id, std::int32_t attach) {
  playKindEffect(ovn::crc32String(name), id, attach);
}

void Actor_QueenDrone::stopEffectSoft(std::int32_t id) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(effectOwner(), id, true);
}

void Actor_QueenDrone::stopOrbit() {
  orbitOn_ = false;
  for (std::int32_t i = 0; i < kOrbitCount; ++i) stopEffectSoft(kOrbitEffect + i);
}

void Actor_QueenDrone::startShield() {
  // shieldOn_ is not set here; updateBody's event stop acts on that flag. If the engaged shield
  // already holds the id, nothing new starts.
  if (!isEffectPlaying(kShieldEffect)) playEffect(kCallShieldName, kShieldEffect, EffectRequest::kAttachModel);
}

void Actor_QueenDrone::stopShield() {
  if (isEffectPlaying(kShieldEffect)) stopEffectSoft(kShieldEffect);
  shieldOn_ = false;
}

void Actor_QueenDrone::onEngaged() {
  // Id 6750 (605 x 10 + 700) may already be held by the call shield; then this returns without
  // setting shieldOn_, and updateBody can try again on a later frame.
  if (level_ < kShieldLevel || isEffectPlaying(kShieldEffect)) return;
  playEffect(kEngagedShieldName, kShieldEffect, EffectRequest::kAttachModel);
  shieldOn_ = true;
}

void Actor_QueenDrone::onDisengaged() {
  // Below level 200 the only shield is the call's, which is left to stopShield.
  if (level_ < kShieldLevel) return;
  stopShield();
}

void Actor_QueenDrone::fallFromGuard(bool endTimers) {
  // receiveHit passes true to end a running hit stop and reaction timer; onGuardBreakingDamage
  // passes false and leaves them.
  if (endTimers) {
    hitStopTime_ = 0.0f;
    flags2_ &= ~(kHitStopRequest | kHitStopRunning | kAnimationFrozen);
    effectTimer_ = 0.0f;
    flags2_ &= ~kEffectTimerRunning;
  }
  if (StateBase* state = getCurrentState()) state->setFinished(true);
  changeState(kStateFall, true, 0);
  // stepGuardPhase does not count phase 2 down, so the timers cleared below cannot end it.
  guardPhase_ = kPhaseBroken;
  phaseFlag_ = false;
  guardTimer_ = 0.0f;
  guardPhaseTimer_ = 0.0f;
}

void Actor_QueenDrone::dropShieldIfHit() {
  const std::int32_t action = getActionMode();
  // Goes through onDisengaged for its level check, so a queen below level 200 keeps its call
  // shield when hit.
  if ((flags_ & kActorDefeated) || action == kActionDamaged || action == kQueenDroneActionDown) onDisengaged();
}

bool Actor_QueenDrone::receiveHit(HitInfo& hit, HitResult& result) {
  if (!unit_) return false;
  const bool breaking = (hit.attackFlags & kHitGuardBreaking) != 0;
  const bool unlocalised = (hit.attackFlags & kHitUnlocalised) != 0;
  const bool ordinary = !breaking && !unlocalised;
  // Breaking and unlocalised hits pass even during the guard time. A refused hit also skips the
  // shield check at the end.
  if (ordinary && guardTimer_ > 0.0f && guardPhase_ == kPhaseGuarding) return false;

  // Taken before the base handles the hit, so the difference afterwards is the damage that got
  // through.
  const float before = status_.getHp();
  const bool took = Actor_EnemyBase::receiveHit(hit, result);
  if (took && !(flags_ & kActorDefeated)) {
    if (breaking) {
      effectTimer_ = 0.0f;
      flags2_ &= ~kEffectTimerRunning;
    } else if (guardPhase_ == kPhaseOpen || guardPhase_ == kPhaseGuarding) {
      startEffectTimer(tuningFloat(kSecondReactionTime));
    }
    // While guard time is left, a hit that was taken moves neither the counts nor the phase here.
    if (guardTimer_ <= 0.0f) {
      const std::int32_t action = getActionMode();
      const float lost = before - status_.getHp();
      if (guardPhase_ == kPhaseOpen || guardPhase_ == kPhaseResting) {
        if (action == kActionDamaged) playEffect(kHitName, kHitEffect, EffectRequest::kAttachModel);
        const std::int32_t mode = tuningInt(kGuardMode);
        if (!ordinary) {
          setGuardPhase(kPhaseGuarding);
        } else if (mode == 0) {
          if (action == kActionDamaged) setGuardPhase(kPhaseGuarding);
        } else if (mode == 1) {
          // With 5 hits set and no decay between them, damaging hits one to four only restart the
          // decay time; the fifth forces the damage state. A queen already reeling goes there at
          // any count.
          if (lost > 0.0f) ++guardHitCount_;
          if (guardHitCount_ < tuningInt(kGuardHits) && action != kActionDamaged) {
            guardCounterTimer_ = tuningFloat(kDecayTime);
          } else {
            changeState(kStateDamage, true, 0);
          }
        } else {
          // Taken for mode 2 and any other value. With 25 percent set and 1000 maximum hit points,
          // a sum of 240 only restarts the decay time, while 250 reaches 25 percent and starts the
          // guard. A maximum of 0 counts as 0 percent.
          guardDamageSum_ += lost;
          const float maximum = status_.getMaxHp();
          const float percent = maximum > 0.0f ? guardDamageSum_ * 100.0f / maximum : 0.0f;
          if (tuningFloat(kGuardPercent) > percent && action != kActionDamaged) {
            guardCounterTimer_ = tuningFloat(kDecayTime);
          } else {
            setGuardPhase(kPhaseGuarding);
            changeState(kStateDamage, true, 0);
          }
        }
      } else if (guardPhase_ == kPhaseGuarding && action == kActionDamaged) {
        // Reached only once the guard time is over and the hit left the queen reeling.
        fallFromGuard(true);
      }
    }
  }
  dropShieldIfHit();
  return took;
}

void Actor_QueenDrone::onGuardBreakingDamage() {
  if (guardTimer_ <= 0.0f) {
    if (guardPhase_ == kPhaseOpen || guardPhase_ == kPhaseResting) {
      setGuardPhase(kPhaseGuarding);
    } else if (guardPhase_ == kPhaseGuarding) {
      fallFromGuard(false);
    }
  }
  dropShieldIfHit();
}

void Actor_QueenDrone::stepGuardPhase(float dt) {
  // The guard time stands still while the queen reels, so reeling does not use it up.
  if (getActionMode() != kActionDamaged && guardTimer_ > 0.0f) guardTimer_ -= dt;
  if (guardPhase_ == kPhaseOpen) {
    const CharaMoveCollision* collision = getMoveCollision();
    if (collision && !collision->isOnGround() && !(flags_ & kActorAirborne)) setAirborne(false);
  } else if (guardPhase_ == kPhaseGuarding || guardPhase_ == kPhaseResting) {
    guardPhaseTimer_ -= dt;
    if (guardPhaseTimer_ <= 0.0f) {
      guardPhase_ = kPhaseOpen;
      phaseFlag_ = false;
      if (unit_) {
        guardTimer_ = 0.0f;
        guardPhaseTimer_ = 0.0f;
      }
    }
  }
}

void Actor_QueenDrone::stepDecay(float dt) {
  if (!(guardCounterTimer_ > 0.0f)) return;
  guardCounterTimer_ -= dt;
  if (guardCounterTimer_ > 0.0f) return;
  if (guardHitCount_ > 0) --guardHitCount_;
  if (guardDamageSum_ > 0.0f) {
    // With 1000 maximum hit points a step takes 50: a sum of 120 falls to 70, then 20, then 0,
    // where the floor stops it.
    guardDamageSum_ = std::fmax(0.0f, guardDamageSum_ - status_.getMaxHp() * kDamageDecayShare);
  }
  // Restarts while either count is left and otherwise stops at 0, which the first test above
  // treats as not running.
  guardCounterTimer_ = guardHitCount_ >= 1 || guardDamageSum_ > 0.0f ? tuningFloat(kDecayTime) : 0.0f;
}

void Actor_QueenDrone::updateBody(float dt) {
  const bool defeated = (flags_ & kActorDefeated) != 0;
  if (level_ < kShieldLevel) {
    const bool placed = hasLifeFlag(kLifePlacedFirst | kLifePlacedSecond);
    if (!orbitOn_ && !placed && isActorActive() && !defeated) {
      orbitOn_ = true;
      for (std::int32_t i = 0; i < kOrbitCount; ++i) {
        playEffect(kOrbitName, kOrbitEffect + i, EffectRequest::kAttachPosition);
      }
    } else if (orbitOn_ && (placed || defeated)) {
      stopOrbit();
    }
  }
  const EnemyManager* enemies = EnemyManager::getInstance();
  // Held for the whole update, so that the steps before and after the base call follow the same
  // answer.
  const bool eventStop = enemies && enemies->isEventStop();
  if (!eventStop) {
    stepGuardPhase(dt);
    if (cooldown_ > 0.0f) cooldown_ -= dt;
  }

  Actor_EnemyBase::updateBody(dt);

  const std::int32_t action = getActionMode();
  if (eventStop) {
    if (shieldOn_) onDisengaged();
    // A queen defeated while the enemies are stopped for an event leaves
    // at once, with its defeat effect.
    if ((flags_ & kActorDefeated) && getCurrentStateId() != kStateDeath) requestRemoval(true);
  } else if (!shieldOn_ && isAwakeAndEngaged() && !(flags_ & kActorDefeated) && action != kActionDamaged &&
             action != kQueenDroneActionDown) {
    // Repeated each frame until shieldOn_ is set; below level 200 the call returns at once.
    onEngaged();
  }
  stepDecay(dt);
}

void Actor_QueenDrone::suspend() {
  if (!ovn::TaskBase::isSuspended()) {
    stopOrbit();
    stopShield();
  }
  Actor_EnemyBase::suspend();
}

void Actor_QueenDrone::onDeath(std::uint32_t damageFlags) {
  if (!isEffectPlaying(kDeathEffect)) playEffect(kDeathName, kDeathEffect, EffectRequest::kAttachPosition);
  Actor_EnemyBase::onDeath(damageFlags);
}

void Actor_QueenDrone::defeat(std::uint32_t reasonId, bool effect) {
  if (isEffectPlaying(kDeathEffect)) stopEffectSoft(kDeathEffect);
  stopShield();
  for (ovn::WeakHandle& handle : children_) {
    if (handle.isAlive()) {
      ActorBase* child = handle.get<ActorBase>();
      // The child's whole remaining hit points go in as one lethal hit, so 340 left means 340
      // damage.
      if (CharaStatus* status = child->getStatus()) status->applyDamage(status->getHp(), CharaStatus::kHitLethal);
    }
    handle.release();
  }
  children_.clear();
  Actor_EnemyBase::defeat(reasonId, effect);
}

void Actor_QueenDrone::reset() {
  Actor_EnemyBase::reset();
  guardPhase_ = kPhaseOpen;
  guardPhaseTimer_ = 0.0f;
  guardTimer_ = 0.0f;
  // A decay timer still running after this finds both counts at 0 and stops itself.
  guardHitCount_ = 0;
  guardDamageSum_ = 0.0f;
  orbitOn_ = false;
  shieldOn_ = false;
}

}  // namespace vask
