#pragma once
// vask::EventDelayUpdateTask: the permanent task that runs the events' frame
// step after every execute phase of the frame. One instance, created once
// under RootTask at the end of the boot and destroyed with the tree.
//
// It holds no data of its own; it advances no event (no 3D event keeps a
// frame clock of its own), so its post-execute does nothing either. The
// pause state freezes it with the other event tasks.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

// The events' fast forward (1 while it is in force) and auto-advance (1
// while auto mode is on), read by the 2D message events: fast forward
// takes their fastest message speed, auto mode advances lines without
// input. Task tree's thread only.
inline std::uint8_t eventFastForwardFlag = 0;
inline std::uint8_t eventAutoAdvanceFlag = 0;

class EventDelayUpdateTask final : public ovn::TaskBase {
public:
  // Allocates the task (tag "EventDelayUpdateTask", options 1, parallel mask
  // 0) under parent when none exists and parent is not null; returns the
  // instance (null when none could be made).
  static EventDelayUpdateTask* create(ovn::TaskBase* parent);
  static EventDelayUpdateTask* getInstance();

  ~EventDelayUpdateTask() override;

private:
  explicit EventDelayUpdateTask(ovn::TaskBase* parent);
};

}  // namespace vask
