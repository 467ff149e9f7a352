#pragma once
// The minimap's icon atlas (base icon 0 of the pool): 4 columns by 8 rows of
// cells, numbered row after row. minimapIconAtlasRect writes cell n's UV
// rectangle (left, top, right, bottom) = ((n mod 4) x 0.25, (n div 4) x
// 0.125, left + 0.25, top + 0.125) and returns its column; a cell outside
// 0..31 gives the whole texture and column 0.

#include <cstdint>

namespace vask {

inline std::int32_t minimapIconAtlasRect(std::int32_t cell, float out[4]) {
  if (cell < 0 || cell >= 32) {
    out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f, out[3] = 1.0f;
    return 0;
  }
  out[0] = static_cast<float>(cell % 4) * 0.25f;
  out[1] = static_cast<float>(cell / 4) * 0.125f;
  out[2] = out[0] + 0.25f;
  out[3] = out[1] + 0.125f;
  return cell % 4;
}

}  // namespace vask
