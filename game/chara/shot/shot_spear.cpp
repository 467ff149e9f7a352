/*
 * Drives the spear through rising, hovering and diving, with move setting displacement_ for the
 * current phase. The aim is taken on the first move and stays fixed, so a target that walks away
 * is not followed. While rising and hovering only effectRotation_ turns toward the aim; forward_
 * keeps the launch direction until the dive begins.
 */
#include "game/chara/shot/shot_spear.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kShotSpearDegrees = 2.0f * math::kPi / 360.0f;
// How far ahead of its owner a spear without a lock-on target aims.
constexpr float kAimAhead = 100.0f;

}  // namespace

Shot_Spear::Shot_Spear(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  lifetime_ = -1.0f;
  flags2_ &= ~kShotEffectFollowsDraw;
}

Shot_Spear::~Shot_Spear() = default;

void Shot_Spear::takeAim() {
  risen_ = 0.0f;
  // Set before the owner check, so a spear without an owner does not try again.
  aimTaken_ = 1;
  const ActorBase* owner = ownerActor();
  if (!owner) return;
  const auto* major = dynamic_cast<const ActorMajor*>(owner);
  const ActorBase* target = major ? major->getLockOnTarget() : nullptr;
  Vector4 aim = target ? target->getPosition() : owner->getPosition() + owner->getForward() * kAimAhead;
  const float scatter = kindParam(0);
  // x and z scatter separately, over a square: a scatter of 3 can miss by up to about 4.2.
  aim.x += ovn::randomFloatRange(-scatter, scatter);
  aim.z += ovn::randomFloatRange(-scatter, scatter);
  aim.w = 0.0f;
  aimPoint_ = aim;
}

void Shot_Spear::steerFrom(const Vector4& p, float dt) {
  Vector4 v = aimPoint_ - p;
  v.w = 0.0f;
  // Written as a negated comparison so that a distance that is not a number also returns here.
  if (!(math::dot3Scalar(v, v) > kEpsilon)) return;
  Vector4 a = math::normalize3(v);
  math::directionToAngles(a);
  // A turn rate that is not a number turns nothing (it would make the
  // facing of the model and effects not a number).
  const float rate = std::isnan(kindParam(2)) ? 0.0f : kindParam(2);
  // A rate of 2 with dt 0.02 gives 4 degrees, about 0.07 radians.
  const float step = rate * dt * 100.0f * kShotSpearDegrees;
  effectRotation_.x = turnAngleToward(effectRotation_.x, a.x, step);
  effectRotation_.y = turnAngleToward(effectRotation_.y, a.y, step);
}

void Shot_Spear::move(float dt) {
  if (!aimTaken_) takeAim();
  displacement_ = Vector4{};
  if (spearPhase_ == kRising) {
    const Vector4 d = forward_ * (dt * kindParam(1));
    if (!isFinite3(d)) return;
    displacement_ = d;
    // Aims from where this step will end, not from where it starts.
    steerFrom(position_ + d, dt);
    const float length = math::vectorLength3(d);
    if (length > 0.0f) {
      risen_ += length;
      if (risen_ >= kindParam(3)) {
        hoverTimer_ = kindParam(4);
        // The step that reaches the rising distance is dropped, so the spear hovers where the step
        // before it ended.
        displacement_ = Vector4{};
        spearPhase_ = kHovering;
      }
    }
    return;
  }
  if (spearPhase_ == kHovering && hoverTimer_ > 0.0f) {
    steerFrom(position_, dt);
    hoverTimer_ -= dt;
    if (hoverTimer_ <= 0.0f) {
      lifetime_ = row().lifetime();
      hoverTimer_ = 0.0f;
    }
    return;
  }
  if (spearPhase_ == kHovering) {
    Vector4 v = aimPoint_ - position_;
    v.w = 0.0f;
    // With the aim point practically at the spear there is no direction to take, so forward_ and
    // speed_ stay as they are.
    if (math::dot3Scalar(v, v) > kEpsilon) {
      forward_ = math::normalize3(v);
      speed_ = row().speed();
      Vector4 a = v;
      math::directionToAngles(a);
      effectRotation_.x = a.x;
      effectRotation_.y = a.y;
    }
    spearPhase_ = kDiving;
  }
  const Vector4 d = forward_ * (dt * speed_);
  if (!isFinite3(d)) return;
  displacement_ = d;
  Vector4 c = aimPoint_ - (position_ + d);
  c.w = 0.0f;
  // Tests the position after the step. With the aim 1 ahead and a step of 1.5, the aim would lie
  // behind, so the spear ends without taking that step. Landing exactly on the aim does not count
  // as passing it.
  if (math::dot3Scalar(c, c) > kEpsilon && math::dot3Scalar(math::normalize3(c), forward_) < 0.0f) {
    displacement_ = Vector4{};
    end(false, kEndExpired);
  }
}

}  // namespace vask
