#pragma once
// Conversions between the engine's vectors and Bullet's, and from a Bullet
// object to its collision object, for the physics world's sources (this
// header includes Bullet: keep it out of public headers).

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btVector3.h>

#include "engine/core/vector_math.h"

namespace jux {

class CollisionObjectBase;

namespace detail {

inline btVector3 toBullet(const ovn::math::Vector4& v) { return btVector3(v.x, v.y, v.z); }
inline ovn::math::Vector4 fromBullet(const btVector3& v) { return ovn::math::Vector4{v.x(), v.y(), v.z(), 0.0f}; }

// The collision object whose Bullet object this is (its user pointer); null
// for a foreign Bullet object.
inline CollisionObjectBase* objectOf(const btCollisionObject* object) {
  return object ? static_cast<CollisionObjectBase*>(object->getUserPointer()) : nullptr;
}

}  // namespace detail
}  // namespace jux
