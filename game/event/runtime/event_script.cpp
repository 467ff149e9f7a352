/*
 * Runs one global Lua function at a time for a script object, and gives scripts the C++ functions
 * that act on the event invoker. Both public runners go through runFunction, which puts the
 * function on a new coroutine, resumes it within a limit and turns the Lua status into a
 * ScriptOutcome. The Lua globals keep no state: they look up the invoker, or its current task, at
 * the time of the call, so registerEventGlobals needs just the main Lua state and can run before
 * an invoker exists.
 */
#include "game/event/runtime/event_script.h"

#include <lua.hpp>

#include <cstdio>

#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

// Text longer than kMaxLength is cut by snprintf, which still terminates it. Without an
// ErrorMessage instance the notice is dropped.
void notice(const ovn::ScriptObject& object, const char* function, const char* what) {
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  if (!errors) return;
  char text[ovn::ErrorMessageEntry::kMaxLength + 1];
  std::snprintf(text, sizeof text, "ScriptError: %s: %s: %s", object.shortName().c_str(), function,
                what ? what : "an error without a message");
  errors->add(text, false, false);
}

// maxResumes 1: a yield ends the call (kYielded) without a notice.
ScriptOutcome runFunction(ovn::ScriptObject* object, const char* function, std::int32_t maxResumes) {
  // These early failures add no notice; the caller sees just kFailed.
  if (!object || !function || !object->state()) return ScriptOutcome::kFailed;
  lua_State* thread = object->state();
  // The height is taken before newCoroutine, so that the settop at the end drops whatever this
  // call leaves on the object's thread.
  const int top = lua_gettop(thread);
  lua_State* co = object->newCoroutine();
  if (!co) return ScriptOutcome::kFailed;
  ScriptOutcome outcome = ScriptOutcome::kFailed;
  // The stack of co goes from globals table, to table and name, to table and value; lua_remove
  // then leaves the value alone on top, where a resume without arguments expects the function.
  lua_rawgeti(co, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(co, function);
  lua_rawget(co, -2);
  lua_remove(co, -2);
  if (lua_type(co, -1) != LUA_TFUNCTION) {
    notice(*object, function, "no such function");
  } else {
    // Every resume of this call runs in this frame: together they spend one
    // run's budget.
    const int status = object->resumeCoroutineInOneRun(co, maxResumes);
    if (status == LUA_OK) {
      outcome = ScriptOutcome::kReturned;
    } else if (status != LUA_YIELD) {
      // The error value is on top of co. Only a real string is read, so a table, nil or number
      // raised as an error gets the fallback text. The pointer belongs to that Lua string, so the
      // notice is made while co still holds it.
      notice(*object, function, lua_type(co, -1) == LUA_TSTRING ? lua_tolstring(co, -1, nullptr) : nullptr);
    } else if (maxResumes == 1) {
      outcome = ScriptOutcome::kYielded;
    } else {
      // The fixed words take 29 characters and an int at most 11, so 40 plus the terminator fit in
      // 64.
      char what[64];
      std::snprintf(what, sizeof what, "still yielding after %d resumes", static_cast<int>(maxResumes));
      notice(*object, function, what);
    }
  }
  lua_settop(thread, top);
  return outcome;
}

EventTask* currentTask() {
  EventInvoker* invoker = EventInvoker::getInstance();
  return invoker ? invoker->getCurrentTask() : nullptr;
}

// callerName is the script's last argument but the fourth of addEventTask; skip type and stack
// order travel in TaskOptions.
void loadEventCoroutine(const char* scriptName, std::int32_t priority, std::int32_t interruptKind,
                        std::int32_t skipType, std::int32_t stackOrder, const char* callerName) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) {
    invoker->addEventTask(scriptName, priority, interruptKind, callerName, false,
                          EventInvoker::TaskOptions{skipType, stackOrder});
  }
}

void loadEventScript(const char* scriptName) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->declareEventScript(scriptName);
}

// Acts on the task declared last, not on the current one, and only when its id matches the hash of
// eventName. A script therefore has to call this before it declares another event.
void setEventAreaInfo(const char* eventName, const char* areaName, const char* fallbackName) {
  EventInvoker* invoker = EventInvoker::getInstance();
  EventTask* task = invoker ? invoker->lastDeclaredTask() : nullptr;
  if (!task || !eventName || task->eventIdNameId() != ovn::crc32String(eventName)) return;
  task->setAreaInfo(areaName, fallbackName);
}

void loadEntryScript(const char* entryName, const char* scriptName) {
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->addEntry(entryName, scriptName);
}

void setCoroutineSeamlessFlag() {
  if (EventTask* task = currentTask()) task->setCoroutineMode(EventTask::kModeSeamless);
}
void setCoroutineQuickFlag() {
  if (EventTask* task = currentTask()) task->setCoroutineMode(EventTask::kModeQuick);
}
void setCoroutineNormalFlag() {
  if (EventTask* task = currentTask()) task->setCoroutineMode(EventTask::kModeNormal);
}
void setCoroutineEndCameraParam(std::int32_t kind, float time) {
  if (EventTask* task = currentTask()) task->setEndCameraParam(kind, time);
}
void setEventSkipType(std::int32_t skipType) {
  if (EventTask* task = currentTask()) task->setSkipType(skipType);
}
void setEventPriorityInfo(std::int32_t priority, std::int32_t interruptKind, std::int32_t stackOrder) {
  EventTask* task = currentTask();
  if (!task) return;
  task->setPriority(priority);
  task->setInterruptKindAsGiven(interruptKind);
  task->setStackOrder(stackOrder);
}

}  // namespace

ScriptOutcome runScriptFunctionOnce(ovn::ScriptObject* object, const char* function) {
  return runFunction(object, function, 1);
}

ScriptOutcome runEventFunction(ovn::ScriptObject* object, const char* function) {
  return runFunction(object, function, kMaxEventResumes);
}

void registerEventGlobals() {
  lua_State* state = ovn::ScriptSystem::mainState();
  if (!state) return;
  using ovn::script::defineGlobal;
  // The string is the name scripts call. It may differ from the C++ name, as with
  // EventInvoker_setEventAreaInfo, so renaming a function here leaves scripts unaffected.
  defineGlobal(state, "loadEventCoroutine", &loadEventCoroutine);
  defineGlobal(state, "loadEventScript", &loadEventScript);
  defineGlobal(state, "EventInvoker_setEventAreaInfo", &setEventAreaInfo);
  defineGlobal(state, "loadEntryScript", &loadEntryScript);
  defineGlobal(state, "setCoroutineSeamlessFlag", &setCoroutineSeamlessFlag);
  defineGlobal(state, "setCoroutineQuickFlag", &setCoroutineQuickFlag);
  defineGlobal(state, "setCoroutineNormalFlag", &setCoroutineNormalFlag);
  defineGlobal(state, "setCoroutineEndCameraParam", &setCoroutineEndCameraParam);
  defineGlobal(state, "setEventSkipType", &setEventSkipType);
  defineGlobal(state, "setEventPriorityInfo", &setEventPriorityInfo);
}

}  // namespace vask
