/*
 * Answers questions about tracked points from a cached position and rotation, not from the
 * skeleton itself. A joint point is read once when added and again by each execute, so between two
 * executes the answers show the pose at the last read; a fixed point keeps the values it was
 * given. Lookups walk the list by handle, and an unknown handle yields zeros or does nothing.
 * Since execute follows the stored model pointers, a model's points have to be removed before the
 * model is released.
 */
#include "game/actor/hit_helper.h"

#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/core/matrix.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ovn::math::Vector4;

HitHelper* hitHelperInstance = nullptr;

}  // namespace

HitHelper* HitHelper::create(ovn::TaskBase* parent) {
  if (!hitHelperInstance && parent) hitHelperInstance = new ("HitHelper") HitHelper(parent);
  return hitHelperInstance;
}

HitHelper* HitHelper::getInstance() { return hitHelperInstance; }

HitHelper::HitHelper(ovn::TaskBase* parent) : ovn::TaskBase(parent, "HITHELPER", 0, 0) {}

HitHelper::~HitHelper() {
  if (hitHelperInstance == this) hitHelperInstance = nullptr;
}

std::uint32_t HitHelper::nextHandle() {
  // Skips 0 on wrapping: 0xFFFFFFFF is followed by 1. As lastHandle_ starts at 1, the first handle
  // given out is 2.
  lastHandle_ = lastHandle_ == 0xFFFFFFFFu ? 1u : lastHandle_ + 1u;
  return lastHandle_;
}

void HitHelper::readJoint(Point& point) {
  jux::animation::AnimationController* skeleton = point.model ? point.model->controller() : nullptr;
  const ovn::math::Matrix4* joint = skeleton ? skeleton->getJointMatrix(point.jointIndex) : nullptr;
  // The point stays registered with zeros, so hasPoint still finds it, and it recovers if the
  // joint matrix is available at a later read.
  if (!joint) {
    point.position = Vector4{};
    point.rotation = Vector4{};
    return;
  }
  const Vector4& t = joint->row[3];
  point.position = Vector4{t.x, t.y, t.z, 0.0f};
  point.rotation = ovn::math::matrixToEulerAngles(*joint);
}

std::uint32_t HitHelper::addJointPoint(AnimatedModel* model, std::uint32_t nameId) {
  jux::animation::AnimationController* skeleton = model ? model->controller() : nullptr;
  // The name is resolved once; later reads use the stored index.
  const std::int32_t joint = skeleton ? skeleton->findJointByHash(nameId) : -1;
  if (joint < 0) return 0;
  Point point;
  point.handle = nextHandle();
  point.mode = kJointPoint;
  point.jointIndex = joint;
  point.model = model;
  readJoint(point);
  points_.push(point);
  return point.handle;
}

std::uint32_t HitHelper::addFixedPoint(const Vector4& position, const Vector4& rotation) {
  Point point;
  point.handle = nextHandle();
  point.mode = kFixedPoint;
  point.position = position;
  point.rotation = rotation;
  points_.push(point);
  return point.handle;
}

void HitHelper::removePoint(std::uint32_t handle) {
  for (std::uint32_t i = 0; i < points_.count(); ++i) {
    if (points_[i].handle == handle) {
      points_.eraseAt(i);
      return;
    }
  }
}

void HitHelper::removeModel(const AnimatedModel* model) {
  if (!model) return;
  for (std::uint32_t i = 0; i < points_.count();) {
    if (points_[i].mode == kJointPoint && points_[i].model == model) {
      // The next point moves into slot i, so i stays where it is; stepping on would skip that
      // point.
      points_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

const HitHelper::Point* HitHelper::find(std::uint32_t handle) const {
  for (const Point& point : points_) {
    if (point.handle == handle) return &point;
  }
  return nullptr;
}

bool HitHelper::hasPoint(std::uint32_t handle) const { return find(handle) != nullptr; }

Vector4 HitHelper::getPosition(std::uint32_t handle) const {
  const Point* point = find(handle);
  return point ? point->position : Vector4{};
}

Vector4 HitHelper::getRotation(std::uint32_t handle) const {
  const Point* point = find(handle);
  return point ? point->rotation : Vector4{};
}

Vector4 HitHelper::getDirection(std::uint32_t handle) const {
  const Point* point = find(handle);
  if (!point) return Vector4{};
  // A yaw of 0 gives (0, 0, 1) and a quarter turn gives (1, 0, 0); pitch and roll play no part.
  return Vector4{std::sin(point->rotation.y), 0.0f, std::cos(point->rotation.y), 0.0f};
}

void HitHelper::getFrame(std::uint32_t handle, Frame& out) const {
  const Point* point = find(handle);
  if (!point) return;
  const ovn::math::Matrix4 rotation = ovn::math::makeRotationFromAngles(point->rotation);
  const Vector4 right{rotation.row[0].x, rotation.row[0].y, rotation.row[0].z, 0.0f};
  // World up turned about the right axis by the pitch: the quaternion
  // q = (right sin(x/2), cos(x/2)) applied as v + 2w (q x v) + 2 q x (q x v).
  const float half = point->rotation.x * 0.5f;
  const Vector4 q{right.x * std::sin(half), right.y * std::sin(half), right.z * std::sin(half), 0.0f};
  const float w = std::cos(half);
  const Vector4 v{0.0f, 1.0f, 0.0f, 0.0f};
  // With right (1, 0, 0) and a pitch of 90 degrees, q.x and w are about 0.707, qv is (0, 0, 0.707)
  // and qqv is (0, -0.5, 0), so up becomes (0, 0, 1).
  const Vector4 qv = ovn::math::cross3(q, v);
  const Vector4 qqv = ovn::math::cross3(q, qv);
  out.position = point->position;
  out.right = right;
  out.up = Vector4{v.x + 2.0f * (w * qv.x + qqv.x), v.y + 2.0f * (w * qv.y + qqv.y), v.z + 2.0f * (w * qv.z + qqv.z),
                   0.0f};
  // Right turned a quarter about the vertical with its height dropped: (1, 0, 0) gives (0, 0, 1).
  // A tilted right gives a shorter vector, as (0.8, 0.6, 0) gives (0, 0, 0.8).
  out.forward = Vector4{-right.z, 0.0f, right.x, 0.0f};
}

std::int32_t HitHelper::getUserValue(std::uint32_t handle) const {
  const Point* point = find(handle);
  return point ? point->userValue : 0;
}

void HitHelper::setUserValue(std::uint32_t handle, std::int32_t value) {
  for (Point& point : points_) {
    if (point.handle == handle) {
      point.userValue = value;
      return;
    }
  }
}

void HitHelper::clearPoints() { points_.clear(); }

void HitHelper::execute(float) {
  for (Point& point : points_) {
    if (point.mode == kJointPoint) readJoint(point);
  }
}

}  // namespace vask
