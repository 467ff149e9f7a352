// The voice database: cue columns by character, the costume voice
// fallbacks, the master's lines by class slot and order kind, the master cue
// list and the support lines, over files from the record writers.

#include "game/database/voice_data_db.h"

#include <gtest/gtest.h>

#include <string>

#include "game/database/hero_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::heroRecord;
using ovn::test::heroTable;

// A "voiceTable" row whose column c (1..16) holds "<tag>c" where filled.
DbRecord voiceRow(const char* name, const std::string& tag, std::vector<int> columns) {
  DbRecord row = heroRecord("voiceTable");
  if (name) row.text(0, name);
  for (int c : columns) row.text(8 * static_cast<std::uint32_t>(c), tag + std::to_string(c));
  return row;
}

std::vector<int> allColumns() {
  std::vector<int> columns;
  for (int c = 1; c <= 16; ++c) columns.push_back(c);
  return columns;
}

class VoiceDataTest : public DatabaseFixture {
protected:
  void TearDown() override {
    VoiceDataDB::destroyInstance();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  VoiceDataDB* loadVoices(const std::vector<ovn::test::KeyedRecordTable>& tables) {
    addRecordFile(VoiceDataDB::kPath, tables);
    VoiceDataDB::createInstance();
    VoiceDataDB* db = VoiceDataDB::getInstance();
    EXPECT_NE(db, nullptr);
    if (db) {
      EXPECT_TRUE(load(*db));
    }
    return db;
  }
  // Characters with their class indices, one pair of rows each.
  void loadHeroes(const std::vector<std::pair<const char*, std::int8_t>>& classes) {
    std::vector<DbRecord> rows;
    for (const auto& [name, classIndex] : classes) {
      rows.push_back(DbRecord(256).text(0, name).i8(192, classIndex));
      rows.push_back(DbRecord(256));
    }
    addRecordFile(HeroDB::kParameterPath, {ovn::test::dbRecordTable("HeroParameter", 256, {0}, rows)});
    HeroDB::createInstance();
    ASSERT_NE(HeroDB::getInstance(), nullptr);
    ASSERT_TRUE(load(*HeroDB::getInstance()));
  }
};

TEST_F(VoiceDataTest, MissingFileEndsTheLoadAndEveryLookupMisses) {
  VoiceDataDB::createInstance();
  VoiceDataDB* db = VoiceDataDB::getInstance();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->voiceLine(1, 0), nullptr);  // before loading
  ASSERT_TRUE(load(*db));
  EXPECT_FALSE(db->updateLoading());
  EXPECT_TRUE(ovn::test::hasErrorNotice(std::string("LoadError: ") + VoiceDataDB::kPath));
  EXPECT_EQ(db->voiceLine(1, 0), nullptr);
  EXPECT_EQ(db->costumeVoiceLine(1, 0, 1), nullptr);
  EXPECT_EQ(db->masterLine(0, 0), nullptr);
  EXPECT_FALSE(db->isMasterCue("cue"));
  EXPECT_EQ(db->supportCount(), 0);
  EXPECT_EQ(db->supportValue(0, 0), -1);
  VoiceDataDB::destroyInstance();
  EXPECT_EQ(VoiceDataDB::getInstance(), nullptr);
  VoiceDataDB::destroyInstance();  // nothing left
}

TEST_F(VoiceDataTest, VoiceLinesByCharacterAndColumn) {
  VoiceDataDB* db = loadVoices({heroTable("voiceTable", {voiceRow("ch01", "short", allColumns()),
                                                              voiceRow(nullptr, "none", allColumns()),
                                                              voiceRow("ch003", "a", {1, 2, 16}),
                                                              voiceRow("ch003_f", "b", allColumns())})});
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t chara, index;
    const char* cue;
  };
  const Case cases[] = {
      {3, 0, "a1"},   {3, 1, "a2"},      {3, 15, "a16"},    {3, 16, nullptr}, {3, -1, nullptr},
      {3, 5, nullptr},  // the first row of the character wins, empty cell and all
      {1, 0, nullptr},  // "ch01" is too short to name a character
      {-1, 0, nullptr}, {0, 0, nullptr},  {4, 0, nullptr},
  };
  for (const Case& c : cases) {
    const char* cue = db->voiceLine(c.chara, c.index);
    EXPECT_STREQ(cue ? cue : "(null)", c.cue ? c.cue : "(null)") << c.chara << " " << c.index;
  }
}

TEST_F(VoiceDataTest, CostumeVoiceFallsBackToTheFirstGroupsMaleLine) {
  // Character n fills the columns listed; group g's male column is 2g + 9,
  // its female column 2g + 10.
  VoiceDataDB* db = loadVoices({heroTable("voiceTable", {voiceRow("ch001", "c", {11, 12, 13, 14, 15, 16}),
                                                              voiceRow("ch002", "c", {11, 15}),
                                                              voiceRow("ch003", "c", {12}),
                                                              voiceRow("ch004", "c", {11, 16})})});
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t chara, gender, group;
    const char* cue;
  };
  const Case cases[] = {
      {1, 0, 3, "c15"},     {1, 1, 3, "c16"},     {1, 0, 1, "c11"},     {1, 1, 2, "c14"},
      {2, 1, 3, "c15"},      // female column empty: the male one
      {3, 1, 3, nullptr},    // both empty and column 11 empty too
      {2, 0, 2, "c11"},      // male column empty: column 11
      {4, 1, 1, "c11"},      // female column 12 empty, male column 11
      {2, 2, 3, "c11"},      // another gender: the female column, else column 11
      {4, 2, 3, "c16"},
      {1, 0, 0, nullptr},   {1, 0, 4, nullptr},   {9, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    const char* cue = db->costumeVoiceLine(c.chara, c.gender, c.group);
    EXPECT_STREQ(cue ? cue : "(null)", c.cue ? c.cue : "(null)") << c.chara << " " << c.gender << " " << c.group;
  }
}

TEST_F(VoiceDataTest, MasterLinesByClassSlotAndOrderKind) {
  loadHeroes({{"ch001", 1}, {"ch002", 7}, {"ch003", 8}, {"ch004", -1}, {"ch005", 0}});
  std::vector<DbRecord> masters;
  for (int r = 0; r < 33; ++r) {
    masters.push_back(
        heroRecord("masterVoiceTable").text(0, "m" + std::to_string(r)).text(8, "f" + std::to_string(r)));
  }
  VoiceDataDB* db = loadVoices({heroTable("masterVoiceTable", masters)});
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t column, chara, kind;
    const char* line;
  };
  const Case cases[] = {
      {0, 1, 3, "m5"},      // class 1 is slot 4: row 4 + 1
      {1, 1, 1, "f13"},     // row 4 + 9
      {0, 1, 2, "m21"},     // row 4 + 17
      {0, 2, 0, "m32"},     // class 7 is slot 7: row 7 + 25
      {0, 5, 0, "m25"},
      {0, 3, 0, nullptr},   // class 8 has no slot
      {0, 4, 0, nullptr},   // nor has class -1
      {0, 9, 0, nullptr},   // no "HeroParameter" row, although row 0 has class 1
      {0, 1, 4, nullptr},   {0, 1, -1, nullptr},  {2, 1, 3, nullptr},  {-1, 1, 3, nullptr},
  };
  for (const Case& c : cases) {
    const char* line = db->masterClassLine(c.column, c.chara, c.kind);
    EXPECT_STREQ(line ? line : "(null)", c.line ? c.line : "(null)") << c.column << " " << c.chara << " " << c.kind;
  }
  EXPECT_STREQ(db->masterLine(1, 0), "f0");
  EXPECT_STREQ(db->masterLine(0, 32), "m32");
  EXPECT_EQ(db->masterLine(0, 33), nullptr);  // the row count
  EXPECT_EQ(db->masterLine(0, -1), nullptr);
  EXPECT_EQ(VoiceDataDB::classSlot(6), 3);
  EXPECT_EQ(VoiceDataDB::classSlot(8), -1);
  for (std::int32_t item : {20001, 20003, 20011, 20013, 20351}) EXPECT_TRUE(VoiceDataDB::isExchangeItemGroup(item));
  for (std::int32_t item : {20000, 20004, 20010, 20014, 20350}) EXPECT_FALSE(VoiceDataDB::isExchangeItemGroup(item));
}

TEST_F(VoiceDataTest, MasterCuesAndSupportLines) {
  VoiceDataDB* db = loadVoices(
      {heroTable("masterCueList", {heroRecord("masterCueList").text(0, "mst_a"),
                                        heroRecord("masterCueList").text(0, "mst_b").text(8, "mst_c")}),
       heroTable("supportVoice", {heroRecord("supportVoice")
                                           .text(0, "sup_1")
                                           .text(16, "ch002")
                                           .text(24, "ch010x")
                                           .i32(32, 1)
                                           .i32(36, 77),
                                       heroRecord("supportVoice").text(8, "sup_2b").text(16, "ch1")})});
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(db->isMasterCue("mst_c"));  // the second text of a row
  EXPECT_TRUE(db->isMasterCue("mst_a"));
  EXPECT_FALSE(db->isMasterCue("mst"));
  EXPECT_FALSE(db->isMasterCue(nullptr));
  EXPECT_FALSE(db->isMasterCue(""));  // null cells are skipped, not empty names

  EXPECT_EQ(db->supportCount(), 2);
  EXPECT_STREQ(db->supportCue(0, 0), "sup_1");
  EXPECT_EQ(db->supportCue(0, 1), nullptr);
  EXPECT_STREQ(db->supportCue(1, 1), "sup_2b");
  EXPECT_EQ(db->supportValue(0, 0), 1);
  EXPECT_EQ(db->supportValue(0, 1), 77);
  EXPECT_EQ(db->supportChara(0, 0), 2);
  EXPECT_EQ(db->supportChara(0, 1), 10);
  EXPECT_EQ(db->supportChara(1, 0), -1);  // "ch1" names no character
  EXPECT_EQ(db->supportChara(1, 1), -1);  // null
  EXPECT_EQ(db->supportValue(0, 2), -1);
  EXPECT_EQ(db->supportValue(2, 0), -1);
  EXPECT_EQ(db->supportValue(-1, 0), -1);
  EXPECT_EQ(db->supportCue(2, 0), nullptr);
  EXPECT_EQ(db->supportChara(0, -1), -1);
}

}  // namespace
}  // namespace vask::test
