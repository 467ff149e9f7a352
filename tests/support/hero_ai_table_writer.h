#pragma once
// Writes a character's hero AI file (keyed cell layout, version 9) with its
// two tables: "SV_COMMAND_DEFINE" (46 columns: the name, 12 token cells,
// 33 numbers) and "SV_CMD_PROBABILITY" (8 columns). Number cells that a row
// leaves out are written blank (1.1e38), as the game's files have them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ovn::test {

struct HeroAiCommandRow {
  std::string name;
  // Token cells 1 to 12 (an evade's pattern name is the first); an empty
  // text leaves the cell empty.
  std::vector<std::string> tokens;
  // Number cells by column (13 to 45).
  std::map<int, float> numbers;
};

struct HeroAiOfferRow {
  std::int32_t level = 0;
  std::string mode;
  std::string kind;
  std::string command;
  float weight = 0.0f;
  float range = 0.0f;
  float angle = 0.0f;        // degrees
  float guardChance = 0.0f;  // percent
};

std::vector<std::uint8_t> writeHeroAiFile(const std::vector<HeroAiCommandRow>& commands,
                                          const std::vector<HeroAiOfferRow>& offers);

}  // namespace ovn::test
