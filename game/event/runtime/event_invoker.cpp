/*
 * Runs a stage's scripted events: it declares tasks from scripts, starts and stops them by
 * priority, and switches the shared event mode around the blocking ones. update drives a frame:
 * the loader first, then requests, mode entry, task stepping, mode leave and the new top priority,
 * in that order. A start, stop or pause is a request pushed onto a task and taken up when taskPass
 * processes it. eventMode_ goes 0 (off), 1 (entering), 2 (active), 3 (leaving), with onMessage
 * supplying the acknowledgements that entry waits for. Actors and the camera are reached through
 * function tables whose entries may be null.
 */
#include "game/event/runtime/event_invoker.h"

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <new>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/script/script_manager.h"
#include "engine/app/timer.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/simple_string.h"
#include "engine/diag/crash_info.h"
#include "engine/render/config/render_config.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_script.h"
#include "game/event/runtime/event_services.h"
#include "game/event/runtime/event_stack.h"
#include "game/event/runtime/event_task.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/subtask/event_effect.h"
#include "game/database/hero_data.h"
#include "game/event/command/event_command_base.h"
#include "game/event/command/event_command_camera.h"
#include "game/net/net_matching.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

EventInvoker* invokerInstance = nullptr;
constexpr std::uint32_t kPauseMaskEvent = 4;
constexpr const char* kListFunction = "loadEventScriptList";
constexpr std::int32_t kFadeChannel = 1;
constexpr std::int32_t kSpecialActionId = 1;
constexpr std::uint32_t kAllSceneEffectGroups = 255;

// Spreads a packed 0xAARRGGBB colour into red, green, blue and alpha floats of 0 to 1. 0xFF8000FF
// gives 128 / 255 = about 0.502, then 0, 1 and 1.
void argbToFloats(std::uint32_t argb, float out[4]) {
  out[0] = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFFu) / 255.0f;
  out[3] = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
}

// tag: the request's tag for an answer (a requester counts only answers
// with its own), 0 for the invoker's own notices.
void invokerPost(std::int32_t code, std::int32_t routing, std::int32_t tag = 0) {
  message::sendMessageData({EventInvoker::kCategory, code, tag}, routing, false);
}

// Answers the script manager's lookup. The state is written just when the task exists, so the
// caller must test the result first.
bool eventTaskState(const char* name, std::int32_t* state) {
  const EventTask* task = invokerInstance ? invokerInstance->findTask(name) : nullptr;
  if (!task) return false;
  *state = task->state();
  return true;
}

}  // namespace

// The constructor runs before invokerInstance is assigned, so code it calls still gets null from
// getInstance. When the allocation fails no lookup is installed, and a later call tries again.
void EventInvoker::createInstance() {
  if (invokerInstance) return;
  void* block = ovn::memory::allocate(sizeof(EventInvoker), "EventInvoker::createInstance", 0);
  if (!block) return;
  invokerInstance = new (block) EventInvoker();
  ovn::ScriptManager::setEventTaskLookup(&eventTaskState);
}

EventInvoker* EventInvoker::getInstance() { return invokerInstance; }

// The lookup goes first, so no script query reaches an invoker being destroyed. The pointer is
// cleared last, so getInstance still answers while the destructor deletes the tasks.
void EventInvoker::destroyInstance() {
  if (!invokerInstance) return;
  ovn::ScriptManager::setEventTaskLookup(nullptr);
  invokerInstance->~EventInvoker();
  ovn::memory::release(invokerInstance);
  invokerInstance = nullptr;
}

EventInvoker::EventInvoker()
    : subscription_(-1, [this](const message::messageData& message) { onMessage(message); }),
      requestAnswer_(kCategory) {
  requestAnswer_.setDeferredReply(kCodeEventRequest, kCodeEventRequestDone);
  requestAnswer_.setDeferredNotice([this](const message::messageData& message) { onEventRequest(message); });
  // Every pending request is answered, except that a request whose event
  // did not start answers only itself (the newest): the others wait for the
  // end of their events.
  requestAnswer_.setReplyFilter([this](std::uint32_t, const message::messageData& request, const message::appendData&) {
    // Comparing addresses, not contents, picks the very request that was queued last even when two
    // requests are equal. This needs the filter to be handed the stored request itself.
    if (!answerNewestOnly_) return true;
    const auto& pending = requestAnswer_.pending();
    return pending.count() > 0 && &pending[pending.count() - 1].request == &request;
  });
  tasks_.setGrowth(2.0f);
  registerEventGlobals();
  // The camera is kept with the table that made it, and is made just when that table can also
  // destroy it. From then on a set camera_ means a set cameraSide_ too, which the camera calls
  // below rely on.
  if (const EventActorSide* side = getEventActorSide()) {
    if (side->createCamera && side->destroyCamera) {
      camera_ = side->createCamera();
      if (camera_) cameraSide_ = side;
    }
  }
  stack_ = new ("EventStackList") EventStackList(true);
  ensureFactory();
  observer_ = new ("EventStateObserver") EventStateObserver();
  reset();
}

// Tasks are deleted while the stack, the factory, the observer and the camera still exist, so
// nothing a task destructor touches among them is already gone.
EventInvoker::~EventInvoker() {
  clearEventCameraLogs();
  deleteTasks();
  delete stack_;
  if (factory_ && factorySide_ && factorySide_->destroyFactory) factorySide_->destroyFactory(factory_);
  factory_ = nullptr;
  delete observer_;
  if (camera_) cameraSide_->destroyCamera(camera_);
  camera_ = nullptr;
}

void EventInvoker::setCameraEnd(std::int32_t mode, float time) {
  if (camera_ && cameraSide_->setCameraEnd) cameraSide_->setCameraEnd(camera_, mode, time);
}

// ---- Actors ----

EventActorFactory* EventInvoker::ensureFactory() {
  if (factory_) return factory_;
  // Tried again on each call while no factory exists, so a table installed after the constructor
  // ran is still picked up by findActor. A table lacking either function is refused, since its
  // factory could not be destroyed later.
  const EventActorSide* side = getEventActorSide();
  if (!side || !side->createFactory || !side->destroyFactory) return nullptr;
  factory_ = side->createFactory();
  if (factory_) factorySide_ = side;
  return factory_;
}

// Goes to the table's create, which makes a missing actor or shares an existing one; releaseActor
// is the matching drop. The camera is answered directly, takes no count and is never made here.
EventActor* EventInvoker::findActor(std::int32_t kind, const char* name, std::int32_t index, std::int32_t flags) {
  if (kind == kCameraActorKind) return camera_;
  EventActorFactory* factory = ensureFactory();
  if (!factory || !factorySide_->create) return nullptr;
  return factorySide_->create(factory, kind, name, index, flags);
}

// A pure lookup that builds neither factory nor actor, so it can stay const.
EventActor* EventInvoker::findActorByHash(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const {
  if (kind == kCameraActorKind) return camera_;
  if (!factory_ || !factorySide_->find) return nullptr;
  return factorySide_->find(factory_, kind, nameId, index);
}

void EventInvoker::releaseActor(std::int32_t kind, const char* name, std::int32_t index) {
  if (kind == kCameraActorKind || !factory_ || !factorySide_->release) return;
  factorySide_->release(factory_, kind, name, index);
}

// A missing factory or table entry counts as ready, so callers waiting on actors are not held up
// for ever.
bool EventInvoker::areAllActorsReady() const {
  return !factory_ || !factorySide_->areAllReady || factorySide_->areAllReady(factory_);
}

bool EventInvoker::areAllActorsValid() const {
  return !factory_ || !factorySide_->areAllValid || factorySide_->areAllValid(factory_);
}

void EventInvoker::startActorsOnce() {
  if (factory_ && factorySide_->startOnceAll) factorySide_->startOnceAll(factory_);
}

void EventInvoker::suspendActors() {
  if (factory_ && factorySide_->suspendAll) factorySide_->suspendAll(factory_);
}

void EventInvoker::resumeActors() {
  if (factory_ && factorySide_->resumeAll) factorySide_->resumeAll(factory_);
}

std::int32_t EventInvoker::notifyTalkStart(std::int32_t charaId, std::uint8_t flag, std::int32_t value,
                                           std::uint32_t nameId) {
  if (!factory_ || !factorySide_->notifyTalkStart) return 0;
  return factorySide_->notifyTalkStart(factory_, charaId, flag, value, nameId);
}

void EventInvoker::notifyTalkEnd() {
  if (factory_ && factorySide_->notifyTalkEnd) factorySide_->notifyTalkEnd(factory_);
}

bool EventInvoker::actorReleaseFlag() const {
  return !factory_ || !factorySide_->releaseOnZero || factorySide_->releaseOnZero(factory_);
}

void EventInvoker::deleteTasks() {
  // Both pointers refer to tasks in the list, so they are dropped before the objects go and
  // nothing reached from a task destructor can follow them.
  current_ = nullptr;
  lastDeclared_ = nullptr;
  for (EventTask* task : tasks_) delete task;
  tasks_.clear();
}

// ---- Lifecycle ----

void EventInvoker::reset() {
  // -1 means no list is in work, 0 loading and 1 loaded; update runs the loader at 0 and the task
  // passes at 1.
  listLoadResult_ = -1;
  eventWorldMatrix_ = ovn::math::matrixIdentity();
  // Drops the pointers without deleting the tasks. clearAll therefore calls deleteTasks first, and
  // the constructor gets here while the list is still empty.
  tasks_.clear();
  loaderStep_ = -1;
  eventMode_ = 0;
  cameraStarted_ = false;
  actorAckA_ = false;
  actorAckB_ = false;
  gadgetAck_ = false;
  entryTimer_ = 0.0f;
  startGate_ = false;
  startGateTimer_ = 0.0f;
  specialHold_ = SpecialHold{};
  current_ = nullptr;
  lastDeclared_ = nullptr;
  previousTopPriority_ = kNoPriority;
  topPriority_ = kNoPriority;
  stackIdle_ = true;
  pauseLower_ = false;
  skipAllState_ = kSkipAllIdle;
}

void EventInvoker::setScriptList(const ovn::SimpleVector<ovn::SimpleString>& listNames,
                                 const ovn::SimpleVector<ovn::SimpleString>& eventNames) {
  registerEventGlobals();
  event_services::setGameFlag(0);
  listNames_.clear();
  for (const ovn::SimpleString& name : listNames) listNames_.push(name);
  // Names given directly are declared at once, ahead of whatever the list scripts declare. As
  // addEventTask keeps an existing task, these win when both name the same event.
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
  // A stage reset in mid-event hands everything back at once: the enemies'
  // event stop, area loading and the player must not stay held.
  // An entry under way is left as an active mode is: whoever took 100001
  // waits for 100005.
  if (eventMode_ == 1) eventMode_ = 2;
  // These tests run one after another: leaveEventMode turns 2 into 3, and completeLeave turns 3
  // into 0 in the same call. The waits in leaveStep for the fade and the camera are bypassed.
  if (eventMode_ == 2) leaveEventMode();
  if (eventMode_ == 3) completeLeave();
  // The actors are cleared after the mode is left, because leaveEventMode still calls on the
  // factory to finish them.
  if (factory_ && factorySide_->clear) factorySide_->clear(factory_);
  deleteTasks();
  if (observer_) {
    observer_->resetAll();
    observer_->clearNameObservers();
  }
  if (stack_) stack_->clear();
  reset();
  if (camera_ && cameraSide_->resetCamera) cameraSide_->resetCamera(camera_);
  clearEventCameraLogs();
}

// ---- Camera shots ----

EventCommandCamera_SetNewEventCamera_Log* EventInvoker::addNewEventCameraLog(
    const char* name, const EventCommandCamera_SetNewEventCamera& shot) {
  // The first shot logged under a name stays; a null or repeated name and a failed allocation give
  // null. The list owns the log, and clearEventCameraLogs deletes it.
  if (!name || findEventCameraLog(name)) return nullptr;
  auto* log = new ("EventCommandCamera_SetNewEventCamera_Log")
      EventCommandCamera_SetNewEventCamera_Log(shot, ovn::crc32String(name));
  if (log) cameraLogs_.push(log);
  return log;
}

const EventCommandCamera_SetNewEventCamera_Log* EventInvoker::findEventCameraLog(const char* name) const {
  if (!name) return nullptr;
  const std::uint32_t id = ovn::crc32String(name);
  for (std::uint32_t i = 0; i < cameraLogs_.count(); ++i) {
    if (cameraLogs_[i]->logNameId_ == id) return cameraLogs_[i];
  }
  return nullptr;
}

void EventInvoker::clearEventCameraLogs() {
  for (std::uint32_t i = 0; i < cameraLogs_.count(); ++i) delete cameraLogs_[i];
  cameraLogs_.clear();
}

bool EventInvoker::isReady() const { return !factory_ || !factorySide_->isBusy || !factorySide_->isBusy(factory_); }

// ---- Per frame ----

void EventInvoker::update(float dt) {
  // A pause returns before the two timers as well, so the start gate and the screen fade stand
  // still together with the tasks.
  if (event_services::isPauseRequested(kPauseMaskEvent)) return;
  if (listLoadResult_ == 0) loaderStep();
  // Tested afresh rather than with an else: the frame in which loaderStep sets the result to 1
  // also runs the first passes.
  if (listLoadResult_ == 1) {
    // The order matters: taskPass may request the mode that entryStep advances, steppingPass may
    // end the mode that leaveStep completes, and updatePriorities must see the states that both
    // passes left behind.
    taskPass();
    entryStep(dt);
    steppingPass(dt);
    leaveStep();
    updatePriorities();
  }
  updateStartGate(dt);
  updateScreenFade(dt);
}

void EventInvoker::drawActors(float dt) {
  if (factory_ && factorySide_->draw) factorySide_->draw(factory_, dt);
}

void EventInvoker::loaderStep() {
  // Steps 0 and 1 alternate over the list names, 2 waits for the tasks to load and 3 finishes. Two
  // list names run 0, 1, 0, 1, 0, 2, 3, so loading takes at least seven updates.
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
      // The name is dropped whether or not a script came out, so a list that fails to load cannot
      // stall the rest.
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
        // A zero step lets the loading advance without any event time passing. current_ names the
        // task meanwhile and is put back after the loop.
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
  // Reports changes only: a task whose playing state is the same before and after a step tells the
  // observer nothing.
  if (!observer_ || task.isPlaying() == wasPlaying) return;
  if (wasPlaying) {
    observer_->notifyStopped(task);
  } else {
    observer_->notifyStarted(task);
  }
}

void EventInvoker::taskPass() {
  // Starts at most one stacked event a pass, and none while a blocking event keeps stackIdle_
  // false.
  if (stackIdle_ && stack_ && stack_->count() > 0) {
    std::int32_t stackedTop = kNoPriority;
    bool anyStacked = false;
    for (const EventTask* task : tasks_) {
      if (task->stackOrder() > 0 && task->isActive()) {
        // Finds the highest priority among the active stacked tasks; anyStacked makes the first
        // one count whatever its value. With 2 and 5 active the result is 5, so an entry of
        // priority 5 waits and one of 6 starts.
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
      // Popped after its arguments and flags were used, as the entry belongs to the stack. It goes
      // even when the task is missing or refuses to start, so it cannot block the entries behind
      // it.
      stack_->popTop();
    }
  }
  // Say tasks of priority 2 run and one of 10 is started, which lifts topPriority_ from 2 to 10.
  // This pass sees the rise and interrupts the 2s. When the 10 has ended, updatePriorities leaves
  // a previous top of 10 and a top of 2, and the next pass sees the fall and resumes the 2s.
  const bool rose = previousTopPriority_ < topPriority_;
  const bool fell = topPriority_ < previousTopPriority_;
  bool wantsMode = false;
  bool quick = false;
  bool characterStatus = false;
  const bool skipAll = skipAllState_ == kSkipAllRequested;
  // The actors stay suspended until steppingPass finds the skip finished and resumes them.
  if (skipAll && factory_ && factorySide_->suspendAll) factorySide_->suspendAll(factory_);
  for (std::uint32_t i = 0; i < tasks_.count(); ++i) {
    EventTask* task = tasks_[i];
    current_ = task;
    // Seamless events and those of skip type 2 let an unforced skip pass.
    if (skipAll) task->pushRequestSkip(false);
    if (rose && task->priority() < topPriority_) {
      // pauseLower_, set by a start of trigger kind 0 or 1, replaces each lower task's own
      // interrupt kind with a pause.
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
    if (task->isPlaying() && task->isBlocking()) {
      wantsMode = true;
      quick = quick || task->coroutineMode() == EventTask::kModeQuick;
      characterStatus = characterStatus || task->characterStatus();
    }
  }
  current_ = nullptr;
  // Until the event mode is active, blocking events wait in their starting
  // state.
  if (wantsMode) {
    stackIdle_ = false;
    enterEventMode(quick, characterStatus);
  }
  // One pass uses the flag up, so a later rise goes by the interrupt kinds again unless a new
  // start sets it.
  pauseLower_ = false;
  if (skipAll) skipAllState_ = kSkipAllSkipping;
}

void EventInvoker::steppingPass(float dt) {
  bool blocking = false;
  bool skipping = false;
  // The count is read again on every turn, so a task declared by another task's step is reached in
  // this same pass.
  for (std::uint32_t i = 0; i < tasks_.count(); ++i) {
    EventTask* task = tasks_[i];
    current_ = task;
    const bool wasPlaying = task->isPlaying();
    task->update(dt);
    notifyPlaying(*task, wasPlaying);
    if (task->isActive() && task->isBlocking()) blocking = true;
    if (task->state() == EventTask::kStateSkipping || task->isSkipOnStart()) skipping = true;
  }
  current_ = nullptr;
  // cameraStarted_ stays true through mode 3, so the camera is still stepped while it hands the
  // view back.
  if (cameraStarted_) {
    if (camera_ && cameraSide_->updateCamera) cameraSide_->updateCamera(camera_, dt);
  }
  if (factory_ && factorySide_->update) factorySide_->update(factory_, dt);
  // Checked after all tasks have stepped. Either condition ends the skip, so a non-blocking event
  // that is still skipping does not keep the actors suspended once the last blocking one is over.
  if (skipAllState_ == kSkipAllSkipping && (!skipping || !blocking)) {
    skipAllState_ = kSkipAllIdle;
    if (EventSkipManager* skip = EventSkipManager::getInstance()) skip->finish();
    if (factory_ && factorySide_->resumeAll) factorySide_->resumeAll(factory_);
  }
  // The event mode is left one pass after the last blocking event ended,
  // and only when nothing started it again.
  if (!blocking) {
    // The first idle pass sets stackIdle_, which lets the next taskPass start a stacked event. If
    // that event blocks, the mode is kept without a break; otherwise the second idle pass leaves
    // it. In mode 1 leaveEventMode does nothing, so an entry under way finishes first.
    if (!stackIdle_) {
      stackIdle_ = true;
    } else {
      leaveEventMode();
    }
  }
}

void EventInvoker::updatePriorities() {
  previousTopPriority_ = topPriority_;
  std::int32_t top = kNoPriority;
  for (const EventTask* task : tasks_) {
    if (task->isActive() && task->priority() > top) top = task->priority();
  }
  // Keeps the top at no less than the special event's priority. Once the tasks' own top drops
  // below it, state 2 keeps the level until the actor's action ends. With a hold of 10 and a
  // remaining task of 2, the top stays 10 through the action and falls to 2 in the pass that finds
  // it over.
  if (specialHold_.state == 1 && specialHold_.active) {
    if (top < specialHold_.priority) specialHold_.state = 2;
    top = top > specialHold_.priority ? top : specialHold_.priority;
  } else if (specialHold_.state == 2) {
    if (specialHold_.waitForActor &&
        event_services::isActorActionRunning(specialHold_.actorNameId, specialHold_.actionId)) {
      top = top > specialHold_.priority ? top : specialHold_.priority;
    } else {
      specialHold_ = SpecialHold{};
    }
  } else if (specialHold_.state == 1) {
    specialHold_ = SpecialHold{};
  }
  topPriority_ = top;
}

// ---- Task registry ----

EventTask* EventInvoker::addEventTask(const char* scriptName, std::int32_t priority, std::int32_t interruptKind,
                                      const char* callerName, bool startNow, const TaskOptions& options) {
  if (!scriptName) return nullptr;
  const ovn::SimpleString eventId = ovn::removeExtension(ovn::SimpleString(scriptName));
  // The id is the script name without its extension, so x.luac and x are one event. A task already
  // declared is returned as it is; the new priority, options and start request are ignored.
  if (EventTask* existing = findTaskByHash(ovn::crc32String(eventId.c_str()))) return existing;
  EventTask* task = new ("EventTask") EventTask(scriptName);
  if (!task) return nullptr;
  task->setPriority(priority);
  task->setInterruptKind(interruptKind);
  // A negative skip type becomes a huge unsigned value, so it falls back to 0 like anything above
  // 2.
  task->setSkipType(static_cast<std::uint32_t>(options.skipType) > 2 ? 0 : options.skipType);
  if (options.stackOrder != 0) task->setStackOrder(options.stackOrder);
  if (startNow) task->pushRequestStart();
  task->setCallerName(callerName);
  tasks_.push(task);
  lastDeclared_ = task;
  return task;
}

// The result 0 tells nothing about success: a null name or a failed allocation yields it too.
std::int32_t EventInvoker::requestEventScript(const char* name, std::int32_t priority, std::int32_t interruptKind) {
  addEventTask(name, priority, interruptKind, nullptr, false, TaskOptions{});
  return 0;
}

EventTask* EventInvoker::declareEventScript(const char* scriptName) {
  // A plain declaration gets priority 2 and interrupt kind 0, so it ranks below the 10 of the
  // shared 3D event.
  return addEventTask(scriptName, 2, 0, nullptr, false, TaskOptions{});
}

void EventInvoker::addPlay3dEventTask() {
  if (!EventManager::getInstance() || findTask(kPlay3dEventName)) return;
  addEventTask(kPlay3dEventName, 10, 0, nullptr, false, TaskOptions{});
}

void EventInvoker::addEntry(const char* entryName, const char* scriptName) {
  const std::uint32_t entryId = ovn::crc32String(entryName ? entryName : "");
  for (const Entry& entry : entries_) {
    // An alias that already names a script keeps it, so its first script stays in force.
    if (entry.entryId == entryId && entry.scriptId != 0) return;
  }
  entries_.push(Entry{entryId, ovn::crc32String(scriptName ? scriptName : "")});
}

std::uint32_t EventInvoker::entryScriptId(std::uint32_t entryId) const {
  for (const Entry& entry : entries_) {
    if (entry.entryId == entryId) return entry.scriptId;
  }
  // 0 stands for an unknown alias; onEventRequest then keeps the id it was given.
  return 0;
}

// ---- Starting ----

bool EventInvoker::startEventByHash(std::uint32_t nameId, std::int32_t triggerKind, bool skipNow,
                                    std::uint32_t stackTag) {
  EventTask* task = findTaskByHash(nameId);
  if (!task) return false;
  // A task with a stack order is queued. True then means that the request was taken, not that the
  // event runs: taskPass starts it when its turn on the stack comes.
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
      // The arguments go with the stack entry and reach the task when taskPass takes that entry,
      // so a queued request does not disturb a run still in progress.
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
  // Take two tasks whose areas are not ready and that fall back to each other: tried 0 goes from A
  // to B, tried 1 from B to A, and tried 2 equals the task count of 2 and gives up.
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
  // A start is accepted from the loaded, failed and finished states. A task in kStateFailed may
  // run again as long as hasLoadFailed is false; any other state means that a run or a load is
  // still under way.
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
  // A start below the top is paused straight away and waits for the fall seen in taskPass. A
  // higher one raises topPriority_ here, before the task is active, so that taskPass sees the rise
  // and interrupts the others.
  if (task->priority() < topPriority_) task->pushRequestPause();
  if (task->priority() > topPriority_) topPriority_ = task->priority();
  // Other trigger kinds, such as the 13 of onEventRequest, leave the lower tasks to their own
  // interrupt kinds.
  if (triggerKind == 0 || triggerKind == 1) pauseLower_ = true;
  current_ = previous;
  ovn::COREDUMPED_INFO::addRecentName(task->eventId().c_str());
  return true;
}

// ---- Stopping ----

void EventInvoker::stopAllEvents(bool pausedOnly) {
  for (EventTask* task : tasks_) {
    // Paused tasks are included either way; pausedOnly spares the other playing ones.
    if (task->state() == EventTask::kStatePaused || (!pausedOnly && task->isPlaying())) {
      task->pushRequestByKind(task->interruptKind());
    }
  }
  // Queued starts go as well; otherwise taskPass would start the next one as soon as the stack is
  // idle.
  if (stack_) stack_->clear();
}

void EventInvoker::stopEvent(const char* name) {
  EventTask* task = findTask(name);
  if (task && task->isActive()) {
    // A task still waiting (starting, or paused behind a higher event) is
    // ended: a pause, the interrupt of kind 0, would leave a blocking one
    // holding the event mode for ever.
    const bool waiting = task->state() == EventTask::kStateStarting || task->state() == EventTask::kStatePaused;
    if (waiting) {
      task->pushRequestStop();
    } else {
      task->pushRequestByKind(task->interruptKind());
    }
  }
  // The whole stack is emptied, even when the name matches no task; cancelStackedEvent removes by
  // tag instead.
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
  // When x itself is unknown but old_x is declared, the answer is null and the extension fallback
  // below is not tried.
  char oldName[64];
  std::snprintf(oldName, sizeof(oldName), "old_%s", name);
  if (findTaskByHash(ovn::crc32String(oldName))) return nullptr;
  if (name[0] == '\0') return nullptr;
  // Last try: x.luac is looked up as x. A hit is still returned but logged, as callers are
  // expected to pass the id without its extension.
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
  // A kind for which the observer has no index gives a negative value and so false.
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
  // Failed counts as done, so a caller waiting for the end is not stuck on it; an event that was
  // never declared counts as not done.
  return task && (task->state() == EventTask::kStateFailed || task->state() == EventTask::kStateFinished);
}

bool EventInvoker::areTriggerEventsDone(std::int32_t kind) const {
  for (const EventTask* task : tasks_) {
    if (task->triggerKind() != kind) continue;
    if (task->state() != EventTask::kStateFailed && task->state() != EventTask::kStateFinished) return false;
  }
  // True as well when no task has this trigger kind, unlike isEventDone, which answers false for a
  // missing event.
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
  // With several events playing, the first in tasks_ decides, and that list is in the order of
  // declaration.
  for (const EventTask* task : tasks_) {
    if (task->isPlaying()) return task->coroutineMode();
  }
  return -1;
}

// ---- Event mode ----

void EventInvoker::enterEventMode(bool /*quick*/, bool characterStatus) {
  // Mode 3 is accepted too: a blocking event that begins during the leave takes the mode back
  // without completeLeave, and the handshake starts over. In modes 1 and 2 the repeated calls from
  // taskPass end here.
  if (eventMode_ != 0 && eventMode_ != 3) return;
  {
    message::appendData data;
    data.bools.push(0);
    data.bools.push(characterStatus ? 1 : 0);
    message::sendMessage({kCategory, kCodeModeBegin, -1}, message::ROUTE_LOCAL, false, data);
  }
  eventMode_ = 1;
  cameraStarted_ = false;
  actorAckA_ = false;
  actorAckB_ = false;
  gadgetAck_ = false;
  entryTimer_ = kEntryTimeout;
  // Keeps actors whose count reaches 0 alive for the length of the mode; leaveEventMode turns the
  // release on again.
  if (factory_ && factorySide_->setReleaseOnZero) factorySide_->setReleaseOnZero(factory_, false);
  if (EventManager* manager = EventManager::getInstance()) manager->setAreaLoadEnabled(false);
}

void EventInvoker::entryStep(float dt) {
  if (eventMode_ != 1) return;
  entryTimer_ -= dt;
  const bool expired = entryTimer_ <= 0.0f;
  // All three acknowledgements or the timeout let the entry go on. After a timeout the dead camera
  // is no longer waited for, but setupCamera must still succeed.
  if (!(actorAckA_ && actorAckB_ && gadgetAck_) && !expired) return;
  if (!cameraStarted_) {
    if (!expired && event_services::isDeadCameraRunning()) return;
    // Without a camera the view is never taken: the mode goes on at once.
    cameraStarted_ = !camera_ || !cameraSide_->setupCamera || cameraSide_->setupCamera(camera_);
    if (cameraStarted_) {
      ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
      if (fade && fade->channel(kFadeChannel).cover < 1.0f) fade->captureScreen(kFadeChannel);
    }
    // Returns even when the camera has just started, so the mode becomes active on a later pass
    // than the one that took the view and captured the screen.
    return;
  }
  // After a timeout the names of the playing events go into the crash information, though the mode
  // still becomes active.
  if (expired) {
    for (const EventTask* task : tasks_) {
      if (task->isPlaying()) ovn::COREDUMPED_INFO::addRecentName(task->eventId().c_str());
    }
  }
  eventMode_ = 2;
  event_services::setEnemyEventStop(true);
  if (message::MessageSystem::getInstance()) {
    invokerPost(kCodeModeActive, message::ROUTE_LOCAL);
    invokerPost(kCodeModeReady, message::hostRouting());
  }
  if (EventSkipManager* skip = EventSkipManager::getInstance()) skip->armForEvent();
}

void EventInvoker::leaveEventMode() {
  // steppingPass keeps calling this while nothing blocks, so this guard is what makes the work
  // below happen once per event mode.
  if (eventMode_ != 2) return;
  actorAckA_ = false;
  actorAckB_ = false;
  gadgetAck_ = false;
  // Closes the gate until kCodeStartGateOpen arrives or updateStartGate runs out of time.
  startGate_ = true;
  startGateTimer_ = kEntryTimeout;
  if (factory_ && factorySide_->clearStartedOnceAll) factorySide_->clearStartedOnceAll(factory_);
  invokerPost(kCodeModeEnd, message::ROUTE_LOCAL);
  answerRequests(false);
  eventMode_ = 3;
  if (EventSkipManager* skip = EventSkipManager::getInstance()) skip->disarm();
  // A slow-down an event started ends with the event mode.
  if (ovn::Timer* timer = ovn::Timer::getInstance()) {
    timer->slowDownActive_ = false;
    timer->slowDownWord1_ = 0;
    timer->slowDownTimeLeft_ = -1.0f;
    timer->slowDownFloor_ = timer->defaultSlowDownFloor_;
  }
  // The map resources the event's scenes added drop the hold they took.
  event_services::releaseAreaEventHolds();
  if (SceneEffectArea* scene = SceneEffectArea::getInstance()) scene->clearOverride(kAllSceneEffectGroups);
  // The reversal's switch ends with the event mode; its weight stays.
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) config->negaPosiEnable = false;
  if (EventManager* manager = EventManager::getInstance()) manager->setBacklogAvailable(false);
  if (factory_) {
    // finishAll runs before the release flag is turned on, so the actors are finished first and
    // those at count 0 go at a later update.
    if (factorySide_->finishAll) factorySide_->finishAll(factory_);
    if (factorySide_->setReleaseOnZero) factorySide_->setReleaseOnZero(factory_, true);
  }
  if (EventEffect* effects = EventEffect::getInstance()) effects->releaseUnkept();
}

void EventInvoker::leaveStep() {
  if (eventMode_ != 3) return;
  if (cameraStarted_) {
    // A screen fade in its first part delays the hand-back, so the view does not change in the
    // middle of it. After that finishCamera is called again on each pass until it returns true.
    if (screenFade_.active) return;
    if (camera_ && cameraSide_->finishCamera && !cameraSide_->finishCamera(camera_)) return;
  }
  completeLeave();
}

void EventInvoker::completeLeave() {
  event_services::setGameFlag(0);
  eventWorldMatrix_ = ovn::math::matrixIdentity();
  cameraStarted_ = false;
  eventMode_ = 0;
  if (EventManager* manager = EventManager::getInstance()) {
    manager->skipAllowed_ = 1;
    manager->setAreaLoadEnabled(true);
  }
  event_services::setEnemyEventStop(false);
  event_services::resetPlayerState();
  // With no task left, update skips both the loader and the passes until setScriptList sets the
  // result to 0 again.
  if (tasks_.count() == 0) listLoadResult_ = -1;
}

void EventInvoker::updateStartGate(float dt) {
  if (!startGate_) return;
  startGateTimer_ -= dt;
  if (startGateTimer_ > 0.0f) return;
  // Without the actor manager's 100006 no event could start again.
  startGate_ = false;
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    errors->addFormat("[warning][EventInvoker] no %d within %.1f s of the event mode's end: events start again",
                      static_cast<int>(kCodeStartGateOpen), static_cast<double>(kEntryTimeout));
  }
}

void EventInvoker::answerRequests(bool newestOnly) {
  // The flag reaches the reply filter through the member, so it must be set before answer runs the
  // filter, and it is lowered right after.
  answerNewestOnly_ = newestOnly;
  requestAnswer_.answer(kCodeEventRequestDone, message::appendData{});
  answerNewestOnly_ = false;
}

// ---- Messages ----

void EventInvoker::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kCodeActorAckA: actorAckA_ = true; break;
    case kCodeActorAckB: actorAckB_ = true; break;
    case kCodeGadgetAck: gadgetAck_ = true; break;
    case kCodeStartGateOpen: startGate_ = false; break;
    case kCodeSpecialEvent: {
      const std::uint32_t nameId = message::intToId(data.intsA.at(0));
      const std::int32_t variation = data.intsB.at(0);
      const auto memberMask = static_cast<std::uint32_t>(data.intsB.at(1));
      const std::int32_t member = message::getNetworkSenderId();
      // Kept before the member test, because postSpecialDone sends it back and the asker counts
      // answers by their tag.
      specialTag_ = data.tag;
      // Bit n of the mask stands for member n, so member 3 needs 0x8. The range test comes before
      // the shift, which is undefined for 32 and above. A member left out answers done at once;
      // without matching the mask is not looked at.
      if (NetMatching::getInstance() &&
          (member < 0 || member >= 32 || (memberMask & (1u << static_cast<std::uint32_t>(member))) == 0)) {
        postSpecialDone();
        break;
      }
      if (data.bools.at(2) != 0) {
        if (EventManager* manager = EventManager::getInstance()) manager->skipAllowed_ = 0;
      }
      startSpecialEvent(nameId, variation, data.bools.at(1) != 0);
      break;
    }
    case kCodeSkipAllowedAgain:
      // During the event mode a member who has left the match counts no
      // more.
      if (data.intsB.at(0) == message::getNetworkSenderId() &&
          (eventMode_ == 0 || isPresentEventMember(data.sender))) {
        if (EventManager* manager = EventManager::getInstance()) manager->skipAllowed_ = 1;
      }
      break;
    case kCodeScreenFade:
      startScreenFade(data.floats.at(0), data.floats.at(1), static_cast<std::uint32_t>(data.intsA.at(0)));
      // updateScreenFade sends this tag back with its done notice.
      screenFade_.tag = data.tag;
      break;
    default: break;
  }
  // Messages go on to the actors and then to the commands of the playing tasks, including codes
  // that the switch does not handle.
  if (factory_ && factorySide_->onMessage) factorySide_->onMessage(factory_, message.code);
  // A command may end its task's list while it handles the message: the
  // walk re-reads the counts.
  for (std::uint32_t i = 0; i < tasks_.count(); ++i) {
    EventTask* task = tasks_[i];
    if (!task->isPlaying()) continue;
    for (std::uint32_t c = 0; c < task->commandCount(); ++c) {
      if (EventCommandBase* command = task->commandAt(c)) command->onMessage(message);
    }
  }
}

void EventInvoker::onEventRequest(const message::messageData& message) {
  const message::appendData& data = message.data;
  std::uint32_t nameId = message::intToId(data.intsA.at(0));
  // The id may be an alias; without an entry it is taken as the event's own id.
  if (const std::uint32_t scriptId = entryScriptId(nameId)) nameId = scriptId;
  if (!startEventByHash(nameId, 13, false, 0)) {
    // The refused request is the newest one pending, so it is answered alone. After a successful
    // start no answer is sent here; leaveEventMode sends it.
    answerRequests(true);
    return;
  }
  EventTask* task = findTaskByHash(nameId);
  const EventManager* manager = EventManager::getInstance();
  if (data.intsA.size() < 2 || !task || !manager) return;
  // intsA holds a text key and a stage event id at 1 and 2, and a key and a spawn value at 3 and
  // 4; a key of 0 asks for no text. Setting the texts after the start is in time, because the
  // start has so far just been requested or queued.
  if (const std::int32_t key = data.intsA.at(1)) {
    if (const char* text = manager->getStageEventName(message::intToId(data.intsA.at(2)))) {
      task->setReplaceTextById(message::intToId(key), text);
    }
  }
  if (const std::int32_t key = data.intsA.at(3)) {
    if (const char* text = manager->findSpawnName(data.intsA.at(4))) {
      task->setReplaceTextById(message::intToId(key), text);
    }
  }
}

void EventInvoker::postSpecialDone() { invokerPost(kCodeSpecialDone, message::hostRouting(), specialTag_); }

bool EventInvoker::startSpecialEvent(std::uint32_t nameId, std::int32_t variation, bool flag) {
  EventServices::SpecialActor actor;
  if (!event_services::findSpecialActor(nameId, &actor)) {
    postSpecialDone();
    return false;
  }
  const char* script = heroEntryName(actor.charaId, static_cast<std::uint32_t>(variation), 0);
  // Without the flag, variation 2 uses one fixed script in place of the character's own entry.
  if (!flag && variation == 2) script = kSpecialVariation2Script;
  const ovn::SimpleString scriptName(script ? script : "");
  const ovn::SimpleString bare = ovn::removeExtension(scriptName);
  const std::string extension = ovn::getExtension(std::string(scriptName.c_str()));
  CommandValueList values;
  values.addInt(1);
  values.addInt(static_cast<std::int32_t>(nameId));
  ovn::SimpleString event;
  // The extension picks the player: x.luac runs as its own event x with an empty string argument,
  // x.event runs through kPlay3dEventName with x as the string. Any other extension leaves event
  // empty, so nothing starts and the request is answered below.
  if (extension == "luac") {
    event = bare;
    values.addString("");
  } else if (extension == "event") {
    event.assignCStr(kPlay3dEventName);
    values.addString(bare.c_str());
  }
  EventTask* task = event.empty() ? nullptr : findTask(event.c_str());
  bool started = false;
  if (task && actor.name) {
    task->setReplaceText(kSpecialActorKey, actor.name);
    CommandArgumentList arguments;
    arguments.add(10, 11, values);
    started = startEventWithArguments(event.c_str(), arguments, 1, false, 0);
  }
  if (!started) {
    // Whoever asked waits for every member's answer: an event that does not
    // start answers at once.
    postSpecialDone();
    return false;
  }
  // Gives updatePriorities its hold, through which the priority outlasts the event until the
  // actor's action ends.
  specialHold_.actorNameId = nameId;
  specialHold_.priority = task->priority();
  specialHold_.state = 1;
  specialHold_.actionId = kSpecialActionId;
  specialHold_.active = true;
  specialHold_.waitForActor = true;
  return true;
}

bool EventInvoker::startCharaEvent(std::int32_t chara, std::uint32_t nameId, std::int32_t costume) {
  // Cleared first, so a script with an extension other than luac or event, or one that is not
  // declared, leaves no id from an earlier call.
  charaEventId_ = 0;
  const char* script = heroEntryName(chara, static_cast<std::uint32_t>(costume), kCharaEventKind);
  const ovn::SimpleString scriptName(script ? script : "");
  const ovn::SimpleString bare = ovn::removeExtension(scriptName);
  const std::string extension = ovn::getExtension(std::string(scriptName.c_str()));
  CommandValueList values;
  values.addInt(kCharaEventTrigger);
  values.addInt(static_cast<std::int32_t>(nameId));
  CommandArgumentList arguments;
  if (extension == "luac") {
    values.addString("");
    arguments.add(10, 11, values);
    // The script's event must be declared beforehand. It is looked up by its exact id, without the
    // extension fallback and the warning of findTask.
    if (!findTaskByHash(ovn::crc32String(bare.c_str()))) return false;
    charaEventId_ = ovn::crc32String(bare.c_str());
    return startEventWithArguments(bare.c_str(), arguments, kCharaEventTrigger, false, 0);
  }
  if (extension != "event") return false;
  values.addString(bare.c_str());
  arguments.add(10, 11, values);
  charaEventId_ = ovn::crc32String(kPlay3dEventName);
  return startEventWithArguments(kPlay3dEventName, arguments, kCharaEventTrigger, false, 0);
}

void EventInvoker::startScreenFade(float firstTime, float secondTime, std::uint32_t colour) {
  screenFade_.timeLeft = 0.0f;
  screenFade_.firstTime = firstTime;
  screenFade_.secondTime = secondTime;
  screenFade_.colour = colour;
  // A negative first time skips the first fade and leaves 0 seconds, so the next update with a
  // positive dt already goes on to the second part.
  if (firstTime >= 0.0f) {
    if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) {
      float rgba[4];
      argbToFloats(colour, rgba);
      fade->startFade(kFadeChannel, false, rgba, firstTime, false);
    }
    screenFade_.timeLeft = firstTime;
  }
  screenFade_.active = true;
}

void EventInvoker::updateScreenFade(float dt) {
  if (!screenFade_.active) return;
  screenFade_.timeLeft -= dt;
  // The time must fall below 0, not just reach it: 0.5 seconds in steps of 0.25 gives 0.25, 0 and
  // -0.25, so the second fade starts on the third update.
  if (!(screenFade_.timeLeft < 0.0f)) return;
  screenFade_.timeLeft = 0.0f;
  if (screenFade_.secondTime >= 0.0f) {
    if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) {
      float rgba[4];
      argbToFloats(screenFade_.colour, rgba);
      fade->startFade(kFadeChannel, true, rgba, screenFade_.secondTime, false);
    }
  }
  // Posted when the second fade starts, not when it ends, and also when a negative second time
  // skips that fade.
  invokerPost(kCodeScreenFadeDone, message::hostRouting(), screenFade_.tag);
  screenFade_.active = false;
}

// ---- Observers ----

std::uint32_t EventInvoker::addNameObserver(const char* name) {
  // Callers get 0 when the observer could not be allocated.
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
  // Does nothing when no such event is declared, so the task must exist before its texts are set.
  if (EventTask* task = findTask(eventName)) task->setReplaceText(key, text);
}

}  // namespace vask
