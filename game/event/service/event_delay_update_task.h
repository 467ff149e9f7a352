#pragma once
// vask::EventDelayUpdateTask: the permanent task that advances the frame
// clocks of the loaded 3D events (Event3dManager::advanceClocks) in the
// post-execute phase, after every execute phase of the frame has run. One
// instance, created once under RootTask at the end of the boot and
// destroyed with the tree. It holds no data of its own; its execute does
// nothing. The pause state freezes it with the other event tasks (its
// paused phases do nothing).
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class EventDelayUpdateTask final : public ovn::TaskBase {
public:
  // Allocates the task (tag "EventDelayUpdateTask", options 1, parallel mask
  // 0) under parent when none exists and parent is not null; returns the
  // instance (null when none could be made).
  static EventDelayUpdateTask* create(ovn::TaskBase* parent);
  static EventDelayUpdateTask* getInstance();

  ~EventDelayUpdateTask() override;

  void postExecute(float dt) override;

private:
  explicit EventDelayUpdateTask(ovn::TaskBase* parent);
};

}  // namespace vask
