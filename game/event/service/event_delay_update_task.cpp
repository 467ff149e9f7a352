#include "game/event/service/event_delay_update_task.h"

#include "game/event/event3d/event3d_manager.h"

namespace vask {
namespace {
EventDelayUpdateTask* instance = nullptr;
}  // namespace

EventDelayUpdateTask* EventDelayUpdateTask::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("EventDelayUpdateTask") EventDelayUpdateTask(parent);
  return instance;
}

EventDelayUpdateTask* EventDelayUpdateTask::getInstance() { return instance; }

EventDelayUpdateTask::EventDelayUpdateTask(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "EventDelayUpdateTask", kOptionTimeChannel, 0) {}

EventDelayUpdateTask::~EventDelayUpdateTask() {
  if (instance == this) instance = nullptr;
}

void EventDelayUpdateTask::postExecute(float dt) {
  if (Event3dManager* events = Event3dManager::getInstance()) events->advanceClocks(dt);
}

}  // namespace vask
