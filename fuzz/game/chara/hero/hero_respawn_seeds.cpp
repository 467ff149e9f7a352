/*
 * Gives four respawn packets, one for each sender 0 to 3, the last cut short.
 */
#include "fuzz/seeds.h"
#include "tests/support/actor_packet_writer.h"

// The sender byte, then the payload.
OVN_FUZZ_SEEDS(hero_respawn) {
  using ovn::fuzz::selected;
  // Named because the last seed repeats it without its final byte.
  const std::vector<std::uint8_t> blowOff = ovn::test::writeHeroRespawnPacket(0x2, false);
  return {selected(0, blowOff), selected(3, ovn::test::writeHeroRespawnPacket(0x6, true)),
          selected(1, ovn::test::writeHeroRespawnPacket(0xFFFD, true)),
          selected(2, std::vector<std::uint8_t>(blowOff.begin(), blowOff.end() - 1))};
}
