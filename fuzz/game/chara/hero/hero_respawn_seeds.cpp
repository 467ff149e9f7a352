#include "fuzz/seeds.h"
#include "tests/support/actor_packet_writer.h"

namespace {

// The sender byte, then the payload.
ovn::fuzz::Seed respawnPacket(std::uint8_t sender, const std::vector<std::uint8_t>& payload) {
  ovn::fuzz::Seed seed{sender};
  seed.insert(seed.end(), payload.begin(), payload.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(hero_respawn) {
  const std::vector<std::uint8_t> blowOff = ovn::test::writeHeroRespawnPacket(0x2, false);
  return {respawnPacket(0, blowOff), respawnPacket(3, ovn::test::writeHeroRespawnPacket(0x6, true)),
          respawnPacket(1, ovn::test::writeHeroRespawnPacket(0xFFFD, true)),
          respawnPacket(2, std::vector<std::uint8_t>(blowOff.begin(), blowOff.end() - 1))};
}
