// The game booted in this process over the sample tree reaches the main
// menu, which makes the menus' layout deleter under itself; the options'
// licence page then loads its window, text box and scroll bar from the
// tree, shows the tree's licence text, opens, scrolls it with the pad and
// closes again. Nothing is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/option_copyright.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "platform/input/input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

class LicencePageBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
  void press(SampleBoot& boot, std::uint16_t button) {
    for (bool down : {true, false}) {
      platform::input::XInputGamepad gamepad;
      gamepad.buttons = down ? button : 0;
      board::setGamepad(pad_, gamepad);
      boot.runUntil([] { return false; }, 3);
    }
  }
  board::PadId pad_ = 0;
};

TEST_F(LicencePageBoot, TheMainMenuHoldsTheDeleterAndTheLicencePageShowsTheTreesText) {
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
  MenuTask* menu = MenuTask::getInstance();
  ASSERT_NE(OptionD2aDelayDelete::getInstance(), nullptr);

  menu->requestPage(OptionCopyright::kPageId);
  ASSERT_TRUE(boot.runUntil(
      [menu] {
        const MenuPageBase* page = menu->currentPage();
        return page && page->getPageId() == OptionCopyright::kPageId &&
               menu->currentPageState() == MenuPageBase::kStateActive;
      },
      3000));
  auto* page = dynamic_cast<OptionCopyright*>(menu->currentPage());
  ASSERT_NE(page, nullptr);
  const LicenceTextView& view = page->view();
  ASSERT_NE(view.textBox(), nullptr);
  ASSERT_NE(view.scrollBarLayout(), nullptr);
  EXPECT_EQ(view.lineCount(), ovn::test::sample::kLicenceLines);

  // Down pressed again and again: the text stops on its last page.
  const std::int32_t last = ovn::test::sample::kLicenceLines - LicenceTextView::kPageLines;
  press(boot, platform::input::kXInputDpadDown);
  EXPECT_EQ(view.scrollPosition(), 1);
  for (int i = 0; i < last + 3; ++i) press(boot, platform::input::kXInputDpadDown);
  EXPECT_EQ(view.scrollPosition(), last);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
