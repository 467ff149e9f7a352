#pragma once
// D2AUnlockInfo: the small banner that announces an unlock, one instance
// for the whole program, created by the game task under itself so that it
// can appear in any scene.
//
// Only the instance and its lifetime: the banner loads no layout and keeps
// no notice queue.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class D2AUnlockInfo : public ovn::TaskBase {
public:
  // The instance; created (tag "D2AUnlockInfo") under parent when none
  // exists and a parent is given.
  static D2AUnlockInfo* createInstance(ovn::TaskBase* parent);
  static D2AUnlockInfo* getInstance();
  ~D2AUnlockInfo() override;

private:
  explicit D2AUnlockInfo(ovn::TaskBase* parent) : TaskBase(parent, "D2AUnlockInfo", 0, 0) {}
};

}  // namespace vask
