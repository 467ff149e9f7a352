// Stage texts: the player-filter parser, the three files in their order and
// phases, findStageText's direct and numbered versions, and the answers
// before the database is ready.

#include "game/database/stage_text_param_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/bounded_wait.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;
using ovn::test::KeyedCellTable;
using ovn::test::KeyedRecordTable;

DbRecord textRow(const char* key, const char* filter = nullptr, const char* flag = nullptr) {
  DbRecord row(StageTextParamRecord::kRecordSize);
  if (key) row.text(0, key);
  if (filter) row.text(8, filter);
  if (flag) row.text(16, flag);
  return row;
}

KeyedRecordTable textList(const std::string& name, const std::vector<DbRecord>& rows) {
  return dbRecordTable(name, StageTextParamRecord::kRecordSize, {0, 8, 16}, rows);
}

// An event list table of (textId, playerFilter) rows.
KeyedCellTable eventList(const std::string& name, const std::vector<std::pair<std::string, std::string>>& rows,
                         const std::vector<std::string>& columns = {"textId", "playerFilter"}) {
  KeyedCellTable table{name, columns, {}, {}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    table.rows.push_back("r" + std::to_string(r));
    table.cells.push_back(KeyedCell::string(rows[r].first));
    table.cells.push_back(KeyedCell::string(rows[r].second));
  }
  return table;
}

std::string filterText(const char* filter) {
  ovn::SimpleVector<StageTextFilter> items;
  parsePlayerFilter(filter, items);
  std::string out;
  for (const StageTextFilter& item : items) {
    out += std::to_string(item.chara) + ":" + item.key.c_str() + ";";
    EXPECT_EQ(item.keyId, item.key.empty() ? 0u : ovn::crc32String(item.key.c_str()));
  }
  return out;
}

class StageTextTest : public DatabaseFixture {
protected:
  void TearDown() override {
    StageTextParamRecord::destroyInstance();
    DatabaseFixture::TearDown();
  }
  StageTextParamRecord& loadAll() {
    StageTextParamRecord::createInstance();
    StageTextParamRecord* db = StageTextParamRecord::getInstance();
    EXPECT_TRUE(load(*db));
    return *db;
  }
};

TEST(PlayerFilter, GroupsBecomeItems) {
  struct Case {
    const char* filter;
    const char* items;
  };
  const Case cases[] = {
      {nullptr, ""},
      {"", ""},
      {"<CH003/K>", "3:K;"},                       // the character piece is lower-cased
      {"<ch003>", "3:;"},                          // no key: key text empty, id 0
      {"x<ch001/A>y<ch005/B>z", "1:A;5:B;"},       // text outside brackets ignored
      {"<ch001//A>", "1:A;"},                      // empty pieces dropped
      {"<//ch002/A/B>", "2:A;"},                   // pieces after the second ignored
      {"<ch0<01/K<X>", "1:KX;"},                   // a '<' inside a group is dropped
      {"<ch017/A><ch030/B><ch029/C>", "29:C;"},    // only ch001-016 and ch021-029
      {"<ch001/A", ""},                            // no closing '>'
      {"<>", ""},
      {"<xx/A>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter ? c.filter : "null");
    EXPECT_EQ(filterText(c.filter), c.items);
  }
  EXPECT_EQ(filterText(("<" + std::string(200, 'c') + "/A>").c_str()), "");
  EXPECT_EQ(stageTextCharaOf(ovn::crc32String("ch016")), 16);
  EXPECT_EQ(stageTextCharaOf(ovn::crc32String("ch017")), -1);
  EXPECT_EQ(stageTextCharaOf(ovn::crc32String("ch021")), 21);
}

TEST_F(StageTextTest, NothingAnswersBeforeReady) {
  EXPECT_FALSE(stageTextUpdateLoading());  // no instance
  EXPECT_STREQ(findStageText(3, "K"), "K");
  EXPECT_TRUE(stageTextFlag(ovn::crc32String("K")));
  EXPECT_EQ(stageTextIndexOf(ovn::crc32String("K")), -1);

  addRecordFile(StageTextParamRecord::kStoryPath, {textList("StageStoryTextList", {textRow("K", nullptr, "True")})});
  StageTextParamRecord::createInstance();
  StageTextParamRecord* db = StageTextParamRecord::getInstance();
  // Lookups before the end neither answer nor advance the load.
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_TRUE(stageTextFlag(ovn::crc32String("nothing")));
    EXPECT_EQ(stageTextAt(0), nullptr);
    EXPECT_EQ(stageTextFilters(0).count(), 0u);
    settle();
  }
  EXPECT_FALSE(db->isReady());
  ASSERT_TRUE(load(*db));
  EXPECT_TRUE(stageTextFlag(ovn::crc32String("K")));
  EXPECT_FALSE(stageTextFlag(ovn::crc32String("nothing")));
  EXPECT_FALSE(stageTextUpdateLoading());
}

TEST_F(StageTextTest, EntriesInFileOrderWithTheirRules) {
  addFile(StageTextParamRecord::kEventListPath,
          ovn::test::writeKeyedCellFile(9, {eventList("ev", {{"K3", "<ch003/K>"}, {"", "<ch001/K>"}, {"NoFilter", "<xx>"}}),
                                            eventList("other", {{"Skipped", "<ch001/Z>"}}, {"textId", "filter"})})
                  .bytes);
  addRecordFile(StageTextParamRecord::kStoryPath,
                {textList("StageStoryTextList", {textRow("S0", "<ch001/A>"), textRow(nullptr, "<ch001/A>"),
                                                 textRow("NullFilterTrue", nullptr, "True"),
                                                 textRow("LowerTrue", nullptr, "true"), textRow("", "<ch002>")}),
                 textList("StageStoryTextList01", {textRow("S1", "<ch004>")}),
                 // After a gap in the numbering nothing more is read.
                 textList("StageStoryTextList03", {textRow("S3", "<ch004>")})});
  addRecordFile(StageTextParamRecord::kAnotherPath,
                {textList("StageAnotherTextList", {textRow("Unnumbered", "<ch001>")}),
                 textList("StageAnotherTextList01", {textRow("A1", "<ch005/B>", "True")})});
  StageTextParamRecord& db = loadAll();

  const char* expected[] = {"K3", "S0", "NullFilterTrue", "", "S1", "A1"};
  ASSERT_EQ(db.entryCount(), std::size(expected));
  for (std::uint32_t i = 0; i < db.entryCount(); ++i) EXPECT_STREQ(stageTextAt(static_cast<std::int32_t>(i)), expected[i]);
  EXPECT_EQ(db.entryAt(3)->nameId, 0u);
  EXPECT_TRUE(stageTextFlag(ovn::crc32String("A1")));
  EXPECT_FALSE(stageTextFlag(ovn::crc32String("S0")));
  EXPECT_EQ(stageTextFilters(5).count(), 1u);
  EXPECT_EQ(stageTextFilters(5)[0].chara, 5);
  EXPECT_EQ(stageTextFilters(99).count(), 0u);
  EXPECT_EQ(stageTextAt(-1), nullptr);
  EXPECT_EQ(stageTextFindForChara(5, ovn::crc32String("B")), 5);
  EXPECT_EQ(stageTextFindForChara(2, 0), -1);  // items without key are never found directly
}

TEST_F(StageTextTest, FindStageTextPicksTheCharactersVersion) {
  addFile(StageTextParamRecord::kEventListPath, ovn::test::writeKeyedCellFile(9, {eventList("ev", {{"K3", "<ch003/K>"}})}).bytes);
  addRecordFile(StageTextParamRecord::kStoryPath,
                {textList("StageStoryTextList", {textRow("B_1", "<ch001>"), textRow("B_2", "<ch002>"),
                                                 textRow("K_1", "<ch005>"), textRow("L_2", "<ch001>")})});
  loadAll();
  struct Case {
    std::int32_t chara;
    const char* key;
    const char* shown;
  };
  const Case cases[] = {
      {3, "K", "K3"},   // event entry naming (3, K)
      {5, "K", "K_1"},  // numbered version listing 5
      {6, "K", "K"},    // no K_2: the key itself
      {2, "B", "B_2"},
      {1, "B", "B_1"},
      {7, "B", "B"},    // B_3 missing
      {1, "L", "L"},    // numbering stops at the missing L_1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " for " + std::to_string(c.chara));
    EXPECT_STREQ(findStageText(c.chara, c.key), c.shown);
  }
  // A key whose versions do not fit their buffer has none (a cut name
  // could match another entry).
  const std::string longKey(StageTextParamRecord::kVersionKeyCapacity - 2, 'B');
  EXPECT_EQ(findStageText(1, longKey.c_str()), longKey.c_str());
  EXPECT_EQ(findStageText(1, nullptr), nullptr);
}

TEST_F(StageTextTest, LongTablesSpreadOverFrames) {
  std::vector<DbRecord> rows;
  for (int i = 0; i < 250; ++i) rows.push_back(textRow(("T" + std::to_string(i)).c_str(), "<ch001>"));
  addRecordFile(StageTextParamRecord::kStoryPath, {textList("StageStoryTextList", rows)});
  StageTextParamRecord::createInstance();
  StageTextParamRecord* db = StageTextParamRecord::getInstance();
  int frames = 0;
  while (db->updateLoading() && frames < 100) {
    settle();
    ++frames;
  }
  // Waits, the event lists, 3 story frames, the other battles, release.
  EXPECT_GE(frames, 6);
  EXPECT_EQ(db->entryCount(), 250u);
  EXPECT_EQ(stageTextIndexOf(ovn::crc32String("T249")), 249);
}

TEST_F(StageTextTest, MissingFilesGiveAnEmptyReadyDatabase) {
  StageTextParamRecord& db = loadAll();
  EXPECT_EQ(db.entryCount(), 0u);
  EXPECT_STREQ(findStageText(1, "K"), "K");
  EXPECT_FALSE(stageTextFlag(ovn::crc32String("K")));
  StageTextParamRecord::createInstance();  // no second instance
  EXPECT_EQ(StageTextParamRecord::getInstance(), &db);
}

// Readers on other threads while the main thread loads: before the end they
// only get the not-ready answers (and never step the load), afterwards the
// whole list.
TEST_F(StageTextTest, ReadersOnOtherThreadsSeeNothingUntilReady) {
  std::vector<DbRecord> rows;
  for (int i = 0; i < 300; ++i) rows.push_back(textRow(("T" + std::to_string(i)).c_str(), "<ch001>"));
  rows.push_back(textRow("K", nullptr, "True"));
  addRecordFile(StageTextParamRecord::kStoryPath, {textList("StageStoryTextList", rows)});
  StageTextParamRecord::createInstance();
  StageTextParamRecord* db = StageTextParamRecord::getInstance();

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> sawAll{0};
  auto reader = [&] {
    const std::uint32_t k = ovn::crc32String("K");
    while (!stop.load()) {
      const std::int32_t index = stageTextIndexOf(k);
      const bool flag = stageTextFlag(k);
      if (index < 0) {
        // Not ready, or ready and then the entry must be found.
        if (!flag) wrong.fetch_add(1);
        continue;
      }
      const char* text = stageTextAt(index);
      if (index != 300 || !flag || !text || std::strcmp(text, "K") != 0 ||
          std::strcmp(findStageText(1, "T"), "T") != 0) {
        wrong.fetch_add(1);
      }
      sawAll.fetch_add(1);
    }
  };
  std::thread first(reader);
  std::thread second(reader);
  const bool loaded = load(*db);
  const bool seen = ovn::test::eventually([&] { return sawAll.load() >= 2; });
  stop.store(true);
  first.join();
  second.join();
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(seen);
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace vask::test
