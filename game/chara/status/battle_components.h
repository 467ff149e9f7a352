#pragma once
// The battle scene's character effect tasks, one instance each while a
// battle runs, created by the scene as its children when it starts:
// - LockonArrow: the lock-on arrow over the targeted character;
// - CameraEffect (camera_effect.h): the screen effects asked for by message;
// - MagicResidue (magic_residue.h): the orbs defeated enemies leave for the
//   player's hero;
// - wordEffect: the short texts that float over characters;
// - slowEffect (slow_effect.h): the slow-motion requests sent by message.
//
// Least form (wordEffect): its task and instance (the scene's start is
// recorded by its existence); the texts come with their own work.
//
// Threads: the task tree's thread.

#include "engine/app/instance_task.h"
#include "game/chara/status/camera_effect.h"
#include "game/chara/status/magic_residue.h"
#include "game/chara/status/slow_effect.h"

namespace vask {

class LockonArrow final : public ovn::InstanceTask<LockonArrow> {
public:
  static constexpr const char* kTag = "LockonArrow";
  static LockonArrow* create(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class ovn::InstanceTask<LockonArrow>;
  explicit LockonArrow(ovn::TaskBase* parent) : InstanceTask(parent) {}
};

class wordEffect final : public ovn::InstanceTask<wordEffect> {
public:
  static constexpr const char* kTag = "wordEffect";
  static wordEffect* create(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class ovn::InstanceTask<wordEffect>;
  explicit wordEffect(ovn::TaskBase* parent) : InstanceTask(parent) {}
};

}  // namespace vask
