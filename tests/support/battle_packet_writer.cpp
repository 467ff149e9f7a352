/*
 * Serialises the packets in order into one byte stream, a five-byte header before each payload.
 */
#include "tests/support/battle_packet_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeBattlePackets(const std::vector<BattlePacket>& packets) {
  std::vector<std::uint8_t> out;
  for (const BattlePacket& packet : packets) {
    // Longer payloads are cut, so the stated length always matches the bytes copied; 600 (0x258)
    // goes out as 0x58, 0x02.
    const auto length = static_cast<std::uint16_t>(packet.payload.size() > 600 ? 600 : packet.payload.size());
    out.push_back(packet.flags);
    out.push_back(packet.type);
    out.push_back(static_cast<std::uint8_t>(packet.sender));
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.insert(out.end(), packet.payload.begin(), packet.payload.begin() + length);
  }
  return out;
}

}  // namespace ovn::test
