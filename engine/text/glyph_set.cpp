/*
 * Packs a float into the half format halfToFloat reads, moving bit fields without rounding.
 */
#include "engine/text/glyph_set.h"

#include <cstring>

namespace ovn {

std::uint16_t floatToHalf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if ((bits & 0x7FFFFFFFu) == 0) return 0;
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  if (exponent < 112) return 0;
  // Rebiases by 127 - 15 = 112: 1.0f has exponent 127, giving 15 and 0x3C00.
  const std::uint32_t halfExponent = exponent >= 144 ? 31 : exponent - 112;
  return static_cast<std::uint16_t>(((bits >> 16) & 0x8000) | (halfExponent << 10) | ((bits >> 13) & 0x3FF));
}

}  // namespace ovn
