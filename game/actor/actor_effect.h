#pragma once
// vask::ActorEffect: the stage's service for the small effects actors leave
// on contact (hit sparks and sounds, footstep dust and sounds). A task under
// the actor manager whose per-frame work runs in the collision-parallel
// phase: it installs its update there while it exists.
//
// Built so far: the task, its installation and the per-frame entry point;
// the hit and foot event queues come with the actor framework's Part.
//
// Threads: created and destroyed on the task tree's thread; the update runs
// on a distribution thread.

#include "engine/app/task_base.h"

namespace vask {

class ActorEffect final : public ovn::TaskBase {
public:
  // Creates the service (tag "ActorEffect") under parent unless it exists or
  // parent is null; returns the instance (null without one).
  static ActorEffect* create(ovn::TaskBase* parent);
  static ActorEffect* getInstance();

  ~ActorEffect() override;
  bool query() override { return true; }

  // The per-frame work: hit entries, then the queued foot events.
  void collisionParallelUpdate(float dt);

private:
  explicit ActorEffect(ovn::TaskBase* parent);
};

}  // namespace vask
