#pragma once
// ItemDropManager: the battle's item drops, one instance while a battle
// runs, created by the battle scene as its child.
//
// Least form: the task and its instance; the drops come with the item drop
// step.
//
// Threads: the task tree's thread.

#include "engine/app/instance_task.h"

namespace vask {

class ItemDropManager final : public ovn::InstanceTask<ItemDropManager> {
public:
  static constexpr const char* kTag = "ItemDropManager";
  static ItemDropManager* create(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class ovn::InstanceTask<ItemDropManager>;
  explicit ItemDropManager(ovn::TaskBase* parent) : InstanceTask(parent) {}
};

}  // namespace vask
