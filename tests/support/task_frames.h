#pragma once
// Runs a test's task tree frame by frame as the root task walks it: the
// profiler's frame stamp, the query pass, the pause update, the execute
// phase and the delete pass.

#include "engine/app/task_base.h"
#include "engine/diag/profiler.h"

namespace ovn::test {

inline void runExecuteFrame(TaskBase* root, float dt = 1.0f / 30.0f) {
  // The frame's profiler stamp, as the frame loop makes it: without frames
  // the profiler's record fills and every mark walks it.
  Profiler::beginFrame();
  root->queryChildren();
  root->updatePauseFlags(false);
  TaskBase::runPhase(root, TaskBase::kPhaseExecute, dt);
  root->deleteDeadChildren();
}

// Frames run while busy() answers true, at most limit; the count.
template <class Busy>
int framesWhile(TaskBase* root, Busy busy, int limit = 100) {
  int frames = 0;
  while (busy() && frames < limit) {
    runExecuteFrame(root);
    ++frames;
  }
  return frames;
}

}  // namespace ovn::test
