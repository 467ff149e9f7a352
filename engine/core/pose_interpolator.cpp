#include "engine/core/pose_interpolator.h"

#include <atomic>
#include <cmath>

#include "engine/core/value_packing.h"

namespace ovn::math {

namespace {

std::atomic<PoseInterpolator::SessionQuery> gSessionQuery{nullptr};

}  // namespace

bool PoseInterpolator::isSmoothingAllowed() {
  SessionQuery query = gSessionQuery.load(std::memory_order_acquire);
  return query && query();
}

void PoseInterpolator::setSessionQuery(SessionQuery query) { gSessionQuery.store(query, std::memory_order_release); }

void PoseInterpolator::reset() {
  duration_ = -1.0f;
  enabled_ = 0;
  active_ = 0;
  remaining_ = -1.0f;
  targetPosition_ = Vector4{};
  positionVelocity_ = Vector4{};
  targetRotation_ = Vector4{};
  rotationVelocity_ = Vector4{};
  yawCorrection_ = Vector4{};
}

void PoseInterpolator::start(PoseRef character, const Vector4& targetPosition, const Vector4& targetRotation,
                             bool snap) {
  active_ = 0;
  remaining_ = withMargin(duration_);
  positionVelocity_ = Vector4{};
  rotationVelocity_ = Vector4{};
  targetPosition_ = targetPosition;
  targetRotation_ = targetRotation;
  if (!character.valid() || !isSmoothingAllowed() || !enabled_ || snap || duration_ < 0.0f) return;

  active_ = 1;
  Vector4 difference = clearW(targetRotation - *character.rotation);
  const float yaw = difference.y;
  const float turn = std::fmod(std::fabs(yaw), kTwoPi);
  if (turn > kPi) {
    // Turn the short way; the whole turns left over are added once, so the
    // yaw still lands on the target.
    const float shortWay = (kTwoPi - turn) * (yaw > 0.0f ? -1.0f : 1.0f);
    yawCorrection_.y = yaw - shortWay;
    difference.y = shortWay;
  }
  const float inverseTime = 1.0f / withMargin(duration_);
  rotationVelocity_ = difference * inverseTime;
  positionVelocity_ = clearW(targetPosition - *character.position) * inverseTime;
}

bool PoseInterpolator::update(PoseRef character, float dt) {
  if (!character.valid() || remaining_ < 0.0f) return false;
  if (active_) {
    *character.rotation = *character.rotation + yawCorrection_;
    yawCorrection_ = Vector4{};
    const float step = dt < remaining_ ? dt : remaining_;
    *character.position = *character.position + positionVelocity_ * step;
    *character.rotation = *character.rotation + rotationVelocity_ * step;
  } else {
    enabled_ = 1;
    *character.position = targetPosition_;
    *character.rotation = targetRotation_;
  }
  remaining_ -= dt;
  return true;
}

}  // namespace ovn::math
