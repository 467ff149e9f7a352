/*
 * Moves enemies about: turning on the spot, walking, flying, running, warping to their unit and
 * withdrawing by shrinking away. Each state's enter resets its phase or flags and update advances
 * them frame by frame. The ground walk and the run steer a velocity toward the home position,
 * while the fly walk heads for the unit's own point; all three hand the frame's step to the enemy
 * as its knock displacement. The labels follow the movement, chosen by the angle between facing
 * and path. A state can be left in mid-phase, so its exit must take back the flags, and for the
 * two shrinking states the scale, that it changed.
 */
#include "game/enemy/state/enemy_move_states.h"

#include <cmath>

#include "game/actor/actor_geometry.h"
#include "game/actor/model_fade_component.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/kind/actor_queen_drone.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"

namespace vask {
namespace math = ovn::math;
using math::Vector4;
namespace {

constexpr float kMoveStatesPi = 3.14159265358979f;
// Angles below this are not worth a turn or a new label.
constexpr float kSmallAngle = 5.0f * 2.0f * kMoveStatesPi / 360.0f;
// A walking member of an engaged unit stops to face a target this far off
// its facing.
constexpr float kTargetOffFacing = 1.1781f;
constexpr float kEndFrameEpsilon = 1.1920929e-7f;
constexpr float kReplanSeconds = 0.5f;
constexpr std::int32_t kMoveStatesStopMode = 1;
// A unit whose members turn as their leader does.
constexpr std::int32_t kOptionFollowLeaderTurn = 10;
// The holding unit mode: its flying members glide straight in.
constexpr std::int32_t kModeHold = 2;
constexpr std::int32_t kMoveStatesKindSoulSword = 604;
constexpr std::int32_t kMoveStatesKindQueenDrone = 605;
// The queen's guard phases the flight reads.
constexpr std::int32_t kGuardOpen = 0;
constexpr std::int32_t kGuardGuarding = 1;
constexpr std::int32_t kGuardResting = 3;
constexpr float kQueenRunTurnRate = 3.0f;
// The fly walk reaches its wanted speed, or stops, in this time.
constexpr float kFlyEaseSeconds = 0.3f;
// The run's arrival radii, loosely (kControlRun) and exactly.
constexpr float kRunArriveLoose = 5.0f;
constexpr float kRunArrive = 0.5f;
constexpr float kRunCheckSeconds = 0.5f;
// The controller mode whose runs are never found stuck.
constexpr std::int32_t kControllerModeNoStuckCheck = 5;

Vector4 moveStatesScaled(const Vector4& v, float k) { return Vector4{v.x * k, v.y * k, v.z * k, v.w * k}; }
float lengthSq3(const Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float clampUnitRange(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
// x limited to plus or minus limit.
float limited(float x, float limit) { return x > limit ? limit : (x < -limit ? -limit : x); }
// v turned about the vertical axis by angle (the yaw direction).
Vector4 turnedAboutY(const Vector4& v, float angle) {
  // This adds angle to the yaw of v, with yaw 0 along +z and a quarter turn along +x: (0, 0, 1)
  // turned by half pi becomes (1, 0, 0). Height and w pass through unchanged.
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return Vector4{v.x * c + v.z * s, v.y, -v.x * s + v.z * c, v.w};
}
// signedAngleBetween without touching its arguments.
float angleBetween(Vector4 from, Vector4 to) { return signedAngleBetween(from, to); }

void moveStatesSetYaw(Actor_EnemyBase& e, float yaw) {
  Vector4 rotation = e.getRotation();
  rotation.y = wrapAngle(yaw);
  e.setRotation(rotation);
}

// Turns the yaw toward point by at most step.
void yawToward(Actor_EnemyBase& e, const Vector4& point, float step) {
  // An error of 5 degrees or less is left alone, which keeps the enemy from trembling about its
  // goal. Otherwise the turn is the smaller of the error and step: 30 degrees off with a step of 4
  // turns 4, and 6 degrees off with a step of 10 turns 6, so it cannot overshoot.
  const float angle = signedAngleToTarget(e.getPosition(), e.getRotation().y, point);
  if (std::fabs(angle) > kSmallAngle) moveStatesSetYaw(e, e.getRotation().y + limited(angle, step));
}

void setLayerSpeed(Actor_EnemyBase& e, float speed) {
  if (AnimatedModel* model = e.getModel(-1)) model->setMotionSpeed(0, speed);
}

// Layer 0's frame over its end frame, within [0, 1]; 0 without a model.
float motionFraction(Actor_EnemyBase& e) {
  AnimatedModel* model = e.getModel(-1);
  if (!model) return 0.0f;
  float end = model->getMotionEndFrame(0);
  // An end frame of about 0 would divide by zero, so it counts as 1. Otherwise frame 10 of a 40
  // frame motion gives 0.25, by which the turns scale their angle.
  if (std::fabs(end) <= kEndFrameEpsilon) end = 1.0f;
  return clampUnitRange(model->getMotionFrame(0) / end);
}

bool unitEngaged(const EnemyUnitBase* unit) {
  return unit && (unit->getStatusBits() & EnemyUnitBase::kStatusEngaged) != 0;
}

// The queen's recovery time, which its controller sets and its kind counts
// down.
float queenCooldown(const Actor_EnemyBase& e) {
  const auto* queen = dynamic_cast<const Actor_QueenDrone*>(&e);
  // Other kinds read as 0, the same as a queen that has recovered, so callers can test the value
  // without checking the cast themselves.
  return queen ? queen->getCooldown() : 0.0f;
}

EnemyManager* enemyManager() { return EnemyManager::getInstance(); }
// Without a manager the answer is false, which callers take as the members being active.
bool membersAiOff() { return enemyManager() && enemyManager()->isAiOffAll(); }

// The common effect of an enemy appearing or vanishing (the big enemies'
// own).
void playAppearEffect(Actor_EnemyBase& e, const Vector4& at) {
  if (EnemyManager* enemies = enemyManager()) enemies->playEnemyEffect(e.isBigEnemy() ? 1 : 0, at, &e, false, Vector4{});
}

Vector4 appliedScale(const Actor_EnemyBase& e) { return e.slot(e.getModelSlot()).scale; }

ModelFadeComponent* fadeComponent(Actor_EnemyBase& e) {
  return dynamic_cast<ModelFadeComponent*>(e.getComponents().find(ModelFadeComponent::kKind, 0));
}

bool continueLabel(MotionCommandRuntime* commands, const char* label) {
  return commands && commands->playByName(label, kMoveStatesStopMode, false, false);
}

// The enemy's valid own target and its point, as the targeting computes it.
bool moveStatesTargetPoint(Actor_EnemyBase& e, Vector4& point) {
  ovn::WeakHandle target;
  // On false, point is left as the caller passed it and must not be used.
  if (!e.getTarget(target)) return false;
  point = EnemyManager::getTargetPosition(e, target, false);
  return true;
}

}  // namespace

EnemyWalkLabel enemyWalkLabel(float angle) {
  // The ranges are half open, so each border belongs to one label: exactly 45 degrees is already
  // WALK_LEFT and exactly -45 still WALK_1. The strafe value is the turn that leads from the path
  // back to the facing: a path 90 degrees to the left gives -90, and 90 - 90 = 0 means the body
  // already faces as it should. The numbers start at 1 so that 0 can stand for no label yet.
  if (angle >= -kMoveStatesPi / 4.0f && angle < kMoveStatesPi / 4.0f) return {"WALK_1", 0.0f, 1};
  if (angle >= kMoveStatesPi / 4.0f && angle < 3.0f * kMoveStatesPi / 4.0f)
    return {"WALK_LEFT", -kMoveStatesPi / 2.0f, 2};
  if (angle >= 3.0f * kMoveStatesPi / 4.0f || angle < -3.0f * kMoveStatesPi / 4.0f)
    return {"WALK_BACK", kMoveStatesPi, 3};
  return {"WALK_RIGHT", kMoveStatesPi / 2.0f, 4};
}

// An amount of 0 takes the left label, so a turn has a label to play even when there is no angle
// to cover.
const char* enemyTurnLabel(float amount) { return amount < 0.0f ? "TURN_RIGHT_1" : "TURN_LEFT_1"; }

// ---- 59: turn ---------------------------------------------------------------------------------------

State_EnemyBase_Turn::State_EnemyBase_Turn(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_TURN", STATE_ENEMY_BASE_TURN) {}

void State_EnemyBase_Turn::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassMoving);
  e.addActorFlags(Actor_EnemyBase::kMovingFlag);
  e.clearUpdateFlags(Actor_EnemyBase::kUpdateMotionMove);
  // Phase 1 measures the angle and starts the label, 2 turns with the label's progress, 3 turns at
  // a rate of its own, and 0 is done. The measuring waits for the first update, so it uses the
  // position and yaw of that frame.
  phase_ = 1;
  startYaw_ = 0.0f;
  turnAmount_ = 0.0f;
  turned_ = 0.0f;
  turnPoint_ = e.getTurnTarget();
}

void State_EnemyBase_Turn::update(float dt) {
  Actor_EnemyBase& e = enemy();
  if (phase_ == 1) {
    startYaw_ = e.getRotation().y;
    const EnemyUnitBase* unit = e.getUnit();
    // The leader itself takes the other branch. A member adds the leader's angle to its own yaw:
    // if the leader is 40 degrees off the point, each such member turns by 40 degrees, whatever
    // its own angle to the point is.
    if (unit && unit->hasOptionBit(kOptionFollowLeaderTurn) && !e.isUnitLeader()) {
      // The member turns as its leader would; without a leader not at all.
      const Actor_EnemyBase* leader = unit->getLeader();
      turnAmount_ = leader ? signedAngleToTarget(leader->getPosition(), leader->getRotation().y, turnPoint_) : 0.0f;
    } else {
      turnAmount_ = signedAngleToTarget(e.getPosition(), startYaw_, turnPoint_);
    }
    if (!play(enemyTurnLabel(turnAmount_))) {
      e.returnToIdle();
      setFinished(true);
      return;
    }
    setLayerSpeed(e, 1.0f);
    phase_ = e.getCharaId() == kMoveStatesKindSoulSword ? 3 : 2;
    return;
  }
  if (phase_ == 2) {
    // The yaw is computed from the start yaw and not added up, so frame times leave no drift. When
    // the label has finished, the fraction stays 1 and the yaw lands on the full amount; a 90
    // degree turn stands at 22.5 after a quarter of the motion.
    float fraction = 1.0f;
    if (isLabelFinished()) {
      setFinished(true);
      phase_ = 0;
    } else {
      fraction = motionFraction(e);
    }
    moveStatesSetYaw(e, startYaw_ + fraction * turnAmount_);
  } else if (phase_ == 3) {
    // The sword turns at half its rate until it has turned the whole way.
    const float step = e.getTurnSpeed() * 0.5f * dt;
    turned_ += step;
    // turned_ sums the steps without their sign and is compared with the size of the angle. The
    // last frame sets the end yaw outright, since the step that crosses the limit would carry the
    // turn past it.
    if (turned_ >= std::fabs(turnAmount_)) {
      moveStatesSetYaw(e, startYaw_ + turnAmount_);
      setFinished(true);
      phase_ = 0;
    } else {
      moveStatesSetYaw(e, e.getRotation().y + (turnAmount_ < 0.0f ? -step : step));
    }
  }
}

void State_EnemyBase_Turn::exit(std::uint32_t) {
  enemy().removeActorFlags(Actor_EnemyBase::kMovingFlag);
  phase_ = 0;
}

// ---- 4: walk ----------------------------------------------------------------------------------------

State_EnemyBase_Walk::State_EnemyBase_Walk(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_WALK", STATE_ENEMY_BASE_WALK) {}

void State_EnemyBase_Walk::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassMoving);
  e.addActorFlags(Actor_EnemyBase::kMovingFlag);
  e.clearUpdateFlags(Actor_EnemyBase::kUpdateMotionMove);
  velocity_ = Vector4{};
  replanTimer_ = 0.0f;
  strafe_ = 0.0f;
  label_ = "";
  startPosition_ = e.getPosition();
  progressTimer_ = 0.0f;
  speed_ = e.getMoveSpeed();
  if (const EnemyUnitBase* unit = e.getUnit()) speed_ *= unit->randomChoice();
  // The two factors belong together: braking from full speed v at 4v takes v * v / (2 * 4v) = v /
  // 8, which is the slowing distance. A speed of 2 gives an acceleration of 8 and a slowing
  // distance of 0.25. Changing one factor without the other breaks that match.
  acceleration_ = speed_ * 4.0f;
  slowingDistance_ = speed_ * 0.125f;
  phase_ = 0;
}

void State_EnemyBase_Walk::update(float dt) {
  Actor_EnemyBase& e = enemy();
  const bool faceTarget = e.hasControlFlag(Actor_EnemyBase::kControlFaceTarget);
  Vector4 home;
  e.getHomePosition(home);
  // Phase 0 decides whether a turn must come first, 1 turns with the turn label, and 2 walks.
  // Phase 0 can pass straight on to 2 within one update, so the first step is taken in the frame
  // the walk label starts.
  if (phase_ == 0) {
    if (e.isBigEnemy() || !faceTarget) {
      startYaw_ = e.getRotation().y;
      turnAmount_ = signedAngleToTarget(e.getPosition(), startYaw_, home);
      if (std::fabs(turnAmount_) > kSmallAngle) {
        continueLabel(runtime(), enemyTurnLabel(turnAmount_));
        setLayerSpeed(e, 1.0f);
        phase_ = 1;
        checkProgress(dt);
        return;
      }
      startWalking();
    } else {
      // Keeping its face on the target: the walk starts once it faces it.
      Vector4 point;
      // Without an engaged unit or a valid target there is nothing to face, and the walk starts at
      // once.
      if (unitEngaged(e.getUnit()) && moveStatesTargetPoint(e, point)) {
        const float angle = signedAngleToTarget(e.getPosition(), e.getRotation().y, point);
        if (std::fabs(angle) > kSmallAngle) {
          moveStatesSetYaw(e, e.getRotation().y + limited(angle, e.getTurnSpeed() * dt));
          checkProgress(dt);
          return;
        }
      }
      startWalking();
    }
    // startWalking sends the enemy back to wait when it has no command runtime. If that has
    // already changed the state, this one must not go on steering or checking progress for the
    // state that replaced it; the same test follows the other calls that can leave the walk.
    if (e.getCurrentState() != this) return;
  } else if (phase_ == 1) {
    float fraction = 1.0f;
    if (isLabelFinished()) {
      startWalking();
      if (e.getCurrentState() != this) return;
    } else {
      fraction = motionFraction(e);
    }
    // When the label has just finished, the fraction is 1, so the yaw reaches its goal exactly
    // before the first walking step is taken below.
    moveStatesSetYaw(e, startYaw_ + fraction * turnAmount_);
  }
  if (phase_ == 2) {
    walk(dt);
    if (e.getCurrentState() != this) return;
  }
  checkProgress(dt);
}

void State_EnemyBase_Walk::startWalking() {
  Actor_EnemyBase& e = enemy();
  if (!runtime()) {
    e.returnToIdle();
    return;
  }
  const EnemyUnitBase* unit = e.getUnit();
  // Big enemies and members of a unit that is not engaged walk forward, having turned toward home
  // in phase 0. The others keep their facing and pick the label whose legs fit the direction to
  // home.
  if (!unit || !unitEngaged(unit) || e.isBigEnemy()) {
    label_ = "WALK_1";
    strafe_ = 0.0f;
  } else {
    Vector4 home;
    e.getHomePosition(home);
    const EnemyWalkLabel choice = enemyWalkLabel(angleBetween(e.getForward(), home - e.getPosition()));
    label_ = choice.label;
    strafe_ = choice.strafe;
  }
  continueLabel(runtime(), label_);
  setLayerSpeed(e, e.walkMotionRate(e.getMoveSpeed(), label_));
  replanTimer_ = kReplanSeconds;
  phase_ = 2;
}

bool State_EnemyBase_Walk::chooseDirection(float angle) {
  // Restarting the timer holds the new label for half a second, which keeps the legs from
  // flickering between two labels when the path lies near a border.
  replanTimer_ = kReplanSeconds;
  if (!runtime()) {
    enemy().returnToIdle();
    setFinished(true);
    return false;
  }
  const EnemyWalkLabel choice = enemyWalkLabel(angle);
  label_ = choice.label;
  strafe_ = choice.strafe;
  continueLabel(runtime(), label_);
  return true;
}

void State_EnemyBase_Walk::walk(float dt) {
  Actor_EnemyBase& e = enemy();
  Vector4 home;
  e.getHomePosition(home);
  Vector4 w = home - e.getPosition();
  replanTimer_ -= dt;
  // The distance is taken before the height is dropped from w: arrival counts the full distance,
  // while a ground enemy is steered only in the plane.
  const float distanceSq = lengthSq3(w);
  if (!e.isFlying()) w.y = 0.0f;
  if (distanceSq <= kArriveSq) {
    e.returnToIdle();
    setFinished(true);
    return;
  }
  velocity_ = steerVelocity(speed_, acceleration_, dt, velocity_, w, slowingDistance_);
  // The displacement is this frame's step and not a speed: a velocity of 3 over 0.02 seconds gives
  // 0.06. The motion rate follows the steered velocity, so the feet slow down with the body as it
  // brakes.
  e.knockDisplacement() = moveStatesScaled(velocity_, dt);
  setLayerSpeed(e, e.isFlying() ? 1.0f : e.walkMotionRate(std::sqrt(lengthSq3(velocity_)), label_));

  const Vector4 forward = e.getForward();
  const bool big = e.isBigEnemy();
  const bool engaged = unitEngaged(e.getUnit());
  // The side to strafe to when the path has swung past a quarter turn.
  const auto strafeNeeded = [&]() {
    // The strafe angle is taken off first, so this measures how far the path has left the
    // direction the current label covers. Under WALK_LEFT (strafe -90) a path at 90 degrees gives
    // 0, and one at -20 gives 110 and calls for a new label. The quarter turn is wider than the 45
    // degrees at which a label is chosen, so small swings do not change it.
    const float d = wrapAngle(angleBetween(w, forward) - strafe_);
    return !big && std::fabs(d) > kMoveStatesPi / 2.0f && engaged;
  };
  if (e.hasControlFlag(Actor_EnemyBase::kControlFaceTarget)) {
    // The update keeps the facing on the target; the legs follow the path.
    if (replanTimer_ <= 0.0f && std::fabs(angleBetween(forward, velocity_)) > kSmallAngle && strafeNeeded()) {
      chooseDirection(angleBetween(forward, w));
    }
    return;
  }
  // For a sideways or backward label this is the facing that fits the path, not the path itself.
  // Comparing the facing with the raw velocity would turn a strafing enemy into its path and undo
  // the strafe.
  const Vector4 travel = turnedAboutY(velocity_, strafe_);
  if (replanTimer_ > 0.0f) return;
  Vector4 point;
  if (!big && engaged && moveStatesTargetPoint(e, point) &&
      std::fabs(signedAngleToTarget(e.getPosition(), e.getRotation().y, point)) >= kTargetOffFacing) {
    phase_ = 0;
    continueLabel(runtime(), "WAIT_1");
    return;
  }
  const float offTravel = angleBetween(forward, travel);
  if (std::fabs(offTravel) <= kSmallAngle) return;
  if (strafeNeeded()) {
    chooseDirection(angleBetween(forward, w));
  } else {
    // The timer is not restarted here, so once it has run out the yaw is corrected in each frame
    // until a new label is chosen.
    moveStatesSetYaw(e, e.getRotation().y + limited(offTravel, e.getTurnSpeed() * dt));
  }
}

bool State_EnemyBase_Walk::checkProgress(float dt) {
  Actor_EnemyBase& e = enemy();
  progressTimer_ += dt;
  if (progressTimer_ <= 1.0f) return true;
  // Blocked: less than a tenth of the speed (squared) in a second.
  const bool stuck = lengthSq3(e.getPosition() - startPosition_) < speed_ / 10.0f;
  startPosition_ = e.getPosition();
  progressTimer_ = 0.0f;
  if (!stuck) return true;
  e.returnToIdle();
  setFinished(true);
  phase_ = 0;
  return false;
}

void State_EnemyBase_Walk::exit(std::uint32_t) {
  Actor_EnemyBase& e = enemy();
  phase_ = 0;
  velocity_ = Vector4{};
  // Without this the next state would begin with the walk's last step still set as its
  // displacement.
  e.knockDisplacement() = Vector4{};
  e.removeActorFlags(Actor_EnemyBase::kMovingFlag);
}

// ---- 4 (flying kinds): fly walk -----------------------------------------------------------------

State_EnemyBase_FlyWalk::State_EnemyBase_FlyWalk(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_WALK", STATE_ENEMY_BASE_WALK) {}

void State_EnemyBase_FlyWalk::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassMoving);
  e.addActorFlags(Actor_EnemyBase::kMovingFlag);
  e.clearUpdateFlags(Actor_EnemyBase::kUpdateMotionMove);
  labelNumber_ = 0;
  speed_ = 0.0f;
  straight_ = 0;
  run_ = 0;
  approach_ = Vector4{};
  // Only a queen that is resting or still recovering starts with the run. The label number stays 0
  // meanwhile, which matches no walk label, so the first update after the run is sure to pick one.
  if (e.getCharaId() == kMoveStatesKindQueenDrone && (e.getGuardPhase() == kGuardResting || queenCooldown(e) > 0.0f)) {
    run_ = 1;
    e.setLookTargetRotRate(kQueenRunTurnRate);
  }
  if (run_) playOrWait("RUN");
}

void State_EnemyBase_FlyWalk::update(float dt) {
  Actor_EnemyBase& e = enemy();
  EnemyUnitBase* unit = e.getUnit();
  ovn::WeakHandle target;
  // Without a unit or a valid target the frame is skipped whole. The code below relies on this
  // when it reads the unit and takes the target's position.
  if (!owner_ || !unit || !e.getTarget(target)) return;
  const Vector4 unitPoint = unit->getPosition();
  // The direction is fixed once, when the enemy is near its holding unit. From then on it glides
  // along that line while slowing down, even if the unit's point moves.
  if (!straight_ && unit->getUnitMode() == kModeHold && e.isNearUnit(1.0f)) {
    approach_ = math::normalize3(unitPoint - e.getPosition());
    straight_ = 1;
  }
  float wanted = run_ ? e.getRunSpeed() : e.getMoveSpeed();
  // Never faster than the unit's leader.
  if (wanted > unit->leaderSpeed()) wanted = unit->leaderSpeed();
  if (straight_) {
    // The speed changes by wanted / 0.3 per second: for a wanted speed of 6 that is 20 per second,
    // so full speed is gained or lost in 0.3 seconds. The glide ends only if it comes to rest near
    // the unit.
    speed_ -= wanted / kFlyEaseSeconds * dt;
    if (speed_ <= 0.0f) {
      speed_ = 0.0f;
      if (e.isNearUnit(1.0f)) setFinished(true);
    }
  } else if (wanted > speed_) {
    speed_ += wanted / kFlyEaseSeconds * dt;
    if (speed_ > wanted) speed_ = wanted;
  }
  const float step = dt * speed_;
  Vector4 t = unitPoint - e.getPosition();
  if (!straight_ && step * step > lengthSq3(t)) {
    // Within one step: on the point, and no further this frame.
    e.setPosition(unitPoint);
    return;
  }
  if (e.getCharaId() == kMoveStatesKindQueenDrone) {
    // The queen flies the area's way points toward the point.
    Vector4 wayPoint;
    e.steerToGoal(wayPoint, unitPoint, dt);
    t = wayPoint - e.getPosition();
  }
  // An approach without length has no direction to glide along, so the current way to the point is
  // used instead.
  const bool alongApproach = straight_ && lengthSq3(approach_) > 0.0f;
  Vector4 displacement = moveStatesScaled(alongApproach ? approach_ : math::normalize3(t), step);
  if (e.getCharaId() == kMoveStatesKindQueenDrone) {
    const float height = e.getPosition().y - unitPoint.y;
    // The queen's height has its own rates: open, she sinks at kind parameter B; guarding, she
    // climbs at A. Each applies only while the gap is larger than one frame's step, so she does
    // not pass the point's height: at a rate of 5 and 0.02 seconds the step is 0.1, and a gap of
    // 0.08 is left to the normal direction.
    if (e.getGuardPhase() == kGuardOpen && height > dt * e.getKindParamB()) {
      displacement.y = -dt * e.getKindParamB();
    } else if (e.getGuardPhase() == kGuardGuarding && -height > dt * e.getKindParamA()) {
      displacement.y = dt * e.getKindParamA();
    }
  }
  e.knockDisplacement() = displacement;
  if (CharaMoveCollision* body = e.getMoveCollision()) body->setFeet(e.getPosition() + displacement);
  if (run_) {
    // The run ends with the recovery time, but the walk label is chosen only in the next frame, as
    // this branch returns either way.
    if (e.getCharaId() == kMoveStatesKindQueenDrone && queenCooldown(e) <= 0.0f) run_ = 0;
    if (!straight_) e.turnTowards(dt, unitPoint, e.getLookTargetRotRate());
    return;
  }
  if (straight_) return;
  const Vector4 facing = e.hasControlFlag(Actor_EnemyBase::kControlFaceTarget) ? target.get<ActorBase>()->getPosition()
                                                                                   : unitPoint;
  const EnemyWalkLabel choice = enemyWalkLabel(angleBetween(facing - e.getPosition(), displacement));
  // The label is started only when its number changes; starting it in each frame would keep its
  // motion from getting on.
  if (choice.number == labelNumber_) return;
  labelNumber_ = choice.number;
  playOrWait(choice.label);
}

void State_EnemyBase_FlyWalk::exit(std::uint32_t) { enemy().removeActorFlags(Actor_EnemyBase::kMovingFlag); }

// ---- 9: run -----------------------------------------------------------------------------------------

State_EnemyBase_Run::State_EnemyBase_Run(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_RUN", STATE_ENEMY_BASE_RUN) {}

float State_EnemyBase_Run::speedAt(float distance, float walkSpeed, float runSpeed, float walkDistance,
                                   float runDistance) {
  // Between the two distances the speed is blended: walking at 2 and running at 6 with distances 4
  // and 8 gives 2 + 4 * (6 - 4) / 4 = 4 at distance 6. Equal distances return the run speed before
  // the division, which would otherwise be by zero.
  if (distance < walkDistance) return walkSpeed;
  if (distance > runDistance || walkDistance == runDistance) return runSpeed;
  return walkSpeed + (runSpeed - walkSpeed) * (distance - walkDistance) / (runDistance - walkDistance);
}

void State_EnemyBase_Run::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassMoving);
  e.addActorFlags(Actor_EnemyBase::kMovingFlag);
  // If the label cannot be played, phase_ is not set to 1, so update does no running.
  if (!playOrWait("RUN")) return;
  setLayerSpeed(e, e.walkMotionRate(e.getRunSpeed(), "RUN"));
  velocity_ = Vector4{};
  startPosition_ = e.getPosition();
  progressTimer_ = 0.0f;
  // The factor is drawn once per run and kept, because update recomputes the speed from the
  // distance in each frame; a new draw there would make the pace jump.
  if (const EnemyUnitBase* unit = e.getUnit()) speedFactor_ = unit->randomChoice();
  speed_ = speedFactor_ * e.getRunSpeed();
  acceleration_ = speed_ * 4.0f;
  slowingDistance_ = speed_ * 0.125f;
  phase_ = 1;
}

void State_EnemyBase_Run::update(float dt) {
  Actor_EnemyBase& e = enemy();
  if (phase_ == 0) {
    e.returnToIdle();
    return;
  }
  if (phase_ != 1) return;
  Vector4 home;
  e.getHomePosition(home);
  Vector4 w = home - e.getPosition();
  const float distanceSq = lengthSq3(w);
  if (!e.isFlying()) w.y = 0.0f;
  const float arrive = e.hasControlFlag(Actor_EnemyBase::kControlRun) ? kRunArriveLoose : kRunArrive;
  // With the run flag the enemy arrives within 5 units, otherwise within half a unit. The flag is
  // cleared on arrival and again in exit, so the loose radius holds for a single run even when
  // that is broken off.
  if (distanceSq <= arrive * arrive) {
    e.clearControlFlags(Actor_EnemyBase::kControlRun);
    e.returnToIdle();
    setFinished(true);
    return;
  }
  speed_ = speedFactor_ * speedAt(std::sqrt(distanceSq), e.getUnitWalkSpeed(), e.getRunSpeed(), e.getWalkDistance(),
                                  e.getRunDistance());
  // Both values follow the speed that was just recomputed, keeping the braking distance right as
  // the enemy slows toward home.
  acceleration_ = speed_ * 4.0f;
  slowingDistance_ = speed_ * 0.125f;
  velocity_ = steerVelocity(speed_, acceleration_, dt, velocity_, w, slowingDistance_);
  e.knockDisplacement() = moveStatesScaled(velocity_, dt);
  setLayerSpeed(e, e.walkMotionRate(std::sqrt(lengthSq3(velocity_)), "RUN"));
  yawToward(e, home, e.getTurnSpeed() * dt);
  if (e.activeControllerMode() == kControllerModeNoStuckCheck) return;
  progressTimer_ += dt;
  // The squared distance is held against a tenth of the speed: at 5 the limit is 0.5, so the enemy
  // must cover about 0.71 in the half second.
  if (progressTimer_ < kRunCheckSeconds) return;
  // Stuck: done, and the controller decides what follows.
  if (lengthSq3(e.getPosition() - startPosition_) < 0.1f * speed_) setFinished(true);
  startPosition_ = e.getPosition();
  progressTimer_ = 0.0f;
}

void State_EnemyBase_Run::exit(std::uint32_t) {
  Actor_EnemyBase& e = enemy();
  phase_ = 0;
  velocity_ = Vector4{};
  e.knockDisplacement() = Vector4{};
  e.removeActorFlags(Actor_EnemyBase::kMovingFlag);
  e.clearControlFlags(Actor_EnemyBase::kControlRun);
}

// ---- 44: warp to unit -------------------------------------------------------------------------------

State_EnemyBase_WarpToUnit::State_EnemyBase_WarpToUnit(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_WARP_TO_UNIT", STATE_ENEMY_BASE_WARP_TO_UNIT) {}

void State_EnemyBase_WarpToUnit::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassWarping);
  // The later sizes are fractions of this entry scale. Scaling the current value instead would
  // shrink it by a growing factor in each frame.
  savedScale_ = appliedScale(e);
  play("WAIT_1");
  e.addActorFlags(Actor_EnemyBase::kUntouchable);
  savedRotation_ = e.getRotation();
  elapsed_ = 0.0f;
  phase_ = 0;
}

void State_EnemyBase_WarpToUnit::update(float dt) {
  Actor_EnemyBase& e = enemy();
  // During an event stop neither the phase nor elapsed_ advances, so the warp goes on from the
  // same point afterwards.
  if (enemyManager() && enemyManager()->isEventStop()) {
    e.setAwake(false);
    return;
  }
  e.setRotation(savedRotation_);
  if (phase_ == 0) {
    e.setAwake(true);
    phase_ = 1;
    const EnemyUnitBase* unit = e.getUnit();
    if (unit && !(unit->getStatusBits() & EnemyUnitBase::kStatusSingleRespawn)) playAppearEffect(e, e.getPosition());
  }
  if (phase_ == 1) {
    elapsed_ += dt;
    if (elapsed_ < kShrinkSeconds) {
      e.setSlotScale(moveStatesScaled(savedScale_, 1.0f - elapsed_ / kShrinkSeconds), -1);
      return;
    }
    if (!e.isBigEnemy()) {
      if (ModelFadeComponent* fade = fadeComponent(e)) fade->start(0.0f, 1.0f, kShrinkSeconds);
    }
    // The move happens while the model is at its smallest, between shrinking and growing. reappear
    // uses the unit without testing it, so this check must stay; an enemy without a unit grows
    // back where it stands.
    if (e.getUnit()) reappear();
    elapsed_ = 0.0f;
    e.setSlotScale(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, -1);
    phase_ = 2;
  } else if (phase_ == 2) {
    elapsed_ += dt;
    // A big enemy has its full size from the first frame of this phase, but the state still waits
    // out kShrinkSeconds before it ends.
    if (elapsed_ >= kShrinkSeconds || e.isBigEnemy()) {
      e.setSlotScale(savedScale_, -1);
    } else {
      e.setSlotScale(moveStatesScaled(savedScale_, elapsed_ / kShrinkSeconds), -1);
    }
    if (elapsed_ >= kShrinkSeconds) phase_ = 3;
  } else if (phase_ == 3) {
    e.returnToIdle();
    setFinished(true);
  }
}

void State_EnemyBase_WarpToUnit::reappear() {
  Actor_EnemyBase& e = enemy();
  Vector4 point = e.getUnit()->getSpawnPoint();
  e.chooseSpawnPoint(point, kScatter);
  e.warpTo(point);
  if (!membersAiOff()) {
    playAppearEffect(e, point);
    e.setAwake(true);
  }
  if (CharaMoveCollision* body = e.getMoveCollision()) body->warpAll(point);
  const GameTask* game = GameTask::getInstance();
  ovn::WeakHandle player;
  if (game && game->getPlayerRef(player).isAlive()) {
    const Vector4 to = player.get<ActorBase>()->getPosition() - point;
    // A player straight above or below gives no direction, and atan2 of two zeros would force the
    // yaw to 0, so the old facing is kept. Otherwise a player 3 along +x gives a yaw of a quarter
    // turn.
    if (to.x * to.x + to.z * to.z > 0.0f) {
      // Kept as the rotation the rest of the warp holds, or the next frame
      // would turn it back.
      savedRotation_.y = std::atan2(to.x, to.z);
      e.setRotation(savedRotation_);
    }
  }
}

void State_EnemyBase_WarpToUnit::exit(std::uint32_t) {
  Actor_EnemyBase& e = enemy();
  // The warp may be left in any phase, so size, touchability and opacity are all put back here and
  // not only at the regular end.
  e.setSlotScale(savedScale_, -1);
  e.removeActorFlags(Actor_EnemyBase::kUntouchable);
  if (!e.isBigEnemy()) {
    if (ModelFadeComponent* fade = fadeComponent(e)) {
      fade->reset();
      if (AnimatedModel* model = e.getModel(-1)) model->setModelOpacity(1.0f);
    }
  }
  stopRuntime();
}

// ---- 34: withdraw -----------------------------------------------------------------------------------

State_EnemyBase_Withdraw::State_EnemyBase_Withdraw(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_WITHDRAW", STATE_ENEMY_BASE_WITHDRAW) {}

void State_EnemyBase_Withdraw::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassDown);
  // The shrink starts from the slot's second scale, which exit also reads again to restore the
  // size.
  savedScale_ = e.slot(e.getModelSlot()).scale2;
  elapsed_ = 0.0f;
  phase_ = 0;
}

void State_EnemyBase_Withdraw::update(float dt) {
  Actor_EnemyBase& e = enemy();
  if (phase_ == 0) {
    duration_ = kShrinkSeconds;
    if (!membersAiOff()) {
      playAppearEffect(e, e.getPosition());
      e.setAwake(true);
    }
    phase_ = 1;
  }
  if (phase_ == 1) {
    elapsed_ += dt;
    if (elapsed_ < duration_) {
      e.setSlotScale(moveStatesScaled(savedScale_, 1.0f - elapsed_ / duration_), -1);
    } else {
      e.setSlotScale(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, -1);
      phase_ = 2;
    }
  } else if (phase_ == 2) {
    // This runs one update after the scale reached 0. Since exit gives the model its size back,
    // vanish has to follow in the same update and not wait for a later one.
    e.returnToIdle();
    e.vanish();
    setFinished(true);
  }
}

void State_EnemyBase_Withdraw::exit(std::uint32_t) {
  Actor_EnemyBase& e = enemy();
  e.setSlotScale(e.slot(e.getModelSlot()).scale2, -1);
  stopRuntime();
}

}  // namespace vask
