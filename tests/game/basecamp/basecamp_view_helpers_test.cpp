// The basecamp screens' shared helpers: install-skill slots over the item
// table (open, closed, stale serials), removing an item from every hero,
// the effect and level texts, unlock lists, names and the stage check.

#include "game/basecamp/basecamp_view_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/text/text_database_system.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/hero_db.h"
#include "game/database/stage_list.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Exercises the helper functions behind the basecamp screens directly, without building a screen.
// The view fixture holds one item table that stock fills, while each test builds its own loadouts,
// lists and strings and passes them in. Tests that expect database texts call useTexts first, and
// the unlock test creates the costume manager halfway, because the helpers behave differently
// while those singletons are missing. A second fixture loads small generated hero tables, since
// the class code check reads them through the hero database.
std::u16string str(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

class ViewHelpersTest : public ::testing::Test {
protected:
  // Runs after tests that created neither singleton too, so both destroy calls have to accept a
  // missing instance. Leaving one alive would break the checks that expect it to be absent.
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    CostumeManager::destroyInstance();
  }
  static void useTexts() {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_MENU_2-1-1-4_preview_mes_0", .text = u"Attack +[num1] for [num2] s"},
        {.key = "SYS_COMMON_unknown_1_half", .text = u"?"},
        {.key = "SYS_COMMON_word_plus", .text = u"+"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  // An item in entry index with the serial it was equipped under.
  void stock(std::int32_t index, std::int32_t id, std::int32_t serial) {
    // The third value is the serial. A slot pair names an entry by index and repeats this serial,
    // and the slot counts as filled only while the two agree.
    items_.entries[index] = {id, 3, serial, 0};
  }
  ItemSlotTable items_;
};

TEST_F(ViewHelpersTest, SlotStatesFollowOpenSlotsItemsAndTheirSerials) {
  SkillLoadout skills;
  skills.openSlots = 2;  // slots 0 and 1 open
  stock(4, 1001, 7);
  skills.pairs[0] = {4, 7};   // open, holding the item
  skills.pairs[1] = {-1, 0};  // open, empty
  skills.pairs[2] = {4, 7};   // closed, an item still recorded
  skills.pairs[3] = {600, 0};  // closed, past the table
  // State 0 is open and empty, 1 open with an item, 2 closed or no such slot. Closed wins over the
  // recorded item in slot 2, yet its id still reads 1001. Slot 3 returns its raw index 600
  // although no entry backs it, so the id is 0. Index -1 means an empty slot, -2 a slot number
  // outside 0 to 7.
  const struct {
    std::int32_t slot, state, itemId, index;
  } cases[] = {{0, 1, 1001, 4}, {1, 0, 0, -1}, {2, 2, 1001, 4}, {3, 2, 0, 600}, {-1, 2, 0, -2}, {8, 2, 0, -2}};
  for (const auto& c : cases) {
    EXPECT_EQ(getSkillSlotState(items_, skills, c.slot), c.state) << c.slot;
    EXPECT_EQ(getSkillSlotItemId(items_, skills, c.slot), c.itemId) << c.slot;
    EXPECT_EQ(getSkillSlotItemIndex(skills, c.slot), c.index) << c.slot;
  }
  // The entry freed and taken by another item: the slot reads empty.
  stock(4, 2002, 9);
  // The pair still says index 4 with serial 7, but the entry now carries serial 9. Comparing the
  // index alone would show item 2002 as equipped here.
  EXPECT_EQ(getSkillSlotState(items_, skills, 0), 0);
  EXPECT_EQ(getSkillSlotItemId(items_, skills, 0), 0);
  EXPECT_EQ(getSkillSlotGroup(items_, skills, 0), -1);
  // Slots open in the order 0, 1, 3, 4, 2: with three open, 1 and 3 are.
  skills.openSlots = 3;
  EXPECT_TRUE(isNextSkillSlotOpen(skills, 0));
  // Next means the next slot number, not the next to be opened: after slot 1 comes slot 2, still
  // closed, although slot 3 is open.
  EXPECT_FALSE(isNextSkillSlotOpen(skills, 1));
  EXPECT_FALSE(isNextSkillSlotOpen(skills, 7));
  skills.openSlots = 8;
  EXPECT_TRUE(isNextSkillSlotOpen(skills, 6));
  // Slot 7 is the last, so nothing follows it even with all eight open.
  EXPECT_FALSE(isNextSkillSlotOpen(skills, 7));
}

TEST_F(ViewHelpersTest, RemovingAnItemEmptiesEverySlotThatNamesItAndTheEntry) {
  stock(5, 1001, 3);
  stock(6, 1002, 4);
  SkillLoadout heroes[3];
  heroes[0].openSlots = 8;
  heroes[0].pairs[0] = {5, 3};
  heroes[0].pairs[4] = {5, 3};  // the same index twice
  heroes[1].openSlots = 1;
  // Removal must not stop at openSlots: this hero has one open slot, and the item sits in slot 6.
  heroes[1].pairs[6] = {5, 3};  // a closed slot
  heroes[2].openSlots = 8;
  heroes[2].pairs[1] = {6, 4};
  removeItemEverywhere(5, items_, heroes, 3);
  for (const SkillLoadout& hero : heroes) {
    for (const SkillLoadout::Pair& pair : hero.pairs) {
      EXPECT_NE(pair.id, 5);
      // An emptied pair is reset in both halves, id to -1 and value to 0, so no old serial stays
      // behind.
      if (pair.id == -1) {
        EXPECT_EQ(pair.value, 0);
      }
    }
  }
  EXPECT_EQ(heroes[2].pairs[1].id, 6);
  EXPECT_EQ(items_.entries[5].id, 0);
  EXPECT_EQ(items_.entries[5].serial, 0);
  EXPECT_EQ(items_.entries[6].id, 1002);
  // Indices outside the table change nothing.
  removeItemEverywhere(-1, items_, heroes, 3);
  // 500 lies past the table. The -1 before it is also the id of an empty pair, so it must not be
  // taken for an entry.
  removeItemEverywhere(500, items_, heroes, 3);
  EXPECT_EQ(heroes[2].pairs[1].id, 6);
}

TEST_F(ViewHelpersTest, EffectNumbersShowOneDecimalRoundedBySign) {
  // Halves round away from zero: 1.25 is exact in binary and gives 1.3, and -1.25 gives -1.3. A
  // value that rounds to zero loses its minus sign, huge values are held at 99999.9 on either
  // side, and NaN reads as 0.0.
  const struct {
    float value;
    const char16_t* text;
  } cases[] = {{1.25f, u"1.3"}, {0.04f, u"0.0"}, {2.0f, u"2.0"}, {-1.25f, u"-1.3"}, {-0.04f, u"0.0"},
               {1e30f, u"99999.9"}, {-1e30f, u"-99999.9"}, {NAN, u"0.0"}};
  for (const auto& c : cases) {
    char16_t out[24];
    formatOneDecimal(c.value, out, 24);
    EXPECT_EQ(std::u16string(out), c.text) << c.value;
  }
  // Without the text database nothing changes.
  ovn::SimpleStringWide text(u"kept");
  // The middle value appears in neither expected text: [num1] takes the first value and [num2] the
  // third, 30.0.
  const float values[3] = {1.25f, 9.0f, 30.0f};
  makeSkillEffectText(1001, 0, values, text, false);
  EXPECT_EQ(str(text), u"kept");
  useTexts();
  makeSkillEffectText(1001, 0, values, text, false);
  EXPECT_EQ(str(text), u"Attack +1.3 for 30.0 s");
  // With the last argument true, each number is replaced by the database's unknown text, and the
  // sentence around it stays.
  makeSkillEffectText(1001, 0, values, text, true);
  EXPECT_EQ(str(text), u"Attack +? for ? s");
}

TEST_F(ViewHelpersTest, LevelTextsAppendOnlyPositiveLevels) {
  useTexts();
  // The colour tags enclose only the added part, plus sign included. Levels of zero or below add
  // nothing, not even an empty pair of tags.
  const struct {
    std::int32_t level;
    bool colored;
    const char16_t* text;
  } cases[] = {{3, false, u"Blade+3"}, {3, true, u"Blade<$14>+3</>"}, {0, true, u"Blade"}, {-2, false, u"Blade"}};
  for (const auto& c : cases) {
    ovn::SimpleStringWide text(u"Blade");
    appendSkillLevelText(c.level, c.colored, text);
    EXPECT_EQ(str(text), c.text) << c.level << c.colored;
  }
}

TEST_F(ViewHelpersTest, UnlockListsOnlyAdvanceAndNeedTheCostumeManager) {
  ovn::SimpleVector<MenuUserData::StateEntry> list;
  unlockIdInList(7, list);
  EXPECT_EQ(list.count(), 0u);
  CostumeManager::createInstance();
  unlockIdInList(7, list);
  ASSERT_EQ(list.count(), 1u);
  EXPECT_TRUE(isIdNewInList(7, list));
  // Once seen, the entry must not turn new again when the same id is unlocked a second time, nor
  // may a duplicate be added.
  list[0].state.markSeen();
  unlockIdInList(7, list);
  EXPECT_EQ(list.count(), 1u);
  EXPECT_TRUE(isIdUnlockedInList(7, list));
  EXPECT_FALSE(isIdNewInList(7, list));
  EXPECT_FALSE(isIdUnlockedInList(8, list));
}

class HeroCodeTest : public test::DatabaseFixture {
protected:
  void TearDown() override {
    HeroDB::destroyInstance();
    test::DatabaseFixture::TearDown();
  }
};

TEST_F(HeroCodeTest, ASkillSharesTheCodeOfTheClassOfTheFirstCharacter) {
  using ovn::test::heroRecord;
  using ovn::test::heroTable;
  EXPECT_FALSE(heroRowsShareCode(1, 301));  // no hero database
  // Character 1 is of class 1 (key 7), character 2 of class 0 (key 0).
  addRecordFile(HeroDB::kParameterPath,
                {heroTable("HeroParameter", {heroRecord("HeroParameter").text(0, "ch001").i8(192, 1),
                                             heroRecord("HeroParameter"),
                                             heroRecord("HeroParameter").text(0, "ch002").i8(192, 0),
                                             heroRecord("HeroParameter")}),
                 heroTable("ClassExParameter", {heroRecord("ClassExParameter"), heroRecord("ClassExParameter").i16(8, 7)}),
                 heroTable("activeskill", {heroRecord("activeskill").i32(0, 301).text(8, "ch001").i16(34, 7),
                                           heroRecord("activeskill").i32(0, 302).text(8, "ch001")})});
  HeroDB::createInstance();
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  // Character 1 has class 1, whose row holds key 7, and skill 301 carries 7 as well, so the two
  // match.
  EXPECT_TRUE(heroRowsShareCode(1, 301));
  EXPECT_FALSE(heroRowsShareCode(2, 301));  // another class's key
  EXPECT_FALSE(heroRowsShareCode(1, 302));  // a skill without a code
  EXPECT_FALSE(heroRowsShareCode(1, 999));  // no such skill
  EXPECT_FALSE(heroRowsShareCode(40, 301));  // a character without a row is of no class
}

TEST_F(ViewHelpersTest, ListsNamesPairsAndTheStageCheck) {
  ovn::SimpleVector<std::int32_t> three;
  for (std::int32_t v : {1, 2, 3}) three.push(v);
  // Three entries are too few for a swap; the same list changes only after the fourth is pushed.
  swapLeadingPair(three);
  EXPECT_EQ(three[0], 1);
  three.push(4);
  swapLeadingPair(three);
  EXPECT_EQ(three[0], 2);
  EXPECT_EQ(three[1], 1);

  ovn::SimpleString name;
  ASSERT_TRUE(makeMapBackgroundName("ab", 3, name));
  EXPECT_STREQ(name.c_str(), "ui_basecamp_bg_map_ab_03.dds");
  ASSERT_TRUE(makeMapBackgroundName(nullptr, 12, name));
  EXPECT_STREQ(name.c_str(), "ui_basecamp_bg_map__12.dds");
  // A name that does not fit reports false and also clears the output, which still held the
  // previous name.
  EXPECT_FALSE(makeMapBackgroundName(std::string(300, 'x').c_str(), 1, name));
  EXPECT_TRUE(name.empty());

  EXPECT_EQ(getHeroPair(0), std::make_pair(3, 17));
  EXPECT_EQ(getHeroPair(1), std::make_pair(17, 3));
  EXPECT_EQ(getHeroPair(2), std::make_pair(-1, -1));
  // 133 is 128 + 5.
  EXPECT_EQ(itemFlagIndex(5, true), 133);

  StageRecord stage;
  stage.setFixedValue(4, 1);
  // The stage's fixed value admits hero 4 although the second argument is false. For hero 5 that
  // argument alone is not enough: the fourth has to be true, or there must be no stage record.
  EXPECT_TRUE(isHeroAllowedInStage(4, false, &stage, false, false));
  EXPECT_FALSE(isHeroAllowedInStage(5, true, &stage, false, false));
  EXPECT_TRUE(isHeroAllowedInStage(5, true, &stage, true, false));
  EXPECT_TRUE(isHeroAllowedInStage(5, false, nullptr, false, false));
  EXPECT_FALSE(isHeroAllowedInStage(4, false, &stage, true, true));  // an extra stage asks the hero alone
}

}  // namespace
}  // namespace vask
