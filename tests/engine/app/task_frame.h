#pragma once
// One frame of the task tree as MainThread and the swap step drive it: the
// root's query, execute, post-execute and draw controls, then its swap and
// delete controls.

#include "engine/app/root_task.h"

namespace ovn::test {

inline void runTaskFrame(RootTask& root, float dt) {
  root.controlQuery();
  root.controlExecute(dt);
  root.controlPostExecute(dt);
  root.controlDraw(dt);
  root.controlSwap(dt);
  root.controlDeleteTask();
}

}  // namespace ovn::test
