// The hero's dodge.
#include "engine/core/byte_order.h"
#include "game/chara/hero/state/hero_avoid_state.h"

#include <algorithm>
#include <cmath>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_attack_states.h"
#include "game/chara/hero/state/hero_ground_states.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"

namespace vask {
namespace {

using ovn::math::Vector4;
namespace m = ovn::math;

constexpr std::int32_t kActionDodge = 7;
// startDodge plays the dash effect under this key and exit stops it by the same key, so the two
// must stay in step.
constexpr std::uint32_t kDodgeEffectKey = 592;
constexpr const char* kDodgeEffect = "xb_common_any_005_00";
// Indexed by Direction, so the order must match the enum. A back dodge reuses the forward label
// because startDodge turns the hero to face the way he dashes.
constexpr const char* kLabels[] = {"DODGE", "DODGE", "DODGE_LEFT", "DODGE_RIGHT"};
// Where the hero parameter row keeps the dodge distance and time.
constexpr std::uint32_t kDodgeDistanceOffset = 84;
constexpr std::uint32_t kDodgeTimeOffset = 88;

// Motion flags.
constexpr std::int32_t kAvoidStateFlagComboWindow = 6;
constexpr std::int32_t kAvoidStateFlagBufferWindow = 8;
constexpr std::int32_t kAvoidStateFlagGuardCancel = 14;
constexpr std::int32_t kAvoidStateFlagDodgeCancel = 15;
constexpr std::int32_t kAvoidStateFlagJumpCancel = 16;
constexpr std::int32_t kFlagHeavyAllowed = 26;

constexpr std::int32_t kAvoidStateCommandJump = 5;
constexpr std::int32_t kAvoidStateCommandLight = 7;
constexpr std::int32_t kAvoidStateCommandHeavy = 8;
constexpr std::int32_t kAvoidStateCommandDashLight = 18;
constexpr std::int32_t kAvoidStateCommandDashHeavy = 19;
constexpr std::int32_t kAvoidStateCommandBuffered = 20;
constexpr std::int32_t kAvoidStateCommandDodge = 28;
// A command outside this list is not buffered and leaves the earlier request in place.
constexpr std::int32_t kAccept[] = {5, 7, 8, 9, 18, 19, 20, 24, 25, 26, 27, 28};
// A target is aimed at this far below its position.
constexpr float kTargetLowering = 2.0f;
// An air dodge towards a target follows its height within this angle.
constexpr float kAirFollowCosine = 0.70710678f;
// The air drift of an air dodge.
constexpr float kDriftStart = -3.0f;
constexpr float kDriftPull = -1.225f;
constexpr float kDriftDrag = 60.0f;

bool isHeavy(std::int32_t command) {
  return command == kAvoidStateCommandHeavy || command == kAvoidStateCommandDashHeavy ||
         command == kAvoidStateCommandBuffered;
}

// Yaw 0 points along +z and a quarter turn along +x, hence atan2(x, z). The function below is its
// inverse for flat vectors.
float yawOf(const Vector4& direction) { return std::atan2(direction.x, direction.z); }
Vector4 avoidStateYawDirection(float yaw) { return Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

// The horizontal unit vector of v; zero for a vertical one.
Vector4 avoidStateFlatUnit(const Vector4& v) {
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  return length > 0.0f ? Vector4{v.x / length, 0.0f, v.z / length, 0.0f} : Vector4{};
}

void face(Hero& hero, float yaw) {
  Vector4 rotation = hero.getRotation();
  rotation.y = yaw;
  hero.setRotation(rotation);
}

// Null for a hero without a controller, so each caller tests the result before reading it.
InputRecord* avoidStateInput(Hero& hero) {
  ControllerBase* controller = hero.getController();
  return controller ? &controller->getCommandInput() : nullptr;
}

}  // namespace

// The owner is dereferenced here, so it must not be null.
State_Avoid::State_Avoid(Hero* owner) : StateBase(owner, "STATE_AVOID", kId), hero_(*owner) {}

void State_Avoid::enter(std::int32_t) {
  hero_.setActionMode(kActionDodge);
  // For this visit the hero moves by the displacement handed to setDirectMove each frame, so the
  // walking and velocity movement flags go off first. exit takes kMoveDirect off again.
  hero_.removeFlags3(Hero::kMoveWalking | Hero::kMoveVelocity);
  hero_.addFlags5(Hero::kDodgeTimerMark);
  hero_.addFlags3(Hero::kMoveDirect);
  heavyHold_ = false;
  verticalSpeed_ = 0.0f;
  verticalAcceleration_ = 0.0f;
  air_ = false;
  if (hero_.isAirborne()) {
    hero_.setMoveCollisionSwitch(true);
    // With gravity off, an air dodge changes height only through moveDelta_. exit turns gravity
    // back on unless the hero is jumping by then.
    if (CharaMoveCollision* collision = hero_.getMoveCollision()) collision->setGravityOn(false);
    air_ = true;
    const MotionCommandRuntime* motion = hero_.getMotionCommand();
    if (motion && motion->speedScale() > 1.0f) verticalSpeed_ = kDriftStart;
  }
  hero_.endRise();
  moveDelta_ = Vector4{};
  hero_.setDirectMove(moveDelta_);
  hero_.addActorFlags(ActorBase::kActorControllable);
  // The invincible dodge would be a switch of the action-part task, which
  // does not offer it.
  invincible_ = false;
  // Cleared so that the command that led here is not taken again when the combo window opens.
  hero_.setRequestedCommand(0);
  // Comes last because chooseDirection reads air_, which must already be settled for this visit.
  startDodge();
}

void State_Avoid::loadSpeeds() {
  // All three values are set before the row is looked up, so both early returns leave a consistent
  // dash: speed 20 losing 30 per second stops after 0.67 seconds, about 6.7 units on.
  speed_ = kDefaultSpeed;
  deceleration_ = kDefaultDeceleration;
  dodgeTime_ = kDefaultSpeed / kDefaultDeceleration;
  const HeroDB* db = HeroDB::getInstance();
  const std::uint8_t* row = db ? db->findTextRecord(hero_.getCharaId(), hero_.getParameterForm()) : nullptr;
  if (!row) return;
  const float distance = ovn::loadLittleEndianFloat(row + kDodgeDistanceOffset);
  const float time = ovn::loadLittleEndianFloat(row + kDodgeTimeOffset);
  // A row without a usable time keeps the defaults (no division by zero).
  if (!(time > 0.0f) || !std::isfinite(distance) || !std::isfinite(time)) return;
  // A distance of 6 over 0.5 seconds gives a deceleration of 2 * 6 / 0.25 = 48 and a starting
  // speed of 24. The average speed of 12 held for 0.5 seconds covers the 6 units.
  deceleration_ = 2.0f * distance / (time * time);
  speed_ = deceleration_ * time;
  dodgeTime_ = time;
}

void State_Avoid::chooseDirection() {
  loadSpeeds();
  float amount = 0.0f;
  const Vector4 heading = hero_.stickVector(&amount);
  const bool held = amount > 0.0f;
  // Only the player's hero dodges relative to an aim target. Any other hero takes the branch below
  // and dashes the way he faces, after turning to the stick if it is held.
  ActorBase* target = hero_.isPlayerHero() ? hero_.getAimTarget() : nullptr;
  if (!target) {
    if (held) face(hero_, heading.y);
    hero_.releaseAimTarget();
    dodgeDirection_ = avoidStateYawDirection(hero_.getRotation().y);
    direction_ = kForward;
    return;
  }
  const Vector4 position = hero_.getPosition();
  const Vector4 targetPosition = target->getPosition();
  const Vector4 toTarget = avoidStateFlatUnit(m::subtract(targetPosition, position));
  // Read before the next line turns the hero to the target. Taken afterwards, a dodge with the
  // stick at rest would always count as forward.
  const Vector4 c = held ? avoidStateYawDirection(heading.y) : avoidStateYawDirection(hero_.getRotation().y);
  face(hero_, yawOf(toTarget));
  Vector4 lowered = targetPosition;
  lowered.y -= kTargetLowering;
  // Unlike toTarget this keeps the height difference, and it is used below only to steer a forward
  // dodge in the air.
  targetDirection_ = m::subtract(lowered, position);
  const float length = std::sqrt(m::lengthSquared3(targetDirection_).x);
  targetDirection_ = length > 0.0f ? Vector4{targetDirection_.x / length, targetDirection_.y / length,
                                             targetDirection_.z / length, 0.0f}
                                   : Vector4{};
  const float d = c.x * toTarget.x + c.z * toTarget.z;
  if (d > kStraightCosine) {
    direction_ = kForward;
    if (held) face(hero_, heading.y);
    // The cosine of the slope towards the lowered target point. With the point 4 units away and 3
    // below it is 4 / 5 = 0.8, so an air dodge follows the slope; at 4 away and 5 below it is
    // about 0.62 and the dash stays level.
    const float along = targetDirection_.x * toTarget.x + targetDirection_.z * toTarget.z;
    dodgeDirection_ = air_ && along >= kAirFollowCosine ? targetDirection_ : toTarget;
  } else if (d < -kStraightCosine) {
    direction_ = kBack;
    dodgeDirection_ = Vector4{-toTarget.x, 0.0f, -toTarget.z, 0.0f};
  } else {
    // Around the target: the point 45 degrees along the circle through the
    // hero, to the side the stick leans.
    direction_ = toTarget.x * c.z - c.x * toTarget.z < 0.0f ? kLeft : kRight;
    const float angle = (direction_ == kLeft ? -1.0f : 1.0f) * m::kPi / 4.0f;
    const float rx = position.x - targetPosition.x;
    const float rz = position.z - targetPosition.z;
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    // Rotates the hero's offset from the target about the vertical axis. For a target at distance
    // R along +z and kLeft, the point is (0.71R, 0.29R) in x and z, so the dash is a straight
    // chord that cuts slightly inwards, not an arc.
    const Vector4 point{targetPosition.x + rx * k + rz * s, position.y, targetPosition.z - rx * s + rz * k, 0.0f};
    dodgeDirection_ = avoidStateFlatUnit(m::subtract(point, position));
  }
}

void State_Avoid::startDodge() {
  // Set again here because a chained dodge calls this without passing through enter. The mark
  // makes update end the dodge by dodgeTime_, which chooseDirection has reloaded.
  hero_.addFlags5(Hero::kDodgeTimerMark);
  chooseDirection();
  if (direction_ == kBack) face(hero_, yawOf(dodgeDirection_));
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->playByName(kLabels[direction_], 0, true, false);
  hero_.setActionMode(kActionDodge);
  EffectRequest request;
  request.effect = ovn::crc32String(kDodgeEffect);
  request.key = kDodgeEffectKey;
  request.attach = EffectRequest::kAttachModel;
  request.requestFlags = EffectRequest::kRequestPlay;
  hero_.playAttachedEffect(request);
}

bool State_Avoid::chain() {
  // Not tested for null here: control calls this only after its own test.
  MotionCommandRuntime* motion = hero_.getMotionCommand();
  const std::int32_t requested = hero_.getRequestedCommand();
  // Capped at kMaxChain. exit keeps the count when the walk follows and zeroes it for every other
  // state.
  hero_.setDodgeChain(std::min(hero_.getDodgeChain() + 1, kMaxChain));
  if (motion->isFlagOn(kAvoidStateFlagDodgeCancel) && requested == kAvoidStateCommandDodge) {
    // Cleared before the restart, or the same request would start another dodge at the next open
    // window. The state is not left, so air_ and the vertical drift carry over.
    hero_.setRequestedCommand(0);
    startDodge();
    return true;
  }
  const bool jumpCancel = requested == kAvoidStateCommandJump && motion->isFlagOn(kAvoidStateFlagJumpCancel);
  // A heavy command buffered on the ground waits until flag 26 is on. The request stays stored
  // meanwhile, and control does not hand over to the walk.
  const bool heldBack = heavyHold_ && isHeavy(requested) && !motion->isFlagOn(kFlagHeavyAllowed);
  // A jump without flag 16 or a dodge without flag 15 also gets here and is looked up as an attack
  // command.
  if (!jumpCancel && requested != 0 && !heldBack) {
    switch (hero_.selectAttackCandidates(0, requested, hero_.isAirborne())) {
      case Hero::kAttackSpecial:
        hero_.releaseAimTarget();
        hero_.removeActorFlags(Hero::kHeavyChain);
        hero_.changeState(State_SkillATTACK::kId, true, 0);
        return true;
      case Hero::kAttackFound:
        hero_.releaseAimTarget();
        if (requested == kAvoidStateCommandBuffered) {
          if (ControllerBase* controller = hero_.getController()) controller->onCommandUsed(requested);
        }
        if (isHeavy(requested)) {
          hero_.addActorFlags(Hero::kHeavyChain);
        } else {
          hero_.removeActorFlags(Hero::kHeavyChain);
        }
        // A light or dodge attack carries the dash on.
        if (requested == kAvoidStateCommandLight || requested == kAvoidStateCommandDashLight ||
            requested == kAvoidStateCommandDodge) {
          hero_.setDirectMove(moveDelta_);
        }
        hero_.changeState(State_ATTACK::kId, true, 0);
        return true;
      case Hero::kAttackSealed:
        hero_.playSealFeedback();
        return true;
      default:
        break;
    }
  }
  if (jumpCancel) {
    hero_.removeActorFlags(Hero::kHeavyChain);
    if (hero_.getJumpCount() < Hero::jumpCountMax()) {
      hero_.setRunCarryOver(Hero::kRunCarryOverTime);
      const bool airborne = hero_.isAirborne();
      // A hero in the air who has not jumped yet, for instance after falling, is charged one jump
      // before this one starts.
      if (airborne && hero_.getJumpCount() == 0) hero_.countJump();
      hero_.startJump(0, !airborne, true);
      hero_.playVoice(-1, "ACT_ETC_ACTCANCEL", nullptr, 1.0f, 0);
      if (InputRecord* in = avoidStateInput(hero_); in && in->getCommand() == kAvoidStateCommandJump) in->setCommand(0);
      hero_.setRequestedCommand(0);
      return true;
    }
    // At the jump limit the request is left as it is and the dodge runs on.
    return false;
  }
  if (air_) {
    if (motion->isEnded() || hero_.getActionMode() != kActionDodge) {
      // Gravity was off during the air dodge, so it is blended back in before idle takes over,
      // with 9.8 and 0 when there is no movement block.
      const HeroMovementBlock* block = hero_.movementBlock();
      hero_.startGravityBlend(block ? block->move9 : 9.8f, block ? block->move10 : 0.0f);
      hero_.resetToIdle();
      return true;
    }
    return false;
  }
  InputRecord* in = avoidStateInput(hero_);
  if (motion->isFlagOn(kAvoidStateFlagGuardCancel) && in && in->hasButton(kButtonGuardPressed)) {
    hero_.changeState(Hero::kStateGuard, false, 0);
    return true;
  }
  return false;
}

void State_Avoid::control(float dt) {
  // The dash.
  const float s = dt * hero_.getTimeFactor() * hero_.speedRateCapped();
  // A displacement for this frame, not a speed: at speed 20, a 1/60 second frame and both factors
  // 1 it is 0.33 units. It uses the speed from before this frame's deceleration.
  moveDelta_ = m::multiply(dodgeDirection_, m::broadcast(speed_ * s));
  moveDelta_.w = 0.0f;
  const float vertical = verticalSpeed_;
  verticalSpeed_ += s * verticalAcceleration_;
  // Applied from the next frame on, so the first frame moves at the starting drift. At -3 the
  // result is -1.225 + 0.05 = -1.175: the drag term weakens the pull as the fall gets faster.
  verticalAcceleration_ = kDriftPull - verticalSpeed_ / kDriftDrag;
  if (air_) moveDelta_.y += vertical * s;
  speed_ = std::max(0.0f, speed_ - s * deceleration_);
  if (hero_.isPlayerHero() && (direction_ == kLeft || direction_ == kRight)) {
    if (ActorBase* target = hero_.getAimTarget()) {
      // Only the facing follows the target. dodgeDirection_ stays as chosen at the start of the
      // dash.
      face(hero_, yawOf(avoidStateFlatUnit(m::subtract(target->getPosition(), hero_.getPosition()))));
    }
  }
  hero_.setDirectMove(moveDelta_);

  // The command buffer.
  MotionCommandRuntime* motion = hero_.getMotionCommand();
  if (!motion) return;
  InputRecord* in = avoidStateInput(hero_);
  const std::int32_t command = in ? in->getCommand() : 0;
  if (motion->isFlagOn(kAvoidStateFlagBufferWindow) && hero_.getRequestedCommand() != kAvoidStateCommandJump &&
      command != 0 && std::find(std::begin(kAccept), std::end(kAccept), command) != std::end(kAccept)) {
    hero_.setRequestedCommand(command);
    motion->requestComboLoop();
    // Decided anew with every buffered command, so a later light attack lifts the hold of an
    // earlier heavy one. In the air a heavy attack never waits.
    heavyHold_ = !air_ && isHeavy(command);
  }

  // True means the state may already have been left, so nothing below may run.
  if (motion->isFlagOn(kAvoidStateFlagComboWindow) && chain()) return;
  // air_ keeps the value from enter, so this catches the landing of a dodge that began in the air.
  if (air_ && !hero_.isAirborne()) {
    hero_.resetToIdle();
    return;
  }
  // Slowed below running speed with the stick held: the walk takes over.
  float amount = 0.0f;
  hero_.stickVector(&amount);
  if (!air_ && !heavyHold_ && amount > 0.0f) {
    const HeroMovementBlock* block = hero_.movementBlock();
    // Also a distance per frame, so the frame time and both factors cancel out in the comparison.
    // If extra2 * move1 were 6, a default dash would hand over once its speed fell from 20 to
    // below 6, after about 0.47 seconds. Without a movement block the limit is 0 and the walk
    // never takes over here.
    const float running = block ? dt * hero_.getTimeFactor() * hero_.speedRateCapped() * block->extra2 * block->move1 : 0.0f;
    if (std::sqrt(m::lengthSquared3(moveDelta_).x) < running) hero_.changeState(hero::State_WALK::kId, false, 0);
  }
}

void State_Avoid::update(float dt) {
  if (invincible_) hero_.addActorFlags(ActorBase::kActorInvincible);
  // With the mark set, the time alone ends the dodge here; without it, the end of the motion does.
  if (hero_.getFlags5() & Hero::kDodgeTimerMark) {
    dodgeTime_ -= dt;
    if (dodgeTime_ <= 0.0f) hero_.resetToIdle();
    return;
  }
  const MotionCommandRuntime* motion = hero_.getMotionCommand();
  if (!motion || motion->isEnded()) hero_.resetToIdle();
}

void State_Avoid::exit(std::uint32_t nextId) {
  hero_.removeFlags3(Hero::kMoveDirect);
  hero_.removeFlags5(Hero::kDodgeTimerMark);
  hero_.removeActorFlags(ActorBase::kActorInvincible);
  if (hero_.isAirborne() && nextId == State_ATTACK::kId) hero_.addFlags6(Hero::kNoRise);
  // With kMoveJumping set, the collision switch, gravity and direct move stay as they are for the
  // jump. Otherwise what enter and control set up is undone.
  if (!(hero_.getFlags3() & Hero::kMoveJumping)) {
    hero_.setMoveCollisionSwitch(false);
    if (CharaMoveCollision* collision = hero_.getMoveCollision()) collision->setGravityOn(true);
    hero_.setDirectMove(Vector4{});
  }
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(hero_.effectOwner(), static_cast<std::int32_t>(kDodgeEffectKey), false);
  }
  if (nextId == hero::State_WALK::kId) {
    hero_.addFlags4(Hero::kDodgeIntoWalk);
  } else {
    hero_.setDodgeChain(0);
  }
}

}  // namespace vask
