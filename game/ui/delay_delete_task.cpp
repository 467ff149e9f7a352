/*
 * Hangs the holding task under the topmost task available. The deleter runs in the destructor, not
 * in execute(), so the object is freed once however the task ends.
 */
#include "game/ui/delay_delete_task.h"

#include "engine/app/root_task.h"

namespace vask {

DelayDeleteTask* DelayDeleteTask::createFor(const char* tag, void* object, Deleter deleter, ovn::TaskBase* parent) {
  if (!object) return nullptr;
  ovn::TaskBase* top = ovn::RootTask::getInstance();
  if (!top) {
    // The parent's chain is climbed only without a root task.
    for (top = parent; top && top->parent(); top = top->parent()) {
    }
  }
  if (!top) {
    deleter(object);
    return nullptr;
  }
  return new (tag ? tag : "DelayDeleteTask") DelayDeleteTask(top, object, deleter);
}

DelayDeleteTask::DelayDeleteTask(ovn::TaskBase* parent, void* object, Deleter deleter)
    : ovn::TaskBase(parent, "DelayDeleteTask", 0, 0), object_(object), deleter_(deleter) {}

DelayDeleteTask::~DelayDeleteTask() {
  if (object_ && deleter_) deleter_(object_);
}

void DelayDeleteTask::execute(float) { kill(); }

}  // namespace vask
