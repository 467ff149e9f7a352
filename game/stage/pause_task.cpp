#include "game/stage/pause_task.h"

#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/effect/effect_manager.h"
#include "engine/input/controller.h"
#include "game/ui/game_timers.h"

namespace vask {
namespace {

PauseTask* instance = nullptr;
PauseTask::SystemTasks systemTasks = nullptr;

bool gameIsPaused() { return instance && instance->isPaused(); }

// The owner, then the system tasks; absent ones are null.
struct FrozenTasks {
  ovn::TaskBase* tasks[1 + PauseTask::kSystemTaskCount] = {};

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
  if (!instance && ovn::RootTask::getInstance()) instance = new ("PauseTask") PauseTask(owner);
  return instance;
}

PauseTask* PauseTask::getInstance() { return instance; }

PauseTask::PauseTask(ovn::TaskBase* owner)
    : ovn::TaskBase(ovn::RootTask::getInstance(), "PauseTask", 0, 0), owner_(owner) {
  ovn::CollisionParallelTask::setPauseQuery(&gameIsPaused);
  setGamePausedQuery(&gameIsPaused);
}

PauseTask::~PauseTask() {
  if (active_.load(std::memory_order_relaxed) != 0) setFrozen(false);
  active_.store(0, std::memory_order_relaxed);
  if (instance != this) return;
  ovn::CollisionParallelTask::setPauseQuery(nullptr);
  setGamePausedQuery(nullptr);
  instance = nullptr;
}

void PauseTask::end() {
  if (active_.load(std::memory_order_relaxed) != 0) setFrozen(false);
  active_.store(0, std::memory_order_relaxed);
  pauseRequest_ = 0;
  resumeRequest_ = 0;
  owner_ = nullptr;
  if (instance == this) {
    ovn::CollisionParallelTask::setPauseQuery(nullptr);
    setGamePausedQuery(nullptr);
    instance = nullptr;
  }
  kill();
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
  const std::uint32_t active = active_.load(std::memory_order_relaxed);
  if ((active & bit) || !(pauseRequest_ & bit) || !frozenTasksReady()) return;
  setFrozen(true);
  active_.store(active | bit, std::memory_order_relaxed);
}

void PauseTask::postExecute(float) {
  for (std::uint32_t bit = kFirstFreezingBit; bit <= kLastFreezingBit; bit <<= 1) tryPause(bit);
  const std::uint32_t active = active_.load(std::memory_order_relaxed);
  if (!ovn::Controller::getInstance() || active == 0) return;
  if ((active & resumeRequest_) == active) {
    setFrozen(false);
    pauseRequest_ = 0;
    resumeRequest_ = 0;
    active_.store(0, std::memory_order_relaxed);
  } else if (resumeRequest_ & kScriptBit) {
    pauseRequest_ &= ~kScriptBit;
    resumeRequest_ &= ~kScriptBit;
  }
}

}  // namespace vask
