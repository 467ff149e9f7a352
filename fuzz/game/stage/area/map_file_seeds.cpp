// Seeds of the map file fuzz target: two messages (8 bytes), then a map
// file: a ground with its properties and oscillations, a constrained sky
// and a far model, every other record kind, IGNOR_STAGE and HIDE_FLOOR lists
// naming the running stage "st01", quoted fields, comments and two height
// maps; and a cut copy.
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/delimited_text_writer.h"

namespace {

ovn::fuzz::Seed mapSeed(std::vector<std::uint8_t> messages, const std::vector<std::vector<std::string>>& lines) {
  messages.resize(8);
  ovn::test::DelimitedTextWriter w;
  for (const std::vector<std::string>& line : lines) {
    for (const std::string& field : line) w.field(field);
    w.endLine();
  }
  const std::vector<std::uint8_t> text = w.bytes();
  messages.insert(messages.end(), text.begin(), text.end());
  return messages;
}

}  // namespace

OVN_FUZZ_SEEDS(map_file) {
  const std::vector<std::vector<std::string>> full = {
      {"# stage map"},
      {"MODEL", "ground.mdl"},
      {"GROUND_POSITION", "1", "2", "3"},
      {"SCALE", "2", "2", "2"},
      {"ROTATION", "0", "90", "0"},
      {"ANM_SCALE", "1", "1", "1", "2", "2", "2", "4", "0.5"},
      {"ANM_TRANS", "0", "1", "0", "2", "0"},
      {"ANM_ROTATION", "0", "10", "0", "3", "1"},
      {"HIDE_FLOOR", "st02", "st01"},
      {"CUBE"},
      {"SH_INDEX", "2"},
      {"ILLUMINATION", "light.dds"},
      {"SKY", "sky.mdl"},
      {"SKY_PC_CONSTRAINT", "XZ"},
      {"ROTATION_TIME", "-10"},
      {"BLOOD_TEMPLE", "TRUE"},
      {"PRIORITY", "20000"},
      {"FAR", "\"far \"\"a\"\".mdl\""},
      {"NO_CAST_SHADOW"},
      {"IGNOR_STAGE", "st03"},
      {"COLLISION", "c.col"},
      {"IGNOR_STAGE", "st01"},
      {"HEIGHT_MAP", "a.hmap"},
      {"HEIGHT_MAP", "b.hmap"},
      {"SHLIGHT", "l.sh", "2"},
      {"POSITION", "0", "1", "0"},
      {"IBL", "i.ibl"},
      {"IBL_AREA_SIZE", "4", "4", "4"},
      {"IBL_POS", "1", "2", "3"},
      {"IBL_ROT", "0", "45", "0"},
      {"SA_AREA", "2", "0.5"},
      {"SA_AREA_SIZE", "2", "2", "2"},
      {"SA_AREA_POS", "0", "1", "0"},
      {"SA_AREA_ROT", "0", "30", "0"},
      {"ACCESSORY_GIMMICK", "g.gim"},
      {";", "comment"},
  };
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(mapSeed({8, 1, 1, 1, 10, 3, 0, 0}, full));
  seeds.push_back(mapSeed({13, 1, 0, 0, 5, 0, 0, 1}, {{"MODEL", "m.mdl"}, {"IGNOR_STAGE", "st01"}, {"SKY", "s.mdl"}}));
  // Scene-effect areas numbered past 2^31 (parsed as the lowest number) and 0.
  seeds.push_back(mapSeed({8, 1, 1, 1, 10, 3, 0, 0}, {{"MODEL", "g.mdl"}, {"SA_AREA", "2147483648", "1"}, {"SA_AREA", "0", "1"}}));
  ovn::fuzz::Seed cut = seeds[0];
  cut.resize(cut.size() * 2 / 3);
  seeds.push_back(cut);
  return seeds;
}
