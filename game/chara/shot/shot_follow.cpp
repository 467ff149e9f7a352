/*
 * Places a shot on a tilted circle round its owner: move works out the absolute orbit point each
 * frame and leaves the difference from position_ in displacement_, so errors do not build up.
 */
#include "game/chara/shot/shot_follow.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/value_packing.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

Shot_Follow::Shot_Follow(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  // The offset is measured from the owner; without one the shot circles
  // its own position.
  if (const ActorBase* owner = ownerActor()) centreOffset_ = request.position - owner->getPosition();
  centreOffset_.w = 0.0f;
  const Vector4 angles = row().launchAngles();
  const float toRadians = 2.0f * math::kPi / 360.0f;
  orbitRotation_ = Vector4{angles.x * toRadians, angles.y * toRadians, angles.z * toRadians, 0.0f};
}

Shot_Follow::~Shot_Follow() = default;

void Shot_Follow::move(float dt) {
  const ActorBase* owner = ownerActor();
  const Vector4 c = owner ? owner->getPosition() : position_;
  orbitAngle_ = math::wrapAngleToPi(orbitAngle_ + dt * speed_);
  const float r = kindParam(0);
  // The circle is laid out flat and tilted afterwards: radius 2 gives (0, 0, 2) at angle 0 and (2,
  // 0, 0) at a quarter turn.
  const Vector4 around{r * std::sin(orbitAngle_), 0.0f, r * std::cos(orbitAngle_), 0.0f};
  Vector4 d = c + centreOffset_ + math::transform3x3(around, math::makeRotationFromAngles(orbitRotation_)) - position_;
  d.w = 0.0f;
  displacement_ = isFinite3(d) ? d : Vector4{};
}

}  // namespace vask
