// The hero's set-up machine and the parts of its frame around the states:
// the pre-update, the post-update, the model update and the draw.
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_special_attack_state.h"
#include "game/chara/hero/support_hero.h"
#include "game/chara/kind/costume_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/net/net_task.h"
#include "game/rules/values/message_observable.h"
#include "game/database/hero_data.h"
#include "game/sound/sound_manager.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// Online, a hero whose owner left (flags6) and that had started play
// (flags3) is taken over by its AI; with kLeaveSync it keeps its peer's sync.
constexpr std::uint32_t kSetupNetworkLeft = 0x10;
constexpr std::uint32_t kSetupLeaveSync = 0x20;
constexpr std::uint32_t kSetupPlayStarted = 0x20;
constexpr std::uint32_t kLeaveSyncMark = 0x8000000;  // flags4
constexpr std::uint32_t kInvincible = 0x4;           // flags
// The male and female master's kinds, whose hero data names their voice
// sheet.
constexpr std::int32_t kMaleMasterChara = 301;
constexpr std::int32_t kFemaleMasterChara = 302;

}  // namespace

// ---- Set-up ------------------------------------------------------------------------------

bool Hero::setupStep() {
  if (supportHero_) supportHero_->markReady();
  switch (setupStep_) {
    case kSetupBegin: {
      flags2_ &= ~kSetupDone;
      setActive(false);
      attackSet_.setOwner(this);
      setMotionCommand(new MotionCommandPlayer(this, 0, true, 0));
      // Another machine's hero shows its dress's charm skills here.
      if (isNetworkDriven()) charmSkills_.load(spawnInfo_.hasDress ? spawnInfo_.dressId : 0, getNetIndex(), false);
      // The costume's own model file, when the costume has an entry.
      selectCostumeModel();
      // A costume without a model file of its own (no entry, or an empty
      // path) keeps the slot's file: loading an empty name would clear it.
      setupStep_ = costumeId_ != 0 && costumeModelPath_[0] != '\0' ? kSetupCostumeFile : kSetupSlotFile;
      return false;
    }
    case kSetupCostumeFile:
      setModelFile(costumeModelPath_, setupModelSlot_);
      setupStep_ = kSetupCostumeFile + 1;
      return false;
    case kSetupCostumeFile + 1:
      requestModelFile(setupModelSlot_);
      setupStep_ = kSetupLoading;
      return false;
    case kSetupSlotFile:
      // Nothing to load: the hero waits for a file name.
      if (!requestModelFile(setupModelSlot_)) return false;
      setupStep_ = kSetupLoading;
      return false;
    case kSetupLoading: {
      const ModelFile* file = getModelFile(setupModelSlot_);
      if (file && file->handle.isLoading()) return false;
      if (spawnFlags_ & kSpawnSkipModelChange) {
        setupStep_ = kSetupFinish;
        return false;
      }
      modelChangeCharaId_ = charaId_;
      modelChangeData_ = ActorSimpleModel::setupRecord(setupModelSlot_);
      modelChangeSlot_ = 0;
      modelChangeFlags_ = 3;
      modelChangeStep_ = 1;
      modelWithdrawMark_ = 0;
      setupStep_ = kSetupModelChange;
      return false;
    }
    case kSetupModelChange:
      if (!stepModelChange()) return false;
      // The player's own hero loads its master's voice sheet (the male or
      // the female master's).
      masterCueSheet_ = -1;
      if (isPlayerHero()) {
        const GameTask* game = GameTask::getInstance();
        const HeroData* master = findHeroData(masterMale_ ? kMaleMasterChara : kFemaleMasterChara);
        SoundManager* sound = SoundManager::getInstance();
        if (game && game->isPlayer(this) && master && master->firstCueSheet[0] && sound) {
          masterCueSheet_ = sound->loadCueSheetByName(master->firstCueSheet);
        }
      }
      setupStep_ = kSetupFinish;
      return false;
    case kSetupFinish: {
      SoundManager* sound = SoundManager::getInstance();
      if (masterCueSheet_ >= 0 && sound && sound->isCueSheetLoading(masterCueSheet_)) return false;
      if (charmSkills_.isLoading()) return false;
      if (supportHero_ && !supportHero_->isReady()) return false;
      if (!finishModelSetup()) return false;
      registerStates();
      applyKindParameters();
      setupParameters();
      if (const GameTask* game = GameTask::getInstance(); game && game->isPlayer(this) && scoreSender_) {
        scoreSender_->setMaxHp(status_.getMaxHp());
      }
      flags2_ |= kSetupDone;
      // The player's hero stays held until its stage lets it go (180058);
      // online every hero waits for that.
      if (!NetTask::isOnlineActive() && !isPlayerHero()) flags_ &= ~kActorInputBlocked;
      setupStep_ = kSetupReady;
      if (reviveAfterSetup_) reviveByMessage();
      return false;
    }
    case kSetupReady:
      return true;
    default:
      return false;
  }
}

// ---- The frame ------------------------------------------------------------------------------

void Hero::preUpdate(float dt) {
  if (!ActorManager::inEventMode() && dt != 0.0f && releaseWithdrawnModel()) return;
  const std::int32_t actionClass = getActionMode();
  if ((flags5_ & kMimicEndRequest) && actionClass <= 6 && (isOnGround() || isNetworkDriven())) {
    flags5_ &= ~kMimicEndRequest;
    changeState(kStateMimicEnd, false, 0);
    return;
  }
  stepMimic(dt);
  // A withdrawal that has played out takes the hero off the field.
  if ((flags3_ & kWithdrawing) && actionClass < 5) {
    flags5_ &= ~kMimicStartRequest;
    leaveField();
    return;
  }
  // An event interrupted the special attack's wind-up: it goes on.
  StateBase* special = findState(hero::State_Hero_SpecialAttack::kId);
  const auto* windUp = special ? static_cast<const hero::State_Hero_SpecialAttack::Work*>(special->getWork()) : nullptr;
  if (windUp && windUp->resume) {
    flags5_ &= ~kMimicStartRequest;
    if (!(flags_ & kActorDefeated) && actionClass < 5) {
      changeState(hero::State_Hero_SpecialAttack::kId, false, 0);
      return;
    }
  }
  if (flags5_ & kMimicStartRequest) {
    unlockInput(-1.0f);
    clearRepelRequest();
    changeState(kStateMimic, false, 0);
    return;
  }
  processKnockDownRequest();
  if (hasRepelRequest()) {
    const BattleState* scene = BattleState::getInstance();
    if (!ActorManager::inEventMode() && actionClass != 12 && !(scene && scene->isUltimateActive())) enterRepelled(1);
    clearRepelRequest();
  }
}

void Hero::updateBody(float dt) {
  if (scoreSender_) scoreSender_->publish();
  ActorMajor::updateBody(dt);
  // The walking sword effect waits while the hero rises or falls.
  constexpr float kHeightStep = 0.02f;
  heightChanging_ = position_.y < lastHeight_ - kHeightStep || position_.y > lastHeight_ + kHeightStep ? 1 : 0;
  lastHeight_ = position_.y;
  processLeaveRequest();
  stepRespawnDelay(dt);
  runPendingPresentations();
  if (supportHero_) supportHero_->update(dt);
  if (hitFlagTimer_ != 0.0f) {
    hitFlagTimer_ -= dt;
    if (hitFlagTimer_ <= 0.0f) {
      hitFlagTimer_ = 0.0f;
      flags_ |= kHitFlagReady;
    }
  }
  // A frozen enemy display ends a blast push at once.
  if (enemyManagerIsFrozen()) {
    blastActive_ = 0;
  } else {
    stepBlast(dt);
  }
  commandSpellCooldown_ = commandSpellCooldown_ > dt ? commandSpellCooldown_ - dt : 0.0f;
  inputLockCooldown_ = inputLockCooldown_ > dt ? inputLockCooldown_ - dt : 0.0f;
  // A run carries over only into a walk that starts at once, or over a
  // jump: the take-off, the air and the landing hold it.
  const std::uint32_t state = getCurrentStateId();
  if (state != kStateJumpStart && state != kStateJump && state != kStateLanding) {
    runCarryOver_ = runCarryOver_ > dt ? runCarryOver_ - dt : 0.0f;
  }

  // Whether the hero stands at a sector-jump point this frame (the jump
  // command and the AI's routes ask).
  probeJumpPoint(dt);
  if (ControllerBase* controller = getController()) {
    const InputRecord& input = controller->getCommandInput();
    std::uint32_t flags = input.getButtons();
    std::int32_t command = input.getCommand();
    if (isCommandSpellMenuOpen()) {
      handleCommandSpellMenu(flags, controller->getSkillInput().getCommand());
    } else {
      useCharmSkillByCommand(flags);
    }
    float stick = 0.0f;
    stickVector(&stick);
    filterCommand(command, flags);
    dispatchCommand(command, flags, stick);
  }
  updateAirControl(dt);
  stepAirRecovery(dt);
  if (isSuspended() || !(flags_ & kActorActive)) return;
  stepOverdrive(dt);
  if (getController()) reportHpToTerritory(-1.0f);
  updateStrengthEffect();
}

void Hero::postUpdate(float dt) {
  updateLowHpTint();
  ActorMajor::postUpdate(dt);
  stepGuardWindow(dt);
  faceAnimator_.update(dt);
  updateHomeRegeneration(dt);
  flushHitCounters();
  if (getControllerKind() != CON_NETWORK) {
    const bool skipCurrent = getActionMode() > 6 && (flags4_ & kSkillRunning) != 0;
    // A chain lasts while the status's special timer runs; nothing starts that timer, so a running combo holds the chain
    // too, else every chain would end on the frame after its first skill and never build a level.
    const bool timerRunning = status_.isSpecialTimerRunning() || status_.comboTimer() > 0.0f;
    if (actionTable_.step(*this, skipCurrent, timerRunning, dt)) actionTable_.endChain();
    stepLockOnInput(dt);
  }
  updateOnlinePoints();
  stepReturn(dt);
  // The draw only reads this: decided here, on the task tree's thread.
  flags4_ |= kDrawModel;
  const EventManager* events = EventManager::getInstance();
  if (!isPlayerHero() && events && !events->drawAllHeroes_) flags4_ &= ~kDrawModel;

  updateOverdriveEffects();
  updateStateMark();
  updateAuraEffect();
  stepDodgeWindow(dt);
  reportAreaChange();
  checkArea(dt);
  flushHitKinds();

  // Online, the AI takes over a hero whose owner left.
  if (NetTask::isOnlineActive() && (flags6_ & kSetupNetworkLeft) && (flags3_ & kSetupPlayStarted) &&
      !ActorManager::inEventMode()) {
    flags6_ &= ~kSetupNetworkLeft;
    flags_ &= ~kInvincible;
    setPhysicsOff(false, -1);
    changeController(CON_AI);
    if (flags6_ & kSetupLeaveSync) flags4_ |= kLeaveSyncMark;
  }
}

void Hero::stopBodyEffects() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  // The resident body effect and its screen glow join here with the
  // hero's body effects.
  effects->clearFlags(effectOwner(), ovn::EffectManager::kAllIds, ~0u);
  effects->stop(effectOwner(), ovn::EffectManager::kAllIds, false);
}

void Hero::updateModel(float dt) {
  if (skipModelUpdate_ != 0 || !isActorActive()) return;
  voicePlayer_.update(dt);
  if (isMaster()) updateSameAreaNotice();
  ActorMajor::updateModel(dt);
  stepAttackSet(dt);
  followCameraTarget();
}

void Hero::lateUpdate(float) { followCameraTarget(); }

bool Hero::drawsCooldownMarks() {
  constexpr std::uint32_t kShownActive = kActorControllable | kActorActive;
  const GameTask* game = GameTask::getInstance();
  return getModel(-1) && game && game->isPlayer(this) && !isHidden() && (flags_ & kShownActive) == kShownActive;
}

void Hero::drawBody(float dt) {
  if (drawsCooldownMarks()) actionTable_.drawCooldownMarks();
  if (flags4_ & kDrawModel) ActorMajor::drawBody(dt);
}

}  // namespace vask
