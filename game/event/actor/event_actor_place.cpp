/*
 * Supplies the event's world frame and a free point's rotation. EventActorWorld derives its
 * position and rotation from getMatrix, which asks the invoker on each call, so they follow its
 * matrix.
 */
#include "game/event/actor/event_actor_place.h"

#include "game/event/runtime/event_invoker.h"

namespace vask {
namespace {

bool isIdentity(const ovn::math::Matrix4& m) {
  const ovn::math::Matrix4 identity = ovn::math::matrixIdentity();
  for (int r = 0; r < 4; ++r) {
    const ovn::math::Vector4& a = m.row[r];
    const ovn::math::Vector4& b = identity.row[r];
    // The comparison is exact: the slightest rounding difference sends getRotation through the
    // Euler conversion.
    if (a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w) return false;
  }
  return true;
}

}  // namespace

EventActor::Matrix4 EventActorWorld::getMatrix() const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker ? invoker->eventWorldMatrix() : ovn::math::matrixIdentity();
}

EventActor::Vector4 EventActorWorld::getPosition() const {
  Vector4 position = getMatrix().row[3];
  position.w = 0.0f;
  return position;
}

EventActor::Vector4 EventActorWorld::getRotation() const {
  const Matrix4 world = getMatrix();
  if (isIdentity(world)) return Vector4{};
  return ovn::math::matrixToEulerAngles(world);
}

void EventActorFree::setRotation(const Vector4& angles, bool inRadians) {
  if (inRadians) {
    // Radians are stored unchanged, w included.
    rotation_ = angles;
    return;
  }
  constexpr float kDegree = 6.28318530717958647692f / 360.0f;
  // An angle of 180 becomes about 3.1416; w is dropped.
  rotation_ = Vector4{angles.x * kDegree, angles.y * kDegree, angles.z * kDegree, 0.0f};
}

}  // namespace vask
