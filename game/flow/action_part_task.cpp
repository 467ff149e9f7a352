#include "game/flow/action_part_task.h"

#include "engine/app/timer.h"
#include "game/flow/sequence_param.h"

namespace vask {

namespace {
ActionPartTask* instance = nullptr;
}  // namespace

ActionPartTask* ActionPartTask::createInstance(ovn::TaskBase* parent, const ActionPartSequenceParam& param) {
  if (!parent) return nullptr;
  return new ("ActionPartTask") ActionPartTask(parent, param);
}

ActionPartTask* ActionPartTask::getInstance() { return instance; }

ActionPartTask::ActionPartTask(ovn::TaskBase* parent, const ActionPartSequenceParam& param)
    : StageSequenceBase(parent, "ActionPartTask", param) {
  instance = this;
}

ActionPartTask::~ActionPartTask() {
  if (instance == this) instance = nullptr;
}

bool ActionPartTask::isSlowMotion() const {
  const ovn::Timer* timer = ovn::Timer::getInstance();
  return timer && timer->slowDownActive_;
}

float ActionPartTask::getSlowMotionFactor() const {
  const ovn::Timer* timer = ovn::Timer::getInstance();
  return timer ? timer->timeScale_ : 1.0f;
}

}  // namespace vask
