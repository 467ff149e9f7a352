/*
 * Whirls a character by working out, each circling frame, the point where it should be and writing
 * the gap from its present position into frameMovement(), so an offset left by one frame is taken
 * up by the next. In both states enter() takes the knock out of the DamageRecord into spinParams_
 * and fixes the circle, and update() steps the phases unless holdFrame() claims the frame.
 * released_ marks the end of the circling, but the frame that releases still makes one circling
 * step, from which the speed of departure is set. Start-up, landing and lying come from the shared
 * base.
 */
#include "game/chara/damage/state/state_tornado_damage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"

namespace vask {
namespace {

namespace math = ovn::math;

constexpr std::uint32_t kTornadoLying = 0x10000;  // flags4
// Degrees to radians: 90 becomes about 1.571.
constexpr float kTornadoDegrees = 2.0f * math::kPi / 360.0f;
constexpr float kTornadoStartLift = 0.2f;
constexpr float kCircleLift = 1.1f;
constexpr float kMostRise = 1.5f;

}  // namespace

// ---- Tornado ----------------------------------------------------------------------------------------

State_TornadoDamage::State_TornadoDamage(ActorMajor* owner)
    : State_FloatDamage(owner, "STATE_TORNADODAMAGE", kId) {
  lyingChecksStatus_ = false;
}

void State_TornadoDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  enterAirborne(false, multiHit_);

  spinParams_ = record.knockVelocity;
  // In this state y is the rising speed and z the turn speed, which arrives in degrees per second
  // and is kept in radians.
  spinParams_.y *= c.randomSpeedFactor();
  spinParams_.z = spinParams_.z * kTornadoDegrees + c.randomYawOffset();
  spinParams_.w = 0.0f;
  // The sign of z is the sense of the turn: a negative hitSide reverses it, a positive one keeps
  // it, and zero leaves it to an even chance.
  if (record.hitSide < 0 || (record.hitSide == 0 && ovn::randomFloat() < 0.5f)) spinParams_.z = -spinParams_.z;
  source_ = record.sourcePosition;
  holdOffset_ = record.holdOffset;
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};

  carriedBy_ = false;
  attacker_.release();
  // Only a live attacker catches the character. The handle is kept so that exit() can undo the
  // catch; without one, the first whirl() step releases at once.
  if (record.attacker.isAlive() && record.attacker.object()) {
    carriedBy_ = true;
    attacker_.assign(record.attacker);
    record.attacker.get<ActorBase>()->catchActor(&c, static_cast<std::int32_t>(record.carrySerial));
  }

  const bool played = playStartLabel(record, false);
  gravity_ = takeOff();
  hangTime_ = record.hangTime;
  fallLabelPlayed_ = false;
  released_ = false;
  releasePending_ = false;

  const math::Vector4 position = c.getPosition();
  math::Vector4 d{position.x - source_.x, position.y - source_.y, position.z - source_.z, 0.0f};
  // The radius is the full distance to the source, height included, while the angle below comes
  // from the horizontal offset alone.
  radius_ = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  d.y = 0.0f;
  math::directionToAngles(d);
  spinAngle_ = d.y;
  angularSpeed_ = spinParams_.z;
  radialSpeed_ = 0.0f;
  c.startSpin();
  phase_ = played ? 0 : 3;
  lyingTime_ = 0.0f;
  elapsed_ = 0.0f;
}

void State_TornadoDamage::exit(std::uint32_t nextId) {
  ActorMajor& c = chara();
  // Every catch made in enter() is given back here, unless the attacker has died in the meantime.
  if (ActorBase* attacker = attacker_.isAlive() ? attacker_.get<ActorBase>() : nullptr) {
    attacker->releaseCaughtActor(&c);
  }
  attacker_.release();
  exitAirborne(nextId, multiHit_, kAirborneDamage, savedGravityOn_);
}

math::Vector4 State_TornadoDamage::circlePoint() const {
  // Angle 0 lies along +z and a quarter turn along +x, matching the yaw taken in enter(). Radius 2
  // at angle pi/2 gives source x + 2 and the source's own z.
  return math::Vector4{source_.x + radius_ * std::sin(spinAngle_), 0.0f, source_.z + radius_ * std::cos(spinAngle_),
                       0.0f};
}

void State_TornadoDamage::update(float dt) {
  ActorMajor& c = chara();
  // Counted before the hold test, so held frames use up the carrying time too. If the limit falls
  // in a held frame, releasePending_ keeps the release for the next whirl() step.
  if (!released_) {
    elapsed_ += dt;
    if (elapsed_ >= kLongest) {
      released_ = true;
      releasePending_ = true;
    }
  }
  if (holdFrame(multiHit_, label_, dt)) return;
  switch (phase_) {
    case 0:
      startFlight(fallCheck_, true);
      c.frameMovement() = spinParams_.y > 0.0f ? math::Vector4{0.0f, kTornadoStartLift, 0.0f, 0.0f} : math::Vector4{};
      velocity_ = math::Vector4{0.0f, spinParams_.y, 0.0f, 0.0f};
      phase_ = 1;
      break;
    case 1:
      whirl(dt);
      break;
    case 2:
      // Cleared every frame, so the character doesn't slide while it lies.
      velocity_ = math::Vector4{};
      lie(dt);
      break;
    default:
      c.resetToIdle(false);
      break;
  }
}

void State_TornadoDamage::whirl(float dt) {
  ActorMajor& c = chara();
  // Copied before gravity is added below, so this frame still moves with the old velocity.
  const math::Vector4 v = velocity_;
  const math::Vector4 position = c.getPosition();
  math::Vector4 movement;
  // A pending release still takes this branch once, because the outward speed is derived from a
  // circling step. Gravity isn't applied here, so the rise stays steady.
  if (!released_ || releasePending_) {
    if (!carriedBy_ || !c.isCaught()) {
      if (!released_) releasePending_ = true;
      released_ = true;
    }
    // The radius only grows: from 1 towards 3 with dt 0.1 it goes to 2, then 3. A character that
    // starts farther out keeps its distance.
    if (radius_ < holdOffset_.z) radius_ = std::min(holdOffset_.z, radius_ + kGrowth * dt);
    spinAngle_ += dt * spinParams_.z;
    const math::Vector4 point = circlePoint();
    movement = math::Vector4{point.x - position.x, 0.0f, point.z - position.z, 0.0f};
    // A frame of zero length can't give a speed, so the release stays pending until time passes.
    if (releasePending_ && dt > 0.0f) {
      // Leaving the circle: the outward speed of this last step.
      const float m = std::sqrt(movement.x * movement.x + movement.z * movement.z);
      // How much farther from the centre a straight step of length m along the tangent would end.
      // Radius 4 and m 3 give 5 - 4 = 1, which over 0.1 s is a speed of 10.
      radialSpeed_ = (std::sqrt(m * m + radius_ * radius_) - radius_) / dt;
      releasePending_ = false;
    }
    movement.x += dt * v.x;
    movement.z += dt * v.z;
    movement.y = dt * v.y;
  } else {
    float rise = v.y;
    if (hangTime_ > 0.0f) {
      hangTime_ -= dt;
      rise = 0.0f;
      c.stepSpin(dt);
    } else {
      velocity_ = velocity_ + gravity_ * dt;
    }
    radius_ += dt * radialSpeed_;
    // spinParams_.z carries the sign of the turn, so subtracting it slows either sense. The turn
    // loses its starting speed per second: 90 degrees per second is 45 after half a second, then
    // stops falling at 5.
    if (angularSpeed_ > kSlowestTurn) {
      angularSpeed_ = std::max(kSlowestTurn, angularSpeed_ - dt * spinParams_.z);
    } else if (angularSpeed_ < -kSlowestTurn) {
      angularSpeed_ = std::min(-kSlowestTurn, angularSpeed_ - dt * spinParams_.z);
    }
    spinAngle_ += dt * angularSpeed_;
    const math::Vector4 point = circlePoint();
    movement = math::Vector4{point.x - position.x + dt * v.x, dt * rise, point.z - position.z + dt * v.z, 0.0f};
  }
  // Only this frame's rise is dropped; velocity_ is unchanged and falling is never blocked. The
  // test uses the height before the move, so the last step may end slightly above the limit.
  if (position.y > source_.y + holdOffset_.y && movement.y > 0.0f) movement.y = 0.0f;
  c.frameMovement() = movement;
  landAfterFlight(movement, dt, false, !(c.getClassBits() & ActorBase::kClassHero));
}

// ---- Horizontal tornado -----------------------------------------------------------------------------

State_HorTornadoDamage::State_HorTornadoDamage(ActorMajor* owner)
    : State_FloatDamage(owner, "STATE_HOR_TORNADODAMAGE", kId) {
  lyingChecksStatus_ = false;
}

void State_HorTornadoDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  enterAirborne(false, multiHit_);

  spinParams_ = record.knockVelocity;
  spinParams_.y *= kTornadoDegrees;
  // Here the knock's x only chooses the sense of the turn, at random when it is zero; y is the
  // turn speed and z the drift along the axis.
  if (spinParams_.x != 0.0f ? spinParams_.x < 0.0f : ovn::randomFloatRange(0.0f, 2.0f) <= 1.0f) {
    spinParams_.y = -spinParams_.y;
  }
  const float weight = weightOf(c);
  // Weight slows both the turn and the drift: 180 degrees per second at weight 2 becomes pi/2
  // radians per second.
  spinParams_ = math::Vector4{0.0f, spinParams_.y / weight, spinParams_.z / weight, 0.0f};
  holdOffset_ = record.holdOffset;
  const math::Vector4 source = record.sourcePosition;
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};

  MotionCommandRuntime* runtime = c.getMotionCommand();
  if (!runtime) {
    // Nothing to play the whirl with: back to neutral at the first update.
    phase_ = 4;
    return;
  }
  const char* label = "FLOATDAMAGE_START";
  if (record.subKind == 1 && isEnemy(c)) label = "FLOATDAMAGE_P_START";
  if (record.subKind == 2) label = "FLOATDAMAGE_T_START";
  label_ = ovn::crc32String(label);
  runtime->playByName(label, kStartMode, true, false);
  gravity_ = takeOff();
  released_ = false;
  // At this rate the radius needs at most half a second to reach holdOffset_.y, whatever that
  // value is.
  radiusRate_ = 2.0f * holdOffset_.y;

  const math::Vector4 position = c.getPosition();
  float reach = 1.0f;
  float side = 0.0f;
  const ActorBase* attacker = record.attacker.isAlive() ? record.attacker.get<ActorBase>() : nullptr;
  if (attacker) {
    // A snapshot: the axis stays where the attacker stood and faced at the hit, even if it moves
    // or dies later.
    anchorPosition_ = attacker->getPosition();
    anchorRotation_ = attacker->getRotation();
    anchorForward_ = attacker->getForward();
    releaseTime_ = 1.0f;
    const math::Vector4 d{position.x - anchorPosition_.x, position.y - anchorPosition_.y,
                          position.z - anchorPosition_.z, 0.0f};
    reach = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    math::Vector4 toChara{d.x, 0.0f, d.z, 0.0f};
    math::Vector4 forward = anchorForward_;
    side = signedAngleBetween(toChara, forward);
  } else {
    // No attacker to circle: the character's own place, thrown off at once.
    anchorPosition_ = position;
    anchorRotation_ = c.getRotation();
    anchorForward_ = c.getForward();
    releaseTime_ = 0.0f;
  }
  // The part of the distance that lies along the facing; a character behind the attacker starts
  // level with it. A reach of 4 at 60 degrees gives 2.
  forwardOffset_ = std::max(0.0f, std::cos(side) * reach);
  const math::Vector4 centre{source.x, source.y + holdOffset_.y, source.z, 0.0f};
  const float dx = position.x - centre.x;
  const float dy = position.y - centre.y;
  const float dz = position.z - centre.z;
  radius_ = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Angle 0 is the top of the circle and -pi the bottom, so a character straight ahead starts at
  // the bottom.
  spinAngle_ = std::atan2(std::sin(side) * reach, holdOffset_.y) - math::kPi;
  roll_ = c.getRotation().z + ovn::randomFloatRange(-math::kPi, math::kPi);
  phase_ = 0;
  lyingTime_ = 0.0f;
}

void State_HorTornadoDamage::exit(std::uint32_t nextId) {
  // This state never catches the character through the attacker, so there is no hold to give back.
  exitAirborne(nextId, multiHit_, kAirborneDamage, savedGravityOn_);
}

void State_HorTornadoDamage::update(float dt) {
  ActorMajor& c = chara();
  if (holdFrame(multiHit_, label_, dt)) return;
  switch (phase_) {
    case 0:
      velocity_ = math::Vector4{};
      startFlight(fallCheck_, true);
      phase_ = 1;
      break;
    case 1:
      circle(dt);
      break;
    case 2:
      thrown(dt);
      break;
    case 3:
      lie(dt);
      break;
    default:
      c.resetToIdle(false);
      break;
  }
}

void State_HorTornadoDamage::circle(float dt) {
  ActorMajor& c = chara();
  const math::Vector4 position = c.getPosition();
  if (!released_) {
    releaseTime_ -= dt;
    // Time or horizontal distance releases, whichever comes first. With no attacker the time
    // starts at zero, so the first step releases.
    if (releaseTime_ <= 0.0f) {
      releaseTime_ = 0.0f;
      released_ = true;
    }
    const float dx = position.x - anchorPosition_.x;
    const float dz = position.z - anchorPosition_.z;
    if (dx * dx + dz * dz > holdOffset_.z * holdOffset_.z) released_ = true;
  }
  if (radius_ < holdOffset_.y) radius_ += dt * radiusRate_;
  // Also pulls in a character that started outside the circle, in a single frame.
  radius_ = std::min(radius_, holdOffset_.y);
  forwardOffset_ += dt * spinParams_.z;
  spinAngle_ += dt * spinParams_.y;
  const math::Matrix4 turn = math::makeRotationFromAngles(anchorRotation_);
  const math::Vector4 local{-std::sin(spinAngle_) * radius_, std::cos(spinAngle_) * radius_, forwardOffset_, 0.0f};
  const math::Vector4 turned = math::transform3x3(local, turn);
  // The centre is raised by 1.1 radii, so with an anchor that is only yawed the lowest point stays
  // 0.1 radii above the anchor's height.
  const math::Vector4 point{anchorPosition_.x + turned.x, anchorPosition_.y + turned.y + kCircleLift * radius_,
                            anchorPosition_.z + turned.z, 0.0f};
  roll_ -= dt * spinParams_.y;
  math::Vector4 rotation = c.getRotation();
  rotation.z = roll_;
  c.setRotation(rotation);
  // Affects only this last step's movement, since the velocity is replaced below.
  if (released_) velocity_ = velocity_ + gravity_ * dt;
  math::Vector4 movement = point - position + velocity_ * dt;
  movement.w = 0.0f;
  c.frameMovement() = movement;
  if (!released_) return;
  // Thrown off along the circle's tangent.
  const float s = std::sin(spinAngle_);
  const float k = std::cos(spinAngle_);
  velocity_ = math::transform3x3(math::Vector4{-spinParams_.y * s, spinParams_.y * k, spinParams_.z, 0.0f}, turn);
  const float turnSpeed = std::fabs(spinParams_.y);
  // The turn speed is added as lift and the sum is capped: at a turn speed of 2, an upward 1.6
  // would become 3.6 and is cut to 3.
  velocity_.y = std::min(velocity_.y + turnSpeed, kMostRise * turnSpeed);
  velocity_.w = 0.0f;
  phase_ = 2;
}

void State_HorTornadoDamage::thrown(float dt) {
  ActorMajor& c = chara();
  velocity_ = velocity_ + gravity_ * dt;
  // The roll goes on in the same sense at half the rate it had on the circle.
  roll_ -= 0.5f * dt * spinParams_.y;
  math::Vector4 rotation = c.getRotation();
  rotation.z = roll_;
  c.setRotation(rotation);
  math::Vector4 movement = velocity_ * dt;
  movement.w = 0.0f;
  c.frameMovement() = movement;
  // No landing is looked for while rising, so ground close to the point of release can't end the
  // throw early.
  if (velocity_.y > 0.0f) return;
  if (landAfterFlight(movement, dt, true, isEnemy(c))) phase_ = 3;
}

}  // namespace vask
