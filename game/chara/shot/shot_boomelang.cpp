/*
 * Steps the shot each frame toward an ideal point moving along an ellipse. The constructor sets
 * the anchor, the total angle and the start point; after that move() asks ellipsePoint() for the
 * next point and caps the step by the speed. ellipsePoint() changes state: a call advances the
 * phase and the travelled angle by its time step, so it must run once per frame.
 */
#include "game/chara/shot/shot_boomelang.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/value_packing.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

Shot_Boomelang::Shot_Boomelang(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  anchorPosition_ = request.position;
  anchorRotation_ = request.rotation;
  phase_ = math::kPi;
  // Turns become radians: 2 turns give 4 pi, about 12.57.
  angleTotal_ = kindParam(3) * 2.0f * math::kPi;
  // The turns end the shot, not the row's lifetime.
  lifetime_ = 999.0f;
  if (const ActorBase* owner = ownerActor()) {
    anchorPosition_ = owner->getPosition();
    anchorRotation_ = owner->getRotation();
    if (kindParam(4) != 0.0f) followOwner_ = 0;
  } else {
    followOwner_ = 0;
  }
  // A step of 0 adds no angle. At phase pi the sine is about 0 and the cosine -1, so a positive
  // half-length puts the start that far behind the centre.
  const Vector4 start = ellipsePoint(0.0f);
  if (isFinite3(start)) position_ = start;
}

Shot_Boomelang::~Shot_Boomelang() = default;

Vector4 Shot_Boomelang::ellipsePoint(float t) {
  const ActorBase* owner = followOwner_ ? ownerActor() : nullptr;
  const math::Matrix4 m = math::makeRotationFromAngles(owner ? owner->getRotation() : anchorRotation_);
  const Vector4 centre = (owner ? owner->getPosition() : anchorPosition_) + math::transform3x3(row().launchOffset(), m);

  const float d = kindParam(0) * t;
  // The absolute value makes turns count for a negative angular speed too.
  angleTravelled_ += std::fabs(d);
  if (angleTravelled_ >= angleTotal_) lifetime_ = 0.0f;
  phase_ = math::wrapAngleToPi(phase_ + d);

  const float halfWidth = kindParam(1);
  const float halfLength = kindParam(2);
  float x = 0.0f;
  float z = 0.0f;
  if (halfWidth > 0.0f) {
    x = std::sin(phase_) * halfWidth;
  } else {
    linearOffset_.x -= halfWidth * t;
    x = linearOffset_.x;
  }
  if (halfLength > 0.0f) {
    z = std::cos(phase_) * halfLength;
  } else {
    linearOffset_.z -= halfLength * t;
    z = linearOffset_.z;
  }
  Vector4 point = centre + math::transform3x3(Vector4{x, 0.0f, z, 0.0f}, m);
  point.w = 0.0f;
  return point;
}

void Shot_Boomelang::move(float dt) {
  if (ownerActor()) {
    const Vector4 p = ellipsePoint(dt);
    Vector4 v = p - position_;
    v.w = 0.0f;
    const float s = math::vectorLength3(v);
    if (!isFinite3(p) || !std::isfinite(s)) {
      // Parameters that give no point hold the shot where it is.
      displacement_ = Vector4{};
      return;
    }
    // With speed 30 and dt 0.02 the step is at most 0.6, even when the point is 2 away.
    stepLength_ = std::fmin(s, speed_ * dt);
    if (s > 0.0f) forward_ = v * (1.0f / s);
    displacement_ = forward_ * stepLength_;
    return;
  }
  if (!ownerLost_) {
    ownerLost_ = 1;
    speed_ = stepLength_;
  }
  displacement_ = forward_ * (dt * speed_);
}

}  // namespace vask
