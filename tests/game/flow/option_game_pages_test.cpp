// The game and camera option pages: the item-8 question on leaving with
// menu key 6 (no keeps the page and its edit, yes leaves and, in the home
// base's pause, hands item 8 to the base and says so; turning item 8 on
// asks nothing), item 9 under language 0, the game task's settings, and
// the camera page's bars reaching the camera controller's speeds.
#include "game/flow/option_game_pages.h"

#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/core/localisation.h"
#include "engine/input/controller.h"
#include "game/camera/camera_controller.h"
#include "game/flow/d2a_tutorial_list_screen.h"
#include "game/menu/option/option_hp_gauge_display.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/stage/game_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

class OptionGamePagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    root_.setFlags(ovn::TaskBase::kFlagActive);
    ovn::Controller::create();
    OptionListItemData::createInstance();
  }
  void TearDown() override {
    setTutorialListServices(nullptr);
    endTasks();
    OptionListItemData::destroyInstance();
    ovn::Controller::destroy();
    ovn::setLanguageIndex(0);
    FlowTest::TearDown();
  }
  // The page loaded from record, opened and active.
  template <typename Page>
  Page* open(const OptionSettingData& record, std::int32_t mode = 0) {
    auto* page = new ("OptionPage") Page(&root_, mode);
    EXPECT_TRUE(runUntil([page] { return page->isLoaded(); }));
    page->loadValues(record);
    page->start();
    page->setState(MenuPageBase::kStateOpening);
    page->setState(MenuPageBase::kStateActive);
    return page;
  }
  static void press(OptionPageBase& page, std::int32_t key) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    page.handleInput();
    pad.pressed = 0;
  }
  static void answer(std::int32_t result) {
    CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
    ASSERT_TRUE(isDialogOpen(0));
    dialog->setResult(result);
    dialog->setState(0);
  }
  static std::uint32_t& valueOfItem(OptionPageBase& page, std::int32_t item) {
    for (OptionListEntry& entry : page.entries()) {
      if (entry.itemId == item) return entry.value;
    }
    static std::uint32_t none = 0;
    ADD_FAILURE() << "no item " << item;
    return none;
  }
  static bool hasItem(OptionPageBase& page, std::int32_t item) {
    for (const OptionListEntry& entry : page.entries()) {
      if (entry.itemId == item) return true;
    }
    return false;
  }
};

// What the home base was handed (-1 nothing).
int baseFreeSelection = -1;

TEST_F(OptionGamePagesTest, TurningItem8OffAsksBeforeLeavingWithMenuKey6) {
  ASSERT_NE(CommonFrexibleDialog::createInstance(&root_, 0), nullptr);
  TutorialListServices base;
  base.basecampExists = [] { return true; };
  base.basecampFreeSelection = [](bool on) { baseFreeSelection = on ? 1 : 0; };
  setTutorialListServices(&base);
  baseFreeSelection = -1;
  OptionSettingData record;
  record.currentProfile.gameItem8Shown = 1;
  record.currentProfile.gameItem8 = 1;
  auto* page = open<OptionGame>(record, 1);
  ASSERT_GE(page->item8Index(), 0);
  EXPECT_EQ(valueOfItem(*page, 8), 0u);  // on
  valueOfItem(*page, 8) = 1;
  press(*page, OptionPageBase::kKeepKey);
  EXPECT_TRUE(page->isWaitingDialog());
  EXPECT_EQ(page->nextPageId(), -1);
  ASSERT_TRUE(isDialogOpen(0));
  EXPECT_EQ(CommonFrexibleDialog::getInstance(0)->messageId(), ovn::crc32String(OptionGame::kItem8Question));
  // No: the page stays, with its edit, and takes the keys again.
  answer(2);
  page->execute(0.0f);
  EXPECT_FALSE(page->isWaitingDialog());
  EXPECT_FALSE(page->isItem8Confirmed());
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
  EXPECT_TRUE(page->isInputEnabled());
  EXPECT_EQ(valueOfItem(*page, 8), 1u);
  // Yes: it leaves for the top page and stores item 8 off.
  press(*page, OptionPageBase::kKeepKey);
  ASSERT_TRUE(page->isWaitingDialog());
  answer(1);
  page->execute(0.0f);
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosing);
  EXPECT_EQ(page->nextPageId(), OptionPageBase::kOptionTopPage);
  EXPECT_TRUE(page->isItem8Confirmed());
  page->storeValues(record);
  EXPECT_EQ(record.currentProfile.gameItem8, 0);
  // In the home base's pause the base takes it, and a notice says so.
  EXPECT_EQ(baseFreeSelection, 0);
  ASSERT_TRUE(isDialogOpen(0));
  EXPECT_EQ(CommonFrexibleDialog::getInstance(0)->messageId(), ovn::crc32String(OptionGame::kItem8Changed));
  closeDialog(true, 0);

  // Turning it on asks nothing, and nothing goes to the base unasked.
  baseFreeSelection = -1;
  record.currentProfile.gameItem8 = 0;
  auto* other = open<OptionGame>(record, 1);
  valueOfItem(*other, 8) = 0;
  press(*other, OptionPageBase::kKeepKey);
  EXPECT_FALSE(other->isWaitingDialog());
  EXPECT_EQ(other->state(), MenuPageBase::kStateClosing);
  other->storeValues(record);
  EXPECT_EQ(record.currentProfile.gameItem8, 1);
  EXPECT_EQ(baseFreeSelection, -1);
  EXPECT_FALSE(isDialogOpen(0));

  // The main menu's options (mode 0) have no base to hand it to.
  record.currentProfile.gameItem8 = 1;
  auto* menuPage = open<OptionGame>(record, 0);
  valueOfItem(*menuPage, 8) = 1;
  press(*menuPage, OptionPageBase::kKeepKey);
  answer(1);
  menuPage->execute(0.0f);
  ASSERT_TRUE(menuPage->isItem8Confirmed());
  menuPage->storeValues(record);
  EXPECT_EQ(baseFreeSelection, -1);
  EXPECT_FALSE(isDialogOpen(0));
}

TEST_F(OptionGamePagesTest, ItemNineOnlyOutsideLanguageZeroAndTheGameTaskTakesItsSettings) {
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  OptionSettingData record;
  record.gameSwitch9 = 0;
  record.gameChoice = 2;
  ovn::setLanguageIndex(0);
  auto* page = open<OptionGame>(record);
  EXPECT_FALSE(hasItem(*page, 9));
  EXPECT_FALSE(hasItem(*page, 8));
  EXPECT_EQ(page->entries().count(), 8u);
  valueOfItem(*page, 4) = 3;
  valueOfItem(*page, 7) = 0;  // item 7 set
  page->storeValues(record);
  EXPECT_EQ(record.gameSwitch9, 0);
  EXPECT_EQ(game->optionInt_, 3);
  EXPECT_EQ(game->eventAutoFlag_, 1);

  ovn::setLanguageIndex(1);
  page->loadValues(record);
  ASSERT_TRUE(hasItem(*page, 9));
  EXPECT_EQ(valueOfItem(*page, 9), 1u);  // switch 9 clear
  valueOfItem(*page, 9) = 0;
  page->storeValues(record);
  EXPECT_EQ(record.gameSwitch9, 1);
}

// Item 4 is the HP-gauge display: 0 hides the gauges over the characters
// (the gauges' own switch and the battle's option), any other choice shows
// them.
TEST_F(OptionGamePagesTest, ItemFourSwitchesTheHpGaugesOfTheBattle) {
  OptionSettingData record;
  auto* page = open<OptionGame>(record);
  for (const std::uint32_t choice : {0u, 2u, 0u, 1u}) {
    SCOPED_TRACE(choice);
    valueOfItem(*page, 4) = choice;
    page->storeValues(record);
    EXPECT_EQ(OptionHpGaugeDisplay::get(), static_cast<std::int32_t>(choice));
    EXPECT_EQ(OptionHpGaugeDisplay::isOn(), choice != 0);
  }
}

TEST_F(OptionGamePagesTest, CameraBarsReachTheCameraControllersSpeeds) {
  CameraController::createInstance(&root_);
  CameraController* camera = CameraController::getInstance();
  ASSERT_NE(camera, nullptr);
  OptionSettingData record;
  record.camera.camera1 = 0.25f;
  auto* page = open<OptionCamera>(record);
  EXPECT_EQ(valueOfItem(*page, 12), 3u);  // (0.25 + 0.05) x 10
  struct Case {
    std::uint32_t bar;
    float speedA;
    float speedB;
  };
  for (const Case& c : {Case{0, 1.0f, 0.5f}, Case{10, 5.0f, 4.5f}, Case{5, 3.0f, 2.5f}}) {
    valueOfItem(*page, 12) = c.bar;
    valueOfItem(*page, 13) = c.bar;
    valueOfItem(*page, 10) = 1;
    page->storeValues(record);
    EXPECT_FLOAT_EQ(record.camera.camera1, static_cast<float>(c.bar) / 10.0f);
    EXPECT_FLOAT_EQ(camera->controlOptions().speedA, c.speedA) << c.bar;
    EXPECT_FLOAT_EQ(camera->controlOptions().speedB, c.speedB) << c.bar;
    EXPECT_EQ(camera->controlOptions().optionFlagA, 1);
  }
}

}  // namespace
}  // namespace vask::test
