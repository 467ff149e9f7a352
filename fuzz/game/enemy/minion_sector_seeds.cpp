// Seeds of the sector-table target: a table with rows of every setting,
// counts past the member limit, a negative member count, a platform flag
// left clear and an unnamed row; one without the difficulty columns; and
// spawn point lists with quotes, blanks and empty parts; unit flags objects
// for a hero and an enemy, with every key, keys of the wrong kind, and text
// that is no object.
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/minion_sector_writer.h"
#include "tests/support/unit_flags_writer.h"

namespace vask::fuzz::minion_sector_seeds {

using Row = ovn::test::MinionSectorRow;

Row row(const char* setting, std::int32_t subArea, std::int32_t unitKind) {
  Row made;
  made.text("setting_id", setting).text("sector_id", "st01_a").integer("subarea", subArea);
  made.integer("unit_kind", unitKind);
  return made;
}

std::vector<Row> fullTable() {
  return {
      row("default", 0, 1).text("spawn_points", "p0, p1").integer("easy_kind", 2),
      row("default", 1, 3).text("unit_name", "guards").integer("unit_count", 1000).integer("minion_count", 1000),
      row("default", 2, 1).integer("minion_count", -1).integer("must_spawn", 1).integer("create_timing", 9),
      row("zoc1", 0, 2).integer("create_timing", 4).integer("initial_appear", 0).number("search_range", 40.0f),
      row("zoc2", 1, 12).integer("platform_flag", 2),
      row("zoc2", 2, 13).text("hp_text_id1", "boss").number("roty", 90.0f).integer("rand_rot", 0),
      row("zoc1", 40, 99).integer("subarea", -5),
  };
}

}  // namespace vask::fuzz::minion_sector_seeds

OVN_FUZZ_SEEDS(minion_sector) {
  namespace seeds = vask::fuzz::minion_sector_seeds;
  std::vector<ovn::fuzz::Seed> out;
  out.push_back(ovn::fuzz::selected(0, ovn::test::writeMinionSectorFile(seeds::fullTable()).bytes));
  out.push_back(ovn::fuzz::selected(
      0, ovn::test::writeMinionSectorFile(seeds::fullTable(), {"easy_kind", "normal_kind", "platform_flag"}).bytes));
  for (const std::string text : {" a , \"b\" ;;c ", ",,,", "p0", " \" \" , x"}) {
    out.push_back(ovn::fuzz::selected(1, std::vector<std::uint8_t>(text.begin(), text.end())));
  }
  ovn::test::UnitFlags all;
  all.noDamage = all.undead = all.boss = all.enterScene = all.classChange = all.initialChange = "true";
  all.itemDrop = "12";
  ovn::test::UnitFlags odd;
  odd.noDamage = "1";
  odd.enterScene = "false";
  odd.itemDrop = "1.5e40";
  odd.classChange = "\"yes\"";
  for (const std::string& text : {ovn::test::writeUnitFlags(all), ovn::test::writeUnitFlags(odd), std::string("[true]"),
                                  std::string("{\"boss\": tr")}) {
    std::vector<std::uint8_t> payload{1};
    payload.insert(payload.end(), text.begin(), text.end());
    out.push_back(ovn::fuzz::selected(2, payload));
    payload[0] = 0;
    out.push_back(ovn::fuzz::selected(2, payload));
  }
  return out;
}
