#pragma once
// CollisionTask: steps the physics world (CollisionManager) once per frame,
// in its post-execute phase, inside the profiler mark "bullet". It has no
// data of its own; its frame time comes from timer channel 0 (the scaled
// game delta), and while the task tree is paused its paused post-execute
// runs instead, which does nothing: the world is not stepped.
//
// The step holds its post-step callbacks: the actor manager runs them in its
// post-execute (ActorManager::postExecute), after the parallel phase.
//
// Threads: the top-priority task distributes its children's post-execute,
// so the step runs on a distribution thread, beside the actor manager's
// animation pass and the HUD's passes.

#include "engine/app/task_base.h"

namespace vask {

class CollisionTask : public ovn::TaskBase {
public:
  // Null for a null parent; otherwise the task (tag "CollisionTask"),
  // appended as the parent's last child.
  static CollisionTask* create(ovn::TaskBase* parent);

  explicit CollisionTask(ovn::TaskBase* parent);
  ~CollisionTask() override = default;

  void postExecute(float dt) override;
  void draw(float) override {}
};

}  // namespace vask
