// Stage select: rows become records (backgrounds, characters, texts), the
// frame budget over a long table, and the lookup's first match and miss.

#include "game/database/stage_select.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

const std::vector<std::uint32_t> kSelectTexts = {0, 8, 24, 32, 40, 48, 56, 64, 72};

DbRecord selectRow(const std::string& key, const std::string& background = "bg01") {
  DbRecord row(StageSelect::kRecordSize);
  row.text(0, key).text(8, background);
  return row;
}

class StageSelectTest : public DatabaseFixture {
protected:
  void TearDown() override {
    StageSelect::destroyInstance();
    DatabaseFixture::TearDown();
  }
  void writeRows(const std::vector<DbRecord>& rows) {
    addRecordFile(StageSelect::kPath, {dbRecordTable("StageSelectStruct", StageSelect::kRecordSize, kSelectTexts, rows)});
  }
};

TEST_F(StageSelectTest, RowsBecomeRecords) {
  DbRecord first = selectRow("st010", "bg05");
  first.i32(16, 7).i32(20, 2).text(24, "point_a").text(32, "ch003").text(40, "ch017").text(48, "ch021");
  first.text(56, "SYS_stage_name").text(64, "SYS_stage_sub").text(72, "SYS_stage_third");
  DbRecord nullKey(StageSelect::kRecordSize);
  nullKey.text(32, "ch030").text(40, "").text(48, "ch001");
  writeRows({first, selectRow("st011", "bg03"), nullKey, selectRow("st010", "bg02")});
  StageSelect* db = StageSelect::createInstance();
  ASSERT_TRUE(load(*db));
  ASSERT_EQ(db->count(), 4u);

  const StageSelectRecord& record = db->findByKeyId(ovn::crc32String("st010"));
  EXPECT_EQ(&record, db->recordAt(0));  // the first of two wins
  EXPECT_STREQ(record.background.text.c_str(), "bg05");
  EXPECT_EQ(record.backgroundIndex, 3);
  EXPECT_EQ(record.thumbnailNumber, 7);
  EXPECT_EQ(record.mapNumber, 2);
  EXPECT_EQ(record.mapPoint.nameId, ovn::crc32String("point_a"));
  EXPECT_STREQ(record.nameText.text.c_str(), "SYS_stage_name");
  EXPECT_EQ(record.secondText.nameId, ovn::crc32String("SYS_stage_sub"));
  EXPECT_EQ(record.thirdText.nameId, ovn::crc32String("SYS_stage_third"));
  ASSERT_EQ(record.charaCount, 2u);  // 17 is not a stage character
  EXPECT_EQ(record.charas[0], 3);
  EXPECT_EQ(record.charas[1], 21);

  EXPECT_EQ(db->findByKeyId(ovn::crc32String("st011")).backgroundIndex, 0);  // "bg03" is not listed
  const StageSelectRecord* unnamed = db->recordAt(2);
  EXPECT_EQ(unnamed->key.nameId, 0u);
  EXPECT_EQ(&db->findByKeyId(0), unnamed);
  ASSERT_EQ(unnamed->charaCount, 2u);
  EXPECT_EQ(unnamed->charas[0], 30);
  EXPECT_EQ(unnamed->charas[1], 1);
  EXPECT_EQ(db->recordAt(4), nullptr);

  const StageSelectRecord& miss = db->findByKeyId(ovn::crc32String("st999"));
  EXPECT_EQ(miss.key.nameId, 0u);
  EXPECT_TRUE(miss.key.text.empty());
  EXPECT_EQ(miss.charaCount, 0u);
  EXPECT_EQ(&db->findByKeyId(ovn::crc32String("st998")), &miss);
}

// Opening the table, closing it and reporting the end count against the
// budget of 100 steps a call, as the rows do.
TEST_F(StageSelectTest, RowsSpreadOverCallsByTheBudget) {
  struct Case {
    int rows;
    int parseCalls;
  };
  for (const Case& c : {Case{250, 3}, Case{199, 3}, Case{98, 2}, Case{97, 1}}) {
    SCOPED_TRACE(c.rows);
    std::vector<DbRecord> rows;
    for (int i = 0; i < c.rows; ++i) rows.push_back(selectRow("st" + std::to_string(i)));
    writeRows(rows);
    StageSelect* db = StageSelect::createInstance();
    settle();
    // Two calls see the file finish, then the parse calls; the last of them
    // releases the file and publishes the records.
    int calls = 0;
    while (db->updateLoading() && calls < 100) {
      ++calls;
      EXPECT_EQ(db->count(), calls == 2 + c.parseCalls ? static_cast<std::uint32_t>(c.rows) : 0u);
    }
    EXPECT_EQ(calls, 2 + c.parseCalls);
    EXPECT_FALSE(db->updateLoading());
    EXPECT_EQ(db->findByKeyId(ovn::crc32String(("st" + std::to_string(c.rows - 1)).c_str())).key.nameId,
              ovn::crc32String(("st" + std::to_string(c.rows - 1)).c_str()));
    // A fresh loader for the next file under the same path.
    StageSelect::destroyInstance();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
  }
}

TEST_F(StageSelectTest, MissingFileGivesNoRecords) {
  StageSelect* db = StageSelect::createInstance();
  ASSERT_TRUE(load(*db));
  EXPECT_EQ(db->count(), 0u);
  EXPECT_EQ(db->findByKeyId(0).key.nameId, 0u);
  EXPECT_GE(noticeCount(), 1u);  // the loader's LoadError
}

}  // namespace
}  // namespace vask::test
