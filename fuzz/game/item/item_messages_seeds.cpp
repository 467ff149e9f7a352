#include "fuzz/seeds.h"
#include "tests/support/message_packet_writer.h"

using ovn::test::MessagePacketFields;
using ovn::test::writeMessagePacket;

OVN_FUZZ_SEEDS(item_messages) {
  // A burst of three pairs with two positions, one with a count past the
  // slots, a pick-up decision, and one whose lists are cut.
  MessagePacketFields burst{.category = 1,
                            .code = 55,
                            .intsB = {18, -1, 60, -1, 3, 5},
                            .intsA = {7, 2, 0, 1},
                            .vectors = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}};
  MessagePacketFields overlong = burst;
  overlong.forcedCounts = {200, 5, 0, 9, 0};
  MessagePacketFields decision{.category = 4,
                               .code = 40040,
                               .tag = 3,
                               .intsB = {7, 22},
                               .intsA = {0x1234, 12},
                               .vectors = {{1.0f, 0.0f, 1.0f}}};
  MessagePacketFields bare{.category = 4, .code = 40040};
  // Notices: money with its value, the banner, a kind alone, an unknown kind.
  MessagePacketFields money{.category = 1, .code = 73, .intsB = {3, 250}};
  MessagePacketFields banner{.category = 1, .code = 73, .intsB = {13, 0}};
  MessagePacketFields kindOnly{.category = 1, .code = 73, .intsB = {0}};
  MessagePacketFields unknown{.category = 1, .code = 73, .intsB = {-7, 1}};
  return {writeMessagePacket(burst),    writeMessagePacket(overlong), writeMessagePacket(decision),
          writeMessagePacket(bare),     writeMessagePacket(money),    writeMessagePacket(banner),
          writeMessagePacket(kindOnly), writeMessagePacket(unknown)};
}
