// Seeds of the stage set fuzz target: one record-layout file holding the
// game rule tables, the stage list, the home-base and event lists and the
// side missions; one cell-layout file holding every table of a set file and
// the result grading table; and a cut copy of each.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::dbCellTable;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;

// Lists byte offsets eight apart, with last included, and puts them after whatever offsets more
// already holds. textsFrom(0, 24) gives 0, 8, 16, 24; textsFrom(64, 184, {8, 16, 24}) gives 8, 16,
// 24 and then 64, 72 and so on up to 184. When first is above last, the result is just more.
std::vector<std::uint32_t> textsFrom(std::uint32_t first, std::uint32_t last, std::vector<std::uint32_t> more = {}) {
  for (std::uint32_t at = first; at <= last; at += 8) more.push_back(at);
  return more;
}

// Each table takes a record size, the offsets of its text fields and its records. The size has to
// agree with the DbRecord sizes beside it, and a text set in a record needs its offset in the
// list; integer and float offsets stay out of it. Several tables end in a record with no field
// set, so blank rows are covered too.
ovn::fuzz::Seed recordSeed() {
  DbRecord mission(192);
  // The text at 64 repeats the first StageDataStruct row's "st000", so the mission names a stage
  // that is in the same file.
  mission.i32(0, 3).text(8, "m3").text(16, "KO_COUNT").text(24, "RESULT_A").text(64, "st000").text(72, "");
  DbRecord eventRow(64);
  // "stage_2d-event_map" also stands in stageData and StageDataStruct, which ties the three tables
  // together by name. The 3 at offset 40 is written as text, unlike the float at 48.
  eventRow.text(0, "ev1").text(8, "stage_2d-event_map").text(32, "NONE").text(40, "3").f32(48, 1.0f);
  return ovn::test::writeKeyedRecordFile(
             10, {
                     dbRecordTable("bufList", 12, {}, {DbRecord(12).i32(0, 1).f32(8, 5.0f)}),
                     dbRecordTable("magicBasePhase", 72, textsFrom(0, 24),
                                   {DbRecord(72).text(0, "1:30").text(8, "INFINITY").i32(32, 2)}),
                     dbRecordTable("groupB", 8, {}, {DbRecord(8).i32(0, 10)}),
                     dbRecordTable("stageData", 64, textsFrom(0, 56),
                                   {DbRecord(64).text(0, "stage_2d-event_map").text(24, "a"), DbRecord(64)}),
                     dbRecordTable("capturePointList", 136, textsFrom(0, 128),
                                   {DbRecord(136).text(0, "cp").text(8, "p1")}),
                     dbRecordTable("captureTime", 8, {0}, {DbRecord(8).text(0, "45")}),
                     dbRecordTable("symbolChat", 48, textsFrom(8, 40), {DbRecord(48).i32(0, 1).text(8, "hi")}),
                     dbRecordTable("StageDataStruct", 288, textsFrom(0, 72),
                                   {DbRecord(288).text(0, "st000").text(40, "stage_2d-event_map"),
                                    DbRecord(288).text(0, "st001").text(40, "stage_2d-event_map"), DbRecord(288)}),
                     dbRecordTable("BasecampSetList", 56, textsFrom(0, 40),
                                   {DbRecord(56).text(0, "bc").text(40, "map").f32(48, 10.0f), DbRecord(56)}),
                     dbRecordTable("EventSetList", 64, textsFrom(0, 40), {eventRow, DbRecord(64).text(0, "ev2")}),
                     dbRecordTable("SideMissionData", 192, textsFrom(64, 184, {8, 16, 24}), {mission, DbRecord(192)}),
                 })
      .bytes;
}

// Here cells carry their own kind, and a row may stop before the last column: the second CharaData
// row fills two of four. StageMapData's A0 and A1 connect to each other, and A0 also lists itself
// as neighbour. EvaluationTable holds its numbers as text and mixes in an empty cell and empty
// rows, with one key for each of its five rows.
ovn::fuzz::Seed cellSeed() {
  auto s = [](const std::string& text) { return KeyedCell::string(text); };
  auto i = [](std::int32_t value) { return KeyedCell::integer(value); };
  auto f = [](float value) { return KeyedCell::number(value); };
  return ovn::test::writeKeyedCellFile(
             9, {
                    dbCellTable("CommonBaseData", {"laFileName_", "bgmFileName_", "initPosX_", "SLAResouceId_"},
                                {{s(""), s("bgm"), f(1.0f), s("sla")}}),
                    dbCellTable("CharaData", {"charaId_", "charaListIndex_", "entryEvent_", "defaultFightTime_"},
                                {{i(1), i(3), s("in"), f(2.0f)}, {i(301), i(0)}, {i(500), i(51), s("x")}}),
                    dbCellTable("CharaAttributeData", {"attCharaId_", "charaSide_"}, {{i(302), i(1)}, {i(0)}}),
                    dbCellTable("MapSizeData", {"meterWidth_", "meterHeight_"}, {{f(10.0f), f(20.0f)}}),
                    dbCellTable("JammingGroupData", {"jammingGroupName_", "jammingSector0"}, {{s("g"), s("A0")}}),
                    dbCellTable("StageMapData", {"resourceName_", "rot_", "width_", "connectArea0", "neighborArea0"},
                                {{s("A0"), f(90.0f), f(5.0f), s("A1"), s("A0")}, {s("A1"), f(-270.0f), f(1.0f), s("A0")}}),
                    dbCellTable("EventData", {"eventName_"}, {{s("ev")}}),
                    dbCellTable("DifficultyItemSetting", {"areaResourceId_", "itemBoxId_", "easyItemList_"},
                                {{s("A0"), s("box"), s("list")}}),
                    dbCellTable("ChallengeMission", {"missionType_", "targetMission_", "targetCharIndex00_"},
                                {{i(2), s("t"), i(1)}, {i(9)}}),
                    dbCellTable("EvaluationTable", {"stage_id", "ko_lower_ps4", "ko_upper_ps4"},
                                {{s("st000"), s("10"), s("")}, {KeyedCell{}, s("5"), s("9")}, {}, {}, {s("st001")}},
                                {"k0", "k1", "k2", "k3", "k4"}),
                })
      .bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(stage_set) {
  std::vector<ovn::fuzz::Seed> seeds = {recordSeed(), cellSeed()};
  // The bound stays at the two full seeds because the loop appends to the same vector; testing
  // against seeds.size() would never end.
  for (std::size_t i = 0; i < 2; ++i) {
    // A copy, so the full seed stays whole and push_back cannot leave a reference dangling.
    ovn::fuzz::Seed cut = seeds[i];
    // Multiplying first matters in integer arithmetic: 100 bytes become 200 / 3 = 66, whereas 2 /
    // 3 on its own would be 0.
    cut.resize(cut.size() * 2 / 3);
    seeds.push_back(cut);
  }
  return seeds;
}
