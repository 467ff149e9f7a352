/*
 * Flies a jagged path along a straight line. onFire fixes the line, its side and up axes and the
 * first random offsets; move then slides the shot from the start of the current segment to an end
 * point pushed off the line, and draws new offsets when a segment is used up. Until onFire has
 * filled duration_, move leaves the displacement at zero.
 */
#include "game/chara/shot/shot_lightning.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/random.h"
#include "game/actor/trail_effect.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr float kLastShareSlack = 1e-4f;

// A positive finite divisor, else the default.
float divisorOr(float value, float fallback) { return value > 0.0f && std::isfinite(value) ? value : fallback; }

}  // namespace

Shot_Lightning::Shot_Lightning(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {}

// The trail stays under the owner to fade; the task tree forgets that it
// reported here.
Shot_Lightning::~Shot_Lightning() = default;

void Shot_Lightning::drawOffsets() {
  lateralOffset_ = ovn::randomFloatRange(-kindParam(1), kindParam(1));
  // Parameters 2 and 3 are separate reaches down and up: 1 and 3 give a range from -1 to 3.
  verticalOffset_ = ovn::randomFloatRange(-kindParam(2), kindParam(3));
}

void Shot_Lightning::onFire() {
  duration_ = divisorOr(lifetime_, kDefaultShare);
  totalDistance_ = duration_ * speed_;
  flightStart_ = position_;
  segmentStart_ = position_;
  const math::Matrix4 turn = math::makeRotationFromAngles(rotation_);
  sideAxis_ = turn.row[0];
  upAxis_ = math::transform3x3(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, math::matrixFromAxisAngle(sideAxis_, rotation_.x));
  segmentProgress_ = 0.0f;
  drawOffsets();
  segmentLength_ = divisorOr(kindParam(0), kDefaultShare);
  segmentEnd_ = segmentLength_ / duration_;
  if (ActorBase* owner = ownerActor()) {
    trail_ = new ("State_WallDamage")
        trailEffect(owner, 1.0f, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 1.5f, 0, kTrailPoints);
    setOwner(trail_);
  }
}

void Shot_Lightning::onOwnedTaskDeleted(ovn::TaskBase* task) {
  // The trail hangs under the owner and may go before the shot does; without this, move would add
  // points to a deleted task.
  if (task == trail_) trail_ = nullptr;
}

void Shot_Lightning::move(float dt) {
  displacement_ = Vector4{};
  if (!(duration_ > 0.0f)) return;  // not fired
  segmentProgress_ += dt / duration_;
  if (segmentProgress_ > segmentLength_) {
    // The excess is carried over: with length 0.25, progress 0.26 starts the next segment at 0.01.
    segmentProgress_ -= segmentLength_;
    segmentStart_ = position_;
    segmentEnd_ += segmentLength_;
    // The segment that reaches the line's end is the last (sums of shares
    // land on 1 give or take a rounding).
    if (segmentEnd_ > 1.0f - kLastShareSlack) {
      segmentEnd_ = 1.0f;
      // Without offsets the last segment leads back onto the straight line and ends totalDistance_
      // along it.
      lateralOffset_ = 0.0f;
      verticalOffset_ = 0.0f;
    } else {
      drawOffsets();
    }
  }
  const Vector4 end = flightStart_ + forward_ * (totalDistance_ * segmentEnd_) + upAxis_ * verticalOffset_ +
                      sideAxis_ * lateralOffset_;
  const Vector4 next = segmentStart_ + (end - segmentStart_) * (segmentProgress_ / segmentLength_);
  Vector4 d = next - position_;
  d.w = 0.0f;
  if (!isFinite3(d)) return;
  displacement_ = d;
  Vector4 direction = d;
  if (math::dot3Scalar(d, d) > 0.0001f) {
    direction = math::normalize3(d);
    Vector4 angles = direction;
    math::directionToAngles(angles);
    // Only rotation_ follows the zigzag; forward_ is left alone because the segment ends are
    // measured along it.
    rotation_ = Vector4{angles.x, angles.y, 0.0f, 0.0f};
  }
  // The trail gets the point the shot is about to reach, not the one it is leaving.
  if (trail_) trail_->addPoint(next, direction);
}

}  // namespace vask
