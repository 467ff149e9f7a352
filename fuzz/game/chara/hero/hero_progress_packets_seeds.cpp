/*
 * Builds inputs for the three packet types, sending the same payloads under different senders,
 * cutting some by a byte and putting odd values in others. The last is sixteen 0xFF bytes from
 * sender -1.
 */
#include "fuzz/seeds.h"
#include "tests/support/actor_packet_writer.h"

// The selector byte (sender + 1 in bits 0-2, bit 4 set for packet 29, else
// bit 3 set for packet 34, clear for 33), then the payload.
OVN_FUZZ_SEEDS(hero_progress_packets) {
  using ovn::fuzz::selected;
  const std::vector<std::uint8_t> counts = ovn::test::writeHitCountersPacket(0, {3, 1, 0, 2});
  ovn::test::DefeatPacketWord defeat;
  // These values match the target's heroes: member 1 is player 5 of team 1, and member 0 is player
  // 3. The report is sent once as member 1 and once as member 2.
  defeat.defeatedMember = 1;
  defeat.defeatedTeam = 1;
  defeat.defeatedPlayer = 5;
  defeat.defeaterMember = 0;
  defeat.defeaterPlayer = 3;
  defeat.count = 99;
  const std::vector<std::uint8_t> report = ovn::test::writeDefeatPacket(defeat);
  const std::vector<std::uint8_t> charm = ovn::test::writeCharmSkillPacket(3, 20500);
  // Slot 4 is the first one out of range, as the target requires a slot below 4 from a packet that
  // reads.
  const std::vector<std::uint8_t> badSlot = ovn::test::writeCharmSkillPacket(4, 20500);
  return {selected(0x10 | 2, charm),
          selected(0x10 | 1, charm),
          selected(0x10 | 2, badSlot),
          selected(0x10 | 3, std::vector<std::uint8_t>(charm.begin(), charm.end() - 1)),
          selected(2, counts),
          selected(1, counts),
          selected(3, ovn::test::writeHitCountersPacket(15, {0, 0, 0, 1})),
          selected(2, ovn::test::writeHitCountersPacket(9, {1, -1, 0, 0})),
          selected(0x08 | 2, report),
          selected(0x08 | 3, report),
          selected(0x08 | 2, std::vector<std::uint8_t>(report.begin(), report.end() - 1)),
          selected(0x08, std::vector<std::uint8_t>(16, 0xFF))};
}
