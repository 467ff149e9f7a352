#pragma once
// The shared UI depth table: the depth of each UI layer index, -150 to 0 in
// steps of 10 for indices 0 to 15, then 4990, 5010 and 5020. Indices
// outside 0..18 give 0.

#include <cstdint>

namespace vask {

inline constexpr std::int32_t kUiDepthCount = 19;

constexpr float getUiDepth(std::int32_t index) {
  if (index < 0 || index >= kUiDepthCount) return 0.0f;
  if (index <= 15) return -150.0f + 10.0f * static_cast<float>(index);
  return index == 16 ? 4990.0f : index == 17 ? 5010.0f : 5020.0f;
}

// Seconds a cursor key is held before the stage selection repeats it.
constexpr float getCursorHoldDelay() { return 0.15f; }

}  // namespace vask
