// The hero database's skill and support tables: best rows per skill group,
// grade-6 slots, skills of a group at a level, skill power for the
// character's own class, support level windows and level tables, and the
// trigger skills, over files from the skill table writer.

#include <gtest/gtest.h>

#include <vector>

#include "game/database/hero_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::activeSkillRow;
using ovn::test::DbRecord;
using ovn::test::heroRecord;
using ovn::test::heroTable;
using ovn::test::KeyedRecordTable;
using ovn::test::supportRow;

// Copies the list into a standard vector, which EXPECT_EQ can compare as a whole and print on
// failure.
std::vector<std::int32_t> items(const ovn::SimpleVector<std::int32_t>& list) {
  return std::vector<std::int32_t>(list.begin(), list.end());
}

// Two "HeroParameter" rows per character, with its class index.
KeyedRecordTable heroes(const std::vector<std::pair<const char*, std::int8_t>>& classes) {
  // The class index is a signed byte at 192, so 127 is the largest value a row can hold.
  std::vector<DbRecord> rows;
  for (const auto& [name, classIndex] : classes) {
    rows.push_back(heroRecord("HeroParameter").text(0, name).i8(192, classIndex));
    // The second row of the pair stays blank, so the name and the class index are found only in
    // the first.
    rows.push_back(heroRecord("HeroParameter"));
  }
  return heroTable("HeroParameter", rows);
}

class HeroSkills : public DatabaseFixture {
protected:
  // The singleton would otherwise carry its tables into the next test.
  void TearDown() override {
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  HeroDB* loadFiles(const std::vector<KeyedRecordTable>& parameter, const std::vector<KeyedRecordTable>& support = {}) {
    // A test may call this several times, as the skill power test does in a loop, so the old
    // database goes first and createInstance below starts a new one.
    HeroDB::destroyInstance();
    // A fresh loader and files: the last loader keeps released files a while.
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
    ovn::Loader::create();
    // The fixture's pointer must follow the new loader, since the one it held was just destroyed.
    loader_ = ovn::Loader::getInstance();
    // An empty list adds no file, so its tables are absent, which some lookups tell apart from
    // tables without rows.
    if (!parameter.empty()) addRecordFile(HeroDB::kParameterPath, parameter);
    if (!support.empty()) addRecordFile(HeroDB::kSupportPath, support);
    HeroDB::createInstance();
    HeroDB* db = HeroDB::getInstance();
    EXPECT_TRUE(db && load(*db));
    return db;
  }
};

TEST_F(HeroSkills, EveryLookupHasItsDefaultWithoutFiles) {
  HeroDB* db = loadFiles({});
  ASSERT_NE(db, nullptr);
  ovn::SimpleVector<std::int32_t> rows;
  // A leftover entry shows that collectCharaRows clears the list it is given, even when there is
  // no table to read.
  rows.push(42);
  db->collectCharaRows(1, 99, rows);
  EXPECT_TRUE(items(rows).empty());
  db->getSkillSlots(1, rows);
  EXPECT_EQ(items(rows), (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(db->findRecord(0), nullptr);
  EXPECT_EQ(db->recordAt(0), nullptr);
  EXPECT_EQ(db->textIdOf(1), -1);
  EXPECT_EQ(db->getGroupSkillAtLevel(1, 1, 1), 0);
  EXPECT_EQ(db->getSkillPower(1, 1), 0.0f);
  EXPECT_EQ(db->getSupportCount(), 0);
  EXPECT_EQ(db->supportAt(0), nullptr);
  EXPECT_EQ(db->getSupportAdjust("supportUp1Adjust", 1), 0.0f);
  ovn::SimpleVector<HeroDB::SupportAdjustItem> adjust;
  // An absent table is reported as 1 with nothing added to the list, so the result alone is not a
  // count of items.
  EXPECT_EQ(db->collectSupportAdjust(3, adjust), 1);
  EXPECT_EQ(adjust.count(), 0u);
  EXPECT_EQ(db->findTriggerSkill(0, 1), nullptr);
  EXPECT_EQ(db->getTriggerSkillSide(1, 1), 0);  // an unknown skill gives 0, not -1
  // These free functions take no database argument and must also cope with one that has no tables.
  EXPECT_EQ(findHeroRecord(0), nullptr);
  EXPECT_FALSE(heroHasSkill(1, 0));
}

TEST_F(HeroSkills, SkillGroupsGradesSlotsAndLevels) {
  // The arguments are skill id, character, level, group and grade. The byte at 22 is the slot of a
  // grade-6 skill, and the numbers in the row comments are the row indices that the lists below
  // return.
  HeroDB* db = loadFiles({heroTable(
      "activeskill", {
                         activeSkillRow(101, "ch001", 1, 1, 1),     // 0
                         activeSkillRow(201, "ch002", 1, 1, 1),     // 1: another character's
                         activeSkillRow(102, "ch001", 10, 1, 2).text(40, "Slash"),
                         activeSkillRow(111, "ch001", 5, 2, 1),     // 3
                         activeSkillRow(103, "ch001", 20, 1, 3),    // 4
                         activeSkillRow(160, "ch001", 1, 3, 6).i8(22, 2),
                         activeSkillRow(161, "ch001", 1, 3, 6).i8(22, 2),  // 6: the later one of slot 2
                         activeSkillRow(162, "ch001", 1, 4, 6).i8(22, 7),  // 7: no such slot
                         activeSkillRow(170, "ch001", 1, 0, 6),     // 8: group 0, in neither list
                         activeSkillRow(171, "ch001", 1, 0, 1),     // 9
                         activeSkillRow(120, "ch001", 999, 5, 1),   // 10: never reached
                         activeSkillRow(121, "ch001", 1000, 5, 2),  // 11
                         activeSkillRow(130, "ch001", 30, 6, 1),    // 12
                         activeSkillRow(131, "ch001", 25, 6, 2),    // 13
                         activeSkillRow(132, "ch001", 25, 6, 3),    // 14
                     })});
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->skillTable().present());
  ovn::SimpleVector<std::int32_t> rows;
  // Entry g - 1 is the row of group g with the best grade reached. At level 15, group 1 has
  // reached levels 1 and 10 but not 20, so row 2 wins. Groups 3 and 4 stay at -1 because their
  // rows are grade 6, although level 1 is reached.
  db->collectCharaRows(1, 15, rows);
  EXPECT_EQ(items(rows), (std::vector<std::int32_t>{2, 3, -1, -1}));  // grade 2 of group 1
  db->collectCharaRows(1, 0, rows);
  EXPECT_EQ(items(rows), (std::vector<std::int32_t>{-1, -1, -1, -1}));
  db->collectCharaRows(1, 20, rows);
  EXPECT_EQ(items(rows), (std::vector<std::int32_t>{4, 3, -1, -1}));
  // Grade-6 rows are listed in table order whatever their slot, so row 7 appears here but not
  // among the four slots below.
  db->getGradeSixSkills(1, rows);
  EXPECT_EQ(items(rows), (std::vector<std::int32_t>{5, 6, 7}));
  db->getSkillSlots(1, rows);
  EXPECT_EQ(items(rows), (std::vector<std::int32_t>{0, 0, 6, 0}));

  struct GroupCase {
    std::int32_t group, chara, level, skill;
  };
  // Unlike collectCharaRows, this takes the first row in table order whose level is reached, so
  // level 15 gives 101 and not 102. If none is reached, the lowest level below 999 is used: levels
  // 30, 25 and 25 give 131. As 16-bit numbers, 65537 equals 1.
  const GroupCase groups[] = {
      {1, 1, 15, 101},    // the first row reached
      {1, 1, 0, 101},     // none reached: the lowest level
      {6, 1, 0, 131},     // the first of equal lowest levels
      {5, 1, 0, -1},      // every level 999 or more
      {9, 1, 0, 0},       {0, 1, 1, 0},  // no row of the group
      {1, 2, 0, 201},     {65537, 1, 15, 101},  // compared as 16-bit numbers
  };
  for (const GroupCase& c : groups) {
    EXPECT_EQ(db->getGroupSkillAtLevel(c.group, c.chara, c.level), c.skill) << c.group << " " << c.chara << " " << c.level;
  }
  EXPECT_EQ(db->getSkillGradeOf(1, 103), 3);
  EXPECT_EQ(db->getSkillGradeOf(2, 103), 0);  // another character's
  EXPECT_EQ(db->getSkillGradeOf(1, 999), 0);
  // The given skill only names the group. The level comes from that group's row with the requested
  // grade: grade 2 beside skill 101 is skill 102, level 10. A missing grade gives 0.
  EXPECT_EQ(db->getSkillLevelInGroup(101, 2, 1), 10);
  EXPECT_EQ(db->getSkillLevelInGroup(102, 3, 1), 20);
  EXPECT_EQ(db->getSkillLevelInGroup(101, 4, 1), 0);
  EXPECT_EQ(db->getSkillLevelInGroup(999, 1, 1), 0);
  EXPECT_EQ(db->textIdOf(102), 1);
  EXPECT_EQ(db->textIdOf(999), -1);
  EXPECT_EQ(db->findSkillByName(1, "Slash"), 102);
  EXPECT_EQ(db->findSkillByName(2, "Slash"), 0);
  EXPECT_EQ(db->findSkillByName(1, nullptr), 0);
  EXPECT_TRUE(heroHasSkill(1, 101));
  EXPECT_FALSE(heroHasSkill(2, 101));
  // The pointers are equal, so the lookup returns the table's own record and not a copy.
  EXPECT_EQ(findHeroRecord(111), db->skillTable().record(3));
  EXPECT_EQ(heroRecordAt(14), db->skillTable().record(14));
  EXPECT_EQ(heroRecordAt(15), nullptr);
  EXPECT_EQ(heroRecordAt(-1), nullptr);
}

TEST_F(HeroSkills, SkillPowerIsRaisedForTheCharactersOwnClassUpToFourTimes) {
  // The 16-bit number at 34 is the skill's class key and the float at 252 its base power.
  const std::vector<DbRecord> skills = {
      activeSkillRow(301, "ch001", 1, 1, 1).i16(34, 7).f32(252, 10.0f),
      activeSkillRow(302, "ch001", 1, 1, 1).i16(34, 8).f32(252, 10.0f),
      activeSkillRow(304, "ch003", 1, 1, 1).f32(252, 10.0f),
      activeSkillRow(305, "ch002", 1, 1, 1).i16(34, 7).f32(252, 10.0f),
  };
  // Only row 2 has a key, 7. Character 1 is of class 2, so skill 301 belongs to its own class and
  // skill 302, with key 8, does not.
  const KeyedRecordTable classes =
      heroTable("ClassExParameter", {heroRecord("ClassExParameter"), heroRecord("ClassExParameter"),
                                          heroRecord("ClassExParameter").i16(8, 7)});
  struct Case {
    float common45;
    bool hasRow45;
    float ownClassPower;
  };
  // Power for the own class is the base times 1 + common value 45, kept between 0 and four times
  // the base. With base 10, 0.5 gives 15, 5.0 would give 60 and is cut to 40, and -3.0 would give
  // -20 and is raised to 0.
  for (const Case& c : {Case{0.5f, true, 15.0f}, Case{5.0f, true, 40.0f}, Case{-3.0f, true, 0.0f},
                        Case{0.5f, false, 10.0f}}) {
    SCOPED_TRACE(c.common45);
    // With 45 rows the last index is 44, so row 45 is missing and the power stays at its base of
    // 10.
    std::vector<DbRecord> common(c.hasRow45 ? 46 : 45, heroRecord("HeroCommonParameter"));
    if (c.hasRow45) common[45].f32(0, c.common45);
    HeroDB* db = loadFiles({heroes({{"ch001", 2}, {"ch002", 127}, {"ch003", 1}}), classes,
                            heroTable("HeroCommonParameter", common), heroTable("activeskill", skills)});
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->getSkillPower(1, 301), c.ownClassPower);
    EXPECT_EQ(db->getSkillPower(1, 302), 10.0f);  // another class's key
    EXPECT_EQ(db->getSkillPower(2, 301), 0.0f);   // another character's skill
    EXPECT_EQ(db->getSkillPower(3, 304), 10.0f);  // no class key on either side
    EXPECT_EQ(db->getSkillPower(2, 305), 10.0f);  // class 127 is past the class table
    EXPECT_EQ(db->getSkillPower(1, 999), 0.0f);
  }
  // The database of the last case is still loaded. These checks depend only on the class and skill
  // tables, which are the same in each case.
  HeroDB* db = HeroDB::getInstance();
  ASSERT_NE(db, nullptr);
  // The first argument is a class index, not a character number: class 2 has key 7, the same as
  // skill 301.
  EXPECT_TRUE(db->isClassSkill(2, 301));
  EXPECT_FALSE(db->isClassSkill(1, 304));  // key 0 is no class key
  EXPECT_FALSE(db->isClassSkill(127, 305));
  EXPECT_FALSE(db->isClassSkill(-1, 301));
  EXPECT_EQ(db->getSkillClassKey(301), 7);
  EXPECT_EQ(db->getSkillClassKey(999), 0);
}

TEST_F(HeroSkills, SupportLevelsTablesAndTriggers) {
  HeroDB* db = loadFiles(
      {heroTable("activeskill", {activeSkillRow(101, "ch001", 1, 1, 1), activeSkillRow(111, "ch001", 1, 2, 1),
                                      activeSkillRow(160, "ch001", 1, 3, 1)}),
       heroTable("ActiveskillIconColor",
                      {heroRecord("ActiveskillIconColor").i32(0, 4), heroRecord("ActiveskillIconColor").i32(0, 9)}),
       heroTable("AlignmentTable",
                      {heroRecord("AlignmentTable").i16(0, -3), heroRecord("AlignmentTable").i16(0, 7)})},
      {heroTable("Support", {supportRow(500, "ch001", 5, "supportUp1Adjust").i16(52, -2),
                                  supportRow(501, "ch001", 12, "supportSideAdjust"),
                                  supportRow(502, "ch002", 8, "supportUp1Adjust")}),
       heroTable("TriggerSkill", {heroRecord("TriggerSkill").text(0, "ch001").i16(8, 1).i16(10, 2),
                                       heroRecord("TriggerSkill").text(0, "ch001").i16(8, 3).i16(10, 2),
                                       heroRecord("TriggerSkill").text(0, "ch002").i16(8, 1).i16(10, 1)}),
       heroTable("supportUp1Adjust", {heroRecord("supportUp1Adjust").i16(0, 1).i16(2, 10).f32(4, 20.0f),
                                           heroRecord("supportUp1Adjust").i16(0, 5).i16(2, 30).f32(4, 50.0f),
                                           heroRecord("supportUp1Adjust").i16(0, 31).i16(2, 99).f32(4, 100.0f)}),
       heroTable("supportUp2Adjust", {})});
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->supportTable().present());
  EXPECT_EQ(db->getSupportCount(), 3);
  EXPECT_EQ(db->findSupport(501), db->supportAt(1));
  EXPECT_EQ(db->findSupport(503), nullptr);
  EXPECT_EQ(db->supportAt(3), nullptr);  // past the table
  EXPECT_EQ(db->supportAt(-1), nullptr);
  // The upper level comes first and is included, the lower one is not. Character 1 has supports at
  // 5 and 12, so 12 lies in the window from 5 to 12, but nothing lies in the one from 5 to 11.
  EXPECT_TRUE(db->hasSupportLevelBetween(1, 12, 5));
  EXPECT_FALSE(db->hasSupportLevelBetween(1, 11, 5));  // 5 is not above the lower level
  // Both 5 and 12 are in this window, and the higher one is returned. An empty window gives 0.
  EXPECT_EQ(db->getSupportLevelBetween(1, 20, 0), 12);
  EXPECT_EQ(db->getSupportLevelBetween(1, 4, 0), 0);
  EXPECT_EQ(db->getSupportLevelBetween(2, 20, 0), 8);
  EXPECT_EQ(db->supportOwnerAt(2), 2);
  EXPECT_EQ(db->supportLevelAt(1), 12);
  EXPECT_EQ(db->supportSkillKeyAt(0), -2);  // signed 16 bits
  EXPECT_EQ(db->supportSkillKeyAt(1), 0);
  // One index before and one past the three rows: the owner is then -1, while level and key are 0.
  for (std::int32_t outside : {-1, 3}) {
    EXPECT_EQ(db->supportOwnerAt(outside), -1);
    EXPECT_EQ(db->supportLevelAt(outside), 0);
    EXPECT_EQ(db->supportSkillKeyAt(outside), 0);
  }

  struct AdjustCase {
    const char* table;
    std::int32_t level;
    float value;
  };
  // Both ends of a level range are included, and the first matching row wins: level 7 is in 1 to
  // 10 and also in 5 to 30, and gives 20. Level 99 still matches the last row, 100 matches none.
  // Support is in the file but is no level table, so it gives 0.
  for (const AdjustCase& c : {AdjustCase{"supportUp1Adjust", 7, 20.0f}, AdjustCase{"supportUp1Adjust", 15, 50.0f},
                              AdjustCase{"supportUp1Adjust", 99, 100.0f}, AdjustCase{"supportUp1Adjust", 100, 0.0f},
                              AdjustCase{"Support", 5, 0.0f}, AdjustCase{"supportSideAdjust", 5, 0.0f},
                              AdjustCase{nullptr, 5, 0.0f}}) {
    EXPECT_EQ(db->getSupportAdjust(c.table, c.level), c.value) << (c.table ? c.table : "null") << " " << c.level;
  }
  ovn::SimpleVector<HeroDB::SupportAdjustItem> adjust;
  // Each number selects one table: 3 reads supportUp1Adjust and 4 the empty supportUp2Adjust. The
  // result is the table's row count, or 1 when the table is absent, so 1 does not prove that an
  // item was added.
  EXPECT_EQ(db->collectSupportAdjust(1, adjust), 1);
  EXPECT_EQ(db->collectSupportAdjust(2, adjust), 1);  // absent
  EXPECT_EQ(adjust.count(), 0u);
  EXPECT_EQ(db->collectSupportAdjust(4, adjust), 0);  // present and empty
  EXPECT_EQ(db->collectSupportAdjust(3, adjust), 3);
  ASSERT_EQ(adjust.count(), 3u);
  // Fails the build if the size of an item changes.
  static_assert(sizeof(HeroDB::SupportAdjustItem) == 16);
  EXPECT_EQ(adjust[1].lowest, 5);
  EXPECT_EQ(adjust[1].highest, 30);
  EXPECT_EQ(adjust[1].value, 50.0f);
  // The result still counts the table's rows, not the list, which now has 6 items. A caller that
  // wants only one table must start with an empty list.
  EXPECT_EQ(db->collectSupportAdjust(3, adjust), 3);  // appends
  EXPECT_EQ(adjust.count(), 6u);

  const DbRecordTable& skills = db->skillTable();
  // The first argument picks the side: 0 reads the group at 8 and 1 the group at 10. Groups 3 and
  // 2 lead to skills 160 and 111, and a side above 1 gives null.
  EXPECT_EQ(db->findTriggerSkill(0, 1), skills.record(2));  // the last row of ch001: groups 3 and 2
  EXPECT_EQ(db->findTriggerSkill(1, 1), skills.record(1));
  EXPECT_EQ(db->findTriggerSkill(2, 1), nullptr);
  EXPECT_EQ(db->findTriggerSkill(0, 2), nullptr);  // ch002 has no skill of group 1
  // The reverse lookup goes from a skill to the side its group is on. Skill 101 is found through
  // the first row, although findTriggerSkill, reading the last row, does not return it for either
  // side.
  EXPECT_EQ(db->getTriggerSkillSide(111, 1), 1);   // the first row decides
  EXPECT_EQ(db->getTriggerSkillSide(101, 1), 0);
  EXPECT_EQ(db->getTriggerSkillSide(160, 1), 0);
  // A known skill whose group is in none of the character's rows gives -1: ch002 has only group 1,
  // and skill 160 is of group 3.
  EXPECT_EQ(db->getTriggerSkillSide(160, 2), -1);
  EXPECT_EQ(db->getTriggerSkillSide(999, 1), 0);

  EXPECT_NE(db->findIconColor(9), nullptr);
  EXPECT_EQ(db->findIconColor(5), nullptr);
  EXPECT_NE(db->findShortRecord(-3), nullptr);
  // 65533 has the same 16 bits as -3 but is not found, so the argument is not cut to 16 bits as
  // the group numbers above are.
  EXPECT_EQ(db->findShortRecord(65533), nullptr);
  EXPECT_NE(db->findShortRecord(7), nullptr);
}

// The checks need only an id, so no fixture or database is set up. In both families the last id
// also counts with 10000 added, 10179 and 10934, while the first id does not, 10175 and 10930.
TEST(HeroSkillFamilies, FixedIds) {
  for (std::int32_t id : {175, 177, 179, 10179}) EXPECT_TRUE(isActiveSkill175Family(id)) << id;
  for (std::int32_t id : {174, 180, 10175, 930}) EXPECT_FALSE(isActiveSkill175Family(id)) << id;
  for (std::int32_t id : {930, 934, 10934}) EXPECT_TRUE(isActiveSkill930Family(id)) << id;
  for (std::int32_t id : {929, 935, 10930, 179}) EXPECT_FALSE(isActiveSkill930Family(id)) << id;
}

}  // namespace
}  // namespace vask::test
