#pragma once
// Scripts of the robot boss's motion-event fuzz target: a form byte (bit 0
// the second form), a state byte (an index into the target's state list)
// and steps of ten bytes each: op, code, a little-endian i32 and f32 value.
// The ops: a motion event 700 + code % 16 carrying both values, an update
// of (code % 16) / 30 s, the playing label's end, the target cleared (code
// bit 0) or placed at (i32 low half, i32 high half) / 100, a re-entry of the
// state (code bit 0 the down's restart, bit 1 through the wait state), the
// controller's fill of the work block (code and the values), and the
// health ratio code / 255.

#include <cstdint>
#include <vector>

namespace ovn::test {

enum BossRoboScriptOp : std::uint8_t {
  kBossScriptEvent = 0,
  kBossScriptUpdate = 1,
  kBossScriptEndLabel = 2,
  kBossScriptTarget = 3,
  kBossScriptReenter = 4,
  kBossScriptFill = 5,
  kBossScriptHealth = 6,
};
inline constexpr std::uint8_t kBossScriptOpCount = 7;
inline constexpr std::size_t kBossScriptStepSize = 10;

struct BossRoboScriptStep {
  std::uint8_t op = kBossScriptUpdate;
  std::uint8_t code = 0;
  std::int32_t valueInt = 0;
  float valueFloat = 0.0f;
};

std::vector<std::uint8_t> writeBossRoboMotionScript(std::uint8_t form, std::uint8_t state,
                                                    const std::vector<BossRoboScriptStep>& steps);

// For each form and each state index below stateCount: a script that
// fills the work, turns, tracks, hands the charge values, leaps, detaches
// an arm, moves, ends labels, loses and finds its target, lowers the
// health and re-enters; and one with hostile values (not numbers, huge,
// negative frames).
std::vector<std::vector<std::uint8_t>> sampleBossRoboMotionScripts(std::uint8_t stateCount);

}  // namespace ovn::test
