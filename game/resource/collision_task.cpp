#include "game/resource/collision_task.h"

#include "engine/collision/physics/collision_manager.h"
#include "engine/diag/profiler.h"

namespace vask {

namespace {
constexpr float kMarkColor[4] = {0.8f, 0.2f, 1.0f, 1.0f};
}

CollisionTask* CollisionTask::create(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  return new ("CollisionTask") CollisionTask(parent);
}

CollisionTask::CollisionTask(ovn::TaskBase* parent)
    : TaskBase(parent, "CollisionTask", kOptionTimeChannel, 0) {}

void CollisionTask::postExecute(float dt) {
  ovn::Profiler::begin(kMarkColor, "bullet");
  // The post-step callbacks (the move collisions' ground steps) write
  // their owners' flags and states, which the actors' animation pass reads
  // beside this step: they wait for the actor manager's post-execute.
  if (jux::CollisionManager* manager = jux::CollisionManager::instance_) manager->step(dt, true);
  ovn::Profiler::end();
}

}  // namespace vask
