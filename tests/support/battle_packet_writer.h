#pragma once
// The input of the battle packet harness (fuzz/game/net): the packets that
// arrive at a battle, frame by frame, for tests and fuzz seeds.
// Little-endian records, one after another:
//
//   u8  flags    bit 0: a one-time packet (else an event packet); bit 1:
//                the frame ends after this packet; bit 2: a sync block
//                of stream 100 + type instead (the heroes' transform,
//                state and status streams are 100 to 103, 110 to 113 and
//                120 to 123), arriving in a datagram of its sender
//   u8  type     the packet type (the harness takes it modulo 61)
//   i8  sender   member index as it arrives (any value)
//   u16 length   payload bytes (the harness takes it modulo 601)
//   the payload  (cut at the end of the input)

#include <cstdint>
#include <vector>

namespace ovn::test {

inline constexpr std::uint32_t kBattlePacketHeaderBytes = 5;
inline constexpr std::uint8_t kBattlePacketOnetime = 0x1;
inline constexpr std::uint8_t kBattlePacketEndsFrame = 0x2;
inline constexpr std::uint8_t kBattlePacketSync = 0x4;
inline constexpr std::uint16_t kBattleSyncFirstStream = 100;

struct BattlePacket {
  std::uint8_t flags = 0;
  std::uint8_t type = 0;
  std::int8_t sender = 0;
  std::vector<std::uint8_t> payload = {};
};

std::vector<std::uint8_t> writeBattlePackets(const std::vector<BattlePacket>& packets);

}  // namespace ovn::test
