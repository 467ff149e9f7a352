#include "game/menu/result/stage_result.h"

namespace vask {

StageResult* StageResult::create(ovn::TaskBase* parent, const StageResultInput& input) {
  if (!parent) return nullptr;
  return new ("StageResult") StageResult(parent, input);
}

void StageResult::start(bool specialStage) {
  started_ = true;
  special_ = specialStage;
}

}  // namespace vask
