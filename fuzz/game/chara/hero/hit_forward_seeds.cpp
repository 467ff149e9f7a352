#include "fuzz/seeds.h"
#include "tests/support/actor_packet_writer.h"

namespace {

// The pick byte (sender in bits 0 and 1, bit 2: the copy is away), then the
// payload.
ovn::fuzz::Seed packet(std::uint8_t pick, const std::vector<std::uint8_t>& payload) {
  ovn::fuzz::Seed seed{pick};
  seed.insert(seed.end(), payload.begin(), payload.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(hit_forward) {
  ovn::test::HitForwardPacketFields fields;
  fields.heroNetIndex = 1;
  fields.attackFlags = 0x40000;
  fields.reactionId = 0x1234;
  fields.hitPoint[1] = 1.5f;
  fields.damage = 120.0f;
  fields.guardDamage = 3000;
  fields.hitStop = 10;
  fields.hitSerial = 7;
  fields.resultFlags = 0x221;
  fields.resultHitStop = 0.1f;
  const std::vector<std::uint8_t> hit = ovn::test::writeHitForwardPacket(fields);
  fields.attackerNetIndex = 2;
  const std::vector<std::uint8_t> withAttacker = ovn::test::writeHitForwardPacket(fields);
  return {packet(0x5, hit),  // from the driver, the copy away: kept
          packet(0x1, withAttacker),
          packet(0x6, hit),  // another member
          packet(0x5, std::vector<std::uint8_t>(hit.begin(), hit.end() - 1))};
}
