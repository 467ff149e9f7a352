/*
 * Runs two enemy guards as mode machines on two levels. On a frame when the enemy may think,
 * onUpdate falls back to the dormant mode if there is no target, applies a pending mode request
 * and calls the update method of the current mode. That method reads the actor's state id and
 * starts the next state, so a turn, walk or attack spans many frames and is picked up again by its
 * id. The guard and the series share modeTimer_, which setMode draws anew on entry when there is a
 * unit. In the series an attack command has to be picked before drawReach and startAttack, because
 * both work from the picked command.
 */
#include "game/chara/control/enemy/enemy_controller_gate_keeper.h"

#include <cfloat>
#include <cmath>

#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_keywords.h"
#include "game/chara/control/enemy/enemy_control_helpers.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

namespace {

using ovn::math::Vector4;
using enemy_control::distanceSq;
using enemy_control::horizontalDistanceSq;
using enemy_control::isUsable;
using enemy_control::nearestHostileHero;

// One of the enemy's sub areas is engaged and a hostile hero stands near:
// that hero.
ActorBase* engagingHero(Actor_EnemyBase& enemy) {
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies || !enemies->isSubAreaEngaged(enemy.getAreaId(), enemy.getAreaMask())) return nullptr;
  return nearestHostileHero(enemy);
}

constexpr std::uint32_t kWait = STATE_ENEMY_BASE_WAIT;
constexpr std::uint32_t kTurn = STATE_ENEMY_BASE_TURN;

// The initialisers are positional and follow the order of the Rules members. With these values a
// command of attack kind 1 starts the jump attack and one of kind 4 the plain attack; under the
// soul sword's rules it is the other way round.
constexpr EnemyControllerGuardPost::Rules kGateKeeperRules = {
    control_keywords::kEnemyAngle45,
    2.0f,
    1,
    STATE_ENEMY_BASE_JUMP_ATTACK,
    {STATE_ENEMY_BASE_ATTACK, STATE_ENEMY_BASE_JUMP_ATTACK}};
// Both tracked slots hold the same state because the array has two entries, so isTracked is false
// for the homing attack and updateAttack does not turn the sword during it.
constexpr EnemyControllerGuardPost::Rules kSoulSwordRules = {
    control_keywords::kEnemyAngle30,
    0.5f,
    4,
    STATE_ENEMY_BASE_HOMING_ATTACK,
    {STATE_ENEMY_BASE_ATTACK, STATE_ENEMY_BASE_ATTACK}};

}  // namespace

// ---- Shared ---------------------------------------------------------------------------------------

void EnemyControllerGuardPost::setMode(std::int32_t mode) {
  EnemyControllerBase::setMode(mode);
  const EnemyUnitBase* unit = enemy_ ? enemy_->getUnit() : nullptr;
  // Without a unit there is no range to draw from, so the timer and the attack count stay as the
  // base call left them.
  if (!unit) return;
  if (mode == kModeGuardPost) {
    modeTimer_ = unit->randomWait();
  } else if (mode == kModeSeries) {
    modeTimer_ = unit->randomAttackTime();
    enemy_->setModeAttackCount(0);
  }
}

// Needs enemy_ to be set; onUpdate returns on null before it dispatches. aim is written only when
// a target is returned, so callers test the pointer before they read it.
const ActorBase* EnemyControllerGuardPost::target(Vector4& aim) {
  ovn::WeakHandle handle;
  enemy_->getTarget(handle);
  const ActorBase* actor = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  if (actor) aim = EnemyManager::getTargetPosition(*enemy_, *actor, false);
  return actor;
}

float EnemyControllerGuardPost::angleTo(const Vector4& point) const {
  return signedAngleToTarget(enemy_->getPosition(), enemy_->getRotation().y, point);
}

void EnemyControllerGuardPost::startAttack() {
  const bool special = static_cast<std::int32_t>(enemy_->getCurrentAttackKind()) == rules_.specialKind;
  enemy_->changeState(special ? rules_.specialState : STATE_ENEMY_BASE_ATTACK, false, 0);
}

void EnemyControllerGuardPost::drawReach(const ActorBase& target) {
  attackReach_ = enemy_control::drawAttackReach(*enemy_, target, rules_.reachFloor);
}

void EnemyControllerGuardPost::updateGuardPost(float dt) {
  Actor_EnemyBase* e = enemy_;
  Vector4 aim;
  const ActorBase* t = target(aim);
  if (e->hasControlFlag(Actor_EnemyBase::kControlAttackTrigger)) {
    // The timer block below still runs on this frame and then works on the series time that
    // setMode has just drawn.
    setMode(kModeSeries);
  } else {
    switch (e->getCurrentStateId()) {
      case kWait:
        e->setFaceTarget(true);
        if (t && std::fabs(angleTo(aim)) > rules_.turnAngle) {
          e->setTurnTarget(aim);
          e->changeState(kTurn, false, 0);
        }
        break;
      case kTurn:
        e->setFaceTarget(false);
        if (e->isCurrentStateFinished()) e->returnToIdle();
        break;
      case STATE_ENEMY_BASE_WALK:
        markStateFinished();
        if (e->isCurrentStateFinished()) e->returnToIdle();
        break;
      default:
        if (e->isCurrentStateFinished()) e->returnToIdle();
        break;
    }
  }
  // The guard time decides only on a frame that starts with it at 0; the
  // frame that brings it there only clamps it.
  if (modeTimer_ > 0.0f) {
    modeTimer_ -= dt;
    if (modeTimer_ < 0.0f) modeTimer_ = 0.0f;
  } else {
    // Called again on each frame that the mode stays here with the timer at 0, so an
    // implementation may simply do nothing and test its condition again on the next frame.
    onGuardTimeOut();
  }
}

void EnemyControllerGuardPost::updateAttack(float dt) {
  Actor_EnemyBase* e = enemy_;
  const EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  Vector4 aimPoint;
  const ActorBase* t = target(aimPoint);
  // A gadget is no target for a series, even if it is alive.
  if (!t || (t->getClassBits() & ActorBase::kClassGadget)) {
    setMode(kModeGuardPost);
    return;
  }
  // A series that starts with the timer at 0 has no time limit; it then ends through the attack
  // count, a lost target or the lack of a command.
  if (modeTimer_ > 0.0f) {
    modeTimer_ -= dt;
    if (modeTimer_ <= 0.0f) {
      modeTimer_ = 0.0f;
      setMode(kModeGuardPost);
      return;
    }
  }
  // The aim point, reached through the area's way points.
  Vector4 aim;
  e->steerToGoal(aim, aimPoint, dt);
  e->setFaceTarget(false);
  const Vector4& to = t->getPosition();
  // Range is measured to the target itself, while the angles below use aim, the steered point, so
  // the enemy can be in range and still have to turn along its route.
  const float distance = enemy_control::attackDistanceSq(e->getPosition(), to);
  const std::uint32_t state = e->getCurrentStateId();
  if (state == kWait) {
    const float angle = angleTo(aim);
    bool turned = false;
    if (std::fabs(angle) > rules_.turnAngle) {
      // Beyond the turn threshold an attack that already covers this squared distance and signed
      // angle saves the turn. Otherwise the enemy turns first and picks its command on a later
      // frame.
      if (!e->hasAttackInRange(distanceSq(e->getPosition(), to), angle)) {
        e->setTurnTarget(aim);
        e->changeState(kTurn, false, 0);
        return;
      }
      turned = true;
    }
    if (!e->pickAttackCommand(turned, false)) {
      setMode(kModeGuardPost);
      e->returnToIdle();
      return;
    }
    // Drawn before the range test because the walk started below ends on this reach, not on the
    // command's range.
    drawReach(*t);
    const AttackPair& range = e->getCurrentAttackRange();
    // The distance is squared, so the limits are squared too. With a range of 2 to 5 the attack
    // starts at once between 4 and 25; a target 6 away gives 36 and the enemy walks.
    if (distance < range.min * range.min || distance > range.max * range.max) {
      e->setApproachPoint(aim);
      e->moveToDestination();
    } else {
      startAttack();
    }
    return;
  }
  if (state == STATE_ENEMY_BASE_WALK) {
    // A walk may be under way with no command chosen, for example one begun in another mode.
    // Picking here gives attackReach_ a value that belongs to the coming attack.
    if (e->getCurrentAttackId() == 0) {
      if (!e->pickAttackCommand(false, false)) {
        setMode(kModeGuardPost);
        e->returnToIdle();
        return;
      }
      drawReach(*t);
    }
    // attackReach_ is on the same squared scale as distance: a reach of 3 is held as 9.
    if (distance <= attackReach_) {
      markStateFinished();
      startAttack();
    } else if (std::fabs(angleTo(aim)) > rules_.turnAngle) {
      markStateFinished();
      e->returnToIdle();  // turns first
    } else {
      e->setApproachPoint(aim);
      e->moveToDestination();
    }
    return;
  }
  if (state == kTurn) {
    if (e->isCurrentStateFinished()) e->returnToIdle();
    return;
  }
  // Any state other than wait, walk and turn gets here, and its end counts as one attack of the
  // series. With a limit of 3, the third finish brings the count to 3 and requests the guard.
  if (isTracked(state)) e->turnToTargetDuringAttack(dt);
  if (e->isCurrentStateFinished()) {
    e->clearCurrentAttack();
    e->setModeAttackCount(e->getModeAttackCount() + 1);
    if (e->getModeAttackCount() >= unit->getAttackLimit()) setMode(kModeGuardPost);
    e->returnToIdle();
  }
}

// ---- Gatekeeper -----------------------------------------------------------------------------------

EnemyControllerGateKeeper::EnemyControllerGateKeeper(Actor_EnemyBase* owner)
    : EnemyControllerGuardPost(owner, CON_AI_GATEKEEPER, kGateKeeperRules) {
  setMode(kModeDormant);
}

void EnemyControllerGateKeeper::setMode(std::int32_t mode) {
  Actor_EnemyBase* e = enemy_;
  // While the flag holds, any requested mode can become the series, including the guard requested
  // at the end of a series; that starts a new series with a fresh time and an empty count.
  if (e && e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget)) {
    ActorBase* nearest = nearestHostileHero(*e);
    bool keep = false;
    if (isUsable(nearest)) {
      ovn::WeakHandle handle;
      const float toNearest = distanceSq(e->getPosition(), nearest->getPosition());
      const float toTarget =
          e->getTarget(handle) ? distanceSq(e->getPosition(), handle.get<ActorBase>()->getPosition()) : FLT_MAX;
      // Distances are squared, so 25 stands for 5 units. A target at 6 and a hero at 7 give 36 <=
      // 49 and 49 >= 25, which keeps the series; a hero at 4 gives 16 and drops it. Without a
      // target FLT_MAX makes the first test fail.
      keep = toTarget <= toNearest && toNearest >= 25.0f;
    }
    if (keep) {
      mode = kModeSeries;
    } else {
      e->clearBehaviourFlags(Actor_EnemyBase::kBehaviourForcedTarget);
      if (nearest) e->setTarget(nearest->getSelfHandle());
    }
  }
  EnemyControllerGuardPost::setMode(mode);
}

void EnemyControllerGateKeeper::resetToPost() {
  // If this stayed set, a unit of type 3 would go back into the series after the next guard time,
  // wherever the target stands.
  engagedBefore_ = false;
  setMode(kModeGuardPost);
  const EnemyUnitBase* unit = enemy_ ? enemy_->getUnit() : nullptr;
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (unit && unit->getUnitType() == 3 && enemies) {
    enemy_->warpTo(enemies->probeGroundHeight(unit->getAreaId(), unit->getAnchor(), false));
  }
}

void EnemyControllerGateKeeper::onUpdate(float dt) {
  Actor_EnemyBase* e = enemy_;
  if (!e) return;
  // Comes before the think test, so the forced target is dropped even on frames when the enemy may
  // not think. The player's actor is kept as a forced target, and a series that runs or is
  // requested leaves the flag alone.
  if (e->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget) && mode_ != kModeSeries &&
      requestedMode_ != kModeSeries) {
    ovn::WeakHandle handle;
    const ActorManager* actors = ActorManager::getInstance();
    if (e->getTarget(handle) && handle.get<ActorBase>() != (actors ? actors->getPlayerActor(false) : nullptr)) {
      if (ActorBase* nearest = nearestHostileHero(*e)) e->setTarget(nearest->getSelfHandle());
      e->clearBehaviourFlags(Actor_EnemyBase::kBehaviourForcedTarget);
      e->returnToIdle();
    }
  }
  e->addControlFlags(Actor_EnemyBase::kControlApproachPoint);
  if (!e->canThinkNow()) return;
  ovn::WeakHandle handle;
  if (!e->getTarget(handle)) setMode(kModeDormant);
  applyModeRequest();
  switch (mode_) {
    case kModeReturnToPost: updateReturnToPost(dt); break;
    case kModeDormant: updateDormant(dt); break;
    case kModeGuardPost: updateGuardPost(dt); break;
    case kModeSeries: updateAttack(dt); break;
    default: setMode(kModeGuardPost); break;
  }
}

void EnemyControllerGateKeeper::updateDormant(float) {
  Actor_EnemyBase* e = enemy_;
  const std::uint32_t state = e->getCurrentStateId();
  if (!e->isCurrentStateFinished()) return;
  if (state == kWait || state == STATE_ENEMY_BASE_RELAX) {
    ActorBase* hero = engagingHero(*e);
    if (!hero) return;
    e->setTarget(hero->getSelfHandle());
    if (state == STATE_ENEMY_BASE_RELAX) {
      // The mode stays dormant during the threat. Once that state finishes, it matches neither
      // test above, and the code below enters the guard.
      e->changeState(STATE_ENEMY_BASE_THREAT, false, 0);
    } else {
      setMode(kModeGuardPost);
    }
    return;
  }
  setMode(kModeGuardPost);
  e->changeState(kWait, false, 0);
}

bool EnemyControllerGateKeeper::isTargetAtGate() const {
  ovn::WeakHandle handle;
  if (!enemy_->getTarget(handle)) return false;
  const ActorBase* t = handle.get<ActorBase>();
  const EnemyUnitBase* unit = enemy_->getUnit();
  if (!unit || !t->isInArea(enemy_->getAreaId(), enemy_->getAreaMask())) return false;
  // The gate range is already squared: a value of 100 lets the target stand up to 10 units from
  // the home position, with height ignored.
  return horizontalDistanceSq(enemy_->homePosition(), EnemyManager::getTargetPosition(*enemy_, *t, false)) <=
         unit->getGateRange();
}

void EnemyControllerGateKeeper::onGuardTimeOut() {
  EnemyUnitBase* unit = enemy_->getUnit();
  if (!unit) return;
  switch (unit->getUnitType()) {
    case 0: setMode(kModeSeries); break;
    case 2:
      if (isTargetAtGate()) {
        // The change is made on the unit and lasts beyond this series: later guard times take the
        // type 0 case and attack without the gate test.
        unit->setUnitType(0);
        setMode(kModeSeries);
      }
      break;
    case 3:
      // Once engaged, the enemy keeps attacking after each guard time even if the target leaves
      // the gate, until resetToPost clears the flag.
      if (isTargetAtGate() || engagedBefore_) {
        setMode(kModeSeries);
        engagedBefore_ = true;
      } else if (!enemy_->isNearUnit(1.0f)) {
        setMode(kModeReturnToPost);
      }
      break;
    default: enemy_->returnToIdle(); break;
  }
}

void EnemyControllerGateKeeper::updateReturnToPost(float dt) {
  Actor_EnemyBase* e = enemy_;
  const EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  // The way point toward the anchor.
  Vector4 point;
  e->steerToGoal(point, unit->getAnchor(), dt);
  e->setFaceTarget(false);
  if (e->isNearUnit(1.0f) && isTargetAtGate()) {
    setMode(kModeSeries);
    return;
  }
  switch (e->getCurrentStateId()) {
    case kWait:
      if (std::fabs(angleTo(point)) > control_keywords::kEnemyAngle45) {
        e->setTurnTarget(point);
        e->changeState(kTurn, false, 0);
        return;
      }
      break;
    case STATE_ENEMY_BASE_WALK:
      // Arrival needs 0.25, but the guard sends the enemy back only beyond 1.0. The gap keeps a
      // small shift from the post from starting a new walk.
      if (e->isNearUnit(0.25f)) {
        e->returnToIdle();
        setMode(kModeGuardPost);
        return;
      }
      break;
    case kTurn:
      e->setFaceTarget(false);
      if (e->isCurrentStateFinished()) e->returnToIdle();
      return;
    default:
      if (e->isCurrentStateFinished()) e->returnToIdle();
      return;
  }
  // Reached from the wait and walk states only; a turn or any other state has returned above, so a
  // move never cuts it short.
  e->setApproachPoint(point);
  e->moveToDestination();
}

// ---- Soul sword -----------------------------------------------------------------------------------

EnemyControllerSoulSword::EnemyControllerSoulSword(Actor_EnemyBase* owner)
    : EnemyControllerGuardPost(owner, CON_AI_SOULSWORD, kSoulSwordRules) {
  setMode(kModeDormant);
}

void EnemyControllerSoulSword::onUpdate(float dt) {
  Actor_EnemyBase* e = enemy_;
  if (!e) return;
  // The mode test matters here and in the halt case below: entering the guard again on each such
  // frame would redraw its time, which could then never run out.
  if (e->isHit() && mode_ != kModeGuardPost) setMode(kModeGuardPost);
  e->addControlFlags(Actor_EnemyBase::kControlApproachPoint);
  if (e->isAiHalted() && mode_ != kModeGuardPost) setMode(kModeGuardPost);
  if (!e->canThink()) return;
  ovn::WeakHandle handle;
  if (!e->getTarget(handle)) setMode(kModeDormant);
  applyModeRequest();
  switch (mode_) {
    case kModeDormant: updateDormant(dt); break;
    case kModeGuardPost: updateGuardPost(dt); break;
    case kModeSeries: updateAttack(dt); break;
    case kModeCounter: updateCounter(dt); break;
    default: setMode(kModeGuardPost); break;
  }
}

void EnemyControllerSoulSword::updateDormant(float) {
  Actor_EnemyBase* e = enemy_;
  const std::uint32_t state = e->getCurrentStateId();
  if (state == STATE_ENEMY_BASE_SPAWN) {
    // These calls come before the finish test, so they take effect while the sword is still
    // emerging.
    e->setCollisionEnabled(true);
    // Spawned into its unit the sword lies hidden, never woken: it wakes as
    // it emerges, with its first parts shown and its auras on.
    e->setAwake(true);
    if (EnemyUnitBase* unit = e->getUnit()) unit->setBehaviourBit(1u << 6);
  }
  if (!e->isCurrentStateFinished()) return;
  ActorBase* hero = engagingHero(*e);
  if (state == STATE_ENEMY_BASE_RELAX) {
    // Hidden: emerges once a hero comes.
    if (hero) {
      e->setTarget(hero->getSelfHandle());
      e->changeState(STATE_ENEMY_BASE_SPAWN, false, 0);
    }
    return;
  }
  // The guard is entered even when no hero is found. If there is still no target on the next
  // thinking update, onUpdate puts the sword back into the dormant mode.
  if (hero) e->setTarget(hero->getSelfHandle());
  e->returnToIdle();
  setMode(kModeGuardPost);
}

void EnemyControllerSoulSword::updateCounter(float) {
  Actor_EnemyBase* e = enemy_;
  if (e->getCurrentStateId() == STATE_ENEMY_BASE_COUNTER) {
    e->setFaceTarget(false);
    if (e->isCurrentStateFinished()) {
      e->returnToIdle();
      setMode(kModeGuardPost);
    }
    return;
  }
  // The first phase lets the state under way finish before the counter starts; later frames take
  // the branch above until the counter ends.
  e->setFaceTarget(true);
  if (!e->isCurrentStateFinished()) return;
  ovn::WeakHandle handle;
  if (e->getTarget(handle)) {
    const Vector4 d = handle.get<ActorBase>()->getPosition() - e->getPosition();
    Vector4 rotation = e->getRotation();
    // Yaw is measured from +z toward +x: a target straight along +x gives atan2(1, 0), about 1.57.
    // It is set before the state change because facing the target is switched off during the
    // counter.
    rotation.y = std::atan2(d.x, d.z);
    e->setRotation(rotation);
  }
  e->changeState(STATE_ENEMY_BASE_COUNTER, false, 0);
}

}  // namespace vask
