#pragma once
// vask::PauseTask: the single place that decides whether the game world
// stands still. Components ask for pause bits; the task applies the requests
// once a frame in its swap step, so that a pause or a release takes effect
// from the next frame's execute phase. While any bit is in force the task
// keeps seven tasks frozen (the task tree runs their paused variants): its
// owner, the actor manager, the scene effect area, the event manager, the
// event delay-update task, the 3D event manager and the camera controller,
// and it holds the effect manager's pause.
//
// The swap step runs when the tree's swap phase has finished (the root's
// swap-end hook), not among the distributed swaps: it writes the flags of
// the frozen tasks, whose own swaps run on the distribution threads. So the
// requests of a frame's execute and post-execute steps are applied in that
// frame, where no other task's swap runs.
//
// Bits 0x002 to 0x100 can be in force, tried in ascending order; 0x001 is
// asked for and released by event scripts only and never freezes anything.
// A bit is activated in the first step in which every frozen task that
// exists is active (has passed its ready query); the system tasks are looked
// up at every step, and a missing one is skipped. The pause ends in the step
// in which every active bit has a resume request, which also drops the
// requests still waiting; without the input controller a release waits.
//
// Threads: requests come from MainThread (execute and post-execute steps,
// message handlers); the swap step runs on the swap control's thread while
// MainThread waits; the parallel tasks on the distribution threads read the
// masks. Every mask is atomic.

#include <atomic>
#include <cstdint>

#include "engine/app/root_task.h"
#include "engine/app/task_base.h"

namespace vask {

class PauseTask final : public ovn::TaskBase, private ovn::RootTask::SwapEndHook {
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

  // The freezes, the effects' pause and their single-step mode end with it.
  ~PauseTask() override;
  bool query() override { return true; }

  // Ends the pause task at once, as the destructors of its owner and of the
  // menu tasks ask (the owner is still alive then): every freeze, the
  // effects' pause and their single-step mode end now, the owner is
  // forgotten, getInstance answers null from here on, and the task is
  // killed (the tree deletes it).
  void end();

  // The swap step: activates the requested bits, then applies the release
  // rules. The tree runs it through the swap-end hook; tests call it.
  void swapStep();

  void requestPause(std::uint32_t bits) { pauseRequest_.fetch_or(bits, std::memory_order_relaxed); }
  void requestResume(std::uint32_t bits) { resumeRequest_.fetch_or(bits, std::memory_order_relaxed); }
  // The active mask is not 0.
  bool isPaused() const { return active() != 0; }
  bool isPausedExactly(std::uint32_t bits) const { return active() == bits; }
  // Some of bits holds the pause.
  bool isPausedBy(std::uint32_t bits) const { return (active() & bits) != 0; }
  // A bit outside bits holds the pause.
  bool isPausedByOther(std::uint32_t bits) const { return (active() & ~bits) != 0; }
  // Some of bits is asked for (it stays so while active, until a release).
  bool isPauseRequested(std::uint32_t bits) const { return (pauseRequestMask() & bits) != 0; }
  // Some of bits has a resume request not yet applied.
  bool isResumeRequested(std::uint32_t bits) const { return (resumeRequestMask() & bits) != 0; }
  // The effect manager's single-step mode; nothing without it.
  static void setEffectStepMode(bool on);

  std::uint32_t activeMask() const { return active(); }
  std::uint32_t pauseRequestMask() const { return pauseRequest_.load(std::memory_order_relaxed); }
  std::uint32_t resumeRequestMask() const { return resumeRequest_.load(std::memory_order_relaxed); }

private:
  explicit PauseTask(ovn::TaskBase* owner);

  std::uint32_t active() const { return active_.load(std::memory_order_relaxed); }
  void afterSwap(float dt) override;
  // Activates bit when it is asked for, not yet active and every frozen
  // task is active.
  void tryPause(std::uint32_t bit);
  bool frozenTasksReady() const;
  // Switches the freeze of the owner and the system tasks, and the effects'
  // pause; a task that does not exist is skipped.
  void setFrozen(bool on);
  // What the destructor and end share: unfreezes, drops the masks, ends the
  // effects' single-step mode and clears the global and the hooks.
  void release();

  std::atomic<std::uint32_t> active_{0};
  std::atomic<std::uint32_t> pauseRequest_{0};
  std::atomic<std::uint32_t> resumeRequest_{0};
  // Null once end ran. The system tasks are looked up when needed:
  // one may end or be replaced while the pause task lives.
  ovn::TaskBase* owner_ = nullptr;
};

}  // namespace vask
