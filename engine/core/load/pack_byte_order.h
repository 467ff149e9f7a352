#pragma once
// Big-endian words of the pack archive's files (table and directory file),
// read from bytes of any alignment.
//
// Threads: no state; any thread.

#include <cstdint>

namespace ovn::pack {

inline std::uint32_t loadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

inline std::uint64_t loadBigEndian64(const std::uint8_t* p) {
  return (std::uint64_t{loadBigEndian32(p)} << 32) | loadBigEndian32(p + 4);
}

}  // namespace ovn::pack
