#pragma once
// vask::D2AIngameHUD: the in-game HUD root, the entry point of the two
// parallel worker passes: each frame the collision-parallel and HUD-parallel
// tasks call it (it installs itself with them while it exists), and it
// forwards each pass first to the HUD manager (D2APlayerHUD) and then to its
// own list of elements, the HP gauges over models, which add themselves and
// take themselves off. It owns no layout; the list does not own the gauges.
//
// Threads: created and destroyed by the battle scene's task code; the passes
// run on the distribution threads (the collision-parallel and the
// HUD-parallel pass at the same time) and only read the list. The list
// changes only in serial phases: a gauge added from a distributed phase
// joins it at the root's next query or execute; a removal from one is a
// programming error (asserted; the tree destroys tasks in serial phases).

#include <cstdint>

#include "engine/app/parallel_tasks.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {

class D2AIngameHUD final : public D2ABaseTask, public ovn::ParallelHud, public MdlEnemyHP::HudList {
public:
  // Creates the HUD root (tag "D2AIngameHUD", heap 0) under parent unless it
  // exists or parent is null; returns the instance (null without one).
  static D2AIngameHUD* createInstance(ovn::TaskBase* parent);
  static D2AIngameHUD* getInstance();

  // Clears the instance, the parallel tasks' HUD and the gauges' list, lets
  // the list go.
  ~D2AIngameHUD() override;
  // True when every listed element is active (an empty list is ready).
  bool query() override;
  void execute(float dt) override;
  void draw(float) override {}

  // Appends a gauge (null ignored); from a distributed phase, deferred.
  void addHud(HudBase* hud) override;
  // Takes the first entry equal to hud off, keeping the order.
  void removeHud(HudBase* hud) override;
  const ovn::SimpleVector<HudBase*>& huds() const { return huds_; }

  const ovn::TaskBase& hudTask() const override { return *this; }
  // The manager's pass of the same name (while it, its ancestors and it
  // are active and alive), then each listed gauge's: the collision passes
  // only while the root and the gauge are alive in the tree (no ancestor
  // killed either), active and not suspended, the HUD passes for every
  // gauge alive in the tree.
  void collisionParallelUpdate(float dt) override;
  void collisionParallelUpdatePaused(float dt) override;
  void collisionParallelPostUpdate(float dt) override;
  void hudParallelUpdate(float dt) override;
  void hudParallelUpdatePaused(float dt) override;
  void hudParallelPostUpdate(float dt) override;

private:
  explicit D2AIngameHUD(ovn::TaskBase* parent);
  void applyDeferred();

  ovn::SimpleVector<HudBase*> huds_;
  // A gauge added in a distributed phase, with the queue order of the work
  // item that added it.
  struct DeferredHud {
    HudBase* hud = nullptr;
    std::uint64_t order = 0;
  };
  // Gauges added on each distribution thread since the last serial phase,
  // each list in rising order (a thread takes its items in rising order).
  ovn::SimpleVector<DeferredHud> deferred_[2];
};

}  // namespace vask
