/*
 * Builds Bullet joints between two rigid bodies and keeps their settings in step with the
 * wrapper's own members. Constructors turn vectors and bodies into a heap holder with a Bullet
 * constraint inside, which the base class reaches through bulletConstraint() and frees in its
 * destructor. Setters store the value first and forward it only when a constraint exists, so they
 * also work on an empty holder. pushParameters() writes the stored settings to Bullet again in one
 * go.
 */
#include "engine/collision/physics/collision_constraint.h"

#include <btBulletDynamicsCommon.h>

#include <cassert>

#include "engine/collision/physics/bullet_convert.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"

namespace jux {

using ovn::math::Vector4;

namespace {

using detail::toBullet;

// A null object and an object without a body both give null. The assert stops builds that keep
// asserts; in others the null travels on to makeHolder(), which then leaves the holder empty.
btRigidBody* bodyOf(CollisionObjectBase* object) {
  btRigidBody* body = object ? object->rigidBody() : nullptr;
  assert(body && "constraint end without a rigid body");
  return body;
}

// The Bullet constraint in its holder, or an empty holder when an end has no
// rigid body (the manager then ignores the constraint).
template <class Constraint, class... Args>
BulletConstraintHolder* makeHolder(const char* holderTag, const char* constraintTag, btRigidBody* a, btRigidBody* b,
                                   Args&&... args) {
  // The holder is created in either case, but the constraint only after both ends are tested,
  // because Bullet takes the bodies by reference. It keeps those references, so both bodies must
  // outlive the constraint.
  auto* holder = detail::createOnHeap<BulletConstraintHolder>(holderTag);
  if (a && b) holder->constraint = detail::createOnHeap<Constraint>(constraintTag, *a, *b, std::forward<Args>(args)...);
  return holder;
}

// Joint frame in a body's local space. The angles are in radians, and euler.w is not used.
btTransform frameOf(const Vector4& origin, const Vector4& euler) {
  btTransform frame;
  frame.setIdentity();
  frame.setOrigin(toBullet(origin));
  frame.getBasis().setEulerZYX(euler.z, euler.y, euler.x);
  return frame;
}

}  // namespace

// The constraint goes first because its only pointer here lives in the holder. It must already be
// out of the Bullet world, which keeps raw pointers to its constraints.
CollisionConstraintBase::~CollisionConstraintBase() {
  if (bulletConstraint_) {
    detail::destroyOnHeap(bulletConstraint_->constraint);
    detail::destroyOnHeap(bulletConstraint_);
    bulletConstraint_ = nullptr;
  }
}

// Zeroes the impulse Bullet has recorded for the joint; update() runs even when there is no
// constraint.
void CollisionConstraintBase::resetImpulse() {
  if (btTypedConstraint* constraint = bulletConstraint()) constraint->internalSetAppliedImpulse(0.0f);
  update();
}

// ---- Point to point -------------------------------------------------------------------------

CollisionConstraintPoint2Point::CollisionConstraintPoint2Point(CollisionObjectBase* object, const Vector4& pivotA)
    : CollisionConstraintBase(kPoint2Point), pivotA_(pivotA) {
  // The second end is the manager's fixed body, which pins the object to the world. Without a
  // manager it is null and the holder stays empty. pivotB_ keeps its member default, since the
  // caller gives only pivotA.
  btRigidBody* fixed = CollisionManager::instance_ ? CollisionManager::instance_->getFixedBody() : nullptr;
  assert(fixed && "single-body constraint without a physics world");
  bulletConstraint_ = makeHolder<btPoint2PointConstraint>(
      "CollisionConstraintPoint2Point::constraint", "CollisionConstraintPoint2Point::btconstraint_", bodyOf(object),
      fixed, toBullet(pivotA_), toBullet(pivotB_));
  pushParameters();
}

// Each pivot is in its own body's local space. With unrotated bodies at x = 0 and x = 4, pivots
// (2,0,0) and (-2,0,0) meet at x = 2.
CollisionConstraintPoint2Point::CollisionConstraintPoint2Point(CollisionObjectBase* objectA,
                                                               CollisionObjectBase* objectB, const Vector4& pivotA,
                                                               const Vector4& pivotB)
    : CollisionConstraintBase(kPoint2Point), pivotA_(pivotA), pivotB_(pivotB) {
  bulletConstraint_ = makeHolder<btPoint2PointConstraint>(
      "CollisionConstraintPoint2Point::constraint", "CollisionConstraintPoint2Point::btconstraint_", bodyOf(objectA),
      bodyOf(objectB), toBullet(pivotA_), toBullet(pivotB_));
}

void CollisionConstraintPoint2Point::pushParameters() {
  // The downcast is unchecked and holds because both constructors create this Bullet type.
  auto* constraint = static_cast<btPoint2PointConstraint*>(bulletConstraint());
  if (!constraint) return;
  constraint->setPivotA(toBullet(pivotA_));
  constraint->setPivotB(toBullet(pivotB_));
  constraint->m_setting.m_damping = damping_;
  // Zero CFM keeps the joint rigid, and setting it here overrides the world's global value. Axis
  // -1 is the one this constraint type accepts.
  constraint->setParam(BT_CONSTRAINT_CFM, 0.0f, -1);
}

void CollisionConstraintPoint2Point::setPivotA(const Vector4& pivot) {
  pivotA_ = pivot;
  if (auto* constraint = static_cast<btPoint2PointConstraint*>(bulletConstraint())) {
    constraint->setPivotA(toBullet(pivot));
  }
}

void CollisionConstraintPoint2Point::setPivotB(const Vector4& pivot) {
  pivotB_ = pivot;
  if (auto* constraint = static_cast<btPoint2PointConstraint*>(bulletConstraint())) {
    constraint->setPivotB(toBullet(pivot));
  }
}

void CollisionConstraintPoint2Point::setDamping(float damping) {
  damping_ = damping;
  if (auto* constraint = static_cast<btPoint2PointConstraint*>(bulletConstraint())) {
    constraint->m_setting.m_damping = damping;
  }
}

// ---- Hinge -----------------------------------------------------------------------------------

CollisionConstraintHinge::CollisionConstraintHinge(CollisionObjectBase* objectA, CollisionObjectBase* objectB,
                                                   const Vector4& pivotA, const Vector4& pivotB, const Vector4& axisA,
                                                   const Vector4& axisB)
    : CollisionConstraintBase(kHingeOrConeTwist) {
  // Pivots and axes are local to their bodies and are not stored in members, so pushParameters()
  // cannot restore them. The axes should have unit length, as they become columns of the joint
  // frames.
  const btVector3 bulletPivotA = toBullet(pivotA);
  const btVector3 bulletPivotB = toBullet(pivotB);
  const btVector3 bulletAxisA = toBullet(axisA);
  const btVector3 bulletAxisB = toBullet(axisB);
  bulletConstraint_ = makeHolder<btHingeConstraint>("CollisionConstraintHinge::constraint",
                                                    "CollisionConstraintHinge::btconstraint_", bodyOf(objectA),
                                                    bodyOf(objectB), bulletPivotA, bulletPivotB, bulletAxisA,
                                                    bulletAxisB, false);
  pushParameters();
}

// Passes all five values together, because Bullet's setLimit() would put its defaults in place of
// omitted ones. Angles are in radians, and low above high, such as 1 and -1, leaves the hinge
// free.
void CollisionConstraintHinge::applyLimit() {
  if (auto* constraint = static_cast<btHingeConstraint*>(bulletConstraint())) {
    constraint->setLimit(lowLimit_, highLimit_, softness_, biasFactor_, relaxation_);
  }
}

void CollisionConstraintHinge::pushParameters() {
  applyLimit();
  if (btTypedConstraint* constraint = bulletConstraint()) constraint->setParam(BT_CONSTRAINT_CFM, 0.0f, -1);
}

// Goes through applyLimit() so that the limits and the other two factors are sent again unchanged.
void CollisionConstraintHinge::setSoftness(float softness) {
  softness_ = softness;
  applyLimit();
}

void CollisionConstraintHinge::setBiasFactor(float biasFactor) {
  biasFactor_ = biasFactor;
  applyLimit();
}

void CollisionConstraintHinge::setRelaxation(float relaxation) {
  relaxation_ = relaxation;
  applyLimit();
}

void CollisionConstraintHinge::setLimit(float low, float high) {
  lowLimit_ = low;
  highLimit_ = high;
  applyLimit();
}

// ---- Cone twist ----------------------------------------------------------------------------

CollisionConstraintConeTwist::CollisionConstraintConeTwist(CollisionObjectBase* objectA, CollisionObjectBase* objectB,
                                                           const Vector4& originA, const Vector4& originB,
                                                           const Vector4& eulerA, const Vector4& eulerB)
    : CollisionConstraintBase(kHingeOrConeTwist) {
  const btTransform frameA = frameOf(originA, eulerA);
  const btTransform frameB = frameOf(originB, eulerB);
  bulletConstraint_ = makeHolder<btConeTwistConstraint>("CollisionConstraintConeTwist::constraint",
                                                        "CollisionConstraintConeTwist::btconstraint_", bodyOf(objectA),
                                                        bodyOf(objectB), frameA, frameB);
  // Affects only the size of the debug drawing, not the simulation.
  if (btTypedConstraint* constraint = bulletConstraint()) constraint->setDbgDrawSize(1.0f);
  pushParameters();
}

// Spans are radians to either side of the centre: a twist span of 0.5 allows -0.5 to 0.5.
void CollisionConstraintConeTwist::applyLimit() {
  if (auto* constraint = static_cast<btConeTwistConstraint*>(bulletConstraint())) {
    constraint->setLimit(swingSpan1_, swingSpan2_, twistSpan_, softness_, biasFactor_, relaxation_);
  }
}

// Damping is not part of setLimit(), so it is sent separately.
void CollisionConstraintConeTwist::pushParameters() {
  applyLimit();
  auto* constraint = static_cast<btConeTwistConstraint*>(bulletConstraint());
  if (!constraint) return;
  constraint->setDamping(damping_);
  constraint->setParam(BT_CONSTRAINT_CFM, 0.0f, -1);
}

void CollisionConstraintConeTwist::setDamping(float damping) {
  damping_ = damping;
  if (auto* constraint = static_cast<btConeTwistConstraint*>(bulletConstraint())) constraint->setDamping(damping);
}

void CollisionConstraintConeTwist::setSoftness(float softness) {
  softness_ = softness;
  applyLimit();
}

void CollisionConstraintConeTwist::setBiasFactor(float biasFactor) {
  biasFactor_ = biasFactor;
  applyLimit();
}

void CollisionConstraintConeTwist::setRelaxation(float relaxation) {
  relaxation_ = relaxation;
  applyLimit();
}

// x and y are the swing spans, z is the twist span and w is ignored. All three are stored before
// the single applyLimit(), so Bullet never sees a mix of old and new spans.
void CollisionConstraintConeTwist::setSpans(const Vector4& spans) {
  swingSpan1_ = spans.x;
  swingSpan2_ = spans.y;
  twistSpan_ = spans.z;
  applyLimit();
}

}  // namespace jux
