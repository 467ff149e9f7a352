#pragma once
// Constraints of the physics world: point-to-point, hinge and cone-twist
// joints between the rigid bodies of two collision objects (or one object
// and the manager's fixed body, whose frame is the world frame).
//
// A constraint owns its Bullet constraint through a holder block and keeps
// its parameters so that each can be changed alone (the Bullet limits are
// set again from all stored values). The manager adds and removes it
// (addConstraint, removeConstraint); it must be removed before it is
// deleted, and the bodies it joins must outlive it.
//
// A constraint given an object without a rigid body (a phantom, or null) is
// a programming error: it is asserted, and the constraint is left without a
// Bullet constraint, which the manager ignores.

#include <cstdint>

#include "engine/collision/physics/collision_heap.h"
#include "engine/core/vector_math.h"

class btTypedConstraint;

namespace jux {

class CollisionObjectBase;

struct BulletConstraintHolder {
  btTypedConstraint* constraint = nullptr;
};

class CollisionConstraintBase : public CollisionHeapObject {
public:
  enum Kind : std::int32_t { kPoint2Point = 0, kHingeOrConeTwist = 2 };

  // Deletes the Bullet constraint and its holder.
  virtual ~CollisionConstraintBase();
  CollisionConstraintBase(const CollisionConstraintBase&) = delete;
  CollisionConstraintBase& operator=(const CollisionConstraintBase&) = delete;

  // Does nothing in every constraint.
  virtual void update() {}
  // The Bullet constraint's applied impulse becomes 0; then update().
  void resetImpulse();

  btTypedConstraint* bulletConstraint() const { return bulletConstraint_ ? bulletConstraint_->constraint : nullptr; }

  std::int32_t kind_;
  BulletConstraintHolder* bulletConstraint_ = nullptr;
  // Maintained by the manager.
  bool inWorld_ = false;

protected:
  explicit CollisionConstraintBase(std::int32_t kind) : kind_(kind) {}
};

class CollisionConstraintPoint2Point : public CollisionConstraintBase {
public:
  // Single-body form: object's body at pivotA (body space) pinned to the
  // world point (0, 0, 0) of the fixed body (setPivotB moves that point).
  // The parameters are pushed.
  CollisionConstraintPoint2Point(CollisionObjectBase* object, const ovn::math::Vector4& pivotA);
  // Two-body form; the pivots are stored, the other parameters not pushed.
  CollisionConstraintPoint2Point(CollisionObjectBase* objectA, CollisionObjectBase* objectB,
                                 const ovn::math::Vector4& pivotA, const ovn::math::Vector4& pivotB);

  void setPivotA(const ovn::math::Vector4& pivot);
  void setPivotB(const ovn::math::Vector4& pivot);
  void setDamping(float damping);

  ovn::math::Vector4 pivotA_;  // x, y, z; w unused
  ovn::math::Vector4 pivotB_;
  float damping_ = 1.0f;

private:
  void pushParameters();
};

class CollisionConstraintHinge : public CollisionConstraintBase {
public:
  // Pivots and axes in the bodies' spaces; the reference frame is B's.
  CollisionConstraintHinge(CollisionObjectBase* objectA, CollisionObjectBase* objectB,
                           const ovn::math::Vector4& pivotA, const ovn::math::Vector4& pivotB,
                           const ovn::math::Vector4& axisA, const ovn::math::Vector4& axisB);

  void setSoftness(float softness);
  void setBiasFactor(float biasFactor);
  void setRelaxation(float relaxation);
  void setLimit(float low, float high);

  float softness_ = 1.0f;
  float biasFactor_ = 0.3f;
  float relaxation_ = 1.0f;
  float lowLimit_ = 1.5707964f;
  float highLimit_ = 1.5707964f;

private:
  void applyLimit();
  void pushParameters();
};

class CollisionConstraintConeTwist : public CollisionConstraintBase {
public:
  // Frame A: origin originA, basis Bullet's Z-Y-X Euler rotation of
  // (eulerA.z, eulerA.y, eulerA.x); frame B likewise.
  CollisionConstraintConeTwist(CollisionObjectBase* objectA, CollisionObjectBase* objectB,
                               const ovn::math::Vector4& originA, const ovn::math::Vector4& originB,
                               const ovn::math::Vector4& eulerA, const ovn::math::Vector4& eulerB);

  void setDamping(float damping);
  void setSoftness(float softness);
  void setBiasFactor(float biasFactor);
  void setRelaxation(float relaxation);
  // Swing span 1, swing span 2, twist span.
  void setSpans(const ovn::math::Vector4& spans);

  float damping_ = 1.0f;
  float softness_ = 0.01f;
  float biasFactor_ = 0.3f;
  float relaxation_ = 1.0f;
  float swingSpan1_ = 6.2831855f;
  float swingSpan2_ = 6.2831855f;
  float twistSpan_ = 6.2831855f;

private:
  void applyLimit();
  void pushParameters();
};

}  // namespace jux
