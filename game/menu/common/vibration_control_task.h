#pragma once
// VibrationControlTask: the one owner of controller vibration. One instance
// for the whole program; callers test for it, as it may not exist.
//
// Built so far: the instance, its lifetime and the player's vibration
// setting (off until set). The vibration table, the patterns on the five pad
// slots and the motors join it with the vibration task's own work.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class VibrationControlTask : public ovn::TaskBase {
public:
  // The instance; created (tag "VibrationControlTask") under parent when
  // none exists and a parent is given.
  static VibrationControlTask* createInstance(ovn::TaskBase* parent);
  static VibrationControlTask* getInstance();
  ~VibrationControlTask() override;

  // The player's vibration setting.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

private:
  explicit VibrationControlTask(ovn::TaskBase* parent) : TaskBase(parent, "VibrationControlTask", 0, 0) {}

  bool enabled_ = false;
};

}  // namespace vask
