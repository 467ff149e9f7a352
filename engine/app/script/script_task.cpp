/*
 * Hosts the script environment as a task and runs single chunks as coroutine tasks. ScriptTask is
 * reached through one file-level pointer; its constructor brings up the script manager and system,
 * its destructor takes them down, and its query drives the loading until the task may turn active.
 * A function task asks the current system for its script object at construction, so the system has
 * to exist by then, and execute resumes that object until it no longer yields.
 */
#include "engine/app/script/script_task.h"

#include <lua.hpp>

#include "engine/app/script/script_manager.h"
#include "engine/app/script/script_system.h"

namespace ovn {
namespace {
ScriptTask* scriptTaskInstance = nullptr;
}  // namespace

// ---- ScriptTask --------------------------------------------------------------

ScriptTask* ScriptTask::setTask(TaskBase* parent) {
  if (!scriptTaskInstance && parent) scriptTaskInstance = new ("ScriptTask::setTask") ScriptTask(parent);
  return scriptTaskInstance;
}

ScriptTask* ScriptTask::getInstance() { return scriptTaskInstance; }

ScriptTask::ScriptTask(TaskBase* parent) : TaskBase(parent, "ScriptTask", 0, 0) {
  manager_ = ScriptManager::createInstance();
  ScriptManager::setDeltaTime(0.0f);
  ScriptSystem::create(ScriptSystem::kScriptHeap);
}

ScriptTask::~ScriptTask() {
  ScriptManager::destroyInstance();
  ScriptSystem::destroy();
  if (scriptTaskInstance == this) scriptTaskInstance = nullptr;
}

bool ScriptTask::query() {
  // The first query only runs the setup, so the task is ready at the second query at the earliest;
  // update returning false is what ends the loading.
  if (state_ == kStateNew) {
    ScriptManager::setup();
    state_ = kStateLoading;
    return false;
  }
  if (state_ == kStateLoading && !ScriptManager::update(false)) state_ = kStateReady;
  return state_ == kStateReady;
}

void ScriptTask::execute(float dt) { ScriptManager::setDeltaTime(dt); }

// ---- ScriptFunctionTask -----------------------------------------------------

ScriptFunctionTask* ScriptFunctionTask::setTask(TaskBase* parent, const char* name, const char* chunk,
                                                const std::int32_t* length, bool binary) {
  if (!parent) return nullptr;
  return new ("ScriptFunctionTask::setTask") ScriptFunctionTask(parent, name, chunk, length, binary);
}

ScriptFunctionTask::ScriptFunctionTask(TaskBase* parent, const char* name, const char* chunk,
                                       const std::int32_t* length, bool binary)
    : TaskBase(parent, name ? name : kDefaultName, 0, 0), length_(length ? *length : 0) {
  system_ = ScriptSystem::getInstance();
  if (system_) object_ = system_->createScriptObject(this, chunk, length_, name ? name : kDefaultName, binary);
  if (object_) object_->load();
}

ScriptFunctionTask::~ScriptFunctionTask() {
  // ScriptTask's destructor may have destroyed the system before this task goes, so the stored
  // pointer is used only while it still equals the current instance.
  if (object_ && ScriptSystem::getInstance() == system_) system_->destroyScriptObject(object_);
}

void ScriptFunctionTask::execute(float) {
  // A finished coroutine leaves its results on its stack: never resume it
  // again (a killed task may still be visited until it is deleted).
  if (object_ && !finished_ && object_->resume() == LUA_YIELD) return;
  // Reached without an object or once resume gives anything but LUA_YIELD: a chunk that yields
  // twice and then ends takes three executes.
  finished_ = true;
  kill();
}

}  // namespace ovn
