#pragma once
// Little- and big-endian words read from and written to bytes of any
// alignment, for the readers and writers of the engine's file formats.
//
// Threads: no state; any thread. The caller has checked that the bytes are
// there.

#include <bit>
#include <cstdint>

namespace ovn {

inline std::uint16_t loadLittleEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t loadLittleEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline std::uint64_t loadLittleEndian64(const std::uint8_t* p) {
  return std::uint64_t{loadLittleEndian32(p)} | std::uint64_t{loadLittleEndian32(p + 4)} << 32;
}

// A 32-bit float stored little-endian.
inline float loadLittleEndianFloat(const std::uint8_t* p) { return std::bit_cast<float>(loadLittleEndian32(p)); }

inline std::uint16_t loadBigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[1] | p[0] << 8);
}

inline std::uint32_t loadBigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[3]} | std::uint32_t{p[2]} << 8 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[0]} << 24;
}

inline std::uint64_t loadBigEndian64(const std::uint8_t* p) {
  return std::uint64_t{loadBigEndian32(p)} << 32 | loadBigEndian32(p + 4);
}

inline void storeLittleEndian16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void storeLittleEndian32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void storeLittleEndianFloat(std::uint8_t* p, float value) {
  storeLittleEndian32(p, std::bit_cast<std::uint32_t>(value));
}

}  // namespace ovn
