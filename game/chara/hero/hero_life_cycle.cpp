// The hero's life cycle after set-up: the parameters it takes at spawn, the
// spawn with its controller choice, the per-life reset of its action state
// and status, the start of play, defeat and the return check while away.
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_manager.h"
#include "game/actor/lock_on_component.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/hero_ai_control.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/reijyu.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "game/chara/hero/state/hero_special_attack_state.h"
#include "game/chara/status/status_effect_block.h"
#include "game/net/net_task.h"
#include "game/rules/sp_chara_info.h"
#include "game/sound/sound_stream.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {
namespace {

// flags (flag word 1).
constexpr std::uint32_t kResetClearedFlags = 0x4 | 0x20 | 0x40 | 0x1000 | 0x10000;
constexpr std::uint32_t kSpeedReset = 0x40000;
constexpr std::uint32_t kLookHeld = 0x400;
constexpr std::uint32_t kBlockDisplay = 0x8000;
// flags2: the four role bits the spawn clears, and those that tie a hero to
// the player's area and its territory entry.
constexpr std::uint32_t kRoleBits = 0x1000000 | 0x2000000 | 0x4000000 | 0x80000000u;
constexpr std::uint32_t kSectorRoleBits = 0x1000000 | 0x2000000 | 0x80000000u;
constexpr std::uint32_t kResetMark2 = 0x8;
// flags2: a suspended hero away from the field stays in the battle.
constexpr std::uint32_t kRemovalHeld = 0x40000000;
// flags3: the bits a reset sets and play started.
constexpr std::uint32_t kResetSet3 = 0x40200;
constexpr std::uint32_t kPlayStarted = 0x20;
// flags4: the bits a reset sets; defeated and down (0x2), final defeat
// (0x1000); the carried overdrive.
constexpr std::uint32_t kResetSet4 = 0x404000;
constexpr std::uint32_t kDefeatDown = 0x2;
constexpr std::uint32_t kDefeatHeld = 0x1000;
constexpr std::uint32_t kCarriedOverdrive = 0x10 | 0x20;
// flags4: the unit's class-change flags ("class_change", "initial_change")
// come with the hero's unit, not with one life: the reset keeps them, so the
// spawn and the players' arrival can put the hero in its overdrive form.
constexpr std::uint32_t kResetKept4 = kCarriedOverdrive;
// flags5: the bit a reset keeps.
constexpr std::uint32_t kResetKept5 = 0x20;
// Bits 7 to 31 of flag word 3 and 0 to 7 of flag word 6.
constexpr std::uint32_t kResetCleared3 = ~0x7Fu;
constexpr std::uint32_t kResetCleared6 = 0xFF;

// A report of flags 0x1000 is a defeat the hero dealt itself.
constexpr std::uint32_t kSelfDefeat = 0x1000;
constexpr std::int32_t kReportByAttacker = 0;
constexpr std::int32_t kLifeCycleReportSelf = 2;

constexpr float kGuardStart = 100.0f;
// The added effect of the home-area regeneration.
constexpr std::int32_t kRegenerationEffect = 7;
// Seconds a defeated player hero under an autonomous controller keeps
// asking for its knock-down while away.
constexpr float kKnockDownWindow = 2.0f;
// flags3: the field bits (away, returned, withdrawing).
constexpr std::uint32_t kAway = 0x100000;
constexpr std::uint32_t kReturned = 0x200000;
constexpr std::uint32_t kWithdrawingAway = 0x400000;
constexpr std::uint32_t kFieldBits = kAway | kReturned | kWithdrawingAway;
// flags: away mark, resident effects held.
constexpr std::uint32_t kAwayMark = 0x8;
constexpr std::uint32_t kResidentEffectsHeld = 0x100000;
// flags4: a recovery under way, the withdrawal's early end (the forced
// ultimate is the class's kForcedUltimate).
constexpr std::uint32_t kRecovering = 0x8000;
constexpr std::uint32_t kWithdrawEnded = 0x20000;
// flags5: control was enabled when the withdrawal began.
constexpr std::uint32_t kControlBeforeWithdraw = 0x40000;
// Effect flags that pause the hero's effects while it is away.
constexpr std::uint32_t kEffectsPaused = 6;
// The display bits: hidden away (0x4), hidden while withdrawn (0x2).
constexpr std::uint8_t kDisplayAway = 0x4;
constexpr std::uint8_t kDisplayWithdrawn = 0x2;
constexpr std::uint32_t kStateGetUp = 37;

}  // namespace

// ---- Parameters and spawn ------------------------------------------------------------------------

void Hero::setupParameters() {
  if (isPlayerHero()) resetHpBar(3);
  if (flags_ & kBlockDisplay) {
    displayBits_ = 0;
    status_.resetModifiers();
  }
  if (MdlEnemyHP* bar = getHpBar()) {
    bar->setMaxHp(status_.getMaxHp());
    bar->setValueImmediate(status_.getMaxHp());
  }
  onSpawn();
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (player && (flags2_ & kSectorRoleBits)) onPlayerPresence(player->getPlayerAreaId(), 1);
  if (flags4_ & kCarriedOverdrive) {
    setOverdriveForm(true);
    setGaugeValue(HeroStatus::kGaugeDrive, gaugeValue(HeroStatus::kGaugeDrive) + gaugeMax(HeroStatus::kGaugeDrive));
  }
  netWorkValues_[1] = 0;
}

void Hero::onSpawn() {
  // The major actor's spawn: resetActionState and resetStatus through the
  // reset hooks, the hit-point bar and the role bits.
  ActorMajor::resetAll();
  flags2_ &= ~kRoleBits;
  resetControllers();
  setOverdriveForm(false);
  // A hero that stands for one of the territory's characters takes its
  // health.
  holdsTerritoryEntry_ = !isPlayerHero() && findTerritoryEntry() ? 1 : 0;
  if (const SpCharaInfo* entry = getTerritoryEntry()) {
    status_.setHp(status_.getMaxHp() * entry->hpRatio, 0);
  }
  if (!(flags3_ & kEventHold)) changeState(kStateWait, false, 0);
  // A support hero is the supporter's even when it carries the player's
  // flag as well.
  if (isSupportHero() || getControllerKind() == CON_SUPPORT_HERO) {
    changeController(CON_SUPPORT_HERO);
  } else if (isPlayerHero()) {
    changeController(CON_PAD);
  }
  if (isPlayerHero()) {
    for (std::int32_t& value : netWorkValues_) value = 0;
  }
  voicePlayer_.reset();
}

SpCharaInfo* Hero::findTerritoryEntry() const {
  const TerritoryManager* territory = TerritoryManager::instance();
  return territory ? territory->findCharacter(nameHash_) : nullptr;
}

void Hero::reportHpToTerritory(float ratio) {
  SpCharaInfo* entry = getTerritoryEntry();
  if (!entry || !entry->isPresent()) return;
  if (ratio < 0.0f) {
    const float max = status_.getMaxHp();
    ratio = max > 0.0f ? status_.getHp() / max : 0.0f;
  }
  entry->setHpRatio(ratio);
}

void Hero::reset() { resetActionState(); }

void Hero::resetExtra() { resetStatus(); }

void Hero::resetActionState() {
  ActorMajor::reset();
  flags_ |= kSpeedReset;
  resetSpeedScales();
  flags_ &= ~kResetClearedFlags;
  resetMotionFlags();
  flags3_ &= ~kResetCleared3 | kEventHold;
  flags4_ &= kResetKept4;
  flags5_ &= kResetKept5;
  flags6_ &= ~kResetCleared6;
  flags2_ |= kResetMark2;
  flags3_ |= kResetSet3;
  flags4_ |= kResetSet4;
  clearSkillChain();
  closeDodgeWindow();
  if (CharaSightControl* sight = getSightControl(-1)) sight->stopLook(1.0f);
  flags_ &= ~kLookHeld;
  gravity_ = kDefaultGravity;
  gravityScale_ = 1.0f;
  lastAttackKind_ = -1;
  resetModelSlots();
  releaseAimTarget();
  if (isPlayerHero()) status_.applyLevelStats();
  const float guardMax = gaugeMax(HeroStatus::kGaugeGuard);
  setGaugeValue(HeroStatus::kGaugeGuard, guardMax < kGuardStart ? guardMax : kGuardStart);
  const float damageMax = gaugeMax(HeroStatus::kGaugeDamage);
  setGaugeValue(HeroStatus::kGaugeDamage, damageMax < 0.0f ? damageMax : 0.0f);
  leaveOverdrive();
  if (statusEffects_) statusEffects_->endAll();
  if (ActorAddEffect* added = ActorAddEffect::getInstance()) added->removeFor(this, kRegenerationEffect, 0, true);
  flags_ |= kActorControllable;
  lastAttacker_.release();
  hitFlagTimer_ = 0.0f;
  flags_ |= kHitFlagReady;
  if (MotionCommandRuntime* motion = getMotionCommand()) motion->reset();
  faceAnimator_.resetFace();
  auraLevel_ = 0;
  auraShownLevel_ = 3;
  // The fake blow-off's wait starts over with the new life.
  respawnWait_ = 0.0f;
  hasSavedPosition_ = 0;
  savedPosition_ = ovn::math::Vector4{};
  refreshWeapons();
}

void Hero::refreshWeapons() {
  queryPartsShown(0);
  delegateHook();
}

void Hero::resetStatus() {
  recoverHp_ = 0.0f;
  const float driveMax = gaugeMax(HeroStatus::kGaugeDrive);
  setGaugeValue(HeroStatus::kGaugeDrive, driveMax < 0.0f ? driveMax : 0.0f);
  status_.reset();
  strengthRank_ = 0;
  removeStrengthEffect();
  if (statusEffects_) statusEffects_->endAll();
  criticalCue_ = 0;
  aiHpFloorRatio_ = 0.0f;
  reportHpFloor_ = false;
  hpFloorReported_ = false;
  status_.clearSpecialTimers();
  mimicStep_ = 0;
  closeGuardWindow();
}

// ---- Start of play ----------------------------------------------------------------------------

void Hero::revive() {
  resetProgressOnSpawn();
  applySpeedSkills();
  setActive(true);
  resetMotionFlags();
  setPhysicsOff(false, -1);
  setExpression(1, 1.0f);
  flags3_ |= kPlayStarted;
  playBaseMotion(nullptr);
}

// ---- Defeat ------------------------------------------------------------------------------------

void Hero::onDeath(std::uint32_t hitFlags) { onDefeat(hitFlags); }

void Hero::onDefeat(std::uint32_t flags) {
  if (flags_ & kActorDefeated) return;
  setMimicEnded(true);
  unlockInput(0.0f);
  if (ActorManager* actors = ActorManager::getInstance()) actors->onActorDefeated(this, flags);
  if (ControllerBase* controller = getController(); controller && controller->getKind() == CON_AI) {
    if (auto* ai = dynamic_cast<HeroAiControl*>(controller)) ai->resetForm();
  }
  if (reijyu_) {
    reijyu_->close();
    reijyu_->setClosing(true);
  }
  // A sector's hero gives up its entry; one of the player's camp leaves it
  // with no health.
  if (SpCharaInfo* entry = getTerritoryEntry(); entry && (flags2_ & kSectorRoleBits)) {
    const GameTask* game = GameTask::getInstance();
    if (game && game->isPlayerTeam(team_)) reportHpToTerritory(0.0f);
    holdsTerritoryEntry_ = 0;
    status_.resetModifiers();
    flags2_ &= ~0x80000000u;
  }
  if (isPlayerHero()) {
    if (getControllerKind() == CON_PAD) {
      if (auto* lockOn = static_cast<LockOnComponent*>(getComponents().find(LockOnComponent::kKind, 0))) {
        lockOn->release();
      }
    }
    if (NetTask::isOnlineActive()) {
      const GameTask* game = GameTask::getInstance();
      if (auto* current = game ? dynamic_cast<Hero*>(game->getPlayer()) : nullptr) current->playDefeatVoice(false, true);
      if (!isNetworkDriven()) {
        if (game && game->isPlayer(this)) playDefeatVoice(true, true);
        if (flags & kSelfDefeat) {
          reportDefeat(kLifeCycleReportSelf, this, 0, 0, 0, 0);
        } else if (ActorBase* attacker = lastAttacker_.isAlive() ? lastAttacker_.get<ActorBase>() : nullptr) {
          reportDefeat(kReportByAttacker, attacker, 0, 0, 0, 0);
        }
      }
    } else {
      playDefeatVoice(false, true);
      flags4_ |= kDefeatDown | kDefeatHeld;
    }
  }
  flags_ |= kActorDefeated;
}

// ---- Away from the field --------------------------------------------------------------------------

bool Hero::checkReturn(float dt) {
  if (!(flags2_ & kSetupDone) || getCurrentStateId() == kStateAreaJump) return false;
  if (!(flags_ & kActorDefeated)) return true;
  ControllerBase* controller = getController();
  const bool autonomous = controller && controller->isAutonomous();
  if (isPlayerHero() && !autonomous) {
    if (NetTask::isOnlineActive() && controller && controller->getKind() == CON_NETWORK) changeState(0, false, 0);
  } else if (isPlayerHero()) {
    const std::int32_t actionClass = getActionMode();
    if (actionClass == 12) {
      requestKnockDown();
    } else if (actionClass != 13) {
      awayTimer_ += dt;
      if (awayTimer_ < kKnockDownWindow) requestKnockDown();
    }
  } else if (isActorSuspended()) {
    if (!(flags2_ & kRemovalHeld) && getTerritoryEntry()) removeFromBattle();
  } else {
    requestKnockDown();
  }
  return true;
}

void Hero::stepReturn(float dt) {
  if (!(flags3_ & kAway)) return;
  const bool done = checkReturn(dt);
  flags_ |= kAwayMark;
  if (!done) return;
  flags3_ &= ~(kAway | kWithdrawingAway);
  flags3_ |= kReturned;
}

void Hero::departField() {
  endRushPose();
  if (!isActorSuspended()) {
    const std::int32_t actionClass = getActionMode();
    if ((flags2_ & kSetupDone) && (actionClass == 3 || actionClass == 4)) resetToIdle(false);
    if (!isPlayerHero() && !isMaster()) {
      resetToIdle(true);
      displayBits_ |= kDisplayAway;
    }
    partsHookA();
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      effects->setFlags(effectOwner(), ovn::EffectManager::kAllIds, kEffectsPaused);
    }
    flags_ |= kResidentEffectsHeld;
  }
  awayTimer_ = 0.0f;
  flags3_ |= kAway;
  flags3_ &= ~(kReturned | kWithdrawingAway);
}

void Hero::beginWithdraw(bool hide) {
  withdrawStep_ = 1;
  if (!isActorSuspended()) {
    flags2_ &= ~kMotionMoveRunning;
    ActorBase::activateCamera(false, 0.0f);
    if (hide && !isPlayerHero()) {
      displayBits_ |= kDisplayAway;
      resetToIdle(true);
    }
  }
  if (flags_ & kActorControllable) {
    flags5_ |= kControlBeforeWithdraw;
  } else {
    flags5_ &= ~kControlBeforeWithdraw;
  }
  flags_ &= ~kActorControllable;
  displayBits_ |= kDisplayWithdrawn;
  flags3_ &= ~(kAway | kReturned);
  flags3_ |= kWithdrawingAway;
}

bool Hero::stepWithdraw(std::int32_t mode) {
  if (flags4_ & kWithdrawEnded) {
    flags4_ &= ~kWithdrawEnded;
    return true;
  }
  switch (withdrawStep_) {
    case 1: {
      const std::int32_t next = withdrawStepResult(mode);
      if (next == 0) return true;
      withdrawStep_ = next;
      if (next == 2) {
        if (MotionCommandRuntime* motion = getMotionCommand()) {
          motion->playByName("STAY", 0, true, false);
          holdPhysics(0);
        }
      }
      return false;
    }
    case 2:
      if (!NetTask::isOnlineActive() && (flags_ & kActorDefeated)) {
        withdrawStep_ = 3;
        return false;
      }
      withdrawStep_ = 0;
      return true;
    case 3:
      return !(flags_ & kActorDefeated);
    case 4:
      withdrawStep_ = 0;
      return true;
    default:
      return true;
  }
}

void Hero::returnToField() {
  partsHookB();
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->clearFlags(effectOwner(), ovn::EffectManager::kAllIds, kEffectsPaused);
  }
  flags_ &= ~kResidentEffectsHeld;
  const bool restoreOnly = NetTask::isOnlineActive() && (flags_ & kActorDefeated);
  if (!restoreOnly && !isActorSuspended()) {
    if (isNetworkDriven()) {
      setActionMode(0);
      changeState(0, false, 0);
      resetPartsShown();
    } else if (getActionMode() == 18) {
      resetToIdle(false);
      refreshWeapons();
    }
    if (!isPlayerHero()) {
      displayBits_ &= static_cast<std::uint8_t>(~kDisplayAway);
      if (ControllerBase* controller = getController(); controller && controller->getKind() == CON_AI) {
        if (auto* ai = dynamic_cast<HeroAiControl*>(controller)) ai->changeAction(0);
      }
    }
  }
  flags_ &= ~kAwayMark;
  ActorBase::activateCamera(true, 0.0f);
  displayBits_ &= static_cast<std::uint8_t>(~kDisplayWithdrawn);
  if (flags5_ & kControlBeforeWithdraw) {
    flags_ |= kActorControllable;
  } else {
    flags_ &= ~kActorControllable;
  }
}

void Hero::endLeave() {
  returnToField();
  flags3_ &= ~kFieldBits;
}

// ---- Recovery, shut-down, events -------------------------------------------------------------------

void Hero::recover(std::int32_t /*mode*/, float ratio, bool getUp) {
  flags4_ |= kRecovering;
  status_.setHp(status_.getMaxHp() * ratio, 0x40);
  flags_ &= ~kActorDefeated;
  // The command spells' closing mark keeps the hero held until a spell
  // lets it go.
  if (!reijyuClosing()) flags4_ &= ~kDefeatDown;
  if (getUp) changeState(kStateGetUp, false, 0);
}

void Hero::shutDown() {
  teamMemberIndex_ = -1;
  setActive(false);
  changeController(CON_NONE);
  if (StateBase* special = findState(hero::State_Hero_SpecialAttack::kId)) {
    if (auto* work = static_cast<hero::State_Hero_SpecialAttack::Work*>(special->getWork())) work->reset();
  }
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(effectOwner(), ovn::EffectManager::kAllIds, false);
  }
  if (MotionCommandRuntime* motion = getMotionCommand()) motion->reset();
  changeState(0, false, 0);
}

void Hero::endEventControl(bool toIdle) {
  if (!(flags3_ & kEventHold)) return;
  flags3_ &= ~kEventHold;
  if (isNetworkDriven() || !getModel(-1)) {
    changeState(0, false, 0);
  } else if (toIdle) {
    resetToIdle(false);
  } else {
    changeState(kStateEvent, false, 0);
  }
}

void Hero::enterEventState() {
  refreshWeapons();
  if (MotionCommandRuntime* motion = getMotionCommand()) motion->reset();
  changeState(kStateEvent, false, 0);
  freezeStatusEffects();
}

void Hero::leaveOverdrive() {
  if (parameterForm_ != 1) return;
  // The player's hero stops its overdrive's streamed music first.
  if (isPlayerHero()) {
    if (SoundStream* stream = SoundStream::getInstance()) stream->setOverdriveOff();
  }
  setOverdriveForm(false);
}

void Hero::fillSpecialGauge() {
  if (!isPlayerHero()) return;
  status_.refillGauge2();
  flags4_ |= kForcedUltimate;
}

bool Hero::hasForcedSpecialAttack() const { return (flags4_ & kForcedUltimate) != 0; }

bool Hero::isDefeatedAndDown() const {
  return (flags_ & kActorDefeated) && !isPlayerHero() && !(flags_ & 0x800000) && getActionMode() == 13;
}

bool Hero::isInFieldTransition() const { return (flags3_ & kFieldBits) != 0; }

bool Hero::isActiveAndLive() const { return (flags_ & (kActorActive | kActorPresent)) == (kActorActive | kActorPresent); }

void Hero::clearEndFlags() { flags4_ &= ~(kDefeatHeld | kRecovering); }

}  // namespace vask
