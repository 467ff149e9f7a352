// The menus' small shared parts over small layouts: the charm-skill icon's
// cell, the dress panel (its slot positions, the database's charm skills,
// the record's install skills, hidden slots and captions), the player's
// resources, the dress panel's tint, the common dialog's dress part and the
// room-select effect item's plays and random trigger.
#include "game/ui/basecamp_menu_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_frexible_dialog.h"
#include "game/ui/install_skill_data.h"
#include "game/ui/install_skills.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/d2b_widget_layout.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::test::D2bSection;

// Ids count from 100, so a test picks a cell by its id: 113 gives 13, 131 gives 31, while 99 gives
// -1 and 132 gives 32, one step outside the 32 cells at either end.
std::int32_t iconIndexOf(std::int32_t id) { return id - 100; }

class BasecampMenuPartsTest : public test::D2aLayoutFiles {
protected:
  // A layout of the sections holding one texture object (shown for 40
  // frames) and references to the files, loaded.
  ovn::D2aTask* loadWith(const std::string& name, const std::vector<D2bSection>& sections, const char* texture,
                         const std::vector<std::string>& files = {}) {
    ovn::test::D2bLayout layout;
    layout.sections = sections;
    layout.objects.push_back(ovn::test::d2bKeyed(0, 1, texture, 0.0f, 0.0f, 64.0f, 64.0f, 40.0f));
    // Numbering goes on from the 1 passed for the texture object, so the references don't reuse
    // its number.
    std::uint16_t id = 2;
    for (const std::string& file : files) layout.objects.push_back(ovn::test::d2bReference(id++, file, file));
    addFile(name, ovn::test::writeD2b(layout));
    return loadFile(name);
  }
  void TearDown() override {
    // The table is set through a free function and is not held by the fixture. It is taken away
    // here so that the next test doesn't start with this one's functions.
    setInstallSkillData(nullptr);
    D2aLayoutFiles::TearDown();
  }
};

TEST_F(BasecampMenuPartsTest, CharmSkillIconShowsItsCellOfTheFourByEightSheet) {
  ovn::D2aTask* task = loadWith(
      "com_g_icon_ccast_00.d2b",
      {{"loop_active", 0, 10}, {"to_disable", 10, 15}, {"loop_disable", 15, 25}, {"disable_to_active", 25, 30}},
      "t_icon_00_anim");
  InstallSkillData data;
  data.getItemIconIndex = &iconIndexOf;
  setInstallSkillData(&data);
  struct Case {
    std::int32_t skill;
    float left, top, right, bottom;
  };
  // Index 13: column 1, row 3; 31 the last cell; past the sheet, negative
  // or unknown: cell 0.
  const Case cases[] = {{113, 0.25f, 0.375f, 0.5f, 0.5f}, {131, 0.75f, 0.875f, 1.0f, 1.0f},
                        {132, 0.0f, 0.0f, 0.25f, 0.125f}, {99, 0.0f, 0.0f, 0.25f, 0.125f},
                        {100, 0.0f, 0.0f, 0.25f, 0.125f}};
  // One icon serves all the cases, so their order matters: 132 comes right after 131, which leaves
  // the last cell showing, and must bring the picture back to cell 0 rather than leave it alone.
  D2aObjCcastIcon icon(task);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    icon.setIcon(c.skill);
    // The id is kept as given even when it has no cell of its own, as with 132 and 99.
    EXPECT_EQ(icon.skillId(), c.skill);
    // The four values are left, top, right and bottom as fractions of the sheet. A cell is 1/4
    // wide and 1/8 high, so index 13 starts at 1/4 = 0.25 and 3/8 = 0.375 and ends at 0.5 and 0.5.
    EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 0), c.left);
    EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 1), c.top);
    EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 2), c.right);
    EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 3), c.bottom);
  }
  // Without a table every id is unknown; without a layout nothing is drawn.
  setInstallSkillData(nullptr);
  // With the table set, 131 had its left edge at 0.75; now the same id falls back to cell 0.
  icon.setIcon(131);
  EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 0), 0.0f);
  D2aObjCcastIcon unbound;
  unbound.setIcon(131);
  EXPECT_EQ(unbound.skillId(), 131);
}

TEST_F(BasecampMenuPartsTest, DressPanelTakesTheGalleryTint) {
  ovn::D2aTask* task = loadWith("com_g_mcode_custom_00.d2b", {{"loop", 0, 30}}, "t_bg_00");
  D2aObjMcodeCustom panel(task);
  panel.setBackColor();
  EXPECT_EQ(test::objectColour(task, "t_bg_00"), 0x2600B4FFu);
  // A panel built without a layout has nothing to tint; the call just has to return.
  D2aObjMcodeCustom().setBackColor();
}

TEST_F(BasecampMenuPartsTest, RoomSelectEffectItemPlaysBothPartsAndKeepsItsRollUntilItPlays) {
  // The inner part runs 6 frames and the outer layout 30, so that there is a stretch in which one
  // has ended and the other has not.
  addFile("com_p_eff_cyber_00.d2b", ovn::test::writeD2bTimeline({{"to_active", 0, 6}}));
  ovn::D2aTask* task = loadWith("com_g_eff_cyber_00.d2b", {{"to_active", 0, 30}}, "t_eff_00", {"com_p_eff_cyber_00"});
  // Without the nested layout as a child, the checks below would pass on the outer part alone.
  ASSERT_EQ(task->childCount(), 1u);
  // The third flag makes the burst item. The second one, used for the other items in this test,
  // does not.
  RoomSelectEffectItem burst(task, false, false, true, false);
  EXPECT_TRUE(burst.isBurstItem());
  EXPECT_FALSE(RoomSelectEffectItem(task, false, true, false, false).isBurstItem());
  EXPECT_FALSE(burst.isPlaying());
  EXPECT_EQ(burst.state(), -1);
  // None of these kinds starts a burst item: it stays stopped, where kBurst below takes the state
  // from -1 to 0.
  for (const std::int32_t kind : {0, 4, -1}) burst.play(kind);
  EXPECT_FALSE(burst.isPlaying());
  burst.play(RoomSelectEffectItem::kBurst);
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(burst.state(), 0);
  // The inner part ends first; the item plays on while either does.
  for (int frame = 0; frame < 8; ++frame) burst.update(1.0f / 30.0f);
  EXPECT_TRUE(burst.isPlaying());
  burst.play(RoomSelectEffectItem::kStop);
  EXPECT_FALSE(burst.isPlaying());

  // The trigger holds between plays and is drawn anew after one: over
  // many plays both answers come.
  ovn::setRandomSeed(7);
  RoomSelectEffectItem idle(task, false, true, false, false);
  bool seen[2] = {};
  // Each round reads the trigger, checks that it holds, then plays. The seed is fixed, so the 64
  // draws are the same on every run.
  for (int play = 0; play < 64; ++play) {
    const bool first = idle.randomTrigger();
    for (int again = 0; again < 5; ++again) ASSERT_EQ(idle.randomTrigger(), first);
    seen[first ? 1 : 0] = true;
    // The play is what releases the held answer. Without it all 64 rounds would read the same
    // value and one half of seen would stay false.
    idle.play(RoomSelectEffectItem::kIdle);
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

// ---- The dress panel and the player's resources ----

// Dress 900 carries charm skill 501 (value 3) in slot 0, none in slot 1,
// 503 with value 0 in slot 2 and 504 (value 7) in slot 3; its plus variant
// raises each value by one. Other ids are unknown.
bool makeTestDress(DressInstance& out, std::int32_t id, bool plus) {
  // An unknown id leaves out untouched and reports failure, which the panel has to take as a dress
  // without charm skills.
  if (id != 900) return false;
  const std::int32_t ids[4] = {501, 0, 503, 504};
  const std::int32_t values[4] = {3, 0, 0, 7};
  out.dressId = id;
  out.flags = DressInstance::kMade | (plus ? DressInstance::kBonus : 0);
  for (int s = 0; s < 4; ++s) {
    out.slots[s].charmSkillId = ids[s];
    // A value of 0 stays 0 in the plus variant too: 3 becomes 4 and 7 becomes 8, but slot 2 keeps
    // 0. The panel test needs that for a skill whose name shows without a number.
    out.slots[s].level = static_cast<std::int16_t>(values[s] == 0 ? 0 : values[s] + (plus ? 1 : 0));
  }
  return true;
}

// Builds the same key that useTexts() writes and hashes it: 501 becomes "NAME_501", whose text is
// "Spark". An id without such an entry there has no name to show.
std::uint32_t nameOf(std::int32_t id) {
  return ovn::crc32String(("NAME_" + std::to_string(id)).c_str());
}

// Adds the panel's layouts, a small dress database and the texts to the base fixture. A test calls
// useTexts() before it builds a panel, because the header captions are already expected right
// after construction.
class DressPanelTest : public BasecampMenuPartsTest {
protected:
  void SetUp() override {
    // The base goes first because addFile() works on what it sets up; TearDown() runs the other
    // way round and ends with the base.
    BasecampMenuPartsTest::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const auto& [name, bytes] : ovn::test::dressPanelLayoutFiles()) addFile(name, bytes);
    InstallSkillData data;
    data.makeDress = &makeTestDress;
    data.getNameTextId = &nameOf;
    setInstallSkillData(&data);
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    BasecampMenuPartsTest::TearDown();
  }
  static void useTexts() {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_COMMON_index_hidden", .text = u"---"},
        {.key = "SYS_COMMON_index_ccast", .text = u"Charm"},
        {.key = "SYS_COMMON_index_iskill", .text = u"Install"},
        {.key = "SYS_COMMON_word_slash", .text = u"/"},
        {.key = "SYS_COMMON_word_plus", .text = u"+"},
        {.key = "SYS_COMMON_unknown_1_half", .text = u"?"},
        {.key = "SYS_COMMON_word_qp", .text = u"QP"},
        {.key = "SYS_COMMON_word_x", .text = u"x"},
        {.key = "NAME_501", .text = u"Spark"},
        {.key = "NAME_503", .text = u"Guard"},
        {.key = "NAME_504", .text = u"Haste"},
        {.key = "NAME_61", .text = u"Edge"},
    });
    // A fatal assertion needs a function returning void, and it leaves this function alone: the
    // test that called it still runs on.
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  // The names, numbers and charm icons are objects of this nested layout, not of the panel's own,
  // so the tests look them up here.
  ovn::D2aTask* setList(ovn::D2aTask* panel) { return panel->findChild("com_g_mcode_custom_setlist_00", 0); }
};

TEST_F(DressPanelTest, CharmSkillsComeFromTheDatabaseAtTheirLayoutPositions) {
  useTexts();
  ovn::D2aTask* task = loadFile("com_g_mcode_custom_00.d2b");
  D2aObjMcodeCustom panel(task);
  // These counts are asserted rather than expected because the lines below index the lists, up to
  // icon 3 and header 1.
  ASSERT_EQ(panel.ccastIcons().count(), 4u);
  ASSERT_EQ(panel.iskillSlots().count(), 4u);
  ASSERT_EQ(panel.headers().count(), 2u);
  EXPECT_EQ(test::messageText(panel.headers()[0].task(), "m_header_00"), u"Charm");
  EXPECT_EQ(test::messageText(panel.headers()[1].task(), "m_header_00"), u"Install");
  ovn::D2aTask* list = setList(task);
  for (const char* name : {"m_name_00", "m_name_01", "m_name_02", "m_name_03"}) {
    EXPECT_EQ(test::messageText(list, name), u"---") << name;
  }
  EXPECT_FALSE(test::objectVisible(list, "m_number_00"));

  // The slots are not laid out in order: slot 0 stands at position 3 and slot 2 at position 0.
  // Slots outside 0 to 3, here 4 and -1, give position 0.
  const std::pair<std::int32_t, std::int32_t> positions[] = {{0, 3}, {1, 1}, {2, 0}, {3, 2}, {4, 0}, {-1, 0}};
  for (const auto& [slot, position] : positions) EXPECT_EQ(D2aObjMcodeCustom::slotPosition(slot), position) << slot;

  // The record's own values are ignored: the database's plus variant shows.
  DressInstance dress;
  dress.dressId = 900;
  dress.flags = DressInstance::kBonus;
  dress.slots[0].charmSkillId = 999;
  dress.slots[0].level = 50;
  // The id and the bonus flag are what count here: the database makes dress 900 in its plus
  // variant, so slot 0 holds skill 501 with 3 + 1 = 4. The level stands on both sides of the
  // slash, "4/4", and slot 0 goes to position 3, hence "m_name_03".
  panel.setCcastSlots(dress);
  struct Case {
    const char* name;
    const char* number;
    const char16_t* text;
    const char16_t* numberText;  // null: hidden
  };
  // Slot 0 at position 3, slot 1 (empty) at 1, slot 2 (value 0) at 0, slot
  // 3 at 2.
  const Case cases[] = {{"m_name_03", "m_number_03", u"Spark", u"4/4"},
                        {"m_name_01", "m_number_01", u"---", nullptr},
                        {"m_name_00", "m_number_00", u"Guard", nullptr},
                        {"m_name_02", "m_number_02", u"Haste", u"8/8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test::messageText(list, c.name), c.text);
    EXPECT_EQ(test::objectVisible(list, c.number), c.numberText != nullptr);
    // A null text stands for a hidden number, so there is nothing to compare it with.
    if (c.numberText) {
      EXPECT_EQ(test::messageText(list, c.number), c.numberText);
    }
  }
  // The icons are indexed by position, not by slot: 501 from slot 0 is at icon 3, and the empty
  // slot 1 leaves icon 1 with id 0.
  EXPECT_EQ(panel.ccastIcons()[3].skillId(), 501);
  EXPECT_EQ(panel.ccastIcons()[0].skillId(), 503);
  EXPECT_EQ(panel.ccastIcons()[1].skillId(), 0);
  const std::uint32_t icon = ovn::crc32String("com_g_icon_ccast_00");
  // The four icon references share one name, so the hash alone can't tell them apart; the second
  // argument picks the one at that position.
  EXPECT_TRUE(list->data().findObjectByHashNth(icon, 3)->isVisible());
  EXPECT_FALSE(list->data().findObjectByHashNth(icon, 1)->isVisible());
  EXPECT_TRUE(list->data().findObjectByHashNth(icon, 0)->isVisible());
  // The inner button sits in "loop_active".
  EXPECT_EQ(test::playingState(panel.ccastIcons()[0].button()), 1);

  // An unknown dress hides every charm skill.
  dress.dressId = 0;
  // The record still carries skill 999 in slot 0, yet it is not used as a fallback: what dress 900
  // showed before has to be cleared.
  panel.setCcastSlots(dress);
  EXPECT_EQ(test::messageText(list, "m_name_03"), u"---");
  EXPECT_FALSE(test::objectVisible(list, "m_number_03"));
  EXPECT_FALSE(list->data().findObjectByHashNth(icon, 3)->isVisible());
}

TEST_F(DressPanelTest, InstallSkillSlotsShowTheRecordsSkillsWithTheirLevelOrTheUnknownMark) {
  useTexts();
  ovn::D2aTask* task = loadFile("com_g_mcode_custom_00.d2b");
  D2aObjMcodeCustom panel(task);
  DressInstance dress;
  dress.bonus[0].skillId = 61;
  dress.bonus[0].level = 2;
  dress.bonus[1].skillId = 0;
  // Sets charm and install skills in one call. The false says the dress is not a crafted one, so
  // its levels are shown as they are.
  panel.setDress(dress, false);
  ovn::D2aTask* first = panel.iskillSlots()[0].task();
  ovn::D2aTask* firstIcon = panel.iskillSlots()[0].icon().task();
  ovn::D2aTask* second = panel.iskillSlots()[1].task();
  ASSERT_NE(firstIcon, nullptr);
  EXPECT_EQ(test::messageText(first, "m_name_00"), u"Edge");
  // The text is the plus word followed by the level, here "+" and 2. The second slot has skill 0,
  // so its mark is hidden altogether.
  EXPECT_EQ(test::messageText(firstIcon, "m_plus_00_anim"), u"+2");
  EXPECT_TRUE(test::objectVisible(firstIcon, "m_plus_00_anim"));
  EXPECT_EQ(panel.iskillSlots()[0].icon().skillId(), 61);
  EXPECT_EQ(test::messageText(second, "m_name_00"), u"---");
  EXPECT_FALSE(test::objectVisible(panel.iskillSlots()[1].icon().task(), "m_plus_00_anim"));
  // A crafted dress draws its levels: the unknown mark.
  panel.setIskillSlots(dress, true);
  // The record still holds level 2; the crafted flag alone puts the unknown mark in its place.
  EXPECT_EQ(test::messageText(firstIcon, "m_plus_00_anim"), u"+?");
}

TEST_F(DressPanelTest, APanelWithoutItsSetListStillCaptionsItsHeaders) {
  useTexts();
  // This layout refers to the header twice and to no set list, so the panel finds its two headers
  // but no charm icons or install slots.
  addFile("bare_mcode_00.d2b", ovn::test::writeD2bLayoutReferring({"com_p_detail_header_00", "com_p_detail_header_00"},
                                                                  {{"loop", 0, 10}}));
  D2aObjMcodeCustom panel(loadFile("bare_mcode_00.d2b"));
  EXPECT_EQ(panel.ccastIcons().count(), 0u);
  EXPECT_EQ(panel.iskillSlots().count(), 0u);
  ASSERT_EQ(panel.headers().count(), 2u);
  EXPECT_EQ(test::messageText(panel.headers()[1].task(), "m_header_00"), u"Install");
  // Nothing to draw on: every setter is harmless.
  DressInstance dress;
  dress.dressId = 900;
  // Dress 900 is known to the database, so the panel has real skills in hand and still finds no
  // objects to write them to.
  panel.setDress(dress, true);
  panel.setCcastNumber(0, 1, 1);
  panel.setNameSize(24.0f);
  D2aObjMcodeCustom().setDress(dress, false);
}

// The common dialog's dress part is the dress panel: the dress it is given
// shows there, and the part shows only while the dress flag is set.
TEST_F(DressPanelTest, TheDialogsDressPartShowsTheDressItIsGiven) {
  useTexts();
  ovn::test::DialogLayoutMeasures measures;
  measures.dressPanel = true;
  for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles(measures)) addFile(file.name, file.bytes);
  auto* view = new ("D2aCommonFrexibleDialog") D2aCommonFrexibleDialog(root_, "dialog_l_dialog_00.d2b");
  // The window, its five columns and the nested panel load one step a frame.
  for (int i = 0; i < 1000 && !view->isActive(); ++i) {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_, 1.0f / 30.0f);
  }
  // The loop also ends after 1000 frames without success, so this tells a loaded view from one
  // that never became active.
  ASSERT_TRUE(view->isActive());
  ovn::D2aTask* list = view->dressPart().setList().task();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(test::messageText(view->dressPart().headers()[0].task(), "m_header_00"), u"Charm");
  EXPECT_EQ(test::messageText(list, "m_name_03"), u"---");

  DressInstance dress;
  dress.dressId = 900;
  dress.bonus[0].skillId = 61;
  dress.bonus[0].level = 2;
  // The data reaches the part while it is still hidden. The bonus flag is not set here, and the
  // names still land at the same positions as in the panel test above.
  view->setDressData(dress, false);
  EXPECT_EQ(test::messageText(list, "m_name_03"), u"Spark");
  EXPECT_EQ(test::messageText(list, "m_name_00"), u"Guard");
  EXPECT_EQ(test::messageText(list, "m_name_02"), u"Haste");
  EXPECT_EQ(test::messageText(view->dressPart().iskillSlots()[0].task(), "m_name_00"), u"Edge");
  EXPECT_EQ(test::messageText(view->dressPart().iskillSlots()[0].icon().task(), "m_plus_00_anim"), u"+2");

  ovn::D2aTask* part = view->dressPart().task();
  EXPECT_FALSE(view->dressPart().isDisplayed());
  view->setColumnCount(1);
  view->open(0, false);
  // Giving the dress and opening the dialog is not enough: setDressShown() has not been called, so
  // the part stays hidden.
  EXPECT_FALSE(view->dressPart().isDisplayed());
  view->close(true);
  // The flag is set while the dialog is closed and takes effect with the next open.
  view->setDressShown(true);
  view->open(0, false);
  EXPECT_TRUE(view->dressPart().isDisplayed());
  // Opening and closing show and hide one and the same layout, so a task pointer taken earlier is
  // still the part's.
  EXPECT_EQ(part, view->dressPart().task());
  // Closing hides it and drops the flag.
  view->close(true);
  EXPECT_FALSE(view->dressPart().isDisplayed());
  // The flag lasts for one opening: a caller that wants the dress again has to set it again before
  // it opens.
  view->open(0, false);
  EXPECT_FALSE(view->dressPart().isDisplayed());
}

TEST_F(DressPanelTest, ThePlayersResourcesShowMaterialExFirst) {
  useTexts();
  addFile("com_p_resource_player_00.d2b",
          ovn::test::writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}, {"loop_short", 50, 60}},
                                          {"m_qp_00", "m_qp_number_00", "m_resource_number_00", "m_resource_number_01",
                                           "m_resource_number_02", "m_resource_x_00", "m_resource_x_02"}));
  ovn::D2aTask* task = loadFile("com_p_resource_player_00.d2b");
  D2aObjPlayerResource panel(task);
  EXPECT_EQ(test::messageText(task, "m_qp_00"), u"QP");
  EXPECT_EQ(test::messageText(task, "m_resource_x_02"), u"x");
  ovn::SimpleVector<std::int32_t> materials;
  // The amounts go in as 5, 6, 7 and are shown from the last to the first: index 2, the 7, lands
  // in "m_resource_number_00" and index 0, the 5, in "m_resource_number_02".
  for (std::int32_t amount : {5, 6, 7}) materials.push(amount);
  panel.setAmounts(1234, materials);
  EXPECT_EQ(test::messageText(task, "m_qp_number_00"), u"1234");
  EXPECT_EQ(test::messageText(task, "m_resource_number_00"), u"7");
  EXPECT_EQ(test::messageText(task, "m_resource_number_01"), u"6");
  EXPECT_EQ(test::messageText(task, "m_resource_number_02"), u"5");
  // State 3 plays "out" and then stops; state 0 goes on to "loop".
  panel.setState(3, false, true);
  // "out" runs from 40 to 50, which is 10 frames at 1/30 s, so 15 steps get past its end with some
  // to spare.
  for (int i = 0; i < 15; ++i) {
    // The layout moves first and the panel after it, so the panel judges the frame just reached.
    task->update(1.0f / 30.0f);
    panel.update(1.0f / 30.0f);
  }
  EXPECT_FALSE(panel.isPlaying());
}

}  // namespace
}  // namespace vask
