#pragma once
// D2ASaving: the saving indicator, shown while the save data is written.
// One instance, created by the game sequence controller.
//
// Only the instance and its lifetime: the indicator loads no layout and
// does not react to the save process's start and end messages.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class D2ASaving : public ovn::TaskBase {
public:
  // The instance; created (tag "D2ASaving") under parent when none exists
  // and a parent is given.
  static D2ASaving* createInstance(ovn::TaskBase* parent);
  static D2ASaving* getInstance();
  ~D2ASaving() override;

private:
  explicit D2ASaving(ovn::TaskBase* parent) : TaskBase(parent, "D2ASaving", 0, 0) {}
};

}  // namespace vask
