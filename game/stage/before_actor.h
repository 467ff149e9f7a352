#pragma once
// BeforeActor: an empty task that holds a place in the task tree directly
// in front of the actor manager. The game task creates it first, then the
// actor manager and the cache manager, all as its children, so that this
// task's phases run before the actors' every frame. It does no work of its
// own.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class BeforeActor final : public ovn::TaskBase {
public:
  // The instance; created (tag and task name "BeforeActor") under parent
  // when none exists and a parent is given.
  static BeforeActor* createInstance(ovn::TaskBase* parent);
  static BeforeActor* getInstance();
  ~BeforeActor() override;

  bool query() override { return true; }
  void draw(float) override {}

private:
  explicit BeforeActor(ovn::TaskBase* parent) : TaskBase(parent, "BeforeActor", 0, 0) {}
};

}  // namespace vask
