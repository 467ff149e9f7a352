#pragma once
// The battle's item tasks, one instance each while a battle runs, created
// by the battle scene as its children:
// - goldDropManager (offline battles only): the gold pieces.
//
// Least forms: each is its task and instance; the drops and messages come
// with the gadget and item Parts.
//
// Threads: the task tree's thread.

#include "engine/app/instance_task.h"

namespace vask {

class goldDropManager final : public ovn::InstanceTask<goldDropManager> {
public:
  static constexpr const char* kTag = "goldDropManager";
  static goldDropManager* create(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class ovn::InstanceTask<goldDropManager>;
  explicit goldDropManager(ovn::TaskBase* parent) : InstanceTask(parent) {}
};

}  // namespace vask
