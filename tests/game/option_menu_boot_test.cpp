// The options in the game booted over the sample tree: the main menu's
// options entry (Up from the story wraps to it) opens the option top page,
// which loads its layout and preview window from the tree and shows the
// cursor button's preview; the cancel key goes back to the main menu's top
// page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/flow/menu_task.h"
#include "game/flow/option_top.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kOptionsCancelKey = 0x01;
constexpr std::uint8_t kOptionsDecideKey = 0x1C;
constexpr std::uint8_t kOptionsUpKey = 0xC8;

class OptionMenuBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    board::releaseAllKeys();
    SampleTreeTest::TearDown();
  }
  // The key held three frames and let go, then frames until done (at most
  // 600: a page loads its layouts as it opens).
  static bool tap(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done) {
    board::setKey(key, true);
    boot.runUntil([] { return false; }, 3);
    board::setKey(key, false);
    return boot.runUntil(done, 600);
  }
  static OptionTop* activeTop() {
    const MenuTask* menu = MenuTask::getInstance();
    if (!menu || menu->currentPageState() != MenuPageBase::kStateActive) return nullptr;
    return dynamic_cast<OptionTop*>(menu->currentPage());
  }
  static bool onPage(std::int32_t page) {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentPageId() == page && menu->currentPageState() == MenuPageBase::kStateActive;
  }
};

TEST_F(OptionMenuBoot, TheMainMenuOpensTheOptionsAndTheirPreview) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(3000));
  ASSERT_TRUE(tap(boot, kOptionsUpKey, [] {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentCursor() == 4;
  }));
  ASSERT_TRUE(tap(boot, kOptionsDecideKey, [] { return activeTop() != nullptr; }));
  OptionTop* top = activeTop();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->mode(), 0);
  EXPECT_EQ(top->buttonCount(), OptionTop::kButtonCount);
  ASSERT_NE(top->layout(), nullptr);
  ASSERT_NE(top->preview(), nullptr);
  EXPECT_NE(top->preview()->dialog(), nullptr) << "the preview's overlay came from the tree";
  EXPECT_TRUE(boot.runUntil([top] { return top->isPreviewShown(); }, 30));

  EXPECT_TRUE(tap(boot, kOptionsCancelKey, [] { return onPage(MenuTask::kTopPage); }));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
