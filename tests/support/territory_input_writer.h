#pragma once
// The input of the territory harness (fuzz/game/rules): a stage's area
// records and jamming groups, the special characters standing in the areas,
// and one event a frame, for tests and fuzz seeds. Bytes, one after another:
//
//   u8 flags        bit 0 team index 1, bit 1 online, bit 2 this machine
//                   hosts, bit 3 side 2 at the same time scale
//   u8 areas        the harness takes it modulo 21
//   per area:
//     i8 side, i8 rank, u8 bits (1 changeable, 2 left out of the result)
//     u8 n, n x i8  neighbour indexes (any value; the harness takes n
//                   modulo 21, a list shorter than 20 ends with -1)
//     u8 n, n x i8  connection indexes (the same)
//     u8 n          characters (modulo 5), each: u16 number, u8 camp (1
//                   or 2 from bit 0), u8 health (/255), u8 bits (1
//                   present, 2 held, 4 uncontrolled)
//   u8 groups       jamming groups (modulo 11), each: u8 n (modulo 17),
//                   n x u8 area index (an index past the areas names no area)
//   the rest        one event byte a frame (the harness runs 300 frames):
//                   0-63 defeats character (b mod count), 64-127 moves the
//                   player to area (b mod areas), 128-159 a result for area
//                   (b mod areas) decided for side 1 or 2 (bit 0), others
//                   nothing

#include <cstdint>
#include <vector>

namespace ovn::test {

struct TerritoryInputChara {
  std::uint16_t number = 1;
  std::uint8_t camp = 1;
  std::uint8_t health = 255;
  std::uint8_t bits = 1;
};

struct TerritoryInputArea {
  std::int8_t side = 1;
  std::int8_t rank = 0;
  std::uint8_t bits = 1;
  std::vector<std::int8_t> neighbours = {};
  std::vector<std::int8_t> connections = {};
  std::vector<TerritoryInputChara> charas = {};
};

struct TerritoryInput {
  std::uint8_t flags = 0;
  std::vector<TerritoryInputArea> areas = {};
  std::vector<std::vector<std::uint8_t>> jammingGroups = {};
  std::vector<std::uint8_t> events = {};
};

std::vector<std::uint8_t> writeTerritoryInput(const TerritoryInput& input);

}  // namespace ovn::test
