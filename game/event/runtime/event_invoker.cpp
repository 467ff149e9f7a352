#include "game/event/runtime/event_invoker.h"

#include <lua.hpp>

#include <cstdio>
#include <new>

#include "engine/app/script/script_manager.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/simple_string.h"
#include "engine/diag/crash_info.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/runtime/event_actor_camera.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_script.h"
#include "game/event/runtime/event_services.h"
#include "game/event/runtime/event_stack.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

EventInvoker* instance = nullptr;
constexpr std::uint32_t kPauseMaskEvent = 4;
constexpr const char* kListFunction = "loadEventScriptList";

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

EventInvoker::EventInvoker() {
  tasks_.setGrowth(2.0f);
  registerEventGlobals();
  if (!EventActorCamera::getInstance()) {
    void* block = ovn::memory::allocate(sizeof(EventActorCamera), "EventActorCamera", 0);
    if (block) {
      ownCamera_ = new (block) EventActorCamera();
      ownCamera_->setReady(true);
    }
  }
  stack_ = new ("EventStackList") EventStackList(true);
  factory_ = new ("EventActorFactory") EventActorFactory();
  observer_ = new ("EventStateObserver") EventStateObserver();
  reset();
}

EventInvoker::~EventInvoker() {
  deleteTasks();
  delete stack_;
  delete factory_;
  delete observer_;
  if (ownCamera_) {
    ownCamera_->~EventActorCamera();
    ovn::memory::release(ownCamera_);
  }
}

EventActorCamera* EventInvoker::camera() const { return EventActorCamera::getInstance(); }

void EventInvoker::deleteTasks() {
  current_ = nullptr;
  lastDeclared_ = nullptr;
  for (EventTask* task : tasks_) delete task;
  tasks_.clear();
}

// ---- Lifecycle ----

void EventInvoker::reset() {
  listLoadResult_ = -1;
  tasks_.clear();
  loaderStep_ = -1;
  eventMode_ = 0;
  startGate_ = false;
  current_ = nullptr;
  lastDeclared_ = nullptr;
  previousTopPriority_ = kNoPriority;
  topPriority_ = kNoPriority;
  stackIdle_ = true;
  pauseLower_ = false;
}

void EventInvoker::setScriptList(const ovn::SimpleVector<ovn::SimpleString>& listNames,
                                 const ovn::SimpleVector<ovn::SimpleString>& eventNames) {
  registerEventGlobals();
  event_services::setGameFlag(0);
  listNames_.clear();
  for (const ovn::SimpleString& name : listNames) listNames_.push(name);
  for (const ovn::SimpleString& name : eventNames) declareEventScript(name.c_str());
  loaderStep_ = 0;
  listLoadResult_ = 0;
}

void EventInvoker::addScriptName(const char* name) {
  if (!name) return;
  listNames_.setGrowth(2.0f);
  listNames_.push(ovn::SimpleString(name));
}

void EventInvoker::clearAll() {
  if (factory_) factory_->clear();
  deleteTasks();
  if (observer_) {
    observer_->resetAll();
    observer_->clearNameObservers();
  }
  if (stack_) stack_->clear();
  reset();
  if (EventActorCamera* shared = camera()) shared->reset();
}

bool EventInvoker::isReady() const { return !factory_ || !factory_->isLoading(); }

// ---- Per frame ----

void EventInvoker::update(float dt) {
  if (event_services::isPauseRequested(kPauseMaskEvent)) return;
  if (listLoadResult_ == 0) loaderStep();
  if (listLoadResult_ == 1) {
    taskPass();
    steppingPass(dt);
    updatePriorities();
  }
}

void EventInvoker::drawActors(float dt) {
  if (factory_) factory_->draw(dt);
}

void EventInvoker::loaderStep() {
  switch (loaderStep_) {
    case 0:
      if (listNames_.count() > 0) {
        ovn::SimpleString path = listNames_[0];
        path.appendCStr(".luac");
        // Each list script defines the function when it runs: one that
        // fails to must not run an earlier list's declarations again.
        if (lua_State* L = ovn::ScriptSystem::mainState()) {
          lua_pushnil(L);
          lua_setglobal(L, kListFunction);
        }
        listScript_.load(path.c_str(), 1);
        loaderStep_ = 1;
      } else {
        addPlay3dEventTask();
        loaderStep_ = 2;
      }
      break;
    case 1: {
      if (listScript_.isLoading()) break;
      ovn::ScriptObject* object = listScript_.script() ? listScript_.script() : listScript_.getScript(true);
      if (object) runScriptFunctionOnce(object, kListFunction);
      if (listNames_.count() > 0) listNames_.eraseAt(0);
      loaderStep_ = 0;
      break;
    }
    case 2: {
      bool loading = false;
      EventTask* previous = current_;
      for (std::uint32_t i = 0; i < tasks_.count(); ++i) {
        EventTask* task = tasks_[i];
        if (task->state() != EventTask::kStateLoading) continue;
        current_ = task;
        task->update(0.0f);
        loading = loading || task->state() == EventTask::kStateLoading;
      }
      current_ = previous;
      if (!loading) loaderStep_ = 3;
      break;
    }
    case 3:
      listScript_.release(false);
      listScript_.releaseScript();
      listLoadResult_ = 1;
      loaderStep_ = -1;
      break;
    default: break;
  }
}

void EventInvoker::notifyPlaying(const EventTask& task, bool wasPlaying) {
  if (!observer_ || task.isPlaying() == wasPlaying) return;
  if (wasPlaying) {
    observer_->notifyStopped(task);
  } else {
    observer_->notifyStarted(task);
  }
}

void EventInvoker::taskPass() {
  if (stackIdle_ && stack_ && stack_->count() > 0) {
    std::int32_t stackedTop = kNoPriority;
    bool anyStacked = false;
    for (const EventTask* task : tasks_) {
      if (task->stackOrder() > 0 && task->isActive()) {
        stackedTop = anyStacked && stackedTop > task->priority() ? stackedTop : task->priority();
        anyStacked = true;
      }
    }
    EventStackInfo* entry = stack_->top();
    if (entry && (!anyStacked || stackedTop < entry->priority)) {
      if (EventTask* task = findTaskByHash(entry->eventNameId)) {
        if (entry->arguments) task->setArguments(*entry->arguments);
        startTask(task, entry->triggerKind, entry->skipNow);
      }
      stack_->popTop();
    }
  }
  const bool rose = previousTopPriority_ < topPriority_;
  const bool fell = topPriority_ < previousTopPriority_;
  bool wantsMode = false;
  for (std::uint32_t i = 0; i < tasks_.count(); ++i) {
    EventTask* task = tasks_[i];
    current_ = task;
    if (rose && task->priority() < topPriority_) {
      if (pauseLower_) {
        task->pushRequestPause();
      } else {
        task->pushRequestByKind(task->interruptKind());
      }
    }
    if (fell && task->priority() == topPriority_) task->pushRequestResume();
    const bool wasPlaying = task->isPlaying();
    task->processRequests();
    notifyPlaying(*task, wasPlaying);
    if (task->isPlaying() && task->isBlocking()) wantsMode = true;
  }
  current_ = nullptr;
  // The event mode that a blocking event asks for is entered by the event
  // mode's own machine; until it is active, blocking events wait in their
  // starting state.
  if (wantsMode) stackIdle_ = false;
  pauseLower_ = false;
}

void EventInvoker::steppingPass(float dt) {
  bool blocking = false;
  for (std::uint32_t i = 0; i < tasks_.count(); ++i) {
    EventTask* task = tasks_[i];
    current_ = task;
    const bool wasPlaying = task->isPlaying();
    task->update(dt);
    notifyPlaying(*task, wasPlaying);
    if (task->isActive() && task->isBlocking()) blocking = true;
  }
  current_ = nullptr;
  if (factory_) factory_->update(dt);
  if (!blocking) stackIdle_ = true;
}

void EventInvoker::updatePriorities() {
  previousTopPriority_ = topPriority_;
  std::int32_t top = kNoPriority;
  for (const EventTask* task : tasks_) {
    if (task->isActive() && task->priority() > top) top = task->priority();
  }
  topPriority_ = top;
}

// ---- Task registry ----

EventTask* EventInvoker::addEventTask(const char* scriptName, std::int32_t priority, std::int32_t interruptKind,
                                      const char* callerName, bool startNow, const TaskOptions& options) {
  if (!scriptName) return nullptr;
  const ovn::SimpleString eventId = ovn::removeExtension(ovn::SimpleString(scriptName));
  if (EventTask* existing = findTaskByHash(ovn::crc32String(eventId.c_str()))) return existing;
  EventTask* task = new ("EventTask") EventTask(scriptName);
  if (!task) return nullptr;
  task->setPriority(priority);
  task->setInterruptKind(interruptKind);
  task->setSkipType(static_cast<std::uint32_t>(options.skipType) > 2 ? 0 : options.skipType);
  if (options.stackOrder != 0) task->setStackOrder(options.stackOrder);
  if (startNow) task->pushRequestStart();
  task->setCallerName(callerName);
  tasks_.push(task);
  lastDeclared_ = task;
  return task;
}

std::int32_t EventInvoker::requestEventScript(const char* name, std::int32_t priority, std::int32_t interruptKind) {
  addEventTask(name, priority, interruptKind, nullptr, false, TaskOptions{});
  return 0;
}

EventTask* EventInvoker::declareEventScript(const char* scriptName) {
  return addEventTask(scriptName, 2, 0, nullptr, false, TaskOptions{});
}

void EventInvoker::addPlay3dEventTask() {
  if (!EventManager::getInstance() || findTask(kPlay3dEventName)) return;
  addEventTask(kPlay3dEventName, 10, 0, nullptr, false, TaskOptions{});
}

void EventInvoker::addEntry(const char* entryName, const char* scriptName) {
  const std::uint32_t entryId = ovn::crc32String(entryName ? entryName : "");
  for (const Entry& entry : entries_) {
    if (entry.entryId == entryId && entry.scriptId != 0) return;
  }
  entries_.push(Entry{entryId, ovn::crc32String(scriptName ? scriptName : "")});
}

std::uint32_t EventInvoker::entryScriptId(std::uint32_t entryId) const {
  for (const Entry& entry : entries_) {
    if (entry.entryId == entryId) return entry.scriptId;
  }
  return 0;
}

// ---- Starting ----

bool EventInvoker::startEventByHash(std::uint32_t nameId, std::int32_t triggerKind, bool skipNow,
                                    std::uint32_t stackTag) {
  EventTask* task = findTaskByHash(nameId);
  if (!task) return false;
  if (task->stackOrder() > 0) {
    if (stack_) {
      stack_->pushById(task->stackOrder(), task->eventIdNameId(), task->priority(), skipNow, triggerKind, nullptr,
                       stackTag);
    }
    return true;
  }
  return startTask(task, triggerKind, skipNow);
}

bool EventInvoker::startEvent(const char* name, std::int32_t triggerKind, bool skipNow, std::uint32_t stackTag) {
  if (!name) return false;
  return startEventByHash(ovn::crc32String(name), triggerKind, skipNow, stackTag);
}

bool EventInvoker::startEventWithArguments(const char* name, const CommandArgumentList& arguments,
                                           std::int32_t triggerKind, bool skipNow, std::uint32_t stackTag) {
  EventTask* task = findTask(name);
  if (!task) return false;
  if (task->stackOrder() > 0) {
    if (stack_) {
      stack_->pushById(task->stackOrder(), task->eventIdNameId(), task->priority(), skipNow, triggerKind,
                       &arguments, stackTag);
    }
    return true;
  }
  task->setArguments(arguments);
  return startTask(task, triggerKind, skipNow);
}

bool EventInvoker::startEventByAlias(const char* entryName, std::int32_t triggerKind, bool skipNow,
                                     std::uint32_t stackTag) {
  const std::uint32_t entryId = ovn::crc32String(entryName ? entryName : "");
  return startEventByHash(entryScriptId(entryId), triggerKind, skipNow, stackTag);
}

bool EventInvoker::startTask(EventTask* task, std::int32_t triggerKind, bool skipNow) {
  // The area check follows fallbacks; a chain of fallbacks that comes back
  // to a task already tried fails instead of looping.
  if (!task || task->hasLoadFailed()) return false;
  for (std::uint32_t tried = 0; task; ++tried) {
    if (task->requiredArea().empty() || !event_services::areaLoaderExists() ||
        event_services::isAreaReady(ovn::crc32String(task->requiredArea().c_str()))) {
      break;
    }
    if (tried >= tasks_.count()) return false;
    task = task->fallbackEvent().empty() ? nullptr : findTask(task->fallbackEvent().c_str());
  }
  if (!task || task->hasLoadFailed()) return false;
  const std::int32_t state = task->state();
  if (state != EventTask::kStateLoaded && state != EventTask::kStateFailed && state != EventTask::kStateFinished) {
    if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
      char text[128];
      std::snprintf(text, sizeof text, "StartEventFailure %s is already playing", task->eventId().c_str());
      errors->add(text, false, false);
    }
    return false;
  }
  EventTask* previous = current_;
  current_ = task;
  task->pushRequestStart();
  task->setTriggerKind(triggerKind);
  if (skipNow) task->pushRequestSkip(true);
  if (task->priority() < topPriority_) task->pushRequestPause();
  if (task->priority() > topPriority_) topPriority_ = task->priority();
  if (triggerKind == 0 || triggerKind == 1) pauseLower_ = true;
  current_ = previous;
  ovn::COREDUMPED_INFO::addRecentName(task->eventId().c_str());
  return true;
}

// ---- Stopping ----

void EventInvoker::stopAllEvents(bool pausedOnly) {
  for (EventTask* task : tasks_) {
    if (task->state() == EventTask::kStatePaused || (!pausedOnly && task->isPlaying())) {
      task->pushRequestByKind(task->interruptKind());
    }
  }
  if (stack_) stack_->clear();
}

void EventInvoker::stopEvent(const char* name) {
  EventTask* task = findTask(name);
  if (task && task->isActive()) task->pushRequestByKind(task->interruptKind());
  if (stack_) stack_->clear();
}

void EventInvoker::cancelStackedEvent(std::uint32_t stackTag) {
  if (stack_) stack_->removeByTag(stackTag);
}

// ---- Lookup and queries ----

EventTask* EventInvoker::findTaskByHash(std::uint32_t nameId) const {
  for (EventTask* task : tasks_) {
    if (task->eventIdNameId() == nameId) return task;
  }
  return nullptr;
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

bool EventInvoker::isAnyEventPlaying() const {
  return observer_ && (observer_->isPlaying(EventStateObserver::kModeNormal) ||
                       observer_->isPlaying(EventStateObserver::kModeQuick) ||
                       observer_->isPlaying(EventStateObserver::kModeSeamless));
}

bool EventInvoker::isPlayingMode(std::int32_t mode) const {
  if (mode < EventTask::kModeNormal || mode > EventTask::kModeQuick) return false;
  for (const EventTask* task : tasks_) {
    if (task->coroutineMode() == mode && task->isPlaying()) return true;
  }
  return false;
}

bool EventInvoker::isPlayingTrigger(std::int32_t kind) const {
  const std::int32_t index = EventStateObserver::triggerIndex(kind);
  return index >= 0 && observer_ && observer_->isPlaying(index);
}

bool EventInvoker::isEventRunning(const char* name) const {
  const EventTask* task = findTask(name);
  return task && task->isPlaying();
}

bool EventInvoker::isEventStarting(const char* name) const {
  if (!name) {
    for (const EventTask* task : tasks_) {
      if (task->state() == EventTask::kStateStarting) return true;
    }
    return false;
  }
  const EventTask* task = findTask(name);
  return task && task->state() == EventTask::kStateStarting;
}

bool EventInvoker::isTriggerKindStarting(std::int32_t kind) const {
  for (const EventTask* task : tasks_) {
    if (task->triggerKind() == kind && task->state() == EventTask::kStateStarting) return true;
  }
  return false;
}

bool EventInvoker::isEventDone(const char* name) const {
  const EventTask* task = findTask(name);
  return task && (task->state() == EventTask::kStateFailed || task->state() == EventTask::kStateFinished);
}

bool EventInvoker::areTriggerEventsDone(std::int32_t kind) const {
  for (const EventTask* task : tasks_) {
    if (task->triggerKind() != kind) continue;
    if (task->state() != EventTask::kStateFailed && task->state() != EventTask::kStateFinished) return false;
  }
  return true;
}

bool EventInvoker::isEventSkippingOrStarted(const char* name) const {
  const EventTask* task = findTask(name);
  return task && (task->state() == EventTask::kStateSkipping || task->isSkipOnStart());
}

bool EventInvoker::isSkippableEventRunning() const {
  for (const EventTask* task : tasks_) {
    if (task->state() == EventTask::kStateRunning && task->isSkippable()) return true;
  }
  return false;
}

std::int32_t EventInvoker::currentMode() const {
  for (const EventTask* task : tasks_) {
    if (task->isPlaying()) return task->coroutineMode();
  }
  return -1;
}

// ---- Observers ----

std::uint32_t EventInvoker::addNameObserver(const char* name) {
  return observer_ ? observer_->addNameObserver(name) : 0;
}

void EventInvoker::removeNameObserver(std::uint32_t id) {
  if (observer_) observer_->removeNameObserver(id);
}

bool EventInvoker::isNameObserverPlaying(std::uint32_t id) const { return observer_ && observer_->isNamePlaying(id); }

void EventInvoker::notifyTaskBegun(const EventTask& task) {
  if (observer_) observer_->notifyTaskBegun(task);
}

void EventInvoker::setReplaceText(const char* eventName, const char* key, const char* text) {
  if (EventTask* task = findTask(eventName)) task->setReplaceText(key, text);
}

}  // namespace vask
