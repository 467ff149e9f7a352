/*
 * Varies sender, length and coordinates around two well-formed area-jump packets.
 */
#include "fuzz/seeds.h"
#include "tests/support/actor_packet_writer.h"

// The selector byte (sender + 1 in bits 0-2), then the payload.
OVN_FUZZ_SEEDS(hero_area_jump) {
  using ovn::fuzz::selected;
  const std::vector<std::uint8_t> leave = ovn::test::writeAreaJumpPacket(1, 1, 0.0f, 0.0f, 0.0f);
  const std::vector<std::uint8_t> back = ovn::test::writeAreaJumpPacket(2, 0, 4.0f, 0.5f, -6.0f);
  // Selector 3 means sender 2, the member back was written for; selector 2 sends the same bytes as
  // member 1, so the ids disagree and no hero may change.
  return {selected(2, leave),
          selected(3, back),
          selected(2, back),
          selected(1, ovn::test::writeAreaJumpPacket(0, 0, 1.0f, 1.0f, 1.0f)),
          selected(3, std::vector<std::uint8_t>(back.begin(), back.end() - 1)),
          selected(3, ovn::test::writeAreaJumpPacket(2, 0, 0.0f, 1e30f, 0.0f)),
          selected(0, std::vector<std::uint8_t>(16, 0xFF))};
}
