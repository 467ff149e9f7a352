/*
 * Builds starting inputs for the room packet readers by pairing a selector byte with a payload
 * from the packet writers, mixing ordinary values with odd ones such as a NaN countdown.
 */
#include <cmath>

#include "fuzz/seeds.h"
#include "tests/support/room_packet_writer.h"

using ovn::fuzz::selected;
using ovn::test::MemberPacketFields;
using ovn::test::writeForceStartPacket;
using ovn::test::writeMemberPacket;
using ovn::test::writeRoomCountPacket;
using ovn::test::writeRoomPacket;
using ovn::test::writeTeamPacket;

OVN_FUZZ_SEEDS(room_packets) {
  std::vector<std::uint8_t> shortRoom = writeRoomPacket({8, 0, 0, 600, 0, 1}, {1, 2, 3, 4, 5, 6, 7, 8}, true);
  shortRoom.resize(59);
  MemberPacketFields member{.heroIndex = 5, .answer = true, .bits = 7, .onlineId = std::string(41, 'x')};
  // The selector modulo 6 picks the reader and its quotient the sender: 1 + 6 * 8 is 49, so reader
  // 1 with sender 8, which names no member; plain 1 gives sender 0.
  return {selected(0, writeRoomPacket({6, 1, 2, 600, 4, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, true)),
          selected(0, shortRoom),
          selected(1, writeMemberPacket(member)),
          selected(1 + 6 * 8, writeMemberPacket({.heroIndex = 3})),
          selected(2, writeTeamPacket(3, true, {{1, 1}, {0, 0}, {2, 7}})),
          selected(2, writeTeamPacket(9, false, {{-4, 1}})),
          selected(3, writeRoomCountPacket(5, 30.0f)),
          selected(3, writeRoomCountPacket(1, NAN)),
          selected(4, writeForceStartPacket(2, 7, 5)),
          selected(5, writeMemberPacket({.heroIndex = 1, .answer = true}))};
}
