#include "game/menu/stage_select/d2a_stage_select.h"

namespace vask {

std::int32_t D2aStageSelectReduction::slotOfStage(std::uint32_t stageId) const {
  for (const StageSlot& placed : slots_) {
    if (placed.stageId == stageId) return placed.slot;
  }
  return -1;
}

}  // namespace vask
