// The list window over the sample tree's list layouts and the pad
// stand-in: its default geometry, a caption without the tab keys that
// stays inside the window, the wrap at the grid's first and last
// rows, an empty list that only reports the tab keys, the new marks the
// cursor clears, the scroll bar against the entries, the open animation
// the list follows, and a window whose layout fails, which still ends its
// load.
#include "game/ui/d2a_flexible_list_menu.h"

#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/input_window.h"
#include "tests/support/list_layout_writer.h"

namespace vask {
namespace {

namespace board = platform::input::board;
constexpr float kWindowDt = 1.0f / 30.0f;

class D2aFlexibleListMenuTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    ovn::CPAD::create(0);
    pad_ = board::plugXInputPad();
    padFrame();
  }
  void TearDown() override {
    board::unplug(pad_);
    ovn::CPAD::destroy();
    D2aLayoutFiles::TearDown();
  }
  static void padFrame() {
    ovn::WindowSettings::PadUpdate update = ovn::WindowSettings::padUpdate();
    ASSERT_NE(update, nullptr);
    update();
  }
  static bool load(D2aFlexibleListMenu& menu) {
    for (int pass = 0; pass < 400; ++pass) {
      if (!menu.updateLoading()) return true;
      ovn::Loader::getInstance()->update();
    }
    return false;
  }
  static FlexibleListRecords entries(std::int32_t count) {
    FlexibleListRecords records;
    for (std::int32_t i = 0; i < count; ++i) records.push(FlexibleListItemData());
    return records;
  }
  // One frame with the pad's buttons held: the menu reads the press, then
  // the move is carried out.
  void press(D2aFlexibleListMenu& menu, std::uint16_t buttons) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = buttons;
    board::setGamepad(pad_, gamepad);
    padFrame();
    menu.updateInput();
    board::setGamepad(pad_, platform::input::XInputGamepad{});
    padFrame();
    for (int frame = 0; frame < 10; ++frame) menu.update(kWindowDt);
  }
  static float key(ovn::D2aTask* task, const char* name, std::int32_t channel, std::int32_t n = 0) {
    const ovn::D2aVarPos* pos = task ? task->findObjectVarPosNth(ovn::crc32String(name), n) : nullptr;
    return pos ? pos->channels[channel].evaluate(0.0f) : -1.0f;
  }

  ovn::test::InputWindow window_;
  board::PadId pad_ = 0;
};

TEST_F(D2aFlexibleListMenuTest, DefaultsShowFourteenRowsInAWindowAt82And110) {
  D2aFlexibleListScrollMenu menu;
  ASSERT_TRUE(load(menu));
  ASSERT_NE(menu.list(), nullptr);
  EXPECT_EQ(menu.list()->rows(), 14);
  EXPECT_EQ(menu.list()->itemCount(), 18);
  ovn::D2aTask* layout = menu.layout();
  EXPECT_FLOAT_EQ(key(layout, "_root_", 0), 82.0f);
  EXPECT_FLOAT_EQ(key(layout, "_root_", 1), 110.0f);
  // The key help follows the window's 866 and the caption background its
  // 866 - 192.
  EXPECT_FLOAT_EQ(key(layout, "list_p_btn_keyhelp_00", 0, 0), 790.0f * (866.0f - 40.0f) / 820.0f);
  EXPECT_FLOAT_EQ(key(layout, "list_p_btn_keyhelp_00", 0, 1), 830.0f * (866.0f - 40.0f) / 820.0f);
  EXPECT_FLOAT_EQ(key(layout->findChild("list_p_caption_00", 0), "t_bg_00", 2), 674.0f);
  // Rows 40 apart, the band 14 rows high: it begins under the caption band
  // (48 high at the window's top) and ends on the window's ground, whose
  // foot the fourteenth row does not pass.
  EXPECT_FLOAT_EQ(menu.list()->itemHeight(), 40.0f);
  EXPECT_FLOAT_EQ(menu.list()->getViewBottom() - menu.list()->getViewTop(), 14.0f * 40.0f);
  EXPECT_FLOAT_EQ(menu.list()->getFirstRowY(), menu.list()->getViewTop() + 20.0f);
  EXPECT_GE(menu.list()->getViewTop(), 110.0f + 48.0f);
  EXPECT_LE(menu.list()->getViewBottom(), 110.0f + key(layout, "n_list_window_anim", 3));
  EXPECT_FALSE(menu.updateLoading());

  // The scroll bar shows only when the entries do not fit.
  ovn::D2aTask* bar = layout->findChild("com_p_scrollbar_00", 0);
  menu.setItems(entries(5), 0, true);
  menu.update(kWindowDt);
  EXPECT_EQ(bar->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  menu.setItems(entries(30), 0, true);
  menu.update(kWindowDt);
  EXPECT_NE(bar->flags_ & ovn::D2aTask::kFlagDisplay, 0);
}

TEST_F(D2aFlexibleListMenuTest, ACaptionWithoutTheTabKeysEndsAtTheWindowsRightEdge) {
  // The sample caption stands 100 in from the window's left edge; the
  // window's ground and top rule span the window's width, 866 x scale x
  // width factor, and cover nothing right of it.
  struct Case {
    float scale, widthFactor;
  };
  for (const Case c : {Case{1.0f, 1.0f}, Case{1.0f, 0.8f}, Case{0.64f, 1.1294746f}}) {
    FlexibleListMenuParams params;
    params.showTabKeyHelp = 0;
    params.scale[0] = c.scale;
    params.widthFactor = c.widthFactor;
    D2aFlexibleListScrollMenu menu(params);
    ASSERT_TRUE(load(menu));
    const float width = 866.0f * c.scale * c.widthFactor;
    ovn::D2aTask* caption = menu.layout()->findChild("list_p_caption_00", 0);
    EXPECT_FLOAT_EQ(key(caption, "t_bg_00", 2), width - 100.0f) << c.scale;
    EXPECT_FLOAT_EQ(key(caption, "t_line_00", 2), width - 100.0f) << c.scale;
    EXPECT_FLOAT_EQ(key(menu.layout(), "n_list_window_anim", 2), width) << c.scale;
    EXPECT_FLOAT_EQ(key(menu.layout(), "n_frame_anim", 2), width) << c.scale;
  }
}

TEST_F(D2aFlexibleListMenuTest, UpAndDownWrapToTheOtherEndInTheSameColumn) {
  FlexibleListMenuParams params;
  params.columns = 3;
  D2aFlexibleListScrollMenu menu(params);
  ASSERT_TRUE(load(menu));
  struct Case {
    std::int32_t from;
    std::uint16_t button;
    std::int32_t to;
  };
  const Case cases[] = {{1, platform::input::kXInputDpadUp, 7},
                        {2, platform::input::kXInputDpadUp, 5},
                        {7, platform::input::kXInputDpadDown, 1},
                        {5, platform::input::kXInputDpadDown, 2},
                        {4, platform::input::kXInputDpadDown, 7}};
  // The first entries set the list up even without a rebuild.
  menu.setItems(entries(8), 4, false);
  EXPECT_EQ(menu.getCurrentId(), 4);
  EXPECT_EQ(menu.list()->getItemId(5), 5);
  for (const Case& c : cases) {
    menu.setItems(entries(8), c.from, true);
    EXPECT_EQ(menu.getCurrentId(), c.from);
    press(menu, c.button);
    EXPECT_EQ(menu.getCurrentId(), c.to) << "from " << c.from;
    EXPECT_TRUE(menu.isMoveAction());
  }
}

TEST_F(D2aFlexibleListMenuTest, EmptyListIgnoresMovesAndDecideButReportsTheTabs) {
  D2aFlexibleListScrollMenu menu;
  ASSERT_TRUE(load(menu));
  menu.setItems(entries(0), 0, true);
  played();
  for (std::uint16_t button : {platform::input::kXInputDpadDown, platform::input::kXInputDpadUp,
                               platform::input::kXInputDpadRight, platform::input::kXInputB}) {
    press(menu, button);
    EXPECT_EQ(menu.lastAction(), D2aFlexibleListMenu::kActionNone) << button;
    EXPECT_FALSE(menu.isDecided());
  }
  EXPECT_EQ(played().count, 0u);
  press(menu, platform::input::kXInputLeftShoulder);
  EXPECT_EQ(menu.lastAction(), D2aFlexibleListMenu::kActionTabPrevious);
  EXPECT_EQ(played().last, "SYS_CURSOLE");
  // The key help's press (down, then up: 10 frames) has played.
  EXPECT_TRUE(menu.frame().keyHelp(0).isState(D2aObjLoopPushButton::kPressUp) || menu.frame().keyHelp(0).ended_);
  press(menu, platform::input::kXInputRightShoulder);
  EXPECT_EQ(menu.lastAction(), D2aFlexibleListMenu::kActionTabNext);
  // Disabled tab keys are not read.
  menu.setTabKeysEnabled(false);
  press(menu, platform::input::kXInputRightShoulder);
  EXPECT_EQ(menu.lastAction(), D2aFlexibleListMenu::kActionNone);
}

TEST_F(D2aFlexibleListMenuTest, LeavingOrDecidingAnEntryClearsItsNewMark) {
  D2aFlexibleListScrollMenu menu;
  ASSERT_TRUE(load(menu));
  FlexibleListRecords records = entries(4);
  for (FlexibleListItemData& entry : records) entry.isNew = 1;
  menu.setItems(records, 0, true);
  press(menu, platform::input::kXInputDpadDown);
  EXPECT_EQ(menu.getCurrentId(), 1);
  EXPECT_FALSE(menu.isItemNew(0));
  EXPECT_TRUE(menu.isItemNew(1));
  press(menu, platform::input::kXInputB);
  EXPECT_TRUE(menu.isDecided());
  EXPECT_FALSE(menu.isItemNew(1));
  EXPECT_TRUE(menu.isItemNew(2));
  EXPECT_FALSE(menu.isItemNew(4));
  EXPECT_FALSE(menu.isItemNew(-1));
}

TEST_F(D2aFlexibleListMenuTest, NewEntriesKeepTheCursorUnlessTheViewShowedTheEnd) {
  D2aFlexibleListScrollMenu menu;
  ASSERT_TRUE(load(menu));
  menu.setItems(entries(20), 3, true);
  menu.setItems(entries(25), -1, false);
  EXPECT_EQ(menu.getCurrentId(), 3);
  EXPECT_EQ(menu.list()->total(), 25);
  EXPECT_EQ(menu.list()->firstVisibleId(), 2);  // the row above the cursor on top
  // At the end of the list the list is set up again around the cursor.
  menu.setItems(entries(20), 19, true);
  EXPECT_EQ(menu.list()->firstVisibleId(), 6);
  menu.setItems(entries(25), 19, false);
  EXPECT_EQ(menu.getCurrentId(), 19);
  EXPECT_EQ(menu.list()->total(), 25);
  EXPECT_TRUE(menu.list()->getItem(menu.list()->cursor())->isFullyVisible());
}

TEST_F(D2aFlexibleListMenuTest, ListFadesInWithTheWindow) {
  D2aFlexibleListScrollMenu menu;
  ASSERT_TRUE(load(menu));
  menu.setItems(entries(3), 0, true);
  EXPECT_FLOAT_EQ(menu.getOpenRate(), 0.0f);
  menu.open();
  EXPECT_TRUE(menu.isWindowState(D2aObjSimpleInLoopOut2::kIn));
  for (int frame = 0; frame < 15; ++frame) menu.update(kWindowDt);
  EXPECT_TRUE(menu.isWindowState(D2aObjSimpleInLoopOut2::kLoop));
  EXPECT_FLOAT_EQ(menu.getOpenRate(), 1.0f);
  float color[4];
  menu.list()->itemLayout(0)->getObjectColor(ovn::crc32String("_root_"), color);
  EXPECT_FLOAT_EQ(color[3], 1.0f);
  menu.close();
  for (int frame = 0; frame < 5; ++frame) menu.update(kWindowDt);
  EXPECT_LT(menu.getOpenRate(), 1.0f);
  EXPECT_GT(menu.getOpenRate(), 0.0f);
}

TEST_F(D2aFlexibleListMenuTest, WindowWhoseLayoutFailsStillEndsItsLoad) {
  platform::file::clearMemoryFiles();
  D2aFlexibleListScrollMenu menu;
  ASSERT_TRUE(load(menu));
  EXPECT_EQ(menu.layout(), nullptr);
  menu.setItems(entries(3), 0, true);
  menu.open();
  press(menu, platform::input::kXInputDpadDown);
  menu.draw();
  EXPECT_FLOAT_EQ(menu.getOpenRate(), 1.0f);
  EXPECT_FALSE(menu.isDecided());
}

}  // namespace
}  // namespace vask
