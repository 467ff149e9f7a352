/*
 * Checks the multiplayer settings panel by building real layout files, wrapping the loaded panel
 * in the widget and reading the keys back out of the layout objects. Each test calls load with a
 * row count first, because panel_ stays null until then. Captions come from the text database
 * singleton, so the test that needs them fills it before the widget is constructed, and TearDown
 * destroys it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_obj_multi_setting.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

class MultiSettingTest : public test::D2aLayoutFiles {
protected:
  void load(std::int32_t rows) {
    ovn::test::MenuLayoutOptions options;
    options.settingRows = rows;
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name, file.bytes);
    panel_ = loadFile("multi_g_setting_00.d2b");
    ASSERT_EQ(panel_->childCount(), 3u);
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  static std::u16string textOf(ovn::D2aTask* task, const char* object) {
    const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
    // A message without a key reads as "?", so it can't be mistaken for a message whose text was
    // set to empty.
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  ovn::D2aTask* panel_ = nullptr;
};

TEST_F(MultiSettingTest, FiveRowsEvenWhenTheLayoutHasThree) {
  load(3);
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
      {{.key = "SYS_COMMON_index_hidden", .text = u"???"}, {.key = "SYS_COMMON_index_player", .text = u"Hero"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  D2aObjMultiSetting setting(panel_);
  ASSERT_EQ(setting.list().rowCount(), 5);
  // The layout has setting rows 0 to 2, so row 3 is the first one the list keeps without a task
  // behind it.
  EXPECT_EQ(setting.list().row(3)->task(), nullptr);
  setting.list().setDefaultCaptions();
  ovn::D2aTask* first = setting.list().row(0)->task();
  EXPECT_EQ(textOf(first, "m_caption_00"), u"Hero");
  setting.setPlayerHero(-1);
  // Hero -1 isn't left blank: the row shows the database's hidden text.
  EXPECT_EQ(textOf(first, "m_setting_name_00_anim"), u"???");
  setting.setTalisman(u"charm");
  setting.setCostume(u"dress");
  setting.setActiveSkillSet(u"set A");
  EXPECT_EQ(textOf(setting.list().row(1)->task(), "m_setting_name_00_anim"), u"<olfont>set A</olfont>");
  EXPECT_FALSE(setting.list().isValidRow(5));
}

TEST_F(MultiSettingTest, PrioritiesAndTheSelectionsButtons) {
  load(5);
  D2aObjMultiSetting setting(panel_);
  setting.setAccountPriority(5100.0f);
  const ovn::D2aCommon* plate = panel_->data().findObjectByHash(ovn::crc32String("multi_p_detail_account_00"));
  // The key isn't the number passed in: 5100 arrives on the plate as 100.
  EXPECT_EQ(plate->varPos.channels[4].keyAt(0)->value, 100.0f);
  setting.setAccountName(nullptr);
  EXPECT_EQ(textOf(setting.account().task(), "m_psn_id_00"), u"");
  setting.select(2);
  // Selection numbers run one ahead of the list's rows here: selection 2 is row 1, and
  // isPressing(2) below reads that same row.
  EXPECT_TRUE(setting.list().isRowState(1, D2aObjActivePassiveButton::kToActive));
  EXPECT_TRUE(setting.list().isRowState(0, D2aObjActivePassiveButton::kLoopPassive));
  EXPECT_TRUE(setting.rule().isState(D2aObjActivePassiveButton::kLoopPassive));
  EXPECT_FALSE(setting.isPressing(2));
  setting.list().setRowState(1, D2aObjActivePassiveButton::kPressDown);
  EXPECT_TRUE(setting.isPressing(2));
}

}  // namespace
}  // namespace vask
