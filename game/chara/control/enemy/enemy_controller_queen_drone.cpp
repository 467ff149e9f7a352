/*
 * Drives a flying enemy through hovering, flight legs, reeling after a hit and calling
 * reinforcements, while satellite effects circle it. Movement goes through the unit's anchor:
 * takeOff, land and the call place the anchor, the enemy is put in the walk state, and the updates
 * watch for its arrival. flightPhase_ orders the steps of a flight and callPhase_ those of a call.
 * phaseTimer_ is shared by the flight, reel and call modes, so whoever starts one of them must set
 * it first.
 */
#include "game/chara/control/enemy/enemy_controller_queen_drone.h"

#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/control/controller_keywords.h"
#include "game/chara/control/enemy/enemy_control_helpers.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/rules/territory_post.h"

namespace vask {

namespace {

using ovn::math::Vector4;
using enemy_control::distanceSq;
using enemy_control::isUsable;

float drawFrom(const EnemyUnitBase::Range& range) { return ovn::randomFloatRange(range.low, range.high); }

// Satellite angles are kept in degrees and scaled by this before sin and cos; 90 degrees becomes a
// quarter of kFullTurn.
constexpr float kDegrees = control_keywords::kFullTurn / 360.0f;
// A territory record's unit joining the fight.
constexpr std::int32_t kMessageUnitCalled = 200018;

}  // namespace

EnemyControllerQueenDrone::EnemyControllerQueenDrone(Actor_EnemyBase* owner)
    : EnemyControllerBase(owner, CON_AI_QUEENDRONE) {
  for (std::int32_t i = 0; i < kSatelliteCount; ++i) {
    satellites_[i].radius = ovn::randomFloatRange(2.5f, 3.5f);
    // Starting headings are 72 degrees apart, so satellite 2 begins at 144. All advance at the
    // same speed, which keeps the spacing.
    satellites_[i].angles = {0.0f, 72.0f * static_cast<float>(i), 0.0f, 0.0f};
  }
  EnemyControllerBase::setMode(kModeHover);
}

Vector4 EnemyControllerQueenDrone::ground(const Vector4& point, float up, float down) const {
  Vector4 out = point;
  float height = 0.0f;
  // A hit puts the point 0.1 above the ground. When the probe finds nothing, the point comes back
  // with its height unchanged.
  if (probeGroundHeight(enemy_->getAreaId(), point, up, down, height, false)) out.y = height + 0.1f;
  return out;
}

void EnemyControllerQueenDrone::onUpdate(float dt) {
  Actor_EnemyBase* e = enemy_;
  if (!e) return;
  // A hit breaks into whatever mode is running. The test for kModeReel keeps a lasting hit from
  // setting the timer back to 1 every frame, which would never let the reel end.
  if (e->isHit() && mode_ != kModeReel) {
    phaseTimer_ = 1.0f;
    setMode(kModeReel);
  }
  if (e->hasActorFlag(ActorBase::kActorDefeated)) {
    if (mode_ != kModeHover) setMode(kModeHover);
  } else {
    updateSatellites(dt);
  }
  if (e->canThinkNow()) {
    applyModeRequest();
    switch (mode_) {
      case kModeIdle: break;
      case kModeFly: updateFly(dt); break;
      case kModeHover: updateHoverOver(dt); break;
      case kModeReel: updateReel(dt); break;
      case kModeCall: updateCallReinforcements(dt); break;
      default: setMode(kModeHover); break;
    }
  } else {
    e->setFaceTarget(false);
  }
  // Phases 2 to 4 are the legs, the descent and the stop between legs. They return before the
  // unit's attack settings are applied; the first climb, phase 1, and the time on the ground do
  // not.
  if ((mode_ == kModeFly || mode_ == kModeHover) && e->isFlying() && flightPhase_ >= 2 && flightPhase_ <= 4) {
    e->setModelUpdateMode(3);
    return;
  }
  e->applyUnitAttackSettings();
}

void EnemyControllerQueenDrone::updateSatellites(float dt) {
  Actor_EnemyBase* e = enemy_;
  ovn::WeakHandle target;
  if (e->getVariant() >= 200 || !e->getUnit() || !e->getTarget(target)) return;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (std::int32_t i = 0; i < kSatelliteCount; ++i) {
    Satellite& s = satellites_[i];
    s.angles.y += 60.0f * dt;
    // Subtracting a full circle keeps the overshoot, so 360.5 goes on as 0.5 without a jump. At 60
    // degrees a second one circle takes 6 seconds.
    if (s.angles.y > 360.0f) s.angles.y -= 360.0f;
    if (s.rising) {
      s.angles.z += 60.0f * dt;
      if (s.angles.z > 30.0f) s.rising = false;
    } else {
      s.angles.z -= 60.0f * dt;
      if (s.angles.z < -30.0f) s.rising = true;
    }
    // The radius drifts at random by up to 0.4 a second and is held between 2.5 and 3.5.
    s.radius += ovn::randomFloatRange(-0.4f * dt, 0.4f * dt);
    s.radius = s.radius < 2.5f ? 2.5f : (s.radius > 3.5f ? 3.5f : s.radius);
    // The forward axis of the rotation (pitch, heading, bob).
    const float pitch = s.angles.x * kDegrees;
    const float yaw = s.angles.y * kDegrees;
    const Vector4 forward{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch), 0.0f};
    // The pitch starts at 0 and is not changed here, so the path is a level circle 3.5 above the
    // enemy's position. At heading 90 and radius 3 the satellite sits at +3 in x and +3.5 in y.
    s.position = e->getPosition() + forward * s.radius;
    s.position.y += 3.5f;
    if (effects) effects->setPosition(e->effectOwner(), kSatelliteEffect + i, s.position);
  }
}

void EnemyControllerQueenDrone::updateHoverOver(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  ovn::WeakHandle handle;
  const ActorBase* target = e->getTarget(handle) ? handle.get<ActorBase>() : nullptr;
  if (!isUsable(target) || !unit) {
    e->returnToIdle();
    return;
  }
  e->setFaceTarget(true);
  const Vector4 aim = EnemyManager::getTargetPosition(*e, *target, false);
  const float dx = aim.x - e->getPosition().x;
  const float dz = aim.z - e->getPosition().z;
  // Move phase 1 is set by takeOff and land and goes back to 0 at touchdown; it chooses between
  // the flying and the ground ranges below.
  const bool flyingLeg = e->getMovePhase() == 1;
  hoverTimer_ -= dt;
  if (hoverTimer_ <= 0.0f) {
    // The next hover time is drawn before anything is decided, so a queen that neither calls nor
    // takes off simply waits another round.
    hoverTimer_ = drawFrom(flyingLeg ? unit->flyingHoverRange : unit->groundHoverRange);
    const EnemyManager* enemies = EnemyManager::getInstance();
    // Reinforcements come before flight: one child or one standby unit in the area is enough to
    // start a call. The call phase and timer are cleared first so that it begins at its first
    // step.
    if (e->getChildCount() > 0 ||
        (enemies && enemies->countStandbyUnits(unit->getAreaId(), unit->getSubAreaMask()) > 0)) {
      callPhase_ = 0;
      phaseTimer_ = 0.0f;
      setMode(kModeCall);
      return;
    }
    // Half the low end of the range is the limit, and height is ignored. With low 20 the reach is
    // 10, so a target 6 away in x and 8 in z just triggers the take-off. The flight then gets 36
    // to 45 seconds.
    const float reach = 0.5f * (flyingLeg ? unit->flyingTakeOffRange : unit->groundTakeOffRange).low;
    if (dx * dx + dz * dz <= reach * reach) {
      flightTime_ = ovn::randomFloatRange(0.8f, 1.0f) * 45.0f;
      takeOff();
    }
  } else if (hoverTimer_ > 4.0f) {
    // ground adds 0.1, and the 0.1 here takes it out again: at height 7 over ground at 5 the
    // result is 7 - 5.1 + 0.1 = 2, enough to land. Without ground below it is 0.1, and no landing
    // starts.
    if (e->getPosition().y - ground(e->getPosition(), 100.0f, -100.0f).y + 0.1f >= 2.0f) land();
  }
}

void EnemyControllerQueenDrone::updateFly(float dt) {
  Actor_EnemyBase* e = enemy_;
  const EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  // flightTime_ is the budget of the whole flight, spent across all legs, while phaseTimer_ limits
  // the current step.
  flightTime_ -= dt;
  bool arrived = false;
  if (phaseTimer_ > 0.0f) {
    phaseTimer_ -= dt;
    if (phaseTimer_ < 0.0f) {
      phaseTimer_ = 0.0f;
      arrived = true;
    }
  }
  // A step ends when its time runs out or the enemy is within 0.15 units of the anchor (0.15
  // squared is 0.0225). The time limit keeps an anchor that cannot be reached from holding the
  // flight up.
  if (!arrived && distanceSq(e->getPosition(), unit->getAnchor()) > 0.0225f) return;
  markStateFinished();
  switch (flightPhase_) {
    // The climb is over and the enemy is flying by now, so this second call of takeOff takes its
    // other branch and starts the first leg.
    case 1: takeOff(); break;
    case 2:
      if (flightTime_ > 0.0f) {
        // A draw must exceed 94 to fly on at once.
        if (ovn::randomRange(0, 100) > 94) {
          takeOff();
        } else {
          phaseTimer_ = drawFrom(unit->legTimeRange);
          flightPhase_ = 4;
          e->returnToIdle();
        }
      } else if (e->getRecoverGauge() <= 0.0f) {
        land();
      } else {
        takeOff();
      }
      break;
    case 3:
      // Touchdown is the only place in this controller that ends flying. It also returns the move
      // phase to 0 and draws a ground hover time before the hover mode goes on.
      flightPhase_ = 0;
      e->returnToIdle();
      e->setFlying(false);
      e->setMovePhase(0);
      hoverTimer_ = drawFrom(unit->groundHoverRange);
      setMode(kModeHover);
      break;
    case 4:
      if (flightTime_ <= 0.0f) {
        land();
      } else {
        takeOff();
      }
      break;
    default: break;
  }
}

void EnemyControllerQueenDrone::takeOff() {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  // Already flying, this starts a leg to a new point 15 to 30 units off; from the ground it only
  // climbs above the current spot. Both end by drawing the step's time limit and entering the fly
  // mode.
  if (e->isFlying()) {
    Vector4 open;
    bool walled = false;
    e->probeNearestWall(open, 6, ovn::randomFloatRange(15.0f, 30.0f), walled);
    Vector4 destination = e->getPosition() + open;
    destination = ground(destination, 1.0f, -50.0f);
    unit->setAnchor(destination, drawFrom(unit->flightHeightRange));
    e->setFlying(true);
    e->changeState(STATE_ENEMY_BASE_WALK, true, 0);
    e->setMovePhase(1);
    e->setFaceTarget(false);
    const Vector4 d = unit->getAnchor() - e->getPosition();
    Vector4 rotation = e->getRotation();
    // Heading 0 faces +z, hence x before z. An anchor straight above or below gives no direction,
    // so the old heading stays.
    if (d.x != 0.0f || d.z != 0.0f) rotation.y = std::atan2(d.x, d.z);
    e->setRotation(rotation);
    flightPhase_ = 2;
  } else {
    unit->setAnchor(ground(e->getPosition(), 1.0f, -50.0f), drawFrom(unit->flightHeightRange));
    e->setFlying(true);
    e->changeState(STATE_ENEMY_BASE_WALK, true, 0);
    e->setMovePhase(1);
    if (e->getActionMode() == kEnemyClassDamaged || e->getRecoverGauge() > 0.0f) e->setRecoverGauge(4.0f);
    flightPhase_ = 1;
  }
  phaseTimer_ = drawFrom(unit->legTimeRange);
  setMode(kModeFly);
}

void EnemyControllerQueenDrone::land() {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  // The anchor goes on the ground with height 0. The enemy still counts as flying during the
  // descent, until phase 3 in updateFly clears it.
  unit->setAnchor(ground(e->getPosition(), 100.0f, -100.0f), 0.0f);
  e->setFlying(true);
  e->changeState(STATE_ENEMY_BASE_WALK, true, 0);
  e->setMovePhase(1);
  flightPhase_ = 3;
  phaseTimer_ = drawFrom(unit->legTimeRange);
  setMode(kModeFly);
}

void EnemyControllerQueenDrone::updateReel(float dt) {
  Actor_EnemyBase* e = enemy_;
  e->stopShield();
  if (e->getActionMode() == kEnemyClassDamaged) e->returnToIdle();  // damaged, not down
  phaseTimer_ -= dt;
  if (phaseTimer_ > 0.0f) {
    e->setFaceTarget(false);
    Vector4 rotation = e->getRotation();
    // Over the one second of the reel this is a little more than three full turns, as 19.733
    // radians are about 3.14 circles. The pitch rocks by up to 0.171 radians, about 10 degrees, to
    // each side.
    rotation.y += 19.733f * dt;
    rotation.x = std::sin(phaseTimer_ * 40.5f) * 0.171f;
    e->setRotation(rotation);
    return;
  }
  if (e->isHit() && !e->isCurrentStateFinished()) return;
  // With the flight time at 0 and the gauge at 4, the take-off below leads into legs that go on
  // until the gauge is empty, and then to a landing.
  if (e->getMovePhase() == 2) {
    e->setRecoverGauge(4.0f);
    flightTime_ = 0.0f;
    e->setMovePhase(3);
  }
  Vector4 rotation = e->getRotation();
  rotation.x = 0.0f;
  rotation.y = 0.0f;
  e->setRotation(rotation);
  takeOff();
}

void EnemyControllerQueenDrone::updateCallReinforcements(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  // Phases run in order: rise to 3 above the ground, wait for arrival, release, pause, close. Only
  // phase 3 leads back, to the release.
  switch (callPhase_) {
    case 0:
      unit->setAnchor(ground(e->getPosition(), 100.0f, -100.0f), 3.0f);
      e->setFlying(true);
      e->changeState(STATE_ENEMY_BASE_WALK, true, 0);
      e->setMovePhase(1);
      callPhase_ = 1;
      break;
    case 1:
      if (e->getActionMode() != kEnemyClassMoving) {
        // If something has stopped the movement, the rise starts over with a new anchor at the
        // present position.
        callPhase_ = 0;
      } else if (distanceSq(e->getPosition(), unit->getAnchor()) <= 0.0225f) {
        e->startShield();
        e->returnToIdle();
        phaseTimer_ = 0.5f;
        callPhase_ = 2;
      }
      break;
    case 2: {
      phaseTimer_ -= dt;
      if (phaseTimer_ > 0.0f) break;
      const EnemyManager* enemies = EnemyManager::getInstance();
      const std::int32_t picked =
          enemies ? enemies->pickRandomStandbyUnit(unit->getAreaId(), unit->getSubAreaMask()) : -1;
      // With children left the call goes on even when no standby unit was picked, since release
      // takes a child first and then ignores the index.
      if (picked < 0 && e->getChildCount() == 0) {
        phaseTimer_ = 0.5f;
        callPhase_ = 4;
        break;
      }
      release(picked);
      // Children come out one a second while any remain. After the last one, or after a single
      // standby unit, the call closes, so one call never empties the standby list.
      if (e->getChildCount() > 0) {
        phaseTimer_ = 1.0f;
        callPhase_ = 3;
      } else {
        phaseTimer_ = 0.5f;
        callPhase_ = 4;
      }
      break;
    }
    case 3:
      phaseTimer_ -= dt;
      if (phaseTimer_ <= 0.0f) callPhase_ = 2;
      break;
    case 4:
      phaseTimer_ -= dt;
      if (phaseTimer_ <= 0.0f) {
        // The shield raised on arrival must come down before the flight starts. takeOff leaves the
        // call mode, and updateHoverOver sets the phase back to 0 for the next call.
        e->stopShield();
        callPhase_ = 5;
        takeOff();
      }
      break;
    default: break;
  }
}

void EnemyControllerQueenDrone::release(std::int32_t pickedUnit) {
  Actor_EnemyBase* e = enemy_;
  // The unit is used without a null test, so the caller must have checked it, as
  // updateCallReinforcements does.
  const EnemyUnitBase* own = e->getUnit();
  if (e->getChildCount() > 0) {
    ActorBase* child = e->takeChild();
    if (!child) return;
    child->resume();
    child->setActive(true);
    // The child is resumed and active before it is placed on the ground below the anchor. Its AI
    // controller is selected next and told it is ready, and the reset to idle comes last.
    child->warpTo(ground(own->getAnchor(), 100.0f, -100.0f));
    child->changeController(CON_AI);
    if (auto* enemyChild = dynamic_cast<Actor_EnemyBase*>(child)) enemyChild->clearControlFlags(0x20000000u);
    if (ControllerBase* ai = child->findController(CON_AI)) ai->onReady();
    child->resetToIdle(true);
    return;
  }
  EnemyManager* enemies = EnemyManager::getInstance();
  EnemyUnitBase* unit = enemies ? enemies->findBattleUnit(own->getAreaId(), pickedUnit) : nullptr;
  if (!unit) return;
  unit->setBehaviourBit(EnemyUnitBase::kBehaviourCalled);
  unit->setOptionBit(5);
  // Where fighting is already under way the unit joins in mode 2 and will guard after a return;
  // elsewhere it starts in mode 12 with that flag cleared.
  if (enemies->isSubAreaEngaged(unit->getAreaId(), unit->getSubAreaMask())) {
    unit->setMode(2);
    unit->addStateFlags(EnemyUnitBase::kStateGuardAfterReturn);
  } else {
    unit->setMode(12);
    unit->clearStateFlags(EnemyUnitBase::kStateGuardAfterReturn);
  }
  const Vector4 point = ground(own->getAnchor(), 100.0f, -100.0f);
  Vector4 direction{};
  ovn::WeakHandle handle;
  // The unit is placed facing the queen's target. Height is removed so the direction stays level,
  // and without a target it remains the zero vector.
  if (e->getTarget(handle)) {
    direction = EnemyManager::getTargetPosition(*e, *handle.get<ActorBase>(), false) - point;
    direction.y = 0.0f;
  }
  unit->place(point, direction);
  unit->setBehaviourBit(1u << 6);
  // Only a unit tied to a territory is announced; the message carries the territory's id so that
  // receivers can tell which record it concerns.
  if (unit->hasTerritory()) {
    unit->clearStateFlags(1024);
    message::sendMessageWithInt({territory::categoryOf(kMessageUnitCalled), kMessageUnitCalled, -1},
                                message::ROUTE_LOCAL, false, unit->getTerritoryId());
  }
}

}  // namespace vask
