/*
 * Checks how menu numbers become text keys, and how a common button drives the parts of a sample
 * menu layout. The key tests need no layout, and one of them relies on there being no text
 * database. The fixture loads the main layout afresh for each test, and the buttons built over it
 * write into that shared layout, so results are read from the layout's objects and playing labels.
 * State changes are requested with setState and carried on by update. Tests that change the
 * language or create the text database undo it at their end, since both are global.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/menu_text_keys.h"
#include "game/ui/ui_layout_utility.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace {

// Levels are joined with dashes up to the first negative one, and the zero-based index is written
// one higher. So {3, -1, 2, 4} with index 4 gives "SYS_MENU_3_button_5": the 2 and 4 behind the -1
// do not count. A number that starts with a negative level gives two empty keys.
TEST(MenuTextKeys, TheNumberUpToItsFirstNegativeLevelNamesTheKeys) {
  struct Case {
    MenuNumber number;
    std::int32_t index;
    const char* name;
    const char* info;
  };
  const Case cases[] = {
      {{{7, -1, -1, -1}}, 0, "SYS_MENU_7_button_1", "SYS_MENU_7_INFO_1"},
      {{{3, -1, 2, 4}}, 4, "SYS_MENU_3_button_5", "SYS_MENU_3_INFO_5"},
      {menuIdToNumber(1), 2, "SYS_MENU_0-5_button_3", "SYS_MENU_0-5_INFO_3"},
      {menuIdToNumber(6), 0, "SYS_MENU_1-2-1_button_1", "SYS_MENU_1-2-1_INFO_1"},
      {menuIdToNumber(23), 8, "SYS_MENU_2-1-1-1_button_9", "SYS_MENU_2-1-1-1_INFO_9"},
      {{{-1, 2, 3, 4}}, 0, "", ""},
  };
  for (const Case& c : cases) {
    char name[64];
    char info[64];
    // One size is passed for both buffers, so they must be equally large.
    formatMenuTextKeys(c.number, c.index, name, info, sizeof(name));
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(info, c.info);
  }
  EXPECT_EQ(menuNumberDepth({{3, -1, 2, 4}}), 1);
}

TEST(MenuTextKeys, WithoutTheTextDatabaseTheTextsStay) {
  ovn::SimpleStringWide name(u"kept");
  ovn::SimpleStringWide info(u"also");
  buildMenuTextKeys(0, 1, name, info);
  EXPECT_TRUE(name.equals(u"kept"));
  EXPECT_TRUE(info.equals(u"also"));
}

class CommonButtonTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles()) addFile(file.name, file.bytes);
    main_ = loadFile("com_g_btn_menu_00.d2b");
    ASSERT_EQ(main_->childCount(), 3u);
  }
  // Returns "?" for an object that is missing or has no key, which keeps that case apart from a
  // text that is empty. The cast is unchecked, so the name must be that of a message object.
  static std::u16string textOf(ovn::D2aTask* task, const char* object) {
    const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  // Runs updates until the button rests in state (at most 100).
  void runTo(D2aCommonButton& button, std::int32_t state) {
    // The limit can end the loop before the state is reached, so a caller has to check the state
    // afterwards.
    for (int i = 0; i < 100 && button.state() != state; ++i) button.update(1.0f / 30.0f);
  }
  ovn::D2aTask* main_ = nullptr;
};

TEST_F(CommonButtonTest, TheBadgeShowsTheCountClampedAndHidesAtZero) {
  D2aCommonButton button(main_, 3, {}, false);
  ASSERT_NE(button.badgePart(), nullptr);
  struct Case {
    std::int32_t count;
    bool shown;
    const char16_t* text;
  };
  // The badge has room for two digits: 150 is shown as 99. A negative count hides it just as zero
  // does.
  const Case cases[] = {{150, true, u"99"}, {7, true, u"7"}, {-5, false, nullptr}, {0, false, nullptr}};
  for (const Case& c : cases) {
    button.setNewCount(c.count);
    button.update(0.0f);
    EXPECT_EQ((button.badgePart()->flags_ & ovn::D2aTask::kFlagDisplay) != 0, c.shown) << c.count;
    if (c.text) {
      EXPECT_EQ(textOf(button.badgePart(), "m_number_00"), c.text);
    }
  }
}

TEST_F(CommonButtonTest, AnActiveRequestWhileActiveNeedsForceAndThenRestarts) {
  D2aCommonButton button(main_, 0, {}, false);
  button.setState(5, false);
  runTo(button, 6);
  ASSERT_EQ(button.state(), 6);
  EXPECT_TRUE(button.buttonPart()->isPlayingLabel("loop_active"));
  EXPECT_TRUE(button.cursorPart()->isPlayingLabel("loop"));
  // Moves the loop off its first frame, so that an unwanted restart would show as a changed frame.
  button.update(0.2f);
  const float frame = button.buttonPart()->frame();
  button.setState(5, false);
  EXPECT_EQ(button.state(), 6);
  EXPECT_EQ(button.buttonPart()->frame(), frame);
  button.setState(5, true);
  EXPECT_EQ(button.state(), 5);
  EXPECT_TRUE(button.buttonPart()->isPlayingLabel("to_active"));
  EXPECT_EQ(button.buttonPart()->frame(), 15.0f);
  EXPECT_TRUE(button.cursorPart()->isPlayingLabel("in"));
  EXPECT_EQ(button.cursorPart()->frame(), 0.0f);
  EXPECT_FALSE(button.isStateDone(5));
  // A state counts as done when the button is not in it: it is in 5 here, so 3 is done.
  EXPECT_TRUE(button.isStateDone(3));
}

TEST_F(CommonButtonTest, APressReachesTheActiveLoopWithoutTheReleaseLabels) {
  D2aCommonButton button(main_, 0, {}, false);
  button.setState(6, false);
  button.setState(7, false);
  EXPECT_FALSE(button.isStateDone(7));
  int updates = 0;
  // The press goes from 7 through 8 to 6. The loop ends as soon as the button has left 7, which is
  // why 8 is seen before 6.
  while (!button.isStateDone(7) && updates < 100) {
    button.update(1.0f / 30.0f);
    ++updates;
  }
  // The update that ended "exe_active_btndown" moved to 8; one more rests in 6.
  EXPECT_EQ(button.state(), 8);
  button.update(1.0f / 30.0f);
  EXPECT_EQ(button.state(), 6);
  EXPECT_TRUE(button.buttonPart()->isPlayingLabel("loop_active"));
  EXPECT_TRUE(button.mainPart()->isPlayingLabel("loop"));
  EXPECT_FALSE(button.isPlayingStateLabel(8));
}

TEST_F(CommonButtonTest, ATaggedNameIsShownWithoutItsTagsInTheShadowOnly) {
  ovn::TextDatabaseSystem::createInstance();
  D2aCommonButton button(main_, 0, {}, false);
  const char* others[] = {"m_name_disable_00_anim", "m_name_passive_00_anim", "m_name_active_00_anim"};
  // Only a recognised tag is removed, and only for the shadow object; the "<b>" further down is no
  // such tag and stays in the shadow too.
  button.setText(u"<$01>S</>tory");
  EXPECT_EQ(textOf(button.buttonPart(), "m_name_passive_shadow_00_anim"), u"Story");
  for (const char* name : others) EXPECT_EQ(textOf(button.buttonPart(), name), u"<$01>S</>tory") << name;
  button.setText(u"a <b> c");
  EXPECT_EQ(textOf(button.buttonPart(), "m_name_passive_shadow_00_anim"), u"a <b> c");
  // The instance would outlive this test, and WithoutTheTextDatabaseTheTextsStay needs there to be
  // none.
  ovn::TextDatabaseSystem::destroyInstance();
}

TEST_F(CommonButtonTest, OnlyTheCommonStyleWidensTheNameInTheUsLanguage) {
  const std::int32_t language = ovn::getLanguageIndex();
  ovn::setLanguageIndex(1);
  ovn::D2aTask* part = main_->getChild(0);
  const ovn::D2aCommon* name = part->data().findObjectByHash(ovn::crc32String("n_name"));
  // Both buttons work on the same name object, so the main menu style is built and read first.
  // After the common style the key holds 1.3, and the untouched 100 could no longer be seen.
  D2aCommonButton mainMenu(main_, 0, {}, true);
  EXPECT_EQ(name->varPos.channels[2].keyAt(0)->value, 100.0f);
  D2aCommonButton common(main_, 0, {}, false);
  EXPECT_FLOAT_EQ(name->varPos.channels[2].keyAt(0)->value, 1.3f);
  EXPECT_FLOAT_EQ(name->varPos.channels[3].keyAt(0)->value, 1.3f);
  ovn::setLanguageIndex(static_cast<std::uint32_t>(language));
}

TEST(CommonButton, WithoutALayoutEverythingIsSkipped) {
  D2aCommonButton button(nullptr, 4, {}, false);
  button.setState(5, true);
  button.update(1.0f);
  button.draw();
  button.setText(u"x");
  EXPECT_EQ(button.setButtonDisplay(true), nullptr);
  EXPECT_EQ(button.getActiveBgAlpha(), 0.0f);
  // With no layout there is no label to wait for, so even the state just requested is done at
  // once.
  EXPECT_TRUE(button.isStateDone(5));
  EXPECT_EQ(button.id(), 4);
}

}  // namespace
}  // namespace vask
