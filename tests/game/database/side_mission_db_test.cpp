// Side missions: the list of both tables without id 0, lookups before and
// after loading, the condition vocabulary, and which stages a mission
// applies to (by name, or by a stage of the same battle set).

#include "game/database/side_mission_db.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/database/stage_list.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Packs mission rows of 192 bytes by hand, loads them through the side mission database and
// compares its answers with the values packed in. Rows from mission() go to writeMissions, which
// wraps them in tables together with the text offsets from missionTexts; after createInstance,
// loadMissions polls the database until nothing is left to load. The database and the stage list
// are process-wide instances, so the fixture destroys both after each test. The vocabulary test
// calls free functions and needs no instance.
std::vector<std::uint32_t> missionTexts() {
  std::vector<std::uint32_t> offsets = {8, 16, 24};
  for (std::uint32_t at = 64; at <= 184; at += 8) offsets.push_back(at);
  return offsets;
}

// Stage name i goes to offset 64 + 8 * i, so the second one sits at 72 and the sixteenth at 184. A
// seventeenth would land at 192, past the end of the row. An empty string still takes up its slot,
// while slots beyond the given names stay unwritten and read back as null.
DbRecord mission(std::int32_t id, const std::string& condition = "KO_COUNT", std::vector<std::string> stages = {}) {
  DbRecord row(SideMissionDatabaseImple::kRecordSize);
  row.i32(0, id).text(8, "m" + std::to_string(id)).text(16, condition).text(24, "RESULT_A").i32(40, 12).f32(48, 0.5f);
  row.i8(56, 1).i8(60, 2);
  for (std::uint32_t i = 0; i < stages.size(); ++i) row.text(64 + 8 * i, stages[i]);
  return row;
}

class SideMissionTest : public DatabaseFixture {
protected:
  // Both instances outlive the fixture object, so rows left in them would answer in the next test.
  // StageList::destroyInstance also runs after tests that created no list.
  void TearDown() override {
    SideMissionDatabaseImple::destroyInstance();
    StageList::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // The second table goes into the file ahead of the first, so the order seen through at() cannot
  // simply be the file's. With no second rows its table is left out altogether.
  void writeMissions(const std::vector<DbRecord>& first, const std::vector<DbRecord>& second) {
    std::vector<ovn::test::KeyedRecordTable> tables;
    if (!second.empty()) tables.push_back(dbRecordTable("SpChallengeSideMissionData", 192, missionTexts(), second));
    tables.push_back(dbRecordTable("SideMissionData", 192, missionTexts(), first));
    addRecordFile(SideMissionDatabaseImple::kPath, tables);
  }
  // False from updateLoading means nothing is left to do, which is also the answer without an
  // instance; createInstance has to come first, or this returns true with nothing loaded. The
  // limit of 100 turns a load that does not end into a failed assertion instead of a hang.
  bool loadMissions() {
    for (int frame = 0; frame < 100; ++frame) {
      if (!SideMissionDatabaseImple::updateLoading()) return true;
      settle();
    }
    return false;
  }
};

TEST(SideMissionVocabulary, ConditionsRanksAndCategories) {
  struct Case {
    const char* name;
    std::int32_t type;
    std::int32_t category;
  };
  // The type found for a name is fed into the category lookup: DEFEAT_SVT_RUSH gives 13, and 13
  // gives category 0, the same as KO_COUNT. Matching is case-sensitive, and a name that is not
  // known gives type 0, which falls into category 8.
  for (const Case& c : {Case{"COMBO_COUNT", 1, 1}, Case{"KO_COUNT", 2, 0}, Case{"GET_AREA", 3, 2},
                        Case{"DRIVE_PH_AGG_KO_ATONCE", 7, 0}, Case{"NP_COUNT", 8, 3}, Case{"USE_CHARMSKILL", 9, 4},
                        Case{"RUSH_COUNT", 10, 5}, Case{"DEFEAT_SVT_RUSH", 13, 0}, Case{"DEFEAT_SVT_VASK_RUSH", 15, 0},
                        Case{"CLEAR_MISSION", 16, 6}, Case{"ko_count", 0, 8}, Case{"", 0, 8}, Case{nullptr, 0, 8}}) {
    SCOPED_TRACE(c.name ? c.name : "null");
    EXPECT_EQ(sideMissionConditionType(c.name), c.type);
    EXPECT_EQ(sideMissionCategory(sideMissionConditionType(c.name)), c.category);
  }
  // 17 has a category of its own although no name above yields it; numbers outside the known types
  // share category 8 with type 0.
  EXPECT_EQ(sideMissionCategory(17), 7);
  EXPECT_EQ(sideMissionCategory(18), 8);
  EXPECT_EQ(sideMissionCategory(-1), 8);
  EXPECT_EQ(sideMissionResultRank("RESULT_A"), 1);
  EXPECT_EQ(sideMissionResultRank("RESULT_C"), 3);
  EXPECT_EQ(sideMissionResultRank("RESULT_EX"), 4);
  EXPECT_EQ(sideMissionResultRank("RESULT_D"), 0);
  EXPECT_EQ(sideMissionResultRank(nullptr), 0);
}

TEST_F(SideMissionTest, WithoutTheDatabaseEverythingMisses) {
  EXPECT_FALSE(SideMissionDatabaseImple::updateLoading());
  EXPECT_EQ(SideMissionDatabaseImple::count(), 0);
  EXPECT_EQ(SideMissionDatabaseImple::find(1), nullptr);
  EXPECT_EQ(SideMissionDatabaseImple::at(0), nullptr);
  // Even an id compared with itself fails here, because both rows must be found first.
  EXPECT_FALSE(SideMissionDatabaseImple::sameCategory(1, 1));
}

TEST_F(SideMissionTest, BothTablesListedInOrderWithoutIdZero) {
  writeMissions({mission(5), mission(0), mission(6, "DEFEAT_SVT_RUSH"), mission(7, "COMBO_COUNT")},
                {mission(5, "NP_COUNT"), mission(8, "NP_COUNT")});
  SideMissionDatabaseImple::createInstance();
  EXPECT_EQ(SideMissionDatabaseImple::find(5), nullptr);  // not loaded yet
  EXPECT_EQ(SideMissionDatabaseImple::at(0), nullptr);
  ASSERT_TRUE(loadMissions());
  // Six rows minus the one with id 0 leave 5, 6, 7, 5, 8. The repeated id stays in the list, but
  // find(5) stops at the first, the KO_COUNT row.
  ASSERT_EQ(SideMissionDatabaseImple::count(), 5);
  // "SideMissionData" first, whatever the order of the tables in the file.
  EXPECT_EQ(SideMissionDatabaseImple::at(0)->id(), 5);
  EXPECT_EQ(SideMissionDatabaseImple::at(3)->id(), 5);
  EXPECT_EQ(SideMissionDatabaseImple::at(4)->id(), 8);
  EXPECT_EQ(SideMissionDatabaseImple::at(5), nullptr);
  EXPECT_EQ(SideMissionDatabaseImple::at(-1), nullptr);
  EXPECT_EQ(SideMissionDatabaseImple::find(0), nullptr);
  const SideMissionRow* row = SideMissionDatabaseImple::find(5);
  EXPECT_EQ(row, SideMissionDatabaseImple::at(0));
  EXPECT_STREQ(row->conditionName(), "KO_COUNT");
  EXPECT_STREQ(row->name(), "m5");
  EXPECT_STREQ(row->target(), "RESULT_A");
  EXPECT_EQ(row->value(), 12);
  EXPECT_EQ(row->rate(), 0.5f);
  EXPECT_EQ(row->listFlag(), 1);
  EXPECT_EQ(row->pairFlag(), 2);
  // No stage was packed into this row, and index 16 is one past the last of its sixteen slots;
  // both give null.
  EXPECT_EQ(row->stageName(0), nullptr);
  EXPECT_EQ(row->stageName(16), nullptr);
  EXPECT_TRUE(SideMissionDatabaseImple::sameCategory(5, 6));  // KO_COUNT and DEFEAT_SVT_RUSH
  EXPECT_FALSE(SideMissionDatabaseImple::sameCategory(7, 8));  // COMBO_COUNT and NP_COUNT
  EXPECT_FALSE(SideMissionDatabaseImple::sameCategory(5, 99));
  EXPECT_FALSE(SideMissionDatabaseImple::updateLoading());
}

TEST_F(SideMissionTest, AppliesToItsStagesAndTheirBattleSets) {
  std::vector<std::uint32_t> stageTexts;
  for (std::uint32_t at = 0; at <= 72; at += 8) stageTexts.push_back(at);
  // The battle set at offset 40 is written only when given, so st4 and st5 carry no text there at
  // all.
  auto stage = [](const std::string& name, const std::string& battleSet) {
    DbRecord row(StageList::kRecordSize);
    row.text(0, name).text(8, "0");
    if (!battleSet.empty()) row.text(40, battleSet);
    return row;
  };
  addRecordFile(StageList::kPath, {dbRecordTable("StageDataStruct", StageList::kRecordSize, stageTexts,
                                                 {stage("st1", "setX"), stage("st2", "setX"), stage("st3", "setY"),
                                                  stage("st4", ""), stage("st5", "")})});
  // The empty first slot checks that the search goes on to st2 instead of stopping at a gap.
  writeMissions({mission(1, "KO_COUNT", {"", "st2"}), mission(2, "KO_COUNT", {"st4"})}, {});
  SideMissionDatabaseImple::createInstance();
  ASSERT_TRUE(loadMissions());
  const SideMissionRow& first = *SideMissionDatabaseImple::find(1);
  const SideMissionRow& second = *SideMissionDatabaseImple::find(2);
  const std::uint32_t st1 = ovn::crc32String("st1");
  // Without the stage list only the names count.
  EXPECT_TRUE(SideMissionDatabaseImple::appliesToStage(first, ovn::crc32String("st2")));
  EXPECT_FALSE(SideMissionDatabaseImple::appliesToStage(first, st1));
  // The mission rows are not reloaded, yet the answer for st1 changes: battle sets are looked up
  // at the time of the call.
  StageList* list = StageList::createInstance();
  ASSERT_TRUE(load(*list));
  EXPECT_TRUE(SideMissionDatabaseImple::appliesToStage(first, st1));  // same battle set
  EXPECT_FALSE(SideMissionDatabaseImple::appliesToStage(first, ovn::crc32String("st3")));
  EXPECT_FALSE(SideMissionDatabaseImple::appliesToStage(first, ovn::crc32String("st9")));
  // Two stages without a battle set do not share one.
  EXPECT_FALSE(SideMissionDatabaseImple::appliesToStage(second, ovn::crc32String("st5")));
  EXPECT_TRUE(SideMissionDatabaseImple::appliesToStage(second, ovn::crc32String("st4")));
}

// No file is written, so the load has to finish by itself and leave a usable, empty database.
TEST_F(SideMissionTest, MissingFileOrTablesGiveAnEmptyList) {
  SideMissionDatabaseImple::createInstance();
  ASSERT_TRUE(loadMissions());
  EXPECT_EQ(SideMissionDatabaseImple::count(), 0);
  EXPECT_EQ(SideMissionDatabaseImple::find(1), nullptr);
}

}  // namespace
}  // namespace vask::test
