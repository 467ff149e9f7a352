// Seeds of the user info page target: "Member" payloads from the room
// packet writer (a member playing hero index 2 with titles 1 and 2, an
// online id of 41 bytes without an end, title ids no table holds, a hero
// index of no hero, a record of version -1), for members 0, 3 and 7, and
// raw records: every byte 0xFF, every byte 0x7F, zeros.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "game/net/member_record.h"
#include "tests/support/room_packet_writer.h"

namespace {

std::vector<std::uint8_t> member(std::int32_t hero, const std::string& id, std::int32_t front, std::int32_t back,
                                 std::int32_t version = 38558) {
  ovn::test::MemberPacketFields f;
  f.heroIndex = hero;
  f.onlineId = id;
  f.titles = {front, back};
  f.version = version;
  f.costume = 3;
  return ovn::test::writeMemberPacket(f);
}

}  // namespace

OVN_FUZZ_SEEDS(user_info_page) {
  using ovn::fuzz::selected;
  const std::size_t record = sizeof(vask::MemberRecord);
  return {selected(0, member(2, "peer", 1, 2)),
          selected(3 << 1, member(5, std::string(41, 'x'), 0, 2)),
          selected(7 << 1, member(99, "\xE3\x81\x82\xE3\x81", -5, 1 << 30)),
          selected(1 << 1, member(-7, "", 2, 0, -1)),
          selected(1, std::vector<std::uint8_t>(record, 0xFF)),
          selected(1 | (4 << 1), std::vector<std::uint8_t>(record, 0x7F)),
          selected(1 | (2 << 1), std::vector<std::uint8_t>(record, 0)),
          {}};
}
