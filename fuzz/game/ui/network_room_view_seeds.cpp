// Seeds of the room view target: a room of four slots filling up (members
// joining, their records, a new slot order that moves the local member to
// the other side, ready bits), and hostile peers (room sizes -1, 9 and
// INT32_MIN, hero indices and costumes of no hero, online ids of 41 bytes
// without a terminator, short payloads, a sender of 8).
#include <climits>
#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/room_packet_writer.h"

namespace {

void record(std::vector<std::uint8_t>& out, std::uint8_t kind, std::uint8_t sender, const std::vector<std::uint8_t>& p) {
  out.push_back(kind);
  out.push_back(sender);
  out.push_back(static_cast<std::uint8_t>(p.size() & 0xFF));
  out.push_back(static_cast<std::uint8_t>(p.size() >> 8));
  out.insert(out.end(), p.begin(), p.end());
}

std::vector<std::uint8_t> room(std::int32_t slots) {
  return ovn::test::writeRoomPacket({slots, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, false);
}

std::vector<std::uint8_t> member(std::int32_t hero, const std::string& id, std::uint32_t bits, std::int32_t costume) {
  ovn::test::MemberPacketFields f;
  f.heroIndex = hero;
  f.onlineId = id;
  f.bits = bits;
  f.costume = costume;
  f.titles = {1, 2};
  return ovn::test::writeMemberPacket(f);
}

}  // namespace

OVN_FUZZ_SEEDS(network_room_view) {
  std::vector<std::uint8_t> filling = {0, 0x07};
  record(filling, 0, 0, room(4));
  record(filling, 1, 0, ovn::test::writeTeamPacket(4, false, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}));
  record(filling, 2, 1, member(3, "guest", 0, 0));
  record(filling, 2, 2, member(5, "third", 1, 0));
  record(filling, 1, 0, ovn::test::writeTeamPacket(4, false, {{1, 0}, {0, 1}, {2, 0}, {3, 1}}));
  record(filling, 2, 1, member(3, "guest", 1, 0));

  std::vector<std::uint8_t> hostile = {3, 0xFE};
  for (std::int32_t size : {-1, 9, INT32_MIN}) record(hostile, 0, 0, room(size));
  record(hostile, 2, 4, member(99, std::string(41, 'x'), 0xFFFFFFFFu, 12345));
  record(hostile, 2, 5, member(-7, "", 1, -1));
  record(hostile, 2, 8, member(2, "nobody", 1, 0));
  record(hostile, 1, 0, ovn::test::writeTeamPacket(8, true, {{-3, 7}, {9, 1}, {3, 3}, {3, 0}}));
  record(hostile, 2, 3, {1, 2, 3});
  record(hostile, 0, 0, {0xFF});
  return {filling, hostile};
}
