#include "game/event/runtime/event_invoker.h"

#include <cstdio>
#include <new>

#include "engine/app/script/script_manager.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/simple_string.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

EventInvoker* instance = nullptr;

bool eventTaskState(const char* name, std::int32_t* state) {
  const EventTask* task = instance ? instance->findTask(name) : nullptr;
  if (!task) return false;
  *state = task->state();
  return true;
}

}  // namespace

void EventInvoker::createInstance() {
  if (instance) return;
  void* block = ovn::memory::allocate(sizeof(EventInvoker), "EventInvoker::createInstance", 0);
  if (!block) return;
  instance = new (block) EventInvoker();
  ovn::ScriptManager::setEventTaskLookup(&eventTaskState);
}

EventInvoker* EventInvoker::getInstance() { return instance; }

void EventInvoker::destroyInstance() {
  if (!instance) return;
  ovn::ScriptManager::setEventTaskLookup(nullptr);
  instance->~EventInvoker();
  ovn::memory::release(instance);
  instance = nullptr;
}

EventInvoker::~EventInvoker() {
  for (EventTask* task : tasks_) delete task;
  tasks_.clear();
}

EventTask* EventInvoker::addEventTask(const char* scriptName, std::int32_t, std::int32_t, const char*, bool,
                                      const TaskOptions&) {
  if (!scriptName) return nullptr;
  const ovn::SimpleString eventId = ovn::removeExtension(ovn::SimpleString(scriptName));
  if (EventTask* existing = findTaskByHash(ovn::crc32String(eventId.c_str()))) return existing;
  auto* task = new EventTask(scriptName);
  tasks_.push(task);
  return task;
}

EventTask* EventInvoker::findTaskByHash(std::uint32_t nameId) const {
  for (EventTask* task : tasks_) {
    if (task->eventIdNameId() == nameId) return task;
  }
  return nullptr;
}

bool EventInvoker::isPlayingMode(std::int32_t mode) const {
  if (mode < EventTask::kModeNormal || mode > EventTask::kModeQuick) return false;
  for (const EventTask* task : tasks_) {
    if (task->coroutineMode() == mode && task->isPlaying()) return true;
  }
  return false;
}

std::int32_t EventInvoker::currentMode() const {
  for (const EventTask* task : tasks_) {
    if (task->isPlaying()) return task->coroutineMode();
  }
  return -1;
}

EventTask* EventInvoker::findTask(const char* name) const {
  if (!name) return nullptr;
  if (EventTask* task = findTaskByHash(ovn::crc32String(name))) return task;
  char oldName[64];
  std::snprintf(oldName, sizeof(oldName), "old_%s", name);
  if (findTaskByHash(ovn::crc32String(oldName))) return nullptr;
  if (name[0] == '\0') return nullptr;
  const ovn::SimpleString bare = ovn::removeExtension(ovn::SimpleString(name));
  EventTask* task = findTaskByHash(ovn::crc32String(bare.c_str()));
  if (task) {
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->addFormat("[warning][EventInvoker] getEventTask() must process with eventId [%s]\n", name);
    }
  }
  return task;
}

}  // namespace vask
