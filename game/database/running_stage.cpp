/*
 * Keeps one installed query and forwards to it; with none installed the answer is false.
 */
#include "game/database/running_stage.h"

namespace vask {
namespace {

RunningStageQuery query = nullptr;

}  // namespace

void setRunningStageQuery(RunningStageQuery installed) { query = installed; }

bool findRunningStage(RunningStage& out) {
  return query && query(out);
}

}  // namespace vask
