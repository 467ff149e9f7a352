#pragma once
// The status-effect packets, written field by field (little-endian) for
// tests and fuzz seeds: event packet 35 (an effect applied, 100 bytes) and
// event packet 36 (an effect cleared, 4 bytes). The names are written as
// given, up to 32 bytes, without adding a terminator.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct StatusEffectStartPacketFields {
  std::uint8_t netIndex = 0;
  std::uint8_t flags = 0;
  std::int16_t slot = 0;
  std::int16_t duration = 0;  // hundredths
  std::int16_t sourceValue = 0;
  std::int16_t values[12] = {};  // hundredths
  std::int16_t nodeA = -1;
  std::int16_t nodeB = -1;
  std::string effectNameA;
  std::string effectNameB;
};
std::vector<std::uint8_t> writeStatusEffectStartPacket(const StatusEffectStartPacketFields& fields);
std::vector<std::uint8_t> writeStatusEffectEndPacket(std::uint8_t netIndex, std::int16_t slot);

}  // namespace ovn::test
