#include "game/ui/vibration_control_task.h"

#include "engine/app/cpad.h"
#include "engine/input/controller.h"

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
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (pad && pad->isKeyboardActive()) return;
  ovn::Controller* controller = ovn::Controller::getInstance();
  for (std::int32_t slot = 0; slot < kPadSlots; ++slot) {
    motors_[slot][0] = motors_[slot][1] = 0;
    if (controller) controller->vibrate(slot, 0, 0);
  }
}

void VibrationControlTask::setVibration(std::int32_t slot, std::int32_t first, std::int32_t second, bool force) {
  if (slot < 0 || slot >= kPadSlots || !(enabled_ || force)) return;
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (pad && pad->isKeyboardActive()) return;
  // The motors take the low byte of each power.
  motors_[slot][0] = static_cast<std::uint8_t>(first & 0xFF);
  motors_[slot][1] = static_cast<std::uint8_t>(second & 0xFF);
  if (ovn::Controller* controller = ovn::Controller::getInstance()) {
    controller->vibrate(slot, motors_[slot][0], motors_[slot][1]);
  }
}

std::uint8_t VibrationControlTask::motorPower(std::int32_t slot, std::int32_t motor) const {
  if (slot < 0 || slot >= kPadSlots || motor < 0 || motor > 1) return 0;
  return motors_[slot][motor];
}

}  // namespace vask
