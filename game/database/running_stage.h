#pragma once
// RunningStage: what the floors below the flow read of the stage sequence
// that runs: its stage record's id and its set record. The stage sequence
// sits above them: it installs the query while it runs (null removes it);
// without the query no stage runs.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class StageData;

struct RunningStage {
  // The stage record's id; 0 without one.
  std::uint32_t stageId = 0;
  // The stage's set record, or null.
  const StageData* set = nullptr;
};

// Fills out and answers true while the installer's stage runs.
using RunningStageQuery = bool (*)(RunningStage& out);
void setRunningStageQuery(RunningStageQuery query);
// Fills out and answers true while a stage sequence runs; false (out
// untouched) otherwise.
bool findRunningStage(RunningStage& out);

}  // namespace vask
