/*
 * Flies one enemy drone through its modes, with two temperaments: ordinary drones alternate
 * hovering with series of attacks, while scouts patrol, raise an alert on noticing the player or
 * being hit, and vanish when the alert runs out. onUpdate settles hits, defeat and the alert
 * first, then measures the height and runs one mode. The modes seldom move the actor directly:
 * they place the unit's anchor, switch the actor to its walk state and read its action mode on
 * later frames. modeTimer_ limits the stay in a mode, and attackInterval_ spaces decisions across
 * hover and attack. setMode must be used for every change, because it loads the timer and resets
 * step_.
 */
#include "game/chara/control/enemy/enemy_controller_drone.h"

#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/camera/camera_controller.h"
#include "game/chara/control/enemy/enemy_control_helpers.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/battle_state.h"

namespace vask {

namespace {

using ovn::math::Vector4;
using enemy_control::horizontalDistanceSq;
using enemy_control::isUsable;

constexpr std::int32_t kDroneKind = 505;
constexpr const char* kAlertEffect = "xb_common_enm_011_00";
constexpr const char* kVanishEffect = "xb_common_any_011_01";
constexpr std::uint32_t kEffectKey = 544;
// The scouts' tuning columns of a "MINION_EQS" row, from the alert duration
// on.
constexpr std::int32_t kScoutColumn = 72;
// Unit behaviour bit 0 and the state flags a vanishing scout changes.
constexpr std::uint32_t kUnitVanishing = 0x1;
constexpr std::uint32_t kUnitStateShown = 16;
constexpr std::uint32_t kUnitStateVanished = 4096;
// The unit mode after a scout has left.
constexpr std::int32_t kUnitModeNone = 0;
// Unit option bit 9: the attack openings count only such units.
constexpr std::uint64_t kOptionSide = 1u << 9;

bool isDying(const ActorBase& actor) { return actor.hasActorFlag(ActorBase::kActorDefeated); }

float drawFrom(const EnemyUnitBase::Range& range) { return ovn::randomFloatRange(range.low, range.high); }

// Yaw 0 points along +z and a quarter turn along +x, which is the inverse of the atan2(x, z) calls
// below. Swapping the arguments on one side only would mirror the headings.
Vector4 headingVector(float yaw) { return Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

// Null before the actor manager exists or while there is no player actor, so callers test the
// result.
const ActorBase* playerActor() {
  const ActorManager* actors = ActorManager::getInstance();
  return actors ? actors->getPlayerActor(false) : nullptr;
}

void playEffect(Actor_EnemyBase& drone, const char* name) {
  EffectRequest request;
  request.effect = ovn::crc32String(name);
  request.key = kEffectKey;
  request.value = 1.0f;
  request.attach = EffectRequest::kAttachModel;
  request.requestFlags = EffectRequest::kRequestPlay;
  drone.playAttachedEffect(request);
}

}  // namespace

// Works out whether the variant is a scout, then loads scout tuning in two layers: the constants
// are the fallback, and a table row for the variant replaces all of them. alertDuration_ has no
// constant here and keeps its initial value when no row exists. The closing setMode has to come
// last because it copies scoutWait_ into the mode timer. A null owner counts as variant 0.
EnemyControllerDrone::EnemyControllerDrone(Actor_EnemyBase* owner) : EnemyControllerBase(owner, CON_AI_DRONE) {
  const std::int32_t variant = owner ? owner->getVariant() : 0;
  scout_ = variant == kScoutVariant || variant == kScoutVariantLast;
  if (scout_) {
    scoutWait_ = 2.0f;
    alertedWait_ = 0.25f;
    hoverRadius_ = 5.3f;
    alertedHoverRadius_ = 25.0f;
    nearPatrolMin_ = 4.0f;
    farPatrolMin_ = 18.0f;
    nearPatrolMax_ = 9.0f;
    farPatrolMax_ = 29.0f;
    const EnemyManager* enemies = EnemyManager::getInstance();
    const std::int32_t row = enemies ? enemies->getMinionEqsTable().findRow(kDroneKind, variant) : -1;
    if (row >= 0) {
      const ParamTable& eqs = enemies->getMinionEqsTable();
      // The order of this list is the column order: entry i reads column 72 + i, so hoverRadius_
      // comes from 75 and farPatrolMax_ from 80. It differs from the order of the assignments
      // above, and a new column needs both its place here and the loop bound changed.
      float* const fields[] = {&alertDuration_, &scoutWait_,     &alertedWait_,  &hoverRadius_, &alertedHoverRadius_,
                               &nearPatrolMin_, &nearPatrolMax_, &farPatrolMin_, &farPatrolMax_};
      for (std::int32_t i = 0; i < 9; ++i) *fields[i] = eqs.getFloat(kScoutColumn + i, row);
    }
  }
  setMode(kModeHover);
}

// Enters a mode and loads its timer. A scout's first hit never stays in recover: it raises the
// alert and the nested call moves on to hover, so mode_ may differ from the argument on return.
// Entering the current mode again is not a no-op, as it draws a new timer and restarts the steps.
void EnemyControllerDrone::setMode(std::int32_t mode) {
  EnemyControllerBase::setMode(mode);
  Actor_EnemyBase* e = enemy_;
  switch (mode) {
    case kModeHover:
      if (scout_) {
        modeTimer_ = alerted_ ? alertedWait_ : scoutWait_;
      } else if (e && e->getUnit()) {
        modeTimer_ = e->getUnit()->randomWait();
        // A fresh hover ends the attack series, so the next attack mode counts from zero.
        e->setModeAttackCount(0);
      }
      break;
    case kModeAttack:
      if (e && e->getUnit()) modeTimer_ = e->getUnit()->randomAttackTime();
      break;
    case kModeRecover:
      if (scout_ && !alerted_) {
        alertTimer_ = alertDuration_;
        // Must be set before the nested setMode, which reads it to choose alertedWait_ over
        // scoutWait_ and would otherwise come back into this branch on the next hit.
        alerted_ = true;
        setMode(kModeHover);
      }
      break;
    default: break;
  }
  // Vanish runs by step_, so this reset is what makes it begin with its setup step.
  step_ = 0;
}

// Alerts a scout by sight. alerted_ is set before setMode so that hover starts with the short
// alerted wait, by default 0.25 instead of 2 seconds. A first hit raises the same alert through
// setMode, but without the effect. enemy_ must not be null here.
void EnemyControllerDrone::alert() {
  alertTimer_ = alertDuration_;
  alerted_ = true;
  setMode(kModeHover);
  playEffect(*enemy_, kAlertEffect);
}

// ---- Frame ----------------------------------------------------------------------------------

void EnemyControllerDrone::onUpdate(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e ? e->getUnit() : nullptr;
  if (!unit) return;
  // Runs before the canThink test, so a hit or a defeat changes the mode even on frames where the
  // drone may not think. Testing mode_ first keeps a long hit from entering recover again on each
  // frame.
  if (e->isHit() && mode_ != kModeRecover) setMode(kModeRecover);
  if (isDying(*e) && mode_ != kModeHover) setMode(kModeHover);

  if (scout_) {
    if (alerted_) {
      e->setFaceTarget(true);
    } else {
      e->setFaceTarget(false);
      Vector4 toAnchor = unit->getAnchor() - e->getPosition();
      toAnchor.y = 0.0f;
      toAnchor.w = 0.0f;
      if (toAnchor.x != 0.0f || toAnchor.z != 0.0f) {
        // Turns gradually by adding a short vector toward the anchor to the unit heading. At dt =
        // 1/60 that vector is about 0.117 long, which turns the scout by roughly 6.7 degrees when
        // the anchor lies at a right angle, and less as it lines up. The test above keeps a zero
        // vector out of normalize3.
        const Vector4 forward = headingVector(e->getRotation().y) + ovn::math::normalize3(toAnchor) * (7.0f * dt);
        Vector4 rotation = e->getRotation();
        rotation.y = std::atan2(forward.x, forward.z);
        e->setRotation(rotation);
      }
      const ActorBase* player = playerActor();
      if (player && enemy_control::distanceSq(player->getPosition(), e->getPosition()) <=
                        alertRadius_ * alertRadius_) {
        alert();
      }
    }
    if (alerted_ && mode_ != kModeVanish) {
      // Tested before the countdown, so vanish is entered on the update after the timer reaches
      // zero, and its first step runs on a later one because of the return.
      if (alertTimer_ <= 0.0f) {
        setMode(kModeVanish);
        return;
      }
      const BattleState* battle = BattleState::getInstance();
      // The alert stands still while the drone is halted, inactive or dying, or an ultimate is
      // running, so none of these uses up the scout's time.
      if (!e->isAiHalted() && e->isActorActive() && !isDying(*e) && !(battle && battle->isUltimateActive())) {
        alertTimer_ -= dt;
      }
    }
  }

  // Switched back on ahead of the modes on each update. Adjusting the height turns it off again
  // afterwards, so the drone passes without it only while that mode runs.
  e->setMoveCollisionSwitch(true);
  // Repeated for as long as the halt lasts, so the hover wait begins anew when the drone is
  // released.
  if (e->isAiHalted()) setMode(kModeHover);
  if (!e->canThink()) return;
  // A negative value means not drawn yet. The height is drawn on the first update that gets this
  // far and then kept, so drones of one unit can fly at different heights.
  if (flightHeight_ < 0.0f) flightHeight_ = drawFrom(unit->flightHeightRange);
  float ground = 0.0f;
  groundUnder(e->getPosition(), 0.0f, -50.0f, ground);
  currentHeight_ = e->getPosition().y - ground;

  // Comes after the height measurement and before the switch, so a mode taken up here already runs
  // in this update with a current height.
  applyModeRequest();
  switch (mode_) {
    case kModeHover: updateHover(dt); break;
    case kModeAttack: updateAttack(dt); break;
    case kModeRecover: updateRecover(dt); break;
    case kModeAdjustHeight: updateAdjustHeight(dt); break;
    case kModeTravel: updateTravel(dt); break;
    case kModeVanish: updateVanish(dt); break;
    default: setMode(kModeHover); break;
  }
}

// ---- Helpers --------------------------------------------------------------------------------

bool EnemyControllerDrone::groundUnder(const Vector4& point, float up, float down, float& height) const {
  return probeGroundHeight(enemy_->getAreaId(), point, up, down, height, false);
}

// Limited to a standing drone with hover control, so a walk or an attack under way is not broken
// off for a height error.
bool EnemyControllerDrone::needsHeightAdjust() const {
  return enemy_->getActionMode() == kEnemyClassStanding && enemy_->hasControlFlag(Actor_EnemyBase::kControlHover) &&
         heightError() > kHeightTolerance;
}

// Zero marks the saved speed as not taken yet. The first call with a non-zero speed stores it, and
// later calls put that value back whatever the speed has been set to since.
void EnemyControllerDrone::restoreMoveSpeed() {
  if (savedMoveSpeed_ == 0.0f) savedMoveSpeed_ = enemy_->getMoveSpeed();
  enemy_->setMoveSpeed(savedMoveSpeed_);
}

// Applies the calm or alerted radius to the unit and to the actor's distances together. With the
// default 5.3 the run distance is 5.3 and the walk distance 3.975. The radius also serves as move
// speed, but only for a drone that has none.
void EnemyControllerDrone::applyHoverRadius() {
  const float r = alerted_ ? alertedHoverRadius_ : hoverRadius_;
  if (EnemyUnitBase* unit = enemy_->getUnit()) unit->setHoverRadius(r);
  enemy_->setRunDistance(r);
  enemy_->setWalkDistance(0.75f * r);
  if (enemy_->getMoveSpeed() <= 0.0f) enemy_->setMoveSpeed(r);
}

// Picks an attack and draws the distance at which a moving drone will start it. The reach is
// stored squared, to compare with squared distances. A draw below 1 is replaced by the maximum if
// that is above 1: for a range of 0 to 4, a draw of 0.6 gives 4 and a stored reach of 16. On
// failure the old reach stays.
bool EnemyControllerDrone::chooseAttack() {
  if (!enemy_->pickAttackCommand(false, false)) return false;
  const AttackPair& range = enemy_->getCurrentAttackRange();
  float r = ovn::randomFloatRange(range.min, range.max);
  if (r < 1.0f && range.max > 1.0f) r = range.max;
  attackReach_ = r * r;
  return true;
}

// Measures depth along the view direction, not straight distance, so a drone far to the side can
// still count as too near. Without a camera the view is taken from the origin along +z, and
// without a manager the limit is 0.
bool EnemyControllerDrone::isInFrontOfView() const {
  Vector4 eye{};
  Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};
  if (const CameraController* camera = CameraController::getInstance()) {
    eye = camera->getViewEye(0);
    direction = ovn::math::normalize3(camera->getViewTarget(0) - eye);
  }
  const Vector4 offset = enemy_->getPosition() - eye;
  const float depth = offset.x * direction.x + offset.y * direction.y + offset.z * direction.z;
  const EnemyManager* enemies = EnemyManager::getInstance();
  return depth >= (enemies ? enemies->getViewDistance() : 0.0f);
}

// ---- Modes ----------------------------------------------------------------------------------

void EnemyControllerDrone::updateHover(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (needsHeightAdjust()) {
    setMode(kModeAdjustHeight);
    return;
  }
  // A negative timer means no countdown. A timer of exactly 0 still enters and expires on the
  // first update with a positive dt.
  if (modeTimer_ >= 0.0f) {
    modeTimer_ -= dt;
    if (modeTimer_ < 0.0f) {
      if (scout_) {
        pickPatrolPoint(alerted_ ? PatrolKind::kAway : PatrolKind::kNear, Vector4{});
        setMode(kModeTravel);
        return;
      }
      const EnemyManager* enemies = EnemyManager::getInstance();
      if (!(enemies && enemies->getTestSwitch())) {
        setMode(kModeAttack);
        return;
      }
      // With the test switch on, the drone stays in hover. The tiny wait makes the timer expire
      // again shortly, so the switch is looked at again and attacks resume soon after it goes off.
      modeTimer_ = 0.01f;
    }
  }
  if (scout_) {
    applyHoverRadius();
  } else {
    restoreMoveSpeed();
  }
  ovn::WeakHandle handle;
  const ActorBase* target = e->getTarget(handle) ? handle.get<ActorBase>() : nullptr;
  if (!target) return;
  if (!scout_) e->setFaceTarget(true);
  if (isDying(*target)) {
    e->returnToIdle();
    return;
  }
  switch (e->getActionMode()) {
    case kEnemyClassStanding:
      attackInterval_ -= dt;
      if (attackInterval_ > 0.0f) break;
      if (e->isNearUnit(1.0f)) {
        const float engage = unit->getEngageDistance();
        // At its anchor the drone holds its place unless the target has come within the engage
        // distance, in which case it looks for a point farther out. Away from the anchor it walks
        // back instead.
        if (horizontalDistanceSq(e->getPosition(), target->getPosition()) < engage * engage) pickApproachPoint();
      } else {
        e->changeState(STATE_ENEMY_BASE_WALK, false, 0);
      }
      break;
    case kEnemyClassMoving:
      // Scouts cover ground in travel mode, so one still walking on arrival in hover is stopped at
      // once.
      if (scout_) {
        e->returnToIdle();
      } else if (e->isNearUnit(1.0f) && unit->getUnitMode() == 2) {
        e->returnToIdle();
        attackInterval_ = drawFrom(unit->waitRange);
      }
      break;
    default: break;
  }
}

void EnemyControllerDrone::updateAttack(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (scout_) {
    setMode(kModeHover);
    return;
  }
  const EnemyManager* enemies = EnemyManager::getInstance();
  const MotionCommandRuntime* runtime = e->getMotionCommand();
  if (enemies && enemies->getTestSwitch() && runtime && runtime->isPlaying()) {
    setMode(kModeHover);
    e->returnToIdle();
    return;
  }
  if (needsHeightAdjust()) {
    setMode(kModeAdjustHeight);
    return;
  }
  // The countdown pauses during an attack, so running out of time cannot cut one short.
  if (modeTimer_ >= 0.0f && e->getActionMode() != kEnemyClassAttacking) {
    modeTimer_ -= dt;
    if (modeTimer_ < 0.0f) {
      modeTimer_ = 0.0f;
      setMode(kModeHover);
      return;
    }
  }
  restoreMoveSpeed();
  e->setFaceTarget(true);
  if (!e->isSetupComplete()) setMode(kModeHover);
  ovn::WeakHandle handle;
  const ActorBase* target = e->getTarget(handle) ? handle.get<ActorBase>() : nullptr;
  if (!target || !target->isActorActive()) {
    setMode(kModeHover);
    // The flying unit holds while its drones fly about its anchor.
    unit->fireEvent(EnemyUnitBase::EVENT_HOLD);
    return;
  }
  if (isDying(*target)) {
    if (e->getActionMode() != kEnemyClassAttacking) {
      e->returnToIdle();
      setMode(kModeHover);
    } else if (e->isCurrentStateFinished()) {
      e->clearCurrentAttack();
      e->returnToIdle();
      setMode(kModeHover);
    }
  }
  const float d2 = horizontalDistanceSq(e->getPosition(), target->getPosition());
  switch (e->getActionMode()) {
    case kEnemyClassStanding: {
      attackInterval_ -= dt;
      if (attackInterval_ > 0.0f) break;
      if (!chooseAttack()) {
        setMode(kModeHover);
        e->returnToIdle();
        break;
      }
      const AttackPair& range = e->getCurrentAttackRange();
      const bool inRange = d2 >= range.min * range.min && d2 <= range.max * range.max;
      if (inRange && heightError() < kHeightTolerance) {
        e->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
      } else {
        repositionForAttack(*target);
      }
      break;
    }
    case kEnemyClassMoving:
      // An attack already chosen is kept during the walk, along with its drawn reach. A new one is
      // picked only if the id has been cleared.
      if (e->getCurrentAttackId() == 0 && !chooseAttack()) {
        setMode(kModeHover);
        e->returnToIdle();
        break;
      }
      if (d2 <= attackReach_) {
        e->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
      } else if (e->isCurrentStateFinished()) {
        e->returnToIdle();
        attackInterval_ = drawFrom(unit->waitRange);
      }
      break;
    case kEnemyClassAttacking: {
      // Besides running its course, an attack ends early when the view option is lost, when the
      // drone is less than 0.8 above the target, or when it is too close in front of the camera.
      const bool over = e->isCurrentStateFinished() || !e->hasViewOption() ||
                        e->getPosition().y - target->getPosition().y < 0.8f || !isInFrontOfView();
      if (!over) break;
      e->clearCurrentAttack();
      e->setModeAttackCount(e->getModeAttackCount() + 1);
      // With a limit of 3, the first and second attacks are followed by the short series interval.
      // The third sends the drone to hover, which clears the count, and attackInterval_ carries
      // the longer draw over into that mode.
      if (e->getModeAttackCount() < unit->getAttackLimit()) {
        attackInterval_ = unit->getSeriesInterval();
      } else {
        setMode(kModeHover);
        attackInterval_ = drawFrom(unit->waitRange);
      }
      e->returnToIdle();
      break;
    }
    default:
      if (e->isCurrentStateFinished()) {
        e->clearCurrentAttack();
        e->returnToIdle();
      }
      break;
  }
}

// Waits until the hit is over, then walks until the drone is back within its unit's sub-areas. No
// anchor is set here, so the walk uses the one the unit already has. Without an area manager the
// return test cannot succeed.
void EnemyControllerDrone::updateRecover(float) {
  Actor_EnemyBase* e = enemy_;
  const EnemyUnitBase* unit = e->getUnit();
  if (e->isHit()) return;
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (areas && areas->isInSubAreaRange(unit->getAreaId(), unit->getSubAreaMask(), e->getPosition())) {
    e->returnToIdle();
    setMode(kModeHover);
    return;
  }
  restoreMoveSpeed();
  e->changeState(STATE_ENEMY_BASE_WALK, false, 0);
}

void EnemyControllerDrone::updateAdjustHeight(float) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  e->setMoveCollisionSwitch(false);
  e->addActorFlags(ActorBase::kActorAirborne);
  if (scout_) {
    applyHoverRadius();
  } else {
    restoreMoveSpeed();
  }
  if (e->getActionMode() != kEnemyClassMoving) {
    float ground = 0.0f;
    const Vector4 at = e->getPosition();
    // The probe starts 3 above the drone, so ground it has sunk slightly into is still found. The
    // anchor goes straight below, with the flight height given separately, which makes the
    // correction a vertical one. If no ground is found, a new approach point is tried instead.
    if (groundUnder(at, 3.0f, -50.0f, ground)) {
      unit->setAnchor(Vector4{at.x, ground, at.z, at.w}, flightHeight_);
      unit->fireEvent(EnemyUnitBase::EVENT_HOLD);
      e->changeState(STATE_ENEMY_BASE_WALK, false, 0);
    } else {
      setMode(kModeHover);
      pickApproachPoint();
    }
  } else if (e->isNearUnit(1.0f)) {
    e->returnToIdle();
    attackInterval_ = drawFrom(unit->waitRange);
    setMode(kModeHover);
  }
}

void EnemyControllerDrone::updateTravel(float dt) {
  Actor_EnemyBase* e = enemy_;
  const EnemyUnitBase* unit = e->getUnit();
  probeTimer_ -= dt;
  switch (e->getActionMode()) {
    case kEnemyClassStanding:
      e->changeState(STATE_ENEMY_BASE_WALK, false, 0);
      applyHoverRadius();
      break;
    case kEnemyClassMoving:
      // Looks for obstacles about once a second. On a hit only the anchor moves: the drone is
      // already walking, so it needs no new state change to take the detour.
      if (probeTimer_ <= 0.0f) {
        Actor_EnemyBase::FreeDirectionProbe probe;
        e->probeFreeDirection(probe, 6, 2.0f);
        if (probe.anyHit) {
          pickPatrolPoint(PatrolKind::kObstacle, probe.direction);
          setMode(kModeTravel);
        }
        probeTimer_ = 1.0f;
      }
      break;
    default: break;
  }
  // Compares squares, so 0.16 means arrival within 0.4 of the anchor, with height ignored.
  if (horizontalDistanceSq(e->getPosition(), unit->getAnchor()) <= 0.16f) setMode(kModeHover);
}

// Fades a scout out and takes it from its unit in steps, so the setup runs once per entry into the
// mode. The fade drops by 1.5 a second from 1 and reaches zero after about 0.67 seconds, well
// before the 2 second timer lets the drone leave.
void EnemyControllerDrone::updateVanish(float dt) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (isDying(*e)) setMode(kModeLeaving);
  switch (step_) {
    case 0:
      playEffect(*e, kVanishEffect);
      e->returnToIdle();
      e->setAutoFade(false);
      e->setFade(1.0f);
      e->addBehaviourFlags(Actor_EnemyBase::kBehaviourNoHit);
      e->setCollisionEnabled(false);
      unit->setBehaviourBit(kUnitVanishing);
      unit->clearStateFlags(kUnitStateShown);
      unit->addStateFlags(kUnitStateVanished);
      modeTimer_ = 2.0f;
      step_ = 1;
      break;
    case 1:
      modeTimer_ -= dt;
      e->setFade(e->getFadeValue() - 1.5f * dt);
      if (modeTimer_ <= 0.0f) {
        e->leaveUnit(true);
        unit->setMode(kUnitModeNone);
        step_ = 2;
      }
      break;
    default: break;
  }
}

// ---- Points ---------------------------------------------------------------------------------

void EnemyControllerDrone::pickApproachPoint() {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  ovn::WeakHandle handle;
  const ActorBase* target = e->getTarget(handle) ? handle.get<ActorBase>() : nullptr;
  if (!target || !unit) return;
  // Puts the anchor at the drone first, so if no candidate passes, the unit is left holding the
  // present position rather than an old goal.
  unit->setAnchor(e->getPosition(), 0.0f);
  restoreMoveSpeed();
  const Vector4 aim = EnemyManager::getTargetPosition(*e, *target, false);
  float yaw = 0.0f;
  if (const CameraController* camera = CameraController::getInstance()) {
    const Vector4 view = camera->getViewTarget(0) - camera->getViewEye(0);
    yaw = std::atan2(view.x, view.z);
  }
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  const float engage = unit->getEngageDistance();
  bool found = false;
  Vector4 best;
  float bestSq = -1.0f;
  // Makes three tries within 60 degrees of the camera's yaw, between one and three engage
  // distances from the target, and keeps the one farthest out. With an engage distance of 5 that
  // means 5 to 15 before obstacles. bestSq starts at -1 so that even a candidate at distance 0 can
  // win.
  for (std::int32_t attempt = 0; attempt < 3; ++attempt) {
    const float r = ovn::randomFloatRange(engage, 3.0f * engage);
    const float angle = yaw + ovn::randomFloatRange(-ovn::math::kPi / 3.0f, ovn::math::kPi / 3.0f);
    Vector4 candidate = aim + headingVector(angle) * r;
    jux::CollisionHitList hits;
    if (collision && collision->sweepSphereNearest(aim, candidate, 3, 3.0f, nullptr, &hits) && hits.count() > 0) {
      const Vector4 back = aim - hits.at(0).position;
      const float length = std::sqrt(back.x * back.x + back.y * back.y + back.z * back.z);
      // A blocked candidate is pulled 0.5 from the hit back toward the target. The length test
      // avoids dividing by zero when the hit lies on the target point itself.
      candidate = length > 0.0f ? hits.at(0).position + back * (0.5f / length) : hits.at(0).position;
    }
    if (!areas || !areas->isInSubAreaRange(unit->getAreaId(), unit->getSubAreaMask(), candidate)) continue;
    const float d2 = enemy_control::distanceSq(candidate, aim);
    if (d2 > bestSq) {
      bestSq = d2;
      best = candidate;
      found = true;
    }
  }
  if (!found) return;
  float ground = 0.0f;
  if (groundUnder(best, 0.0f, -50.0f, ground)) best.y = ground;
  unit->setAnchor(best, flightHeight_);
  e->changeState(STATE_ENEMY_BASE_WALK, false, 0);
}

// Sends the drone over the target when its chosen attack is out of range or its height is off. A
// target outside the unit's sub-areas costs a series interval before the next try. Without an
// attack opening nothing is set, so the standing drone asks again on the next update.
void EnemyControllerDrone::repositionForAttack(const ActorBase& target) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  const EnemyManager* enemies = EnemyManager::getInstance();
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  const Vector4 aim = EnemyManager::getTargetPosition(*e, target, false);
  if (!areas || !areas->isInSubAreaRange(unit->getAreaId(), unit->getSubAreaMask(), aim)) {
    attackInterval_ = unit->getSeriesInterval();
    return;
  }
  if (!enemies || !enemies->hasAttackOpening(unit->getAreaId(), unit->getSubAreaMask(), unit->getUnitKind(),
                                             (unit->getOptionBits() & kOptionSide) != 0)) {
    return;
  }
  unit->setAnchor(e->getPosition(), 0.0f);
  restoreMoveSpeed();
  Vector4 point = aim;
  float ground = 0.0f;
  if (groundUnder(point, 0.0f, -50.0f, ground)) point.y = ground;
  unit->setAnchor(point, flightHeight_);
  e->changeState(STATE_ENEMY_BASE_WALK, false, 0);
}

// Places a scout's next anchor relative to where it is now, at its present height. freeDirection
// matters only for kObstacle. The caller sets travel mode, which starts the walk.
void EnemyControllerDrone::pickPatrolPoint(PatrolKind kind, const Vector4& freeDirection) {
  Actor_EnemyBase* e = enemy_;
  EnemyUnitBase* unit = e->getUnit();
  if (!unit) return;
  float heading = 0.0f;
  float distance = 0.0f;
  switch (kind) {
    case PatrolKind::kNear:
      heading = ovn::randomFloatRange(0.0f, ovn::math::kTwoPi);
      distance = ovn::randomFloatRange(nearPatrolMin_, nearPatrolMax_);
      break;
    case PatrolKind::kAway:
      if (const ActorBase* player = playerActor()) {
        const Vector4 away = e->getPosition() - player->getPosition();
        // Spreading by up to 90 degrees either side of the direction away from the player keeps
        // the heading out of the half facing the player.
        heading = std::atan2(away.x, away.z) + ovn::randomFloatRange(-ovn::math::kHalfPi, ovn::math::kHalfPi);
      } else {
        heading = ovn::randomFloatRange(0.0f, ovn::math::kTwoPi);
      }
      distance = ovn::randomFloatRange(farPatrolMin_, farPatrolMax_);
      break;
    case PatrolKind::kObstacle:
      heading = std::atan2(freeDirection.x, freeDirection.z) +
                ovn::randomFloatRange(-ovn::math::kHalfPi, ovn::math::kHalfPi);
      distance = ovn::randomFloatRange(farPatrolMin_, farPatrolMax_);
      break;
  }
  unit->setAnchor(e->getPosition() + headingVector(heading) * distance, 0.0f);
  applyHoverRadius();
}

}  // namespace vask
