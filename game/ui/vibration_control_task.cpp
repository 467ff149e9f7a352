#include "game/ui/vibration_control_task.h"

namespace vask {
namespace {

VibrationControlTask* instance = nullptr;

}  // namespace

VibrationControlTask* VibrationControlTask::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("VibrationControlTask") VibrationControlTask(parent);
  return instance;
}

VibrationControlTask* VibrationControlTask::getInstance() { return instance; }

VibrationControlTask::~VibrationControlTask() {
  if (instance == this) instance = nullptr;
}

void VibrationControlTask::requestVibration(std::int32_t slot, std::uint32_t rowId, std::int32_t) {
  if (slot < 0 || slot >= kPadSlots) return;
  rows_[slot] = rowId;
}

std::uint32_t VibrationControlTask::requestedRow(std::int32_t slot) const {
  return slot >= 0 && slot < kPadSlots ? rows_[slot] : 0;
}

void VibrationControlTask::stopAll() {
  for (std::uint32_t& row : rows_) row = 0;
}

}  // namespace vask
