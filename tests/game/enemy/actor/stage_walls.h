#pragma once
// Boxes of the stage's ground group in the collision manager's world, for
// the enemy tests whose rays look for walls. The collision manager lives as
// long as the walls: it is made with them and goes before they are freed.

#include <vector>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"

namespace vask::test {

class StageWalls {
public:
  StageWalls() { jux::CollisionManager::create(); }
  ~StageWalls() {
    jux::CollisionManager::destroy();
    for (auto* wall : walls_) delete wall;
    for (auto* box : boxes_) delete box;
  }
  StageWalls(const StageWalls&) = delete;
  StageWalls& operator=(const StageWalls&) = delete;

  // A box of half extents (hx, 5, hz) centred at (x, 0, z).
  jux::CollisionObjectStatic* wall(float x, float z, float hx, float hz) {
    auto* box = new jux::CollisionShapeBox(2.0f * hx, 10.0f, 2.0f * hz);
    auto* object = new jux::CollisionObjectStatic(box, {jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr);
    object->setPosition(ovn::math::Vector4{x, 0.0f, z, 0.0f});
    jux::CollisionManager::instance_->addObject(object);
    boxes_.push_back(box);
    walls_.push_back(object);
    return object;
  }

private:
  std::vector<jux::CollisionShapeBox*> boxes_;
  std::vector<jux::CollisionObjectStatic*> walls_;
};

}  // namespace vask::test
