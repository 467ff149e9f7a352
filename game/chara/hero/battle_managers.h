#pragma once
// The heroes' battle managers, one instance each while a battle runs,
// created by the battle scene as its children when it starts:
// - RushManager (offline battles only; rush_manager.h): the heroes' rush
//   attacks;
// - VaskAttackManager: the heroes' special attacks.
//
// Least forms: each is its task and instance; what each manages comes with
// the hero Parts.
//
// Threads: the task tree's thread.

#include "engine/app/instance_task.h"
#include "game/chara/hero/rush_manager.h"

namespace vask {

class VaskAttackManager final : public ovn::InstanceTask<VaskAttackManager> {
public:
  static constexpr const char* kTag = "VaskAttackManager";
  static VaskAttackManager* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class ovn::InstanceTask<VaskAttackManager>;
  explicit VaskAttackManager(ovn::TaskBase* parent) : InstanceTask(parent) {}
};

}  // namespace vask
