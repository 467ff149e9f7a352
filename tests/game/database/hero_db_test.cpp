// The hero database: character names and numbers, the pairs of rows per
// character, the combo lists per form and the profile reads, over files
// made by the record writer.

#include "game/database/hero_db.h"

#include <gtest/gtest.h>

#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Text offsets of the three character tables.
std::vector<std::uint32_t> range(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t at = first; at <= last; at += 8) offsets.push_back(at);
  return offsets;
}
std::vector<std::uint32_t> pathTexts() {
  std::vector<std::uint32_t> offsets = range(0, 584);
  for (std::uint32_t at : range(616, 752)) offsets.push_back(at);
  return offsets;
}
std::vector<std::uint32_t> comboTexts() {
  std::vector<std::uint32_t> offsets = {8};
  for (std::uint32_t at : range(32, 104)) offsets.push_back(at);
  for (std::uint32_t at : range(296, 368)) offsets.push_back(at);
  return offsets;
}

DbRecord parameterRow(const char* name) {
  DbRecord row(256);
  if (name) row.text(0, name);
  return row;
}

DbRecord comboRow(std::int32_t id, const char* owner, std::int8_t forms) {
  return DbRecord(376).i32(0, id).text(8, owner).i8(16, forms).text(32, "A");
}

class HeroDatabase : public DatabaseFixture {
protected:
  void TearDown() override {
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  HeroDB* loadHeroes(const std::vector<DbRecord>& parameters, const std::vector<DbRecord>& combos = {},
                     const std::vector<DbRecord>& paths = {}) {
    addRecordFile(HeroDB::kParameterPath,
                  {dbRecordTable("HeroParameter", 256, {0}, parameters),
                   dbRecordTable("HeroComboList", 376, comboTexts(), combos),
                   dbRecordTable("HeroPathData", 760, pathTexts(), paths)});
    HeroDB::createInstance();
    HeroDB* db = HeroDB::getInstance();
    EXPECT_NE(db, nullptr);
    if (db) {
      EXPECT_TRUE(load(*db));
    }
    return db;
  }
};

TEST(HeroCharaId, NamesAndNumbers) {
  struct Case {
    const char* text;
    std::int32_t number;
  };
  const Case cases[] = {
      {nullptr, -1}, {"", -1},          {"ch01", -1},   {"ch000x", -1}, {"ch012abc", 12},
      {"ch0019", 1}, {"ch301", 301},    {"chabc", -1},  {"ch-01", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(parseCharaId(c.text), c.number);
  }
  char buffer[8];
  EXPECT_TRUE(formatCharaId(buffer, 7));
  EXPECT_STREQ(buffer, "ch007");
  EXPECT_FALSE(formatCharaId(buffer, 123456));  // would be cut
  EXPECT_STREQ(buffer, "");
}

TEST_F(HeroDatabase, HeroCountIsPairsOfRowsAndAtLeastOne) {
  struct Case {
    std::int32_t rows;
    std::int32_t count;
  };
  for (const Case& c : {Case{5, 2}, Case{1, 1}, Case{0, 1}, Case{4, 2}}) {
    SCOPED_TRACE(c.rows);
    std::vector<DbRecord> rows;
    for (std::int32_t r = 0; r < c.rows; ++r) rows.push_back(parameterRow(r % 2 ? nullptr : "ch001"));
    HeroDB* db = loadHeroes(rows);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->getHeroCount(), c.count);
    HeroDB::destroyInstance();
    // A fresh loader: the last one keeps the released file for a while.
    ovn::Loader::destroy();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
  }
}

TEST_F(HeroDatabase, ARepeatedCharacterAnswersItsFirstPair) {
  HeroDB* db = loadHeroes({parameterRow("ch007"), parameterRow(nullptr), parameterRow("ch007"), parameterRow(nullptr),
                           parameterRow(nullptr), parameterRow(nullptr), parameterRow(nullptr)},
                          {}, {DbRecord(760), DbRecord(760), DbRecord(760).text(0, "ch007"), DbRecord(760),
                               DbRecord(760).text(0, "ch007")});
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->findCharaIndex(7), 0);
  EXPECT_EQ(db->findCharaIndex(-1), 2);  // a pair without a name, as a scan compares it
  EXPECT_EQ(db->findTextRecord(7, 1), db->parameterTable().record(1));
  EXPECT_EQ(db->findTextRecord(-1, 1), db->parameterTable().record(5));
  EXPECT_EQ(db->findTextRecord(-1, 0), db->parameterTable().record(4));
  EXPECT_EQ(db->findModelRecord(7, 0), db->pathTable().record(2));
  EXPECT_EQ(db->findModelRecord(7, 1), db->pathTable().record(3));
  EXPECT_EQ(db->findModelRecord(-1, 0), db->pathTable().record(0));
}

TEST_F(HeroDatabase, CharacterSearchAndItsDefaults) {
  HeroDB* db = loadHeroes({parameterRow("ch01"), parameterRow(nullptr), parameterRow("ch000x"), parameterRow(nullptr),
                           parameterRow("ch012abc"), parameterRow("ch012_f"), parameterRow("ch003").i8(192, -2),
                           parameterRow(nullptr)},
                          {}, {DbRecord(760).text(0, "ch003"), DbRecord(760), DbRecord(760).text(0, "ch012")});
  ASSERT_NE(db, nullptr);
  const DbRecordTable& parameters = db->parameterTable();
  ASSERT_TRUE(parameters.present());
  EXPECT_EQ(db->findCharaIndex(12), 2);
  EXPECT_EQ(db->findCharaIndex(0), -1);  // "ch000x" never matches
  EXPECT_EQ(db->findCharaIndex(1), -1);  // nor does "ch01"
  EXPECT_EQ(db->findTextRecord(12, 1), parameters.record(5));
  EXPECT_EQ(db->findTextRecord(12, 7), parameters.record(5));  // any non-zero form
  EXPECT_EQ(db->findTextRecord(99, 1), parameters.record(0));  // unknown: row 0, not a form-1 row
  EXPECT_EQ(db->findModelRecord(3, 0), db->pathTable().record(0));
  EXPECT_EQ(db->findModelRecord(3, 1), db->pathTable().record(1));
  EXPECT_EQ(db->findModelRecord(99, 0), nullptr);
  EXPECT_EQ(db->heroIdAt(2), 12);
  EXPECT_EQ(db->heroIdAt(0), 1);   // no length test: "ch01" reads "01"
  EXPECT_EQ(db->heroIdAt(4), -1);  // past the rows
  EXPECT_EQ(db->textRecordInt(3), -2);
  EXPECT_EQ(heroTextRecordInt(3), -2);
}

// The class code of a character without a row is -1 (the magic bases and
// the tower AI take -1 as "none"), not the first row's class; so it is
// without the database.
TEST_F(HeroDatabase, ClassCodeOfAnAbsentCharacterIsMinusOne) {
  HeroDB* db = loadHeroes({parameterRow("ch001").i8(192, 4), parameterRow(nullptr), parameterRow("ch002").i8(192, 0),
                           parameterRow(nullptr)});
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t chara;
    std::int32_t classCode;
  };
  for (const Case& c : {Case{1, 4}, Case{2, 0}, Case{99, -1}, Case{-1, -1}}) {
    EXPECT_EQ(db->textRecordInt(c.chara), c.classCode) << c.chara;
    EXPECT_EQ(heroTextRecordInt(c.chara), c.classCode) << c.chara;
  }
  HeroDB::destroyInstance();
  EXPECT_EQ(heroTextRecordInt(1), -1);
}

TEST_F(HeroDatabase, CombosAreListedPerFormByTheFirstFiveCharacters) {
  HeroDB* db = loadHeroes({parameterRow("ch001"), parameterRow(nullptr), parameterRow("ch002"), parameterRow(nullptr)},
                          {comboRow(10, "ch001", 0), comboRow(11, "ch001", 3), comboRow(12, "ch001", 2),
                           comboRow(13, "ch002", 1), comboRow(14, "ch0019", 1), comboRow(15, "ch00", 0)});
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t chara;
    std::int32_t form;
    std::vector<std::int32_t> ids;
  };
  const Case cases[] = {
      {1, 0, {10, 11, 14}},  // flags 0 and 3 in both forms; "ch0019" belongs to ch001
      {1, 1, {10, 11, 12}},  // flags 2 only in form 1
      {2, 0, {13}},
      {2, 1, {}},
      {5, 0, {}},            // unknown character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chara << "/" << c.form);
    ASSERT_EQ(db->getComboCount(c.chara, c.form), static_cast<std::int32_t>(c.ids.size()));
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      const std::uint8_t* row = db->getComboRow(c.chara, static_cast<std::int32_t>(i), c.form);
      ASSERT_NE(row, nullptr);
      std::int32_t id;
      std::memcpy(&id, row, sizeof id);
      EXPECT_EQ(id, c.ids[i]);
    }
    EXPECT_EQ(db->getComboRow(c.chara, static_cast<std::int32_t>(c.ids.size()), c.form), nullptr);
    EXPECT_EQ(db->getComboRow(c.chara, -1, c.form), nullptr);
  }
}

TEST_F(HeroDatabase, ProfileReadsTheFormZeroRecord) {
  DbRecord first = parameterRow("ch002");
  first.i16(202, 5).i16(204, 0).i16(206, 7).i16(202 + 14, 9).i8(193, -1).i8(201, -3).i8(195, 4).i8(200, -6);
  first.i16(218, 31).i16(234, -5);
  HeroDB* db = loadHeroes({first, parameterRow("ch002_f").i16(202, 99)});
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(heroProfileValue(2, 0), 5);
  EXPECT_EQ(heroProfileValue(2, 7), 9);
  EXPECT_EQ(heroProfileValue(2, 8), 5);  // past the list reads entry 0
  EXPECT_EQ(heroProfileCount(2), 3);
  EXPECT_EQ(heroProfileGender(2), 255);
  EXPECT_EQ(heroProfileEntryCount(2), -3);
  EXPECT_EQ(heroProfileRating(2, 5), -6);
  EXPECT_EQ(heroProfileRating(2, 6), 4);
  EXPECT_EQ(heroProfileParam(2, 0), 31);
  EXPECT_EQ(heroEncyclopediaTermId(2, 0), -5);
  EXPECT_EQ(heroProfileValue(40, 0), 5);  // unknown: the first character
  // The traits are the skills' ids, the first list (the second holds their
  // parameter numbers); an unknown hero or k has none.
  EXPECT_EQ(db->getTrait(2, 0), 5);
  EXPECT_EQ(db->getTrait(2, 1), 0);
  EXPECT_EQ(db->getTrait(2, 2), 7);
  EXPECT_EQ(db->getTrait(2, 8), 0);
  EXPECT_EQ(db->getTrait(2, -1), 0);
  EXPECT_EQ(db->getTrait(40, 0), 0);
}

TEST_F(HeroDatabase, LoadsEveryFileInOrderAndKeepsThem) {
  HeroDB::createInstance();
  HeroDB* db = HeroDB::getInstance();
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(load(*db));
  EXPECT_FALSE(db->updateLoading());
  EXPECT_TRUE(db->isReady());
  // All seven files missing: seven notices, an empty database.
  EXPECT_EQ(noticeCount(), 7u);
  EXPECT_EQ(db->getHeroCount(), 1);
  EXPECT_EQ(db->findTextRecord(1, 0), nullptr);
  EXPECT_EQ(heroProfileValue(1, 0), 0);
  EXPECT_EQ(db->getComboCount(1, 0), 0);
}

}  // namespace
}  // namespace vask::test
