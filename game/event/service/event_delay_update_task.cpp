/*
 * Hooks one task into the tree whose post-execute phase passes dt on to the 3D event manager, or
 * does nothing while there is none.
 */
#include "game/event/service/event_delay_update_task.h"

#include "game/event/event3d/event3d_manager.h"

namespace vask {
namespace {
EventDelayUpdateTask* delayUpdateTaskInstance = nullptr;
}  // namespace

EventDelayUpdateTask* EventDelayUpdateTask::create(ovn::TaskBase* parent) {
  // Once an instance exists, parent is ignored and the task stays where it was made.
  if (!delayUpdateTaskInstance && parent)
    delayUpdateTaskInstance = new ("EventDelayUpdateTask") EventDelayUpdateTask(parent);
  return delayUpdateTaskInstance;
}

EventDelayUpdateTask* EventDelayUpdateTask::getInstance() { return delayUpdateTaskInstance; }

EventDelayUpdateTask::EventDelayUpdateTask(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "EventDelayUpdateTask", kOptionTimeChannel, 0) {}

EventDelayUpdateTask::~EventDelayUpdateTask() {
  // Clears the pointer so that create can make a new task later.
  if (delayUpdateTaskInstance == this) delayUpdateTaskInstance = nullptr;
}

void EventDelayUpdateTask::postExecute(float dt) {
  if (Event3dManager* events = Event3dManager::getInstance()) events->advanceClocks(dt);
}

}  // namespace vask
