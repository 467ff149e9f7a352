// The game booted in this process over the sample tree reaches the main
// menu, whose loading step has loaded the option pages' list view from the
// tree: the window, its scroll bar and ten rows. A page of the option item
// table then opens on it, the pad moves down and changes the second row's
// value, the values go back to the page and the view closes. The
// controller screen loads its popup from the tree, shows the controller
// page on the view and opens the pad rows. The save and load list loads its
// screen, detail panel and list window from the tree and shows a slot; the
// pad diagram loads its picture and popup and stores the table back.
// Nothing is reported.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/d2a_other_option_controller.h"
#include "game/menu/option/d2a_pad_diagram_option_controller.h"
#include "game/menu/option/d2a_save_load_list.h"
#include "game/ui/d2a_typed_lists.h"
#include "game/menu/option/option_list_item_data.h"
#include "platform/input/input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

class OptionListBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    OptionListItemData::destroyInstance();
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
  // The button down for a frame (the view's input read in between), then up.
  void press(SampleBoot& boot, D2aOptionMenuList& view, std::uint16_t button) {
    for (bool down : {true, false}) {
      platform::input::XInputGamepad gamepad;
      gamepad.buttons = down ? button : 0;
      board::setGamepad(pad_, gamepad);
      boot.runUntil([] { return false; }, 1);
      view.update(1.0f / 30.0f);
      view.updateInput();
      view.draw();
      boot.runUntil([] { return false; }, 2);
    }
  }
  board::PadId pad_ = 0;
};

TEST_F(OptionListBoot, TheMainMenuLoadsTheListViewFromTheTreeAndAPageRunsOnIt) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.startMainMenu(SampleBoot::kLoadFrames));
  pad_ = board::plugXInputPad();
  ASSERT_NE(pad_, 0u);
  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive;
      },
      3000));
  D2aOptionMenuList* view = D2aOptionMenuList::getInstance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->state(), D2aOptionMenuList::kReady);
  EXPECT_EQ(view->list().itemCount(), D2aOptionMenuList::kWidgetCount);
  EXPECT_GT(view->rowPitch(), 0.0f);
  ASSERT_NE(view->scrollBar().bar(), nullptr);

  // The game page's items from the item table, as a page hands them over.
  OptionListItemData* items = OptionListItemData::createInstance();
  ASSERT_NE(items, nullptr);
  OptionEntries entries;
  items->buildPageList(entries, 41);
  ASSERT_GT(entries.count(), 1u);
  view->setItems(entries);
  view->open(0);
  for (int i = 0; i < 200 && view->isAnimating(0); ++i) {
    boot.runUntil([] { return false; }, 1);
    view->update(1.0f / 30.0f);
  }
  ASSERT_FALSE(view->isAnimating(0));
  for (int i = 0; i < 30 && !view->list().areItemsLoaded(); ++i) press(boot, *view, 0);
  EXPECT_EQ(view->list().cursorEntry(), 0);
  press(boot, *view, platform::input::kXInputDpadDown);
  for (int i = 0; i < 30 && view->list().isMoving(); ++i) press(boot, *view, 0);
  EXPECT_EQ(view->list().cursorEntry(), 1);
  const std::uint32_t before = entries[1].value;
  press(boot, *view, platform::input::kXInputDpadRight);
  view->applyValues(entries);
  if (entries[1].kind > 0) {
    EXPECT_NE(entries[1].value, before);
    EXPECT_TRUE(view->changed());
  }
  view->close();
  for (int i = 0; i < 200 && view->isAnimating(1); ++i) {
    boot.runUntil([] { return false; }, 1);
    view->update(1.0f / 30.0f);
  }
  EXPECT_FALSE(view->isOpen());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(OptionListBoot, TheControllerScreenLoadsItsPopupFromTheTreeAndOpensThePadRows) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.startMainMenu(SampleBoot::kLoadFrames));
  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive;
      },
      3000));
  D2aOptionMenuList* view = D2aOptionMenuList::getInstance();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(OptionListItemData::createInstance(), nullptr);

  D2aOtherOptionController screen(view);
  ASSERT_TRUE(boot.runUntil([&] { return screen.stepLoad(); }, 3000));
  ASSERT_NE(screen.layout(), nullptr);
  EXPECT_EQ(screen.popup().itemCount(), 8u);
  ControllerOptionRecord record;
  ovn::resetPadAssignment(record.table, 0);
  screen.loadOptions(record);
  screen.onShow();
  auto frame = [&] {
    boot.runUntil([] { return false; }, 1);
    screen.dispatchInput();
    screen.update(1.0f / 30.0f);
    screen.draw();
  };
  for (int i = 0; i < 200 && !screen.finishShow(); ++i) frame();
  ASSERT_TRUE(screen.isActive());
  EXPECT_EQ(view->entries().count(), 7u) << "the controller page's items";
  EXPECT_EQ(screen.cursorItem(), 18);
  screen.onDecide();
  for (int i = 0; i < 200 && (!view->isOpen() || view->isPlayingPhase(0)); ++i) frame();
  EXPECT_EQ(screen.cursorItem(), D2aOtherOptionController::kPadItem);
  EXPECT_EQ(view->entries().count(), KeyAssignModel::kPadRowCount);
  screen.onDecide();
  EXPECT_EQ(screen.mode(), OptionSubViewBase::kModePopup);
  EXPECT_EQ(screen.popup().visibleCount(), 7u);
  screen.onCancel();
  EXPECT_EQ(screen.mode(), OptionSubViewBase::kModeAssignList);
  screen.onCancel();
  for (int i = 0; i < 200 && (!view->isOpen() || view->isPlayingPhase(0)); ++i) frame();
  ControllerOptionRecord out = record;
  screen.storeOptions(out);
  EXPECT_EQ(std::memcmp(out.table.padMasks, record.table.padMasks, sizeof record.table.padMasks), 0);
  screen.onHide();
  view->close();
  for (int i = 0; i < 200 && !screen.finishHide(); ++i) frame();
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(OptionListBoot, TheSaveLoadListLoadsItsLayoutsFromTheTreeAndShowsASlot) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.startMainMenu(SampleBoot::kLoadFrames));
  D2aSaveLoadList list;
  ASSERT_TRUE(boot.runUntil([&] { return list.updateLoading(); }, 3000));
  ASSERT_NE(list.layout(), nullptr);
  ASSERT_NE(list.detailTexts(), nullptr) << "the detail panel's text part";
  ASSERT_NE(list.autoRow(), nullptr);
  SaveSlotSummary slots[D2aSaveLoadList::kSlotCount];
  slots[1].playHours = 12;
  slots[1].playMinutes = 3;
  slots[1].heroId = 1;
  slots[1].setTime(2026, 12, 31, 7, 5);
  list.setSlotRows(slots, D2aSaveLoadList::kSlotCount);
  list.setAutoRow(SaveSlotSummary());
  list.requestIcon(slots[1].heroId, slots[1].modelKey);
  list.open(1);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      boot.runUntil([] { return false; }, 1);
      list.update(1.0f / 30.0f);
      list.draw();
    }
  };
  frames(20);
  list.select(2, slots[1], D2aSaveLoadList::kDown);
  for (int i = 0; i < 300 && list.iconsPending(); ++i) frames(1);
  EXPECT_EQ(list.list()->getCurrentId(), 1);
  EXPECT_FALSE(list.detail().isCleared());
  EXPECT_FALSE(list.iconsPending()) << "the hero's icon loaded from the tree";
  list.select(0, slots[0], D2aSaveLoadList::kUp);
  list.select(1, slots[0], D2aSaveLoadList::kDown);
  EXPECT_TRUE(list.detail().isCleared());
  list.close();
  for (int i = 0; i < 200 && !list.isClosed(); ++i) frames(1);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(OptionListBoot, ThePadDiagramLoadsFromTheTreeAndStoresTheDefaultTableBack) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.startMainMenu(SampleBoot::kLoadFrames));
  ASSERT_NE(OptionListItemData::createInstance(), nullptr);
  D2aPadDiagramOptionController screen;
  ASSERT_TRUE(boot.runUntil([&] { return screen.stepLoad(); }, 3000));
  ASSERT_NE(screen.diagramLayout(), nullptr);
  EXPECT_EQ(screen.panel().itemCount(), 7u) << "the controller page's rows";
  ASSERT_NE(screen.panel().label(1, 7), nullptr);
  EXPECT_TRUE(screen.panel().label(1, 7)->hasRow(1)) << "the right stick's two-row label";
  EXPECT_EQ(screen.popup().itemCount(), 8u);
  ControllerOptionRecord record;
  ovn::resetPadAssignment(record.table, 0);
  screen.loadOptions(record);
  screen.onShow();
  auto frame = [&] {
    boot.runUntil([] { return false; }, 1);
    screen.dispatchInput();
    screen.update(1.0f / 30.0f);
    screen.draw();
  };
  for (int i = 0; i < 200 && !screen.finishShow(); ++i) frame();
  ASSERT_TRUE(screen.isActive());
  screen.onDecide();
  EXPECT_EQ(screen.mode(), OptionSubViewBase::kModeAssignList);
  screen.onDecide();
  EXPECT_EQ(screen.popup().visibleCount(), 8u) << "L2's actions";
  screen.onCancel();
  screen.onCancel();
  ControllerOptionRecord out = record;
  screen.storeOptions(out);
  EXPECT_EQ(std::memcmp(&out.table, &record.table, sizeof record.table), 0);
  screen.onHide();
  for (int i = 0; i < 200 && !screen.finishHide(); ++i) frame();
  // The render threads draw a frame's commands after it: frames without the
  // screen before it ends, or they would read its freed layouts.
  boot.runUntil([] { return false; }, 3);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
