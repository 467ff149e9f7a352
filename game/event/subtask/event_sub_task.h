#pragma once
// vask::EventSubTask: the base of the per-stage singletons that serve one
// family of event commands. They are not tasks of the task tree: the
// EventManager creates them through EventManager::setTask, steps them each
// frame in its list and finishes and deletes them in clearTasks.
//
// A sub-task is new (0) until the first frame its isReady answers true; it
// then starts (start) and is started (1); onUpdate runs from the next frame
// on; finish makes it finished (2) and runs onFinish. Its kind equals its
// bit of EventManager::setTask.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/event/runtime/event_allocated.h"

namespace vask {

class EventSubTask : public EventAllocated {
public:
  enum State : std::int32_t { kStateNew = 0, kStateStarted = 1, kStateFinished = 2 };

  // Finished without its own onFinish (a virtual call from a destructor
  // reaches the base's only).
  virtual ~EventSubTask();
  virtual std::int32_t kind() const = 0;
  virtual void stopAll() {}
  virtual void pauseAll() {}
  virtual void resumeAll() {}
  // Stepped while the manager's task is paused.
  virtual bool runsWhilePaused() const { return false; }
  virtual bool isReady(float /*dt*/) { return true; }
  virtual void onUpdate(float /*dt*/) {}
  virtual void start() {}
  virtual void onFinish() {}

  // State 0: start once isReady answers true; state 1: onUpdate; state 2:
  // nothing.
  void update(float dt);
  void startNow();
  void finish();
  bool isFinished() const { return state_ == kStateFinished; }
  std::int32_t state() const { return state_; }

  // The diagnostic name of a kind ("UNKNOWN" for any other).
  static const char* kindName(std::int32_t kind);

private:
  std::int32_t state_ = kStateNew;
};

// A sub-task with nothing of its own, one instance per class.
template <class Derived, std::int32_t Kind>
class EventSubTaskSingleton : public EventSubTask {
public:
  // The instance, created when absent (null when the allocation fails).
  static Derived* setTask() {
    if (!instance_) instance_ = new (Derived::kTag) Derived();
    return instance_;
  }
  static Derived* getInstance() { return instance_; }
  static void destroyInstance() {
    delete instance_;
    instance_ = nullptr;
  }
  ~EventSubTaskSingleton() override {
    if (instance_ == this) instance_ = nullptr;
  }
  std::int32_t kind() const override { return Kind; }

private:
  static inline Derived* instance_ = nullptr;
};

// The screen-transition family: its commands work without it.
class EventTransition final : public EventSubTaskSingleton<EventTransition, 4096> {
public:
  static constexpr const char* kTag = "EventTransition::setTask()";
};

// The UI family: the result screen of an event command is its own; these
// answer that nothing is shown or busy.
class EventUI final : public EventSubTaskSingleton<EventUI, 512> {
public:
  static constexpr const char* kTag = "EventUI::setTask()";
  void showResult(std::uint8_t /*flag*/) {}
  void requestResultClose() {}
  bool isResultBusy() const { return false; }
  bool isResultVisible() const { return false; }
};

}  // namespace vask
