#pragma once
// One frame of the task tree as MainThread and the swap step drive it: the
// root's query, execute, post-execute and draw controls, then its swap and
// delete controls. And the frame loop as the entry point runs it.

#include "engine/app/frame_loop.h"
#include "engine/app/root_task.h"
#include "engine/core/thread.h"

namespace ovn::test {

// Runs the frame loop on a thread of its own ("AppRunThread", as the entry
// point starts it) and waits until the loop ends (a task of the test asks
// the window to close).
inline void runFrameLoopThread() {
  thread::ThreadDescription description;
  description.entry = [](void*) { frameLoop(); };
  description.stackSize = 0x40000;
  description.priority = 2;
  thread::Thread("AppRunThread", description).join();
}

inline void runTaskFrame(RootTask& root, float dt) {
  root.controlQuery();
  root.controlExecute(dt);
  root.controlPostExecute(dt);
  root.controlDraw(dt);
  root.controlSwap(dt);
  root.controlDeleteTask();
}

}  // namespace ovn::test
