/*
 * Holds the program's single vibration task in a file-wide pointer, which createInstance fills and
 * the destructor clears, so a later createInstance can build a new one.
 */
#include "game/menu/common/vibration_control_task.h"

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

}  // namespace vask
