/*
 * Builds one Bullet object per collision object, by kind, and keeps its transform, velocity and
 * world membership in step. The transform setters write Bullet's world transform first, then
 * reapplyTransform brings a rigid body's motion state along. Membership rests on two flags,
 * enabled_ and registered_: their setters note isInWorld() before a change and hand it to sync. In
 * deferred mode they write only the pending pair, which applyPending commits at once. A kinematic
 * body's wanted velocity lives both in the body and in its action, so moveTo and stopLinear write
 * both.
 */
#include "engine/collision/physics/collision_object.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "engine/collision/physics/bullet_convert.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/collision/physics/kinematic_action.h"
#include "engine/core/matrix.h"

namespace jux {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

btCollisionShape* bulletShapeOf(CollisionShapeBase* shape) { return shape ? shape->bulletShape() : nullptr; }

// Without a shape the inertia stays zero, which Bullet takes as an inverse inertia of 0: torque
// cannot turn the body. A sphere of radius 1 and mass 0.1 gives 0.4 * 0.1 * 1 * 1 = 0.04 on each
// axis.
btVector3 inertiaFor(CollisionShapeBase* shape, float mass) {
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (btCollisionShape* bullet = bulletShapeOf(shape)) bullet->calculateLocalInertia(mass, inertia);
  return inertia;
}

using detail::toBullet;

}  // namespace

// ---- Base -----------------------------------------------------------------------------------

CollisionObjectBase::CollisionObjectBase(std::int32_t kind, CollisionShapeBase* shape, const CollisionFilter& filter,
                                         void* owner)
    : kind_(kind),
      shape_(shape),
      group_(filter.group),
      mask_(filter.mask),
      attributes_(filter.attributes),
      owner_(owner) {}

CollisionObjectBase::~CollisionObjectBase() {
  // An object deleted while a ray-target list holds it (its body taken out
  // of the world without a sync) must not stay behind in that list.
  if (rayListed_) {
    if (CollisionManager* manager = CollisionManager::instance_) manager->leaveRayTargets(this);
  }
  // A borrowed shape may serve other objects too, so only the pointer is dropped.
  if (ownsShape_) delete shape_;
  shape_ = nullptr;
  if (body_) {
    // The rigid body points to its motion state, so it goes first. The holder goes last, because
    // both pointers are read through it.
    detail::destroyOnHeap(body_->object);
    detail::destroyOnHeap(body_->motionState);
    detail::destroyOnHeap(body_);
    body_ = nullptr;
  }
}

// upcast checks Bullet's internal type and gives null for a ghost object. The base methods use
// that null to tell phantoms from rigid bodies.
btRigidBody* CollisionObjectBase::rigidBody() const { return body_ ? btRigidBody::upcast(body_->object) : nullptr; }

void CollisionObjectBase::moveTo(const Vector4& target, float dt) {
  const float step = CollisionManager::clampTimeStep(dt);
  btCollisionObject* object = bulletObject();
  // Written as a negation so that a NaN step is refused as well as 0; the division below needs a
  // positive step.
  if (!(step > 0.0f) || !object) return;
  // Distance over time: from x = 1 to a target at x = 4 with a step of 0.5, the velocity is 6
  // along x.
  const btVector3 velocity = (toBullet(target) - object->getWorldTransform().getOrigin()) / step;
  if (btRigidBody* body = rigidBody()) {
    body->setLinearVelocity(velocity);
  } else {
    // Bullet does not integrate ghost objects, so this value does not move a phantom by itself;
    // setPosition does.
    object->setInterpolationLinearVelocity(velocity);
  }
}

void CollisionObjectBase::stopLinear() {
  const btVector3 zero(0.0f, 0.0f, 0.0f);
  if (btRigidBody* body = rigidBody()) {
    body->setLinearVelocity(zero);
    body->clearForces();
  }
  // Applies to rigid bodies too: Bullet keeps the interpolation velocity apart from the linear one
  // and uses it to extrapolate the motion state between fixed steps.
  if (btCollisionObject* object = bulletObject()) object->setInterpolationLinearVelocity(zero);
}

// Accumulated torque stays; stopLinear is the one that clears it, together with the force.
void CollisionObjectBase::stopAngular() {
  const btVector3 zero(0.0f, 0.0f, 0.0f);
  if (btRigidBody* body = rigidBody()) body->setAngularVelocity(zero);
  if (btCollisionObject* object = bulletObject()) object->setInterpolationAngularVelocity(zero);
}

namespace {

// A rigid body's motion state follows its world transform, and the
// centre-of-mass transform is applied again (interpolation transform and
// velocities, world inertia).
void reapplyTransform(btRigidBody* body, btDefaultMotionState* motionState, bool origin, bool basis) {
  // For a phantom the world transform written by the caller is all there is to update.
  if (!body) return;
  // A copy, because setCenterOfMassTransform below overwrites the very transform this reads.
  const btTransform current = body->getWorldTransform();
  if (motionState) {
    btTransform state;
    motionState->getWorldTransform(state);
    // Only the part the caller changed is carried over. The motion state may hold an interpolated
    // pose that differs from the body's, and its other half is left as it was.
    if (origin) state.setOrigin(current.getOrigin());
    if (basis) state.setBasis(current.getBasis());
    motionState->setWorldTransform(state);
  }
  body->setCenterOfMassTransform(current);
}

}  // namespace

void CollisionObjectBase::setPosition(const Vector4& position) {
  btCollisionObject* object = bulletObject();
  if (!object) return;
  object->getWorldTransform().setOrigin(toBullet(position));
  // body_ is not null here: bulletObject() returned an object, and it can only get one through
  // body_.
  reapplyTransform(rigidBody(), body_->motionState, true, false);
}

void CollisionObjectBase::getPosition(Vector4& out) const {
  btCollisionObject* object = bulletObject();
  if (!object) {
    out = Vector4{};
    return;
  }
  const btVector3& origin = object->getWorldTransform().getOrigin();
  out = Vector4{origin.x(), origin.y(), origin.z(), 0.0f};
}

void CollisionObjectBase::setRotation(const Matrix4& m) {
  btCollisionObject* object = bulletObject();
  if (!object) return;
  Matrix4 clean = m;
  ovn::math::orthonormalizeKeepZ(clean);
  const Vector4& x = clean.row[0];
  const Vector4& y = clean.row[1];
  const Vector4& z = clean.row[2];
  // btMatrix3x3 takes its elements row by row, so the axes are interleaved to land in columns. An
  // X row of (0, 1, 0) becomes column 0, and getRotation reads it back as row 0.
  object->getWorldTransform().setBasis(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z));
  reapplyTransform(rigidBody(), body_->motionState, false, true);
}

// Unlike setRotation, nothing is normalised: an X row of (2, 0, 0) gives a column of length 2, and
// getRotation returns that length.
void CollisionObjectBase::setTransform(const Matrix4& m) {
  btCollisionObject* object = bulletObject();
  if (!object) return;
  const Vector4& x = m.row[0];
  const Vector4& y = m.row[1];
  const Vector4& z = m.row[2];
  object->getWorldTransform().setBasis(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z));
  reapplyTransform(rigidBody(), body_->motionState, false, true);
}

void CollisionObjectBase::setEulerRotation(const Vector4& angles) {
  btCollisionObject* object = bulletObject();
  if (!object) return;
  // Angles are in radians; the turn about X acts first, then Y, then Z. With (0, 0, pi/2) the X
  // axis ends up along (0, 1, 0).
  object->getWorldTransform().getBasis().setEulerZYX(angles.x, angles.y, angles.z);
  reapplyTransform(rigidBody(), body_->motionState, false, true);
}

void CollisionObjectBase::getRotation(Matrix4& out) const {
  // Set before the early return, so a missing Bullet object yields the identity. The loop leaves
  // row 3 untouched.
  out = ovn::math::matrixIdentity();
  btCollisionObject* object = bulletObject();
  if (!object) return;
  const btMatrix3x3& basis = object->getWorldTransform().getBasis();
  for (int i = 0; i < 3; ++i) {
    const btVector3 column = basis.getColumn(i);
    out.row[i] = Vector4{column.x(), column.y(), column.z(), 0.0f};
  }
}

// ---- Membership -----------------------------------------------------------------------------

void CollisionObjectBase::sync(bool wasInWorld) {
  // The flags already hold the new state here, so the old one has to be passed along. Without a
  // manager the flags still change, but nothing enters a world.
  if (CollisionManager* manager = CollisionManager::instance_) manager->syncObject(this, wasInWorld);
}

void CollisionObjectBase::setGroup(std::uint32_t group) {
  if (group == group_) return;
  // Listing is tested once, before leaving. The object must leave under its old group and enter
  // again under the new one, so group_ changes between the two calls.
  CollisionManager* manager = rayListed_ ? CollisionManager::instance_ : nullptr;
  if (manager) manager->leaveRayTargets(this);
  group_ = group;
  if (manager) manager->enterRayTargets(this);
}

void CollisionObjectBase::setActive(bool active) {
  if (deferred_) {
    pendingEnabled_ = active;
    return;
  }
  if (active == enabled_) return;
  const bool wasInWorld = isInWorld();
  enabled_ = active;
  sync(wasInWorld);
}

void CollisionObjectBase::setRegistered(bool registered) {
  if (deferred_) {
    pendingRegistered_ = registered;
    return;
  }
  // Must be read before the flag changes. There is no early return for an equal value: registering
  // an enabled object twice calls sync the second time with wasInWorld true.
  const bool wasInWorld = isInWorld();
  registered_ = registered;
  sync(wasInWorld);
}

void CollisionObjectBase::setDeferred(bool deferred) {
  // Has to run while deferred_ is still true, since applyPending does nothing otherwise.
  if (deferred_ && !deferred) applyPending();
  // Staging starts from the current state, so that entering deferred mode
  // by itself changes nothing at the next pending pass.
  if (!deferred_ && deferred) {
    pendingEnabled_ = enabled_;
    pendingRegistered_ = registered_;
  }
  deferred_ = deferred;
}

bool CollisionObjectBase::applyPending() {
  if (!deferred_) return false;
  if (pendingEnabled_ == enabled_ && pendingRegistered_ == registered_) return false;
  // Both flags change before the single sync, so the manager sees one transition. If an enabled,
  // unregistered object has staged "disabled" and "registered", it is outside before and after,
  // and never enters in between.
  const bool wasInWorld = isInWorld();
  enabled_ = pendingEnabled_;
  registered_ = pendingRegistered_;
  sync(wasInWorld);
  return true;
}

// ---- Kinds ----------------------------------------------------------------------------------

CollisionObjectPhantom::CollisionObjectPhantom(CollisionShapeBase* shape, const CollisionFilter& filter, void* owner)
    : CollisionObjectBase(kPhantom, shape, filter, owner) {
  body_ = detail::createOnHeap<Body>("CollisionObjectPhantom::object");
  auto* ghost = detail::createOnHeap<btGhostObject>("CollisionObjectPhantom::btobject_");
  // Overlaps are still detected, but contacts push nothing. The call replaces the whole flag word,
  // including the static flag that a new Bullet object starts with.
  ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
  ghost->setCollisionShape(bulletShapeOf(shape));
  ghost->setUserPointer(this);
  body_->object = ghost;
}

CollisionObjectStatic::CollisionObjectStatic(CollisionShapeBase* shape, const CollisionFilter& filter, void* owner)
    : CollisionObjectBase(kStatic, shape, filter, owner) {
  body_ = detail::createOnHeap<Body>("CollisionObjectStatic::object");
  // Comes before the body, which reads its starting transform from it. The default is the
  // identity, so the object sits at the origin until it is placed.
  body_->motionState = detail::createOnHeap<btDefaultMotionState>("CollisionObjectStatic::btmotionState_");
  // Bullet treats mass 0 as immovable, so no inertia is needed.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, body_->motionState, bulletShapeOf(shape),
                                                btVector3(0.0f, 0.0f, 0.0f));
  auto* body = detail::createOnHeap<btRigidBody>("CollisionObjectStatic::btobject_", info);
  body->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  body->setUserPointer(this);
  // Bullet multiplies the friction of the two bodies in contact: at 0 every
  // body on the stage slid down any slope. The dynamic bodies' 1.0 makes
  // them rest; the kinematic move bodies keep 0, so they still slide along
  // walls and floors as their owners steer them.
  body->setFriction(kStaticFriction);
  body->setRestitution(0.0f);
  body->setLinearFactor(btVector3(0.0f, 0.0f, 0.0f));
  body->setAngularFactor(0.0f);
  body_->object = body;
}

CollisionObjectKinematic::CollisionObjectKinematic(CollisionShapeBase* shape, const CollisionFilter& filter,
                                                   void* owner, float mass)
    : CollisionObjectBase(kKinematic, shape, filter, owner) {
  body_ = detail::createOnHeap<Body>("CollisionObjectKinematic::object");
  body_->motionState = detail::createOnHeap<btDefaultMotionState>("CollisionObjectKinematic::btmotionState_");
  // Bullet's own kinematic flag is not set: with a mass above 0 this is a dynamic body to Bullet,
  // so contacts can hold it back on its way to the target.
  btRigidBody::btRigidBodyConstructionInfo info(mass, body_->motionState, bulletShapeOf(shape),
                                                inertiaFor(shape, mass));
  auto* body = detail::createOnHeap<btRigidBody>("CollisionObjectKinematic::btobject_", info);
  body->setCollisionShape(bulletShapeOf(shape));
  body->setUserPointer(this);
  body->setAngularFactor(0.0f);
  body->setFriction(0.0f);
  // Bullet counts a body as resting only when its speed is below the threshold. No speed is below
  // 0, so the body does not fall asleep by itself.
  body->setSleepingThresholds(0.0f, 0.0f);
  // Without this flag Bullet gives the body the world's gravity when it is
  // added to the world.
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
  body_->object = body;
  action_ = detail::createOnHeap<KinematicAction>("CollisionObjectKinematic::kinematicAction_", body);
}

CollisionObjectKinematic::~CollisionObjectKinematic() {
  // The action points to the rigid body, which the base destructor frees afterwards.
  detail::destroyOnHeap(action_);
  action_ = nullptr;
}

void CollisionObjectKinematic::moveTo(const Vector4& target, float dt) {
  const float step = CollisionManager::clampTimeStep(dt);
  btRigidBody* body = rigidBody();
  // A refused step leaves the earlier velocity in both the action and the body.
  if (!(step > 0.0f) || !body) return;
  const btVector3 velocity = (toBullet(target) - body->getWorldTransform().getOrigin()) / step;
  action_->velocity_ = Vector4{velocity.x(), velocity.y(), velocity.z(), 0.0f};
  // Bullet runs actions after it integrates: the body must carry the
  // velocity already, or it would reach the target one step late.
  body->setLinearVelocity(velocity);
  // Bullet does not integrate a sleeping body, and setting a velocity does not wake it.
  body->activate(true);
}

void CollisionObjectKinematic::stopLinear() {
  // Zeroing the body alone would not last: the action would write its own velocity back.
  action_->velocity_ = Vector4{};
  // Nor may the last step's velocity carry the body on by itself.
  if (btRigidBody* body = rigidBody()) body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
}

void CollisionObjectKinematic::callPostStep() {
  if (postStepCallback_) postStepCallback_(callbackUserData_);
}

// Contacts may have altered the velocity during the step; this restores it. If moveTo asked for 30
// along x and a wall cut it to 0, the body starts the next substep at 30 again. The time step is
// not needed, as the velocity is already per second.
void KinematicAction::updateAction(btCollisionWorld*, btScalar) {
  body_->clearForces();
  body_->setLinearVelocity(btVector3(velocity_.x, velocity_.y, velocity_.z));
}

CollisionObjectDynamic::CollisionObjectDynamic(CollisionShapeBase* shape, const CollisionFilter& filter, void* owner,
                                               bool anchored)
    : CollisionObjectBase(kDynamic, shape, filter, owner) {
  body_ = detail::createOnHeap<Body>("CollisionObjectDynamic::object");
  body_->motionState = detail::createOnHeap<btDefaultMotionState>("CollisionObjectDynamic::btmotionState_");
  // With mass 0 Bullet marks the anchored body static, so contacts and gravity cannot move it,
  // while it still acts on others.
  const float mass = anchored ? 0.0f : kMass;
  const btVector3 inertia = anchored ? btVector3(0.0f, 0.0f, 0.0f) : inertiaFor(shape, kMass);
  btRigidBody::btRigidBodyConstructionInfo info(mass, body_->motionState, bulletShapeOf(shape), inertia);
  auto* body = detail::createOnHeap<btRigidBody>("CollisionObjectDynamic::btobject_", info);
  body->setUserPointer(this);
  body->setSleepingThresholds(0.0f, 0.0f);
  if (anchored) {
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setAngularFactor(0.0f);
  }
  body->setFriction(1.0f);
  // Bullet multiplies restitutions by default: against a static body's 0 the result is 0, so there
  // is no bounce.
  body->setRestitution(0.001f);
  body_->object = body;
}

}  // namespace jux
