// The game booted in this process over the sample tree: from the main menu
// the save page (52) saves the game into slot 0 with the keyboard (its
// question and its result answered with Enter), after a busy message of at
// least 2 s, and slot 0 then holds the game's play time; back at the title
// (its opening movie skipped with Enter), Load opens the load page on slot 0's row and Enter loads it without a
// question: the title ends and the main menu follows with slot 0's record.
// Nothing is reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/game_sequence_controller.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_task.h"
#include "game/flow/option_save_load.h"
#include "game/flow/save_load_menu_task.h"
#include "game/flow/title_task.h"
#include "game/menu/option/d2a_save_load_list.h"
#include "game/save/save_load_process.h"
#include "game/save/user_slot_data.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kEnter = 0x1C;
constexpr std::uint8_t kEscape = 0x01;

class SaveLoadPageBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    board::releaseAllKeys();
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
  static void key(SampleBoot& boot, std::uint8_t scanCode) {
    board::setKey(scanCode, true);
    boot.runUntil([] { return false; }, 3);
    board::setKey(scanCode, false);
    boot.runUntil([] { return false; }, 3);
  }
  static SaveLoadProcess& saves() { return *GameSequenceController::getInstance()->saveLoadProcess(); }
};

TEST_F(SaveLoadPageBoot, ASaveIntoSlotZeroLoadsAgainFromTheTitle) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  // A game the title's New Game would have started.
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [](UserSlotData& record) { record.resetForNewGame(); }));
  EXPECT_EQ(saves().slot(0).playTime().totalSeconds(), 0.0);

  MenuTask* menu = MenuTask::getInstance();
  menu->requestPage(OptionSaveLoad::kSavePage);
  OptionSaveLoad* page = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&] {
        page = dynamic_cast<OptionSaveLoad*>(menu->currentPage());
        return page && menu->currentPageState() == MenuPageBase::kStateActive;
      },
      600));
  EXPECT_FALSE(page->isLoadMode());
  EXPECT_EQ(page->getCursor(), 1);
  ASSERT_NE(page->view(), nullptr);
  EXPECT_EQ(page->view()->state(), D2aSaveLoadList::kReady);  // its layouts came from the tree

  // Enter on slot 0's row asks (answered with Enter); the busy message
  // stays 2 s, then "Saved." (answered with Enter).
  key(boot, kEnter);
  ASSERT_TRUE(boot.runUntil([page] { return page->dialogKind() == OptionSaveLoad::kBusy; }, 100));
  const std::int32_t busyFrom = boot.frames();
  // The file is written on the save service's thread: frames run until
  // "Saved." shows, bounded by real time (a loaded machine slows the thread).
  ASSERT_TRUE(ovn::test::eventually([&] {
    boot.runUntil([] { return false; }, 1);
    return page->dialogKind() == OptionSaveLoad::kSaved;
  }));
  EXPECT_GE(boot.frames() - busyFrom, 59);
  ASSERT_TRUE(boot.runUntil([page] { return page->dialogKind() == OptionSaveLoad::kNoDialog && page->isInputReady(); }, 300));
  const double saved = saves().slot(0).playTime().totalSeconds();
  EXPECT_GT(saved, 0.0);

  // Escape leaves to the top page, Escape there asks to return to the title
  // (answered with Enter).
  key(boot, kEscape);
  ASSERT_TRUE(boot.runUntil(
      [menu] { return menu->currentPageId() == MenuTask::kTopPage && menu->currentPageState() == MenuPageBase::kStateActive; },
      600));
  key(boot, kEscape);
  // This boot went to the main menu without the title: its opening movie
  // plays first, and Enter skips it.
  ASSERT_TRUE(boot.runUntil([] { return TitleTask::getInstance() && TitleTask::getInstance()->isActive(); }, 3000));
  for (int i = 0; i < 20 && TitleTask::getInstance()->titleState() == TitleTask::kTitleMovie; ++i) {
    key(boot, kEnter);
    boot.runUntil([] { return false; }, 24);
  }
  ASSERT_TRUE(boot.runUntil([] { return TitleTask::getInstance()->titleState() == TitleTask::kTitleMenu; }, 600));
  TitleTask* title = TitleTask::getInstance();
  EXPECT_EQ(title->cursor(), TitleTask::kButtonLoad);

  // Load: the load page opens on slot 0's row, and Enter loads it.
  key(boot, kEnter);
  SaveLoadMenuTask* loadMenu = SaveLoadMenuTask::getInstance();
  ASSERT_NE(loadMenu, nullptr);
  ASSERT_TRUE(boot.runUntil(
      [loadMenu] { return loadMenu->currentPageState() == MenuPageBase::kStateActive; }, 600));
  OptionSaveLoad* loadPage = loadMenu->page51();
  ASSERT_NE(loadPage, nullptr);
  EXPECT_TRUE(loadPage->isLoadMode());
  EXPECT_EQ(loadPage->getCursor(), 1);
  key(boot, kEnter);
  EXPECT_TRUE(loadMenu->isLoadChosen());
  ASSERT_TRUE(boot.runUntil(
      [] { return TitleTask::getInstance() == nullptr && MainMenuSequence::getInstance() != nullptr; }, 3000));
  EXPECT_DOUBLE_EQ(GameSequenceController::getInstance()->currentRecord()->playTime().totalSeconds(), saved);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
