/*
 * Runs a soldier's behaviour as two nested state machines: the controller's mode picks an update
 * method, and that method reacts to the enemy's current state id by asking for the next one.
 * onUpdate is the entry for each frame; it settles forced targets and halts, then applies the
 * requested mode before dispatching. updateAttack picks a command, approaches and strikes, and
 * finishAttack decides which mode follows. The stuck test and the warp are shared by the engage
 * and attack modes through the kind timers. Most distances are kept squared, so limits are squared
 * before they are compared.
 */
#include "game/chara/control/enemy/enemy_controller_normal.h"

#include <algorithm>
#include <cmath>

#include "engine/app/config.h"
#include "engine/core/random.h"
#include "engine/render/draw/draw_helper.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/chara/control/controller_keywords.h"
#include "game/chara/control/enemy/enemy_control_helpers.h"
#include "game/chara/status/chara_status.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

namespace {

using ovn::math::Vector4;
using control_keywords::kEnemyAngle30;
using enemy_control::attackDistanceSq;
using enemy_control::distanceSq;
using enemy_control::horizontalDistanceSq;
using enemy_control::isUsable;
using enemy_control::nearestHostileHero;

bool isHero(const ActorBase& actor) { return (actor.getClassBits() & ActorBase::kClassHero) != 0; }

// Null while there is no actor manager, so callers that compare a target with the result simply
// find no match.
const ActorBase* playerActor() {
  const ActorManager* actors = ActorManager::getInstance();
  return actors ? actors->getPlayerActor(false) : nullptr;
}

// The states the controller changes between.
constexpr std::uint32_t kWait = STATE_ENEMY_BASE_WAIT;
constexpr std::uint32_t kRelax = STATE_ENEMY_BASE_RELAX;
constexpr std::uint32_t kWalk = STATE_ENEMY_BASE_WALK;
constexpr std::uint32_t kRun = STATE_ENEMY_BASE_RUN;
constexpr std::uint32_t kTurn = STATE_ENEMY_BASE_TURN;

}  // namespace

// ---- Frame ----------------------------------------------------------------------------------

void EnemyControllerNormal::onUpdate(float dt) {
  // The input is cleared ahead of the early returns, so this also happens in frames where the
  // enemy is frozen.
  clearInput();
  Actor_EnemyBase* e = enemy_;
  if (!e || (e->getFlags2() & Actor_EnemyBase::kFreezeFirst)) return;

  // A target taken from an attacker gives way to the nearest hostile hero
  // once the attack mode is over (not for the player actor).
  if (e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget) && mode_ != kModeAttack &&
      requestedMode_ != kModeAttack) {
    ovn::WeakHandle handle;
    // The player actor is left as a forced target. For another target the flag is dropped even
    // when no hostile hero is found; the enemy then keeps the target it had.
    if (e->getTarget(handle) && handle.get<ActorBase>() != playerActor()) {
      if (ActorBase* nearest = nearestHostileHero(*e)) e->setTarget(nearest->getSelfHandle());
      e->clearBehaviourFlags(Actor_EnemyBase::kBehaviourForcedTarget);
      e->returnToIdle();
    }
  }
  // The approach flag lasts one frame: it is cleared here and set again only at the end of
  // updateAttack, so the other modes and the early exits there run without it.
  e->clearControlFlags(Actor_EnemyBase::kControlApproachPoint);
  // A halted enemy is stopped only out of a run; other states are left to themselves. The request
  // for kModeNone is made before applyModeRequest, so it can take effect in this same frame if the
  // enemy can think.
  if (e->isAiHalted()) {
    if (e->getCurrentStateId() == kRun) e->returnToIdle();
    requestMode(kModeNone);
  }
  // Mode requests are applied only past this point, so an enemy that cannot think neither changes
  // to a requested mode nor runs its mode's update.
  if (!e->canThink()) return;
  applyModeRequest();
  switch (mode_) {
    case kModeNone: e->setFaceTarget(false); break;
    case kModeGuard: updateGuard(dt); break;
    case kModeEngage: updateEngage(dt); break;
    case kModeHold: updateHold(dt); break;
    case kModeAttack: updateAttack(dt); break;
    case kModeReturn: updateReturn(dt); break;
    case kModeWander: updateWander(dt); break;
    default: break;
  }
}

void EnemyControllerNormal::draw(float) const {
  // updateReturn is what writes wayPoint_, so in any other mode the sphere would show an old
  // point.
  if (mode_ != kModeReturn || !ovn::Config::isSwitchOn(ovn::Config::kDrawEnemyWayPoint)) return;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) helper->drawSphere(wayPoint_, 2.5f, 0.0f, 0xffcc00ffu);
}

// ---- Helpers ------------------------------------------------------------------------------------

float EnemyControllerNormal::angleTo(const Vector4& point) const {
  const Actor_EnemyBase* from = enemy_;
  const EnemyUnitBase* unit = enemy_->getUnit();
  // With formation facing, members other than the leader measure from the leader's position and
  // heading instead of their own. They all get the same angle for the same point and so turn
  // together; without a leader each falls back to itself.
  if (unit && unit->hasBehaviourFlag(EnemyUnitBase::kBehaviourFormationFacing) && !enemy_->isUnitLeader()) {
    if (const Actor_EnemyBase* leader = unit->getLeader()) from = leader;
  }
  return signedAngleToTarget(from->getPosition(), from->getRotation().y, point);
}

void EnemyControllerNormal::faceToward(const ActorBase* target) {
  if (!target) {
    enemy_->setFaceTarget(false);
    return;
  }
  // The turn target is set before the turn state is asked for. A target 20 degrees to either side
  // is only faced, while one 45 degrees off also starts kTurn, whatever the sign of the angle.
  const Vector4 aim = EnemyManager::getTargetPosition(*enemy_, *target, false);
  if (std::fabs(angleTo(aim)) > kEnemyAngle30) {
    enemy_->setTurnTarget(aim);
    enemy_->changeState(kTurn, false, 0);
  }
  enemy_->setFaceTarget(true);
}

void EnemyControllerNormal::drawReach(const ActorBase& target) {
  attackReach_ = enemy_control::drawAttackReach(*enemy_, target, 0.5f);
}

bool EnemyControllerNormal::isInFrontOfView(const ActorBase& target) const {
  // Without a camera the view defaults to the origin looking along +z. A major target is judged
  // from the view of its controller's pad, any other from view 0.
  Vector4 eye{};
  Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};
  if (const CameraController* camera = CameraController::getInstance()) {
    std::int32_t index = 0;
    if (target.getClassBits() & ActorBase::kClassMajor) {
      const ControllerBase* controller = target.getController();
      index = controller ? controller->getPadIndex() : 0;
    }
    eye = camera->getViewEye(index);
    direction = ovn::math::normalize3(camera->getViewTarget(index) - eye);
  }
  // The dot product gives the distance along the view direction only; sideways offset does not
  // count. With the eye at the origin looking along +z, an enemy at (5, 0, 12) has depth 12 and
  // passes for a view distance of up to 12. Without a manager the limit is 0.
  const Vector4 offset = enemy_->getPosition() - eye;
  const float depth = offset.x * direction.x + offset.y * direction.y + offset.z * direction.z;
  const EnemyManager* enemies = EnemyManager::getInstance();
  return depth >= (enemies ? enemies->getViewDistance() : 0.0f);
}

void EnemyControllerNormal::startAttack() {
  // A command must have been picked before this call, because its kind selects the state. Every
  // kind other than jump and homing uses the plain attack state.
  const AttackCommandKind kind = enemy_->getCurrentAttackKind();
  const std::uint32_t state = kind == kAttackJump     ? STATE_ENEMY_BASE_JUMP_ATTACK
                              : kind == kAttackHoming ? STATE_ENEMY_BASE_HOMING_ATTACK
                                          : STATE_ENEMY_BASE_ATTACK;
  enemy_->changeState(state, false, 0);
}

bool EnemyControllerNormal::isStuck(float dt) {
  Actor_EnemyBase* e = enemy_;
  const EnemyUnitBase* unit = e->getUnit();
  if (!unit || unit->getUnitKind() != 501) return false;
  // A warp request is used up here and skips the timers. Otherwise the call adds dt to the outside
  // time, so it must run at most once a frame; the callers advance the moving time just before it.
  if (e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourWarpRequest)) {
    e->clearBehaviourFlags(Actor_EnemyBase::kBehaviourWarpRequest);
    return true;
  }
  // The allowed distance grows with the unit but is capped: radius 10 gives 18, while radius 20
  // would give 36 and is cut to 23. Coming back inside resets the outside time, so only an
  // unbroken stay outside counts.
  const float limit = std::min(unit->getRadius() * 1.8f, 23.0f);
  if (distanceSq(e->getPosition(), unit->getAnchor()) > limit * limit) {
    kindTimers_[kOutsideTime] += dt;
  } else {
    kindTimers_[kOutsideTime] = 0.0f;
  }
  const EnemyManager* enemies = EnemyManager::getInstance();
  // Both timers must have run out: 3 seconds outside and 7.5 of moving time. The time since the
  // last warp is kept by the manager and shared by the enemies, so one soldier's warp holds back
  // the others for 0.05 seconds.
  return kindTimers_[kOutsideTime] >= 3.0f && kindTimers_[kMovingTime] >= 7.5f && enemies &&
         enemies->getTimeSinceWarp() >= 0.05f;
}

void EnemyControllerNormal::warp(const ActorBase* target) {
  Actor_EnemyBase* e = enemy_;
  EnemyManager* enemies = EnemyManager::getInstance();
  const EnemyUnitBase* unit = e->getUnit();
  Vector4 point;
  // When no point is found nothing changes, and the timers keep their values, so the stuck time
  // gathered so far is not lost.
  if (!enemies || !unit || !enemies->findWarpPoint(unit->getAreaId(), unit->getAnchor(), target, point)) return;
  e->warpTo(point);
  // The old route and action belong to the place the enemy has left, so a new route is requested
  // and the running state and action are ended after the move.
  e->requestRoute(0);
  markStateFinished();
  e->interruptAction();
  enemies->playEnemyEffect(0, point, e, false, Vector4{});
  kindTimers_[kOutsideTime] = 0.0f;
  kindTimers_[kMovingTime] = 0.0f;
  enemies->setTimeSinceWarp(0.0f);
}

// ---- Modes ----------------------------------------------------------------------------------------

void EnemyControllerNormal::updateEngage(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  ovn::WeakHandle handle;
  e->getUnitTarget(handle);
  if (!unit) return;
  const ActorBase* target = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  if (!isUsable(target)) {
    e->returnToIdle();
    setMode(kModeHold);
    return;
  }
  const float fromAnchor = horizontalDistanceSq(unit->getAnchor(), e->getPosition());
  const float toTarget = distanceSq(e->getPosition(), EnemyManager::getTargetPosition(*e, *target, false));
  // The floor of 1 keeps the distance test below meaningful for a unit with a tiny or zero radius.
  const float radius = std::max(unit->getRadius(), 1.0f);

  // Here the moving time grows in every state, waiting included, whereas updateAttack adds to it
  // only while the enemy walks or runs.
  kindTimers_[kMovingTime] += dt;
  if (isStuck(dt)) {
    warp(target);
    return;
  }
  const std::int32_t actionClass = e->getActionMode();
  // The countdown to a relax runs only while the enemy stands or moves and has relax motions to
  // play. Stopping at exactly 0 makes it fire once; it stays off until modeTimer_ is set again.
  if ((actionClass == kEnemyClassStanding || actionClass == kEnemyClassMoving) && modeTimer_ > 0.0f &&
      e->getRelaxCount() > 0) {
    modeTimer_ -= dt;
    if (modeTimer_ <= 0.0f) {
      modeTimer_ = 0.0f;
      e->changeState(kRelax, false, 0);
      return;
    }
  }
  const float engage = unit->getEngageDistance();
  // kWait is the hub of this mode: walks, runs and relaxes come back to it, and decisions about
  // moving are made there.
  switch (e->getCurrentStateId()) {
    case kWait: {
      // A stationary unit's member stops here, before both the movement and the facing below.
      if (unit->hasBehaviourFlag(EnemyUnitBase::kBehaviourStationary)) break;
      const std::int32_t unitMode = unit->getUnitMode();
      if (unitMode == 2) {
        setMode(kModeGuard);
      } else if (unitMode == 10 || unitMode == 11) {
        // Strays are called back without waiting for the think timer. With radius 10 the limit is
        // 250 squared, which is about 15.8 units from the anchor.
        if (fromAnchor > 2.5f * radius * radius) {
          e->requestRoute(0);
          Vector4 destination;
          e->getHomePosition(destination);
          if (horizontalDistanceSq(e->getPosition(), destination) > 1.0f) {
            if (e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourWalkOnly)) {
              e->changeState(kWalk, false, 0);
            } else {
              e->addControlFlags(Actor_EnemyBase::kControlRun);
              e->changeState(kRun, false, 0);
            }
          }
          break;
        }
        thinkTimer_ -= dt;
        if (thinkTimer_ <= 0.0f) {
          // Close to the player there is an even chance of standing still for this think period;
          // farther away the enemy always tries a new spot. It walks there only if the spot is
          // more than 1 unit off, for at most the drawn 0.3 to 3 seconds when the walk is timed.
          if (e->playerDistanceSq() < engage * engage && ovn::randomFloatRange(0.0f, 1.0f) < 0.5f) {
            e->returnToIdle();
          } else {
            e->requestRoute(0);
            Vector4 destination;
            e->getHomePosition(destination);
            if (horizontalDistanceSq(e->getPosition(), destination) > 1.0f) {
              e->changeState(kWalk, false, 0);
              walkTimer_ = ovn::randomFloatRange(0.3f, 3.0f);
            }
          }
          resetThinkTimer();
        }
        // Face the unit's target.
        ovn::WeakHandle again;
        e->getUnitTarget(again);
        faceToward(again.isAlive() ? again.get<ActorBase>() : nullptr);
      } else {
        e->setFaceTarget(false);
      }
      break;
    }
    case kRelax:
      e->setFaceTarget(false);
      if (e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourWalkOnly) && e->isCurrentStateFinished()) {
        e->changeState(STATE_ENEMY_BASE_THREAT, false, 0);
      }
      if (e->isCurrentStateFinished()) e->changeState(kWait, false, 0);
      break;
    case kWalk:
      e->setFaceTarget(true);
      if (e->isCurrentStateFinished()) {
        e->changeState(kWait, false, 0);
      } else if (e->isWalkTimed() && walkTimer_ > 0.0f) {
        walkTimer_ -= dt;
        if (walkTimer_ <= 0.0f) {
          markStateFinished();
          e->changeState(kWait, false, 0);
        }
      }
      break;
    case kRun:
      e->setFaceTarget(false);
      if (e->isCurrentStateFinished()) {
        e->changeState(kWait, false, 0);
      } else if (toTarget < engage * engage) {
        markStateFinished();
        e->changeState(kWait, false, 0);
      }
      break;
    case kTurn:
      e->setFaceTarget(false);
      if (e->isCurrentStateFinished()) e->returnToIdle();
      break;
    default:
      if (e->isCurrentStateFinished()) e->changeState(kWait, false, 0);
      break;
  }
}

void EnemyControllerNormal::updateHold(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  // Holding does nothing until holdFlag_ is set, not even facing or timers.
  if (!holdFlag_ || !unit) return;
  e->setFaceTarget(false);
  // This is a true distance, not a squared one, because it is compared with the plain radius
  // below.
  const float d = std::sqrt(distanceSq(unit->getAnchor(), e->getPosition()));
  // The timer runs down in every state, but only kWait looks at it, so time spent walking or
  // relaxing also shortens the next wait.
  if (modeTimer_ > 0.0f) modeTimer_ -= dt;
  ovn::WeakHandle handle;
  e->getUnitTarget(handle);
  const ActorBase* target = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  const bool stationary = unit->hasBehaviourFlag(EnemyUnitBase::kBehaviourStationary);
  switch (e->getCurrentStateId()) {
    case STATE_ENEMY_BASE_SPAWN: break;
    case kWait:
      if (modeTimer_ > 0.0f) break;
      if (d >= unit->getRadius() && !stationary) {
        e->requestRoute(0);
        // A member still near its unit strolls back; one farther off runs unless it may only walk.
        const bool walk = e->isNearUnit(1.0f) || e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourWalkOnly);
        e->changeState(walk ? kWalk : kRun, false, 0);
      } else if (e->getRelaxCount() > 0 && target && !(target->getActorFlags() & ActorBase::kActorDefeated)) {
        e->changeState(kRelax, false, 0);
      }
      break;
    case kRelax:
      if (!e->isNearUnit(1.0f) || e->isCurrentStateFinished()) {
        e->changeState(kWait, false, 0);
        holdFlag_ = true;
      }
      break;
    case kWalk:
    case kRun: {
      Vector4 destination;
      e->getHomePosition(destination);
      // Within 1 unit of the destination the enemy already turns to the target, before the walk or
      // run reports its end.
      if (horizontalDistanceSq(e->getPosition(), destination) < 1.0f && !stationary) {
        faceToward(target);
      }
      if (e->isCurrentStateFinished()) e->returnToIdle();
      break;
    }
    case kTurn:
      e->setFaceTarget(false);
      if (e->isCurrentStateFinished()) e->returnToIdle();
      break;
    default:
      if (e->isCurrentStateFinished()) e->changeState(kWait, false, 0);
      break;
  }
}

void EnemyControllerNormal::updateAttack(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  ovn::WeakHandle handle;
  // The enemy's own target is used here, while engage and hold look at the unit's target, so
  // members of one unit can attack different heroes.
  e->getTarget(handle);
  const ActorBase* target = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  if (!target || (target->getClassBits() & ActorBase::kClassGadget)) {
    // A lost target or a gadget ends the attack at once; the give-up cases below let the running
    // state finish first.
    finishAttack();
    return;
  }

  // Give up on a target that cannot be reached or may not be attacked.
  bool giveUp = !isUsable(target) || e->getActionMode() == kEnemyClassDamaged;
  if (const CharaStatus* status = e->getStatus(); status && status->attackSeal()) giveUp = true;
  if (!giveUp && !e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourWidePursuit)) {
    const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
    const float height = std::fabs(target->getPosition().y - e->getPosition().y);
    const auto area = unit->getAreaId();
    const auto mask = static_cast<std::int32_t>(unit->getSubAreaMask());
    // Without an area manager both area questions count as no. A hero then always makes the enemy
    // give up, and so does any other target on the ground 3 or more units above or below.
    if (isHero(*target) && !(areas && areas->isAttackableSubArea(area, mask))) {
      giveUp = true;
    } else if (target->isOnGround() && height >= 3.0f && !(areas && areas->hasWayPoints(area))) {
      giveUp = true;
    } else if (target->getActorFlags() & 0x20u) {
      giveUp = true;
    }
  } else if (!giveUp && isHero(*target)) {
    // Reached only with wide pursuit, which replaces the area and height rules above. A free unit
    // needs the hero inside its own area, any other needs the view option and a place in front of
    // the view.
    if (unit->hasBehaviourFlag(EnemyUnitBase::kBehaviourFreeAttack)) {
      giveUp = !target->isInArea(unit->getAreaId(), unit->getSubAreaMask());
    } else {
      giveUp = !e->hasViewOption() || !isInFrontOfView(*target);
    }
  }
  if (giveUp || (unit->hasBehaviourFlag(EnemyUnitBase::kBehaviourGuard) && target == playerActor())) {
    // The mode is kept until the current state ends, so a swing already under way is not cut off.
    if (e->isCurrentStateFinished()) finishAttack();
    return;
  }

  const bool forced = e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget);
  e->setFaceTarget(e->getActionMode() != kEnemyClassAttacking && !forced);
  // The aim point, reached through the area's way points; the snipers aim
  // straight.
  const Vector4 aimPoint = EnemyManager::getTargetPosition(*e, *target, false);
  // aim starts as the straight aim point, so the two kinds that skip steering keep it; for the
  // others steerToGoal may replace it with a nearer way point.
  Vector4 aim = aimPoint;
  if (e->getCharaKind() != 504 && e->getCharaKind() != 606) e->steerToGoal(aim, aimPoint, dt);
  const float distance = attackDistanceSq(e->getPosition(), target->getPosition());
  const bool mayAttack =
      e->getModeAttackCount() < unit->getAttackLimit() || unit->getAttackLimit() < 0 || forced;
  // Attacks a hero only while free to, or in front of the view.
  auto attackOrFinish = [&] {
    if (unit->hasBehaviourFlag(EnemyUnitBase::kBehaviourFreeAttack) || !isHero(*target) ||
        (e->hasViewOption() && isInFrontOfView(*target))) {
      startAttack();
    } else {
      finishAttack();
    }
  };

  switch (e->getCurrentStateId()) {
    case kWait:
    case kRelax: {
      const bool stationary = unit->hasBehaviourFlag(EnemyUnitBase::kBehaviourStationary);
      const float angle = stationary ? 0.0f : angleTo(aim);
      bool turned = false;
      // A target far to the side is first checked for a command that reaches it at that angle, and
      // pickAttackCommand is then told so through turned. Only without such a command does the
      // enemy spend time on a turn.
      if (std::fabs(angle) > kEnemyAngle30 && mode_ == kModeAttack) {
        if (e->hasAttackInRange(distanceSq(e->getPosition(), target->getPosition()), angle)) {
          turned = true;
        } else {
          e->setTurnTarget(aim);
          if (!stationary) e->changeState(kTurn, false, 0);
          break;
        }
      }
      if (!mayAttack) break;
      // finishAttack sets this delay for a forced target. It runs down only while waiting or
      // relaxing, and no new command is picked until it is over.
      if (forced && kindTimers_[kChaseDelay] > 0.0f) {
        kindTimers_[kChaseDelay] -= dt;
        break;
      }
      if (!e->pickAttackCommand(turned, false)) {
        finishAttack();
        holdFlag_ = true;
        return;
      }
      drawReach(*target);
      // The range is in plain units and the distance is squared: a range of 2 to 5 attacks from 4
      // to 25, and anything closer or farther moves first.
      const AttackPair& range = e->getCurrentAttackRange();
      if (distance < range.min * range.min || distance > range.max * range.max) {
        // The destination is stored relative to the unit's anchor: with the anchor at (10, 0, 10)
        // and the aim at (14, 0, 7) the offset is (4, 0, -3).
        e->setFormationOffset(aim - unit->getAnchor());
        e->moveToDestination();
      } else {
        attackOrFinish();
      }
      break;
    }
    case kWalk:
    case kRun:
      kindTimers_[kMovingTime] += dt;
      if (isStuck(dt)) {
        warp(target);
        finishAttack();
        return;
      }
      if (!mayAttack) break;
      // An enemy can enter this mode already walking, without a command. One is picked on the
      // move, and its reach must be drawn before the comparison below.
      if (e->getCurrentAttackId() == 0) {
        if (!e->pickAttackCommand(false, false)) {
          finishAttack();
          holdFlag_ = true;
          return;
        }
        drawReach(*target);
      }
      // attackReach_ is already squared, so it is not squared again.
      if (distance <= attackReach_) {
        attackOrFinish();
      } else {
        e->moveToDestination();
      }
      break;
    case STATE_ENEMY_BASE_ATTACK:
    case STATE_ENEMY_BASE_JUMP_ATTACK:
    case STATE_ENEMY_BASE_HOMING_ATTACK:
      e->turnToTargetDuringAttack(dt);
      if (e->isCurrentStateFinished()) finishAttack();
      break;
    case kTurn:
      e->setFaceTarget(false);
      if (e->isCurrentStateFinished()) e->returnToIdle();
      break;
    default: {
      const std::int32_t actionClass = e->getActionMode();
      // Being hit or knocked down ends the attack and counts toward the limit; any other
      // unexpected state just goes back to idle.
      if (actionClass == kEnemyClassDamaged || actionClass == kEnemyClassDown) {
        finishAttack();
      } else {
        e->returnToIdle();
      }
      break;
    }
  }
  // The enemy heads for the aim point.
  e->setApproachPoint(aim);
  e->addControlFlags(Actor_EnemyBase::kControlApproachPoint);
}

void EnemyControllerNormal::finishAttack() {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  // Each finish counts, including attacks that never started. With a limit of 3 the third finish
  // leaves the attack mode, while below the limit the mode stays and the next wait picks a new
  // command.
  e->setModeAttackCount(e->getModeAttackCount() + 1);
  if (e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget)) {
    ovn::WeakHandle handle;
    e->getTarget(handle);
    const ActorBase* target = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
    ActorBase* nearest = nearestHostileHero(*e);
    bool change = !isUsable(target);
    if (!change && nearest) {
      const float toNearest = distanceSq(e->getPosition(), nearest->getPosition());
      // A target 10 units away gives way to a hero at 8 (64 < 100) but not to one at 12. A hero
      // closer than 5 units always takes over.
      change = toNearest < distanceSq(e->getPosition(), target->getPosition()) || toNearest < 25.0f;
    }
    if (change) {
      e->clearBehaviourFlags(Actor_EnemyBase::kBehaviourForcedTarget);
      if (nearest) e->setTarget(nearest->getSelfHandle());
      setMode(kModeEngage);
    } else {
      setMode(kModeAttack);
      // A drawn wait of 5 gives a delay of 1.5 seconds; 12 would give 3.6, which is over 3 and is
      // redrawn between 2 and 3.
      kindTimers_[kChaseDelay] = 0.3f * unit->randomWait();
      if (kindTimers_[kChaseDelay] > 3.0f) kindTimers_[kChaseDelay] = ovn::randomFloatRange(2.0f, 3.0f);
    }
  } else if (e->getModeAttackCount() >= unit->getAttackLimit()) {
    e->clearControlFlags(Actor_EnemyBase::kControlUnitOrder);
    if (unit->getUnitType() == 1) {
      setMode(kModeHold);
    } else {
      const ActorBase* player = playerActor();
      // Without a player the enemy's own team stands in, so the comparison finds no opponent and
      // the mode becomes guard.
      const std::int32_t playerTeam = player ? player->getTeam() : e->getTeam();
      setMode(playerTeam != e->getTeam() ? kModeEngage : kModeGuard);
    }
  }
  // Clearing the command makes its id 0, which is what tells the walk and run case of updateAttack
  // to pick a fresh one.
  e->returnToIdle();
  e->clearCurrentAttack();
}

void EnemyControllerNormal::updateReturn(float dt) {
  Actor_EnemyBase* e = enemy_;
  const EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  // The way point toward the anchor.
  Vector4 point;
  e->steerToGoal(point, unit->getAnchor(), dt);
  e->setFormationOffset(point - unit->getAnchor());
  const std::int32_t actionClass = e->getActionMode();
  // The move is asked for again every frame, so a return broken by another state resumes, except
  // while the enemy is down or in class 16.
  if (actionClass != kEnemyClassDown && actionClass != 16) {
    e->changeState(e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourWalkOnly) ? kWalk : kRun, false, 0);
  }
  e->setFaceTarget(false);
  wayPoint_ = point;
  // Being inside the radius is enough; the anchor itself need not be reached. Unit mode 10 is
  // tested first and so wins over the guard flag.
  if (horizontalDistanceSq(e->getPosition(), unit->getAnchor()) <= unit->getRadius() * unit->getRadius()) {
    markStateFinished();
    e->returnToIdle();
    if (unit->getUnitMode() == 10) {
      setMode(kModeEngage);
    } else if (unit->getStateFlags() & EnemyUnitBase::kStateGuardAfterReturn) {
      setMode(kModeGuard);
    } else {
      setMode(kModeHold);
    }
  }
}

void EnemyControllerNormal::updateWander(float dt) {
  Actor_EnemyBase* e = enemy_;
  // The pause counts only while the enemy stands, so the 2 to 5 seconds drawn when a walk starts
  // are spent after that walk has ended.
  if (e->getActionMode() != kEnemyClassStanding) return;
  if (modeTimer_ > 0.0f) {
    modeTimer_ -= dt;
    return;
  }
  e->requestRoute(1);
  e->setFaceTarget(false);
  e->changeState(kWalk, false, 0);
  modeTimer_ = ovn::randomFloatRange(2.0f, 5.0f);
}

}  // namespace vask
