#pragma once
// Collision shapes of the physics world: sphere, capsule (axis Y), box and a
// borrowed triangle mesh of a collision mesh file.
//
// A shape owns its Bullet shape through a small holder block (the mesh shape
// borrows the holder of its file, which keeps the Bullet mesh). A shape may
// be shared by several collision objects and must outlive them. Sizes are in
// world units.

#include <cstdint>

#include "engine/collision/physics/collision_heap.h"

class btCollisionShape;

namespace jux {

// The holder block of a Bullet shape; shape may be null (a mesh file entry
// of an unsupported kind).
struct BulletShapeHolder {
  btCollisionShape* shape = nullptr;
};

class CollisionShapeBase : public CollisionHeapObject {
public:
  enum Kind : std::int32_t { kSphere = 0, kCapsule = 1, kBox = 2, kCollisionMesh = 3 };

  // Deletes the Bullet shape and its holder when it owns them.
  virtual ~CollisionShapeBase();
  CollisionShapeBase(const CollisionShapeBase&) = delete;
  CollisionShapeBase& operator=(const CollisionShapeBase&) = delete;

  // Radius inside the shape's surface; 0 for boxes and meshes.
  virtual float getInnerRadius() const { return 0.0f; }
  // Distance tolerance of the shape; 0 for boxes and meshes.
  virtual float getTolerance() const { return 0.0f; }

  // The Bullet shape, or null.
  btCollisionShape* bulletShape() const { return bulletShape_ ? bulletShape_->shape : nullptr; }

  std::int32_t kind_;
  BulletShapeHolder* bulletShape_ = nullptr;
  bool ownsShape_ = true;

protected:
  CollisionShapeBase(std::int32_t kind, BulletShapeHolder* holder, bool ownsShape)
      : kind_(kind), bulletShape_(holder), ownsShape_(ownsShape) {}
};

class CollisionShapeSphere : public CollisionShapeBase {
public:
  explicit CollisionShapeSphere(float radius);
  // radius x local scaling x, minus 0.00001.
  float getInnerRadius() const override;
  float getTolerance() const override { return 0.001f; }
  // radius x local scaling x.
  float getRadius() const;
  // The implicit radius and the margin both become radius.
  void setRadius(float radius);
};

class CollisionShapeCapsule : public CollisionShapeBase {
public:
  // height is the cylinder part, without the caps.
  CollisionShapeCapsule(float radius, float height);
  // getRadius() minus 0.00001.
  float getInnerRadius() const override;
  float getTolerance() const override { return 0.001f; }
  float getRadius() const;
  // Twice the half height along Y.
  float getHeight() const;
  // Implicit dimensions become (radius, height / 2, radius).
  void setSize(float radius, float height);
};

class CollisionShapeBox : public CollisionShapeBase {
public:
  // Full sizes; the Bullet box gets half extents (w/2, h/2, d/2).
  CollisionShapeBox(float width, float height, float depth);
  // Full size of the box's bounding box at the identity transform, margin
  // included, into out[0..2].
  void getExtents(float out[3]) const;
  // Implicit half extents become size / 2 x local scaling - margin per axis.
  void setSize(float width, float height, float depth);
};

class CollisionShapeBLC : public CollisionShapeBase {
public:
  // Borrows holder (owned by the collision mesh file's core); allocates
  // nothing and deletes nothing.
  explicit CollisionShapeBLC(BulletShapeHolder* holder) : CollisionShapeBase(kCollisionMesh, holder, false) {}
};

}  // namespace jux
