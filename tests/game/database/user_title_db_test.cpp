// User titles: rows become titles with their characters, the index
// lookup's range, and the state machine's answers.

#include "game/database/user_title_db.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/basecamp.h"
#include "game/database/game_databases.h"
#include "game/database/myroom.h"
#include "game/database/stage_select.h"
#include "game/database/stage_text_param_record.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Destroys the shared title database after each test, whether or not the test has already done so
// itself.
class UserTitleTest : public DatabaseFixture {
protected:
  void TearDown() override {
    UserTitleDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
};

// Needs no fixture: the category lookup is static and works without an instance or a file.
TEST(UserTitleCategory, CharacterTexts) {
  struct Case {
    const char* text;
    std::int32_t chara;
  };
  // "other" and "total" share 0, a known character text gives its number and the rest give -1.
  // Case matters, so "Total" fails. ch017 is valid here, unlike in the stage text filters, where
  // it gives -1.
  for (const Case& c : {Case{nullptr, -1}, Case{"other", 0}, Case{"total", 0}, Case{"ch001", 1}, Case{"ch017", 17},
                        Case{"ch099", -1}, Case{"Total", -1}, Case{"", -1}}) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(UserTitleDB::charaOfCategory(c.text), c.chara);
  }
}

TEST_F(UserTitleTest, RowsBecomeTitles) {
  // The offsets 0, 8, 16 and 32 mark the text fields of a 40-byte row. The integer at 24 is left
  // out of that list because it is stored in place.
  addRecordFile(UserTitleDB::kPath,
                {dbRecordTable("DB_UserTitleData", UserTitleDB::kRecordSize, {0, 8, 16, 32},
                               {DbRecord(40).text(0, "SYS_title_001").text(8, "total").text(16, "second").i32(24, 7)
                                    .text(32, "ch021"),
                                DbRecord(40).text(8, "ch099"), DbRecord(40).text(0, "").text(8, "other")})});
  UserTitleDB* db = UserTitleDB::createInstance();
  EXPECT_TRUE(db->updateLoading());  // state 0 moves on without looking at the file
  ASSERT_TRUE(load(*db));
  ASSERT_EQ(db->count(), 3u);
  const UserTitle* first = db->titleAt(0);
  // Both character fields go through category texts: "total" at offset 8 gives 0, "ch021" at
  // offset 32 gives 21.
  EXPECT_EQ(first->chara, 0);
  EXPECT_EQ(first->secondText.nameId, ovn::crc32String("second"));
  EXPECT_EQ(first->number, 7);
  EXPECT_EQ(first->secondChara, 21);
  // An unknown category does not drop the row. It keeps its place with -1, so a title's index
  // still equals its row number.
  EXPECT_EQ(db->titleAt(1)->chara, -1);
  EXPECT_EQ(db->titleAt(1)->secondChara, -1);  // absent
  // 0 is the single answer for no name: an absent text, an empty one and an index outside 0 to 2
  // look the same to the caller.
  EXPECT_EQ(db->nameIdAt(0), ovn::crc32String("SYS_title_001"));
  EXPECT_EQ(db->nameIdAt(1), 0u);  // absent text id
  EXPECT_EQ(db->nameIdAt(2), 0u);  // empty text id
  EXPECT_EQ(db->nameIdAt(3), 0u);  // the count
  EXPECT_EQ(db->nameIdAt(-1), 0u);
  EXPECT_FALSE(db->updateLoading());
}

TEST_F(UserTitleTest, MissingTableAndLifetime) {
  // The file exists and loads, but holds no table of the expected name; the load must still
  // finish, with no titles.
  addRecordFile(UserTitleDB::kPath, {dbRecordTable("Other", 8, {0}, {DbRecord(8).text(0, "x")})});
  UserTitleDB* db = UserTitleDB::createInstance();
  EXPECT_EQ(UserTitleDB::createInstance(), db);
  // Asked before any load step has run, the lookup must already answer 0.
  EXPECT_EQ(db->nameIdAt(0), 0u);
  ASSERT_TRUE(load(*db));
  EXPECT_EQ(db->count(), 0u);
  UserTitleDB::destroyInstance();
  EXPECT_EQ(UserTitleDB::getInstance(), nullptr);
  // A second destroy finds no instance and must do nothing; TearDown then makes a third call.
  UserTitleDB::destroyInstance();
}

// The shutdown destroys every database of the text, stage-select, home-base
// and title steps with the text database, loaded or not.
TEST_F(UserTitleTest, ShutdownDestroysTheTextAndHomeDatabases) {
  ovn::TextDatabaseSystem::createInstance();
  StageTextParamRecord::createInstance();
  // Only the stage texts are loaded; the others are merely created, so the shutdown meets
  // databases in both states.
  ASSERT_TRUE(load(*StageTextParamRecord::getInstance()));
  StageSelect::createInstance();
  Basecamp::createInstance();
  Myroom::createInstance();
  UserTitleDB::createInstance();
  destroyGameDatabases();
  EXPECT_EQ(ovn::TextDatabaseSystem::instance(), nullptr);
  EXPECT_EQ(StageTextParamRecord::getInstance(), nullptr);
  EXPECT_EQ(StageSelect::getInstance(), nullptr);
  EXPECT_EQ(Basecamp::getInstance(), nullptr);
  EXPECT_EQ(Myroom::getInstance(), nullptr);
  EXPECT_EQ(UserTitleDB::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask::test
