// Ray and sphere-sweep queries of the physics world.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/collision/physics/bullet_convert.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"

namespace jux {

using ovn::math::Vector4;

namespace {

using detail::fromBullet;
using detail::objectOf;
using detail::toBullet;

// The query filter shared by the four callbacks: the caller's 16-bit mask,
// sign-extended, against the object's 32-bit group, and the owner to skip.
struct QueryFilter {
  // The sign extension makes bit 15 of the mask stand for all the higher group bits too: 0x8000
  // becomes 0xFFFF8000 and meets an object whose group is 0x00010000, while 0x4000 stays
  // 0x00004000.
  QueryFilter(std::uint16_t mask, const void* skipOwner)
      : mask32(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(mask)))),
        skipOwner_(skipOwner) {}

  // Rejects a body with no engine object behind it, so the hits recorded later can be mapped back
  // through objectOf(). One shared group bit is enough to pass. A null skipOwner_ skips nothing,
  // not even objects whose owner is null.
  bool accepts(const btBroadphaseProxy* proxy) const {
    const CollisionObjectBase* object = objectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!object) return false;
    if ((mask32 & object->group_) == 0) return false;
    return !(skipOwner_ && object->owner_ == skipOwner_);
  }

  std::uint32_t mask32;
  const void* skipOwner_;
};

// A Bullet result callback that takes the query's filter: Bullet's own
// filter group 0 and the caller's 16-bit mask, and needsCollision by the
// query filter alone.
template <class Base>
struct JuxQueryCallback : public Base {
  template <class... Args>
  JuxQueryCallback(std::uint16_t mask, const void* skipOwner, const Args&... args)
      : Base(args...), filter(mask, skipOwner), skipOwner_(skipOwner) {
    // Bullet's stock needsCollision() would turn every object away with group 0. The override
    // below replaces that test and reads neither of these two fields.
    this->m_collisionFilterGroup = 0;
    this->m_collisionFilterMask = mask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
  QueryFilter filter;
  const void* skipOwner_;
};

using JuxNearestRayResultCallback = JuxQueryCallback<btCollisionWorld::ClosestRayResultCallback>;
using JuxRayResultCallback = JuxQueryCallback<btCollisionWorld::AllHitsRayResultCallback>;
using JuxNearestConvexResultCallback = JuxQueryCallback<btCollisionWorld::ClosestConvexResultCallback>;

// Records every hit of a sweep and keeps the closest fraction at 1.0, so
// that no hit is cut off.
struct JuxConvexResultCallback : public JuxQueryCallback<btCollisionWorld::ConvexResultCallback> {
  JuxConvexResultCallback(std::uint16_t mask, const void* skipOwner) : JuxQueryCallback(mask, skipOwner) {}
  // Each call pushes one element to each of the four arrays, so one index names the same hit in
  // all of them; addSortedHits() relies on this. A normal given in the object's space is turned by
  // its rotation only, since a direction has no position.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_hitCollisionObject;
    m_hitNormalWorld.push_back(normalInWorldSpace ? result.m_hitNormalLocal
                                                  : object->getWorldTransform().getBasis() * result.m_hitNormalLocal);
    // Bullet reports a sweep's hit point in world space.
    m_hitPointWorld.push_back(result.m_hitPointLocal);
    m_collisionObjects.push_back(object);
    m_hitFractions.push_back(result.m_hitFraction);
    // Still 1.0, the value Bullet takes as the new limit of the sweep, so farther hits go on being
    // reported.
    return m_closestHitFraction;
  }
  btAlignedObjectArray<btVector3> m_hitNormalWorld;
  btAlignedObjectArray<btVector3> m_hitPointWorld;
  btAlignedObjectArray<const btCollisionObject*> m_collisionObjects;
  btAlignedObjectArray<btScalar> m_hitFractions;
};

// The rotation stays identity: a swept sphere looks the same in any orientation, so only the
// origins of the two ends differ.
btTransform placedAt(const Vector4& position) {
  btTransform transform;
  transform.setIdentity();
  transform.setOrigin(toBullet(position));
  return transform;
}

// Adds the recorded hits to out in ascending order of fraction (equal
// fractions keep Bullet's order).
template <class Callback>
void addSortedHits(const Callback& callback, CollisionHitList* out) {
  // Sorts indices rather than hits, because a hit's data is spread over parallel arrays. Fractions
  // 0.7, 0.2, 0.2 turn the order 0, 1, 2 into 1, 2, 0. Ray and sweep callbacks both fit, as their
  // arrays have the same names. Appends only; the callers clear out first.
  const std::uint32_t count = static_cast<std::uint32_t>(callback.m_hitFractions.size());
  ovn::SimpleVector<std::uint32_t> order(ovn::memory::getHeap(kCollisionHeap));
  order.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return callback.m_hitFractions[static_cast<int>(a)] < callback.m_hitFractions[static_cast<int>(b)];
  });
  for (std::uint32_t i : order) {
    const int at = static_cast<int>(i);
    CollisionHit hit;
    hit.position = fromBullet(callback.m_hitPointWorld[at]);
    hit.normal = fromBullet(callback.m_hitNormalWorld[at]);
    hit.fraction = callback.m_hitFractions[at];
    hit.object = objectOf(callback.m_collisionObjects[at]);
    out->add(hit);
  }
}

// The ray against each of targets as Bullet's broadphase walk tests the
// objects it meets: the filter, the object's bounds, then the object's shape.
template <class Callback>
void rayTestEach(const ovn::SimpleVector<CollisionObjectBase*>& targets, Callback& callback) {
  btTransform from;
  from.setIdentity();
  from.setOrigin(callback.m_rayFromWorld);
  btTransform to;
  to.setIdentity();
  to.setOrigin(callback.m_rayToWorld);
  for (CollisionObjectBase* obj : targets) {
    // Nothing can lie nearer than the start of the ray, so the remaining targets cannot change the
    // result.
    if (callback.m_closestHitFraction == btScalar(0)) return;
    btCollisionObject* object = obj->bulletObject();
    // An object without a broadphase proxy is not in a world and has no bounds to test, so it is
    // passed over.
    btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
    if (!proxy || !callback.needsCollision(proxy)) continue;
    // btRayAabb() reads this as the far limit and overwrites it with the entry fraction on a hit.
    // It must therefore start at 1, the whole ray, for each object; a value left from the last one
    // would cut the test short.
    btScalar reach = 1;
    btVector3 normal;
    if (!btRayAabb(callback.m_rayFromWorld, callback.m_rayToWorld, proxy->m_aabbMin, proxy->m_aabbMax, reach,
                   normal)) {
      continue;
    }
    // The callback carries its closest fraction from one target to the next, so the result does
    // not depend on the order of targets, save for ties.
    btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(),
                                    callback);
  }
}

}  // namespace

bool CollisionManager::rayTestNearest(const Vector4& from, const Vector4& to, std::uint16_t mask,
                                      const void* skipOwner, CollisionHitList* out) {
  out->clear();
  JuxNearestRayResultCallback callback(mask, skipOwner, toBullet(from), toBullet(to));
  // A list from rayTargetsOf() replaces the broadphase walk, and only its objects are tested. Null
  // means no such list for this mask, and the whole world is searched. Both paths fill the same
  // callback.
  if (const ovn::SimpleVector<CollisionObjectBase*>* targets = rayTargetsOf(callback.filter.mask32)) {
    rayTestEach(*targets, callback);
  } else {
    world_->world_->rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
  }
  // Tests the object, not the fraction, so a hit at the very end of the ray still counts. out
  // stays empty on false.
  if (!callback.m_collisionObject) return false;
  CollisionHit hit;
  hit.position = fromBullet(callback.m_hitPointWorld);
  hit.normal = fromBullet(callback.m_hitNormalWorld);
  hit.fraction = callback.m_closestHitFraction;
  hit.object = objectOf(callback.m_collisionObject);
  out->add(hit);
  return true;
}

bool CollisionManager::sweepSphereNearest(const Vector4& from, const Vector4& to, std::uint16_t mask, float radius,
                                          const void* skipOwner, CollisionHitList* out) {
  // A sphere without size is a point, and its sweep is a ray. The ray query clears out itself.
  if (radius <= 0.0f) return rayTestNearest(from, to, mask, skipOwner, out);
  out->clear();
  btSphereShape sphere(radius);
  JuxNearestConvexResultCallback callback(mask, skipOwner, toBullet(from), toBullet(to));
  world_->world_->convexSweepTest(&sphere, placedAt(from), placedAt(to), callback, 0.0f);
  // Unlike the ray query, a sweep that touches something only at fraction 1.0 reports no hit.
  if (!(callback.m_closestHitFraction < 1.0f)) return false;
  CollisionHit hit;
  hit.position = fromBullet(callback.m_hitPointWorld);
  hit.normal = fromBullet(callback.m_hitNormalWorld);
  hit.fraction = callback.m_closestHitFraction;
  hit.object = objectOf(callback.m_hitCollisionObject);
  out->add(hit);
  return true;
}

// Goes through the broadphase in every case; the target lists of rayTestNearest() are not used
// here.
bool CollisionManager::rayTestAll(const Vector4& from, const Vector4& to, std::uint16_t mask, const void* skipOwner,
                                  CollisionHitList* out) {
  out->clear();
  JuxRayResultCallback callback(mask, skipOwner, toBullet(from), toBullet(to));
  world_->world_->rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
  if (callback.m_hitFractions.size() == 0) return false;
  addSortedHits(callback, out);
  return true;
}

bool CollisionManager::sweepSphereAll(const Vector4& from, const Vector4& to, std::uint16_t mask, float radius,
                                      const void* skipOwner, CollisionHitList* out) {
  if (radius <= 0.0f) return rayTestAll(from, to, mask, skipOwner, out);
  out->clear();
  btSphereShape sphere(radius);
  JuxConvexResultCallback callback(mask, skipOwner);
  world_->world_->convexSweepTest(&sphere, placedAt(from), placedAt(to), callback, 0.0f);
  // The callback's own closest fraction stays at 1.0, so the nearest hit is worked out here.
  // Fractions 1.0 and 0.4 give true and list both hits, 0.4 first; 1.0 alone gives false and an
  // empty list.
  float nearest = 1.0f;
  for (int i = 0; i < callback.m_hitFractions.size(); ++i) nearest = std::min(nearest, callback.m_hitFractions[i]);
  if (!(nearest < 1.0f)) return false;
  addSortedHits(callback, out);
  return true;
}

}  // namespace jux
