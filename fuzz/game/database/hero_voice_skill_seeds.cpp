// Seeds of the voice and skill target: one record file with the four voice
// tables and the skill, support and class tables (the same bytes serve as
// every file), a cut copy, and a cell-layout command list.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/command_list_writer.h"
#include "tests/support/hero_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::heroRecord;
using ovn::test::heroTable;

// Builds the table set behind the first two seeds. Each record starts from heroRecord with the
// name of its own table, and the chained text, i8, i16, i32 and f32 calls then fill single fields
// by byte offset, so an offset only makes sense against that table's record layout.
std::vector<ovn::test::KeyedRecordTable> voiceAndSkillTables() {
  DbRecord voice = heroRecord("voiceTable").text(0, "ch001");
  // Fills every third text slot and leaves the ones between as heroRecord made them: c runs 1, 4,
  // 7, 10, 13, 16, which puts "v1" at byte 8, "v4" at 32 and "v16" at 128. Byte 0 is left alone
  // because it already holds "ch001".
  for (std::uint32_t c = 1; c <= 16; c += 3) voice.text(8 * c, "v" + std::to_string(c));
  std::vector<DbRecord> masters;
  // The offset is (r % 2) * 8, so even rows write their text at byte 0 and odd rows at byte 8: row
  // 4 has "m4" at 0, row 5 has "m5" at 8.
  for (int r = 0; r < 37; ++r) masters.push_back(heroRecord("masterVoiceTable").text(r % 2 * 8, "m" + std::to_string(r)));
  // Only the last of the 46 equal records gets a value, so a reader has to reach index 45 to see
  // the 0.5.
  std::vector<DbRecord> common(46, heroRecord("HeroCommonParameter"));
  common[45].f32(0, 0.5f);
  return {
      heroTable("voiceTable", {voice, heroRecord("voiceTable").text(0, "ch002x").text(88, "c11")}),
      heroTable("masterVoiceTable", masters),
      heroTable("supportVoice", {heroRecord("supportVoice").text(0, "s1").text(16, "ch001").text(24, "ch002").i32(32, 1)}),
      heroTable("masterCueList", {heroRecord("masterCueList").text(0, "m1").text(8, "m3")}),
      heroTable("HeroParameter", {heroRecord("HeroParameter").text(0, "ch001").i8(192, 2),
                                       heroRecord("HeroParameter"),
                                       heroRecord("HeroParameter").text(0, "ch002").i8(192, 9),
                                       heroRecord("HeroParameter")}),
      heroTable("ClassExParameter", {heroRecord("ClassExParameter"), heroRecord("ClassExParameter"),
                                          heroRecord("ClassExParameter").i16(8, 7)}),
      heroTable("HeroCommonParameter", common),
      heroTable("activeskill",
                     {ovn::test::activeSkillRow(101, "ch001", 1, 1, 1).text(40, "first").f32(252, 2.0f).i16(34, 7),
                      ovn::test::activeSkillRow(102, "ch001", 10, 1, 2), ovn::test::activeSkillRow(103, "ch001", 20, 1, 3),
                      ovn::test::activeSkillRow(160, "ch001", 1, 3, 6).i8(22, 1),
                      ovn::test::activeSkillRow(201, "ch002", 999, 2, 1)}),
      heroTable("ActiveskillIconColor", {heroRecord("ActiveskillIconColor").i32(0, 101)}),
      heroTable("AlignmentTable", {heroRecord("AlignmentTable").i16(0, 3)}),
      heroTable("Support", {ovn::test::supportRow(500, "ch001", 5, "supportUp1Adjust")}),
      heroTable("TriggerSkill", {heroRecord("TriggerSkill").text(0, "ch001").i16(8, 1).i16(10, 3)}),
      heroTable("supportUp1Adjust", {heroRecord("supportUp1Adjust").i16(0, 1).i16(2, 99).f32(4, 30.0f)}),
  };
}

}  // namespace

OVN_FUZZ_SEEDS(hero_voice_skill) {
  std::vector<ovn::fuzz::Seed> seeds;
  ovn::test::KeyedTableFile file = ovn::test::writeKeyedRecordFile(10, voiceAndSkillTables());
  seeds.push_back(file.bytes);
  // The whole file has to be pushed before this line, because the cut is made in the same buffer;
  // the other way round both seeds would be the half file.
  file.bytes.resize(file.bytes.size() / 2);
  seeds.push_back(file.bytes);
  // Written by the cell writer rather than the record writer, so the target also starts from an
  // input in the other layout: one command list, "sv01", with a single entry.
  seeds.push_back(
      ovn::test::writeKeyedCellFile(9, {ovn::test::commandListTable("sv01", {{1, {{"n1", "A"}}}})}).bytes);
  return seeds;
}
