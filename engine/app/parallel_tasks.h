#pragma once
// CollisionParallelTask and HudParallelTask: two children of the top-priority
// task that exist only to run heavy per-frame updates of other subsystems in
// the distributed post-execute phase, side by side on the two distribution
// threads (the top-priority task's parallel mask distributes its children's
// post-execute).
//
// What they update is game code, which the engine does not include: each
// game service installs its update here while it exists (from its
// constructor, removed with null from its destructor):
//   - the collision updates, in slot order: the actor manager, the actor
//     effect service, the effect sequencer, the game sound manager;
//   - the in-game HUD (the HUD task itself, with its six parallel passes);
//   - the pause query of the pause task.
// The engine's own effect manager and post-effect chain are called directly
// in the draw and swap phases.
//
// Threads: installs and removals happen in task code on MainThread in
// ordered phases (or at start-up and shutdown), never during a distributed
// phase; the tasks read them on the distribution threads. The subsystems
// called must tolerate running beside each other; this adds no locking.

#include <cstdint>

#include "engine/app/task_base.h"

namespace ovn {

// A per-frame update of the distributed post-execute phase; dt in seconds.
using ParallelUpdate = void (*)(float dt);

// The in-game HUD as the parallel tasks drive it; implemented by the HUD
// root task. Each pass gets the Timer's unscaled delta.
class ParallelHud {
public:
  // The HUD's own task: the passes run only while it is active, every
  // ancestor is active and it is not dead in the tree.
  virtual const TaskBase& hudTask() const = 0;
  virtual void collisionParallelUpdate(float dt) = 0;
  virtual void collisionParallelUpdatePaused(float dt) = 0;
  virtual void collisionParallelPostUpdate(float dt) = 0;
  virtual void hudParallelUpdate(float dt) = 0;
  virtual void hudParallelUpdatePaused(float dt) = 0;
  virtual void hudParallelPostUpdate(float dt) = 0;

protected:
  ~ParallelHud() = default;
};

class CollisionParallelTask final : public TaskBase {
public:
  enum Slot : std::int32_t {
    kActorManager = 0,
    kActorEffect = 1,
    kEffectSequencer = 2,
    kSoundManager = 3,
    kSlotCount = 4,
  };

  // Installs (null removes) the update of a slot; a slot out of range is
  // ignored.
  static void setUpdate(Slot slot, ParallelUpdate update);
  static void setHud(ParallelHud* hud);
  // True while the game is paused; null: never paused.
  static void setPauseQuery(bool (*isPaused)());

  // A new task under parent (tag "CollisionParallelTask", heap 0, options
  // kOptionTimeChannel with channel 0: its delta is the scaled game delta,
  // and kOptionSwapAfterEarlier); null without one.
  static CollisionParallelTask* create(TaskBase* parent);

  // The collision updates in slot order, then the HUD's collision passes.
  void postExecute(float dt) override;
  // The effect manager's update (profiler scope "Effect::update"), then its
  // draw command entered into the render layers.
  void draw(float dt) override;
  // The effect manager's post-update (render thread idle), then the
  // post-effect chain's update and swap. It starts once the tasks before it
  // have swapped: the chain reads the render settings their swaps hand over
  // (the scene look's), which a swap beside it would leave a frame behind.
  void swap(float dt) override;

private:
  explicit CollisionParallelTask(TaskBase* parent);
};

class HudParallelTask final : public TaskBase {
public:
  // A new task under parent (tag "HudParallelTask", heap 0, options 1 with
  // channel 0); null without one.
  static HudParallelTask* create(TaskBase* parent);

  // The HUD's update (its paused variant while the game is paused), then its
  // post-update.
  void postExecute(float dt) override;

private:
  explicit HudParallelTask(TaskBase* parent);
};

}  // namespace ovn
