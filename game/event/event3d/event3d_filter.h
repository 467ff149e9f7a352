#pragma once
// The section filters of the 3D cut scenes: a node whose filter id names an
// entry of the table plays only while the entry's predicate holds.
//   "PATTERN1", "PATTERN2": the current pattern is that one;
//   "EVENT_EFFECT_0" to "EVENT_EFFECT_3": that event-effect switch is on.
// The current pattern and the four switches are global: a scene sets them
// at the start of every play (the pattern to "PATTERN1" unless its
// character's toggle selects "PATTERN2"; the switches only when its main
// actor reports them), so a play without a main actor keeps the switches
// of the play before. At start-up the pattern is "PATTERN1" and the
// switches are off.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask::event3d_filter {

inline constexpr std::int32_t kEventEffectCount = 4;

// The current pattern becomes "PATTERN2" when second, else "PATTERN1".
void selectPattern(bool second);
// Numbers of 4 and above (and below 0) are ignored.
void setEventEffect(std::int32_t number, bool on);
// The name id of the current pattern.
std::uint32_t currentPattern();
bool eventEffect(std::int32_t number);
// A filter id of 0 or of no table entry always passes.
bool passes(std::uint32_t filterId);

}  // namespace vask::event3d_filter
