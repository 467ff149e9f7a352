#pragma once
// Collision objects of the physics world: phantoms (ghost objects that only
// detect), statics (immovable rigid bodies), kinematics (rigid bodies driven
// to a target each frame) and dynamics (simulated rigid bodies).
//
// An object owns one Bullet collision object (and, for rigid bodies, its
// motion state), borrows its shape (or owns it when ownsShape_ is set),
// carries the group, mask and attribute words the manager's filters use, an
// owner that pairs and queries skip, a name and the hit list that receives
// its contacts. It is in the Bullet world while registered (the manager's
// addObject) and enabled (setActive); in deferred mode those two only take
// effect in the next step's pending pass, and the owner may ask for the
// object's destruction there (destroyRequested_ with pendingRegistered_
// false).
//
// The destructor does not touch the manager: an object must be removed from
// it first (removeObject), unless the pending pass deletes it.
//
// Threads: as the manager's (the stepping thread), except for deferred
// objects, whose setters may run on another thread while the world is not
// being stepped.

#include <cstdint>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_heap.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/core/vector_math.h"

class btCollisionObject;
class btDefaultMotionState;
class btRigidBody;

namespace ovn::math {
struct Matrix4;
}

namespace jux {

class CollisionShapeBase;
class KinematicAction;

class CollisionObjectBase : public CollisionHeapObject {
public:
  enum Kind : std::int32_t { kPhantom = 0, kStatic = 1, kKinematic = 2, kDynamic = 3 };
  static constexpr std::uint32_t kNameCapacity = 128;

  // The Bullet object (a ghost object or a rigid body; its user pointer is
  // the CollisionObjectBase) and the motion state (null for phantoms).
  struct Body {
    btCollisionObject* object = nullptr;
    btDefaultMotionState* motionState = nullptr;
  };

  // Frees the hit list's storage, the shape when owned, the Bullet object,
  // the motion state and the holder.
  virtual ~CollisionObjectBase();
  CollisionObjectBase(const CollisionObjectBase&) = delete;
  CollisionObjectBase& operator=(const CollisionObjectBase&) = delete;

  // Velocity that reaches target in one step of clampTimeStep(dt); nothing
  // for dt <= 0. Rigid bodies take it as their linear velocity, phantoms as
  // their interpolation velocity.
  virtual void moveTo(const ovn::math::Vector4& target, float dt);
  // A rigid body's linear velocity, force and torque become 0; the
  // interpolation linear velocity too.
  virtual void stopLinear();
  // A rigid body's angular velocity and the interpolation angular velocity
  // become 0.
  virtual void stopAngular();

  // Origin of the world transform (and of the motion state's, with the
  // centre-of-mass transform re-applied, for a rigid body).
  void setPosition(const ovn::math::Vector4& position);
  // Origin of the world transform, w 0.
  void getPosition(ovn::math::Vector4& out) const;
  // The basis becomes the orthonormalised rows X, Y, Z of m (X' = unit(Y x
  // Z), Z' = unit(Z), Y' = Z' x X') as columns; the translation row is
  // ignored and the origin kept.
  void setRotation(const ovn::math::Matrix4& m);
  // The basis becomes the rows X, Y, Z of m as columns, as given (scale
  // kept); the translation row is ignored and the origin kept.
  void setTransform(const ovn::math::Matrix4& m);
  // The basis becomes Bullet's Z-Y-X Euler rotation of (x, y, z).
  void setEulerRotation(const ovn::math::Vector4& angles);
  // Rows: the basis columns (X, Y, Z axes, w 0), then (0, 0, 0, 1).
  void getRotation(ovn::math::Matrix4& out) const;

  // Deferred: stages the value. Otherwise a change of enabled_ is applied
  // (the manager puts the object in or out of the world).
  void setActive(bool active);
  // Deferred: stages the value. Otherwise registered_ is set and the
  // manager told, even when the value did not change.
  void setRegistered(bool registered);
  // Leaving deferred mode applies the staged values first. Entering it
  // starts the staged values from the current ones.
  void setDeferred(bool deferred);
  bool isInWorld() const { return enabled_ && registered_; }
  // group_ becomes group; the manager's ray target lists follow when the
  // object is in its world.
  void setGroup(std::uint32_t group);
  // Applies the staged values of a deferred object; false when not deferred
  // or when nothing differs.
  bool applyPending();
  // Deferred, and a staged value differs or the destruction was asked for:
  // what the manager's pending pass acts on.
  bool hasPendingWork() const {
    return deferred_ && (destroyRequested_ || pendingEnabled_ != enabled_ || pendingRegistered_ != registered_);
  }

  // The Bullet object as a rigid body; null for phantoms.
  btRigidBody* rigidBody() const;
  btCollisionObject* bulletObject() const { return body_ ? body_->object : nullptr; }

  std::int32_t kind_;
  Body* body_ = nullptr;
  CollisionShapeBase* shape_;
  CollisionHitList hits_;
  // Set before the object enters a world, or through setGroup while it may
  // be in one: the manager's ray target lists follow setGroup.
  std::uint32_t group_;
  std::uint32_t mask_;
  std::uint32_t attributes_;
  void* owner_;
  bool registered_ = false;
  bool enabled_ = true;
  bool deferred_ = false;
  bool pendingRegistered_ = false;
  bool pendingEnabled_ = true;
  bool destroyRequested_ = false;
  bool ownsShape_ = false;
  char name_[kNameCapacity] = {};
  // Kept by the manager: whether the object is in its ray target lists, and
  // under which group it went in.
  bool rayListed_ = false;
  std::uint32_t rayListedGroup_ = 0;

protected:
  CollisionObjectBase(std::int32_t kind, CollisionShapeBase* shape, const CollisionFilter& filter, void* owner);
  // Takes the object in or out of the world through the manager, if one
  // exists.
  void sync(bool wasInWorld);
};

class CollisionObjectPhantom : public CollisionObjectBase {
public:
  CollisionObjectPhantom(CollisionShapeBase* shape, const CollisionFilter& filter, void* owner);
};

class CollisionObjectStatic : public CollisionObjectBase {
public:
  // The friction of a static body (the stage); a contact's friction is the
  // product of both bodies'.
  static constexpr float kStaticFriction = 1.0f;

  CollisionObjectStatic(CollisionShapeBase* shape, const CollisionFilter& filter, void* owner);
};

// A rigid body of the given mass without gravity or rotation, moved by
// velocity: moveTo sets the velocity its action holds the body to during
// the next step, and the manager zeroes it again after each step.
class CollisionObjectKinematic : public CollisionObjectBase {
public:
  using PostStepCallback = void (*)(void* userData);

  CollisionObjectKinematic(CollisionShapeBase* shape, const CollisionFilter& filter, void* owner, float mass);
  ~CollisionObjectKinematic() override;

  // The body's velocity (and the action's) becomes the one that reaches
  // target within the next step.
  void moveTo(const ovn::math::Vector4& target, float dt) override;
  // The wanted velocity and the body's become 0.
  void stopLinear() override;

  // The post-step callback with callbackUserData_; nothing when none.
  void callPostStep();

  KinematicAction* action_ = nullptr;
  PostStepCallback postStepCallback_ = nullptr;
  void* callbackUserData_ = nullptr;
};

class CollisionObjectDynamic : public CollisionObjectBase {
public:
  static constexpr float kMass = 0.1f;

  // Mass 0.1 with the shape's inertia; anchored: mass 0, never deactivated,
  // no rotation.
  CollisionObjectDynamic(CollisionShapeBase* shape, const CollisionFilter& filter, void* owner, bool anchored);
};

}  // namespace jux
