#include "fuzz/seeds.h"
#include "tests/support/room_packet_writer.h"

using ovn::test::MemberPacketFields;
using ovn::test::RoomPeerPacket;
using ovn::test::writeForceStartPacket;
using ovn::test::writeMemberPacket;
using ovn::test::writeRoomCountPacket;
using ovn::test::writeRoomPacket;
using ovn::test::writeRoomPeerScript;
using ovn::test::writeTeamPacket;

// Selector: type index (0 "Room", 1 "Member", 2 "Team", 3 "RoomCount", 4
// "RoomForceStart") + 5 * sender.
OVN_FUZZ_SEEDS(room_flow) {
  const MemberPacketFields ready{.heroIndex = 5, .bits = 1, .onlineId = "peer"};
  // A guest's room: the host's values, records and order, its countdown
  // running out, then the stage selection phase with a cursor.
  const std::vector<RoomPeerPacket> guest = {
      {0, writeRoomPacket({2, 3, 0, 600, 1, 2}, {4, 9, -1, -1, -1, -1, -1, -1}, true)},
      {1, writeMemberPacket(ready)},
      {2, writeTeamPacket(2, false, {{0, 0}, {1, 1}})},
      {3, writeRoomCountPacket(0, 0.5f)},
      {4, writeForceStartPacket(3, 3, 1)},
      {3, writeRoomCountPacket(0, -1.0f)},
  };
  // Out-of-range values: players, stage and cursor far outside, a phase of
  // the slot select, a start signal.
  const std::vector<RoomPeerPacket> wild = {
      {0, writeRoomPacket({99, 77, 5, -3, 12, 9}, {300, -7, 26, 27, 0, 0, 0, 0}, true)},
      {4, writeForceStartPacket(-40, 1, 5)},
      {4, writeForceStartPacket(40, 2, 4)},
      {2, writeTeamPacket(8, true, {{7, 1}, {-2, 3}})},
      {1 + 5 * 2, writeMemberPacket({.heroIndex = 26, .bits = 1})},
      {4, writeForceStartPacket(9, 4, 0)},
  };
  ovn::fuzz::Seed host = writeRoomPeerScript(guest);
  host[0] = 1;  // an odd first byte: this machine hosts
  return {writeRoomPeerScript(guest), writeRoomPeerScript(wild), host};
}
