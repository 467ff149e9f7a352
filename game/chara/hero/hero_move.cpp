// The hero's movement: the frame's integration (move), walking and turning,
// motion-driven moves, jumps with air control, the gravity blend, blasts
// and pushes, and the motion modes of the damage states.
#include <algorithm>
#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/value_packing.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace m = ovn::math;
using m::Vector4;

// Rows of the hero common table.
constexpr std::int32_t kCommonAirStrafeRate = 4;
constexpr std::int32_t kCommonAirForwardRate = 5;
constexpr std::int32_t kCommonAirBackRate = 6;
constexpr std::int32_t kCommonAirDecay = 7;
constexpr std::int32_t kCommonAirForwardLow = 8;
constexpr std::int32_t kCommonJumpCountMax = 9;
// The layer whose motion times motion-driven moves.
constexpr std::int32_t kBodyLayer = 0;

// Sets w to 0, so the result is a direction; addScaled keeps the w of its first operand, so a
// position stays a position.
Vector4 scaled(const Vector4& v, float s) { return Vector4{v.x * s, v.y * s, v.z * s, 0.0f}; }

Vector4 addScaled(const Vector4& a, const Vector4& v, float s) {
  return Vector4{a.x + v.x * s, a.y + v.y * s, a.z + v.z * s, a.w};
}

// Yaw 0 looks along +z and a quarter turn along +x. The atan2(x, z) in directionTo is the inverse.
Vector4 yawDirection(float yaw) { return Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

// v turned by the rotation that takes (0, 1, 0) to up (unit).
Vector4 tiltOnto(const Vector4& v, const Vector4& up) {
  // For a unit up, the length of the cross product is the sine of the tilt and up.y its cosine,
  // which is why setUpVector normalizes. With up at (1, 0, 0) the axis is (0, 0, -1), and a walk
  // along +x becomes one along -y.
  const Vector4 axis = m::cross3(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, up);
  const float sine = m::vectorLength3(axis);
  const float cosine = up.y;
  // With up nearly vertical the axis has almost no length and cannot be divided by it. Pointing
  // up, v stays as it is; pointing down, it takes a half turn about x.
  if (sine < 1e-6f) return cosine < 0.0f ? Vector4{v.x, -v.y, -v.z, 0.0f} : v;
  const Vector4 k = scaled(axis, 1.0f / sine);
  // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos).
  const Vector4 kv = m::cross3(k, v);
  const float kd = m::dot3Scalar(k, v) * (1.0f - cosine);
  return Vector4{v.x * cosine + kv.x * sine + k.x * kd, v.y * cosine + kv.y * sine + k.y * kd,
                 v.z * cosine + kv.z * sine + k.z * kd, 0.0f};
}

bool isZero3(const Vector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

// Without the database every row reads as 0. Air steering then adds nothing, and countJump holds
// the count at 0.
float Hero::commonValue(std::int32_t row) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->heroTableInt(row) : 0.0f;
}

std::int32_t Hero::jumpCountMax() { return ovn::math::truncateSaturated(commonValue(kCommonJumpCountMax)); }

// Looked up at each use and not kept, because the block depends on the character and on the
// parameter form. It may be null, so the users carry their own fallback values.
const HeroMovementBlock* Hero::movementBlock() const { return heroParameterBlock(charaId_, parameterForm_); }

float Hero::getParameter26() const {
  const HeroMovementBlock* block = movementBlock();
  return block ? block->constant14[0] : 0.0f;
}

float Hero::getParameter27() const {
  const HeroMovementBlock* block = movementBlock();
  return block ? block->constant14[1] : 0.0f;
}

void Hero::setUpVector(const Vector4& up) {
  // Keeps upVector_ at unit length, which tiltOnto and stepRise depend on. A zero vector has no
  // direction to normalize and falls back to straight up.
  upVector_ = m::lengthSquared3(up).x > 0.0f ? m::normalize3(up) : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
}

float Hero::speedRateCapped() const {
  if ((flags3_ & kMoveFlying) || ActorManager::inEventMode()) return 1.0f;
  // The end-of-battle freeze plays every hero at its own pace.
  if (const ActorManager* manager = ActorManager::getInstance(); manager && manager->getEndOfBattleSwitch()) return 1.0f;
  const std::int32_t mode = getActionMode();
  // Modes 12, 14 and 18 ignore speedRate_, but the status factor below still applies to them. A
  // factor of 0 or less counts as none; 0.5 halves the rate, while a factor above 1 gains nothing
  // once the rate is at the cap.
  float rate = mode == 12 || mode == 14 || mode == 18 ? 1.0f : std::min(speedRate_, kSpeedRateCap);
  // The status effects' speed factor speeds the hero further, within the
  // same cap.
  const float factor = statusEffects_ ? statusEffects_->motionSpeedRate() : 0.0f;
  if (factor > 0.0f) rate = std::min(rate * factor, kSpeedRateCap);
  return rate;
}

Vector4 Hero::stickVector(float* amount) const {
  // Cleared before the early exit, so locked input reads as a stick at rest. Callers test the
  // amount and not the heading, because an all-zero heading is also a valid yaw of 0.
  if (amount) *amount = 0.0f;
  const ControllerBase* controller = getController();
  if (!controller || (flags5_ & kInputLock) || !isMoveEnabled()) return {};
  const InputRecord& input = controller->getCommandInput();
  if (amount) *amount = input.stickAmount;
  return input.stickHeading;
}

// ---- The frame's integration ----------------------------------------------------------

void Hero::move(float dt) {
  if (!isActorActive()) return;
  // Rebuilt on each pass from the motion move and then from the velocity or the walk. The push
  // further down compares itself with the result, so those steps have to come first. A hero that
  // is held or driven by a peer leaves with a zero delta.
  moveDelta_ = Vector4{};
  // A peer moves a network-driven hero; a hit-stop holds it.
  const ControllerBase* controller = getController();
  if ((controller && controller->isNetworkController()) || (flags2_ & kHitStopRunning)) return;

  // speedRateCapped holds the status-effect block's speed factor.
  float s = dt * getTimeFactor() * speedRateCapped();

  const std::int32_t mode = getActionMode();
  if ((flags4_ & kLevelPose) && (mode == 2 || mode == 3 || mode == 12)) {
    // Levels the pose gradually: a step of 1/60 keeps 0.9 of the lean, and a step of 1/6 or more
    // removes it at once. The inner minimum keeps the factor from turning negative and tipping the
    // hero the other way.
    const float keep = 1.0f - std::min(1.0f, 6.0f * s);
    rotation_.x *= keep;
    rotation_.z *= keep;
  }
  if (flags2_ & kMotionMoveRunning) stepMotionMove(s);

  // stepBlast has already multiplied this by its time step, so it is added whole. It is cleared
  // after use, otherwise the same shove would repeat until the next stepBlast.
  position_ = m::add(position_, blastStep_);
  blastStep_ = Vector4{};

  if (flags3_ & kMoveDirect) {
    // In direct mode velocity_ is the displacement of this step, so no time factor is applied.
    // With a z of 3 and s at 0.02 the hero moves 3 here, but 0.06 in the velocity mode below.
    // Direct wins over velocity, and velocity over walking.
    position_ = addScaled(position_, velocity_, 1.0f);
    moveDelta_ = m::add(moveDelta_, m::clearW(velocity_));
  } else if (flags3_ & kMoveVelocity) {
    moveDelta_ = m::add(moveDelta_, m::clearW(velocity_));
    position_ = addScaled(position_, velocity_, s);
  } else if (flags3_ & kMoveWalking) {
    stepTurnAndWalk(s);
  }

  if (!isZero3(tilt_)) {
    setAttachMatrix(m::makeRotationFromAngles(tilt_), Vector4{});
    flags2_ |= kUseAttachMatrix;
  } else {
    flags2_ &= ~kUseAttachMatrix;
  }

  // Added on top of whichever mode ran, and left out of moveDelta_, so the push test below does
  // not see it.
  position_ = addScaled(position_, knockBackVelocity_, s);
  // The scale is applied to the time of the rise, not to its gravity alone: at 2 the hero runs
  // through much the same arc in half the time.
  if (flags3_ & kMoveJumping) stepRise(s * gravityScale_);

  if (pushActive_) {
    const float keep = 1.0f - pushDamping_ * s;
    pushVelocity_ = scaled(pushVelocity_, keep);
    const float against = pushVelocity_.x * moveDelta_.x + pushVelocity_.z * moveDelta_.z;
    // A push ends when it has almost died away or when it points against the hero's own movement
    // on the ground plane. Its velocity is then zero, so the addition below has no effect.
    if (m::lengthSquared3(pushVelocity_).x < 0.001f || against < 0.0f) {
      pushActive_ = 0;
      pushVelocity_ = Vector4{};
      pushDamping_ = 0.0f;
    }
    position_ = m::add(position_, pushVelocity_);
  }

  if (flags3_ & kMoveGravityBlend) {
    gravityBlendElapsed_ += s;
    const float target = 9.8f * gravityScale_;
    // A blend time of 0 ends on the first step, which also keeps the division below from meeting a
    // zero. Halfway from 4.9 to 9.8 the gravity is 7.35.
    if (gravityBlendElapsed_ >= gravityBlendTime_) {
      gravity_ = target;
      flags3_ &= ~kMoveGravityBlend;
    } else {
      gravity_ = gravityFrom_ + (target - gravityFrom_) * gravityBlendElapsed_ / gravityBlendTime_;
    }
  }
}

void Hero::stepTurnAndWalk(float s) {
  float yaw = rotation_.y;
  const float target = (flags3_ & kMoveTurnPending) ? turnTarget_.y : yaw;
  // The target serves for one step. Turning goes on only as long as a new target is set, which
  // updateWalk does while the stick is held.
  flags3_ &= ~kMoveTurnPending;
  // Wrapping picks the shorter way round: from 3.0 to -3.0 the raw difference is -6.0, but the
  // hero turns by about +0.28 through the half turn.
  const float difference = m::wrapAngleToPi(target - yaw);
  // turnSpeed_ is an angle per thirtieth of a second: a step of 1/30 allows exactly that angle,
  // and a step of 1/60 half of it.
  const float limit = turnSpeed_ * 30.0f * s;
  yaw = m::wrapAngleToPi(yaw + std::clamp(difference, -limit, limit));
  rotation_.y = yaw;
  // Uses the yaw just turned, so the hero walks where it now faces, and tilts the step so that it
  // runs along the surface given by upVector_.
  const Vector4 walk = tiltOnto(scaled(yawDirection(yaw), walkSpeed_), upVector_);
  moveDelta_ = m::add(moveDelta_, walk);
  position_ = addScaled(position_, walk, s);
}

void Hero::updateWalk() {
  const HeroMovementBlock* block = movementBlock();
  // Set before the stick is read, so the turning speed is up to date even when the hero stands
  // still.
  turnSpeed_ = (block ? block->angle2 : 0.0f) * turnSpeedScale_;
  float amount = 0.0f;
  const Vector4 heading = stickVector(&amount);
  if (amount <= 0.0f) {
    walkSpeed_ = 0.0f;
    return;
  }
  setTurnTarget(heading);
  // Any deflection gives the full walking speed; the stick's amount decides only whether the hero
  // walks.
  walkSpeed_ = (block ? block->move7 : 0.0f) * walkSpeedScale_;
}

// Both forms return angles. With asRotation, only the yaw towards the point is given, and the
// height difference is ignored. The other form converts the full direction and returns zeros for a
// point at the hero's own position, which could not be normalized.
void Hero::directionTo(const Vector4& point, Vector4& out, bool asRotation) const {
  Vector4 d = m::clearW(m::subtract(point, position_));
  if (asRotation) {
    out = Vector4{0.0f, std::atan2(d.x, d.z), 0.0f, 0.0f};
    return;
  }
  if (isZero3(d)) {
    out = Vector4{};
    return;
  }
  d = m::normalize3(d);
  m::directionToAngles(d);
  out = d;
}

// ---- Motion-driven moves ------------------------------------------------------------------

void Hero::startMotionMove(float speed, float end, float start, bool fixedDirection, const Vector4* direction,
                           bool byFrame) {
  // start and end are motion frames with byFrame and elapsed time without it. The hero moves at
  // full speed up to start, then slows down until end.
  flags2_ |= kMotionMoveRunning;
  rotation_.x = 0.0f;
  motionMoveSpeed_ = speed;
  motionMoveEnd_ = end;
  motionMoveStart_ = start;
  motionMoveSpan_ = end - start;
  motionMoveTime_ = 0.0f;
  motionMoveDirection_ = direction ? m::clearW(*direction) : getForward();
  motionMoveFixedDirection_ = fixedDirection ? 1 : 0;
  motionMoveByFrame_ = byFrame ? 1 : 0;
  motionMovePhase_ = 1;
  if (AnimatedModel* model = getModel(-1)) motionMoveStartFrame_ = model->getMotionFrame(kBodyLayer);
  // By frame, the span runs from the frame at which the move begins, not from start. If that frame
  // is already at or past end the span is 0, and stepMotionMove ends the move on its first step.
  if (byFrame) motionMoveSpan_ = std::max(0.0f, end - motionMoveStartFrame_);
}

// The angle is relative to the yaw at this moment and the direction is then fixed, so turning
// during the move does not bend its path.
void Hero::startMotionMoveTurned(float speed, float angle, float end, float start, bool byFrame) {
  const Vector4 direction = yawDirection(m::wrapAngleToPi(rotation_.y + angle));
  startMotionMove(speed, end, start, true, &direction, byFrame);
}

void Hero::stepMotionMove(float s) {
  float speed = motionMoveSpeed_;
  if (motionMoveByFrame_) {
    AnimatedModel* model = getModel(-1);
    if (!model || model->isMotionEnd(kBodyLayer) || motionMoveSpan_ == 0.0f) {
      flags2_ &= ~kMotionMoveRunning;
      return;
    }
    const float frame = model->getMotionFrame(kBodyLayer);
    // Phase 1 runs at full speed until the motion passes the start frame. Phase 2 then scales by
    // the frames left over the span: begun at frame 0 with start 10 and end 30, frame 15 gives
    // 0.5.
    if (motionMovePhase_ == 1 && frame > motionMoveStart_) motionMovePhase_ = 2;
    if (motionMovePhase_ == 2) {
      if (frame > motionMoveEnd_) {
        flags2_ &= ~kMotionMoveRunning;
        return;
      }
      speed *= std::max(0.0f, (motionMoveEnd_ - frame) / motionMoveSpan_);
    }
  } else {
    motionMoveTime_ += s;
    if (motionMoveTime_ >= motionMoveEnd_) {
      flags2_ &= ~kMotionMoveRunning;
      return;
    }
    // With start at 0.2 and end at 0.6, a time of 0.4 gives half the speed. A span of 0 or less
    // skips the slowdown and with it the division.
    if (motionMoveTime_ > motionMoveStart_ && motionMoveSpan_ > 0.0f) {
      speed *= 1.0f - (motionMoveTime_ - motionMoveStart_) / motionMoveSpan_;
    }
  }
  // A move without a fixed direction follows the hero's facing from step to step, so turning
  // steers it.
  const Vector4 direction = motionMoveFixedDirection_ ? motionMoveDirection_ : getForward();
  const Vector4 displacement = scaled(direction, speed);
  moveDelta_ = m::add(moveDelta_, displacement);
  position_ = addScaled(position_, displacement, s);
}

// ---- Jumps ------------------------------------------------------------------------------

void Hero::countJump() {
  // Stops at the maximum, so further jumps keep the count and startJump does not weaken them any
  // more.
  jumpCount_ = std::min(jumpCount_ + 1, jumpCountMax());
}

void Hero::resetJump() {
  jumpCount_ = 0;
  // Restores the full jump speed, which startJump lowers for repeated jumps. Without a block the
  // last speed stays.
  if (const HeroMovementBlock* block = movementBlock()) jumpSpeed_ = block->jumpSpeed;
  flags3_ &= ~kMoveJumping;
  flags_ &= ~kActorRising;
}

// Ends the climb but leaves kActorAirborne set, because the hero is still off the ground. With
// kMoveJumping gone, move() no longer calls stepRise.
void Hero::endRise() {
  flags3_ &= ~(kMoveJumping | kMoveAirControl | kMoveBoosted);
  flags3_ |= kMoveFalling;
  flags_ &= ~kActorRising;
}

void Hero::startFall() {
  endRise();
  if (moveCollision_) moveCollision_->setGravityOn(true);
  const HeroMovementBlock* block = movementBlock();
  // The fall begins at the block's own gravity, and move() carries it over to the normal one
  // within the block's blend time.
  startGravityBlend(block ? block->move9 : 9.8f, block ? block->move10 : 0.0f);
}

void Hero::startGravityBlend(float gravity, float time) {
  gravity_ = gravity;
  gravityFrom_ = gravity;
  gravityBlendTime_ = time;
  gravityBlendElapsed_ = 0.0f;
  flags3_ |= kMoveGravityBlend;
}

void Hero::startJump(std::int32_t kind, bool fromGround, bool boosted) {
  float stickAmount = 0.0f;
  const Vector4 heading = stickVector(&stickAmount);
  if (kind != 2 && stickAmount > 0.0f) rotation_.y = heading.y;

  jumpGroundAtApex_ = 1;
  jumpKind_ = kind;
  airTime_ = 0.0f;
  jumpElapsed_ = 0.0f;
  // Only the length of this matters to horizontalSetUp: from the ground it is the movement the
  // hero had, in the air it is how far the stick is pushed.
  jumpDirection_ = fromGround ? moveDelta_ : scaled(yawDirection(heading.y), stickAmount);

  const HeroMovementBlock* block = movementBlock();
  const float p12 = block ? block->jumpSpeed : 0.0f;
  jumpTime_ = 0.0f;
  jumpRate_ = block ? block->jumpTimeScale : 1.0f;
  jumpGravity_ = block ? block->jumpGravity : 9.8f;
  float v = p12;
  // jumpTime_ lowers the climbing speed in stepRise, so starting above 0 skips part of the climb.
  // With a speed of 10 and a gravity of 20, a start at 0.5 would begin right at the top.
  if (kind == 1) jumpTime_ = block ? block->jump.apexTime : 0.0f;
  if (kind == 2) {
    jumpRate_ *= 2.0f;
    v = 2.5f * p12;
  }
  if (boosted) {
    jumpBoostTime_ = block ? block->move18 : 0.0f;
    flags3_ |= kMoveBoosted;
  } else {
    jumpBoostTime_ = 0.0f;
    flags3_ &= ~kMoveBoosted;
  }

  flags3_ |= kMoveJumping;
  flags3_ &= ~kMoveFalling;
  if (moveCollision_) {
    // The body leaves the ground: no fall of its own while the hero rises.
    moveCollision_->stopFall();
    flags_ |= kActorAirborne;
    moveCollision_->setGravityOn(false);
  }
  flags_ |= kActorRising;
  // Comes after jumpDirection_ and jumpKind_ are set, since the horizontal speed is worked out
  // from both.
  horizontalSetUp(boosted);

  if (fromGround) {
    jumpSpeed_ = v;
    jumpCount_ = kind == 1 ? 0 : 1;
  } else {
    countJump();
    jumpSpeed_ = v;
    const float factor = block ? block->jumpRepeatFactor : 1.0f;
    // Each jump after the first is weaker by the factor: with 0.8, the second has 0.8 of the speed
    // and the third 0.64. The loop starts at 1, so a count of 1 leaves the speed whole.
    for (std::int32_t i = 1; i < jumpCount_; ++i) jumpSpeed_ *= factor;
  }

  if (isActorActive() && isPresent()) playVoice(-1, fromGround ? "ACT_ETC_JUMP" : "ACT_ETC_JUMP_EXTRA", nullptr, 1.0f, 0);
  changeState(kind == 2 ? kStateAreaJump : kStateJump, false, 0);
}

void Hero::startScriptedJump(float gravity, float rate, float startTime, float speed, bool groundAtApex) {
  // Read before kActorAirborne is raised below. A scripted jump resets the jump count only when it
  // starts from the ground, so one begun in the air does not hand the jumps back.
  const bool airborne = isAirborne();
  jumpGroundAtApex_ = groundAtApex ? 1 : 0;
  airTime_ = 0.0f;
  jumpKind_ = 0;
  jumpDirection_ = Vector4{};
  jumpTime_ = startTime;
  jumpGravity_ = gravity;
  jumpRate_ = rate;
  if (moveCollision_) {
    moveCollision_->stopFall();
    flags_ |= kActorAirborne;
    moveCollision_->setGravityOn(false);
  }
  flags3_ |= kMoveJumping;
  flags_ |= kActorRising;
  horizontalSetUp(false);
  jumpSpeed_ = speed;
  if (!airborne) jumpCount_ = 0;
}

void Hero::horizontalSetUp(bool boosted) {
  flags3_ |= kMoveAirControl;
  // Mode 10 keeps the movement flags it had; in other modes velocity_ takes over from direct
  // movement and walking.
  if (getActionMode() != 10) {
    flags3_ |= kMoveVelocity;
    flags3_ &= ~(kMoveDirect | kMoveWalking);
  }
  const HeroMovementBlock* block = movementBlock();
  const float minimum = block ? block->move4 : 0.0f;
  float length = m::vectorLength3(jumpDirection_);
  if (boosted) {
    flags2_ &= ~kMotionMoveRunning;
    length = 0.0f;
  }
  airStrafe_ = 0.0f;
  if (length != 0.0f) {
    airForward_ = 1.0f;
    // The first velocity uses the minimum, while airSpeed_ takes the larger value: a length of 6
    // with a minimum of 4 starts at 4, and updateAirControl then works with 6.
    velocity_ = scaled(getForward(), minimum);
  } else {
    airForward_ = 0.0f;
    velocity_ = Vector4{};
  }
  airSpeed_ = std::max(length, minimum);
  if (jumpKind_ == 2) {
    airSpeed_ = 10.0f;
    airForward_ = 1.0f;
  } else if (runCarryOver_ > 0.0f) {
    // A run carried into the jump keeps its speed-up (the run speed
    // multiplier, parameter 81) in the air; a block without it keeps 1.
    const float factor = block ? block->extra2 : 0.0f;
    if (factor > 0.0f) airSpeed_ *= factor;
  }
}

void Hero::stepRise(float s) {
  // While the boost runs the hero neither rises nor loses climbing speed; updateAirControl counts
  // the boost down and ends it.
  if (flags3_ & kMoveBoosted) return;
  airTime_ += s;
  jumpTime_ += s * jumpRate_;
  // With a speed of 10, a gravity of 20 and a rate of 1, the top is reached after 0.5. The rate
  // speeds up both this clock and the rise, so it shortens the jump without changing its height
  // much.
  const float speed = jumpSpeed_ - jumpTime_ * jumpGravity_;
  float rise = speed * s * jumpRate_;
  // Blocks the upward part only. The clock runs on, so the jump still reaches its top and turns
  // into a fall.
  if ((flags6_ & kNoRise) && rise > 0.0f) rise = 0.0f;
  position_ = addScaled(position_, upVector_, rise);
  if (speed < 0.0f) {
    endRise();
    if (moveCollision_) {
      // A scripted jump may leave the body's gravity off past the top; the rest of the change to
      // falling happens in either case.
      if (jumpGroundAtApex_) moveCollision_->setGravityOn(true);
      moveCollision_->stopFall();
    }
    const HeroMovementBlock* block = movementBlock();
    startGravityBlend(block ? block->move9 : 9.8f, block ? block->move10 : 0.0f);
  }
}

void Hero::updateAirControl(float dt) {
  if (!(flags3_ & kMoveAirControl)) return;
  if (jumpBoostTime_ > 0.0f) {
    jumpBoostTime_ -= dt;
    if (jumpBoostTime_ <= 0.0f) {
      jumpBoostTime_ = 0.0f;
      // The end of the boost also ends the jump: endRise clears air control, so the next call
      // returns at its first line.
      endRise();
      return;
    }
  }
  if (flags3_ & kMoveBoosted) return;
  walkSpeed_ = 0.0f;
  jumpElapsed_ += dt;
  if (jumpKind_ == 2) airForward_ = 1.0f;

  float amount = 0.0f;
  const Vector4 heading = stickVector(&amount);
  if (amount > 0.0f && (flags2_ & kAirSteering)) {
    const float yaw = rotation_.y;
    const Vector4 stick = yawDirection(heading.y);
    const float ahead = m::dot3Scalar(stick, yawDirection(yaw));
    // The limits are cosines: within 60 degrees of the facing the stick speeds up, beyond 120
    // degrees it slows down or reverses, and in between it moves the hero sideways.
    if (ahead > 0.5f) {
      airForward_ += commonValue(kCommonAirForwardRate) * dt;
    } else if (ahead < -0.5f) {
      airForward_ -= commonValue(kCommonAirBackRate) * dt;
    } else {
      const Vector4 right{std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f};
      const float side = m::dot3Scalar(stick, right) < 0.0f ? -1.0f : 1.0f;
      airStrafe_ += side * commonValue(kCommonAirStrafeRate) * dt;
    }
  } else if (jumpKind_ != 2) {
    const float decay = commonValue(kCommonAirDecay) * dt;
    // Stops at 0 instead of passing it: 0.05 with a decay of 0.1 becomes 0, not -0.05.
    auto towardsZero = [decay](float value) {
      return value > 0.0f ? std::max(0.0f, value - decay) : std::min(0.0f, value + decay);
    };
    airForward_ = towardsZero(airForward_);
    airStrafe_ = towardsZero(airStrafe_);
  }
  // std::clamp needs a lower bound that is not above the upper one, so the table's value is held
  // to 1 at most. A value of -0.5 would allow half the air speed backwards.
  airForward_ = std::clamp(airForward_, std::min(commonValue(kCommonAirForwardLow), 1.0f), 1.0f);
  airStrafe_ = std::clamp(airStrafe_, -1.0f, 1.0f);

  const HeroMovementBlock* block = movementBlock();
  const Vector4 local{(block ? block->move5 : 0.0f) * airStrafe_, 0.0f, airSpeed_ * airForward_, 0.0f};
  // The speeds are relative to the hero, sideways in x and forward in z, and are turned by the yaw
  // on each call, so turning in the air bends the flight.
  velocity_ = m::transform3x3(local, m::makeRotationY(rotation_.y));
  if (getActionMode() != 10) flags3_ |= kMoveVelocity;
}

// ---- Blasts and pushes --------------------------------------------------------------------

void Hero::startBlast(const Vector4& center, float speed, float deceleration, float rangeSq) {
  blastActive_ = 1;
  blastCenter_ = center;
  blastSpeed_ = speed;
  blastDeceleration_ = deceleration;
  // Already squared, as stepBlast compares it with a squared distance: a range of 5 is passed as
  // 25. With 0 or less there is no limit, and the blast lasts until its speed is gone.
  blastRangeSq_ = rangeSq;
}

void Hero::stepBlast(float dt) {
  if (!blastActive_) return;
  const Vector4 away{position_.x - blastCenter_.x, 0.0f, position_.z - blastCenter_.z, 0.0f};
  const float distanceSq = away.x * away.x + away.z * away.z;
  if (blastSpeed_ <= 0.0f || (blastRangeSq_ > 0.0f && distanceSq > blastRangeSq_)) {
    blastActive_ = 0;
    return;
  }
  // A hero exactly at the centre has no direction to be driven in, so the step is zero, but the
  // blast still loses speed.
  const Vector4 direction = distanceSq > 0.0f ? m::normalize3(away) : Vector4{};
  // The walking speed is added, so walking towards the centre does not eat up the blast. The step
  // is only stored here; move() applies it.
  blastStep_ = scaled(direction, (blastSpeed_ + walkSpeed_) * dt);
  blastSpeed_ = std::max(0.0f, blastSpeed_ - dt * blastDeceleration_);
}

void Hero::startPush(const Vector4& velocity, float damping) {
  pushActive_ = 1;
  // A displacement per step and not per second: move() adds it without a time factor, and only the
  // damping follows time. With a damping of 5, a step of 0.02 keeps 0.9 of it.
  pushVelocity_ = m::clearW(velocity);
  pushDamping_ = damping;
}

// ---- Modes and small operations ------------------------------------------------------------

void Hero::beginDamageMotion() {
  flags3_ |= kMoveDirect;
  flags3_ &= ~(0x80000u | 0x10000u | kMoveWalking);
  flags2_ &= ~kMotionMoveRunning;
  endRise();
  // In direct mode velocity_ is added whole on every step, so a speed left over from a jump would
  // throw the hero across the stage.
  velocity_ = Vector4{};
  setExpression(2, 0.0f);
}

void Hero::endDamageMotion(std::uint32_t nextState) {
  flags3_ &= ~kMoveDirect;
  flags4_ &= ~0x80u;
  // States 22 to 32 and 45 count as damage. Going from 22 to 30 keeps the flag and the expression;
  // going to any state outside the set clears the flag and sets the other expression.
  const bool damageState = (nextState >= 22 && nextState <= 32) || nextState == 45;
  if (!damageState) {
    flags4_ &= ~0x400u;
    setExpression(1, 0.0f);
  }
}

void Hero::onDamageStateExit(std::uint32_t nextId) {
  removeFlags4(0x1000u);
  removeFlags5(0x80u);
  endDamageMotion(nextId);
}

// Goes further than endRise: it also drops the airborne flag, both velocity modes, the motion move
// and a running push. Walking, knock-back and a blast are left alone.
void Hero::resetMotionFlags() {
  flags3_ &= ~(kMoveVelocity | kMoveDirect | kMoveJumping | kMoveAirControl | kMoveBoosted);
  flags3_ |= kMoveFalling;
  flags_ &= ~(kActorAirborne | kActorRising);
  flags2_ &= ~kMotionMoveRunning;
  velocity_ = Vector4{};
  pushActive_ = 0;
  pushVelocity_ = Vector4{};
  pushDamping_ = 0.0f;
}

void Hero::onStateChanged() {
  const std::int32_t mode = getActionMode();
  // Takes out the forward lean at once, and in mode 6 too, which the gradual levelling in move()
  // does not cover. The sideways lean is left to move().
  if ((flags4_ & kLevelPose) && (mode == 2 || mode == 3 || mode == 6 || mode == 12)) rotation_.x = 0.0f;
}

void Hero::onTeleport(const Vector4& position, bool keepCollision) {
  // The model actor's warp also lets the model physics settle again.
  ActorSimpleModel::warpTo(position);
  if (moveCollision_) {
    // A kept collision jumps with the hero; otherwise the body is carried
    // to the new feet by the next steps.
    if (keepCollision) {
      moveCollision_->warp(position_, true);
    } else {
      moveCollision_->setFeet(position_);
    }
  }
  if (damageCollision_) damageCollision_->place(position_);
  if (keepCollision) publishTransform();
  // Cleared last, so the jump to the new place does not pass for movement of the hero.
  moveDelta_ = Vector4{};
}

void Hero::onFootEvent(std::uint32_t eventId, bool soundOnly) {
  ActorEffect* effects = ActorEffect::getInstance();
  if (!effects) return;
  // The hero's move collision is always the normal one (hero_model.cpp).
  const auto* collision = static_cast<const CharaMoveCollisionNormal*>(moveCollision_);
  // A hero without a move collision reports ground 0, and the foot event is still raised.
  const auto ground = collision ? static_cast<std::uint32_t>(collision->groundAttribute()) : 0u;
  effects->addFootEvent(this, eventId, ground, soundOnly);
}

void Hero::getOffsetMatrix(m::Matrix4& matrix) const {
  if (!(flags4_ & 0x100u)) return;
  m::Matrix4 carry = m::makeRotationFromAngles(rotation_);
  // The offset is given in the hero's axes, so it is turned by the rotation before it becomes the
  // translation row; the added 1 in w completes that row. The carry stands on the left of the
  // product, so it acts before the matrix passed in.
  carry.row[3] = m::add(m::transform3x3(offset_, carry), Vector4{0.0f, 0.0f, 0.0f, 1.0f});
  matrix = m::matrixMultiply(carry, matrix);
}

}  // namespace vask
