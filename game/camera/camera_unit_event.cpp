/*
 * Produces event camera views and writes them into the parameters of the unit's record. In the
 * first unit, callers set up moves, an orbit and a shake, and update advances them in a fixed
 * order: eye and target, field of view, roll, orbit, shake. Later steps thus work on the eye and
 * target of the same frame. The stored parameters are also the input of the next update, so
 * whatever one frame adds stays unless it is taken out. The second unit rebuilds eye and target
 * from the followed point, a yaw, a pitch and a height swing. Angles are radians here, but the
 * record's fov is in degrees.
 */
#include "game/camera/camera_unit_event.h"

#include <cmath>

#include "engine/app/cpad.h"
#include "engine/core/error_message.h"
#include "engine/core/matrix.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/input/mouse.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_geometry.h"
#include "game/camera/target_point.h"

namespace vask {

using ovn::math::kTwoPi;
using ovn::math::Vector4;

namespace {

using ovn::math::kDegreesToRadians;
using ovn::math::kRadiansToDegrees;
// The player's turn keeps the pitch within -60 .. 60 degrees; the yaw is free.
constexpr float kPitchLimit = 60.0f * kDegreesToRadians;
const Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};

// p is not clamped here, and w comes out as 0 whatever the inputs hold.
Vector4 lerp(const Vector4& a, const Vector4& b, float p) {
  return Vector4{a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p, a.z + (b.z - a.z) * p, 0.0f};
}
// v turned about the unit axis by angle radians (right-handed).
Vector4 rotateAbout(const Vector4& v, const Vector4& axis, float angle) {
  return ovn::math::transform3x3(v, ovn::math::matrixFromAxisAngle(axis, angle));
}
// (0, 1, 0) turned about the line of sight by the roll.
Vector4 rolledUp(const Vector4& eye, const Vector4& target, float roll) {
  // The roll is applied to the fixed up axis, not to the current up vector, so repeated calls with
  // one angle give the same result instead of adding up.
  return rotateAbout(kUp, directionOrForward(eye, target), roll);
}
float clampUnit(float x) { return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x); }

}  // namespace

// ---- CameraUnitEVENT ------------------------------------------------------------------------------

float CameraUnitEVENT::progress(float elapsed, float seconds, std::int32_t kind) {
  if (seconds == 0.0f) return 1.0f;
  // The step that passes the end is cut back to it, so kinds 0 to 2 finish at exactly 1. The roll
  // move relies on this to land on its destination.
  if (elapsed > seconds) elapsed = seconds;
  const float t = elapsed / seconds;
  switch (kind) {
    case 0:
    case 2:
      return t;
    // Two parabolas that meet at 0.5: t = 0.25 gives c = 0.5 and 0.125, t = 0.75 gives d = 0.5 and
    // 0.875.
    case 1: {
      const float c = 2.0f * t;
      if (t <= 0.5f) return c <= 0.0f ? 0.0f : (c >= 1.0f ? 0.5f : c * c / 2.0f);
      const float d = c - 1.0f;
      return d >= 1.0f ? 1.0f : (d <= 0.0f ? 0.5f : 1.0f - (1.0f - d) * (1.0f - d) / 2.0f);
    }
    default:
      return 0.0f;
  }
}

// Switching on keeps the parameters but drops running motion. lastRoll_ is not touched, so the
// next roll move starts from the roll used last.
bool CameraUnitEVENT::onActivate(bool switchedOn) {
  if (switchedOn) {
    record().rememberedEye = record().params.eye;
    record().finalEye = record().params.eye;
    record().eyeHit = false;
    record().useProbeTarget = false;
    resetMoves();
  }
  return switchedOn;
}

void CameraUnitEVENT::resetMoves() {
  for (Move& m : moves_) m = Move{};
  shake_ = Shake{};
  orbit_ = Orbit{};
}

// With a positive duration this records the start from the current parameters and leaves the
// motion to update; otherwise it writes the value at once. Either way a move running on that
// channel is dropped. Field of view and roll travel in value.x as radians.
void CameraUnitEVENT::startMove(std::int32_t index, const Vector4& value, std::int32_t id, float seconds,
                                std::int32_t kind) {
  if (!validChannel(index)) return;
  Move& m = moves_[index];
  m = Move{};
  CameraParams& params = record().params;
  if (seconds > 0.0f) {
    m.seconds = seconds;
    m.kind = kind;
    m.destination = ovn::math::clearW(value);
    switch (index) {
      case kEyeMove:
        m.start = ovn::math::clearW(params.eye);
        neverCrossReported_ = false;
        break;
      case kTargetMove:
        m.start = ovn::math::clearW(params.target);
        break;
      case kFovMove:
        m.start = Vector4{params.fov * kDegreesToRadians, 0.0f, 0.0f, 0.0f};
        break;
      default:
        // The record holds just the resulting up vector, so the starting roll comes from
        // lastRoll_.
        m.start = Vector4{lastRoll_, 0.0f, 0.0f, 0.0f};
        break;
    }
  } else {
    switch (index) {
      case kEyeMove:
        params.eye = value;
        break;
      case kTargetMove:
        params.target = value;
        break;
      case kFovMove:
        params.fov = value.x * kRadiansToDegrees;
        break;
      default:
        params.up = rolledUp(params.eye, params.target, value.x);
        lastRoll_ = value.x;
        break;
    }
  }
  // Set last because the reset above clears it. After an immediate change the duration is 0, so
  // isMoveTagged stays false for this id.
  m.id = id;
}

void CameraUnitEVENT::cancelMove(std::int32_t channel) {
  if (validChannel(channel)) moves_[channel] = Move{};
}

bool CameraUnitEVENT::isMoving(std::int32_t channel) const {
  return validChannel(channel) && moves_[channel].seconds > 0.0f;
}

bool CameraUnitEVENT::isMoveTagged(std::int32_t channel, std::int32_t tag) const {
  return isMoving(channel) && moves_[channel].id == tag;
}

void CameraUnitEVENT::setEyeMoveGoal(const Vector4& goal, std::int32_t tag) {
  // Start and elapsed time are kept, so the eye shifts at once to the same fraction of the new
  // path: a linear move from 0 to 10 stands at 5 halfway, and a new goal of 20 puts it at 10. The
  // tag keeps a caller from redirecting a move started under another id.
  if (isMoveTagged(kEyeMove, tag)) moves_[kEyeMove].destination = ovn::math::clearW(goal);
}

void CameraUnitEVENT::setTargetMoveGoal(const Vector4& goal, std::int32_t tag) {
  if (isMoveTagged(kTargetMove, tag)) moves_[kTargetMove].destination = ovn::math::clearW(goal);
}

void CameraUnitEVENT::retargetFovMove(float radians, std::int32_t id) {
  if (isMoveTagged(kFovMove, id)) moves_[kFovMove].destination.x = radians;
}

void CameraUnitEVENT::startOscillation(float amplitude, float seconds, float speed, float fadeIn, float fadeOut) {
  shake_ = Shake{};
  shake_.amplitude = amplitude;
  shake_.seconds = seconds;
  shake_.speed = speed;
  shake_.fadeInSeconds = fadeIn;
  shake_.fadeOutSeconds = fadeOut;
}

void CameraUnitEVENT::startOrbit(const Vector4& pivot, float speed, float seconds, const Vector4& eye,
                                 const Vector4& axis) {
  orbit_.pivot = pivot;
  orbit_.speed = speed;
  orbit_.seconds = seconds;
  orbit_.axis = axis;
  orbit_.elapsed = 0.0f;
  record().params.eye = eye;
  // A pending eye move would overwrite the orbiting eye in update. A running shake is left alone.
  for (Move& m : moves_) m = Move{};
}

Vector4 CameraUnitEVENT::getViewAngles() const { return viewAngles(record().params.eye, record().params.target); }

// Swings the eye around the point where the starting and final lines of sight cross, seen from
// above. It divides by the eye move's duration, which must be positive, and reads both ends of the
// target move, so that move has to be running too.
Vector4 CameraUnitEVENT::arcValue() {
  const Move& eye = moves_[kEyeMove];
  const Move& target = moves_[kTargetMove];
  float g = eye.elapsed / eye.seconds;
  g = g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
  const Vector4& a = eye.start;
  const Vector4& b = eye.destination;
  // The crossing of the two horizontal lines of sight, solved without
  // slopes so that a line along z is as good as any other.
  const float ax = a.x - target.start.x, az = a.z - target.start.z;
  const float bx = b.x - target.destination.x, bz = b.z - target.destination.z;
  const float cross = ax * bz - az * bx;
  const float scale = std::sqrt((ax * ax + az * az) * (bx * bx + bz * bz));
  // Compared with the product of both lengths, this tests the sine of the angle between the lines,
  // whatever the distances. Parallel lines and lines of zero length end up here, and the eye then
  // goes straight to its destination.
  if (!(std::fabs(cross) > scale * ovn::math::kSmallNumber)) {
    // Reported once per move rather than every frame of it.
    if (!neverCrossReported_ && ovn::ErrorMessage::instance_) ovn::ErrorMessage::instance_->addFormat("%s", kNeverCross);
    neverCrossReported_ = true;
    return ovn::math::clearW(b);
  }
  // With both targets at the origin, a start of x 10, z 0 and an end of x 0, z 20 give cross = 200
  // and s = -1, so the centre is the origin. The radii are 10 and 20 and the angles 0 and 90
  // degrees; g = 0.5 then yields radius 15 at 45 degrees.
  const float s = ((b.x - a.x) * bz - (b.z - a.z) * bx) / cross;
  const float px = a.x + ax * s;
  const float pz = a.z + az * s;
  const float r1 = std::sqrt((a.x - px) * (a.x - px) + (a.z - pz) * (a.z - pz));
  const float r2 = std::sqrt((b.x - px) * (b.x - px) + (b.z - pz) * (b.z - pz));
  const float a1 = std::atan2(a.z - pz, a.x - px);
  const float a2 = std::atan2(b.z - pz, b.x - px);
  const float angle = a1 - (a1 - a2) * g;
  const float radius = r1 * (1.0f - g) + r2 * g;
  return Vector4{px + std::cos(angle) * radius, g * b.y + (1.0f - g) * a.y, pz + std::sin(angle) * radius, 0.0f};
}

Vector4 CameraUnitEVENT::vectorValue(std::int32_t index) {
  const Move& m = moves_[index];
  switch (m.kind) {
    case 0:
    case 1:
      return lerp(m.start, m.destination, progress(m.elapsed, m.seconds, m.kind));
    case 2:
      return index == kEyeMove ? arcValue() : lerp(m.start, m.destination, progress(m.elapsed, m.seconds, 0));
    default:
      return Vector4{};
  }
}

void CameraUnitEVENT::update(float dt) {
  CameraParams& params = record().params;
  Vector4 eye = params.eye;
  Vector4 target = params.target;
  Vector4 up = params.up;
  float fov = params.fov * kDegreesToRadians;
  float roll = lastRoll_;

  // The eye goes first because its arc reads the target move, which this loop clears once it is
  // over.
  for (std::int32_t index : {kEyeMove, kTargetMove}) {
    Move& m = moves_[index];
    if (m.seconds <= 0.0f) continue;
    m.elapsed += dt;
    Vector4 value = vectorValue(index);
    if (m.seconds <= m.elapsed) {
      value = m.destination;
      m = Move{};
    }
    (index == kEyeMove ? eye : target) = value;
  }
  if (Move& m = moves_[kFovMove]; m.seconds > 0.0f) {
    m.elapsed += dt;
    const float p = progress(m.elapsed, m.seconds, m.kind);
    fov = (1.0f - p) * m.start.x + p * m.destination.x;
    if (m.seconds <= m.elapsed) {
      fov = m.destination.x;
      m = Move{};
    }
  }
  if (Move& m = moves_[kRollMove]; m.seconds > 0.0f) {
    m.elapsed += dt;
    const float p = progress(m.elapsed, m.seconds, m.kind);
    roll = (1.0f - p) * m.start.x + p * m.destination.x;
    // Uses the eye and target already moved this frame. Without a roll move the up vector stays as
    // stored.
    up = rolledUp(eye, target, roll);
    if (m.seconds <= m.elapsed) m = Move{};
  }

  if (orbit_.seconds > 0.0f) {
    // The speed is in degrees per second. The target stays where it is while the eye turns about
    // the pivot.
    const float angle = dt * orbit_.speed * kDegreesToRadians;
    const Vector4 axis = directionOrForward(Vector4{}, orbit_.axis);
    const Vector4 turned = rotateAbout(ovn::math::clearW(eye - orbit_.pivot), axis, angle);
    eye = Vector4{orbit_.pivot.x + turned.x, orbit_.pivot.y + turned.y, orbit_.pivot.z + turned.z, eye.w};
    if (orbit_.elapsed < orbit_.seconds) {
      orbit_.elapsed += dt;
    } else {
      orbit_ = Orbit{};
    }
  }

  if (shake_.seconds > 0.0f) {
    Shake& s = shake_;
    // The stored eye and target still contain the previous offset. It must be removed before
    // direction, phase or amplitude change, or the swings would pile up in the parameters.
    Vector4 offset = s.direction * (s.phase * s.currentAmplitude);
    eye = eye - ovn::math::clearW(offset);
    // The target shifts twice as far as the eye, so the view turns as well as slides.
    target = target - ovn::math::clearW(offset * 2.0f);
    if (s.fadeInSeconds > s.elapsed && s.fadeInSeconds > 0.0f) {
      s.currentAmplitude = s.elapsed / s.fadeInSeconds * s.amplitude;
    } else if (s.seconds - s.fadeOutSeconds <= s.elapsed && s.fadeOutSeconds > 0.0f) {
      // Falls linearly over the last fadeOutSeconds: with 4 seconds, a fade of 1 and elapsed 3.5,
      // half the amplitude is left. Where the fades overlap, the fade-in wins.
      s.currentAmplitude = (1.0f - (s.elapsed - (s.seconds - s.fadeOutSeconds)) / s.fadeOutSeconds) * s.amplitude;
    } else {
      s.currentAmplitude = s.amplitude;
    }
    bool ended = false;
    // State 0 picks a direction, 1 swings out until the phase reaches 1, and 2 swings back to 0.
    // Time is checked just at the end of a swing back, so a shake can outlast its duration but
    // does not stop while swung out.
    if (s.state == 0) {
      if (s.angle == 0.0f) {
        s.angle = ovn::randomFloatRange(0.0f, 359.0f);
      } else if (ovn::randomRange(0, 1) == 1) {
        // Turning by 90 to 180 degrees either way sends the next swing roughly opposite to the
        // last. An angle of 0 counts as none chosen yet.
        s.angle += ovn::randomFloatRange(90.0f, 180.0f);
      } else {
        s.angle += ovn::randomFloatRange(-180.0f, -90.0f);
      }
      const Vector4 normalUp = directionOrForward(Vector4{}, params.up);
      s.direction = ovn::math::clearW(rotateAbout(normalUp, directionOrForward(eye, target), s.angle * kDegreesToRadians));
      s.phase = 0.0f;
      s.state = 1;
    }
    if (s.state == 1) {
      if (s.phase >= 1.0f) {
        s.state = 2;
      } else {
        s.phase += dt * 100.0f * s.speed;
      }
    } else if (s.state == 2) {
      if (s.phase <= 0.0f) {
        if (s.elapsed < s.seconds) {
          s.state = 0;
        } else {
          ended = true;
        }
      } else {
        s.phase -= dt * 100.0f * s.speed;
      }
    }
    offset = s.direction * (s.phase * s.currentAmplitude);
    eye = eye + ovn::math::clearW(offset);
    target = target + ovn::math::clearW(offset * 2.0f);
    if (s.elapsed < s.seconds) s.elapsed += dt;
    if (ended) s = Shake{};
  }

  // Coinciding points have no line of sight, so the target is moved one unit along z.
  if (eye.x == target.x && eye.y == target.y && eye.z == target.z && eye.w == target.w) {
    target.z += 1.0f;
  }
  if (fov < 10.0f * kDegreesToRadians) fov = CameraController::getDefaultFov();
  params.eye = eye;
  params.target = target;
  params.up = up;
  params.fov = fov * kRadiansToDegrees;
  lastEye_ = eye;
  lastTarget_ = target;
  lastFov_ = fov;
  lastRoll_ = roll;
}

// ---- CameraUnitEVENT2 -----------------------------------------------------------------------------

void CameraUnitEVENT2::reset() {
  lowered_ = 0;
  // Marks the swing as finished, so the view starts at its settled height.
  swingTime_ = kSwingSeconds;
  pitch_ = 0.0f;
}

void CameraUnitEVENT2::setFov(float degrees) {
  record().params.fov = degrees;
  record().params.fov2 = degrees;
}

Vector4 CameraUnitEVENT2::getEyeOffset() const {
  const float base = characterId_ == 302 ? 0.45f : 0.6f;
  const float low = 0.2f;
  // The angle reaches a quarter turn after 0.25 seconds, which blends one height into the other
  // along sine and cosine. Rising from 0.2 to 0.6, the offset is about 0.57 after 0.125 seconds.
  const float a = swingTime_ * 4.0f * ovn::math::kPi / 2.0f;
  const float y = lowered_ ? low * std::sin(a) + base * std::cos(a) : low * std::cos(a) + base * std::sin(a);
  return Vector4{0.0f, y, 0.0f, 0.0f};
}

void CameraUnitEVENT2::turnByInput(float dt) {
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!pad || !isPadControlEnabled()) return;
  const CameraControlOptions& o = currentCameraOptions();
  const float sx = o.optionFlagA ? -1.0f : 1.0f;
  const float sy = o.optionFlagB ? -1.0f : 1.0f;
  const float sh = pad->getStickAxis(padIndex(), 1, 0);
  const float sv = pad->getStickAxis(padIndex(), 1, 1);
  float h = -sx * sh;
  float v = sy * sv;
  if (o.optionFlagC) {
    const ovn::Mouse* mouse = ovn::Mouse::getInstance();
    const float mx = mouse ? static_cast<float>(mouse->getDeltaX()) : 0.0f;
    const float my = mouse ? static_cast<float>(mouse->getDeltaY()) : 0.0f;
    // Stick and mouse are added, so the sum is clamped to the range of a full deflection.
    h = clampUnit(-sx * (mx * o.optionValueA + sh));
    v = clampUnit(sy * (sv - my * o.optionValueB));
  }
  const float q = h * h + v * v;
  // q is a squared deflection, and so is this threshold. An optionValueC of 0.5 gives 0.4; q = 0.7
  // then turns at (0.7 - 0.4) / 0.6, half the set speed. Starting from zero at the threshold
  // avoids a jump.
  const float threshold = (1.0f - o.optionValueC) * 0.8f;
  if (q <= threshold) return;
  const float w = (q - threshold) / (1.0f - threshold) * dt;
  pitch_ = ovn::math::wrapAngleToPi(v * o.speedB * w + pitch_);
  pitch_ = pitch_ < -kPitchLimit ? -kPitchLimit : (pitch_ > kPitchLimit ? kPitchLimit : pitch_);
  yaw_ = ovn::math::wrapAngleToPi(h * o.speedA * w + yaw_);
}

void CameraUnitEVENT2::update(float dt) {
  swingTime_ = swingTime_ + dt < kSwingSeconds ? swingTime_ + dt : kSwingSeconds;
  turnByInput(dt);
  ovn::SharedRef held;
  // Without a followed object the parameters keep their last values, although swing and angles
  // have already advanced.
  if (!held.assignFromWeak(record().targetRef)) return;
  const TargetPoint& target = *held.get<TargetPoint>();
  CameraParams& params = record().params;
  const Vector4 eye = ovn::math::clearW(target.getPoint(1.0f) + getEyeOffset());
  params.eye = eye;
  const Vector4 ahead = ovn::math::matrixFromAngles(Vector4{pitch_, yaw_, 0.0f, 0.0f}).row[2];
  // The view runs against the matrix's third row, so the target lies on the opposite side of the
  // eye from it.
  params.target = ovn::math::clearW(eye - ahead);
  params.up = kUp;
  params.fov = 30.0f;
  params.fov2 = 30.0f;
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (pad && isPadControlEnabled() && pad->isTrigger(padIndex(), kHeightButton)) {
    // Handled after the eye is placed, so the swing shows from the next update. Restarting the
    // time at 0 makes the new blend begin at the height a finished swing had reached.
    lowered_ = lowered_ ? 0 : 1;
    swingTime_ = 0.0f;
  }
}

}  // namespace vask
