// The hero database's smaller tables: combo steps, indexed tables with their
// clamps and defaults, camera rows, adjustment records, the diagram matrix,
// the menu order and the counter-rush tables, over files made by the record
// writer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "game/database/hero_db.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedRecordTable;

// A table of one f32 (or i32 at 0 and f32 at 4) per row.
KeyedRecordTable floats(const char* name, const std::vector<float>& values) {
  // Each value becomes its own 4-byte row, so its index in the list is the row number a lookup
  // asks for.
  std::vector<DbRecord> rows;
  for (float v : values) rows.push_back(DbRecord(4).f32(0, v));
  return dbRecordTable(name, 4, {}, rows);
}

// Starts a record with text at offset 0. Tables built from such rows pass {0} to dbRecordTable,
// while purely numeric tables pass an empty list.
DbRecord named(std::uint32_t size, const char* name) { return DbRecord(size).text(0, name); }

class HeroTables : public DatabaseFixture {
protected:
  // The database is a singleton that outlives the test body, so it is destroyed here, or the next
  // test would start with the old tables.
  void TearDown() override {
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Writes the files that have tables and loads the database.
  HeroDB* loadFiles(const std::vector<KeyedRecordTable>& parameter, const std::vector<KeyedRecordTable>& camera = {},
                    const std::vector<KeyedRecordTable>& adjust = {}, const std::vector<KeyedRecordTable>& rush = {},
                    const std::vector<KeyedRecordTable>& diagram = {}, const std::vector<KeyedRecordTable>& ui = {}) {
    // The pointers avoid copying the lists. They refer to the caller's arguments, which live until
    // loadFiles returns.
    const std::pair<const char*, const std::vector<KeyedRecordTable>*> files[] = {
        {HeroDB::kParameterPath, &parameter}, {HeroDB::kCameraPath, &camera}, {HeroDB::kAdjustPath, &adjust},
        {HeroDB::kRushPath, &rush},           {HeroDB::kDiagramPath, &diagram}, {HeroDB::kUiSettingPath, &ui}};
    for (const auto& [path, tables] : files) {
      // An empty list adds no file at all, so loadFiles({}) gives a database with nothing to read,
      // not one with empty tables.
      if (!tables->empty()) addRecordFile(path, *tables);
    }
    HeroDB::createInstance();
    HeroDB* db = HeroDB::getInstance();
    // An ASSERT macro returns void on failure and would not compile in a function that returns a
    // pointer. The tests therefore check the returned pointer themselves before using it.
    EXPECT_TRUE(db && load(*db));
    return db;
  }
};

// Rates and factors fall back to 1.0, counts and stages to 0, record pointers to null, the
// counter-rush hero value to 1.7 and a menu position to character 1.
TEST_F(HeroTables, EveryLookupHasItsDefaultWithoutFiles) {
  HeroDB* db = loadFiles({});
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->heroTableInt(3), 0.0f);
  // Negating a missing value gives -0.0f, which compares equal to 0.0f, so only the sign bit shows
  // that the negation took place.
  EXPECT_TRUE(std::signbit(db->getCommonNeg15()));
  EXPECT_EQ(db->getComboStage(5), 0);
  EXPECT_EQ(db->getComboRate(5), 1.0f);
  EXPECT_EQ(db->getRushParameter(0), nullptr);
  EXPECT_EQ(db->getSpecialParameter(0, 1, 0), 1.0f);
  EXPECT_EQ(db->getSpecialWorkCount(1), 0);
  EXPECT_EQ(db->getRampageValue(2, 0), 1.0f);
  EXPECT_EQ(db->rateAt(3), 1.0f);
  EXPECT_EQ(db->getClassExRecord(0), nullptr);
  EXPECT_EQ(db->findCameraRecord(1), nullptr);
  HeroCameraValues values;
  EXPECT_FALSE(db->getCameraValues(1, 0, &values));
  EXPECT_EQ(db->findSpecialPosition(ovn::crc32String("CH024_AS1")), nullptr);
  EXPECT_EQ(db->getDiagramValue(1, 2), 1.0f);
  EXPECT_EQ(db->heroAtMenuPosition(0), 1);
  EXPECT_EQ(db->indexInList(1), 0);
  EXPECT_EQ(db->getCounterRushRatio(0), 0.0f);
  EXPECT_EQ(db->getCounterRushHeroValue(1, 2), 1.7f);
  EXPECT_EQ(db->getRushCamera(0, 0), 0.0f);
}

// A threshold is the highest count its step still covers, and -1 marks a last step without limit.
// A count of 15 is above 10 but not above 20, so it takes row 1 with rate 1.2; 50 passes both and
// stops at the -1 row, stage 2 with rate 1.5.
TEST_F(HeroTables, ComboStepsStopAtTheFirstThresholdReached) {
  std::vector<DbRecord> steps = {DbRecord(8).i32(0, 10).f32(4, 1.0f), DbRecord(8).i32(0, 20).f32(4, 1.2f),
                                 DbRecord(8).i32(0, -1).f32(4, 1.5f)};
  HeroDB* db = loadFiles({dbRecordTable("HeroComboTable", 8, {}, steps)});
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t count;
    std::int32_t stage;
    float rate;
  };
  for (const Case& c : {Case{5, 0, 1.0f}, Case{10, 0, 1.0f}, Case{15, 1, 1.2f}, Case{50, 2, 1.5f}}) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(db->getComboStage(c.count), c.stage);
    EXPECT_EQ(db->getComboRate(c.count), c.rate);
  }
}

// The only row ends at 10 and no -1 row follows, so a count of 50 matches nothing. The rate is
// then 0.0, not the 1.0 given when the table is absent.
TEST_F(HeroTables, ComboRateOfAScanThatRunsOffAShortTableIsZero) {
  HeroDB* db = loadFiles({dbRecordTable("HeroComboTable", 8, {}, {DbRecord(8).i32(0, 10).f32(4, 3.0f)})});
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->getComboStage(50), 0);
  EXPECT_EQ(db->getComboRate(50), 0.0f);
}

TEST_F(HeroTables, IndexedTablesClampTheirIndexAndMissOutside) {
  // With 46 rows, 45 is the last valid index. Row i holds i + 0.5, which a float stores exactly,
  // so each result shows which row it came from.
  std::vector<float> common(46);
  for (std::size_t i = 0; i < common.size(); ++i) common[i] = static_cast<float>(i) + 0.5f;
  std::vector<DbRecord> rampage;
  // Level 9 clamps to row 3, where column 1 holds 20 + 3 = 23. The float lookup answers level 0
  // with 1.0 instead of clamping it, whereas getRampageInt raises -4 to row 0 and gives 30.
  for (int r = 0; r < 4; ++r) {
    rampage.push_back(DbRecord(12).f32(0, 10.0f + r).f32(4, 20.0f + r).i32(8, 30 + r));
  }
  std::vector<DbRecord> rush = {DbRecord(8).i32(0, 1), DbRecord(8).i32(0, 2)};
  // The key is read back as an unsigned 16-bit number, so -2 becomes 65536 - 2 = 65534.
  std::vector<DbRecord> classes = {DbRecord(40).i16(8, 7), DbRecord(40).i16(8, -2)};
  // The last argument selects the float at 8. Without it, the middle argument decides between the
  // float at 0 when set and the one at 4 when clear.
  std::vector<DbRecord> special = {DbRecord(16).f32(0, 2.0f).f32(4, 3.0f).f32(8, 4.0f)};
  // SpecialWork levels clamp to rows 1 to 4, so level -3 does not reach row 0. The count drops the
  // fraction, 1.9 becoming 1, while getSpecialWorkValue returns 1.9 unchanged.
  HeroDB* db = loadFiles({floats("HeroCommonParameter", common),
                          floats("SpecialWork", {0.5f, 1.9f, 2.0f, 3.0f, 4.0f}),
                          floats("InstallSkillBoost", {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f}),
                          dbRecordTable("rampage", 12, {}, rampage), dbRecordTable("RushParameter", 8, {}, rush),
                          dbRecordTable("ClassExParameter", 40, {}, classes),
                          dbRecordTable("SpecialParameter", 16, {}, special)});
  ASSERT_NE(db, nullptr);
  struct Case {
    const char* what;
    float got;
    float expected;
  };
  // Integer results are converted to float so that one loop can check them all. Even 65534 is
  // small enough to convert exactly.
  const Case cases[] = {
      {"common 45", db->getCommon45(), 45.5f},
      {"common -15", db->getCommonNeg15(), -15.5f},
      {"common row -1", db->heroTableInt(-1), 0.0f},
      {"common past the rows", db->heroTableInt(46), 0.0f},
      {"rampage level 0", db->getRampageValue(0, 1), 1.0f},
      {"rampage level 9 reads row 3", db->getRampageValue(9, 1), 23.0f},
      {"rampage column outside", db->getRampageValue(2, 5), 1.0f},
      {"rampage int level -4", static_cast<float>(db->getRampageInt(-4)), 30.0f},
      {"boost -1 reads row 0", db->rateAt(-1), 1.0f},
      {"boost 12 reads row 7", db->rateAt(12), 1.7f},
      {"special work level -3 reads row 1", static_cast<float>(db->getSpecialWorkCount(-3)), 1.0f},
      {"special work level 7 reads row 4", static_cast<float>(db->getSpecialWorkCount(7)), 4.0f},
      {"special work largest level", static_cast<float>(db->getSpecialWorkCount(INT32_MAX)), 4.0f},
      {"special work value", db->getSpecialWorkValue(1), 1.9f},
      {"special alternative", db->getSpecialParameter(0, 0, 1), 4.0f},
      {"special flag", db->getSpecialParameter(0, 1, 0), 2.0f},
      {"special no flag", db->getSpecialParameter(0, 0, 0), 3.0f},
      {"special row outside", db->getSpecialParameter(1, 0, 0), 1.0f},
      {"class key", static_cast<float>(db->getClassSkillKey(1)), 65534.0f},
      {"class key of class 127", static_cast<float>(db->getClassSkillKey(127)), 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // Class records are not clamped: an index outside the table gives null, unlike the rush rows
  // below.
  EXPECT_EQ(db->getClassExRecord(-1), nullptr);
  EXPECT_EQ(db->getClassExRecord(127), nullptr);
  // Rush rows clamp at both ends, so -1 gives the first row and 99 the last. The records are
  // little-endian, so the first byte holds the small number written at 0.
  const std::uint8_t* first = db->getRushParameter(-1);
  const std::uint8_t* last = db->getRushParameter(99);
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(last[0], 2);
}

TEST_F(HeroTables, CameraRowsFollowTheShadowHeroesBaseAndTheMode) {
  auto row = [](const char* name, float base) {
    DbRecord r = named(48, name);
    // A row has three groups of three floats, starting at 8, 20 and 32, with one float per mode in
    // each. The tens digit of a value tells its group and the units digit its mode.
    for (std::uint32_t m = 0; m < 3; ++m) {
      r.f32(8 + 4 * m, base + 10.0f + m).f32(20 + 4 * m, base + 20.0f + m).f32(32 + 4 * m, base + 30.0f + m);
    }
    return r;
  };
  HeroDB* db = loadFiles({}, {dbRecordTable("HeroCameraParameter", 48, {0}, {row("ch001", 0), row("ch009", 100)})});
  ASSERT_NE(db, nullptr);
  HeroCameraValues values;
  // Character 292 is looked up as 9. In mode 1, a comes from the second group, 100 + 20 + 1 = 121,
  // b from the first, 111, and c from the third, 131.
  ASSERT_TRUE(db->getCameraValues(292, 1, &values));
  EXPECT_EQ(values.a, 121.0f);
  EXPECT_EQ(values.b, 111.0f);
  EXPECT_EQ(values.c, 131.0f);
  ASSERT_TRUE(db->getCameraValues(50, 2, &values));  // unknown: row 0
  EXPECT_EQ(values.a, 22.0f);
  // An unknown character still succeeds, but a mode above 2 or a null output makes the call fail.
  EXPECT_FALSE(db->getCameraValues(1, 3, &values));
  EXPECT_FALSE(db->getCameraValues(1, 0, nullptr));

  // Keeps the values that applyCamera sends, so the test can compare them afterwards.
  struct Follow : HeroCameraFollow {
    void setTargetOffset(float x, float y, float z) override { offset = {x, y, z}; }
    void setValueB(float value) override { b = value; }
    void setValueC(float value) override { c = value; }
    std::vector<float> offset;
    float b = 0.0f;
    float c = 0.0f;
  };
  // The shared block takes over this allocation. The raw pointer is kept only for reading the
  // results and must not be used after owner.release().
  Follow* follow = new Follow;
  ovn::SharedRef owner;
  ovn::makeShared<HeroCameraFollow>(owner, follow);
  ovn::WeakHandle weak;
  owner.weakHandle(weak);
  // Passing true selects the mode 1 values. Value a becomes the y of the target offset, with x and
  // z at 0.
  db->applyCamera(9, weak, true);
  EXPECT_EQ(follow->offset, (std::vector<float>{0.0f, 121.0f, 0.0f}));
  EXPECT_EQ(follow->b, 111.0f);
  EXPECT_EQ(follow->c, 131.0f);
  owner.release();
  db->applyCamera(9, weak, false);  // the camera is gone: nothing
}

// The row without a name still takes an index, so CH024_AS1 is found at 2, not 1.
TEST_F(HeroTables, AdjustRecordsAreFoundByNameId) {
  HeroDB* db = loadFiles({}, {}, {dbRecordTable("HeroAdjustParameter", 96, {0},
                                                {named(96, "CH001_AS1"), DbRecord(96), named(96, "CH024_AS1").f32(8, 2.5f).f32(24, 90.0f).f32(32, 3.0f).f32(44, 0.5f)})});
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->findAdjustIndex(ovn::crc32String("CH024_AS1")), 2);
  const std::uint8_t* record = db->findSpecialPosition(ovn::crc32String("CH024_AS1"));
  ASSERT_NE(record, nullptr);
  // The record is a plain byte pointer, so the float is copied out instead of read through a cast,
  // which avoids alignment and aliasing trouble.
  float value;
  std::memcpy(&value, record + 8, sizeof value);
  EXPECT_EQ(value, 2.5f);
  // Its values as placements read them: the offset, the angles, the four
  // floats from 32.
  HeroSpecialPosition place;
  ASSERT_TRUE(db->readSpecialPosition(ovn::crc32String("CH024_AS1"), place));
  EXPECT_EQ(place.offset.x, 2.5f);
  EXPECT_EQ(place.angles.y, 90.0f);
  EXPECT_EQ(place.values[0], 3.0f);
  EXPECT_EQ(place.values[3], 0.5f);
  // Id 0 finds nothing, although the table has a row without a name.
  EXPECT_EQ(db->findAdjustIndex(0), -1);
  EXPECT_EQ(db->findSpecialPosition(0), nullptr);
  EXPECT_EQ(db->findSpecialPosition(ovn::crc32String("CH099")), nullptr);
  // A marker value: the failed read below must leave the caller's place unchanged.
  place.offset.x = -1.0f;
  EXPECT_FALSE(db->readSpecialPosition(ovn::crc32String("CH099"), place));
  EXPECT_EQ(place.offset.x, -1.0f);
}

TEST_F(HeroTables, DiagramColumnsPastTheRowGiveTheDefault) {
  // 30 rows: characters 1 to 30, row c holding 100c + column c' at column c'.
  std::vector<DbRecord> rows;
  for (int c = 0; c < 30; ++c) {
    char name[8];
    std::snprintf(name, sizeof name, "ch%03d", c + 1);
    DbRecord row = named(120, name);
    // After 8 bytes of name, the 120-byte row has room for 28 floats, so the valid columns are 0
    // to 27.
    for (std::uint32_t column = 0; column < 28; ++column) row.f32(8 + 4 * column, 100.0f * c + column);
    rows.push_back(row);
  }
  rows.push_back(DbRecord(120));  // a row without name: character -1
  HeroDB* db = loadFiles({}, {}, {}, {}, {dbRecordTable("diagram", 120, {0}, rows)});
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->diagramList().count(), 31u);
  EXPECT_EQ(db->diagramList()[30].chara, -1);
  // A character's row number is also its column number. Character 3 is row 2, so the value of 2
  // against 3 is in row 1, column 2: 100 + 2 = 102.
  EXPECT_EQ(db->getDiagramColumn(3), 2);
  EXPECT_EQ(db->getDiagramValue(2, 3), 102.0f);
  EXPECT_EQ(db->getDiagramValue(30, 28), 2927.0f);  // the last column of a row
  // Character 29 has a row, but its column would start at 8 + 4 * 28 = 120, the first byte after
  // the record.
  EXPECT_EQ(db->getDiagramValue(2, 29), 1.0f);      // column 28: past the row
  EXPECT_EQ(db->getDiagramValue(2, 30), 1.0f);
  EXPECT_EQ(db->getDiagramValue(31, 1), 1.0f);
  EXPECT_EQ(db->getDiagramValue(2, 77), 1.0f);
}

TEST_F(HeroTables, MenuOrderIsByKeyWithEqualKeysInRowOrder) {
  auto row = [](const char* name, std::int16_t key) { return named(16, name).i16(8, key); };
  HeroDB* db = loadFiles({}, {}, {}, {}, {},
                         {dbRecordTable("HeroUiParameter", 16, {0},
                                        {row("ch005", 3), row("ch002", 1), row("ch007", 3), row("ch01", 2)})});
  ASSERT_NE(db, nullptr);
  // Keys 1, 2, 3, 3 give this order. The name ch01 yields character -1 yet keeps its position, and
  // ch005 comes before ch007 because its row is earlier.
  const std::int32_t expected[] = {2, -1, 5, 7};
  for (std::int32_t p = 0; p < 4; ++p) EXPECT_EQ(db->heroAtMenuPosition(p), expected[p]) << p;
  EXPECT_EQ(db->heroAtMenuPosition(-1), 1);
  EXPECT_EQ(db->heroAtMenuPosition(4), 1);
  EXPECT_EQ(db->indexInList(7), 3);
  // An unlisted character gives 0, the same answer as for the character in the first position.
  EXPECT_EQ(db->indexInList(40), 0);
}

TEST_F(HeroTables, CounterRushTables) {
  auto heroRow = [](const char* name, std::int32_t value) {
    DbRecord row = named(120, name).i32(8, value);
    // The 120 bytes are 8 of name, 4 for the number and 27 floats, one column fewer than a diagram
    // row has.
    for (std::uint32_t column = 0; column < 27; ++column) row.f32(12 + 4 * column, 10.0f + column);
    return row;
  };
  std::vector<DbRecord> heroes = {heroRow("ch001", 5), heroRow("ch009", 6)};
  // These fillers take rows 2 to 28, which pushes ch020 to row 29.
  for (int i = 0; i < 27; ++i) heroes.push_back(heroRow("ch000x", 0));
  heroes.push_back(heroRow("ch020", 7));  // row 29: past the 27 columns
  HeroDB* db = loadFiles({}, {}, {},
                         {floats("counterRushCommon", {0.0f, 6.0f, 0.0f, 9.0f}),
                          dbRecordTable("counterRushParameter", 12, {},
                                        {DbRecord(12).i32(0, 4).f32(4, 2.0f).f32(8, 0.25f),
                                         DbRecord(12).i32(0, 5).f32(4, 0.0f)}),
                          dbRecordTable("counterRushHeroParameter", 120, {0}, heroes),
                          dbRecordTable("rushCamera", 12, {}, {DbRecord(12).f32(0, 1.0f).f32(8, 3.0f)})});
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->getCounterRushCommon(3), 9.0f);
  EXPECT_EQ(db->getCounterRushCommon(4), 0.0f);
  EXPECT_EQ(db->getCounterRushInt(1), 5);
  // The ratio is common value 1 divided by the row's float at 4: 6 / 2 = 3. A zero divisor gives
  // 1.0, and a row outside the table gives 0.0.
  EXPECT_EQ(db->getCounterRushRatio(0), 3.0f);
  EXPECT_EQ(db->getCounterRushRatio(1), 1.0f);  // divisor 0
  EXPECT_EQ(db->getCounterRushRatio(2), 0.0f);
  EXPECT_EQ(db->getCounterRushValue(0), 0.25f);
  // The fallback belongs to index 2 alone: index 3 is outside the table as well, but gives 0.0.
  EXPECT_EQ(db->getCounterRushValue(2), 9.0f);  // outside: common value 3
  EXPECT_EQ(db->getCounterRushValue(3), 0.0f);
  EXPECT_EQ(db->getCounterRushHeroInt(292), 6);
  // 291 is looked up as ch001, and ch009 is in row 1, so column 1 is read: 10 + 1 = 11.
  EXPECT_EQ(db->getCounterRushHeroValue(291, 9), 11.0f);  // ch001's row, column of row 1
  EXPECT_EQ(db->getCounterRushHeroValue(1, 20), 1.7f);    // b's row is past the columns
  EXPECT_EQ(db->getCounterRushHeroValue(1, 40), 1.7f);
  EXPECT_EQ(db->getRushCamera(0, 2), 3.0f);
  EXPECT_EQ(db->getRushCamera(0, 3), 0.0f);
  EXPECT_EQ(db->getRushCamera(1, 0), 0.0f);
}

// Index 2 falls back to common value 3 even when the table has no rows, while index 1 gives 0.0.
// The ratio is 0.0 too, although common value 1 is 2.0.
TEST_F(HeroTables, AnEmptyCounterRushParameterTableFallsBackToTheCommonValue) {
  HeroDB* db = loadFiles({}, {}, {},
                         {floats("counterRushCommon", {1.0f, 2.0f, 3.0f, 4.0f}),
                          dbRecordTable("counterRushParameter", 12, {}, {})});
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->getCounterRushValue(2), 4.0f);
  EXPECT_EQ(db->getCounterRushValue(1), 0.0f);
  EXPECT_EQ(db->getCounterRushRatio(0), 0.0f);
}

}  // namespace
}  // namespace vask::test
