#pragma once
// Writes the local-network session's hello datagram and join reply as a
// host sends them (layouts in engine/online/lan_message.h).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct LanMember {
  std::uint32_t address = 0;  // network byte order
  std::int32_t memberIndex = 0;
  std::string name = "no name";
  std::string userName = "no name";
  bool terminateNames = true;  // false: both names fill their 128 bytes
};

struct LanRoom {
  std::uint8_t maxMembers = 8;
  std::uint8_t memberCount = 1;
  std::uint8_t reservedSlots = 0;
  std::uint32_t modeValue = 0x80001;
  float lifetime = 3.0f;
  std::uint32_t formerHost = 0;
  LanMember host{0, 0, "Host", "dummy", true};
};

// The 288-byte member record.
std::vector<std::uint8_t> lanMemberRecord(const LanMember& member);
// "OVNM" and the 672-byte room description: 676 bytes.
std::vector<std::uint8_t> lanHello(const LanRoom& room);
// "CNOK" and the record (296 bytes), or with refused "CNNG" and zeros.
std::vector<std::uint8_t> lanJoinReply(const LanMember& member, bool refused = false);

}  // namespace ovn::test
