#include "game/ui/d2a_tree.h"

#include "engine/text/d2a_task.h"

namespace vask {

bool isD2aLabelEndReached(const ovn::D2aTask* task, const char* label) {
  return task && task->frame() >= task->getLabelEnd(label);
}

}  // namespace vask
