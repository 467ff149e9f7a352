#pragma once
// ScriptTask: the permanent system task that hosts the common script, and
// ScriptFunctionTask: a task that runs one chunk as a coroutine.
//
// ScriptTask (a child of the top-priority task) creates the script system on
// the "Script" heap and the ScriptManager; its query defines the script
// globals, loads and runs "common.luac" and answers true once that is done,
// whether the run succeeded or not (also without a script system). Its
// execute stores each frame's delta for "getDeltaTime".
//
// ScriptFunctionTask resumes its script object's thread once per execute (a
// run under the host's budget, ScriptObject::resume) and kills itself when
// the coroutine stops yielding (finished or failed). A task whose object
// could not be created has nothing to resume and kills itself on its first
// execute.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace ovn {

class ScriptManager;
class ScriptObject;
class ScriptSystem;

class ScriptTask final : public TaskBase {
public:
  enum State : std::int32_t { kStateNew = 0, kStateLoading = 1, kStateReady = 2 };

  // Creates the task (tag "ScriptTask::setTask", heap 0) when none exists and
  // parent is not null; returns the task (null without one).
  static ScriptTask* setTask(TaskBase* parent);
  static ScriptTask* getInstance();

  ~ScriptTask() override;
  bool query() override;
  void execute(float dt) override;

  std::int32_t state() const { return state_; }

private:
  explicit ScriptTask(TaskBase* parent);

  ScriptManager* manager_ = nullptr;
  std::int32_t state_ = kStateNew;
};

class ScriptFunctionTask final : public TaskBase {
public:
  static constexpr const char* kDefaultName = "ScriptFunctionTask(No Task Name)";

  // Null when parent is null; otherwise a new task (tag
  // "ScriptFunctionTask::setTask", heap 0) under parent, whose script object
  // holds the chunk (*length bytes; binary or text) loaded on its thread.
  static ScriptFunctionTask* setTask(TaskBase* parent, const char* name, const char* chunk, const std::int32_t* length,
                                     bool binary);

  ~ScriptFunctionTask() override;
  bool query() override { return true; }
  void execute(float dt) override;

  ScriptObject* object() const { return object_; }

private:
  ScriptFunctionTask(TaskBase* parent, const char* name, const char* chunk, const std::int32_t* length, bool binary);

  std::int32_t length_ = 0;
  ScriptSystem* system_ = nullptr;
  ScriptObject* object_ = nullptr;
  bool finished_ = false;
};

}  // namespace ovn
