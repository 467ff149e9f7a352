// The database pattern: the file handshake, shared files, a missing file,
// and the checks a record table passes before any record is read.

#include <gtest/gtest.h>

#include "engine/core/keyed_table.h"
#include "engine/core/name_id.h"
#include "game/database/db_record_table.h"
#include "game/database/difficulty_db.h"
#include "game/database/game_databases.h"
#include "game/database/hero_db.h"
#include "game/database/stage_list.h"
#include "game/database/voice_data_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

constexpr const char* kPath = "resource/common/database/test/table.bin";

class DatabaseFramework : public DatabaseFixture {};

// A 24-byte record: a text at 0, an i32 at 8, a text at 16.
ovn::test::KeyedRecordTable sampleTable(std::int32_t rows) {
  std::vector<DbRecord> records;
  for (std::int32_t r = 0; r < rows; ++r) {
    records.push_back(DbRecord(24).text(0, "row" + std::to_string(r)).i32(8, r * 10).text(16, "b"));
  }
  return dbRecordTable("Sample", 24, {0, 16}, records);
}

// What a reader sees of "Sample" with record size 24 and texts at 0, 16.
DbRecordTable readSample(const ovn::DbBinaryFile& file, std::uint32_t recordSize = 24) {
  return DbRecordTable(file, file.findTable(ovn::crc32String("Sample")), recordSize, {0, 16});
}

TEST_F(DatabaseFramework, DamagedRecordTablesCountAsAbsent) {
  struct Case {
    const char* what;
    ovn::test::KeyedRecordTable table;
    std::uint32_t readSize;
  };
  ovn::test::KeyedRecordTable unmarked = sampleTable(2);
  unmarked.sizeCodes = ovn::test::dbRecordSizeCodes(24, {0});  // offset 16 is no string field
  // The descriptors lay out 32-byte records.
  const ovn::test::KeyedRecordTable longer =
      dbRecordTable("Sample", 32, {0, 16}, {DbRecord(32).text(0, "a"), DbRecord(32).text(0, "b")});
  const Case cases[] = {
      {"text read at an offset not marked -8", unmarked, 24},
      {"descriptors of another record size", longer, 24},
      {"reader of another record size", sampleTable(2), 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addRecordFile(kPath, {c.table});
    ovn::DbBinaryFile file;
    file.load(kPath);
    settle();
    const DbRecordTable table = readSample(file, c.readSize);
    EXPECT_FALSE(table.present());
    EXPECT_EQ(table.rows(), 0);
    EXPECT_EQ(table.record(0), nullptr);
    EXPECT_EQ(table.text(0, 0), nullptr);
    file.release(true);
    platform::file::clearMemoryFiles();
  }
}

TEST_F(DatabaseFramework, RowsPastTheEndOfTheFileCountAsAbsent) {
  ovn::test::KeyedTableFile written = ovn::test::writeKeyedRecordFile(10, {sampleTable(2)});
  // A row count that runs the records past the file.
  written.setI32(written.tables[0] + 12, 0x7FFFFFFF);
  addFile(kPath, written.bytes);
  ovn::DbBinaryFile file;
  file.load(kPath);
  settle();
  EXPECT_FALSE(readSample(file).present());
}

TEST_F(DatabaseFramework, CellLayoutFileIsNoRecordTable) {
  addFile(kPath, ovn::test::writeKeyedCellFile(9, {{"Sample", {"a"}, {"r"}, {ovn::test::KeyedCell::integer(1)}}})
                     .bytes);
  ovn::DbBinaryFile file;
  file.load(kPath);
  settle();
  ASSERT_NE(file.findTable(ovn::crc32String("Sample")), nullptr);
  EXPECT_FALSE(readSample(file).present());
}

TEST_F(DatabaseFramework, CheckedTableReadsFieldsAndMissesOutside) {
  addRecordFile(kPath, {sampleTable(3)});
  ovn::DbBinaryFile file;
  file.load(kPath);
  settle();
  const DbRecordTable table = readSample(file);
  ASSERT_TRUE(table.present());
  EXPECT_EQ(table.rows(), 3);
  EXPECT_STREQ(table.text(2, 0), "row2");
  EXPECT_STREQ(table.text(1, 16), "b");
  EXPECT_EQ(table.i32(2, 8), 20);
  EXPECT_EQ(table.text(1, 8), nullptr);   // not a text field
  EXPECT_EQ(table.i32(3, 8), 0);          // past the rows
  EXPECT_EQ(table.i32(-1, 8), 0);
  EXPECT_EQ(table.i32(0, 22), 0);         // past the record
}

TEST_F(DatabaseFramework, IsLoadingOnLoadedFileIsTrueOnceThenFalse) {
  addRecordFile(kPath, {sampleTable(1)});
  ovn::DbBinaryFile first;
  first.load(kPath);
  settle();
  ovn::DbBinaryFile second;
  second.load(kPath);  // already loaded: shared and ready
  EXPECT_TRUE(second.isLoading());
  EXPECT_FALSE(second.isLoading());
  EXPECT_FALSE(second.isLoading());
}

TEST_F(DatabaseFramework, TwoRequestsOfOnePathShareTheCore) {
  addRecordFile(kPath, {sampleTable(1)});
  ovn::DbBinaryFile first;
  ovn::DbBinaryFile second;
  first.load(kPath);
  second.load(kPath);
  ASSERT_NE(first.handle().core(), nullptr);
  EXPECT_EQ(first.handle().core(), second.handle().core());
  settle();
  EXPECT_EQ(readSample(first).record(0), readSample(second).record(0));
}

TEST_F(DatabaseFramework, MissingFileGivesOneNoticeAndAnEmptyDatabase) {
  StageList* list = StageList::createInstance();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(StageList::createInstance(), list);  // create if absent
  EXPECT_TRUE(load(*list));
  EXPECT_FALSE(list->updateLoading());  // stays ready
  EXPECT_TRUE(ovn::test::hasErrorNotice(std::string("LoadError: ") + StageList::kPath));
  EXPECT_EQ(noticeCount(), 1u);
  EXPECT_EQ(list->count(), 0u);
  EXPECT_EQ(list->findByName("st000"), nullptr);
  StageList::destroyInstance();
  EXPECT_EQ(StageList::getInstance(), nullptr);
  StageList::destroyInstance();  // nothing to destroy
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

// The boot's database steps as the game installs them: the hero step, the
// level step and the stage list end without data, and the shutdown
// destroys each database.
TEST_F(DatabaseFixture, BootStepsEndWithoutDataAndShutdownDestroysAll) {
  startDatabaseLoad();
  ASSERT_NE(HeroDB::getInstance(), nullptr);
  ASSERT_NE(VoiceDataDB::getInstance(), nullptr);
  bool loading = true;
  for (int frame = 0; loading && frame < 100; ++frame) {
    loading = loadHeroDatabases();
    settle();
  }
  EXPECT_FALSE(loading);
  EXPECT_TRUE(areHeroDatabasesLoaded());
  EXPECT_TRUE(VoiceDataDB::getInstance()->isReady());
  createLevelDatabases();
  ASSERT_NE(DifficultyDB::getInstance(), nullptr);
  bool levelsLoaded = false;
  for (int frame = 0; !levelsLoaded && frame < 100; ++frame) {
    levelsLoaded = areLevelDatabasesLoaded();
    settle();
  }
  EXPECT_TRUE(levelsLoaded);
  ASSERT_TRUE(load(*StageList::createInstance()));
  destroyGameDatabases();
  EXPECT_EQ(HeroDB::getInstance(), nullptr);
  EXPECT_EQ(VoiceDataDB::getInstance(), nullptr);
  EXPECT_EQ(DifficultyDB::getInstance(), nullptr);
  EXPECT_EQ(StageList::getInstance(), nullptr);
  EXPECT_FALSE(areHeroDatabasesLoaded());
}

}  // namespace
}  // namespace vask::test
