// Seeds of the room widgets target: a full room of eight players with the
// local player in slot 3, a room of one player with AI, connecting and
// empty members, and hostile peers (names of 64 bytes without a
// terminator or cut inside a character, slots -1, 8 and INT32_MIN, a
// local member beyond the table), each with room-list records.
#include <climits>

#include "fuzz/seeds.h"
#include "tests/support/room_peer_data_writer.h"

OVN_FUZZ_SEEDS(room_widgets) {
  using ovn::test::RoomListRecord;
  using ovn::test::RoomPeerMember;
  std::vector<RoomPeerMember> full;
  for (std::int32_t i = 0; i < 8; ++i) {
    RoomPeerMember m;
    m.slot = (i + 3) % 8;
    m.flag = 1;
    m.name = "player" + std::to_string(i);
    m.heroKindId = 1 + i * 3;
    m.titleIds[0] = i;
    m.titleIds[1] = 100 + i;
    m.ready = static_cast<std::uint8_t>(i & 3);
    m.isFriend = static_cast<std::uint8_t>(i & 1);
    full.push_back(m);
  }
  auto member = [](std::int32_t slot, std::int32_t flag, const std::string& name, std::int32_t hero) {
    RoomPeerMember m;
    m.slot = slot;
    m.flag = flag;
    m.name = name;
    m.heroKindId = hero;
    return m;
  };
  const std::vector<RoomPeerMember> sparse = {member(0, 1, "host \xE3\x81\x82", 12),
                                              member(1, -4, "", 5),     // connecting
                                              member(2, -3, "", 605),   // AI
                                              member(3, -2, "", 0)};    // wanted
  std::vector<RoomPeerMember> hostile = {member(0, 1, std::string(64, 'x'), -1),
                                         member(-1, 1, std::string(62, 'y') + "\xE2\x82\xAC", 31),
                                         member(8, 1, "\xF0\x9F\x98\x80\xFF\xFE\x80", INT32_MIN),
                                         member(INT32_MIN, 0, "z", 0), member(7, INT32_MIN, "", 19)};
  hostile[0].ready = 0xFF;
  auto room = [](std::int32_t number, bool lock, const std::u16string& comment) {
    RoomListRecord r;
    r.number = number;
    r.lock = lock;
    r.comment = comment;
    return r;
  };
  const std::vector<RoomListRecord> rooms = {room(7, false, u"Room"), room(-1, false, u""),
                                             room(-1, true, std::u16string(255, u'W')), room(INT32_MIN, true, u"")};
  return {ovn::test::writeRoomPeerData(0, full, rooms), ovn::test::writeRoomPeerData(0, sparse, {rooms[0]}),
          ovn::test::writeRoomPeerData(0, hostile, rooms), ovn::test::writeRoomPeerData(9, hostile, {rooms[3]})};
}
