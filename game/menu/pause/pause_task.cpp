/*
 * Keeps a single pause task under RootTask and offers its paused state to the parallel tasks and
 * game timers as a plain function. The constructor installs that query and the destructor
 * withdraws it.
 */
#include "game/menu/pause/pause_task.h"

#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "game/ui/game_timers.h"

namespace vask {
namespace {

PauseTask* instance = nullptr;

// Looks the instance up on each call, so it answers false while there is none.
bool gameIsPaused() { return instance && instance->isPaused(); }

}  // namespace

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
  if (instance != this) return;
  ovn::CollisionParallelTask::setPauseQuery(nullptr);
  setGamePausedQuery(nullptr);
  instance = nullptr;
}

}  // namespace vask
