/*
 * Flies a throw along a curve recomputed in closed form from its launch point, so no error adds up
 * from frame to frame. move and holdStep both run homingStep, which turns forward_ and so steers
 * the curve through that shared vector. A single timer counts the delay first and the homing time
 * after it.
 */
#include "game/chara/shot/shot_parabola.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/value_packing.h"
#include "game/actor/actor_major.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

// The angles that turn +z onto the direction of v (v not zero).
Vector4 shotParabolaAnglesOf(const Vector4& v) {
  Vector4 d = math::normalize3(v);
  math::directionToAngles(d);
  return Vector4{d.x, d.y, 0.0f, 0.0f};
}

}  // namespace

Shot_Parabola::Shot_Parabola(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  throwOrigin_ = request.position;
  throwOrigin_.w = 0.0f;
  const ShotData data = row();
  const float pull = data.kindParam(0);
  // A row value of 5 pulls with -5; zero, negative and NaN fall back to the default.
  gravity_ = Vector4{0.0f, pull > 0.0f ? -pull : kDefaultGravity, 0.0f, 0.0f};
  if (data.homingTime() != 0.0f) {
    homingTimer_ = data.homingDelay();
    homingTime_ = data.homingTime();
    maxTurnRate_ = data.homingYawRate() * (2.0f * math::kPi / 360.0f);
    homingState_ = kThrowWaiting;
  }
}

Shot_Parabola::~Shot_Parabola() = default;

void Shot_Parabola::move(float dt) {
  flags2_ &= ~kShotFloorKeeps;
  const float t = flightTime_ + dt;
  flightTime_ = t;
  // The pull has no factor of one half: at the default -9.8 the throw is 9.8 below its straight
  // line after one second and 39.2 after two.
  const Vector4 p = throwOrigin_ + forward_ * (speed_ * t) + gravity_ * (t * t);
  // p is already fixed, so a turn made here bends the path from the next move on.
  homingStep(dt);
  Vector4 d = p - position_;
  d.w = 0.0f;
  displacement_ = d;
  // Rising, or falling slowly: floor-like surfaces let the throw through.
  if (d.y > -0.1f) flags2_ |= kShotFloorKeeps;
  if (math::dot3Scalar(d, d) > 0.001f) rotation_ = shotParabolaAnglesOf(d);
}

void Shot_Parabola::holdStep(float dt) {
  homingStep(dt);
  if (math::dot3Scalar(forward_, forward_) > 0.0f) rotation_ = shotParabolaAnglesOf(forward_);
}

void Shot_Parabola::homingStep(float dt) {
  if (state_ >= kStateEndEffectDue) return;
  if (homingState_ == kThrowWaiting) {
    homingTimer_ -= dt;
    if (homingTimer_ <= 0.0f) {
      homingTimer_ = homingTime_;
      homingState_ = kThrowHoming;
    }
  }
  if (homingState_ != kThrowHoming) return;
  if (homingTimer_ > 0.0f) {
    homingTimer_ -= dt;
    if (homingTimer_ <= 0.0f) {
      homingTimer_ = 0.0f;
      homingState_ = kThrowStraight;
      return;
    }
  }
  const auto* owner = dynamic_cast<const ActorMajor*>(ownerActor());
  const ActorBase* target = owner ? owner->getLockOnTarget() : nullptr;
  if (!target) return;
  Vector4 v = target->getPosition() - position_;
  v.y = 0.0f;
  v.w = 0.0f;
  // Nearly above or below the target the horizontal direction means little, and at zero length
  // there is none.
  if (math::dot3Scalar(v, v) < 1.0f) return;
  const Vector4 n = math::normalize3(v);
  const Vector4 f = math::normalize3(Vector4{forward_.x, 0.0f, forward_.z, 0.0f});
  // A target more than about 84 degrees off course is let go unless held.
  if (held_ == 0 && math::dot3Scalar(n, f) < 0.1f) return;
  // The yaw error itself serves as the turn rate up to the limit: 0.5 radians off with a limit of
  // 1.57 turns by 0.5 x dt, so the turn eases out near the target.
  const float e =
      std::fmax(-maxTurnRate_,
                std::fmin(maxTurnRate_, math::wrapAngleToPi(shotParabolaAnglesOf(n).y - shotParabolaAnglesOf(f).y)));
  if (std::fabs(e) > 0.001f) forward_ = math::transform3x3(forward_, math::makeRotationY(e * dt));
}

}  // namespace vask
