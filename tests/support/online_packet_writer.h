#pragma once
// The input of the online packet harness (fuzz/game/flow): a list of
// received packets for tests and fuzz seeds. Little-endian records, one
// after another:
//
//   u8  kind     0-2 one-time packets 9, 12, 13; 3-5 event packets 12, 13,
//                14 (the harness takes it modulo 6)
//   i8  sender   member index as it arrives (any value)
//   u8  flags    bit 0: this machine hosts the room
//   u16 length   payload bytes
//   the payload  (cut at the end of the input)

#include <cstdint>
#include <vector>

namespace ovn::test {

inline constexpr std::uint32_t kOnlinePacketHeaderBytes = 5;
inline constexpr std::int32_t kOnlinePacketKinds = 6;

struct OnlinePacket {
  std::uint8_t kind = 0;
  std::int8_t sender = 0;
  bool host = false;
  std::vector<std::uint8_t> payload = {};
};

std::vector<std::uint8_t> writeOnlinePackets(const std::vector<OnlinePacket>& packets);

// A payload of 32-bit values (ints or the bits of floats).
std::vector<std::uint8_t> packetWords(const std::vector<std::uint32_t>& words);
std::uint32_t floatBits(float value);

}  // namespace ovn::test
