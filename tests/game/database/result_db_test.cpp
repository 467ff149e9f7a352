// Result grading: per-stage ranges read from groups of four rows, ranks of
// values, bounds of ranks, missing stages and types, rank order, and a
// trailing group that is not whole.

#include "game/database/result_db.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::dbCellTable;
using ovn::test::KeyedCell;

const std::vector<std::string> kResultColumns = {"stage_id",        "ko_lower_ps4",   "ko_upper_ps4",
                                                 "combo_lower_ps4", "combo_upper_ps4", "damage_lower",
                                                 "damage_upper",    "suppression_lower", "suppression_upper"};

// The four rank rows of a stage: ko ranges from kos, the other types open.
std::vector<std::vector<KeyedCell>> stageRows(const std::string& stage, std::vector<std::pair<std::string, std::string>> kos) {
  std::vector<std::vector<KeyedCell>> rows;
  for (std::size_t r = 0; r < kos.size(); ++r) {
    std::vector<KeyedCell> row = {r == 0 ? KeyedCell::string(stage) : KeyedCell{}};
    row.push_back(kos[r].first.empty() ? KeyedCell{} : KeyedCell::string(kos[r].first));
    row.push_back(kos[r].second.empty() ? KeyedCell{} : KeyedCell::string(kos[r].second));
    row.push_back(KeyedCell::string("5"));
    rows.push_back(row);
  }
  return rows;
}

class ResultDBTest : public DatabaseFixture {
protected:
  void TearDown() override {
    ResultDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  ResultDB* loadResults(const std::vector<std::vector<KeyedCell>>& rows) {
    std::vector<std::string> keys;
    for (std::size_t r = 0; r < rows.size(); ++r) keys.push_back("key" + std::to_string(r));
    addFile(ResultDB::kPath,
            ovn::test::writeKeyedCellFile(9, {dbCellTable("EvaluationTable", kResultColumns, rows, keys)}).bytes);
    ResultDB* db = ResultDB::createInstance();
    EXPECT_TRUE(load(*db));
    return db;
  }
};

TEST(ResultRank, CompareOrdersNoneLast) {
  struct Case {
    std::int32_t a, b, expected;
  };
  for (const Case& c : {Case{0, 3, 1}, Case{3, 0, -1}, Case{2, -1, 1}, Case{-1, 2, -1}, Case{-1, -1, 0}, Case{1, 1, 0}}) {
    EXPECT_EQ(compareRank(c.a, c.b), c.expected) << c.a << " " << c.b;
  }
}

TEST_F(ResultDBTest, StagesGradeValuesByTheirRanges) {
  std::vector<std::vector<KeyedCell>> rows = stageRows("st1", {{"100", ""}, {"50", "120"}, {"", "49"}, {"0", "10"}});
  for (auto& row : stageRows("st2", {{"7", "7"}, {"", ""}, {"", ""}, {"", ""}})) rows.push_back(row);
  // A trailing part group of three rows is skipped.
  for (auto& row : stageRows("st3", {{"1", "2"}, {"", ""}, {"", ""}})) rows.push_back(row);
  ResultDB* db = loadResults(rows);
  EXPECT_EQ(db->stageCount(), 2u);
  const std::uint32_t st1 = ovn::crc32String("st1");
  ASSERT_TRUE(db->hasStage(st1));
  EXPECT_FALSE(db->hasStage(ovn::crc32String("st3")));
  const StageEvaluation& stage = db->findStage(st1);
  struct Case {
    std::int32_t value;
    std::int32_t rank;
  };
  // 100 lies in EX and A: EX comes first. An open upper bound takes all above.
  for (const Case& c : {Case{100, 0}, Case{1000000, 0}, Case{99, 1}, Case{50, 1}, Case{49, 2}, Case{-5000, 2}}) {
    EXPECT_EQ(stage.rankOf(0, c.value), c.rank) << c.value;
  }
  EXPECT_EQ(stage.lowerOf(0, 1), 50);
  EXPECT_EQ(stage.upperOf(0, 1), 120);
  EXPECT_EQ(stage.lowerOf(0, 2), kNoLowerBound);
  EXPECT_EQ(stage.upperOf(0, 0), kNoUpperBound);
  EXPECT_EQ(stage.lowerOf(0, 4), kNoLowerBound);  // no such rank
  EXPECT_EQ(stage.rankOf(1, 4), -1);  // combo: lower 5 for every rank
  EXPECT_EQ(stage.rankOf(1, 5), 0);
  EXPECT_EQ(stage.rankOf(4, 5), -1);  // no such type
  EXPECT_EQ(stage.findType(4).ranges.count(), 0u);
  EXPECT_EQ(db->lowerBound(st1, 0, 3), 0);
  EXPECT_EQ(db->lowerBound(ovn::crc32String("st2"), 0, 0), 7);
  EXPECT_EQ(db->findStage(ovn::crc32String("st2")).rankOf(0, 8), 1);  // A is open
  // An unknown stage: no rank, no bounds.
  EXPECT_EQ(db->lowerBound(ovn::crc32String("nowhere"), 0, 1), kNoLowerBound);
  EXPECT_EQ(db->findStage(0).rankOf(0, 0), -1);
  EXPECT_EQ(db->findStage(0).upperOf(0, 0), kNoUpperBound);

  std::vector<std::string> lines;
  db->dump([](const char* text, void* out) { static_cast<std::vector<std::string>*>(out)->push_back(text); }, &lines);
  ASSERT_EQ(lines.size(), 2u * (1 + 4 * 5));
  EXPECT_EQ(lines[1], "-[Type : 00]\n");
  EXPECT_EQ(lines[3], "[EvaluationTable] RANK = 1, MIN = 50, MAX = 120\n");
}

TEST_F(ResultDBTest, LoadStepsAndAMissingFile) {
  ResultDB* db = ResultDB::createInstance();
  EXPECT_EQ(ResultDB::createInstance(), db);
  EXPECT_TRUE(db->updateLoading());  // idle to loading
  ASSERT_TRUE(load(*db));
  EXPECT_FALSE(db->updateLoading());
  EXPECT_EQ(db->stageCount(), 0u);
  EXPECT_FALSE(db->hasStage(0));
}

}  // namespace
}  // namespace vask::test
