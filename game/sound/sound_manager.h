#pragma once
// vask::SoundManager: the game's sound manager task, through which game code
// makes sound. The top-priority task creates it as its own child whenever no
// instance exists; its collision-parallel update runs in the parallel phase
// (it installs it while it exists).
//
// Built so far: the singleton task, its installation and the per-frame entry
// point. The sound configuration, cue sheets, mix states, the listener and
// the effect sequencer it creates come with the game sound Parts.
//
// Threads: the task tree's thread; the parallel update on a distribution
// thread.

#include "engine/app/task_base.h"

namespace vask {

class SoundManager final : public ovn::TaskBase {
public:
  // Creates the manager (tag "SoundManager") under parent unless it exists or
  // parent is null; returns the instance (null without one).
  static SoundManager* createInstance(ovn::TaskBase* parent);
  static SoundManager* getInstance();

  ~SoundManager() override;
  bool query() override { return true; }

  void collisionParallelUpdate(float dt);

private:
  explicit SoundManager(ovn::TaskBase* parent);
};

}  // namespace vask
