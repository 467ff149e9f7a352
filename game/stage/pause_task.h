#pragma once
// vask::PauseTask: the single place that decides whether the game world
// stands still. Components ask for pause bits; the task applies the requests
// once a frame, after the execute and post-execute steps that make them, so
// that a pause or a release takes effect from the next frame's execute
// phase. While any bit is in force the task keeps its owner and the game's
// system tasks frozen (the task tree runs their paused variants) and holds
// the effect manager's pause.
//
// The step runs in the task's post-execute, which the tree runs on
// MainThread, not in the swap phase: that phase is distributed, and the
// freeze writes the flags of tasks the other distribution thread walks.
//
// Bits 0x002 to 0x100 can be in force; 0x001 is asked for and released by
// event scripts only and never freezes anything. A bit is activated in the
// first step in which every frozen task is active (has passed its ready
// query); the pause ends in the step in which every active bit has a resume
// request, which also drops the requests still waiting.
//
// Threads: MainThread (requests come from execute and post-execute steps
// and message handlers); isPaused is also read by the parallel tasks on the
// distribution threads.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class PauseTask final : public ovn::TaskBase {
public:
  static constexpr std::uint32_t kScriptBit = 0x001;
  static constexpr std::uint32_t kFirstFreezingBit = 0x002;
  static constexpr std::uint32_t kLastFreezingBit = 0x100;
  // The system tasks frozen beside the owner, in order: the actor manager,
  // the scene effect area, the event manager, the event delay-update task,
  // the 3D event manager and the camera controller.
  static constexpr std::int32_t kSystemTaskCount = 6;
  // Fills out with the current instance of each system task (null when it
  // does not exist). The game installs it; they sit above this library.
  using SystemTasks = void (*)(ovn::TaskBase* (&out)[kSystemTaskCount]);
  static void setSystemTasks(SystemTasks source);

  // When none exists and RootTask does, creates it (tag "PauseTask") under
  // RootTask with owner as its first frozen task; otherwise does nothing.
  // Returns the instance.
  static PauseTask* createInstance(ovn::TaskBase* owner);
  static PauseTask* getInstance();

  // The freezes and the effects' pause end with it.
  ~PauseTask() override;
  bool query() override { return true; }
  // The step that applies the requests.
  void postExecute(float dt) override;

  // Ends the pause task at once, as the destructors of its owner and of the
  // menu tasks ask (the owner is still alive then): every freeze and the
  // effects' pause end now, the owner is forgotten, getInstance answers
  // null from here on, and the task is killed (the tree deletes it).
  void end();

  void requestPause(std::uint32_t bits) { pauseRequest_ |= bits; }
  void requestResume(std::uint32_t bits) { resumeRequest_ |= bits; }
  // The active mask is not 0.
  bool isPaused() const { return active_.load(std::memory_order_relaxed) != 0; }
  bool isPausedExactly(std::uint32_t bits) const { return active_.load(std::memory_order_relaxed) == bits; }
  // Some of bits holds the pause.
  bool isPausedBy(std::uint32_t bits) const { return (active_.load(std::memory_order_relaxed) & bits) != 0; }
  // Some of bits is asked for and not yet applied.
  bool isPauseRequested(std::uint32_t bits) const { return (pauseRequest_ & bits) != 0; }

  std::uint32_t pauseRequestMask() const { return pauseRequest_; }
  std::uint32_t resumeRequestMask() const { return resumeRequest_; }

private:
  explicit PauseTask(ovn::TaskBase* owner);

  // Activates bit when it is asked for, not yet active and every frozen
  // task is active.
  void tryPause(std::uint32_t bit);
  bool frozenTasksReady() const;
  // Switches the freeze of the owner and the system tasks, and the effects'
  // pause; a task that does not exist is skipped.
  void setFrozen(bool on);

  std::atomic<std::uint32_t> active_{0};
  std::uint32_t pauseRequest_ = 0;
  std::uint32_t resumeRequest_ = 0;
  // Null once end ran. The system tasks are looked up when needed:
  // one may end or be replaced while the pause task lives.
  ovn::TaskBase* owner_ = nullptr;
};

}  // namespace vask
