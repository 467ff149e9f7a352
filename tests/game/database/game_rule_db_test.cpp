// The game rule database: rule times, every table family read into its
// records, missing tables (a missing group moves the later ones up), the
// lookups' misses and a family read over several calls.

#include "game/database/game_rule_db.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedRecordTable;

// Lists text columns eight bytes apart with both ends included, so ruleTexts(0, 24) gives 0, 8, 16
// and 24.
std::vector<std::uint32_t> ruleTexts(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t at = first; at <= last; at += 8) offsets.push_back(at);
  return offsets;
}

// A step is eight bytes, an integer threshold at 0 and a float at 4. The list of text columns is
// empty because the row holds none.
KeyedRecordTable groupTable(const char* name, std::vector<std::pair<std::int32_t, float>> steps) {
  std::vector<DbRecord> rows;
  for (const auto& [threshold, value] : steps) rows.push_back(DbRecord(8).i32(0, threshold).f32(4, value));
  return dbRecordTable(name, 8, {}, rows);
}

KeyedRecordTable oneTextTable(const char* name, std::vector<std::string> values) {
  std::vector<DbRecord> rows;
  for (const std::string& value : values) rows.push_back(DbRecord(8).text(0, value));
  return dbRecordTable(name, 8, {0}, rows);
}

class GameRuleDBTest : public DatabaseFixture {
protected:
  void TearDown() override {
    GameRuleDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // The file has to be registered before the load begins. A test that calls this twice must
  // destroy the database and clear the files in between.
  GameRuleDB* loadRules(const std::vector<KeyedRecordTable>& tables) {
    addRecordFile(GameRuleDB::kPath, tables);
    GameRuleDB* db = GameRuleDB::createInstance();
    EXPECT_TRUE(load(*db));
    return db;
  }
};

TEST(GameRuleTime, TextsGiveSecondsAndMinutes) {
  struct Case {
    const char* text;
    float seconds;
    float minutes;
    float restSeconds;
  };
  // Overlong texts give 0 as a whole: in longSeconds even the valid minute in front of the colon
  // is dropped.
  const std::string tooLong(300, '1');
  const std::string longSeconds = "1:" + std::string(260, '2');
  // A plain number is seconds and is split for display, so "90" gives 1 and 30. With a colon, an
  // empty part counts as 0 and a third part is ignored: "1:05:09" is 60 + 5 = 65. INFINITY gives
  // -1 and is recognised in capitals.
  for (const Case& c : {Case{"INFINITY", -1, 0, 0}, Case{"90", 90, 1, 30}, Case{"45", 45, 0, 45}, Case{"59", 59, 0, 59},
                        Case{"60", 60, 1, 0}, Case{"1:30", 90, 1, 30}, Case{":30", 30, 0, 30}, Case{"2:", 120, 2, 0},
                        Case{"1:05:09", 65, 1, 5}, Case{"abc", 0, 0, 0}, Case{"infinity", 0, 0, 0},
                        Case{tooLong.c_str(), 0, 0, 0}, Case{longSeconds.c_str(), 0, 0, 0}}) {
    SCOPED_TRACE(c.text);
    // The values start at 7 so that a case which leaves them unwritten is noticed, also where 0 is
    // expected.
    float out[2] = {7, 7};
    EXPECT_EQ(parseRuleTime(c.text, out), c.seconds);
    EXPECT_EQ(out[0], c.minutes);
    EXPECT_EQ(out[1], c.restSeconds);
  }
  EXPECT_EQ(parseRuleTime(nullptr), 0.0f);
  EXPECT_EQ(parseRuleTime("3:10"), 190.0f);  // no out
}

TEST_F(GameRuleDBTest, MissingFileLeavesEveryListEmpty) {
  GameRuleDB* db = GameRuleDB::createInstance();
  // A missing file still ends in a finished load. Afterwards lookups that return pointers give
  // null and those that return numbers give 0.
  ASSERT_TRUE(load(*db));
  EXPECT_FALSE(db->updateLoading());
  EXPECT_EQ(db->findBuf(1), nullptr);
  EXPECT_EQ(db->stageCount(), 0);
  EXPECT_EQ(db->stageNameAt(0), nullptr);
  EXPECT_EQ(db->groupSize(0), 0);
  EXPECT_EQ(db->captureTime(), 0.0f);
  EXPECT_EQ(db->capturePointPhaseTime(), 0.0f);
  EXPECT_EQ(db->spawnPointAt(0), 0u);
  EXPECT_EQ(db->findCapturePoints(0), nullptr);
  EXPECT_EQ(db->getSetValue(0, 0), 0);
  EXPECT_GE(noticeCount(), 1u);  // the loader's LoadError
}

TEST_F(GameRuleDBTest, EveryFamilyBecomesRecords) {
  DbRecord capture(136);
  // The row holds its key at 0 and sixteen names from 8 to 128. Name 2 is an empty text and the
  // names from 4 to 15 are unset, so both kinds of gap are covered.
  capture.text(0, "cp_list").text(8, "p1").text(16, "").text(24, "p3").text(128, "p16");
  DbRecord phase(72);
  // Four times lie at 0 to 24, with the one at 8 left unset, and base ids follow from 32 on. The
  // -1 and the 0 among the ids must be left out later.
  phase.text(0, "1:30").text(16, "INFINITY").text(24, "20").i32(32, 4).i32(36, -1).i32(40, 0).i32(64, 9);
  // Several tables repeat a key on purpose, among them bufList 5, stage st100, the pair k1 and the
  // evaluation 1/2. The second row carries other values, so the checks can tell that the first one
  // is used.
  GameRuleDB* db = loadRules({
      dbRecordTable("bufList", 12, {}, {DbRecord(12).i32(0, 5).f32(4, 1.5f).f32(8, 30.0f), DbRecord(12).i32(0, 5)}),
      dbRecordTable("magicBasePhase", 72, ruleTexts(0, 24), {phase}),
      oneTextTable("magicBaseList", {"mb_a", "mb_b"}),
      groupTable("groupA", {{1, 0.5f}, {10, 1.0f}}),
      groupTable("groupC", {{3, 2.0f}}),  // groupB is absent
      dbRecordTable("stageData", 64, ruleTexts(0, 56),
                    {DbRecord(64).text(0, "st100").text(8, "typeA").text(16, "typeB").text(24, "a0").text(48, "b1")
                         .text(56, "st100_set"),
                     DbRecord(64).text(8, "unnamed"), DbRecord(64).text(0, "st101"), DbRecord(64).text(0, "st100").text(24, "second")}),
      oneTextTable("spawnPoint", {"sp0"}),
      dbRecordTable("capturePointList", 136, ruleTexts(0, 128), {capture, DbRecord(136).text(8, "no_key")}),
      oneTextTable("capturePointPhaseTime", {"2:00", "9"}),
      oneTextTable("captureTime", {"15"}),
      dbRecordTable("initialCapturePoint", 16, {0, 8},
                    {DbRecord(16).text(0, "k1").text(8, "v1"), DbRecord(16).text(0, "k2"), DbRecord(16).text(0, "k1").text(8, "v2")}),
      dbRecordTable("symbolChat", 48, ruleTexts(8, 40), {DbRecord(48).i32(0, 7).text(8, "hello").text(40, "bye")}),
      dbRecordTable("evaluationTable", 28, {},
                    {DbRecord(28).i32(0, 1).i32(4, 2).i32(8, 30).i32(24, 70), DbRecord(28).i32(0, 1).i32(4, 2).i32(8, 99)}),
  });
  using ovn::crc32String;
  ASSERT_NE(db->findBuf(5), nullptr);  // the first of two
  EXPECT_EQ(db->findBuf(5)->value, 1.5f);
  // The float at offset 8 does not land in secondValue; it comes back through bufDuration as 30.
  EXPECT_EQ(db->findBuf(5)->secondValue, 0.0f);
  EXPECT_EQ(db->bufDuration(5), 30.0f);
  EXPECT_EQ(db->bufDuration(6), 0.0f);

  ASSERT_EQ(db->magicBasePhaseCount(), 1);
  const MagicBasePhase* p = db->magicBasePhaseAt(0);
  EXPECT_EQ(p->times[0], 90.0f);
  // An unset time in this table means no limit, like INFINITY, although parseRuleTime itself gives
  // 0 for null.
  EXPECT_EQ(p->times[1], -1.0f);  // null text
  EXPECT_EQ(p->times[2], -1.0f);  // INFINITY
  EXPECT_EQ(p->times[3], 20.0f);
  ASSERT_EQ(p->bases.count(), 2u);  // only ids above 0
  EXPECT_EQ(p->bases[0], 4);
  // The ids are packed, so the index is not the column: the 9 from offset 64 becomes entry 1.
  EXPECT_EQ(p->bases[1], 9);
  EXPECT_EQ(db->magicBasePhaseAt(1), nullptr);
  EXPECT_EQ(*db->magicBaseAt(1), crc32String("mb_b"));
  EXPECT_EQ(db->magicBaseAt(2), nullptr);

  EXPECT_EQ(db->groupCount(), 2);  // groupC moved up to index 1
  EXPECT_EQ(db->groupSize(0), 2);
  EXPECT_EQ(db->groupSize(1), 1);
  EXPECT_EQ(db->groupSize(2), 0);
  // A caller cannot take the index for the letter of the group, since index 1 is groupB when that
  // table is present and groupC here.
  EXPECT_EQ(db->groupStepAt(1, 0)->threshold, 3);
  EXPECT_EQ(db->groupStepAt(0, 1)->value, 1.0f);
  EXPECT_EQ(db->groupStepAt(0, 2), nullptr);
  EXPECT_EQ(db->groupStepAt(-1, 0), nullptr);

  // Repeated names are kept as records of their own, so the count is 3 with st100 twice, while a
  // lookup by name reaches the first of them.
  ASSERT_EQ(db->stageCount(), 3);  // the unnamed row is skipped
  EXPECT_STREQ(db->stageNameAt(1), "st101");
  EXPECT_EQ(db->stageNameAt(3), nullptr);
  const std::uint32_t st100 = crc32String("st100");
  EXPECT_STREQ(db->findStageTextA(st100, 0), "a0");  // first record wins
  EXPECT_STREQ(db->findStageTextA(st100, 1), "");
  EXPECT_STREQ(db->findStageTextA(st100, 2), "");  // the third entry is never filled
  // Null means that there is no such place or no such stage; an empty text means that the place
  // exists and holds nothing.
  EXPECT_EQ(db->findStageTextA(st100, 3), nullptr);
  EXPECT_EQ(db->findStageTextA(st100, -1), nullptr);
  EXPECT_STREQ(db->findStageTextB(st100, 1), "b1");
  EXPECT_EQ(db->findStageTextB(crc32String("st404"), 0), nullptr);
  EXPECT_STREQ(db->findStageSetName(st100), "st100_set");
  EXPECT_STREQ(db->findStageSetName(crc32String("st101")), "");
  EXPECT_EQ(db->findStageSetName(0), nullptr);
  // The id is the crc32 of the text, passed on as a signed number, so valid ids can be negative.
  EXPECT_EQ(db->findStageTypedId(st100, 0), static_cast<std::int32_t>(crc32String("typeA")));
  EXPECT_EQ(db->findStageTypedId(st100, 1), static_cast<std::int32_t>(crc32String("typeB")));
  EXPECT_EQ(db->findStageTypedId(crc32String("st101"), 1), -1);  // null text: its id 0xFFFFFFFF
  // An index out of range gives 0, whereas a missing text gives -1, so the two misses can be told
  // apart.
  EXPECT_EQ(db->findStageTypedId(st100, 2), 0);

  EXPECT_EQ(db->spawnPointAt(0), crc32String("sp0"));
  EXPECT_EQ(db->spawnPointAt(1), 0u);
  const ovn::SimpleVector<std::uint32_t>* points = db->findCapturePoints(crc32String("cp_list"));
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(points->count(), 3u);  // null and empty names are left out
  EXPECT_EQ((*points)[1], crc32String("p3"));
  EXPECT_EQ((*points)[2], crc32String("p16"));
  // A set's values are its row's in order; 0 past them, before them and for
  // an unknown set.
  const auto set = static_cast<std::int32_t>(crc32String("cp_list"));
  EXPECT_EQ(db->getSetValue(set, 0), static_cast<std::int32_t>(crc32String("p1")));
  EXPECT_EQ(db->getSetValue(set, 2), static_cast<std::int32_t>(crc32String("p16")));
  EXPECT_EQ(db->getSetValue(set, 3), 0);
  EXPECT_EQ(db->getSetValue(set, -1), 0);
  EXPECT_EQ(db->getSetValue(static_cast<std::int32_t>(crc32String("no_set")), 0), 0);
  // The time comes from the table's first row, "2:00" for 120 seconds; the "9" in the second row
  // is not used.
  EXPECT_EQ(db->capturePointPhaseTime(), 120.0f);
  EXPECT_EQ(db->captureTime(), 15.0f);
  EXPECT_EQ(db->findInitialCapturePoint(crc32String("k1")), crc32String("v1"));
  EXPECT_EQ(db->findInitialCapturePoint(crc32String("k2")), 0u);  // no value: no pair
  EXPECT_EQ(db->findSymbolChat(7, 0), crc32String("hello"));
  EXPECT_EQ(db->findSymbolChat(7, 1), 0u);
  // The five texts lie at 8 to 40, so index 4 reads offset 8 + 4 * 8 = 40. An unset text and an
  // index past the end both give 0.
  EXPECT_EQ(db->findSymbolChat(7, 4), crc32String("bye"));
  EXPECT_EQ(db->findSymbolChat(7, 5), 0u);
  EXPECT_EQ(db->findEvaluation(1, 2, 0), 30);
  // Two key numbers are followed by five values, so index 4 reads offset 8 + 4 * 4 = 24. The keys
  // are ordered: 2/1 does not find the row of 1/2.
  EXPECT_EQ(db->findEvaluation(1, 2, 4), 70);
  EXPECT_EQ(db->findEvaluation(1, 2, 5), 0);
  EXPECT_EQ(db->findEvaluation(2, 1, 0), 0);
}

TEST_F(GameRuleDBTest, LongTablesReadOverSeveralCallsLikeShortOnes) {
  std::vector<DbRecord> stages;
  for (int i = 0; i < 250; ++i) stages.push_back(DbRecord(64).text(0, "st" + std::to_string(i)));
  std::vector<std::pair<std::int32_t, float>> steps;
  for (int i = 0; i < 120; ++i) steps.push_back({i, 0.0f});
  addRecordFile(GameRuleDB::kPath, {dbRecordTable("stageData", 64, ruleTexts(0, 56), stages), groupTable("groupB", steps)});
  GameRuleDB* db = GameRuleDB::createInstance();
  int calls = 0;
  // Counts the calls that answered true; the one that answers false ends the loop uncounted.
  for (; calls < 100 && db->updateLoading(); ++calls) settle();
  EXPECT_FALSE(db->updateLoading());
  // Load, wait, bufList, twelve families (stages: 253 reader iterations in
  // three calls, groups: 125 in two), release.
  EXPECT_EQ(calls, 3 + 12 + 2 + 1 + 1);
  ASSERT_EQ(db->stageCount(), 250);
  // Checking every name in order shows that no row is lost or read twice where one call stops and
  // the next goes on.
  for (int i = 0; i < 250; ++i) ASSERT_STREQ(db->stageNameAt(i), ("st" + std::to_string(i)).c_str());
  EXPECT_EQ(db->groupCount(), 1);
  ASSERT_EQ(db->groupSize(0), 120);
  EXPECT_EQ(db->groupStepAt(0, 119)->threshold, 119);
}

TEST_F(GameRuleDBTest, TheReminderIntervalIsItsTablesFirstTimeAndNoneWithoutIt) {
  EXPECT_EQ(loadRules({oneTextTable("reminderInterval", {"1:15", "9"})})->reminderInterval(), 75.0f);
  GameRuleDB::destroyInstance();
  // Both the database and the old file must go, or the second load would still see the
  // reminderInterval table.
  platform::file::clearMemoryFiles();
  EXPECT_EQ(loadRules({oneTextTable("captureTime", {"15"})})->reminderInterval(), 0.0f);
}

TEST_F(GameRuleDBTest, TableOfAnotherRecordSizeIsAbsent) {
  // A group row is eight bytes, so the groupA table with rows of 16 is treated as if it were not
  // there and groupB takes index 0.
  GameRuleDB* db = loadRules({dbRecordTable("groupA", 16, {}, {DbRecord(16)}), groupTable("groupB", {{1, 1.0f}})});
  EXPECT_EQ(db->groupCount(), 1);
  EXPECT_EQ(db->groupStepAt(0, 0)->threshold, 1);
}

}  // namespace
}  // namespace vask::test
