#pragma once
// What the item rules ask of the local player, and the stage drop pick's
// choice over one row of chances.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class ActorBase;
struct PartsRow;

// The game task's player while its handle is alive; null otherwise.
ActorBase* itemPlayer();
// The drop modifier of the actor's status-effect block; 1 without a block.
float itemDropModifier(ActorBase& actor);
// The drop column of the running stage's difficulty row; 0 without the
// difficulty database.
std::int32_t stageDropColumn();
// The kind the cumulative chances (30, 31, 32, 16) of row give for r in
// [0, 100]: the first kind whose own chance is above 0 and whose running sum
// exceeds r; -1 when none does.
std::int32_t pickStageDropKind(const PartsRow& row, float r);

}  // namespace vask
