#pragma once
// KinematicAction: the Bullet action that drives a kinematic object's body.
// Once per substep it clears the body's accumulated force and torque and
// sets its linear velocity to velocity_ (zero at construction; set by
// CollisionObjectKinematic::moveTo, zeroed after every step).

#include <BulletDynamics/Dynamics/btActionInterface.h>

#include "engine/collision/physics/collision_heap.h"
#include "engine/core/vector_math.h"

class btRigidBody;

namespace jux {

class KinematicAction : public btActionInterface {
public:
  explicit KinematicAction(btRigidBody* body) : body_(body) {}
  ~KinematicAction() override = default;

  void updateAction(btCollisionWorld* world, btScalar dt) override;
  void debugDraw(btIDebugDraw*) override {}

  btRigidBody* body_;
  ovn::math::Vector4 velocity_;
};

}  // namespace jux
