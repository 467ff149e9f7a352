#pragma once
// Event packet type 44 "Ch005Mirror" (4 bytes): character 5's mirror attack
// started by the member that drives the hero, so that its copies fly the
// same attack. Fields, little-endian: 0 u8 network index; 1 u8 kind (the
// mirror count, 1 to 4); 2 i16 skill value.
//
// Threads: no state; any thread.

#include <cstdint>

namespace vask {

inline constexpr std::int32_t kEventTypeMirror = 44;
inline constexpr std::uint32_t kMirrorPacketSize = 4;

// The skill value is kept to its low 16 bits.
void writeMirrorPacket(std::uint8_t out[kMirrorPacketSize], std::int32_t netIndex, std::int32_t kind,
                       std::int32_t skill);
// False, outputs untouched, unless 4 bytes with a kind of 1 to 4.
bool readMirrorPacket(const void* payload, std::uint32_t length, std::int32_t& netIndex, std::int32_t& kind,
                      std::int32_t& skill);

}  // namespace vask
