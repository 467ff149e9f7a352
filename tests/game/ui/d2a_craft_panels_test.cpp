// The workshop's craft and disassembly panels over small layouts: the
// material rows and the QP state of a craft, the equip and possession
// texts, the disassembly panel's two entries and the master profile.
#include "game/ui/d2a_craft_panels.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace craft_panels_test {

using ovn::D2aTask;
using test::messageText;
using test::objectPos;
using test::playingState;

// Feeds records to the craft material, disassembly, master profile and QP panels and reads the
// outcome from their tasks, as texts, visibility and the state being played. Layout files are
// registered before each test body runs. The workshop texts live in one global database that a
// test loads on request and TearDown drops, so a test that skips useWorkshopTexts shows how the
// panels act without it. Where captions or formatted texts are checked, the texts are loaded
// before the panel is built.
class CraftPanelsTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const auto& [name, bytes] : ovn::test::craftPanelLayoutFiles()) addFile(name, bytes);
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  static void useWorkshopTexts() {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    // The equip pattern names its token twice, so a replacement that stopped after the first one
    // would show in the row texts. The profile entries come in pairs, where the suffix _f marks
    // the female text.
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_COMMON_index_possession_cnt", .text = u"Owned"},
        {.key = "SYS_COMMON_word_colon", .text = u":"},
        {.key = "SYS_MENU_2-1-3-2_preview_mes_1", .text = u"([equip_num] equipped, [equip_num] in use)"},
        {.key = "SYS_COMMON_index_mcode", .text = u"Talisman"},
        {.key = "SYS_COMMON_index_iskill", .text = u"Install skill"},
        {.key = "SYS_MENU_2-1-3-3_preview_title_1", .text = u"Disassemble"},
        {.key = "SYS_MENU_2-1-3_preview_mes_1", .text = u"Master"},
        {.key = "SYS_MENU_2-1-3_preview_mes_3_1", .text = u"male"},
        {.key = "SYS_MENU_2-1-3_preview_mes_4_1", .text = u"180"},
        {.key = "SYS_MENU_2-1-3_preview_mes_5_1", .text = u"70"},
        {.key = "SYS_MENU_2-1-3_preview_mes_3_1_f", .text = u"female"},
        {.key = "SYS_MENU_2-1-3_preview_mes_4_1_f", .text = u"165"},
        {.key = "SYS_MENU_2-1-3_preview_mes_5_1_f", .text = u"52"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
};

TEST_F(CraftPanelsTest, TheQpCounterIsDisabledOnlyBelowTheNeed) {
  D2aTask* task = loadFile("test_craft_material_00.d2b");
  D2aObjCraftMaterialPanel panel(task, false);
  ASSERT_EQ(panel.rowCount(), 2u);
  CraftMaterialRow row;
  row.skillId = 12;
  row.enough = 1;
  struct Case {
    std::int32_t held, needed, state;
    const char16_t* heldText;
  };
  // Having exactly the needed amount is enough: 500 of 500 plays state 0, and one less plays state
  // 1. The third case follows the shortage on purpose, to show that the counter returns from state
  // 1 to 0.
  const Case cases[] = {{500, 500, 0, u"500"}, {499, 500, 1, u"499"}, {900, 500, 0, u"900"}};
  for (const Case& c : cases) {
    panel.setCraftInfo({.qpHeld = c.held, .qpNeeded = c.needed, .rowCount = 1, .rows = &row});
    EXPECT_EQ(playingState(panel.qpCounter()), c.state) << c.held;
    EXPECT_EQ(messageText(panel.qpCounter().task(), "m_qp_number_00"), c.heldText);
  }
  EXPECT_EQ(messageText(panel.qpCounter().task(), "m_qp_need_number_00"), u"500");

  // Without rows nothing changes.
  panel.setCraftInfo({.qpHeld = 1, .qpNeeded = 2, .rowCount = 3, .rows = nullptr});
  // Holding 1 of 2 would play state 1, so state 0 shows that a record with null rows is dropped as
  // a whole, its QP amounts included, even though it claims three rows.
  EXPECT_EQ(playingState(panel.qpCounter()), 0);
  // The argument is the held QP to keep showing, while the needed amount is emptied.
  panel.clearCraftInfo(77);
  EXPECT_EQ(messageText(panel.qpCounter().task(), "m_qp_number_00"), u"77");
  EXPECT_EQ(messageText(panel.qpCounter().task(), "m_qp_need_number_00"), u"");
}

TEST_F(CraftPanelsTest, MaterialRowsShowTheirSkillAndEnoughState) {
  useWorkshopTexts();
  D2aTask* task = loadFile("test_craft_material_00.d2b");
  D2aObjCraftMaterialPanel panel(task, false);
  D2aTask* first = panel.row(0).task();
  D2aTask* second = panel.row(1).task();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Each row needs a task of its own; on a shared one, the texts of the second row would overwrite
  // those of the first.
  ASSERT_NE(first, second);
  EXPECT_FLOAT_EQ(objectPos(first, "t_grayout_00", 4), -10.0f);
  EXPECT_FLOAT_EQ(objectPos(panel.row(0).item().task(), "com_g_icon_iskill_00", 4), -5000.0f);
  EXPECT_TRUE(panel.row(0).item().isState(0));
  // A marker that reveals any write to the second row while the record covers only the first.
  second->setText("m_resource_have_00", u"untouched");

  CraftMaterialRow rows[3];
  rows[0].skillId = 31;
  rows[0].level = 2;
  rows[0].held = 4;
  rows[0].equipped = 1;
  rows[0].enough = 0;
  rows[0].name = ovn::SimpleStringWide(u"Iron Will");
  panel.setCraftInfo({.qpHeld = 10, .qpNeeded = 5, .rowCount = 1, .rows = rows});
  // The text is joined from the database's possession caption, its colon and the held count,
  // giving "Owned" + ":" + "4".
  EXPECT_EQ(messageText(first, "m_resource_have_00"), u"Owned:4");
  // Both tokens of the pattern take the equipped count of 1.
  EXPECT_EQ(messageText(first, "m_resource_have_01"), u"(1 equipped, 1 in use)");
  EXPECT_EQ(messageText(panel.row(0).item().task(), "m_name_00_anim"), u"<$14>Iron Will</>");
  EXPECT_EQ(panel.row(0).item().icon().skillId(), 31);
  // The state runs opposite to the flag: enough 0 plays state 1, and enough 1 plays state 0, as
  // the second row shows below.
  EXPECT_EQ(playingState(panel.row(0)), 1);
  // A record of one row leaves the second row as it was.
  EXPECT_EQ(messageText(second, "m_resource_have_00"), u"untouched");

  // A row without a skill is cleared but still takes its enough state.
  rows[1].skillId = 0;
  rows[1].enough = 1;
  rows[2].skillId = 40;  // past the panel's rows: not read
  // Three records meet a panel of two rows, so the count is cut to the rows that exist and the
  // third record is left alone. The first row simply receives its record again.
  panel.setCraftInfo({.qpHeld = 10, .qpNeeded = 5, .rowCount = 3, .rows = rows});
  EXPECT_EQ(messageText(second, "m_resource_have_00"), u"");
  // An empty row still runs through the pattern, with both tokens replaced by nothing. That is why
  // the brackets and the two spaces before "in use" remain, where the possession text is fully
  // empty.
  EXPECT_EQ(messageText(second, "m_resource_have_01"), u"( equipped,  in use)");
  // The name's markup is written around an empty name as well.
  EXPECT_EQ(messageText(panel.row(1).item().task(), "m_name_00_anim"), u"<$14></>");
  EXPECT_EQ(playingState(panel.row(1)), 0);

  // The 3 is the held QP again, not a number of rows; the first row is emptied in the same way as
  // a row without a skill.
  panel.clearCraftInfo(3);
  EXPECT_EQ(messageText(first, "m_resource_have_00"), u"");
  EXPECT_EQ(messageText(first, "m_resource_have_01"), u"( equipped,  in use)");
}

TEST_F(CraftPanelsTest, TheDisassemblyPanelShowsOneEntryUnderItsKindCaption) {
  useWorkshopTexts();
  D2aTask* task = loadFile("test_disassemble_item_00.d2b");
  D2aObjDisassembleItemPanel panel(task, true);
  EXPECT_EQ(messageText(task, "m_caption_page_00"), u"Disassemble");
  ASSERT_NE(panel.talismanEntry().task(), nullptr);
  ASSERT_NE(panel.skillEntry().task(), nullptr);

  // Showing an entry does three things together: it sets the caption of its kind, fills and
  // displays its own entry, and hides the other one. The equipped flag of 1 also brings up the
  // icon's equip mark.
  panel.showTalismanItem({.name = u"Charm", .codeKind = 2, .equipped = 1, .alternate = 0});
  EXPECT_EQ(messageText(task, "m_caption_00"), u"Talisman");
  EXPECT_EQ(messageText(panel.talismanEntry().task(), "m_name_00"), u"Charm");
  EXPECT_EQ(panel.talismanEntry().icon().codeKind(), 2);
  EXPECT_TRUE(panel.talismanEntry().icon().equipMark().isDisplayed());
  EXPECT_TRUE(panel.talismanEntry().isDisplayed());
  EXPECT_FALSE(panel.skillEntry().isDisplayed());

  // Coming straight from the talisman, this checks that the switch hides the entry shown before;
  // otherwise both would be visible at once.
  panel.showSkillItem({.skillId = 21, .level = 3, .equipped = 0, .name = u"Swift", .detail = u"Faster"});
  EXPECT_EQ(messageText(task, "m_caption_00"), u"Install skill");
  EXPECT_FALSE(panel.talismanEntry().isDisplayed());
  EXPECT_TRUE(panel.skillEntry().isDisplayed());
  EXPECT_EQ(messageText(panel.skillEntry().task(), "m_name_00"), u"Swift");
  EXPECT_EQ(messageText(panel.skillEntry().task(), "m_detail_00"), u"Faster");
  EXPECT_EQ(panel.skillEntry().icon().skillId(), 21);

  // Another kind changes nothing; the clear empties the caption.
  panel.setItemKindCaption(2);
  // Kind 2 has no caption, and an unknown kind keeps the previous caption instead of emptying it.
  EXPECT_EQ(messageText(task, "m_caption_00"), u"Install skill");
  panel.clearItemPanel();
  EXPECT_EQ(messageText(task, "m_caption_00"), u"");
  EXPECT_FALSE(panel.skillEntry().isDisplayed());
  panel.update(1.0f / 30.0f);
}

TEST_F(CraftPanelsTest, TheMasterProfileShowsTheTextsOfItsGender) {
  useWorkshopTexts();
  D2aTask* task = loadFile("test_master_profile_00.d2b");
  // The fixed captions and colons are written at construction; the gender, height and weight texts
  // follow only with setMasterProfile.
  D2aObjMasterProfile profile(task);
  EXPECT_EQ(messageText(task, "m_msg_master_00"), u"Master");
  EXPECT_EQ(messageText(task, "m_colon_03"), u":");
  struct Case {
    std::int32_t gender;
    const char16_t *shown, *height, *weight;
  };
  // Only gender 1 selects the female texts, and any other value tried here, such as 2, falls back
  // to the male ones. The female case comes first, so the next one has to replace all three texts.
  const Case cases[] = {{1, u"female", u"165", u"52"}, {0, u"male", u"180", u"70"}, {2, u"male", u"180", u"70"}};
  for (const Case& c : cases) {
    profile.setMasterProfile(c.gender, u"Ritsuka");
    EXPECT_EQ(messageText(task, "m_name_master_00"), u"Ritsuka");
    EXPECT_EQ(messageText(task, "m_gender_00"), c.shown) << c.gender;
    EXPECT_EQ(messageText(task, "m_height_number_00"), c.height) << c.gender;
    EXPECT_EQ(messageText(task, "m_weight_number_00"), c.weight) << c.gender;
  }
}

TEST_F(CraftPanelsTest, PanelsWithoutTheDatabaseOrALayoutWriteNothingOfIt) {
  D2aTask* task = loadFile("test_qp_panel_00.d2b");
  task->setText("m_caption_00", u"layout");
  D2aObjQpPanel panel(task, true);
  EXPECT_EQ(messageText(task, "m_caption_00"), u"layout");
  // The QP panel's counter is in state 0 with its held number hidden from the start, with or
  // without captions.
  EXPECT_TRUE(panel.counter().isState(0));
  EXPECT_FALSE(test::objectVisible(panel.counter().task(), "m_qp_number_00"));
  D2aTask* entryTask = loadFile("basecamp_p_disassemble_item_iskill_00.d2b");
  D2aObjSkillEntry entry(entryTask);
  EXPECT_FALSE(entry.icon().equipMark().isDisplayed());
  // A null name is accepted and leaves an empty text, while the rest of the record, such as the
  // equip mark, is still applied.
  entry.setSkillEntry({.skillId = 5, .level = 1, .equipped = 1, .name = nullptr, .detail = u"d"});
  EXPECT_TRUE(entry.icon().equipMark().isDisplayed());
  EXPECT_EQ(messageText(entryTask, "m_name_00"), u"");
  D2aTask* materialTask = loadFile("basecamp_g_craft_item_iskill_00.d2b");
  D2aObjCraftMaterial material(materialTask);
  materialTask->setText("m_resource_have_01", u"kept");
  // The equip text is built from a database pattern. Without the database there is nothing to fill
  // in, so the old text stays instead of being emptied.
  material.setEquipNum(3, false);
  EXPECT_EQ(messageText(materialTask, "m_resource_have_01"), u"kept");

  // Panels on a null task must get through construction, captions requested, and then through a
  // full record. No expectation follows; it is enough that the calls return.
  D2aObjCraftMaterialPanel bare(nullptr, true);
  CraftMaterialRow row;
  row.skillId = 1;
  bare.setCraftInfo({.qpHeld = 1, .qpNeeded = 2, .rowCount = 1, .rows = &row});
  D2aObjDisassembleItemPanel bareItem(nullptr, true);
  bareItem.showSkillItem({});
  D2aObjMasterProfile bareProfile(nullptr);
  bareProfile.setMasterProfile(1, u"x");
}

}  // namespace craft_panels_test
}  // namespace vask
