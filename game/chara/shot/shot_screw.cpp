/*
 * Moves a shot by chasing a computed point on a spiral. The constructor fixes the centre, the
 * start radius and a level unit direction; move turns that direction by a running angle, scales it
 * by the current radius and stores the gap to position_ in displacement_. Since each step is
 * measured from the real position, errors do not add up.
 */
#include "game/chara/shot/shot_screw.h"

#include <cmath>

#include "engine/core/matrix.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

// Seconds over which the facing turns from the launch direction to the way
// the shot goes.
constexpr float kScrewFacingBlend = 0.1f;

}  // namespace

Shot_Screw::Shot_Screw(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  const ActorBase* owner = ownerActor();
  centre_ = owner ? owner->getPosition() : request.position;
  const ShotData data = row();
  if (data) {
    const Vector4 offset = data.launchOffset();
    centre_ = centre_ + math::transform3x3(Vector4{offset.x, offset.y + 0.006f, offset.z, 0.0f},
                                           math::makeRotationFromAngles(rotation_));
  }
  centre_.w = 0.0f;
  Vector4 out = request.position - centre_;
  // Height is dropped, so the circle lies level with the centre.
  out.y = 0.0f;
  out.w = 0.0f;
  startRadius_ = std::sqrt(out.x * out.x + out.z * out.z);
  radialDirection_ = math::normalize3(out);
}

Shot_Screw::~Shot_Screw() = default;

void Shot_Screw::move(float dt) {
  const float kp1 = kindParam(1);
  const float rampTime = kp1 > 0.0f ? kp1 : 1.0f;
  // The cap holds k at 1 after the ramp. With parameters 6 and 2 and a start radius of 1, the
  // radius is 2.5 after 0.5 s and stays at 7 from 2 s on.
  rampTimer_ = std::fmin(rampTimer_ + dt, rampTime);
  const float k = std::fmax(0.0f, std::fmin(1.0f, rampTimer_ / rampTime));

  angleDegrees_ += dt * speed_;
  // Wraps the angle into -pi to pi: 270 degrees becomes -90.
  float a = std::fmod(angleDegrees_ * (2.0f * math::kPi / 360.0f), 2.0f * math::kPi);
  if (a > math::kPi) {
    a -= 2.0f * math::kPi;
  } else if (a < -math::kPi) {
    a += 2.0f * math::kPi;
  }

  const float r = kindParam(0) * k + startRadius_;
  const Vector4 target = centre_ + math::transform3x3(radialDirection_ * r, math::makeRotationY(a));
  Vector4 d = target - position_;
  d.w = 0.0f;
  displacement_ = d;
  // Squared length: a step under about 0.03 units keeps the old facing.
  if (math::dot3Scalar(d, d) > 0.001f) {
    facingTimer_ = std::fmin(facingTimer_ + dt, kScrewFacingBlend);
    const float w = std::fmax(0.0f, std::fmin(1.0f, facingTimer_ / kScrewFacingBlend));
    Vector4 facing = forward_ + (math::normalize3(d) - forward_) * w;
    math::directionToAngles(facing);
    rotation_ = Vector4{facing.x, facing.y, 0.0f, 0.0f};
  }
}

}  // namespace vask
