#pragma once
// vask::D2AIngameHUD: the in-game HUD root, the entry point of the two
// parallel worker passes: each frame the collision-parallel and HUD-parallel
// tasks call it (it installs itself with them while it exists), and it
// forwards each pass to the HUD manager and then to its own elements.
//
// With no HUD manager and no elements of its own, each pass returns at
// once.
//
// Threads: created and destroyed by the battle scene's task code; the passes
// run on the distribution threads.

#include "engine/app/parallel_tasks.h"
#include "engine/app/task_base.h"

namespace vask {

class D2AIngameHUD final : public ovn::TaskBase, public ovn::ParallelHud {
public:
  // Creates the HUD root (tag "D2AIngameHUD") under parent unless it exists or
  // parent is null; returns the instance (null without one).
  static D2AIngameHUD* create(ovn::TaskBase* parent);
  static D2AIngameHUD* getInstance();

  ~D2AIngameHUD() override;
  bool query() override { return true; }

  const ovn::TaskBase& hudTask() const override { return *this; }
  void collisionParallelUpdate(float) override {}
  void collisionParallelUpdatePaused(float) override {}
  void collisionParallelPostUpdate(float) override {}
  void hudParallelUpdate(float) override {}
  void hudParallelUpdatePaused(float) override {}
  void hudParallelPostUpdate(float) override {}

private:
  explicit D2AIngameHUD(ovn::TaskBase* parent);
};

}  // namespace vask
