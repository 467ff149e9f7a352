#pragma once
// TerritoryManager: the stage's territory singleton (main areas, their
// enemy files, capture and invasion). The area loader drives its set-up
// from its own ready query and hands it the ".enmy" files of the stage.
//
// Least form for now: the instance, the task (ready at once), a set-up that
// completes on its first step (state 2 from then on) and the enemy-file
// hand-over, which finds no main area (there are none yet) and does
// nothing. Main areas, their files, capture and invasion come with the
// territory Parts.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class TerritoryManager final : public ovn::TaskBase {
public:
  // State once the set-up is complete.
  static constexpr std::int32_t kStateReady = 2;

  // Nothing when one exists; otherwise a manager (tag "TerritoryManager")
  // under parent. The instance (null without either).
  static TerritoryManager* createInstance(ovn::TaskBase* parent);
  // The territory manager, or null.
  static TerritoryManager* instance();
  ~TerritoryManager() override;

  bool query() override { return true; }

  // One step of the set-up; true once it is complete.
  bool updateSetUp();
  std::int32_t state() const { return state_; }

  // When a main area with areaId exists, a shared load of path through that
  // area's handle (the name is not used); nothing otherwise.
  void loadAreaEnemyFile(std::uint32_t areaId, const char* name, const char* path);

private:
  explicit TerritoryManager(ovn::TaskBase* parent) : TaskBase(parent, "TerritoryManager", 0, 0) {}

  std::int32_t state_ = 0;
};

}  // namespace vask
