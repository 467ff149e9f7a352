/*
 * Builds starting inputs for both readers behind the selector byte. The record seeds share one set
 * of fields: as it is, with skip set, with no hit points, a byte short and resized to 64 bytes;
 * one more has no payload at all. The state seeds vary the snap byte and whether the match runs,
 * and the last has coordinates of 1e30.
 */
#include <bit>
#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/actor_sync_writer.h"

namespace {

// Six floats and the snap byte, as the controller receives them.
std::vector<std::uint8_t> state(const float (&values)[6], bool snap) {
  std::vector<std::uint8_t> out;
  for (float value : values) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Low byte first whatever the host's byte order: 1.0f has the bits 0x3F800000 and goes out as
    // 00 00 80 3F.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  out.push_back(snap ? 1 : 0);
  return out;
}

}  // namespace

// The selector byte (bit 0: a received state instead of a record; bit 1:
// the match runs), then the payload.
OVN_FUZZ_SEEDS(hero_net_state) {
  using ovn::fuzz::selected;
  ovn::test::HeroSyncFields f;
  f.hp = 30.0f;
  f.maxHp = 80.0f;
  f.partMask = 0xA5C3F00Fu;
  f.chainLevel = 5;
  f.chainKind = 3;
  f.chainHits = 1234;
  f.flagBits = (1u << 13) | (1u << 15) | (1u << 2);
  f.defeatsDealt = 3;
  f.defeatsTaken = 120;
  f.area = 7;
  const std::vector<std::uint8_t> record = ovn::test::writeHeroSyncRecord(f);
  ovn::test::HeroSyncFields skipped = f;
  skipped.skip = true;
  ovn::test::HeroSyncFields dead = f;
  dead.hp = 0.0f;
  std::vector<std::uint8_t> longer = record;
  longer.resize(64, 0xFF);
  return {selected(0, record),
          selected(0, ovn::test::writeHeroSyncRecord(skipped)),
          selected(0, ovn::test::writeHeroSyncRecord(dead)),
          selected(0, std::vector<std::uint8_t>(record.begin(), record.end() - 1)),
          selected(0, longer),
          selected(0, {}),
          selected(3, state({1.0f, 2.0f, 3.0f, 0.0f, 3.5f, 0.0f}, false)),
          selected(3, state({-4.0f, 0.0f, 9.0f, 0.0f, -3.0f, 0.0f}, true)),
          selected(1, state({5.0f, 0.0f, 5.0f, 0.0f, 1.0f, 0.0f}, false)),
          selected(3, state({1e30f, 0.0f, 0.0f, 0.0f, 1e30f, 0.0f}, false))};
}
