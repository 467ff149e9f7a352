/*
 * Builds two seed inputs, one of six regular packets and one of four with odd values and lengths.
 */
#include "fuzz/seeds.h"
#include "tests/support/online_packet_writer.h"

using ovn::test::floatBits;
using ovn::test::OnlinePacket;
using ovn::test::packetWords;
using ovn::test::writeOnlinePackets;

OVN_FUZZ_SEEDS(online_packets) {
  std::vector<std::uint32_t> standings = {floatBits(10.0f), floatBits(20.0f), floatBits(0.0f), 11, 12};
  // Zeros fill words 5 to 12, so the ten floats land at 13 to 22.
  standings.resize(13, 0);
  for (int i = 0; i < 10; ++i) standings.push_back(floatBits(static_cast<float>(i)));
  const OnlinePacket fromHost[] = {
      {0, 0, false, packetWords(standings)},
      {1, 2, false, packetWords({13, 3})},
      {2, 0, false, packetWords({floatBits(42.5f), 300})},
      {3, 0, false, packetWords({1})},
      {4, 2, true, packetWords({17})},
      {5, 0, false, packetWords({1, 2, 3, 4, 5, 6, 7, 8})},
  };
  std::vector<std::uint8_t> bad = packetWords({floatBits(-1.0f), 300, 9});
  // The 6 must match fromHost's entry count. The bare {1, 2, 3} is three bytes, short of one
  // 32-bit word.
  return {writeOnlinePackets({fromHost, fromHost + 6}),
          writeOnlinePackets({{0, 3, false, packetWords(standings)}, {2, 0, false, bad}, {1, -5, true, {1, 2, 3}},
                              {5, 0, true, packetWords({1, 2, 3})}})};
}
