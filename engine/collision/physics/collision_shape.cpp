/*
 * Creates Bullet spheres, capsules and boxes inside small holders, and reads or changes their size
 * in place. Each constructor passes its new holder to the base as owned, so the base destructor
 * frees it. The accessors cast the Bullet shape without a check and rely on it being the type
 * their constructor made. A resize reaches every body that uses the shape, but does not recompute
 * the inertia those bodies were built with.
 */
#include "engine/collision/physics/collision_shape.h"

#include <btBulletCollisionCommon.h>

namespace jux {

namespace {

// Keeps the inner radius just below the real one: 0.5 gives 0.49999.
constexpr float kInnerRadiusMargin = 0.00001f;

template <class Shape, class... Args>
BulletShapeHolder* shapeMakeHolder(const char* holderTag, const char* shapeTag, Args&&... args) {
  auto* holder = detail::createOnHeap<BulletShapeHolder>(holderTag);
  holder->shape = detail::createOnHeap<Shape>(shapeTag, std::forward<Args>(args)...);
  return holder;
}

}  // namespace

CollisionShapeBase::~CollisionShapeBase() {
  // A holder that is not owned is left alone. The shape goes first, as its address is read from
  // the holder.
  if (ownsShape_ && bulletShape_) {
    detail::destroyOnHeap(bulletShape_->shape);
    detail::destroyOnHeap(bulletShape_);
  }
  bulletShape_ = nullptr;
}

// ---- Sphere -----------------------------------------------------------------------------------

CollisionShapeSphere::CollisionShapeSphere(float radius)
    : CollisionShapeBase(
          kSphere,
          shapeMakeHolder<btSphereShape>("CollisionShapeSphere::shape", "CollisionShapeSphere::btshape_", radius),
          true) {}

float CollisionShapeSphere::getRadius() const { return static_cast<btSphereShape*>(bulletShape())->getRadius(); }

float CollisionShapeSphere::getInnerRadius() const { return getRadius() - kInnerRadiusMargin; }

void CollisionShapeSphere::setRadius(float radius) {
  // Sets the size before local scaling, while getRadius includes it: with a scaling of 2, setting
  // 0.5 reads back as 1.
  static_cast<btSphereShape*>(bulletShape())->setUnscaledRadius(radius);
}

// ---- Capsule ----------------------------------------------------------------------------------

CollisionShapeCapsule::CollisionShapeCapsule(float radius, float height)
    : CollisionShapeBase(kCapsule,
                         shapeMakeHolder<btCapsuleShape>("CollisionShapeCapsule::shape",
                                                         "CollisionShapeCapsule::btshape_", radius, height),
                         true) {}

float CollisionShapeCapsule::getRadius() const { return static_cast<btCapsuleShape*>(bulletShape())->getRadius(); }

float CollisionShapeCapsule::getInnerRadius() const { return getRadius() - kInnerRadiusMargin; }

float CollisionShapeCapsule::getHeight() const {
  // The height spans the cylinder only, without the caps: radius 0.5 and height 1 make a capsule 2
  // tall.
  return 2.0f * static_cast<btCapsuleShape*>(bulletShape())->getHalfHeight();
}

void CollisionShapeCapsule::setSize(float radius, float height) {
  // The capsule stands along Y, so the half height goes in the middle component.
  static_cast<btCapsuleShape*>(bulletShape())->setImplicitShapeDimensions(btVector3(radius, height * 0.5f, radius));
}

// ---- Box ----------------------------------------------------------------------------------------

CollisionShapeBox::CollisionShapeBox(float width, float height, float depth)
    : CollisionShapeBase(kBox,
                         shapeMakeHolder<btBoxShape>("CollisionShapeBox::shape", "CollisionShapeBox::btshape_",
                                                     btVector3(width * 0.5f, height * 0.5f, depth * 0.5f)),
                         true) {}

void CollisionShapeBox::getExtents(float out[3]) const {
  btTransform identity;
  identity.setIdentity();
  btVector3 min;
  btVector3 max;
  // The bounds include Bullet's collision margin, so the result is the full outer size.
  bulletShape()->getAabb(identity, min, max);
  const btVector3 size = max - min;
  out[0] = size.x();
  out[1] = size.y();
  out[2] = size.z();
}

void CollisionShapeBox::setSize(float width, float height, float depth) {
  auto* box = static_cast<btBoxShape*>(bulletShape());
  const btVector3 margin(box->getMargin(), box->getMargin(), box->getMargin());
  // Bullet stores half extents without the margin. Width 2, scaling 1 and margin 0.04 store 0.96;
  // getExtents gets the margin back and returns 2.
  const btVector3 half = btVector3(width * 0.5f, height * 0.5f, depth * 0.5f) * box->getLocalScaling() - margin;
  box->setImplicitShapeDimensions(half);
}

}  // namespace jux
