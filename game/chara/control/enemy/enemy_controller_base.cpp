/*
 * Holds the mode switch shared by the enemy controllers and the guard behaviour that serves as the
 * default frame step. A mode change comes either at once through setMode or as a request that
 * stays pending until applyModeRequest finds the enemy's state finished. The guard does not look
 * at the mode: it branches on the enemy's current state id and changes that state directly, paced
 * by the think and walk timers.
 */
#include "game/chara/control/enemy/enemy_controller_base.h"

#include "engine/core/random.h"
#include "game/chara/control/enemy/enemy_control_helpers.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

using enemy_control::distanceSq;
using enemy_control::horizontalDistanceSq;
using enemy_control::isUsable;

EnemyControllerBase::EnemyControllerBase(Actor_EnemyBase* owner, std::int32_t kind)
    : ControllerBase(owner, kind), enemy_(owner) {
  kindMask_ |= kMaskEnemy;
  resetThinkTimer();
}

EnemyControllerBase::~EnemyControllerBase() = default;

void EnemyControllerBase::onUpdate(float dt) {
  commandInput_.setCommand(0);
  commandInput_.clearButtons();
  updateGuard(dt);
}

void EnemyControllerBase::requestMode(std::int32_t mode) {
  // Without a current state the request is dropped rather than stored.
  if (!enemy_ || !enemy_->getCurrentState()) return;
  requestedMode_ = mode;
  modeRequestPending_ = true;
}

void EnemyControllerBase::setMode(std::int32_t mode) {
  if (mode == mode_) return;
  mode_ = mode;
  if (mode == kModeAttack && enemy_) enemy_->setModeAttackCount(0);
  // Reaching the requested mode directly also settles the request, so it is not applied a second
  // time later.
  if (mode_ == requestedMode_) modeRequestPending_ = false;
}

void EnemyControllerBase::applyModeRequest() {
  if (!modeRequestPending_ || !modeChangeEnabled_ || requestedMode_ == mode_) return;
  // A blocked request stays pending and is tried again at the next call.
  if (!enemy_ || !enemy_->isCurrentStateFinished()) return;
  setMode(requestedMode_);
  // setMode is virtual and an override may ignore the mode, so the request is ended here whatever
  // it did.
  modeRequestPending_ = false;
}

void EnemyControllerBase::resetThinkTimer() { thinkTimer_ = ovn::randomFloatRange(0.3f, 1.0f); }

void EnemyControllerBase::markStateFinished() {
  if (StateBase* state = enemy_ ? enemy_->getCurrentState() : nullptr) state->setFinished(true);
}

void EnemyControllerBase::updateGuard(float dt) {
  Actor_EnemyBase* e = enemy_;
  if (!e) return;
  e->setFaceTarget(true);
  EnemyUnitBase* unit = e->getUnit();
  if (!e->isSetupComplete() || !unit) return;

  ovn::WeakHandle handle;
  e->getUnitTarget(handle);
  const ActorBase* target = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  const std::int32_t targetTeam = target ? target->getTeam() : -1;

  // A unit of type 1 skips the state handling below even with a usable target and takes the path
  // at the end.
  if (isUsable(target) && unit->getUnitType() != 1) {
    const float d2 = distanceSq(e->getPosition(), target->getPosition());
    switch (e->getCurrentStateId()) {
      case STATE_ENEMY_BASE_WAIT:
        thinkTimer_ -= dt;
        if (thinkTimer_ <= 0.0f) {
          // When this draw succeeds but the enemy has no relax motions, it simply goes on waiting
          // for another interval.
          if (e->isNearUnit(1.0f) && ovn::randomRange(0, 2) == 0) {
            if (e->getRelaxCount() > 0) e->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
          } else if (!(unit->hasBehaviourFlag(EnemyUnitBase::kBehaviourGuard) && targetTeam == e->getTeam())) {
            e->requestRoute(0);
            ovn::math::Vector4 destination;
            e->getHomePosition(destination);
            // The squared distance is compared with 1, so an enemy within 1 of its home on the
            // ground plane does not start a walk.
            if (horizontalDistanceSq(e->getPosition(), destination) > 1.0f) {
              e->changeState(STATE_ENEMY_BASE_WALK, false, 0);
              walkTimer_ = ovn::randomFloatRange(1.0f, 5.0f);
            }
          }
          // Redrawn whether or not a state was started; otherwise the expired timer would trigger
          // a new decision every frame.
          resetThinkTimer();
        }
        break;
      case STATE_ENEMY_BASE_RELAX:
        if (e->isCurrentStateFinished()) {
          e->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
          holdFlag_ = false;
        }
        break;
      case STATE_ENEMY_BASE_WALK:
        if (e->isCurrentStateFinished()) {
          const bool relax = e->getRelaxCount() > 0 && !unit->isModeTenOrEleven();
          e->changeState(relax ? STATE_ENEMY_BASE_RELAX : STATE_ENEMY_BASE_WAIT, false, 0);
        } else if (e->isWalkTimed() && walkTimer_ > 0.0f) {
          // Only while the walk runs: a timer left over from a walk that
          // has just ended must not cut the relax that follows it.
          walkTimer_ -= dt;
          if (walkTimer_ <= 0.0f) {
            // The walk is cut before its own end, so it is marked finished first and then left.
            markStateFinished();
            e->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
          }
        }
        break;
      case STATE_ENEMY_BASE_RUN:
        if (e->isCurrentStateFinished()) {
          // A run also stops early once the target is inside the unit's radius, height included.
          e->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
        } else if (d2 < unit->getRadius() * unit->getRadius()) {
          markStateFinished();
          e->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
        }
        break;
      default:
        // Any other state is left to play to its end before the enemy waits again.
        if (e->isCurrentStateFinished()) e->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
        break;
    }
    return;
  }

  // No usable target: wait, and hold unless the target is of the enemy's
  // own team (a missing one counts as team -1).
  e->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  if (targetTeam != e->getTeam()) setMode(kModeHold);
}

}  // namespace vask
