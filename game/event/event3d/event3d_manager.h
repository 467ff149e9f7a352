#pragma once
// vask::Event3dManager: the manager of the 3D cut scenes, a task under the
// top-priority task.
//
// Built so far: the singleton task (options 1: its delta is the scaled game
// delta). Its configuration lists, loaders and the per-frame steps come with
// the 3D event Parts; with nothing to read yet its query answers at once.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class Event3dManager final : public ovn::TaskBase {
public:
  // Creates the manager (tag "Event3dManager") under parent unless it exists
  // or parent is null; returns the instance (null without one).
  static Event3dManager* createInstance(ovn::TaskBase* parent);
  static Event3dManager* getInstance();

  ~Event3dManager() override;

  // A 3D cut scene plays. None is loaded yet (they come with the 3D event
  // Parts): false.
  bool isPlaying() const { return false; }

private:
  explicit Event3dManager(ovn::TaskBase* parent);
};

}  // namespace vask
