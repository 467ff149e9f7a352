/*
 * Gathers pause and resume requests as bits in two atomic masks and applies them in swapStep,
 * which freezes or thaws a set of tasks together with the effect manager. tryPause copies a
 * requested bit into the active mask once those tasks are ready, and resume requests that cover
 * the whole active mask clear all three masks. The constructor takes the swap-end hook and the
 * collision tasks' pause query; release, shared by end and the destructor, gives them back.
 */
#include "game/stage/pause_task.h"

#include "engine/app/parallel_tasks.h"
#include "engine/effect/effect_manager.h"
#include "engine/input/controller.h"

namespace vask {
namespace {

PauseTask* pauseTaskInstance = nullptr;
PauseTask::SystemTasks systemTasks = nullptr;

bool gameIsPaused() { return pauseTaskInstance && pauseTaskInstance->isPaused(); }

// The owner, then the system tasks; absent ones are null.
struct FrozenTasks {
  ovn::TaskBase* tasks[1 + PauseTask::kSystemTaskCount] = {};

  // Built afresh for each use, so a replaced system task is picked up. Without an installed source
  // the system entries stay null, and the loops skip them.
  explicit FrozenTasks(ovn::TaskBase* owner) {
    tasks[0] = owner;
    ovn::TaskBase* system[PauseTask::kSystemTaskCount] = {};
    if (systemTasks) systemTasks(system);
    for (std::int32_t i = 0; i < PauseTask::kSystemTaskCount; ++i) tasks[1 + i] = system[i];
  }
};

}  // namespace

void PauseTask::setSystemTasks(SystemTasks source) { systemTasks = source; }

PauseTask* PauseTask::createInstance(ovn::TaskBase* owner) {
  // The pause task lives under RootTask; without the tree there is nothing
  // to pause.
  if (!pauseTaskInstance && ovn::RootTask::getInstance()) pauseTaskInstance = new ("PauseTask") PauseTask(owner);
  return pauseTaskInstance;
}

PauseTask* PauseTask::getInstance() { return pauseTaskInstance; }

PauseTask::PauseTask(ovn::TaskBase* owner)
    : ovn::TaskBase(ovn::RootTask::getInstance(), "PauseTask", 0, 0), owner_(owner) {
  ovn::CollisionParallelTask::setPauseQuery(&gameIsPaused);
  ovn::RootTask::setSwapEndHook(this);
}

PauseTask::~PauseTask() { release(); }

void PauseTask::end() {
  release();
  kill();
}

// Runs twice for a task closed by end: the destructor's pass finds the masks at 0 and another or
// no instance, and returns before it touches the hooks.
void PauseTask::release() {
  // Must come before owner_ is cleared, or the owner would drop out of the list and stay frozen.
  if (active() != 0) setFrozen(false);
  active_.store(0, std::memory_order_relaxed);
  pauseRequest_.store(0, std::memory_order_relaxed);
  resumeRequest_.store(0, std::memory_order_relaxed);
  owner_ = nullptr;
  if (pauseTaskInstance != this) return;
  // Only the live instance holds the step mode and the hooks: a task that
  // ended earlier leaves its successor's alone when it is deleted.
  setEffectStepMode(false);
  if (ovn::RootTask::swapEndHook() == this) ovn::RootTask::setSwapEndHook(nullptr);
  ovn::CollisionParallelTask::setPauseQuery(nullptr);
  pauseTaskInstance = nullptr;
}

void PauseTask::setEffectStepMode(bool on) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setStepMode(on);
}

bool PauseTask::frozenTasksReady() const {
  const FrozenTasks frozen(owner_);
  for (const ovn::TaskBase* task : frozen.tasks) {
    if (task && !task->isActive()) return false;
  }
  return true;
}

void PauseTask::setFrozen(bool on) {
  const FrozenTasks frozen(owner_);
  for (ovn::TaskBase* task : frozen.tasks) {
    if (task) task->setFlag100(on);
  }
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setPauseMode(on);
}

void PauseTask::tryPause(std::uint32_t bit) {
  const std::uint32_t current = active();
  // A request stays set while its bit is active, so the first test keeps it from freezing again at
  // every step. When a task is not ready the request simply waits for the next step.
  if ((current & bit) || !(pauseRequestMask() & bit) || !frozenTasksReady()) return;
  setFrozen(true);
  active_.store(current | bit, std::memory_order_relaxed);
}

void PauseTask::afterSwap(float) {
  // A task the tree is about to delete applies nothing.
  if (!isDead()) swapStep();
}

void PauseTask::swapStep() {
  for (std::uint32_t bit = kFirstFreezingBit; bit <= kLastFreezingBit; bit <<= 1) tryPause(bit);
  const std::uint32_t current = active();
  if (!ovn::Controller::getInstance() || current == 0) return;
  const std::uint32_t resume = resumeRequestMask();
  // Resume requests add up until they cover the active mask. With active 0x022, a resume of 0x020
  // changes nothing; once 0x002 is requested too, the match is complete and everything thaws.
  if ((current & resume) == current) {
    setFrozen(false);
    pauseRequest_.store(0, std::memory_order_relaxed);
    resumeRequest_.store(0, std::memory_order_relaxed);
    active_.store(0, std::memory_order_relaxed);
  } else if (resume & kScriptBit) {
    pauseRequest_.fetch_and(~kScriptBit, std::memory_order_relaxed);
    resumeRequest_.fetch_and(~kScriptBit, std::memory_order_relaxed);
    active_.fetch_and(~kScriptBit, std::memory_order_relaxed);
  }
}

}  // namespace vask
