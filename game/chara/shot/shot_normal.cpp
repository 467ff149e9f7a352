/*
 * Turns forward, speed and frame time into a straight step, and that step into the facing.
 */
#include "game/chara/shot/shot_normal.h"

#include "engine/core/matrix.h"

namespace vask {

namespace math = ovn::math;

Shot_Normal::Shot_Normal(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {}

Shot_Normal::~Shot_Normal() = default;

void Shot_Normal::move(float dt) {
  math::Vector4 d = forward_ * (dt * speed_);
  d.w = 0.0f;
  displacement_ = d;
  // Compares squared length, which also keeps a zero step (dt 0) away from normalize3.
  if (math::dot3Scalar(d, d) > 0.001f) {
    rotation_ = stepAngles_.get(d, [](const math::Vector4& step) {
      math::Vector4 a = math::normalize3(step);
      math::directionToAngles(a);
      return math::Vector4{a.x, a.y, 0.0f, 0.0f};
    });
  }
}

}  // namespace vask
