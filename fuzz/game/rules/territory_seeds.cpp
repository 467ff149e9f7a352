#include "fuzz/seeds.h"
#include "tests/support/territory_input_writer.h"

using ovn::test::TerritoryInput;
using ovn::test::TerritoryInputArea;
using ovn::test::TerritoryInputChara;
using ovn::test::writeTerritoryInput;

OVN_FUZZ_SEEDS(territory) {
  // Three areas in a row, a fight in the middle one, the player walking in
  // and a defender falling; a jamming group over the first two.
  TerritoryInput row;
  row.areas = {
      {.side = 1, .neighbours = {1}, .charas = {{.number = 1, .camp = 1}}},
      {.side = 2, .rank = 2, .neighbours = {0, 2}, .charas = {{.number = 2, .camp = 1}, {.number = 3, .camp = 2}}},
      {.side = 2, .rank = 1, .neighbours = {1}, .charas = {{.number = 291, .camp = 2, .health = 100}}},
  };
  row.jammingGroups = {{0, 1}};
  row.events = {200, 200, 65, 200, 200, 0, 200, 200, 66, 1};
  // Team index 1 online as a client; bad links (out of range, negative
  // inside the list), an unchangeable area, results for every area.
  TerritoryInput client = row;
  client.flags = 1 | 2;
  client.areas[0].neighbours = {5, 1, -3, 2};
  client.areas[1].connections = {120, -1, 0};
  client.areas[2].bits = 0;
  client.events = {128, 129, 130, 131, 132, 0, 1, 2, 3};
  // Host online with twenty areas, all neighbours of each other, held and
  // uncontrolled characters.
  TerritoryInput full;
  full.flags = 2 | 4 | 8;
  for (std::int8_t a = 0; a < 20; ++a) {
    TerritoryInputArea area{.side = static_cast<std::int8_t>(a % 2 + 1), .rank = static_cast<std::int8_t>(a % 3)};
    for (std::int8_t n = 0; n < 20; ++n) area.neighbours.push_back(n);
    area.charas = {{.number = 1, .camp = 1, .bits = 3}, {.number = 5, .camp = 2, .bits = 5}, {.number = 7, .camp = 2}};
    full.areas.push_back(area);
  }
  full.jammingGroups = {{0, 1, 2, 3}, {19, 30}};
  std::vector<std::uint8_t> cut = writeTerritoryInput(row);
  cut.resize(cut.size() / 2);
  return {writeTerritoryInput(row), writeTerritoryInput(client), writeTerritoryInput(full), cut,
          writeTerritoryInput(TerritoryInput{})};
}
