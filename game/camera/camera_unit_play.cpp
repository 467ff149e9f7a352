/*
 * Places the eye and look-at point of a camera record around a target point, in one of two styles
 * chosen each frame by the target's lock-on state. The orbit style builds the eye from a pitch and
 * yaw driven by pad, mouse and automatic following, while the look-at point trails on a spring.
 * The lock-on style keeps the target and its look point in view by steering a view direction and
 * easing the eye towards the place it gives. Going from one style to the other passes through
 * switchStyle, which seeds the new style from the current view. postUpdate relies on the positions
 * orbit saved during update and adds a smoothed vertical offset to the look-at point.
 */
#include "game/camera/camera_unit_play.h"

#include <algorithm>
#include <cmath>

#include "engine/app/cpad.h"
#include "engine/app/message/message_send.h"
#include "engine/core/matrix.h"
#include "engine/core/value_packing.h"
#include "engine/input/mouse.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/render_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_ease.h"
#include "game/camera/camera_geometry.h"
#include "game/camera/target_point.h"

namespace vask {

using ovn::math::kPi;
using ovn::math::kSmallNumber;
using ovn::math::kTwoPi;
using ovn::math::Vector4;

namespace {

using ovn::math::kDegreesToRadians;

float unitPlayWrap(float angle) { return ovn::math::wrapAngleToPi(angle); }
float unitPlayClamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
float unitPlayClampUnit(float x) { return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x); }

float length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float squaredLength(const Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float dotXyz(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector4 crossXyz(const Vector4& a, const Vector4& b) {
  return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
float horizontalDistanceSquared(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}
// Normalised v (x, y, z), or (0, 0, 1) when it counts as zero.
Vector4 normalizeOrForward(const Vector4& v) {
  const float l2 = squaredLength(v);
  if (l2 <= kSmallNumber) return ovn::math::vectorUnitZ();
  const float inv = 1.0f / std::sqrt(l2);
  return Vector4{v.x * inv, v.y * inv, v.z * inv, 0.0f};
}
// The yaw of a direction: (0, 0, 1) turned by it has the same x-z heading.
float yawOf(const Vector4& v) { return std::atan2(v.x, v.z); }
// The look-at-to-eye direction of (pitch, yaw).
Vector4 orbitDirection(float pitch, float yaw) {
  return ovn::math::makeRotationFromAngles(Vector4{pitch, yaw, 0.0f, 0.0f}).row[2];
}

// The point on the line through a and b nearest p (a when the line or
// p - a is shorter than 0.001).
Vector4 nearestOnLine(const Vector4& p, const Vector4& a, const Vector4& b) {
  const Vector4 ab = ovn::math::clearW(b - a);
  const float l2 = squaredLength(ab);
  // Both tests compare squared lengths, so 0.001 means about 0.032 units. The parameter t below is
  // not clamped, so the result can lie beyond a or b.
  if (l2 < 0.001f || squaredLength(p - a) < 0.001f) return a;
  const float t = dotXyz(p - a, ab) / l2;
  return Vector4{a.x + ab.x * t, a.y + ab.y * t, a.z + ab.z * t, a.w};
}

}  // namespace

Vector4 slerpUnit(float t, const Vector4& a, const Vector4& b) {
  const float c = dotXyz(a, b);
  if (std::fabs(c) < 0.999f) {
    const float angle = std::acos(c);
    const float s = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / s;
    const float wb = std::sin(t * angle) / s;
    return Vector4{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, 0.0f};
  }
  return Vector4{a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t, a.z * (1.0f - t) + b.z * t, 0.0f};
}

CameraUnitPLAY::CameraUnitPLAY(const char* name) : CameraUnitBase(name, kCameraPlay) {
  readParameters();
  setProbeMode(1);
  buildFrame();
}

// Overwrites the current pitch and yaw and drops a running turn. The pitch limits stay in degrees
// while the angles are in radians; applyStickInput converts when it compares them.
void CameraUnitPLAY::readParameters() {
  const CameraCommonParameters& p = currentCameraParameters();
  minPitchDeg_ = p.minPitch;
  maxPitchDeg_ = p.maxPitch;
  yawFollowSpeed_ = p.yawFollowSpeed * kDegreesToRadians;
  pitch_ = p.defaultPitch * kDegreesToRadians;
  yaw_ = p.initialYaw * kDegreesToRadians;
  setPadControl(true);
  setTurnControl(true);
  turning_ = false;
}

// Computes a centred rectangle in render pixels from the render size at the time of the call. A
// width of 1920 with a frame fraction of 0.5 gives a left edge of 480 and a right edge of 1440.
// Without a graphics context the size is zero, which disables the frame.
void CameraUnitPLAY::buildFrame() {
  float width = 0.0f;
  float height = 0.0f;
  if (const ovn::GraphicsContext* context = ovn::GraphicsContext::getInstance()) {
    width = static_cast<float>(context->renderWidth_.load(std::memory_order_relaxed));
    height = static_cast<float>(context->renderHeight_.load(std::memory_order_relaxed));
  }
  const CameraCommonParameters& p = currentCameraParameters();
  const float fw = width * p.followFrameWidth;
  const float fh = height * p.followFrameHeight;
  // A frame with just one positive side stays enabled; chooseFollowRatio guards against the zero
  // edge.
  frameDisabled_ = fw <= 0.0f && fh <= 0.0f;
  const float left = width / 2.0f - fw / 2.0f;
  const float top = height / 2.0f - fh / 2.0f;
  // The corners run around the rectangle, so neighbours in the array share an edge. isInsideFrame
  // depends on this order.
  const float corners[4][2] = {{left, top}, {left + fw, top}, {left + fw, top + fh}, {left, top + fh}};
  for (int i = 0; i < 4; ++i) {
    frameCorners_[i][0] = corners[i][0];
    frameCorners_[i][1] = corners[i][1];
  }
}

// The option scales the distance by s, and the move component's offset blends that towards the
// unscaled distance plus its goal. With d = 4, s = 0.75, a goal of 2 and progress 0.5 the result
// is 3 + 0.5 * (2 + 4 - 3) = 4.5. At progress 1 it is 6 and the option no longer matters.
float CameraUnitPLAY::scaledDistance(float d) const {
  const float s = currentCameraOptions().optionValueD + 0.5f;
  const CameraMoveComponent& moves = this->moves();
  const float r = moves.distanceOffsetProgress();
  if (r <= 0.0f) return s * d;
  return s * d + r * (moves.distanceOffsetGoal() + d - s * d);
}

// ---- Per frame ------------------------------------------------------------------------------------

void CameraUnitPLAY::update(float dt) {
  // The shared reference keeps the target alive while the plain reference below is in use. With
  // the target gone the record keeps its last view.
  ovn::SharedRef held;
  if (!held.assignFromWeak(record().targetRef)) return;
  const TargetPoint& target = *held.get<TargetPoint>();
  CameraParams& params = record().params;
  if (record().eyeHit) lookSpring_.velocity = Vector4{};
  const bool lockOn = target.isLockOn();
  // Must run before either style: it reseeds the angles or the view direction from the record,
  // which the styles then continue from.
  if (lockOn != lastLockOn_) switchStyle(lockOn);
  if (lockOn) {
    // Sets lookPoint_ and lookReach_, which followLockOn reads.
    refreshLookPoint(target);
    followLockOn(target, dt);
    params.target = lookAt_;
  } else {
    if (orbit(target, dt)) stepLookSpring(dt);
    params.target = lookSpring_.current;
  }
  lastLockOn_ = lockOn;
  params.eye = eye_;

  // The eye never comes nearer the look-at point than the scaled distance.
  const float u = scaledDistance(target.getCameraDistance());
  const Vector4 away = ovn::math::clearW(params.eye - params.target);
  const float v = length3(away);
  // Pushes outwards along the current line and never pulls in. With u = 5 and v = 4, push is 0.25
  // and the eye ends 5 away. An eye on the look-at point has no direction to push along and is
  // left there.
  if (u >= v && v > kSmallNumber) {
    const float push = (u - v) / v;
    params.eye = Vector4{params.eye.x + away.x * push, params.eye.y + away.y * push, params.eye.z + away.z * push,
                         params.eye.w};
  }
  params.up = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
}

// Recovers pitch and yaw from the record's look-at-to-eye direction, and keeps the old angles when
// the two points coincide. Passing false leaves desiredPitch_ alone, so a pitch return can still
// pull towards it.
void CameraUnitPLAY::takeAnglesOfRecord(bool alsoDesired) {
  Vector4 d = ovn::math::clearW(record().params.eye - record().params.target);
  if (squaredLength(d) <= kSmallNumber) return;
  d = normalizeOrForward(d);
  ovn::math::directionToAngles(d);
  pitch_ = d.x;
  yaw_ = d.y;
  if (alsoDesired) desiredPitch_ = d.x;
}

void CameraUnitPLAY::switchStyle(bool lockOn) {
  lookSpring_.velocity = Vector4{};
  // State 2 makes the next orbit-style postUpdate take its height at once instead of easing from a
  // stale one.
  heightState_ = 2;
  lookHeight_ = 0.0f;
  if (!lockOn) {
    turning_ = false;
    turnElapsed_ = turnDuration_;
    // The orbit goes on from where the lock-on view stood, and the desired pitch matches it so
    // that a pitch return does not move it.
    takeAnglesOfRecord(true);
    return;
  }
  // The starting direction comes from the view on screen, and startTurn may read it before
  // followLockOn has stored a new one.
  viewDirection_ = directionOrForward(record().params.eye, record().params.target);
  turning_ = false;
  followHold_ = 0.0f;
  setInterpolationMode(CameraController::kInterpolatorLinearUp);
  startBlendFromView(0.3f);
}

// ---- Orbit style ----------------------------------------------------------------------------------

bool CameraUnitPLAY::orbit(const TargetPoint& target, float dt) {
  // Saved before anything moves, as postUpdate compares against these to decide whether the camera
  // is moving.
  prevEye_ = record().params.eye;
  prevTarget_ = record().params.target;
  // Input comes before following: the stick writes desiredPitch_, which a pitch return in
  // followAngles then copies back to pitch_. In the other order it would overwrite pitch_ with the
  // older value.
  applyStickInput(dt);
  followAngles(target.rotation, dt);
  const float d = scaledDistance(target.getCameraDistance());
  const Vector4 dir = orbitDirection(pitch_, yaw_);
  // This is still the look-at point of the previous step; the spring moves it afterwards, towards
  // the lookAt_ set below.
  const Vector4& t = record().params.target;
  eye_ = Vector4{t.x + d * dir.x, t.y + d * dir.y, t.z + d * dir.z, t.w};
  lookAt_ = target.getPoint(target.getLookFraction());
  return true;
}

// Damped spring step that updates velocity first and then moves by the new velocity. It restarts
// from the record's look-at point, so a change made there elsewhere is picked up. With stiffness
// 100, damping 20, a gap of 1, no velocity and h = 0.016, the velocity becomes 1.6 and the point
// moves 0.0256.
void CameraUnitPLAY::stepLookSpring(float dt) {
  const CameraCommonParameters& p = currentCameraParameters();
  Spring& s = lookSpring_;
  s.stiffness = p.springStiffness;
  s.damping = p.springDamping;
  s.goal = lookAt_;
  s.current = record().params.target;
  // A long frame is cut to 0.032 seconds, since a large step could make the spring overshoot and
  // grow.
  const float h = std::min(dt, 0.032f);
  const Vector4 gap = ovn::math::clearW(s.goal - s.current);
  // The length is squared, so the limit is 10 units.
  if (squaredLength(gap) > 100.0f) {
    // A teleport: no swing across the jump.
    s.velocity = Vector4{};
    s.current = s.goal;
    return;
  }
  s.velocity = ovn::math::clearW(s.velocity + (gap * s.stiffness - s.velocity * s.damping) * h);
  s.current = Vector4{s.current.x + s.velocity.x * h, s.current.y + s.velocity.y * h, s.current.z + s.velocity.z * h,
                      s.current.w};
}

void CameraUnitPLAY::applyStickInput(float dt) {
  if (dt == 0.0f || !isPadControlEnabled()) return;
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  // A turn started here sets turning_, so the next line drops the stick input of the same frame.
  if (pad && isTurnControlEnabled() && pad->isTrigger(padIndex(), kCentreButton)) startTurn(0.2f, true);
  if (turning_ || blendDuration() > 0.0f) return;

  const CameraControlOptions& o = currentCameraOptions();
  const float sx = o.optionFlagA ? -1.0f : 1.0f;
  const float sy = o.optionFlagB ? -1.0f : 1.0f;
  const float x = pad ? pad->getStickAxis(padIndex(), 1, 0) : 0.0f;
  const float y = pad ? pad->getStickAxis(padIndex(), 1, 1) : 0.0f;
  float h = -(x * sx);
  float v = y * sy;
  if (o.optionFlagC) {
    const ovn::Mouse* mouse = ovn::Mouse::getInstance();
    const float mx = mouse ? static_cast<float>(mouse->getDeltaX()) : 0.0f;
    const float my = mouse ? static_cast<float>(mouse->getDeltaY()) : 0.0f;
    // Mouse and stick are summed and clamped to -1 to 1, so a fast mouse move counts no more than
    // a full stick. The vertical mouse delta enters with the opposite sign to the stick's.
    h = unitPlayClampUnit(-(mx * sx * o.optionValueA) - x * sx);
    v = unitPlayClampUnit(-(my * sy * o.optionValueB) + y * sy);
  }
  // m is the squared deflection and z its dead zone, also in squared terms. With optionValueC at
  // 0.5, z is 0.4; a deflection of 0.8 gives m = 0.64 and k = 0.24 / 0.6 * dt = 0.4 dt. The speed
  // thus starts from zero at the edge of the zone instead of jumping.
  const float m = h * h + v * v;
  const float z = (1.0f - o.optionValueC) * 0.8f;
  if (m > z) {
    const float k = (m - z) / (1.0f - z) * dt;
    pitch_ = unitPlayWrap(pitch_ + v * o.speedB * k);
    desiredPitch_ = pitch_;
    yaw_ = unitPlayWrap(yaw_ + h * o.speedA * k);
  }
  // The limits are checked without input too, so a pitch set elsewhere is brought into range.
  // desiredPitch_ takes the limited value, or a pitch return would restore the excess.
  const float degrees = pitch_ / kDegreesToRadians;
  if (degrees > maxPitchDeg_) {
    pitch_ = maxPitchDeg_ * kDegreesToRadians;
  } else if (degrees < minPitchDeg_) {
    pitch_ = minPitchDeg_ * kDegreesToRadians;
  } else {
    return;
  }
  desiredPitch_ = pitch_;
}

void CameraUnitPLAY::followAngles(const Vector4& rotation, float dt) {
  const CameraCommonParameters& p = currentCameraParameters();
  // The orbit angles describe the direction from look-at point to eye, so an eye behind the target
  // needs the target's yaw plus half a turn.
  const float behind = unitPlayWrap(kPi + rotation.y);
  if (!turning_) {
    if (p.yawFollow) {
      const float limit = dt * yawFollowSpeed_;
      // Wrapping the difference picks the short way: from 170 to -170 degrees is 20, not -340.
      // std::clamp requires limit to be non-negative.
      const float d = std::clamp(unitPlayWrap(behind - yaw_), -limit, limit);
      yaw_ = unitPlayWrap(yaw_ + d);
    }
    if (p.pitchReturn) pitch_ = unitPlayWrap(desiredPitch_);
    return;
  }
  if (dt == 0.0f) return;
  turnElapsed_ = std::min(turnElapsed_ + dt, turnDuration_);
  float f = turnDuration_ > 0.0f ? turnElapsed_ / turnDuration_ : 1.0f;
  const float defaultPitch = p.defaultPitch * kDegreesToRadians;
  // With f at 1 both angles land on their goals below, and the new desired pitch keeps a pitch
  // return from undoing the turn. A duration of zero gets here on the first step.
  if (f >= 1.0f) {
    desiredPitch_ = defaultPitch;
    f = 1.0f;
    turning_ = false;
  }
  // The fraction is taken of what remains, frame by frame.
  pitch_ = unitPlayWrap(pitch_ + f * unitPlayWrap(defaultPitch - pitch_));
  // With a duration of 1 and steps of 0.25, the remaining angle falls to 75, 37.5, about 9.4 and
  // then 0 percent. turnYaw_ was fixed at the start, so a target that rotates meanwhile does not
  // shift the goal.
  yaw_ = unitPlayWrap(yaw_ + f * unitPlayWrap(turnYaw_ - yaw_));
}

void CameraUnitPLAY::startTurn(float seconds, bool byButton) {
  // An automatic turn never interrupts a turn; a button turn interrupts
  // only an automatic one.
  if (turning_ && (!byButton || turnByButton_)) return;
  ovn::SharedRef held;
  if (!held.assignFromWeak(record().targetRef)) return;
  const TargetPoint& target = *held.get<TargetPoint>();
  turnByButton_ = byButton;
  turnElapsed_ = 0.0f;
  turnDuration_ = seconds;
  turning_ = true;
  // The start direction and turnSign_ serve the lock-on turn in turnDirection, while turnYaw_
  // serves the orbit turn in followAngles.
  turnStartDirection_ = viewDirection_;
  turnYaw_ = unitPlayWrap(kPi + target.rotation.y);
  const float t = yawOf(turnStartDirection_);
  const float o = yawOf(lookPoint_ - target.getPoint(1.0f));
  // Chooses the shorter way round. On the same side of zero, comparing the yaws is enough.
  // Otherwise the look point's yaw is compared with the one opposite the start: from 30 degrees
  // the opposite is -150, so -100 is reached by decreasing (130 degrees) and -170 by increasing
  // (160 degrees).
  if ((t < 0.0f && o < 0.0f) || (t > 0.0f && o > 0.0f)) {
    turnSign_ = o <= t ? -1.0f : 1.0f;
  } else {
    turnSign_ = o >= unitPlayWrap(kPi + t) ? -1.0f : 1.0f;
  }
  if (byButton) {
    message::sendMessageWithInt({kTurnMessageCategory, kTurnMessageCode, -1}, message::ROUTE_LOCAL, false, id());
  }
}

// ---- Lock-on style --------------------------------------------------------------------------------

void CameraUnitPLAY::refreshLookPoint(const TargetPoint& target) {
  const CameraCommonParameters& p = currentCameraParameters();
  const Vector4 top = target.getPoint(1.0f);
  const Vector4& look = target.getLookPoint();
  // Horizontal distance from target to look point, less 3 units and not below zero; height
  // differences do not count.
  lookReach_ = std::max(0.0f, std::sqrt(horizontalDistanceSquared(look, top)) - 3.0f);
  lookPoint_ = look;
  if (p.lookReachRange > 0.0f && lookReach_ != p.lookReachRange) {
    const float b = unitPlayClamp01(lookReach_ / p.lookReachRange);
    // A near look point is raised, by less the further away it is. With a range of 10 and a reach
    // of 5, b is 0.5 and half of the lift applies; from the full range on there is none.
    lookPoint_.y += target.getHeightVector().y * p.lookLiftFactor * (1.0f - b);
  }
}

// Reports two things: the result tells whether the look point is within the close radius of the
// eye, and cameraSide, which is set in either case, whether it lies back from the goal towards the
// camera, judged horizontally.
bool CameraUnitPLAY::isTooClose(const Vector4& goal, bool& cameraSide) const {
  const Vector4& eye = record().params.eye;
  const Vector4 toGoal = goal - eye;
  const Vector4 beyond = lookPoint_ - goal;
  cameraSide = toGoal.x * beyond.x + toGoal.z * beyond.z < 0.0f;
  const float r = currentCameraParameters().closeRadius;
  // Halving the squared radius shrinks it to about 0.71 of itself: a radius of 2 becomes about
  // 1.41 on the camera's side.
  const float limit = cameraSide ? r * r / 2.0f : r * r;
  return squaredLength(lookPoint_ - eye) < limit;
}

void CameraUnitPLAY::followLockOn(const TargetPoint& target, float dt) {
  const CameraCommonParameters& p = currentCameraParameters();
  const CameraParams& params = record().params;
  followHold_ -= dt;
  if (followHold_ <= 0.0f) followHold_ = 0.0f;
  // The decay is per frame and not scaled by dt; a paused frame leaves the ratio alone.
  if (dt != 0.0f) followRatio_ *= 0.8f;

  const Vector4 top = target.getPoint(1.0f);
  Vector4 goal = top;
  const bool reaching = p.lookReachRange > 0.0f && lookReach_ != p.lookReachRange;
  float r = 0.0f;
  if (reaching) {
    r = unitPlayClamp01(lookReach_ / p.lookReachRange);
    const Vector4 mid = (top + lookPoint_) * 0.5f;
    // The goal slides from the midpoint between target and look point (r = 0) to the target's top
    // (r = 1). At r = 0.5 it lies three quarters of the way from the look point to the top.
    goal = ovn::math::clearW(mid + (top - mid) * r);
  }
  goal.y += (goal.y - top.y) * p.lookHeightLift;
  const Vector4 current = directionOrForward(params.eye, params.target);

  Vector4 dir;
  bool cameraSide = false;
  if (!turning_) {
    if (isTooClose(goal, cameraSide)) {
      // Close to the look point a small move swings its direction widely, so the present direction
      // is held.
      dir = current;
    } else if (cameraSide) {
      // The look point has come round to the camera's side, so a timed turn starts; this frame
      // still uses the old direction.
      turnStyle_ = 1;
      startTurn(p.automaticTurnSeconds, false);
      dir = current;
    } else {
      // The eye is taken at the height of the target's top, so its own height does not feed back
      // into the pitch of the base direction.
      const Vector4 base =
          normalizeOrForward(params.target - Vector4{params.eye.x, top.y, params.eye.z, 0.0f});
      dir = chooseFollowRatio(goal, base, dt);
    }
  } else {
    turnElapsed_ += dt;
    if (turnElapsed_ >= turnDuration_) {
      turnElapsed_ = turnDuration_;
      // Cleared before the last direction is computed; turnDirection works from the elapsed time,
      // so the turn still finishes on its end direction.
      turning_ = false;
    }
    dir = turnDirection(&target, goal);
    // Called for cameraSide alone. The turn ends early once the look point is beyond the goal
    // again.
    isTooClose(goal, cameraSide);
    if (!cameraSide) turning_ = false;
  }
  viewDirection_ = dir;

  const float dy = top.y - lookPoint_.y;
  // A height difference above the threshold moves the eye back, up to double the distance. A
  // difference of 3 with threshold 1 and factor 0.25 gives s = 1.5.
  const float s =
      frameDisabled_ ? 1.0f
                     : 1.0f + unitPlayClamp01((std::fabs(dy) - p.heightDifferenceThreshold) * p.heightDifferenceFactor);
  float d = scaledDistance(target.getCameraDistance()) * p.distanceFactor;
  const float n = d * p.nearDistanceFactor;
  // Runs from the near distance at r = 0 to the full one at r = 1: with d = 6, a near factor of
  // 0.5 and r = 0.5 it gives 4.5.
  if (reaching) d = (d - n) * r + n;
  Vector4 eyeGoal = goal - dir * (d * s);
  eyeGoal.y += (currentCameraOptions().optionValueD + 0.5f) * p.eyeHeightPerDistance;
  // The share of the gap closed this frame. It equals eyeFollowRate at 0.016 seconds, shrinks with
  // shorter frames and is capped there for longer ones, so a slow frame cannot overshoot more than
  // a normal one. At dt = 0 the eye stays.
  const float rate = std::min(p.eyeFollowRate, p.eyeFollowRate / 0.016f * dt);
  const Vector4& eye = params.eye;
  eye_ = Vector4{eye.x + (eyeGoal.x - eye.x) * rate, eye.y + (eyeGoal.y - eye.y) * rate,
                 eye.z + (eyeGoal.z - eye.z) * rate, eye.w};
  lookAt_ = goal;
  record().useProbeTarget = true;
  record().probeTarget = goal;
}

// Returns base turned by some fraction towards the look point. Inside the frame the view is left
// alone, apart from a short run-out after the look point was last outside.
Vector4 CameraUnitPLAY::chooseFollowRatio(const Vector4& goal, const Vector4& base, float dt) {
  const CameraCommonParameters& p = currentCameraParameters();
  float ratio = 0.0f;
  if (frameDisabled_) {
    // Here followRate multiplies dt; in the framed case below it divides.
    ratio = dt * p.followRate;
  } else if (isInsideFrame(lookPoint_)) {
    if (followHold_ <= 0.0f) return base;
    // For 0.2 seconds after leaving the outside case the last ratio is reused while followLockOn
    // shrinks it, so the following fades out instead of stopping at the border.
    ratio = followRatio_;
  } else {
    std::int32_t nearest = 4;
    float q = squaredLength(framePoints_[4] - lookPoint_);
    for (std::int32_t j = 5; j < 8; ++j) {
      const float dj = squaredLength(framePoints_[j] - lookPoint_);
      if (dj < q) {
        q = dj;
        nearest = j;
      }
    }
    // Point 4 + j lies on the line through corners j and j + 1, so 4 and 6 belong to one pair of
    // opposite edges and 5 and 7 to the other. The squared distance is measured against the
    // squared edge length: a share of 0.04 at dt 0.016 and followRate 0.01 gives 0.064.
    const bool firstPair = nearest == 4 || nearest == 6;
    const float edge = firstPair ? squaredLength(framePoints_[1] - framePoints_[0])
                                 : squaredLength(framePoints_[2] - framePoints_[1]);
    // A frame of no width (or height) has no edge to measure by: follow at
    // once rather than divide by zero.
    ratio = edge > kSmallNumber ? unitPlayClamp01(q / edge * dt / p.followRate) : 1.0f;
    followRatio_ = ratio;
    followHold_ = 0.2f;
  }
  return slerpUnit(unitPlayClamp01(ratio), base, normalizeOrForward(lookPoint_ - goal));
}

// Tests p in world space. Each screen corner becomes a line through the view, and the point on it
// nearest p stands for that corner at about p's depth. Without a render manager it returns true
// and leaves framePoints_ as they were.
bool CameraUnitPLAY::isInsideFrame(const Vector4& p) {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  if (!render) return true;
  for (int i = 0; i < 4; ++i) {
    Vector4 nearPoint;
    Vector4 farPoint;
    render->screenToWorld(nearPoint, Vector4{frameCorners_[i][0], frameCorners_[i][1], 0.0f, 0.0f}, -1);
    render->screenToWorld(farPoint, Vector4{frameCorners_[i][0], frameCorners_[i][1], 1.0f, 0.0f}, -1);
    framePoints_[i] = nearestOnLine(p, nearPoint, farPoint);
  }
  for (int j = 0; j < 4; ++j) framePoints_[4 + j] = nearestOnLine(p, framePoints_[j], framePoints_[(j + 1) % 4]);
  Vector4 k[4];
  for (int j = 0; j < 4; ++j) {
    const Vector4& c = framePoints_[j];
    k[j] = crossXyz(framePoints_[(j + 1) % 4] - c, p - c);
  }
  int nonNegative = 0;
  // Each cross product tells which side of an edge p is on. Inside, neighbouring ones agree and
  // all four products count. Beyond one edge, that edge's vector flips and spoils the products
  // with both neighbours, which leaves 2 and means outside.
  for (int j = 0; j < 4; ++j) nonNegative += dotXyz(k[j], k[(j + 1) % 4]) >= 0.0f ? 1 : 0;
  return nonNegative == 0 || nonNegative == 4;
}

Vector4 CameraUnitPLAY::turnDirection(const TargetPoint* target, const Vector4& goal) {
  if (!target) {
    turning_ = false;
    return directionOrForward(record().params.eye, record().params.target);
  }
  const Vector4 e = normalizeOrForward(target->getLookPoint() - goal);
  const float f = turnDuration_ > 0.0f ? unitPlayClamp01(turnElapsed_ / turnDuration_) : 1.0f;
  // viewDirection_ is replaced each frame, so this fraction applies to what remains, whereas the
  // other style measures from the fixed start direction.
  if (turnStyle_ == 0) return slerpUnit(f, viewDirection_, e);
  if (turnStyle_ != 1) return ovn::math::vectorUnitZ();
  const Vector4& s = turnStartDirection_;
  const float t = yawOf(normalizeOrForward(Vector4{s.x, 0.0f, s.z, 0.0f}));
  const float o = yawOf(normalizeOrForward(Vector4{e.x, 0.0f, e.z, 0.0f}));
  // u is the angle to travel from t to o in the direction of turnSign_. For t = 2.5 and o = -2.5,
  // decreasing takes 5 radians and increasing takes 2 pi - 5, about 1.28. It is worked out again
  // each frame, so the turn follows a moving look point.
  float u;
  if (t >= 0.0f) {
    if (o > 0.0f) {
      u = std::fabs(unitPlayWrap(o - t));
    } else {
      u = t - o;
      if (turnSign_ > 0.0f) u = kTwoPi - u;
    }
  } else if (o < 0.0f) {
    u = std::fabs(unitPlayWrap(o - t));
  } else {
    u = turnSign_ <= 0.0f ? t + kTwoPi - o : o - t;
  }
  u = easeScalarQuadInOut(0.0f, u, turnElapsed_, turnDuration_);
  const float y = s.y + (e.y - s.y) * f;
  const float a = t + unitPlayWrap(u) * turnSign_;
  return normalizeOrForward(Vector4{std::sin(a), y, std::cos(a), 0.0f});
}

// Sets the vertical look-at offset for the orbit style; needs the prevEye_ and prevTarget_ that
// orbit stored.
void CameraUnitPLAY::postUpdate(float dt) {
  ovn::SharedRef held;
  if (!held.assignFromWeak(record().targetRef)) return;
  const TargetPoint& target = *held.get<TargetPoint>();
  if (target.isLockOn()) return;
  const CameraCommonParameters& p = currentCameraParameters();
  CameraParams& params = record().params;
  const float b = lookHeight_;
  const float c = scaledDistance(target.getCameraDistance());
  float e = 1.0f;
  if (c > p.lookHeightNear) {
    const float flat = std::sqrt(horizontalDistanceSquared(record().finalEye, params.target));
    // The nearer the eye, the closer the aimed point is to the look fraction; at full distance it
    // is the top. With near 1, c = 5 and a flat distance of 3, e is 0.5, and a look fraction of
    // 0.6 becomes 0.8.
    e = unitPlayClamp01((flat - p.lookHeightNear) / (c - p.lookHeightNear));
  }
  const float f = target.getLookFraction();
  const Vector4 point = target.getPoint((1.0f - f) * e + f);
  float m = point.y - params.target.y;
  const bool moving = horizontalDistanceSquared(params.eye, prevEye_) >= 0.001f ||
                      horizontalDistanceSquared(params.target, prevTarget_) >= 0.001f;
  if (heightState_ == 2) {
    heightState_ = 0;
  } else if (moving) {
    // While moving, changes under 0.4 are ignored so the view does not bob; larger ones close at 6
    // per second, about a tenth of the gap in a 0.016 second frame. At rest even small gaps are
    // closed.
    m = std::fabs(m - b) >= 0.4f ? b + (m - b) * dt * 6.0f : b;
  } else {
    m = b + (m - b) * dt * 6.0f;
  }
  params.targetOffset = Vector4{0.0f, m, 0.0f, 0.0f};
  lookHeight_ = m;
}

// ---- Placement ------------------------------------------------------------------------------------

void CameraUnitPLAY::reset() {
  const CameraController* controller = CameraController::getInstance();
  if (!controller) return;
  Vector4 points[2];
  Vector4 angles;
  // A result of zero or less means no placement, and nothing is changed.
  if (controller->getFollowPlacement(record().targetRef, points, &angles) <= 0.0f) return;
  CameraParams& params = record().params;
  desiredPitch_ = angles.x;
  params.eye = points[0];
  params.target = points[1];
  record().finalEye = points[0];
  pitch_ = angles.x;
  yaw_ = angles.y;
  lookPoint_ = points[1];
  lookSpring_.velocity = Vector4{};
  eye_ = points[0];
  lookAt_ = points[1];
  stopBlend();
  heightState_ = 2;
  lookHeight_ = 0.0f;
}

// Takes radians and jumps there without a blend. The pitch limits are not applied here, and the
// desired pitch is set as well so that a pitch return keeps it.
void CameraUnitPLAY::setAngles(float pitch, float yaw) {
  ovn::SharedRef held;
  if (!held.assignFromWeak(record().targetRef)) return;
  const TargetPoint& target = *held.get<TargetPoint>();
  const float d = scaledDistance(target.getCameraDistance());
  const Vector4 top = target.getPoint(1.0f);
  const Vector4 dir = orbitDirection(pitch, yaw);
  const Vector4 eye{top.x + d * dir.x, top.y + d * dir.y, top.z + d * dir.z, top.w};
  CameraParams& params = record().params;
  params.eye = eye_ = eye;
  params.target = lookAt_ = top;
  lookSpring_.velocity = Vector4{};
  pitch_ = desiredPitch_ = pitch;
  yaw_ = yaw;
  // No smoothing of the jump by the eye correction.
  record().eyeHit = false;
  record().rememberedEye = eye;
  record().finalEye = eye;
}

void CameraUnitPLAY::resetAngles() {
  // If the target is locked on, the next update sees a change of style and runs switchStyle.
  lastLockOn_ = false;
  turning_ = false;
  desiredPitch_ = currentCameraParameters().defaultPitch * kDegreesToRadians;
  // Passing false preserves the default pitch set just above, so a pitch return leads to it.
  takeAnglesOfRecord(false);
  record().eyeHit = false;
  record().rememberedEye = record().params.eye;
  record().finalEye = record().params.eye;
}

bool CameraUnitPLAY::onActivate(bool switchedOn) {
  if (switchedOn) {
    setInterpolationMode(CameraController::kInterpolatorSphereLinear);
    // The order matters: resetAngles derives pitch and yaw from the eye and look-at point that
    // reset writes to the record.
    reset();
    resetAngles();
  }
  return switchedOn;
}

// The next height step then eases up from zero rather than from the offset before the blend.
void CameraUnitPLAY::onBlendStart(float) { lookHeight_ = 0.0f; }

}  // namespace vask
