/*
 * Turns a camera's placement and lens members into its view matrix, projection, inverse view and
 * frustum, and moves that placement by animation clip, orbit or free flight. The view is built
 * first because the inverse and the frustum are both taken from it. The view mode decides which
 * members are input and which are written back, so eye, target and angles change roles between
 * modes. The movement methods touch only the placement and, for a clip, the field of view; the
 * matrices keep their old values until update runs again.
 */
#include "engine/render/frame/render_camera.h"

#include <cmath>

#include "engine/core/camera_animation.h"
#include "engine/core/vector_trig.h"

namespace ovn {
namespace m = math;
namespace {

using ovn::math::kDegreesToRadians;
constexpr float kDefaultAnimationFov = 0.7853982f;  // 45 degrees
constexpr float kOrbitLowest = -1.3962635f;          // -80 degrees
constexpr float kOrbitHighest = 0.5235988f;          // 30 degrees

// The remap of clip depth -1..1 to 0..1.
m::Matrix4 depthRemap() {
  // With row vectors this gives z' = 0.5 z + 0.5 w and leaves w alone, so after the divide a depth
  // of -1 becomes 0 and a depth of 1 stays 1.
  m::Matrix4 r = m::matrixIdentity();
  r.row[2] = m::Vector4{0.0f, 0.0f, 0.5f, 0.0f};
  r.row[3] = m::Vector4{0.0f, 0.0f, 0.5f, 1.0f};
  return r;
}

m::Matrix4 perspective(float fov, float aspect, float nearDistance, float farDistance) {
  // cot(fov / 2) as tan(pi/2 - fov/2): the engine's tangent gives the
  // largest float for a zero field of view instead of dividing by zero.
  const float yScale = m::tanVector(m::broadcast(m::kHalfPi - fov * 0.5f)).x;
  // A 90-degree field of view gives yScale 1; at aspect 2 xScale is then 0.5, so twice the width
  // fits on the screen. The aspect must not be zero.
  const float xScale = yScale / aspect;
  m::Matrix4 p{};
  p.row[0] = m::Vector4{xScale, 0.0f, 0.0f, 0.0f};
  p.row[1] = m::Vector4{0.0f, yScale, 0.0f, 0.0f};
  // View space looks down -z, so the -1 puts the positive distance into w. With near 1 and far
  // 10000, a point at z = -1 gets clip z 1.0002 - 2.0002 = -1 and w 1, the near end of the range.
  // Near and far must differ.
  p.row[2] = m::Vector4{0.0f, 0.0f, (nearDistance + farDistance) / (nearDistance - farDistance), -1.0f};
  p.row[3] = m::Vector4{0.0f, 0.0f, 2.0f * nearDistance * farDistance / (nearDistance - farDistance), 0.0f};
  return p;
}

m::Matrix4 orthographic(float left, float right, float bottom, float top, float nearDistance, float farDistance) {
  const float width = m::reciprocalPrecise(right - left);
  const float height = m::reciprocalPrecise(top - bottom);
  const float depth = m::reciprocalPrecise(nearDistance - farDistance);
  m::Matrix4 p{};
  p.row[0] = m::Vector4{2.0f * width, 0.0f, 0.0f, 0.0f};
  p.row[1] = m::Vector4{0.0f, 2.0f * height, 0.0f, 0.0f};
  p.row[2] = m::Vector4{0.0f, 0.0f, 2.0f * depth, 0.0f};
  // These offsets centre the box: with left 0 and right 100, x is scaled by 0.02 and moved by -1,
  // so 0 lands on -1 and 100 on 1.
  p.row[3] = m::Vector4{-(right + left) * width, -(top + bottom) * height, (nearDistance + farDistance) * depth, 1.0f};
  return p;
}

// v turned by angle about the unit axis (Rodrigues).
m::Vector4 rotateAbout(const m::Vector4& v, const m::Vector4& axis, float angle) {
  // The axis must have unit length, or the result is scaled as well as turned. A quarter turn of
  // (1, 0, 0) about (0, 1, 0) gives (0, 0, -1).
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const m::Vector4 k = m::clearW(axis);
  const m::Vector4 cross = m::cross3(k, v);
  const float dot = m::dot3Scalar(k, v);
  return m::clearW(v * c + cross * s + k * (dot * (1.0f - c)));
}

// v turned about the vertical axis by angle radians.
m::Vector4 turnAboutY(const m::Vector4& v, float angle) { return m::transform3x3(v, m::makeRotationY(angle)); }

}  // namespace

m::Matrix4 perspectiveMatrix(float fov, float aspect, float nearDistance, float farDistance) {
  return perspective(fov, aspect, nearDistance, farDistance);
}

m::Matrix4 depthRemapMatrix() { return depthRemap(); }

// A horizontal 90 degrees at aspect 16/9 gives 2 x atan(0.5625), about 58.7 degrees vertical.
float convertFov(float aspect, float fov) { return 2.0f * std::atan(std::tan(fov * 0.5f) / aspect); }

RenderCamera::RenderCamera(bool deferUpdate, std::int32_t viewMode, std::int32_t projMode)
    : viewMode_(viewMode), projMode_(projMode) {
  // A deferred camera keeps identity matrices and an unfilled frustum until the caller runs
  // update.
  if (!deferUpdate) update();
}

void RenderCamera::update() {
  buildView();
  buildProjection();
  invViewMatrix_ = m::matrixInverse(viewMatrix_);
  updateFrustum();
}

void RenderCamera::buildView() {
  switch (viewMode_) {
    case kLookAt: {
      const float distanceSquared = m::dot3Scalar(eye_ - target_, eye_ - target_);
      // Without a distance between eye and target there is no view direction to normalise. The
      // nudge changes the member itself, so it remains after the update.
      if (distanceSquared <= m::kSmallNumber && distanceSquared >= -m::kSmallNumber) target_.z += 0.1f;
      viewMatrix_ = m::makeLookAt(eye_, target_, up_);
      m::Vector4 direction = m::normalize3(m::clearW(eye_ - target_));
      m::directionToAngles(direction);
      // directionToAngles has replaced the vector by its angles in place. Roll is reset to 0,
      // since a look-at direction says nothing about it.
      angles_ = m::Vector4{direction.x, direction.y, 0.0f, 0.0f};
      distance_ = std::sqrt(m::dot3Scalar(target_ - eye_, target_ - eye_));
      break;
    }
    case kFromAngles: {
      // The translation by +eye (not -eye), then the rotation.
      const m::Matrix4 rotation = m::matrixFromAngles(m::clearW(angles_));
      viewMatrix_ = m::matrixMultiply(m::translationMatrix(eye_), rotation);
      // Up depends on roll alone: roll 0 gives (0, 1, 0), a quarter turn gives (-1, 0, 0).
      up_ = m::Vector4{-std::sin(angles_.z), std::cos(angles_.z), 0.0f, 0.0f};
      const m::Matrix4 pitchYaw = m::matrixFromAngles(m::Vector4{angles_.x, angles_.y, 0.0f, 0.0f});
      target_ = m::clearW(pitchYaw.row[2]) * distance_;
      break;
    }
    case kLookAtRoll: {
      const m::Vector4 f = m::clearW(eye_ - target_);
      if (f.x != 0.0f || f.z != 0.0f) {
        const m::Vector4 z = m::normalize3(f);
        // This vector is level and at right angles to f, as f.x * f.z - f.z * f.x is 0. For f =
        // (0, 0, 5) it gives x0 = (1, 0, 0) and y0 = (0, 1, 0); roll_ then turns both in the plane
        // across z. up_ plays no part in this mode.
        const m::Vector4 x0 = m::normalize3(m::Vector4{f.z, 0.0f, -f.x, 0.0f});
        const m::Vector4 y0 = m::cross3(z, x0);
        const float c = std::cos(roll_);
        const float s = std::sin(roll_);
        const m::Vector4 x = x0 * c + y0 * s;
        const m::Vector4 y = y0 * c - x0 * s;
        viewMatrix_.row[0] = m::clearW(x);
        viewMatrix_.row[1] = m::clearW(y);
        viewMatrix_.row[2] = m::clearW(z);
        viewMatrix_.row[3] =
            m::Vector4{-m::dot3Scalar(eye_, x), -m::dot3Scalar(eye_, y), -m::dot3Scalar(eye_, z), 1.0f};
      } else {
        // Looking straight up or down.
        const bool down = f.y <= 0.0f;
        // f has no horizontal part here, so the level axis above would have zero length. World x
        // takes its place, and roll_ has no effect.
        viewMatrix_.row[0] = m::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
        viewMatrix_.row[1] = m::Vector4{0.0f, 0.0f, down ? 1.0f : -1.0f, 0.0f};
        viewMatrix_.row[2] = m::clearW(m::normalize3(f));
        viewMatrix_.row[3] = down ? m::Vector4{-eye_.x, eye_.z, -eye_.y, 1.0f}
                                  : m::Vector4{-eye_.x, -eye_.z, eye_.y, 1.0f};
      }
      break;
    }
    case kViewGiven:
    default: {
      // viewMatrix_ is the input in this mode and must be set before update; eye, target and
      // angles are read back from its rows. An unknown mode lands here as well.
      eye_ = m::clearW(viewMatrix_.row[3]);
      target_ = eye_ + m::clearW(viewMatrix_.row[2]);
      // (0, 0, 1) turned by the upper 3 x 3 block is its third row.
      m::Vector4 direction = m::clearW(viewMatrix_.row[2]);
      m::directionToAngles(direction);
      angles_ = m::Vector4{direction.x, direction.y, 0.0f, 0.0f};
      break;
    }
  }
}

void RenderCamera::buildProjection() {
  switch (projMode_) {
    case kPerspective:
      // The remap stands on the right because row vectors meet the left matrix first: projection,
      // then remap.
      projMatrix_ = m::matrixMultiply(perspective(fov_, aspect_, near_, far_), depthRemap());
      break;
    case kOrthographic:
      projMatrix_ = m::matrixMultiply(orthographic(left_, right_, bottom_, top_, near_, far_), depthRemap());
      break;
    default:
      break;  // given by the caller
  }
}

// In the perspective and orthographic modes the planes come from the lens members, not from
// projMatrix_, so a matrix written directly does not reach them. viewMatrix_ must be current
// before this is called alone.
void RenderCamera::updateFrustum() {
  switch (projMode_) {
    case kPerspective:
      frustum_.setPerspective(fov_, aspect_, near_, far_, viewMatrix_);
      break;
    case kOrthographic:
      // The box x left..right, y bottom..top, z -far..-near.
      frustum_.setOrthographic(-near_, -far_, left_, right_, bottom_, top_, viewMatrix_);
      break;
    default:
      frustum_.setFromMatrix(projMatrix_, viewMatrix_);
      break;
  }
}

void RenderCamera::setOrthoProjection(float left, float right, float bottom, float top, float nearDistance,
                                      float farDistance) {
  // The lens members stay as they are. In projection modes 0 and 1 the next update overwrites this
  // matrix from those members; it lasts only in the given mode.
  projMatrix_ = orthographic(left, right, bottom, top, nearDistance, farDistance);
}

void RenderCamera::setPerspectiveProjection(float fov, float aspect, float nearDistance, float farDistance) {
  projMatrix_ = perspective(fov, aspect, nearDistance, farDistance);
}

void RenderCamera::applyAnimation(const xsca::XSCameraAnimation& animation, float time,
                                  const m::Vector4& positionOffset, const m::Vector4& angleOffset, float scale) {
  const float turn = angleOffset.y * kDegreesToRadians;
  const auto channels = [&](int a, int b, int c) {
    return m::Vector4{animation.evaluate(a, time), animation.evaluate(b, time), animation.evaluate(c, time), 0.0f};
  };
  // The turned eye is kept without positionOffset because the up vector below is measured from it.
  const m::Vector4 eye = turnAboutY(channels(1, 2, 3), turn);
  eye_ = m::clearW(eye + positionOffset);
  target_ = m::clearW(turnAboutY(channels(7, 8, 9), turn) + positionOffset);
  if (animation.hasKeys(0)) {
    // The clip's field of view is horizontal.
    fov_ = 2.0f * std::atan(std::tan(animation.evaluate(0, time) * kDegreesToRadians * 0.5f) / aspect_);
  } else {
    fov_ = kDefaultAnimationFov;
  }
  angles_ = (channels(4, 5, 6) * scale + angleOffset) * kDegreesToRadians;
  // angleOffset may carry a w of its own into the sum.
  angles_.w = 0.0f;
  if (animation.hasKeys(10) || animation.hasKeys(11) || animation.hasKeys(12)) {
    // Channels 10 to 12 give a point, not a direction: up is the way from the eye to it. If that
    // is shorter than 0.01 it is too short to normalise, and world up is used.
    const m::Vector4 u = turnAboutY(channels(10, 11, 12), turn) * scale - eye;
    up_ = m::dot3Scalar(u, u) >= 0.0001f ? m::normalize3(m::clearW(u)) : m::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  } else {
    up_ = m::clearW(m::matrixFromAngles(m::clearW(angleOffset * kDegreesToRadians)).row[1]);
  }
}

void RenderCamera::orbit(const m::Vector4& pivot, float yawInput, float pitchInput, float zoom, float speed) {
  m::Vector4 offset = m::clearW(eye_ - pivot);
  // Scaled before the length is measured, so the zoom carries through to the new eye: a distance
  // of 10 becomes 9.5 or 10.5.
  if (zoom < 0.0f) offset = offset * 0.95f;
  if (zoom > 0.0f) offset = offset * 1.05f;
  const float horizontal = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  const float length = std::sqrt(m::dot3Scalar(offset, offset));
  const float yaw = std::atan2(offset.z, offset.x);
  // Turned about the vertical axis into the xy plane, the offset's elevation
  // is its angle above the horizontal.
  float elevation = std::atan2(offset.y, horizontal);
  if (std::fabs(pitchInput) > 0.01f) {
    // The limit is tested before the step, so the last step may pass it; after that only input in
    // the other direction is accepted. At speed 1 a full input moves 0.05 radians, about 2.9
    // degrees, so -79 degrees can become -81.9. Positive input lowers the eye.
    if ((pitchInput > 0.0f && elevation > kOrbitLowest) || (pitchInput < 0.0f && elevation < kOrbitHighest)) {
      elevation -= pitchInput * speed / 20.0f;
    }
  }
  const float newYaw = yaw + yawInput * speed / 10.0f;
  const float flat = length * std::cos(elevation);
  // Rebuilt from length and two angles, so turning keeps the distance: length 10 at 30 degrees
  // gives height 5 and a level radius of 8.66. target_ is not moved to the pivot.
  eye_ = m::clearW(pivot + m::Vector4{flat * std::cos(newYaw), length * std::sin(elevation), flat * std::sin(newYaw), 0.0f});
}

void RenderCamera::flyMove(float strafe, float backward, float yawInput, float pitchInput, float rise, float speed) {
  const m::Vector4 direction = m::normalize3(m::clearW(target_ - eye_));
  m::Vector4 right = m::cross3(direction, up_);
  // The cross product shrinks towards zero as the view lines up with up_, and could not be
  // normalised below. A squared length of 0.01 is about 6 degrees between them when up_ has unit
  // length.
  if (m::dot3Scalar(right, right) < 0.01f) right = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  const float step = speed / 5.0f;
  // Only the level parts of the two directions count, and height comes from rise alone. Looking
  // steeply down therefore slows forward motion: direction (0, -0.8, 0.6) covers 0.6 of a step.
  const m::Vector4 move{(right.x * strafe - direction.x * backward) * step, rise * step,
                        (right.z * strafe - direction.z * backward) * step, 0.0f};
  eye_ = m::clearW(eye_ + move);
  target_ = m::clearW(target_ + move);
  m::Vector4 look = m::clearW(target_ - eye_);
  // Yaw goes first, about up_; pitch then turns about the right vector found before the yaw. One
  // unit of input is 0.05 / 3 radians, just under one degree.
  look = rotateAbout(look, m::normalize3(m::clearW(up_)), -yawInput * 0.05f / 3.0f);
  look = rotateAbout(look, m::normalize3(right), -pitchInput * 0.05f / 3.0f);
  target_ = m::clearW(eye_ + look);
  target_.y -= pitchInput / 50.0f;
}

}  // namespace ovn
