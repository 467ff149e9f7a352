#include "fuzz/seeds.h"
#include "tests/support/room_packet_writer.h"

using ovn::test::MemberToolsOp;
using ovn::test::MemberToolsRecord;
using ovn::test::writeMemberToolsScript;
using ovn::test::writeTeamPacket;

// Operations: 0 slot select move, 1 slot select decide, 2 side swap decide,
// 3 AI choice move, 4 AI choice decide, 5 frames, 6 exclusions, 7 reopen.
OVN_FUZZ_SEEDS(member_tools) {
  // A room of three, ready members with like heroes on both sides.
  const std::array<MemberToolsRecord, 8> three = {{{1, 3, 3}, {1, 5, 3}, {1, 5, 3}, {}, {}, {}, {}, {}}};
  const std::vector<std::uint8_t> order = writeTeamPacket(3, true, {{0, 0}, {1, 1}, {2, 0}});
  const std::vector<MemberToolsOp> walk = {{0, 5}, {5, 15}, {1, 3}, {5, 10}, {2, 1}, {2, 4}, {2, 2},
                                           {3, 13}, {5, 15}, {4, 8}, {6, 4}, {7, 2}, {1, 0}};
  // Values outside the slots and the grid, a wild slot order.
  const std::array<MemberToolsRecord, 8> wild = {
      {{0xFF, 127, 3}, {2, -128, 1}, {1, 26, 2}, {4, 27, 3}, {}, {}, {}, {0xFF, -1, 3}}};
  const std::vector<std::uint8_t> wildOrder = writeTeamPacket(8, false, {{7, 1}, {-2, 3}, {1, 0}, {9, 1}});
  const std::vector<MemberToolsOp> outside = {{0, 99}, {1, -5}, {2, 8}, {3, 99}, {4, -1}, {4, 30},
                                              {6, -7}, {6, 100}, {5, 15}, {2, 1}, {2, 6}, {7, 127}};
  return {writeMemberToolsScript(false, 1, three, order, walk), writeMemberToolsScript(true, 1, three, order, walk),
          writeMemberToolsScript(false, 0, wild, wildOrder, outside),
          writeMemberToolsScript(true, 2, wild, wildOrder, outside)};
}
