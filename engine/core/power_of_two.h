#pragma once
// Power-of-two helpers on unsigned 32-bit numbers.

#include <cstdint>

namespace ovn {

// True when x is 1 or has at most one bit set, so 0 counts as a power of two.
constexpr bool isPowerOfTwo(std::uint32_t x) { return x == 1 || (x & (x - 1)) == 0; }

// The smallest power of two >= x; 0 gives 0. Above 2^31 there is none in 32
// bits and the result wraps to 0.
constexpr std::uint32_t nextPowerOfTwo(std::uint32_t x) {
  x -= 1;
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return x + 1;
}

// The largest power of two <= x; 0 gives 0.
constexpr std::uint32_t floorPowerOfTwo(std::uint32_t x) {
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return x - (x >> 1);
}

}  // namespace ovn
