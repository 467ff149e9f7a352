#include "engine/text/glyph_set.h"

#include <cstring>

namespace ovn {

std::uint16_t floatToHalf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if ((bits & 0x7FFFFFFFu) == 0) return 0;
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  if (exponent < 112) return 0;
  const std::uint32_t halfExponent = exponent >= 144 ? 31 : exponent - 112;
  return static_cast<std::uint16_t>(((bits >> 16) & 0x8000) | (halfExponent << 10) | ((bits >> 13) & 0x3FF));
}

float halfToFloat(std::uint16_t half) {
  if (half == 0) return 0.0f;
  const std::uint32_t bits = (static_cast<std::uint32_t>(half & 0x8000) << 16) |
                             ((((half >> 10) & 0x1Fu) + 112) << 23) | (static_cast<std::uint32_t>(half & 0x3FF) << 13);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void unpackGlyphMetrics(GlyphMetrics& out, const GlyphRecord& record, bool outline) {
  auto s = [](std::uint16_t word) { return static_cast<float>(static_cast<std::int16_t>(word)); };
  out.x = s(record.x);
  out.y = s(record.y);
  out.yOffset = s(record.yOffset);
  out.width = s(record.width);
  out.height = s(record.height);
  if (outline) {
    out.bearing = halfToFloat(record.bearing);
    out.advanceWidth = halfToFloat(record.advanceWidth);
    out.rightBearing = halfToFloat(record.rightBearing);
  } else {
    out.bearing = s(record.bearing);
    out.advanceWidth = s(record.advanceWidth);
    out.rightBearing = s(record.rightBearing);
  }
  out.flags = record.flags;
}

}  // namespace ovn
