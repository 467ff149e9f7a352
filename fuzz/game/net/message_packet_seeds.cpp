/*
 * Builds four message payloads: one with all five lists filled, one with none, one with counts set
 * by hand, and one of a fixed short length.
 */
#include "fuzz/seeds.h"
#include "tests/support/message_packet_writer.h"

using ovn::test::MessagePacketFields;
using ovn::test::writeMessagePacket;

OVN_FUZZ_SEEDS(message_packet) {
  MessagePacketFields full{.category = 0x800,
                           .code = 220058,
                           .tag = 3,
                           .intsB = {1, 2, 3, 4, 5},
                           .intsA = {-1, -2},
                           .floats = {0.5f, 1.5f, 2.5f},
                           .vectors = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}},
                           .bools = {1, 0, 1}};
  MessagePacketFields overlong{.category = 1, .code = 6, .intsA = {1, 2, 3, 4, 5}};
  overlong.forcedCounts = {0, 6, 255, 5, 200};
  std::vector<std::uint8_t> shortPacket = writeMessagePacket(full);
  // Resized after writing, so any counts already in the bytes still describe the whole message.
  shortPacket.resize(159);
  return {writeMessagePacket(full), writeMessagePacket({.category = 1, .code = 2}), writeMessagePacket(overlong),
          shortPacket};
}
