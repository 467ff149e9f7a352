#include "fuzz/seeds.h"
#include "tests/support/status_effect_packet_writer.h"

namespace {

// The type pick (0: 35, 1: 36), the sender, then the payload.
ovn::fuzz::Seed packet(std::uint8_t pick, std::uint8_t sender, const std::vector<std::uint8_t>& payload) {
  ovn::fuzz::Seed seed{pick, sender};
  seed.insert(seed.end(), payload.begin(), payload.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(status_effect_packets) {
  // Member 1's hero: slot 28 for 5 s draining 2 a second, with an effect.
  ovn::test::StatusEffectStartPacketFields start;
  start.netIndex = 1;
  start.slot = 28;
  start.duration = 500;
  start.values[0] = 200;
  start.nodeA = 0;
  start.effectNameA = "xb_cord_tresure_000_00";
  // An extension of the same slot, with a name filling its 32 bytes.
  ovn::test::StatusEffectStartPacketFields extend = start;
  extend.flags = 0x2;
  extend.effectNameB = "xb_common_enm_012_00_long_name_xx";
  return {packet(0, 1, ovn::test::writeStatusEffectStartPacket(start)),
          packet(0, 1, ovn::test::writeStatusEffectStartPacket(extend)),
          packet(1, 1, ovn::test::writeStatusEffectEndPacket(1, 28))};
}
