// Seeds of the hero tables and hero AI fuzz targets. hero_tables: eight
// bytes of lookup arguments, then one record-layout file holding every
// table of the seven hero files (characters with two forms, costumes,
// combos, 30 diagram rows, counter-rush rows), a cut copy, and the
// special-position text. hero_ai: a cell file with the shared parameters
// (blank cells included) and the command tables, a cut copy, and the
// target-priority text.
#include <cstring>
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;
using ovn::test::KeyedRecordTable;

std::vector<KeyedRecordTable> heroTables() {
  // Each costume fills two texts at the same step: ch001.chr at 32 goes with c0 at 112, and
  // ch001_m99_a.chr at 40 goes with c1 at 120. The list at 360 has empty items at its start,
  // middle and end.
  DbRecord path = DbRecord(760).text(0, "ch001").text(8, "cue").text(32, "ch001.chr").text(112, "c0");
  path.text(40, "ch001_m99_a.chr").text(120, "c1").text(440, "DLC1").text(360, ",3,,15,").text(616, "mot");
  path.text(680, "ev_ch001").text(688, "ev_ch001.lua");
  // The second step of the combo lies 8 bytes after the first in both runs of texts: A and HB at
  // 32 and 40, atk and x at 296 and 304.
  DbRecord combo = DbRecord(376).text(8, "ch001").text(32, "A").text(296, "atk").text(40, "HB").text(304, "x");
  std::vector<DbRecord> diagram;
  std::vector<DbRecord> counter;
  // Adding 10 keeps the number at two digits, so the names run from ch010 to ch039 and all have
  // the same length.
  for (int c = 0; c < 30; ++c) {
    const std::string name = "ch0" + std::to_string(10 + c);
    // A 120-byte record has room for 28 floats after its 8-byte name. Row 27 writes the last one,
    // at 8 + 108 = 116; rows 28 and 29 wrap round to offsets 8 and 12, where row 28 would
    // otherwise write at 120, past the end.
    diagram.push_back(DbRecord(120).text(0, name).f32(8 + 4 * (c % 28), 1.5f));
    counter.push_back(DbRecord(120).text(0, name).i32(8, c));
  }
  return {
      ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001").f32(64, 9.8f).f32(76, 1.0f).f32(80, 4.9f).i8(192, 1),
                                     DbRecord(256).text(0, "ch001_f"), DbRecord(256).text(0, "ch007").f32(76, 1.0f),
                                     DbRecord(256)}),
      ovn::test::heroPathTable({path, DbRecord(760).text(0, "ch001_f").text(712, "ev_k3")}),
      ovn::test::heroComboTable({combo}),
      dbRecordTable("HeroCommonParameter", 4, {}, {DbRecord(4).f32(0, 1.0f), DbRecord(4).f32(0, 2.0f)}),
      dbRecordTable("HeroComboTable", 8, {}, {DbRecord(8).i32(0, 10).f32(4, 1.2f), DbRecord(8).i32(0, -1)}),
      dbRecordTable("rampage", 12, {}, {DbRecord(12).f32(0, 2.0f).i32(8, 3)}),
      dbRecordTable("ClassExParameter", 40, {}, {DbRecord(40).i16(8, 7)}),
      dbRecordTable("RushParameter", 8, {}, {DbRecord(8).i32(0, 1)}),
      dbRecordTable("HeroCameraParameter", 48, {0}, {DbRecord(48).text(0, "ch009").f32(20, 1.0f)}),
      dbRecordTable("HeroAdjustParameter", 96, {0}, {DbRecord(96).text(0, "CH024_AS1")}),
      dbRecordTable("diagram", 120, {0}, diagram),
      dbRecordTable("HeroUiParameter", 16, {0}, {DbRecord(16).text(0, "ch002").i16(8, 2), DbRecord(16).text(0, "ch001")}),
      dbRecordTable("counterRushCommon", 4, {}, {DbRecord(4), DbRecord(4).f32(0, 2.0f)}),
      dbRecordTable("counterRushParameter", 12, {}, {DbRecord(12).f32(4, 2.0f)}),
      dbRecordTable("counterRushHeroParameter", 120, {0}, counter),
      dbRecordTable("rushCamera", 12, {}, {DbRecord(12)}),
  };
}

// The arguments stand in front in the order the target reads them, a and then b, and the file
// bytes start at offset 8. Without those 8 bytes the target would take the start of the file as
// arguments.
ovn::fuzz::Seed withArgs(std::int32_t a, std::int32_t b, const std::vector<std::uint8_t>& bytes) {
  ovn::fuzz::Seed seed(8);
  std::memcpy(seed.data(), &a, 4);
  std::memcpy(seed.data() + 4, &b, 4);
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  return seed;
}

// No terminator is added, so the file ends with the last character of the text.
std::vector<std::uint8_t> textBytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// Numbering starts at 0, so names("c", 26) gives c0 to c25.
std::vector<std::string> names(const char* prefix, int count) {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) list.push_back(prefix + std::to_string(i));
  return list;
}

}  // namespace

OVN_FUZZ_SEEDS(hero_tables) {
  const std::vector<std::uint8_t> file = ovn::test::writeKeyedRecordFile(10, heroTables()).bytes;
  std::vector<std::uint8_t> cut = file;
  cut.resize(cut.size() / 2);
  // The target hands the same bytes to all eight paths, so the text seed reaches the special
  // positions while the seven hero files get text where tables are expected. Its second entry
  // leaves out POS_TYPE and WIDTH and has a TARGET of -1.
  return {withArgs(1, 2, file), withArgs(292, 28, file), withArgs(-1, 127, cut),
          withArgs(1, 0, textBytes(R"({"ch001": [{"POS_TYPE": 1, "CUT": 1, "TARGET": 2, "POS": [1, 2, 3], "WIDTH": 4},
                                                  {"CUT": 2, "TARGET": -1, "POS": [0, 0, 0], "MAX_RANGE": 3}]})"))};
}

// These seeds carry no argument bytes, because the hero AI target uses its input from the first
// byte on as the file.
OVN_FUZZ_SEEDS(hero_ai) {
  std::vector<KeyedCell> blanks;
  std::vector<KeyedCell> values;
  for (int c = 0; c < 26; ++c) {
    // Columns 0, 1 and 24 hold integers and the other 23 hold floats. The count of 26 must match
    // the column names built below.
    const bool integer = c == 0 || c == 1 || c == 24;
    // The smallest 32-bit integer is written as a subtraction because 2147483648 doesn't fit an
    // int, which would give the negated literal a wider type.
    blanks.push_back(integer ? KeyedCell::integer(-2147483647 - 1) : KeyedCell::number(1.1e38f));
    values.push_back(integer ? KeyedCell::integer(c) : KeyedCell::number(static_cast<float>(c)));
  }
  // The target counts shared records in groups of five, so these six rows make a full group 0 and
  // a group 1 with slot 0 alone: record 5 is 1 * 5 + 0. A row of blanks thus opens each group.
  const std::vector<std::uint8_t> file =
      ovn::test::writeKeyedCellFile(
          9, {ovn::test::dbCellTable("SV_CMD_SHARED_PARAM", names("c", 26), {blanks, values, values, values, values, blanks}),
              ovn::test::dbCellTable("SV_FIXED_PARAMS", names("f", 5), {{KeyedCell::number(1.0f), KeyedCell::number(1.1e38f)}}),
              ovn::test::dbCellTable("SV_COMMAND_DEFINE", {"name", "kind"}, {{KeyedCell::string("dash"), KeyedCell::integer(1)}}),
              ovn::test::dbCellTable("SV_CMD_PROBABILITY", {"p"}, {{KeyedCell::number(0.5f)}})})
          .bytes;
  std::vector<std::uint8_t> cut = file;
  // The multiplication has to come first, since 2 / 3 in integers is 0 and would leave an empty
  // seed.
  cut.resize(cut.size() * 2 / 3);
  // In the priority text, zako and aggressor share priority 1, which brings in the target's rule
  // that equal priorities are ordered by category. The other settings are an empty object, a bare
  // number and a limit far beyond the integer range.
  return {file, cut,
          textBytes(R"({"target_priority_settings": [{"hp_lower_limit": 30, "target_priority": {"zako": 1, "aggressor": 1,
                       "hero_player": 3}}, {}, 5, {"hp_lower_limit": 1e30}]})")};
}
