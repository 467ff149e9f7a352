/*
 * Holds the globe's motion as plain numbers: each update derives the pose from a start, a target
 * and a clock, and the caller reads the pose back to place the model. setTurnTarget fixes the
 * start and target, beginTransition resets the clocks, and the updates then interpolate and count
 * time. turnProgress turns the running clock into one eased value, on which both the angles and
 * the end of the turn depend. Effects go through an interface that may be null, so the motion also
 * runs without a ball.
 */
#include "game/flow/stage_select_sky_ball.h"

#include <cmath>

#include "game/flow/area_name_table.h"

namespace vask {
namespace {

using Vector4 = ovn::math::Vector4;

constexpr float kPi = ovn::math::kPi;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDegree = kTwoPi / 360.0f;
constexpr float kSmallMapSpin = 2.0f * kDegree;
constexpr float kHandOverSpin = 4.0f * kPi;
constexpr float kSmallMapTiltZ = -0.05f;
constexpr float kNearlyDoneSeconds = 0.8333333f;
constexpr float kWobbleYaw = 2.0f * kDegree;
constexpr float kWobbleBob = 0.5f;
constexpr float kDoneEpsilon = 1.1920929e-7f;

// One step of 2 pi into [-pi, pi].
float wrapOnce(float angle) {
  // One step is enough for angles within 2 pi of zero, such as the spin yaw that fmod keeps there:
  // 270 degrees becomes -90.
  if (angle > kPi) return angle - kTwoPi;
  if (angle < -kPi) return angle + kTwoPi;
  return angle;
}

Vector4 wrapOnce(const Vector4& v) { return Vector4{wrapOnce(v.x), wrapOnce(v.y), wrapOnce(v.z), 0.0f}; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

Vector4 lerpXyz(const Vector4& a, const Vector4& b, float t) {
  return Vector4{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), 0.0f};
}

Vector4 addXyz(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }
Vector4 subXyz(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

// The ease of a transition: 0 when it starts, 1 when its clock has run out.
float transitionEase(float remaining) {
  // Sine ease-out: with 0.375 of the 0.75 seconds left it gives sin(pi / 4), about 0.71, so most
  // of the way is covered early.
  return std::sin((1.0f - remaining / StageSelectSkyBall::kTransitionSeconds) * kPi * 0.5f);
}

// v turned about y by a.y, then about x by a.x, then about z by a.z.
Vector4 rotateYXZ(const Vector4& v, const Vector4& a) {
  const float cy = std::cos(a.y), sy = std::sin(a.y);
  const float x1 = v.x * cy + v.z * sy;
  const float z1 = -v.x * sy + v.z * cy;
  const float cx = std::cos(a.x), sx = std::sin(a.x);
  const float y2 = v.y * cx - z1 * sx;
  const float z2 = v.y * sx + z1 * cx;
  const float cz = std::cos(a.z), sz = std::sin(a.z);
  return Vector4{x1 * cz - y2 * sz, x1 * sz + y2 * cz, z2, 0.0f};
}

// The tilt that shows a locator's hemisphere (degrees).
Vector4 tiltFor(bool above) {
  return above ? Vector4{0.0f, -50.0f * kDegree, -15.0f * kDegree, 0.0f}
               : Vector4{-30.0f * kDegree, -85.0f * kDegree, -75.0f * kDegree, 0.0f};
}

constexpr const char* kAreaRegions[StageSelectSkyBall::kAreaEffectCount] = {"roma", "heian", "varnel", "kodai",
                                                                             "teito"};
constexpr auto kAreas = makeAreaNameTable(kAreaRegions);

}  // namespace

const Vector4 StageSelectSkyBall::kSmallMapPosition{0.0f, 0.0f, -42.5f, 0.0f};
const Vector4 StageSelectSkyBall::kRestingPosition{17.5f, -12.5f, -37.5f, 0.0f};
const Vector4 StageSelectSkyBall::kLowRestingPosition{17.5f, 4.5f, -37.5f, 0.0f};
const Vector4 StageSelectSkyBall::kModelRotationOffset{-10.0f * kDegree, 0.0f, -15.0f * kDegree, 0.0f};

StageSelectSkyBall::StageSelectSkyBall() {
  locators_.setGrowth(2.0f);
  locators_.reserve(8);
}

std::int32_t StageSelectSkyBall::areaEffectIndex(const char* areaKey) { return findAreaRegion(kAreas, areaKey); }

void StageSelectSkyBall::addLocator(std::uint32_t nameId, const Vector4& position) {
  locators_.push(Locator{nameId, Vector4{position.x, position.y, position.z, 0.0f}});
}

// The first match wins, so of two locators added under one id the earlier counts.
const Vector4* StageSelectSkyBall::findLocator(std::uint32_t nameId) const {
  for (const Locator& locator : locators_) {
    if (locator.nameId == nameId) return &locator.position;
  }
  return nullptr;
}

void StageSelectSkyBall::setTurnTarget(std::uint32_t areaId) {
  // The bob is taken out because the position updates add it again to what they interpolate.
  startPosition_ = subXyz(position_, bobOffset_);
  areaEffectAreaId_ = areaId;
  const Vector4* found = findLocator(areaId);
  const Vector4 locator = found ? *found : Vector4{};
  const float length = std::sqrt(locator.x * locator.x + locator.z * locator.z);
  float yaw = 0.0f;
  // A locator on the y axis, or the zero vector, has no direction in the xz plane: the yaw stays 0
  // and nothing is divided by 0.
  if (length > 0.0f) {
    float cosine = locator.z / length;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
    yaw = std::acos(cosine);
    // acos gives the angle but not its side. A locator at (1, 0, 0) has cosine 0 and yaw -90
    // degrees, which rotateYXZ carries to (0, 0, 1) before the tilt is added.
    if (locator.x >= 0.0f) yaw = -yaw;
  }
  // A locator at y 0 counts as below the equator.
  const bool above = locator.y > 0.0f;
  targetAngles_ = wrapOnce(addXyz(Vector4{0.0f, yaw, 0.0f, 0.0f}, tiltFor(above)));
  modelRotationOffset_ = kModelRotationOffset;
  targetPosition_ = above ? kRestingPosition : kLowRestingPosition;
  startAngles_ = wrapOnce(angles_);
}

// Once the turn is done the area's joint sits where the held pose puts it;
// the screen reads it from the ball's model when the ball is drawn.
Vector4 StageSelectSkyBall::selectionScreenAnchor(std::uint32_t areaId) const {
  const Vector4* found = findLocator(areaId);
  const Vector4 locator = found ? *found : Vector4{};
  // Before the end the target angles stand in, so the anchor does not sweep along with the turn;
  // afterwards angles_ brings in the wobble.
  const Vector4 angles = addXyz(isTurnDone() ? angles_ : targetAngles_, kModelRotationOffset);
  return addXyz(position_, rotateYXZ(locator, angles));
}

float StageSelectSkyBall::turnDuration() const {
  // Both yaws lie in [-pi, pi], so the result runs from 0.5 to 1.5 seconds; a yaw difference of pi
  // / 2 gives 0.75.
  return 0.5f + 0.5f * std::fabs(targetAngles_.y - startAngles_.y) / kPi;
}

float StageSelectSkyBall::turnProgress() const {
  float p = 0.0f;
  if (transitionTime_ > 0.0f) {
    p = transitionEase(transitionTime_);
  } else if (turnBase_ > 0.0f) {
    p = std::sin(turnElapsed_ / turnBase_ * kPi * 0.5f);
  } else {
    p = turnElapsed_ / turnDuration();
  }
  // A second sine over p. With a base of 2 seconds and 1 elapsed, p is 0.71 and the result about
  // 0.90.
  const float result = std::sin(p * kPi * 0.5f);
  return result < 0.0f ? 0.0f : (result > 1.0f ? 1.0f : result);
}

void StageSelectSkyBall::advanceTurn(float dt) {
  turnElapsed_ += dt;
  const float end = turnBase_ > 0.0f ? turnBase_ : turnDuration();
  if (turnElapsed_ > end) turnElapsed_ = end;
}

bool StageSelectSkyBall::isTurnDone() const { return std::fabs(turnProgress() - 1.0f) <= kDoneEpsilon; }

bool StageSelectSkyBall::isTurnNearlyDone() const {
  // A turn of 0.5 seconds makes the threshold negative, so a short turn counts as nearly done from
  // its first moment.
  return smallMapMode_ || isTurnDone() || turnElapsed_ > turnDuration() - kNearlyDoneSeconds;
}

void StageSelectSkyBall::updateSmallMapBall(float dt) {
  // With no transition running the ease is 1, so the tilt and position sit exactly on the small
  // map's values while the yaw keeps spinning.
  const float b = transitionEase(transitionTime_);
  angles_.x = lerp(startAngles_.x, 0.0f, b);
  angles_.z = lerp(startAngles_.z, kSmallMapTiltZ, b);
  angles_.y = std::fmod(angles_.y + dt * kSmallMapSpin, kTwoPi);
  position_ = addXyz(lerpXyz(startPosition_, kSmallMapPosition, b), bobOffset_);
  transitionTime_ = transitionTime_ - dt > 0.0f ? transitionTime_ - dt : 0.0f;
}

void StageSelectSkyBall::updateBallTurn(float dt, const char* areaKey) {
  if (smallMapMode_) {
    angles_.x = targetAngles_.x;
    angles_.z = targetAngles_.z;
    angles_.y = std::fmod(angles_.y + dt * kHandOverSpin, kTwoPi);
    return;
  }
  if (isTurnDone()) {
    angles_ = addXyz(targetAngles_, wobbleAngles_);
    // Stopping effects clears ballEffectOn_, so the area effect comes back here on the next update
    // after a stop.
    if (!ballEffectOn_) playAreaEffect(areaEffectIndex(areaKey));
    return;
  }
  // The yaw wobble starts from 0 when the turn ends.
  wobbleTimeYaw_ = kWobblePeriod * 0.5f;
  Vector4 target = targetAngles_;
  // Always forward: a target below the start is a turn the long way round.
  if (target.y < startAngles_.y) target.y += kTwoPi;
  angles_ = wrapOnce(lerpXyz(startAngles_, target, turnProgress()));
  advanceTurn(dt);
}

void StageSelectSkyBall::updateBallPosition(float dt) {
  if (transitionTime_ > 0.0f) {
    position_ = addXyz(lerpXyz(startPosition_, targetPosition_, transitionEase(transitionTime_)), bobOffset_);
    transitionTime_ = transitionTime_ - dt > 0.0f ? transitionTime_ - dt : 0.0f;
  } else {
    position_ = addXyz(kRestingPosition, bobOffset_);
  }
}

void StageSelectSkyBall::updateIdleWobble(float dt) {
  // A yaw clock of 15 in a period of 30 gives sin(pi), so the wobble begins at no offset. The
  // results are applied by the next turn and position updates.
  wobbleAngles_.y = kWobbleYaw * std::sin(kTwoPi * wobbleTimeYaw_ / kWobblePeriod);
  bobOffset_.y = kWobbleBob * std::sin(kTwoPi * wobbleTimeBob_ / kWobblePeriod);
  wobbleTimeYaw_ = std::fmod(wobbleTimeYaw_ + dt, kWobblePeriod);
  wobbleTimeBob_ = std::fmod(wobbleTimeBob_ + dt, kWobblePeriod);
}

void StageSelectSkyBall::playAreaEffect(std::int32_t n) {
  if (n == areaEffect_ || !hasBall()) return;
  // Has to come before the two assignments below, since the stop resets both fields.
  stopBallEffects(kAreaEffectKind);
  effects_->attach(n >= 0 && n < kAreaEffectCount ? kAreaEffects[n] : "", kAreaEffectKind);
  areaEffect_ = n;
  ballEffectOn_ = true;
}

void StageSelectSkyBall::playModeEffect(const char* name) {
  stopBallEffects(kModeEffectKind);
  if (name && hasBall()) effects_->attach(name, kModeEffectKind);
}

// With seconds 0 turnProgress goes straight to the turn's clock; with turnBase 0 the turn runs
// over turnDuration instead.
void StageSelectSkyBall::beginTransition(float seconds, float turnBase, bool smallMapMode) {
  targetPosition_ = kRestingPosition;
  startPosition_ = position_;
  turnElapsed_ = 0.0f;
  transitionTime_ = seconds;
  turnBase_ = turnBase;
  smallMapMode_ = smallMapMode;
}

void StageSelectSkyBall::leaveSmallMap() {
  stopBallEffects(kAreaEffectKind);
  areaEffectAreaId_ = 0;
}

void StageSelectSkyBall::stopBallEffects(std::int32_t kind) {
  if (hasBall()) effects_->stop(kind);
  areaEffect_ = -1;
  ballEffectOn_ = false;
}

void StageSelectSkyBall::snap() {
  // Only the start moves: the pose itself changes at the next update.
  startPosition_ = targetPosition_;
  startAngles_ = targetAngles_;
}

}  // namespace vask
