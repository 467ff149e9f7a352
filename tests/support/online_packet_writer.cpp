/*
 * Builds the harness's input bytes: packetWords and floatBits make up payloads, and
 * writeOnlinePackets puts a five-byte header before each.
 */
#include "tests/support/online_packet_writer.h"

#include <cstring>

namespace ovn::test {

std::vector<std::uint8_t> writeOnlinePackets(const std::vector<OnlinePacket>& packets) {
  std::vector<std::uint8_t> out;
  for (const OnlinePacket& packet : packets) {
    // A payload over 65535 bytes is cut, and the copy below uses this same length, so the next
    // header starts where the field says.
    const auto length = static_cast<std::uint16_t>(packet.payload.size() > 0xFFFF ? 0xFFFF : packet.payload.size());
    out.push_back(packet.kind);
    out.push_back(static_cast<std::uint8_t>(packet.sender));
    out.push_back(packet.host ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.insert(out.end(), packet.payload.begin(), packet.payload.begin() + length);
  }
  return out;
}

std::vector<std::uint8_t> packetWords(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t word : words) {
    // Shifts give the low byte first on any host: 0x01020304 becomes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
  }
  return out;
}

std::uint32_t floatBits(float value) {
  std::uint32_t bits = 0;
  // Copies the bits unconverted: 1.0f gives 0x3F800000, not 1.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace ovn::test
