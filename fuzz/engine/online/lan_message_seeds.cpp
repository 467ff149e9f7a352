// Seeds of lan_message: hellos of a full room, a re-formed room and a room of
// two, accepted and refused join replies cut into pieces, and game datagrams
// naming members, all written by the fixture writer.

#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/lan_message_writer.h"

OVN_FUZZ_SEEDS(lan_message) {
  using ovn::fuzz::selected;
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;
  LanRoom room;
  seeds.push_back(selected(0, lanHello(room)));
  room.maxMembers = 2;
  room.memberCount = 2;
  seeds.push_back(selected(0, lanHello(room)));
  room = LanRoom{};
  room.reservedSlots = 3;
  room.formerHost = 0xBEEF;
  seeds.push_back(selected(0, lanHello(room)));

  auto reply = [&](std::uint8_t slotsAndPiece, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> payload{slotsAndPiece};
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    seeds.push_back(selected(1, payload));
  };
  reply(0xF8, lanJoinReply({0x0100007F, 1}));
  reply(0x08, lanJoinReply({0x0100007F, 7}));
  reply(0x34, lanJoinReply({0x0200007F, 3, "a", "b"}));
  reply(0x08, lanJoinReply({}, true));

  seeds.push_back(selected(2, {8, 0, 1, 0, 0x13, 2, 0, 0}));
  seeds.push_back(selected(2, {8, 0, 1, 0, 0x13, 0xFF, 0, 0}));
  return seeds;
}
