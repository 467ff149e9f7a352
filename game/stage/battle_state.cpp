/*
 * Answers the battle queries that need more than the record's own values. Most methods forward to
 * a function pointer in services_, passing owner_, and give a fixed fallback when that pointer is
 * null, so callers need no check of their own. The slow-motion pair reads the global timer
 * instead. The special-attack methods share two slots, in which a weak handle decides whether the
 * raw actor pointer beside it may still be used.
 */
#include "game/stage/battle_state.h"

#include "engine/app/timer.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

BattleState* instance = nullptr;

}  // namespace

BattleState* BattleState::getInstance() { return instance; }

// Takes no ownership. The record does not register or clear itself, so null must be set here
// before it is destroyed.
void BattleState::setInstance(BattleState* state) { instance = state; }

bool BattleState::isSlowMotion() const {
  const ovn::Timer* timer = ovn::Timer::getInstance();
  return timer && timer->slowDownActive_;
}

float BattleState::getSlowMotionFactor() const {
  const ovn::Timer* timer = ovn::Timer::getInstance();
  return timer ? timer->timeScale_ : 1.0f;
}

std::int32_t BattleState::getTeam() const { return services_.getTeam ? services_.getTeam(owner_) : 0; }

// With every service null, getTeam() is 0, so team 0 gives mask 1 and team 1 gives mask 0. Any
// number other than the player's team, even an invalid one, takes the enemy branch.
std::int32_t BattleState::getTeamMask(std::int32_t team) const {
  if (team == getTeam()) return services_.getAllyMemberMask ? services_.getAllyMemberMask(owner_) : 1;
  return services_.getEnemyMemberMask ? services_.getEnemyMemberMask(owner_) : 0;
}

std::int32_t BattleState::getPlayerCamp() const {
  return services_.getPlayerCamp ? services_.getPlayerCamp(owner_) : 0;
}

std::int32_t BattleState::getBattleTimeLimit() const {
  return services_.getBattleTimeLimit ? services_.getBattleTimeLimit(owner_) : 0;
}

bool BattleState::isAreaOpen(std::int32_t areaId) const {
  return services_.isAreaOpen ? services_.isAreaOpen(owner_, areaId) : true;
}

const ovn::SimpleString& BattleState::getStageName() const {
  // Static because the method returns a reference, which must stay valid after the call.
  static const ovn::SimpleString none;
  return services_.getStageName ? services_.getStageName(owner_) : none;
}

std::int32_t BattleState::getDifficultyIndex() const {
  return services_.getDifficultyIndex ? services_.getDifficultyIndex(owner_) : 0;
}

bool BattleState::isSpecialStage() const { return services_.isSpecialStage && services_.isSpecialStage(owner_); }

float BattleState::getRespawnTime(const PlayerActor* actor) const {
  return services_.getRespawnTime ? services_.getRespawnTime(owner_, actor) : 0.0f;
}

void BattleState::setTimerStopped(bool stopped) {
  if (services_.setTimerStopped) services_.setTimerStopped(owner_, stopped);
}

void BattleState::noteEnemySpawned(const PlayerActor* actor) {
  if (services_.noteEnemySpawned) services_.noteEnemySpawned(owner_, actor);
}

void BattleState::setUltimateActorAt(std::int32_t index, const PlayerActor* actor) {
  if (index != 0 && index != 1) return;
  SpecialAttackSlot& slot = specialAttack_[index];
  if (actor) {
    slot.handle = actor->getSelfHandle();
  } else {
    slot.handle.release();
  }
  // The raw pointer does not keep the actor alive; the handle stored above is what the queries
  // test before they use it.
  slot.actor = actor;
  slot.active = true;
}

void BattleState::clearUltimateActor(std::int32_t index) {
  if (index != 0 && index != 1) return;
  SpecialAttackSlot& slot = specialAttack_[index];
  slot.handle.release();
  slot.actor = nullptr;
  slot.active = false;
}

bool BattleState::isUltimateActiveAt(std::int32_t index, const PlayerActor* actor) const {
  if (index != 0 && index != 1) return false;
  const SpecialAttackSlot& slot = specialAttack_[index];
  // A null actor asks whether anyone holds the slot. The mark alone is not enough: an actor that
  // died without clearUltimateActor() leaves it set, and the handle then makes the answer false.
  return slot.active && slot.handle.isAlive() && (!actor || actor == slot.actor);
}

const PlayerActor* BattleState::getUltimateActor(std::int32_t index) const {
  if (index != 0 && index != 1) return nullptr;
  const SpecialAttackSlot& slot = specialAttack_[index];
  // Does not look at the active mark; clearing still works because it releases the handle and
  // nulls the pointer.
  return slot.handle.isAlive() ? slot.actor : nullptr;
}

void BattleState::startDeadCamera(DeadCameraActor* actor, std::int32_t value) {
  if (services_.startDeadCamera) services_.startDeadCamera(owner_, actor, value);
}

bool BattleState::isDeadCameraActive() const {
  return services_.isDeadCameraActive && services_.isDeadCameraActive(owner_);
}

bool BattleState::isDeadCameraTarget(const DeadCameraActor* actor) const {
  return services_.isDeadCameraTarget && services_.isDeadCameraTarget(owner_, actor);
}

}  // namespace vask
