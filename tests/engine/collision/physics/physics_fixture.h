#pragma once
// A physics world for one test: the manager is created in SetUp and
// destroyed in TearDown (which takes every object and constraint still in
// it out of the Bullet world); the objects, shapes and constraints the test
// makes through the fixture are deleted after that.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/collision/physics/collision_constraint.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"

namespace jux::test {

inline ovn::math::Vector4 point(float x, float y, float z) { return ovn::math::Vector4{x, y, z, 0.0f}; }

class PhysicsWorld : public ::testing::Test {
protected:
  void SetUp() override {
    CollisionManager::create();
    manager_ = CollisionManager::instance_;
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    CollisionManager::destroy();
    constraints_.clear();
    objects_.clear();
    shapes_.clear();
  }

  template <class Shape, class... Args>
  Shape* shape(Args... args) {
    auto* made = new Shape(args...);
    shapes_.emplace_back(made);
    return made;
  }
  template <class Object>
  Object* keep(Object* object) {
    objects_.emplace_back(object);
    return object;
  }
  template <class Constraint>
  Constraint* keepConstraint(Constraint* constraint) {
    constraints_.emplace_back(constraint);
    return constraint;
  }

  // A sphere object of the given kind at position, not registered.
  CollisionObjectBase* sphereAt(CollisionObjectBase::Kind kind, const ovn::math::Vector4& position, float radius,
                                const CollisionFilter& filter, void* owner = nullptr) {
    CollisionShapeBase* ball = shape<CollisionShapeSphere>(radius);
    CollisionObjectBase* object = nullptr;
    switch (kind) {
      case CollisionObjectBase::kPhantom:
        object = new CollisionObjectPhantom(ball, filter, owner);
        break;
      case CollisionObjectBase::kStatic:
        object = new CollisionObjectStatic(ball, filter, owner);
        break;
      case CollisionObjectBase::kKinematic:
        object = new CollisionObjectKinematic(ball, filter, owner, 1.0f);
        break;
      case CollisionObjectBase::kDynamic:
        object = new CollisionObjectDynamic(ball, filter, owner, false);
        break;
    }
    object->setPosition(position);
    return keep(object);
  }

  static bool inBulletWorld(const CollisionObjectBase* object) {
    return object->bulletObject()->getBroadphaseHandle() != nullptr;
  }
  int bulletObjectCount() const { return manager_->dynamicsWorld()->getNumCollisionObjects(); }

  CollisionManager* manager_ = nullptr;
  // Deleted in this order after the manager: constraints, objects, shapes.
  std::vector<std::unique_ptr<CollisionShapeBase>> shapes_;
  std::vector<std::unique_ptr<CollisionObjectBase>> objects_;
  std::vector<std::unique_ptr<CollisionConstraintBase>> constraints_;
};

}  // namespace jux::test
