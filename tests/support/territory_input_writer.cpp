/*
 * Flattens a TerritoryInput into one byte vector by appending each field in the order a reader has
 * to consume it, with a one-byte count ahead of each list except the events, which run to the end.
 */
#include "tests/support/territory_input_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeTerritoryInput(const TerritoryInput& input) {
  std::vector<std::uint8_t> out;
  // Lists must stay under 256 entries: the count byte keeps the low 8 bits, so 256 would be
  // written as 0. A negative index keeps its bit pattern, -1 becoming 255.
  auto links = [&out](const std::vector<std::int8_t>& list) {
    out.push_back(static_cast<std::uint8_t>(list.size()));
    for (std::int8_t index : list) out.push_back(static_cast<std::uint8_t>(index));
  };
  out.push_back(input.flags);
  out.push_back(static_cast<std::uint8_t>(input.areas.size()));
  for (const TerritoryInputArea& area : input.areas) {
    out.push_back(static_cast<std::uint8_t>(area.side));
    out.push_back(static_cast<std::uint8_t>(area.rank));
    out.push_back(area.bits);
    links(area.neighbours);
    links(area.connections);
    out.push_back(static_cast<std::uint8_t>(area.charas.size()));
    for (const TerritoryInputChara& chara : area.charas) {
      // The number goes low byte first: 0x0102 is stored as 02 01.
      out.insert(out.end(), {static_cast<std::uint8_t>(chara.number), static_cast<std::uint8_t>(chara.number >> 8),
                             chara.camp, chara.health, chara.bits});
    }
  }
  out.push_back(static_cast<std::uint8_t>(input.jammingGroups.size()));
  for (const std::vector<std::uint8_t>& group : input.jammingGroups) {
    out.push_back(static_cast<std::uint8_t>(group.size()));
    out.insert(out.end(), group.begin(), group.end());
  }
  out.insert(out.end(), input.events.begin(), input.events.end());
  return out;
}

}  // namespace ovn::test
