// Seeds of the room select target: three rooms as a search lists them (an
// open room of two, a password room of three with a friend and a gap, a
// friends-only room whose block names no member), and hostile blocks
// (member counts of -1 and 127, online ids of 64 bytes and comments of 16
// units without a terminator, hero bytes past the hero table, account ids
// of no store user).
#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/room_packet_writer.h"

namespace {

using ovn::test::RoomAttributeFields;
using ovn::test::roomMemberAccount;

void record(std::vector<std::uint8_t>& out, std::int8_t count, std::uint8_t password, const RoomAttributeFields& f) {
  out.push_back(static_cast<std::uint8_t>(count));
  out.push_back(password);
  const std::vector<std::uint8_t> block = ovn::test::writeRoomAttributeBlock(f);
  out.insert(out.end(), block.begin(), block.end());
}

}  // namespace

OVN_FUZZ_SEEDS(room_select) {
  RoomAttributeFields open;
  open.roomNumber = 12;
  open.heroes[0] = 3;
  open.heroes[1] = 7;
  open.accounts[0] = roomMemberAccount(100);
  open.accounts[1] = roomMemberAccount(101);
  open.onlineIds[0] = "host";
  open.onlineIds[1] = "guest";
  open.comment = u"come in";
  RoomAttributeFields locked = open;
  locked.roomNumber = 13;
  locked.heroes = {1, 255, 4, 5, 255, 255, 255, 255};
  locked.accounts = {roomMemberAccount(200), 0, roomMemberAccount(203), roomMemberAccount(204), 0, 0, 0, 0};
  locked.onlineIds = {"a", "", "friend", "c", "", "", "", ""};
  RoomAttributeFields empty;
  empty.roomNumber = 14;
  empty.friendsOnly = 1;
  std::vector<std::uint8_t> listed;
  record(listed, 2, 0, open);
  record(listed, 3, 1, locked);
  record(listed, 1, 0, empty);

  RoomAttributeFields wild;
  wild.roomNumber = 0xFFFF;
  wild.friendsOnly = 0x8000;
  wild.heroes = {0, 26, 27, 200, 254, 255, 9, 9};
  for (std::uint32_t k = 0; k < 8; ++k) {
    wild.accounts[k] = k % 3 == 2 ? 0xFFFFFFFFFFFFFFFFull : roomMemberAccount(k + 1);
    wild.onlineIds[k] = std::string(64, static_cast<char>('a' + k));
  }
  wild.onlineIds[3] = std::string(63, 'x') + "\xE3";  // a cut UTF-8 character at the end
  wild.comment = std::u16string(16, u'\xD800');
  std::vector<std::uint8_t> hostile;
  record(hostile, -1, 0xFF, wild);
  record(hostile, 127, 2, wild);
  record(hostile, 8, 1, open);
  return {listed, hostile};
}
