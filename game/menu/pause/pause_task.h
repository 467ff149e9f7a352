#pragma once
// vask::PauseTask: the single place that decides whether the game world
// stands still. Components ask for pause bits; the task applies the requests
// once a frame in its swap step.
//
// Built so far: the instance, the three masks with the request calls, and
// the pause query the parallel tasks and the game timers read (installed
// while the task exists).
// Applying the requests at the swap step, freezing the system tasks and the
// holders' special rules come with the pause Part; until then nothing makes
// the active mask non-zero.
//
// Threads: the task tree's thread; isPaused is also read by the parallel
// tasks on the distribution threads.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class PauseTask final : public ovn::TaskBase {
public:
  // When none exists and RootTask does, creates it (tag "PauseTask") under
  // RootTask with owner as its first frozen task; otherwise does nothing.
  // Returns the instance.
  static PauseTask* createInstance(ovn::TaskBase* owner);
  static PauseTask* getInstance();

  ~PauseTask() override;
  bool query() override { return true; }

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

  std::atomic<std::uint32_t> active_{0};
  std::uint32_t pauseRequest_ = 0;
  std::uint32_t resumeRequest_ = 0;
  // Read once the swap step freezes the system tasks; kept from creation.
  [[maybe_unused]] ovn::TaskBase* owner_ = nullptr;
};

}  // namespace vask
