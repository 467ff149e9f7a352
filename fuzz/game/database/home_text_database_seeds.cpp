// Seeds of the stage text, stage select, home-base, private-room and
// user-title fuzz target: one record-layout file holding every table those
// databases read (story and other-battle lists, the select rows, the talk,
// briefing, pair, position, room and motion tables, the private-room talks
// and the titles), a cut copy of it, and an event list file of the cell
// layout; and player filters for the parser target.
#include <cstring>
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;
using ovn::test::KeyedRecordTable;

// Each dbRecordTable call gives the table name, the record size in bytes, the offsets of the text
// fields and the rows. The size must match the one passed to DbRecord, and every offset used with
// text() has to be in the list: StageSelectStruct lists 8 and 24 but not 16, where its i32 sits.
// Blank records such as DbRecord(8) give rows with no key.
std::vector<KeyedRecordTable> homeTables() {
  DbRecord motion(400);
  // The 40-letter text at byte 152 gives the target's check for terminated names a long name to
  // work on, next to short ones.
  motion.text(0, "ch005").text(8, "idle").text(16, "look").text(152, std::string(40, 'n')).i32(48, 30).f32(80, 0.5f);
  return {
      dbRecordTable("StageStoryTextList", 24, {0, 8, 16},
                    {DbRecord(24).text(0, "K_1").text(8, "<ch001/K><CH003>"), DbRecord(24).text(0, "F").text(16, "True"),
                     DbRecord(24).text(8, "<ch002>")}),
      dbRecordTable("StageStoryTextList01", 24, {0, 8, 16}, {DbRecord(24).text(0, "K_2").text(8, "<ch0<02/>")}),
      dbRecordTable("StageAnotherTextList01", 24, {0, 8, 16}, {DbRecord(24).text(0, "A").text(8, "<ch021/A//x>")}),
      dbRecordTable("StageSelectStruct", 80, {0, 8, 24, 32, 40, 48, 56, 64, 72},
                    {DbRecord(80).text(0, "st001").text(8, "bg04").i32(16, 3).text(32, "ch003").text(40, "ch017"),
                     DbRecord(80).text(8, "bg03")}),
      dbRecordTable("BasecampTextList", 40, {0, 16, 24, 32},
                    {DbRecord(40).text(0, "ch001_a").text(16, "st001").text(32, "7"), DbRecord(40).text(0, "ch002_b_f").text(16, "st002")}),
      dbRecordTable("BcBriefingTextList", 40, {0, 16}, {DbRecord(40).text(0, "brief").text(16, "sidemission")}),
      dbRecordTable("BcSpecialTextList", 40, {0}, {DbRecord(40).text(0, "ch001_ch002_x"), DbRecord(40).text(0, "ch001_y")}),
      dbRecordTable("positionList", 8, {0}, {DbRecord(8).text(0, "st001"), DbRecord(8)}),
      dbRecordTable("CharacterRoomData", 16, {0, 8}, {DbRecord(16).text(0, "room").text(8, "ch003")}),
      dbRecordTable("MotionSetData", 400, {0, 8, 16, 24, 144, 152}, {motion, DbRecord(400)}),
      dbRecordTable("MyroomTalk", 40, {0},
                    {DbRecord(40).text(0, "ch001_kzn_01").i32(16, 1).i32(32, 1),
                     DbRecord(40).text(0, "ch002_room_ver01").i32(16, 2).i32(36, 1), DbRecord(40).text(0, "ch017_kzn")}),
      dbRecordTable("DB_UserTitleData", 40, {0, 8, 16, 32},
                    {DbRecord(40).text(0, "SYS_title").text(8, "total").i32(24, 3).text(32, "ch001"), DbRecord(40)}),
  };
}

}  // namespace

// Gives the target a whole record file, a cut one and a cell file, all in the form it hands to
// every database at once.
OVN_FUZZ_SEEDS(home_text_database) {
  std::vector<ovn::fuzz::Seed> seeds;
  ovn::test::KeyedTableFile file = ovn::test::writeKeyedRecordFile(10, homeTables());
  seeds.push_back(file.bytes);
  // Multiplies before dividing, so rounding happens once: 101 bytes become 202 / 3 = 67. The cut
  // follows the first push because both use the same buffer.
  file.bytes.resize(file.bytes.size() * 2 / 3);
  seeds.push_back(file.bytes);
  // Two columns and two rows need four cells, listed row by row: r0 is "K3" with "<ch003/K>", r1
  // an empty textId with "<ch001>". The cell count must stay at columns times rows.
  seeds.push_back(ovn::test::writeKeyedCellFile(9, {{"ev",
                                                     {"textId", "playerFilter"},
                                                     {"r0", "r1"},
                                                     {KeyedCell::string("K3"), KeyedCell::string("<ch003/K>"),
                                                      KeyedCell::string(""), KeyedCell::string("<ch001>")}}})
                      .bytes);
  return seeds;
}

// Feeds the parser target bare filter text, with no table file around it. Well-formed lists stand
// beside an upper-case name, a filter without a key, doubled slashes, a nested "<" and a filter
// that never closes.
OVN_FUZZ_SEEDS(player_filter) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (const char* text : {"<ch001/KEY_A><ch005/KEY_B>", "<CH003/K>", "<ch003>", "x<//ch021/A/B>y", "<ch0<01/K<X>",
                           "<ch001/A", "<ch017/A><ch030/B>"}) {
    // The range ends at strlen, so the terminator is not part of the seed: "<ch003>" gives exactly
    // 7 bytes.
    seeds.emplace_back(text, text + std::strlen(text));
  }
  return seeds;
}
