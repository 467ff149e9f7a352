// The game booted in this process over the sample tree, in the home base
// that the stage select leads to (the meadow): the pause key opens the
// base's pause menu, its options button the option top page (in the base's
// mode), whose save button shows the base's save page (52); the pad saves
// the game into slot 0 there (the question and "Saved." answered), after a
// busy message of at least 2 s, and slot 0 then holds the game's play time.
// There, too, the game page's item 8 turned off and kept (its question
// answered yes) reaches the base, whose free hero selection goes off, and
// the profile's name row hands over to the name page, which shows the
// names of the option top page's working record. No notice beyond the accepted ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "engine/app/boot_task.h"
#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/pages/basecamp_pause_top.h"
#include "game/database/stage_list.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_name_input_window.h"
#include "game/flow/option_game_pages.h"
#include "game/flow/option_profile.h"
#include "game/flow/option_save_load.h"
#include "game/flow/option_top.h"
#include "game/flow/pause_menu_pages.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_select_task.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/menu/stage_select/d2a_stage_select.h"
#include "game/save/save_load_process.h"
#include "game/save/user_slot_data.h"
#include "game/stage/pause_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/name_input_window.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

class BasePauseOptionsBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  void press(SampleBoot& boot, std::uint16_t button) {
    for (bool down : {true, false}) {
      platform::input::XInputGamepad gamepad;
      gamepad.buttons = down ? button : 0;
      board::setGamepad(pad_, gamepad);
      boot.runUntil([] { return false; }, 3);
    }
  }
  // From the boot into the meadow's home base through the stage select (a
  // record that cleared the first play's stages), walking freely once its
  // tutorial has closed.
  bool enterTheBase(SampleBoot& boot, const std::function<void(UserSlotData&)>& prepare = {}) {
    GameSequenceController* controller = nullptr;
    const std::uint32_t opened = ovn::crc32String(ovn::test::sample::kStages[0].id);
    if (!boot.runUntil(
            [&] {
              controller = GameSequenceController::getInstance();
              return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord() &&
                     stageIndexHook(opened) >= 0;
            },
            SampleBoot::kLoadFrames)) {
      return false;
    }
    UserSlotData* record = controller->currentRecord();
    record->setProfileRegistered(true);
    record->setFlagAt(4, 1);
    for (const char* cleared : {"st000", "st001"}) {
      const std::uint32_t id = ovn::crc32String(cleared);
      record->unlockStage(id);
      record->setStageValue(id, 2);
      record->recordStageResult(id, ovn::test::sample::kHeroes[0].chara, 0, 1);
    }
    record->unlockStage(opened);
    record->setStageValue(opened, 2);
    record->setLastSmallMapStage(opened);
    record->setDifficulty(1);
    if (prepare) prepare(*record);
    controller->nextInfo().setSingle(StageSelectSequenceParam());
    ovn::SequenceController::start();
    pad_ = board::plugXInputPad();
    if (pad_ == 0) return false;
    if (!boot.runUntil([] { return StageSelectTask::getInstance() && StageSelectTask::getInstance()->state() == 4; },
                       3000)) {
      return false;
    }
    Event2DTutorial* tutorial = Event2DTutorial::getInstance();
    if (!boot.runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, 600)) return false;
    press(boot, platform::input::kXInputA);
    if (!boot.runUntil([&] { return !tutorial->isBusy() && !PauseTask::getInstance()->isPaused(); }, 600)) return false;
    const D2aStageSelectReduction* map = StageSelectTask::getInstance()->reductionView();
    if (!boot.runUntil([&] { return map->isIdle(); }, 600)) return false;
    press(boot, platform::input::kXInputB);
    if (!boot.runUntil([] { return BasecampTask::getInstance() != nullptr; }, 3000)) return false;
    BasecampTask* camp = BasecampTask::getInstance();
    if (!boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_INTRO_TUTORIAL; }, 3000)) {
      return false;
    }
    if (!boot.runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, 600)) return false;
    press(boot, platform::input::kXInputA);
    return boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK; }, 600);
  }
  // The pause key on the field: the base's pause menu on its top page.
  bool openPause(SampleBoot& boot) {
    boot.runUntil(
        [] {
          const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
          return !fades || (!ovn::ColorFadeTask::isAnyFading() && !fades->isScreenCovered());
        },
        300);
    press(boot, platform::input::kXInputStart);
    return boot.runUntil([] { return pageActive(BasecampPauseTop::kPageId); }, 600);
  }
  static bool pageActive(std::int32_t id) {
    const PauseMenuPages* pages = PauseMenuPages::getInstance();
    return pages && pages->menu().isOpen() && pages->currentPageId() == id &&
           pages->currentPageState() == MenuPageBase::kStateActive;
  }
  // Pause, then the pause's options button: the option top page.
  OptionTop* openOptions(SampleBoot& boot) {
    if (!openPause(boot)) return nullptr;
    auto* pauseTop = dynamic_cast<BasecampPauseTop*>(PauseMenuPages::getInstance()->currentPage());
    if (!pauseTop) return nullptr;
    for (int i = 0; i < 9 && pauseTop->menuView().getCursor() != kOptionsButton; ++i) {
      press(boot, platform::input::kXInputDpadDown);
    }
    if (pauseTop->menuView().getCursor() != kOptionsButton) return nullptr;
    press(boot, platform::input::kXInputB);
    if (!boot.runUntil([] { return pageActive(OptionTop::kPageId); }, 600)) return nullptr;
    return dynamic_cast<OptionTop*>(PauseMenuPages::getInstance()->currentPage());
  }
  static bool childActive(OptionTop* top, std::int32_t page) {
    const OptionPageBase* child = top->findChild(page);
    return child && child->isActive() && child->state() == MenuPageBase::kStateActive;
  }
  static const ovn::LayerListElement* layer(std::int32_t index) {
    return ovn::RenderManager::getInstance()->getLayerManager()->getLayer(index);
  }
  static SaveLoadProcess& saves() { return *GameSequenceController::getInstance()->saveLoadProcess(); }

  static constexpr std::int32_t kOptionsButton = 4;
  board::PadId pad_ = 0;
};

TEST_F(BasePauseOptionsBoot, TheBasesPauseOptionsSaveTheGameIntoSlotZero) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(enterTheBase(boot));
  // The pad answers the questions here, not the boot's Enter.
  boot.setAnswerDialogs(false);
  EXPECT_EQ(saves().slot(0).playTime().totalSeconds(), 0.0);

  // Pause, Down to the options button, decide: the option top page in the
  // base's mode, its save and load buttons enabled.
  ASSERT_TRUE(openPause(boot));
  PauseMenuPages* pages = PauseMenuPages::getInstance();
  auto* pauseTop = dynamic_cast<BasecampPauseTop*>(pages->currentPage());
  ASSERT_NE(pauseTop, nullptr);
  ASSERT_EQ(BasecampPauseTop::kAreaPages[kOptionsButton], OptionTop::kPageId);
  for (int i = 0; i < 9 && pauseTop->menuView().getCursor() != kOptionsButton; ++i) {
    press(boot, platform::input::kXInputDpadDown);
  }
  ASSERT_EQ(pauseTop->menuView().getCursor(), kOptionsButton);
  press(boot, platform::input::kXInputB);
  ASSERT_TRUE(boot.runUntil([] { return pageActive(OptionTop::kPageId); }, 600)) << pages->currentPageId();
  auto* options = dynamic_cast<OptionTop*>(pages->currentPage());
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(options->mode() == 1 || options->mode() == 2) << options->mode();
  EXPECT_EQ(options->returnPage(), PauseMenuPages::kTopPage);

  // Up twice (wrapping) to the save button: the base's save page, on slot
  // 0's row.
  press(boot, platform::input::kXInputDpadUp);
  press(boot, platform::input::kXInputDpadUp);
  ASSERT_EQ(options->cursor(), 7);
  press(boot, platform::input::kXInputB);
  OptionSaveLoad* page = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&] {
        page = dynamic_cast<OptionSaveLoad*>(pages->currentPage());
        return page && pages->currentPageState() == MenuPageBase::kStateActive && page->isInputReady();
      },
      600))
      << pages->currentPageId();
  EXPECT_FALSE(page->isLoadMode());
  EXPECT_EQ(page->hostKind(), OptionSaveLoad::kHostMenu);
  EXPECT_EQ(page->getCursor(), 1);
  // The help bar's message part stands on layer 30 while the page shows.
  const D2AScrollInfo* bar = D2AScrollInfo::getInstance();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->part(0), nullptr);
  EXPECT_EQ(bar->part(0)->layer_, layer(30));

  // Decide asks (an empty slot: the cursor on OK), decide saves; the busy
  // message stays 2 s, then "Saved.", which decide closes.
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
  press(boot, platform::input::kXInputB);
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 2; }, 300)) << page->dialogKind();
  press(boot, platform::input::kXInputB);
  ASSERT_TRUE(boot.runUntil([page] { return page->dialogKind() == OptionSaveLoad::kBusy; }, 100));
  const std::int32_t busyFrom = boot.frames();
  // The file is written on the save service's thread: frames run until
  // "Saved." shows, bounded by real time.
  ASSERT_TRUE(ovn::test::eventually([&] {
    boot.runUntil([] { return false; }, 1);
    return page->dialogKind() == OptionSaveLoad::kSaved;
  }));
  EXPECT_GE(boot.frames() - busyFrom, 59);
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 2; }, 300));
  press(boot, platform::input::kXInputB);
  ASSERT_TRUE(
      boot.runUntil([page] { return page->dialogKind() == OptionSaveLoad::kNoDialog && page->isInputReady(); }, 300));
  EXPECT_GT(saves().slot(0).playTime().totalSeconds(), 0.0);
  EXPECT_TRUE(saves().slot(0).isProfileRegistered());

  // Cancel goes back to the option top page, cancel again to the pause's.
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([] { return pageActive(OptionTop::kPageId); }, 600)) << pages->currentPageId();
  EXPECT_EQ(bar->part(0)->layer_, layer(27));
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([] { return pageActive(BasecampPauseTop::kPageId); }, 600)) << pages->currentPageId();
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// A slot that unlocked the free hero selection (its flag 6) and has it on.
TEST_F(BasePauseOptionsBoot, TheBasesOptionsHandItem8ToTheBaseAndTheNameRowToTheNamePage) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(enterTheBase(boot, [](UserSlotData& record) {
    record.setPlayTime(PlayTime{0, 5, 0.0f});
    record.setFlagAt(BasecampTask::kFreeSelectionFlag, 1);
    record.setProgressSwitch(1);
  }));
  boot.setAnswerDialogs(false);
  BasecampTask* camp = BasecampTask::getInstance();
  ASSERT_TRUE(camp->isFreeHeroSelection());
  OptionTop* top = openOptions(boot);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->cursor(), 0);

  // The game page shows item 8 (on); Down to its row, Right turns it off,
  // Start (menu key 6) keeps: the question, then yes.
  press(boot, platform::input::kXInputB);
  ASSERT_TRUE(boot.runUntil([top] { return childActive(top, OptionGame::kPageId); }, 600));
  auto* game = dynamic_cast<OptionGame*>(top->findChild(OptionGame::kPageId));
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->isItem8Shown());
  ASSERT_GE(game->item8Index(), 0);
  D2aOptionMenuList* list = D2aOptionMenuList::getInstance();
  ASSERT_NE(list, nullptr);
  boot.runUntil([] { return false; }, 30);
  for (int i = 0; i < 12 && list->list().cursorEntry() != game->item8Index(); ++i) {
    press(boot, platform::input::kXInputDpadDown);
  }
  ASSERT_EQ(list->list().cursorEntry(), game->item8Index());
  press(boot, platform::input::kXInputDpadRight);
  press(boot, platform::input::kXInputStart);
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 2; }, 300)) << game->isWaitingDialog();
  EXPECT_EQ(dialog->messageId(), ovn::crc32String(OptionGame::kItem8Question));
  press(boot, platform::input::kXInputB);
  // The page stores and the base takes it; the notice says so.
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 2 && dialog->messageId() == ovn::crc32String(OptionGame::kItem8Changed); }, 300));
  EXPECT_FALSE(camp->isFreeHeroSelection());
  EXPECT_EQ(top->working().currentProfile.gameItem8, 0);
  press(boot, platform::input::kXInputB);
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 0 && top->isActive() && top->state() == MenuPageBase::kStateActive; }, 600));

  // The profile page: its name row hands over to the name page, which
  // shows the working record's names.
  ASSERT_TRUE(top->isButtonEnabled(OptionTop::kProfileButton));
  for (int i = 0; i < 12 && top->cursor() != OptionTop::kProfileButton; ++i) press(boot, platform::input::kXInputDpadDown);
  ASSERT_EQ(top->cursor(), OptionTop::kProfileButton);
  press(boot, platform::input::kXInputB);
  ASSERT_TRUE(boot.runUntil([top] { return childActive(top, OptionProfile::kPageId); }, 600));
  boot.runUntil([] { return false; }, 30);
  ASSERT_NE(NameInputWindow::getInstance(), nullptr);
  // The name row takes decide once the page's list has set up its rows,
  // which a loaded machine delays past any fixed count of frames: decide
  // again until the page hands over (the first that reaches the row does).
  bool handedOver = false;
  for (int i = 0; i < 10 && !handedOver; ++i) {
    press(boot, platform::input::kXInputB);
    handedOver = boot.runUntil([top] { return top->currentSubPage() == menu::NameInputWindow::kPageId; }, 120);
  }
  ASSERT_TRUE(handedOver);
  auto* names = dynamic_cast<menu::NameInputWindow*>(top->findChild(menu::NameInputWindow::kPageId));
  ASSERT_NE(names, nullptr);
  const SlotProfileData& profile = top->working().currentProfile;
  ASSERT_GT(profile.firstName.length(), 0u);
  EXPECT_TRUE(names->givenName().equals(profile.firstName.c_str()));
  EXPECT_TRUE(names->familyName().equals(profile.secondName.c_str()));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// A base entered from the stage select leaves for it: its pause's return
// button asks "Return to the stage select?", not the main menu's question;
// no keeps the pause open.
TEST_F(BasePauseOptionsBoot, TheReturnFromABaseEnteredFromTheStageSelectAsksForTheStageSelect) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(enterTheBase(boot));
  boot.setAnswerDialogs(false);
  ASSERT_TRUE(openPause(boot));
  PauseMenuPages* pages = PauseMenuPages::getInstance();
  auto* pauseTop = dynamic_cast<BasecampPauseTop*>(pages->currentPage());
  ASSERT_NE(pauseTop, nullptr);
  for (int i = 0; i < 9 && pauseTop->menuView().getCursor() != BasecampPauseTop::kReturnButton; ++i) {
    press(boot, platform::input::kXInputDpadUp);
  }
  ASSERT_EQ(pauseTop->menuView().getCursor(), BasecampPauseTop::kReturnButton);
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
  ASSERT_NE(dialog, nullptr);
  press(boot, platform::input::kXInputB);
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 2; }, 300));
  EXPECT_EQ(dialog->messageId(), ovn::crc32String("SYS_COMMON_return_stageselect_dialog"));
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 0 && pageActive(BasecampPauseTop::kPageId); }, 300));
  EXPECT_NE(BasecampTask::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask::test
