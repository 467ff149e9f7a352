#include "game/enemy/state/enemy_states.h"

#include <cstdio>

#include "engine/core/random.h"
#include "game/actor/model_fade_component.h"
#include "game/chara/control/enemy_control.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/database/motion_table.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/event/runtime/event_manager.h"
#include "game/resource/animated_model.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace math = ovn::math;
namespace {

// The runtime's stop mode on leaving a state, and the play of a label.
constexpr std::int32_t kStatesStopMode = 1;
// Unit option bits: 14 keeps kind 603 out of its relax, 21 keeps the
// members out of the camp outcome.
constexpr std::int32_t kOptionNoRelax = 14;
constexpr std::int32_t kOptionNoCampOutcome = 21;
// flags2 bits that keep an enemy out of the camp outcome.
constexpr std::uint32_t kCampOutcomeExempt = 0x1000000 | 0x4000000;
constexpr std::int32_t kStatesKindSpider = 603;
constexpr std::int32_t kStatesKindSoulSword = 604;
// The appearance effects (big enemies the second); an event stop without a
// playing event shows the quiet variants two kinds further.
constexpr std::int32_t kAppearEffect = 0;
constexpr std::int32_t kBigAppearEffect = 1;
constexpr std::int32_t kQuietEffectStep = 2;
// The timed status modifier that waiting ends.
constexpr std::int32_t kWaitEndsModifier = 1;
constexpr float kSoulSwordRelaxFrame = 70.0f;

EnemyUnitBase* unitOf(const Actor_EnemyBase& enemy) { return enemy.getUnit(); }

bool unitHasStatus(const Actor_EnemyBase& enemy, std::uint32_t bits) {
  const EnemyUnitBase* unit = unitOf(enemy);
  return unit && (unit->getStatusBits() & bits) != 0;
}

bool unitHasOption(const Actor_EnemyBase& enemy, std::int32_t bit) {
  const EnemyUnitBase* unit = unitOf(enemy);
  return unit && unit->hasOptionBit(bit);
}

bool isAiOffAll() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies && enemies->isAiOffAll();
}

bool statesIsEventStop() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies && enemies->isEventStop();
}

// The base scale of the current model slot (its data's).
math::Vector4 baseScale(const Actor_EnemyBase& enemy) { return enemy.slot(enemy.getModelSlot()).scale2; }

// Ends the waiting-ending status modifier while it runs.
void endWaitModifier(Actor_EnemyBase& enemy) {
  if (enemy.getEnemyStatus().ailment(kWaitEndsModifier).active) {
    enemy.setStatusModifierActive(kWaitEndsModifier, false);
  }
}

ModelFadeComponent* fadeOf(Actor_EnemyBase& enemy) {
  return dynamic_cast<ModelFadeComponent*>(enemy.getComponents().find(ModelFadeComponent::kKind, 0));
}

}  // namespace

// ---- Shared steps ---------------------------------------------------------------------------------

void EnemyClassState::enter(std::int32_t) {
  if (owner_) owner_->setActionMode(actionClass_);
}

EnemyState::EnemyState(Actor_EnemyBase* owner, const char* name, std::uint32_t id) : StateBase(owner, name, id) {}

Actor_EnemyBase& EnemyState::enemy() const { return *static_cast<Actor_EnemyBase*>(owner_); }

MotionCommandRuntime* EnemyState::runtime() const { return enemy().getMotionCommand(); }

bool EnemyState::play(const char* label) const {
  MotionCommandRuntime* commands = runtime();
  return commands && commands->playByName(label, kStatesStopMode, true, false);
}

bool EnemyState::playOrWait(const char* label) const {
  if (play(label)) return true;
  enemy().returnToIdle();
  return false;
}

bool EnemyState::isLabelFinished() const {
  const MotionCommandRuntime* commands = runtime();
  return !commands || commands->isEnded();
}

void EnemyState::stopRuntime() const {
  if (MotionCommandRuntime* commands = runtime()) commands->stop(kStatesStopMode, false, 0);
}

void EnemyState::randomStartFrame() const {
  AnimatedModel* model = enemy().getModel(-1);
  if (!model) return;
  model->setMotionFrame(0, ovn::randomFloatRange(0.0f, model->getMotionEndFrame(0)));
}

// ---- 1: spawn ---------------------------------------------------------------------------------------

State_EnemyBase_Spawn::State_EnemyBase_Spawn(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_SPAWN", STATE_ENEMY_BASE_SPAWN) {}

void State_EnemyBase_Spawn::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassSpawning);
  fullScale_ = baseScale(e);
  e.setSlotScale(math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}, -1);
  e.setDamageCollisionEnabled(false);
  e.setMoveCollisionEnabled(true);
  e.setAwake(false);
  delay_ = e.getSpawnValue();
  savedRotation_ = e.getRotation();
  phase_ = delay_ > 0.0f ? 0 : 1;
  // A pooled enemy spawns many times: each appearance grows anew.
  elapsed_ = 0.0f;
  suspended_ = 0;
}

void State_EnemyBase_Spawn::update(float dt) {
  if (!owner_) return;
  Actor_EnemyBase& e = enemy();
  const bool respawning = e.hasLifeFlag(Actor_EnemyBase::kLifeRespawning);
  if (!respawning) e.setRotation(savedRotation_);
  fullScale_ = baseScale(e);
  if (!e.isEngaged()) e.setEngaged(true);
  // A special attack holds the appearance where it is.
  const BattleState* battle = BattleState::getInstance();
  if (battle && battle->isUltimateActive(nullptr)) {
    suspended_ = 1;
    e.setAwake(false);
    return;
  }
  if (suspended_) {
    suspended_ = 0;
    if (phase_ > 2) e.setAwake(true);
  }
  // Kept in view while it appears: the culling pass looks again next time.
  e.setStateByte(static_cast<std::uint8_t>(e.getStateByte() & ~Actor_EnemyBase::kCulledMark));
  if (phase_ == 0) {
    delay_ -= dt;
    if (delay_ <= 0.0f) phase_ = 1;
  }
  if (phase_ == 1) {
    if (!e.isBigEnemy()) {
      if (ModelFadeComponent* fade = fadeOf(e)) fade->start(0.0f, 1.0f, kGrowSeconds);
    }
    e.setMoveCollisionSwitch(false);
    const EnemyUnitBase* unit = unitOf(e);
    const bool fromTable = unit && (unit->getStatusBits() & EnemyUnitBase::kStatusFromSectorTable);
    if ((unit && !fromTable) || (respawning && e.spawnsAtUnit())) {
      e.setSlotScale(fullScale_, -1);
      e.setAwake(!(isAiOffAll() && !respawning));
      phase_ = 4;
    } else {
      appear();
      phase_ = 2;
    }
  }
  if (phase_ == 2) {
    randomStartFrame();
    phase_ = 3;
  }
  if (phase_ == 3) {
    elapsed_ += dt;
    if (elapsed_ >= kGrowSeconds || e.isBigEnemy()) {
      e.setSlotScale(fullScale_, -1);
    } else {
      const float k = elapsed_ / kGrowSeconds;
      e.setSlotScale(math::Vector4{fullScale_.x * k, fullScale_.y * k, fullScale_.z * k, fullScale_.w}, -1);
    }
    if (elapsed_ >= kGrowSeconds) phase_ = 4;
  }
  if (phase_ == 4) {
    e.setActionMode(kEnemyClassStanding);
    const bool relax = e.getCharaId() == kStatesKindSpider && !unitHasOption(e, kOptionNoRelax);
    e.changeState(relax ? STATE_ENEMY_BASE_RELAX : STATE_ENEMY_BASE_WAIT, false, 0);
    e.setDamageCollisionEnabled(true);
    e.setMoveCollisionEnabled(!(statesIsEventStop() && unitHasStatus(e, EnemyUnitBase::kStatusSingleRespawn)));
    if (CharaMoveCollision* body = e.getMoveCollision()) body->warpAll(e.getPosition());
    setFinished(true);
  }
}

void State_EnemyBase_Spawn::appear() {
  Actor_EnemyBase& e = enemy();
  if (!isAiOffAll()) {
    std::int32_t kind = e.isBigEnemy() ? kBigAppearEffect : kAppearEffect;
    const EventManager* events = EventManager::getInstance();
    const bool eventPlaying = events && events->isEventPlaying();
    const bool triggerPlaying = events && events->isTriggerEventPlaying();
    if (statesIsEventStop() && !eventPlaying && !triggerPlaying) kind += kQuietEffectStep;
    if (EnemyManager* enemies = EnemyManager::getInstance()) {
      enemies->playEnemyEffect(kind, e.getPosition(), &e, false, math::Vector4{});
    }
    e.setAwake(true);
  }
  if (runtime()) {
    const bool relaxLabel = e.getCharaId() == kStatesKindSpider && !unitHasOption(e, kOptionNoRelax);
    play(relaxLabel ? "WAIT_2" : "WAIT_1");
  }
}

void State_EnemyBase_Spawn::exit(std::uint32_t) {
  Actor_EnemyBase& e = enemy();
  e.setMoveCollisionSwitch(false);
  e.setSlotScale(baseScale(e), -1);
  if (e.isAwakeAndEngaged()) e.onEngaged();
  if (!e.isBigEnemy()) {
    // Fully shown, whatever the fade had reached.
    if (ModelFadeComponent* fade = fadeOf(e)) {
      fade->reset();
      if (AnimatedModel* model = e.getModel(-1)) model->setModelOpacity(1.0f);
    }
    EnemyControl* control = e.enemyControl();
    if (control && control->getMode() == 0) {
      if (StateBase* current = e.getCurrentState()) current->setFinished(true);
      control->requestMode(1);
    }
  }
  markCampOutcome();
}

void State_EnemyBase_Spawn::markCampOutcome() {
  Actor_EnemyBase& e = enemy();
  if ((e.getFlags2() & kCampOutcomeExempt) || !unitOf(e) || unitHasOption(e, kOptionNoCampOutcome)) return;
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return;
  const EnemyManager::CampMark& mark = enemies->getCampMark();
  if (mark.mode == 0 || mark.area != e.getAreaId()) return;
  // Mode 1 marks the camp facing the player's, mode 2 the player's own.
  const BattleState* battle = BattleState::getInstance();
  const std::int32_t playerCamp = battle ? battle->getPlayerCamp() : 0;
  std::int32_t team = -1;
  if (mark.mode == 1) team = playerCamp == 0 ? 1 : 0;
  if (mark.mode == 2) team = playerCamp == 0 ? 0 : 1;
  if (e.getTeam() == team) e.addFlags3(Actor_EnemyBase::kCampOutcomeMark);
}

// ---- 2: wait ----------------------------------------------------------------------------------------

State_EnemyBase_Wait::State_EnemyBase_Wait(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_WAIT", STATE_ENEMY_BASE_WAIT) {}

void State_EnemyBase_Wait::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassStanding);
  math::Vector4 rotation = e.getRotation();
  rotation.x = 0.0f;
  rotation.z = 0.0f;
  e.setRotation(rotation);
  // Held still by the player's special mode: no knock or motion move goes on.
  if (const GameTask* game = GameTask::getInstance(); game && game->isSpecialModeSet()) {
    e.clearKnockDisplacement();
    e.clearUpdateFlags(Actor_EnemyBase::kUpdateMotionMove);
  }
  // Continued, so a wait entered again keeps its motion going.
  if (MotionCommandRuntime* commands = runtime()) commands->playByName("WAIT_1", kStatesStopMode, false, false);
  endWaitModifier(e);
  randomise_ = 1;
}

void State_EnemyBase_Wait::update(float) {
  if (randomise_) {
    randomStartFrame();
    randomise_ = 0;
  }
  setFinished(true);
}

void State_EnemyBase_Wait::exit(std::uint32_t) { stopRuntime(); }

// ---- 3: relax ---------------------------------------------------------------------------------------

State_EnemyBase_Relax::State_EnemyBase_Relax(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_RELAX", STATE_ENEMY_BASE_RELAX) {}

std::int32_t State_EnemyBase_Relax::waitLabelNumber(std::int32_t extra, float draw) {
  for (std::int32_t i = 0; i < extra; ++i) {
    if (draw <= 100.0f / static_cast<float>(extra) * static_cast<float>(i + 1)) return i + 2;
  }
  return 1;
}

void State_EnemyBase_Relax::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  randomise_ = 1;
  e.setActionMode(kEnemyClassStanding);
  const std::int32_t extra = e.getParamColumn17();
  const std::int32_t number = extra > 0 ? waitLabelNumber(extra, ovn::randomFloatRange(0.0f, 100.0f)) : 1;
  char label[32];
  std::snprintf(label, sizeof label, "WAIT_%d", static_cast<int>(number));
  playOrWait(label);
}

void State_EnemyBase_Relax::update(float) {
  Actor_EnemyBase& e = enemy();
  if (randomise_ && e.getModel(-1)) {
    randomStartFrame();
    randomise_ = 0;
  }
  if (!isLabelFinished() && !(e.getFlags3() & Actor_EnemyBase::kBreakRelax)) return;
  e.returnToIdle();
  setFinished(true);
}

void State_EnemyBase_Relax::exit(std::uint32_t) { stopRuntime(); }

// ---- 3 (big enemies): relax -----------------------------------------------------------------------

State_EnemyBase_BigEnemyRelax::State_EnemyBase_BigEnemyRelax(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_BIG_ENEMY_RELAX", STATE_ENEMY_BASE_RELAX) {}

void State_EnemyBase_BigEnemyRelax::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassStanding);
  if (runtime()) {
    if (e.getCharaId() == kStatesKindSoulSword) {
      // The sword holds one frame of its base motion.
      AnimatedModel* model = e.getModel(-1);
      const std::int32_t motion = MotionTable::findIndex("MOT_3011");
      if (model && motion >= 0) {
        model->changeMotion(0, motion, 1.0f, true, true);
        model->setMotionFrame(0, kSoulSwordRelaxFrame);
      }
    } else {
      playOrWait("WAIT_2");
    }
  }
  endWaitModifier(e);
}

void State_EnemyBase_BigEnemyRelax::update(float) { setFinished(true); }

void State_EnemyBase_BigEnemyRelax::exit(std::uint32_t) { stopRuntime(); }

// ---- 39: threat -------------------------------------------------------------------------------------

State_EnemyBase_Threat::State_EnemyBase_Threat(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_THREAT", STATE_ENEMY_BASE_THREAT) {}

void State_EnemyBase_Threat::enter(std::int32_t) {
  enemy().setActionMode(kEnemyClassStanding);
  playOrWait("THREAT");
}

void State_EnemyBase_Threat::update(float) {
  if (isLabelFinished()) setFinished(true);
}

void State_EnemyBase_Threat::exit(std::uint32_t) { stopRuntime(); }

}  // namespace vask
