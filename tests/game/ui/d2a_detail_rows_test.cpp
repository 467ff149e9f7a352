// The detail screens' rows over small layouts: the rows' empty look, the
// install-skill item's boost and effect lines, the charm-skill row, the
// skill row's ignored state and the hero caption's bond level.
#include "game/ui/d2a_detail_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/install_skill_data.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace detail_rows_test {

using ovn::D2aTask;
using test::messageText;
using test::objectVisible;
using test::playingState;

// Checks how the detail screens' rows change between their empty and filled looks, by handing them
// records and reading back the played state, the visible lines and the texts. Rows start empty at
// construction, and a record's skill id decides whether a skill row fills or goes blank again. Two
// globals are involved: the text database, which TearDown drops after each test, and the install
// skill data, which the charm test sets and resets itself.
class DetailRowsTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const auto& [name, bytes] : ovn::test::detailRowLayoutFiles()) addFile(name, bytes);
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  // Makes a filled record whose two effects are optional: a null argument leaves that effect at
  // its default, which the rows treat as having no text. The id of 14 keeps the record from
  // counting as blank, and the boost of 3 makes the boost row active.
  static InstallSkillItemRecord skillRecord(const char16_t* first, const char16_t* second) {
    InstallSkillItemRecord record;
    record.skillId = 14;
    record.level = 2;
    record.boost = 3;
    record.name = ovn::SimpleStringWide(u"Guard Up");
    record.detail = u"Raises defence";
    if (first) record.effects[0] = ovn::SimpleStringWide(first);
    if (second) record.effects[1] = ovn::SimpleStringWide(second);
    return record;
  }
};

TEST_F(DetailRowsTest, FreshRowsShowTheFirstFrameOfNone) {
  D2aTask* boostTask = loadFile("list_p_iskill_boost_00.d2b");
  D2aTask* buffTask = loadFile("list_p_iskill_detail_00.d2b");
  D2aObjBoostRow boost(boostTask, false);
  D2aObjBuffRow buff(buffTask);
  // Both rows are placed on frame 10, where "none" begins, and stay there without playing.
  EXPECT_FLOAT_EQ(boostTask->frame(), 10.0f);
  EXPECT_FLOAT_EQ(buffTask->frame(), 10.0f);
  EXPECT_FALSE(boost.isPlaying());
  EXPECT_FALSE(objectVisible(buffTask, "n_buff_00"));
  EXPECT_FALSE(objectVisible(buffTask, "n_buff_01"));
  EXPECT_TRUE(objectVisible(buffTask, "n_buff_02"));  // the clear leaves line 2
  buff.setBuffLine(5, u"x");                            // no such line
  buff.showBuffLine(2, u"x");                           // only lines 0 and 1
  EXPECT_EQ(messageText(buffTask, "m_buff_02"), u"");
}

TEST_F(DetailRowsTest, TheInstallSkillItemJoinsItsEffectsWhenAsked) {
  D2aTask* task = loadFile("test_iskill_item_00.d2b");
  D2aObjInstallSkillListItem item(task);
  ASSERT_NE(item.item().task(), nullptr);
  ASSERT_NE(item.boostRow().task(), nullptr);
  ASSERT_NE(item.buffRow().task(), nullptr);
  // The three parts are set to their empty states at construction, before any record arrives.
  EXPECT_EQ(playingState(item.item()), D2aFrexibleListItem::kLoopBlank);
  EXPECT_EQ(playingState(item.boostRow()), D2aObjActiveNone::kNone);
  EXPECT_EQ(playingState(item.buffRow()), D2aObjActiveNone::kNone);
  D2aTask* buff = item.buffRow().task();
  D2aTask* boost = item.boostRow().task();

  struct Case {
    const char16_t *first, *second;
    bool combine;
    bool line0, line1, line2;
    const char16_t* combined;
  };
  const Case cases[] = {{u"ATK+", u"DEF+", true, false, false, true, u"ATK+ & DEF+"},
                        {nullptr, u"DEF+", true, false, false, true, u"DEF+"},
                        {u"ATK+", nullptr, true, false, false, true, u"ATK+"},
                        {u"ATK+", u"DEF+", false, true, true, false, nullptr},
                        {nullptr, u"DEF+", false, false, true, false, nullptr},
                        {nullptr, nullptr, true, false, false, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combine ? "combined" : "apart");
    item.setInstallSkillItem(skillRecord(c.first, c.second), false, c.combine);
    EXPECT_EQ(objectVisible(buff, "n_buff_00"), c.line0);
    EXPECT_EQ(objectVisible(buff, "n_buff_01"), c.line1);
    EXPECT_EQ(objectVisible(buff, "n_buff_02"), c.line2);
    // A null here means that the text is not compared, since only the visibility of a hidden line
    // matters.
    if (c.combined) {
      EXPECT_EQ(messageText(buff, "m_buff_02"), c.combined);
    }
    if (c.line0) {
      EXPECT_EQ(messageText(buff, "m_buff_00"), c.first);
    }
    if (c.line1) {
      EXPECT_EQ(messageText(buff, "m_buff_01"), c.second);
    }
  }
  EXPECT_EQ(messageText(buff, "m_detail_00"), u"Raises defence");
  // The last case had no effects at all, yet the row is active: the skill itself activates it and
  // the detail text is still shown.
  EXPECT_EQ(playingState(item.buffRow()), D2aObjActiveNone::kLoopActive);
  EXPECT_EQ(playingState(item.item()), D2aFrexibleListItem::kLoopPassive);
  EXPECT_EQ(item.item().icon().skillId(), 14);
  EXPECT_EQ(messageText(item.item().task(), "m_name_00_anim"), u"Guard Up");
  EXPECT_EQ(messageText(boost, "m_num_boost"), u"3");
  EXPECT_EQ(playingState(item.boostRow()), D2aObjActiveNone::kLoopActive);

  // A boost of 0 hides the number and plays "none".
  InstallSkillItemRecord flat = skillRecord(u"a", u"b");
  // The skill stays valid here, so only the boost row goes to "none"; the number is emptied
  // instead of showing 0.
  flat.boost = 0;
  item.setInstallSkillItem(flat, false, false);
  EXPECT_EQ(messageText(boost, "m_num_boost"), u"");
  EXPECT_EQ(playingState(item.boostRow()), D2aObjActiveNone::kNone);

  // No skill: the empty look, the texts as they were.
  item.setInstallSkillItem(InstallSkillItemRecord{}, false, false);
  // A default record has no skill, which blanks the item and the buff row by state alone. The
  // detail text remains in the task, so a hidden row may still hold old texts.
  EXPECT_EQ(playingState(item.item()), D2aFrexibleListItem::kLoopBlank);
  EXPECT_EQ(playingState(item.buffRow()), D2aObjActiveNone::kNone);
  EXPECT_EQ(messageText(buff, "m_detail_00"), u"Raises defence");
  // One second of updates at 30 frames per second, with the task moved on before the item, shows
  // that the blank state holds and does not run on into another one.
  for (int frame = 0; frame < 30; ++frame) {
    task->update(1.0f / 30.0f);
    item.update(1.0f / 30.0f);
  }
  EXPECT_EQ(playingState(item.item()), D2aFrexibleListItem::kLoopBlank);
}

TEST_F(DetailRowsTest, ACharmSkillOfIdZeroLeavesTheRowBlank) {
  InstallSkillData data;
  // The icon lookup returns the id unchanged, so the row can resolve an icon without any real
  // skill table.
  data.getItemIconIndex = [](std::int32_t id) { return id; };
  // The global keeps pointing at this local object, so it must be set before the row looks up an
  // icon and cleared before the test returns.
  setInstallSkillData(&data);
  D2aTask* task = loadFile("test_ccast_row_00.d2b");
  D2aObjCharmSkillEntry entry(task);
  EXPECT_EQ(playingState(entry), D2aObjPassiveBlank::kLoopBlank);
  EXPECT_FALSE(entry.icon().isDisplayed());
  entry.setCharmSkill({.id = 5, .name = u"Charm", .detail = u"Stuns"});
  EXPECT_EQ(playingState(entry), D2aObjPassiveBlank::kLoopPassive);
  EXPECT_TRUE(entry.icon().isDisplayed());
  EXPECT_EQ(entry.icon().skillId(), 5);
  EXPECT_EQ(messageText(task, "m_name_ccast_00"), u"Charm");
  EXPECT_EQ(messageText(task, "m_detail_ccast_00"), u"Stuns");
  // The texts are deliberately not empty: with id 0 they have to be dropped, and the name and
  // detail of the earlier skill emptied, rather than replaced by these.
  entry.setCharmSkill({.id = 0, .name = u"ignored", .detail = u"ignored"});
  EXPECT_EQ(playingState(entry), D2aObjPassiveBlank::kLoopBlank);
  EXPECT_FALSE(entry.icon().isDisplayed());
  EXPECT_EQ(messageText(task, "m_name_ccast_00"), u"");
  EXPECT_EQ(messageText(task, "m_detail_ccast_00"), u"");
  entry.update(1.0f / 30.0f);
  // Clears the global pointer before the data it refers to goes out of scope; otherwise a later
  // test could reach a dead object.
  setInstallSkillData(nullptr);
}

TEST_F(DetailRowsTest, TheSkillRowIgnoresToPassive) {
  D2aTask* task = loadFile("test_skill_row_00.d2b");
  D2aObjSkillRow row(task);
  ASSERT_NE(row.namePart().task(), nullptr);
  ASSERT_NE(row.rankPart().task(), nullptr);
  ASSERT_NE(row.bonusPart().task(), nullptr);
  EXPECT_FALSE(row.cursor().window().isDisplayed());
  row.setState(D2aObjActivePassiveButton::kLoopActive, false, true);
  // A request for the transition to passive is ignored and the row keeps playing active. The
  // passive loop itself is accepted when asked for directly, as the next call shows.
  row.setState(D2aObjActivePassiveButton::kToPassive, false, true);
  EXPECT_EQ(playingState(row), D2aObjActivePassiveButton::kLoopActive);
  row.setState(D2aObjActivePassiveButton::kLoopPassive, false, true);
  EXPECT_EQ(playingState(row), D2aObjActivePassiveButton::kLoopPassive);

  // One record is spread over three parts, each with its own task and state. The bonus part has
  // three outcomes in this test: 1 plays active, 0 plays passive and a cleared row plays none.
  row.setSkillRow({.name = u"Mana Burst", .rank = u"A+", .bonus = 1});
  EXPECT_EQ(messageText(row.namePart().task(), "m_name_00_anim"), u"Mana Burst");
  EXPECT_EQ(messageText(row.rankPart().task(), "m_rank_00"), u"A+");
  EXPECT_EQ(playingState(row.namePart()), 0);
  EXPECT_EQ(playingState(row.rankPart()), D2aObjLoopNone::kLoop);
  EXPECT_EQ(playingState(row.bonusPart()), D2aObjActivePassiveNone::kLoopActive);
  row.setSkillRow({.name = nullptr, .rank = u"B", .bonus = 0});
  // The null name overwrites "Mana Burst" with an empty text, so nothing of the previous skill
  // remains.
  EXPECT_EQ(messageText(row.namePart().task(), "m_name_00_anim"), u"");
  EXPECT_EQ(playingState(row.bonusPart()), D2aObjActivePassiveNone::kLoopPassive);
  row.clearSkillRow();
  EXPECT_EQ(messageText(row.rankPart().task(), "m_rank_00"), u"");
  // For the name part, state 0 stands for a filled row and 1 for a cleared one.
  EXPECT_EQ(playingState(row.namePart()), 1);
  EXPECT_EQ(playingState(row.rankPart()), D2aObjLoopNone::kNone);
  EXPECT_EQ(playingState(row.bonusPart()), D2aObjActivePassiveNone::kNone);

  // The cursor's window is hidden from construction on and is displayed by its own switch; the
  // state set afterwards is what starts it playing.
  row.setCursorDisplay(true);
  row.setCursorState(D2aObjInOutActiveDisable::kShowActive);
  EXPECT_TRUE(row.cursor().window().isDisplayed());
  EXPECT_TRUE(row.cursor().isPlaying());
  for (int frame = 0; frame < 20; ++frame) {
    task->update(1.0f / 30.0f);
    row.update(1.0f / 30.0f);
  }
}

TEST_F(DetailRowsTest, TheHeroCaptionShowsTheBondLevelWithTwoDigits) {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{.key = "SYS_COMMON_index_truename", .text = u"True name"},
                                    {.key = "SYS_COMMON_index_k_lv_2", .text = u"Bond"},
                                    {.key = "SYS_COMMON_index_class", .text = u"Class"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  D2aTask* task = loadFile("test_hero_caption_00.d2b");
  // Construction must empty the value texts while it writes the captions, so a name left in the
  // layout does not show before the first hero.
  task->setText("m_name_00", u"stale");
  D2aObjHeroCaption caption(task, true);
  EXPECT_EQ(messageText(task, "m_name_caption_00"), u"True name");
  EXPECT_EQ(messageText(task, "m_bond_caption_00"), u"Bond");
  EXPECT_EQ(messageText(task, "m_class_caption_00"), u"Class");
  EXPECT_EQ(messageText(task, "m_name_00"), u"");
  struct Case {
    std::int32_t level;
    const char16_t* shown;
  };
  // Two digits are a minimum, not a limit: 7 becomes "07" and 0 becomes "00", while 123 keeps all
  // three of its digits.
  for (const Case& c : {Case{7, u"07"}, Case{0, u"00"}, Case{10, u"10"}, Case{123, u"123"}}) {
    // The detail may be null; the other texts are still written.
    caption.show({.name = u"Artoria", .classText = u"Saber", .bondLevel = c.level, .detail = nullptr});
    EXPECT_EQ(messageText(task, "m_num_00"), c.shown);
  }
  EXPECT_EQ(messageText(task, "m_name_00"), u"Artoria");
  EXPECT_EQ(messageText(task, "m_class_000"), u"Saber");
  // Index 3 lies past the three captions and is ignored, whereas index 1 is the bond caption and
  // replaces the text that came from the database.
  caption.setCaption(3, u"ignored");
  caption.setCaption(1, u"Bond level");
  EXPECT_EQ(messageText(task, "m_bond_caption_00"), u"Bond level");
  // Clearing empties the level text entirely rather than setting it to "00", which would read as a
  // real bond level.
  caption.clearTexts();
  EXPECT_EQ(messageText(task, "m_num_00"), u"");
  // A caption on a null task has to survive both its construction with captions and a later level.
  D2aObjHeroCaption bare(nullptr, true);
  bare.setBondLevel(3);
}

}  // namespace detail_rows_test
}  // namespace vask
