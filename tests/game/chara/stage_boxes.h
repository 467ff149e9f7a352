#pragma once
// Static stage boxes (collision group 1) in the collision manager, taken
// out again when the set goes. The manager must outlive the set.
#include <utility>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/memory.h"

namespace vask::test {

class StageBoxes {
public:
  StageBoxes() = default;
  StageBoxes(const StageBoxes&) = delete;
  StageBoxes& operator=(const StageBoxes&) = delete;
  ~StageBoxes() {
    for (auto& box : boxes_) {
      if (jux::CollisionManager::instance_) jux::CollisionManager::instance_->removeObject(box.first);
      delete box.first;
      delete box.second;
    }
  }

  // A box whose top face is centred at top; the manager steps once so rays
  // meet it.
  void add(const ovn::math::Vector4& top, float width, float height, float depth) {
    addTilted(ovn::math::Vector4{top.x, top.y - height * 0.5f, top.z, 0.0f}, width, height, depth, {});
  }
  // A box centred at centre, turned by the angles (radians about x, y, z).
  void addTilted(const ovn::math::Vector4& centre, float width, float height, float depth,
                 const ovn::math::Vector4& angles) {
    auto* shape = new ("TestStage") jux::CollisionShapeBox(width, height, depth);
    auto* object = new ("TestStage") jux::CollisionObjectStatic(shape, jux::CollisionFilter{1, 0xffff, 0}, nullptr);
    object->setPosition(centre);
    object->setEulerRotation(angles);
    jux::CollisionManager::instance_->addObject(object);
    boxes_.push_back({object, shape});
    jux::CollisionManager::instance_->step(1.0f / 30.0f);
  }

private:
  std::vector<std::pair<jux::CollisionObjectBase*, jux::CollisionShapeBase*>> boxes_;
};

}  // namespace vask::test
