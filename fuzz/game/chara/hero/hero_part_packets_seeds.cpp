/*
 * Covers each of the seven types, with the sender whose hero in the target has the matching parts
 * or, for hand shots, member 3. Two seeds must change nothing: a guardian packet a byte short from
 * member 4, and sixteen 0xFF bytes from sender -1. The three parts packets hold 5, 5 and 28 in
 * their third byte.
 */
#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/actor_packet_writer.h"

// The selector byte (sender + 1 in bits 0-2, the type's index among 25, 37,
// 41, 42, 43, 44, 45 in bits 3 up), then the payload.
OVN_FUZZ_SEEDS(hero_part_packets) {
  using ovn::fuzz::selected;
  const std::vector<std::uint8_t> hands = ovn::test::writeHandShotPacket(
      ovn::crc32String("SV03_ATTACK_W7_SWORD_L"), ovn::crc32String("SV03_ATTACK_W7_SWORD_R"));
  const std::vector<std::uint8_t> shown = ovn::test::writeGuardianPacket(0);
  return {selected(0x00 | 4, hands),
          selected(0x08 | 3, ovn::test::writeIronMaidenPacket(0x1234)),
          selected(0x10 | 2, shown),
          selected(0x18 | 2, shown),
          selected(0x20 | 2, ovn::test::writeGuardianPacket(1)),
          selected(0x10 | 5, std::vector<std::uint8_t>(shown.begin(), shown.end() - 1)),
          selected(0x28 | 4, ovn::test::writeMirrorPacket(3, 2, 15)),
          selected(0x30 | 4, {3, 1, 5, 0, 1, 0, 0, 0}),
          selected(0x30 | 4, {3, 0, 5, 0, 0, 0, 0, 0}),
          selected(0x30 | 4, {3, 0, 28, 0, 2, 0, 0, 0}),
          selected(0x00, std::vector<std::uint8_t>(16, 0xFF))};
}
