#include "game/flow/action_part_task.h"

#include "engine/app/timer.h"
#include "game/camera/dead_camera.h"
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

void ActionPartTask::beginLoad() { DeadCamera::createInstance(this, false); }

void ActionPartTask::reportDefeat(DeadCameraActor* actor) {
  DeadCamera* camera = DeadCamera::getInstance();
  if (deadCameraSwitch_ && camera) camera->onCharacterDefeated(actor, 0, false);
}

bool ActionPartTask::isDeadCameraActive() const {
  const DeadCamera* camera = DeadCamera::getInstance();
  return camera && camera->isRunning();
}

bool ActionPartTask::isDeadCameraFraming(const DeadCameraActor* actor) const {
  const DeadCamera* camera = DeadCamera::getInstance();
  return camera && camera->isFraming(actor);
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
