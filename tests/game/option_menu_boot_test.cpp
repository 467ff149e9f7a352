// The options in the game booted over the sample tree: the main menu's
// options entry (Up from the story wraps to it) opens the option top page,
// which loads its layout and preview window from the tree and shows the
// cursor button's preview; the cancel key goes back to the main menu's top
// page. The camera page: a bar moved and the page left with menu key 6
// (F1 on the keyboard) saves the options (code 23): the saving indicator
// shows and hides, the save's options block holds the new value and the
// camera controller turns at the new speed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/camera/camera_controller.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_task.h"
#include "game/flow/option_controller.h"
#include "game/flow/option_game_pages.h"
#include "game/flow/option_top.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/overlay/d2a_saving.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/save/save_load_process.h"
#include "game/save/user_options.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kOptionsCancelKey = 0x01;
constexpr std::uint8_t kOptionsDecideKey = 0x1C;
constexpr std::uint8_t kOptionsUpKey = 0xC8;
constexpr std::uint8_t kOptionsDownKey = 0xD0;
constexpr std::uint8_t kOptionsRightKey = 0xCD;
// Menu key 6, the option pages' keep key, on the keyboard.
constexpr std::uint8_t kOptionsKeepKey = 0x3B;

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
  static OptionCamera* activeCamera() {
    OptionTop* top = optionTop();
    auto* page = top ? dynamic_cast<OptionCamera*>(top->findChild(OptionCamera::kPageId)) : nullptr;
    return page && page->isRunning() && page->state() == MenuPageBase::kStateActive ? page : nullptr;
  }
  static OptionTop* optionTop() {
    const MenuTask* menu = MenuTask::getInstance();
    return menu ? dynamic_cast<OptionTop*>(menu->findPage(OptionTop::kPageId)) : nullptr;
  }
  // Main menu, options, the top page active.
  static bool openOptions(SampleBoot& boot) {
    if (!boot.enterMainMenu(SampleBoot::kLoadFrames)) return false;
    if (!tap(boot, kOptionsUpKey, [] {
          const MenuTask* menu = MenuTask::getInstance();
          return menu && menu->currentCursor() == 4;
        })) {
      return false;
    }
    return tap(boot, kOptionsDecideKey, [] { return activeTop() != nullptr; });
  }
  static bool onPage(std::int32_t page) {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentPageId() == page && menu->currentPageState() == MenuPageBase::kStateActive;
  }
};

TEST_F(OptionMenuBoot, TheMainMenuOpensTheOptionsAndTheirPreview) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(openOptions(boot));
  OptionTop* top = activeTop();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->mode(), 0);
  EXPECT_EQ(top->buttonCount(), OptionTop::kButtonCount);
  ASSERT_NE(top->layout(), nullptr);
  ASSERT_NE(top->preview(), nullptr);
  EXPECT_NE(top->preview()->dialog(), nullptr) << "the preview's overlay came from the tree";
  EXPECT_TRUE(boot.runUntil([top] { return top->isPreviewShown(); }, 30));
  // The help bar's key help is the page's own (menu number 9-1).
  const D2AScrollInfo* help = D2AScrollInfo::getInstance();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->keyHelpId(), ovn::crc32String("SYS_MENU_9-1_KEYHELP"));

  EXPECT_TRUE(tap(boot, kOptionsCancelKey, [] { return onPage(MenuTask::kTopPage); }));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(OptionMenuBoot, ACameraBarKeptWithKey6IsSavedAndTurnsTheCamera) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(openOptions(boot));
  ASSERT_TRUE(tap(boot, kOptionsDownKey, [] { return activeTop() && activeTop()->cursor() == 1; }));
  ASSERT_TRUE(tap(boot, kOptionsDecideKey, [] { return activeCamera() != nullptr; }));
  OptionCamera* page = activeCamera();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->entries().count(), 6u);
  EXPECT_EQ(page->entries()[2].itemId, 12);
  EXPECT_EQ(page->entries()[2].value, 5u);
  // The controller page, made beside the camera page and never opened,
  // neither runs nor draws the list the camera page shows.
  const auto* controller = dynamic_cast<OptionController*>(optionTop()->findChild(OptionController::kPageId));
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->isScreenOpen());
  // Down twice to the horizontal speed's bar, Right once: 5 to 6.
  for (int i = 0; i < 2; ++i) tap(boot, kOptionsDownKey, [] { return false; });
  tap(boot, kOptionsRightKey, [] { return false; });
  // The bar's new step, shown in the list.
  D2aOptionMenuList* list = D2aOptionMenuList::getInstance();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->list().cursorEntry(), 2);
  EXPECT_EQ(list->entries()[2].value, 6u);
  // Left with menu key 6: saved, the indicator shown and hidden.
  const D2ASaving* saving = D2ASaving::getInstance();
  ASSERT_NE(saving, nullptr);
  bool shown = false;
  board::setKey(kOptionsKeepKey, true);
  boot.runUntil([&] { return shown = shown || saving->isShowing(); }, 3);
  board::setKey(kOptionsKeepKey, false);
  EXPECT_TRUE(page->isLeftByKeep());
  EXPECT_EQ(page->nextPageId(), OptionTop::kPageId);
  // The file is written on the save service's thread: frames run until
  // the indicator, which loops until the save has ended, has hidden again.
  EXPECT_TRUE(ovn::test::eventually([&] {
    boot.runUntil([] { return false; }, 1);
    shown = shown || saving->isShowing();
    return shown && !saving->isShowing();
  })) << "the saving indicator showed and hid";
  EXPECT_TRUE(shown);
  EXPECT_TRUE(activeTop() != nullptr || boot.runUntil([] { return activeTop() != nullptr; }, 300));
  // The save applied the data again: the scene's record is the saved one.
  const GameSequenceBase* scene = GameSequenceBase::userDataScene();
  ASSERT_EQ(scene, MainMenuSequence::getInstance());
  EXPECT_FALSE(scene->isOptionRecordEdited());
  EXPECT_FLOAT_EQ(scene->optionRecord().camera.camera1, 0.6f);
  const SaveLoadProcess* saves = GameSequenceController::getInstance()->saveLoadProcess();
  ASSERT_NE(saves, nullptr);
  EXPECT_FLOAT_EQ(const_cast<SaveLoadProcess*>(saves)->options().cameraSliders[0], 0.6f);
  const CameraController* camera = CameraController::getInstance();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->controlOptions().speedA, 0.6f * 4.0f + 1.0f);
  EXPECT_FLOAT_EQ(optionTop()->working().camera.camera1, 0.6f);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
