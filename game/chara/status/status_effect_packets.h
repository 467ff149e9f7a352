#pragma once
// The event packets of status effects and their receivers. Multi-byte
// fields are little-endian; x100 fields are the value in hundredths,
// truncated and clamped to -32768..32767 (a 600 s effect reaches a peer as
// 327.67 s; it never wraps).
//
// Type 35 "StartBuf" (100 bytes), an effect applied:
//   0 u8 owner's net index; 1 u8 apply flags without 0x8; 2 i16 slot;
//   4 i16 duration x100; 6 i16 source value; 8 12 x i16 values x100;
//   32 i16 node A; 34 i16 node B; 36 char[32] effect A name; 68 char[32]
//   effect B name.
// Type 36 "EndBuf" (4 bytes), an effect cleared: 0 u8 owner's net index;
//   1 unused; 2 i16 slot.
//
// Receivers accept a packet only at its exact length, for a slot 0..31,
// about the sender's own character (the net index is the sending member)
// and while the installed lookup finds that member's hero (which also
// requires the network game to run). The names are cut at 31 bytes; the
// received flags never broadcast again.
//
// Threads: the packet layer's (the main task thread).

#include <cstddef>
#include <cstdint>

#include "game/chara/status/status_effect_block.h"

namespace vask {

inline constexpr std::int32_t kEventTypeStatusEffectStart = 35;
inline constexpr std::int32_t kEventTypeStatusEffectEnd = 36;
inline constexpr std::uint32_t kStatusEffectStartPacketSize = 100;
inline constexpr std::uint32_t kStatusEffectEndPacketSize = 4;

// flags lose bit 0x8; request.tag is not sent.
void writeStatusEffectStartPacket(std::uint8_t out[kStatusEffectStartPacketSize], std::int32_t netIndex,
                                  const StatusEffectRequest& request, std::uint32_t flags);
// False, outputs untouched, unless length is 100. The request gets tag 0,
// both names NUL-terminated.
bool readStatusEffectStartPacket(const std::uint8_t* data, std::size_t length, std::uint8_t& netIndex,
                                 std::uint32_t& flags, StatusEffectRequest& out);
void writeStatusEffectEndPacket(std::uint8_t out[kStatusEffectEndPacketSize], std::int32_t netIndex,
                                std::int32_t slot);
// False unless length is 4.
bool readStatusEffectEndPacket(const std::uint8_t* data, std::size_t length, std::uint8_t& netIndex,
                               std::int32_t& slot);

// The block of member's hero while the network game runs; null drops the
// packet.
using StatusEffectPeerLookup = StatusEffectBlock* (*)(std::int32_t member);
// Installs the receivers of types 35 and 36 with lookup (null removes
// them).
void installStatusEffectPacketReceivers(StatusEffectPeerLookup lookup);

}  // namespace vask
