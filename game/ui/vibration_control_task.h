#pragma once
// VibrationControlTask: the one owner of controller vibration. One instance
// for the whole program; callers test for it, as it may not exist.
//
// It keeps the instance, its lifetime, the player's vibration setting (off
// until set) and the row each of the five pad slots was asked to play. It
// reads no vibration table ("VIBTABLE"), so every row is taken, and plays
// no pattern on a motor; only setVibration drives the motors.
//
// Threads: the task tree's thread.

#include <cstdint>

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

  static constexpr std::int32_t kPadSlots = 5;
  // Starts the vibration row rowId on pad slot (0 to 4); nothing for
  // another slot (-1: the actor has no pad).
  void requestVibration(std::int32_t slot, std::uint32_t rowId, std::int32_t flag);
  // The row last requested on slot; 0 for none or another slot.
  std::uint32_t requestedRow(std::int32_t slot) const;
  // Stops the vibration of all five slots: their rows, and their motors
  // unless the keyboard is the active input.
  void stopAll();
  // Sets the two motors of pad slot (0 to 4) to first and second at once,
  // without a pattern, on the input controller's pad of that slot, unless
  // the keyboard is the active input; only with the player's setting on or
  // force. Nothing for another slot.
  void setVibration(std::int32_t slot, std::int32_t first, std::int32_t second, bool force);
  // The motors setVibration last set on slot (first, second); 0 for none or
  // another slot.
  std::uint8_t motorPower(std::int32_t slot, std::int32_t motor) const;

private:
  explicit VibrationControlTask(ovn::TaskBase* parent) : TaskBase(parent, "VibrationControlTask", 0, 0) {}

  bool enabled_ = false;
  std::uint32_t rows_[kPadSlots] = {};
  std::uint8_t motors_[kPadSlots][2] = {};
};

}  // namespace vask
