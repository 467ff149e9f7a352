/*
 * Steers an NPC to a spot beside its follow target by writing a stick amount and heading.
 * followStep measures the distances and either picks a driving speed or hands over to standStep,
 * for an NPC that has settled or is turning on the spot. The two share the mode and speed: the
 * turning mode bars the driving branches until standStep ends it, and a speed of zero keeps a
 * standing NPC from setting off too early.
 */
#include "game/chara/control/controller_npc.h"

#include <algorithm>
#include <cmath>

#include "engine/core/matrix.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr float kDegree = 2.0f * ovn::math::kPi / 360.0f;
// Where the NPC stands beside its target, before the follow yaw turns it.
constexpr Vector4 kFollowOffset{-1.5f, 0.0f, -1.5f, 0.0f};
constexpr float kHaltFaceAmount = 0.1f;
constexpr float kTurnAngle = 90.0f;
constexpr float kStopTurnAngle = 30.0f;
constexpr float kAimAtTargetAngle = 22.5f;
constexpr float kAimAtTargetTime = 1.0f;
constexpr float kBoostTime = 0.2f;
constexpr float kBoostDistance = 5.0f;
constexpr float kStillLimit = 1.0f;

float horizontalDistance(const Vector4& a, const Vector4& b) {
  const float x = b.x - a.x;
  const float z = b.z - a.z;
  return std::sqrt(x * x + z * z);
}

// The angle in degrees (0 to 180) between two directions in the x-z
// plane; 0 when either has no horizontal length.
float horizontalAngle(const Vector4& a, const Vector4& b) {
  const float la = std::sqrt(a.x * a.x + a.z * a.z);
  const float lb = std::sqrt(b.x * b.x + b.z * b.z);
  if (!(la > 0.0f) || !(lb > 0.0f)) return 0.0f;
  // Rounding can push the quotient just past 1 for parallel directions, and acos would then give
  // NaN.
  const float cosine = std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.0f, 1.0f);
  return std::acos(cosine) / kDegree;
}

Vector4 facingOf(const Vector4& rotation) { return Vector4{std::sin(rotation.y), 0.0f, std::cos(rotation.y), 0.0f}; }

// The stick heading from position toward point.
Vector4 headingToward(const Vector4& position, const Vector4& point) {
  Vector4 d{point.x - position.x, point.y - position.y, point.z - position.z, 0.0f};
  ovn::math::directionToAngles(d);
  return d;
}

}  // namespace

ControllerNpc::ControllerNpc(ControllerOwner* owner, std::int32_t kind, NpcFollower* npc)
    : ControllerBase(owner, kind), npc_(npc) {
  kindMask_ |= kMaskNpc;
}

void ControllerNpc::onUpdate(float dt) {
  // Not clearInput: that would also zero the stick, which followStep leaves untouched when it
  // returns early.
  commandInput_.setCommand(0);
  commandInput_.clearButtons();
  followStep(dt);
}

void ControllerNpc::followStep(float dt) {
  ControllerOwner* owner = ownerView();
  // The stick keeps last frame's values.
  if (!npc_ || !owner || !owner_.isAlive() || npc_->isNpcLoading() || !npc_->isFollowEnabled() ||
      !owner->isActorActive()) {
    return;
  }
  const Vector4 position = npc_->getNpcPosition();
  const Vector4 target = npc_->getFollowTarget();
  // With a yaw of 0 and the target at (10, 0, 10) the spot is (8.5, 0, 8.5), about 2.1 from the
  // target and so inside kNearTarget: an NPC on its spot stands.
  const Vector4 offset = ovn::math::transform3x3(kFollowOffset, ovn::math::makeRotationY(npc_->getFollowYaw()));
  const Vector4 desired{target.x + offset.x, target.y + offset.y, target.z + offset.z, 1.0f};
  const float dD = horizontalDistance(position, desired);
  const float dT = horizontalDistance(position, target);
  const Vector4 way = npc_->steerTowards(desired);

  if (npc_->isNpcHalted()) {
    if (!faced_) {
      setStick(kHaltFaceAmount, headingToward(position, desired));
      faced_ = 1;
    } else {
      setStick(0.0f, Vector4{});
    }
    lastTarget_ = target;
    return;
  }
  faced_ = 0;

  bool drive = true;
  if (dD > kRunDistance && mode_ != kTurning) {
    speed_ = 1.0f;
  } else if (dT > kFarTarget && mode_ != kTurning) {
    mode_ = kFollowing;
    // Only ever raises the speed: at dD 4.5 it becomes at least 0.5, and an NPC already running at
    // 1 keeps that.
    speed_ = std::max(speed_, std::min((dD - kNearTarget) / 3.0f, 1.0f));
  } else if (dT >= kNearTarget && dD >= kArrived && mode_ != kTurning && std::fabs(speed_) >= 1e-6f) {
    // Needs a speed above zero, so a standing NPC waits until the target is more than 5 away or
    // the spot more than 6; the gap keeps it from starting and stopping by turns. The result lies
    // between 0.8 and 1: dD 5.7 allows 0.9.
    speed_ = std::max(speed_, kArriveSpeed);
    speed_ = std::min(speed_, std::max((dD - kNearTarget) / 3.0f, kArriveSpeed));
  } else {
    standStep(dt, position, target);
    // Stored after standStep, which compares the old value with the new position to see whether
    // the NPC was moved.
    lastPosition_ = position;
    drive = false;
  }
  if (drive) {
    lastPosition_ = position;
    speed_ = std::clamp(speed_, 0.0f, 1.0f);
    setStick(speed_, headingToward(position, way));
  }
  lastTarget_ = target;
}

void ControllerNpc::standStep(float dt, const Vector4& position, const Vector4& target) {
  const Vector4 rotation = npc_->getNpcRotation();
  const Vector4 facing = facingOf(rotation);
  const Vector4 toTarget{target.x - position.x, 0.0f, target.z - position.z, 0.0f};
  const float a = horizontalAngle(facing, toTarget);

  if (mode_ == kFollowing) {
    if (a > kTurnAngle) {
      turnWait_ += dt;
      if (turnWait_ > kTurnWait) {
        moveTime_ = turnTime_ = 0.0f;
        mode_ = kTurning;
        turnWait_ = 0.0f;
      }
    } else {
      turnWait_ = 0.0f;
    }
    // Moved while standing: something pushes the NPC.
    if (horizontalDistance(lastPosition_, position) > 2.0f * std::sqrt(std::max(dt, 0.0f))) {
      // At a dt of 0.01 s the threshold is 0.2 units. Separate pushes add up, since the time is
      // dropped only after about a second of stillness or when turning starts.
      moveTime_ += dt;
      if (moveTime_ > kPushTime) {
        moveTime_ = turnTime_ = turnWait_ = 0.0f;
        mode_ = kTurning;
      }
      stillTime_ = 0.0f;
    } else if (stillTime_ < kStillLimit) {
      stillTime_ += dt;
    } else {
      moveTime_ = 0.0f;
    }
    speed_ = 0.0f;
    setStick(0.0f, Vector4{});
    return;
  }

  if (a < kStopTurnAngle) {
    mode_ = kFollowing;
    speed_ = 0.0f;
    setStick(0.0f, Vector4{});
    return;
  }
  // Turn toward the target's side: away from the side axis (the facing
  // turned by -90 degrees) when the target lies beyond it.
  const Vector4 side = facingOf(Vector4{0.0f, rotation.y - 90.0f * kDegree, 0.0f, 0.0f});
  // Yaw 0 faces +z and its side axis is -x: a target at +x is 180 degrees from that axis, so the
  // yaw grows and the facing swings towards +x.
  const float step = dt * kTurnRate * kDegree;
  const float yaw = horizontalAngle(toTarget, side) >= kTurnAngle ? rotation.y + step : rotation.y - step;
  // The aim point starts 5 units ahead along the new yaw, is 2.5 ahead after 0.1 s and reaches the
  // NPC itself at 0.2 s.
  const float boost = turnTime_ < kBoostTime ? (1.0f - turnTime_ / kBoostTime) * kBoostDistance : 0.0f;
  const bool atTarget = a < kAimAtTargetAngle || turnTime_ > kAimAtTargetTime;
  const Vector4 aim = atTarget ? target
                               : Vector4{position.x + boost * std::sin(yaw), position.y,
                                         position.z + boost * std::cos(yaw), 1.0f};
  const Vector4 way = npc_->steerTowards(aim);
  speed_ = kTurnSpeed;
  // With the boost spent the aim is the NPC's own spot: head along the new
  // yaw itself.
  const bool onSpot = horizontalDistance(position, way) <= 0.0f;
  setStick(kTurnSpeed, onSpot ? Vector4{0.0f, yaw, 0.0f, 0.0f} : headingToward(position, way));
  turnTime_ += dt;
}

}  // namespace vask
