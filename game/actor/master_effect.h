#pragma once
// masterEffect: the marker effect on the master while the master is in play
// in the player's stage area, and the areas the stage gadgets report to the
// master's wait state. The battle scene creates the one instance as its
// child when it starts.
//
// Least form: the task and its instance; the marker, the area list and the
// wait-state hand-over come with the master-effect Part.
//
// Threads: the task tree's thread.

#include "engine/app/instance_task.h"

namespace vask {

class masterEffect final : public ovn::InstanceTask<masterEffect> {
public:
  static constexpr const char* kTag = "masterEffect";
  static masterEffect* create(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class ovn::InstanceTask<masterEffect>;
  explicit masterEffect(ovn::TaskBase* parent) : InstanceTask(parent) {}
};

}  // namespace vask
