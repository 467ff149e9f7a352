#pragma once
// The minimap's icon atlas (base icon 0 of the pool): 4 columns by 4 rows of
// cells, numbered row after row; a cell's UV rectangle (u0, v0, u1, v1).
// Cells outside 0..15 give the whole texture.

#include <cstdint>

namespace vask {

inline void minimapIconAtlasRect(std::int32_t cell, float out[4]) {
  if (cell < 0 || cell >= 16) {
    out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f, out[3] = 1.0f;
    return;
  }
  out[0] = static_cast<float>(cell % 4) * 0.25f;
  out[1] = static_cast<float>(cell / 4) * 0.25f;
  out[2] = out[0] + 0.25f;
  out[3] = out[1] + 0.25f;
}

}  // namespace vask
