// The controller, sound, display and profile option pages over the shared
// option list and the controller screen (their layouts as memory files
// through the real loader), driven by the pad: what each loads from the
// working record, what moves at once while a row changes, what leaving with
// menu key 6 or cancel stores and applies, the restart notice of the
// quality switches, and the profile's hand-over to the name page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/option_audio.h"
#include "game/flow/option_controller.h"
#include "game/flow/option_profile.h"
#include "game/flow/option_visual.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/d2a_other_option_controller.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/menu/option/option_setting_data.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/ui/menu_input.h"
#include "game/ui/name_input_window.h"
#include "game/ui/vibration_control_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"
#include "tests/support/task_frames.h"

namespace vask::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class OptionPagesTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::CPAD::create(0);
    sound_ = SoundManager::createInstance(&root_);
    vibration_ = VibrationControlTask::createInstance(&root_);
    for (auto files : {ovn::test::optionWidgetLayoutFiles(), ovn::test::optionRowLayoutFiles(),
                       ovn::test::optionListLayoutFiles(), ovn::test::optionAssignLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name.c_str(), file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    OptionD2aDelayDelete::createInstance(&root_);
    OptionListItemData::createInstance();
    view_ = D2aOptionMenuList::createInstance();
    ASSERT_TRUE(load(*view_));
    // The record's key table is bytes at no particular alignment: the table
    // is made aligned and copied in.
    ovn::CPADWork table{};
    ovn::resetPadAssignment(table, 0);
    static_assert(sizeof table == sizeof record_.keyTable);
    std::memcpy(record_.keyTable, &table, sizeof table);
  }
  void TearDown() override {
    root_.destroyChildren();
    D2aOptionMenuList::destroyInstance();
    OptionListItemData::destroyInstance();
    ovn::CPAD::destroy();
    DatabaseFixture::TearDown();
  }

  // Made, loaded from the record, opened and active.
  template <class Page>
  Page* open(std::int32_t mode = 0) {
    auto* page = new ("OptionPage") Page(&root_, mode);
    for (int i = 0; i < 1000 && !page->isLoaded(); ++i) settle();
    EXPECT_EQ(page->loadStep(), OptionPageBase::kLoadSteps);
    page->loadValues(record_);
    page->open();
    for (int i = 0; i < 300 && !page->canActivate(); ++i) step(*page, 0);
    EXPECT_TRUE(page->canActivate());
    page->setState(MenuPageBase::kStateActive);
    for (int i = 0; i < 5; ++i) step(*page, 0);
    return page;
  }
  // One frame: the pad's bits pressed, the page's input, its frame and draw.
  void step(OptionPageBase& page, std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = pad.repeat = pad.held = bits;
    page.handleInput();
    page.execute(kFrame);
    page.draw(kFrame);
    settle();
    pad.pressed = pad.repeat = pad.held = 0;
  }
  // A menu key pressed on the keyboard pad (slot 0).
  void key(OptionPageBase& page, std::int32_t menuKey) {
    ovn::Controller::PadSlot& keyboard = ovn::Controller::getInstance()->slot(0);
    keyboard.pressed = ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[menuKey]));
    step(page, 0);
    keyboard.pressed = 0;
  }
  // The list's cursor down rows times, then the value right.
  void moveRight(OptionPageBase& page, int rows) {
    for (int i = 0; i < rows; ++i) {
      step(page, ovn::PAD_KEY_DOWN);
      for (int j = 0; j < 60 && view_->list().isMoving(); ++j) step(page, 0);
    }
    step(page, ovn::PAD_KEY_RIGHT);
    for (int j = 0; j < 10; ++j) step(page, 0);
  }
  static const OptionListEntry* entry(OptionPageBase& page, std::int32_t item) {
    for (const OptionListEntry& e : page.entries()) {
      if (e.itemId == item) return &e;
    }
    return nullptr;
  }

  SoundManager* sound_ = nullptr;
  VibrationControlTask* vibration_ = nullptr;
  D2aOptionMenuList* view_ = nullptr;
  OptionSettingData record_;
};

TEST_F(OptionPagesTest, ControllerKeepsTheScreensValuesAndAppliesThem) {
  record_.vibration = 1;
  record_.camera.stickValueA = 0.3f;
  auto* page = open<OptionController>();
  ASSERT_NE(page->screen(), nullptr);
  ASSERT_EQ(page->entries().count(), 4u);
  EXPECT_EQ(entry(*page, 17)->value, 0u) << "vibration on";
  EXPECT_FLOAT_EQ(entry(*page, 21)->number, 3.0f);
  EXPECT_FALSE(page->isChanged());

  // Vibration turned off in the screen, then kept.
  D2aOtherOptionController& screen = *page->screen();
  moveRight(*page, 1);
  ASSERT_EQ(screen.cursorItem(), 17);
  EXPECT_TRUE(page->isChanged());
  key(*page, OptionPageBase::kKeepKey);
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosing);
  EXPECT_EQ(page->nextPageId(), OptionPageBase::kOptionTopPage);
  EXPECT_EQ(page->values().vibration, 0);
  vibration_->setEnabled(true);
  page->storeValues(record_);
  EXPECT_EQ(record_.vibration, 0);
  EXPECT_FLOAT_EQ(record_.camera.stickValueA, 0.3f);
  EXPECT_FLOAT_EQ(record_.camera.stickValueB, 0.3f);
  EXPECT_FALSE(vibration_->isEnabled());
  EXPECT_EQ(std::memcmp(&ovn::CPAD::getInstance()->getWork(), record_.keyTable, sizeof record_.keyTable), 0);
}

TEST_F(OptionPagesTest, ControllerCancelAsksAfterAKeyChangeAndBelowTheTopOnlyGoesBack) {
  auto* page = open<OptionController>();
  D2aOtherOptionController& screen = *page->screen();
  // Down into the pad list: cancel there goes back one level.
  screen.onDecide();
  EXPECT_EQ(screen.mode(), OptionSubViewBase::kModeAssignList);
  key(*page, kMenuKeyCancel);
  EXPECT_EQ(screen.mode(), OptionSubViewBase::kModePage);
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);

  // Only the key assignment changed: cancel at the top asks.
  screen.model().applyPadChoice(0, 3);
  ASSERT_TRUE(page->isChanged());
  key(*page, kMenuKeyCancel);
  EXPECT_EQ(page->state(), MenuPageBase::kStateConfirm);
}

TEST_F(OptionPagesTest, SoundBarsMoveTheVolumesAtOnceAndKeepStoresTenths) {
  record_.volume1 = 0.3f;
  record_.volume2 = 0.9f;
  auto* page = open<OptionAudio>();
  ASSERT_EQ(page->entries().count(), 5u);
  EXPECT_EQ(entry(*page, 26)->value, 3u);
  EXPECT_FALSE(view_->soundOnChange()) << "the page sounds its bars";

  moveRight(*page, 2);  // item 26, category 1
  EXPECT_EQ(entry(*page, 26)->value, 4u);
  EXPECT_FLOAT_EQ(sound_->getCategoryVolume(1), 0.41f);
  moveRight(*page, 1);  // item 27, the voices: 10 + 0.01, held at 1.0
  EXPECT_FLOAT_EQ(sound_->getCategoryVolume(2), 1.0f);

  key(*page, OptionPageBase::kKeepKey);
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosing);
  EXPECT_TRUE(view_->soundOnChange());
  page->storeValues(record_);
  EXPECT_FLOAT_EQ(record_.volume1, 0.4f);
  EXPECT_FLOAT_EQ(record_.volume2, 1.0f);
  EXPECT_FLOAT_EQ(sound_->getCategoryVolume(1), 0.4f);
}

TEST_F(OptionPagesTest, SoundVoiceBarPlaysTheHerosSampleAndLeavingStopsIt) {
  SoundStream* stream = SoundStream::createInstance();
  ASSERT_NE(stream, nullptr);
  record_.currentProfile.selectedHero = 18;  // no lines of its own
  auto* page = open<OptionAudio>();
  moveRight(*page, 3);
  const char* name = stream->voiceLineName();
  const std::string line = name ? name : "";
  EXPECT_TRUE(line == "ch_024_act_00180" || line == "ch_024_act_00640") << line;
  key(*page, OptionPageBase::kCancelKey);
  stream->update(kFrame);
  EXPECT_FALSE(stream->isVoiceLinePlaying());
  SoundStream::destroyInstance();
}

// Online (mode 4) the sample is the room set-up's hero, elsewhere the
// profile's.
TEST_F(OptionPagesTest, OnlineTheSoundPageSamplesTheRoomsHero) {
  record_.currentProfile.selectedHero = 3;
  NetworkRoomTask* room = NetworkRoomTask::createInstance(&root_);
  ASSERT_NE(room, nullptr);
  room->setupData().setSelectedHero(7);
  ASSERT_NE(NetworkMenuTask::createInstance(&root_), nullptr);
  EXPECT_EQ(open<OptionAudio>(OptionAudio::kOnlineMode)->voiceHero(), 7);
  EXPECT_EQ(open<OptionAudio>(0)->voiceHero(), 3);
}

TEST_F(OptionPagesTest, DisplayQualitySwitchesKeptLeaveForTheTopPage) {
  auto* page = open<OptionVisual>();
  ASSERT_EQ(page->entries().count(), 6u);
  EXPECT_TRUE(page->isBrightnessLocked()) << "the main menu";
  EXPECT_EQ(entry(*page, 29)->disabled, 1);
  moveRight(*page, 3);  // "LowQualityTexture"
  moveRight(*page, 1);  // "LowQualityModel"
  EXPECT_EQ(entry(*page, 32)->value, 1u);
  EXPECT_EQ(entry(*page, 33)->value, 1u);
  // Without the common dialog the notice cannot open: the page returns in
  // the same frame (the boot test shows the notice over the sample tree).
  key(*page, OptionPageBase::kKeepKey);
  EXPECT_FALSE(page->isWaitingRestartNotice());
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosing);
  EXPECT_EQ(page->nextPageId(), OptionPageBase::kOptionTopPage);
}

TEST_F(OptionPagesTest, DisplayWindowModeMovesAtOnceAndADiscardPutsItBack) {
  ovn::WindowSettings settings("option_pages_test_win_config.ini");
  auto* page = open<OptionVisual>(3);
  EXPECT_FALSE(page->isBrightnessLocked()) << "a battle's pause";
  const std::int32_t before = page->windowMode();
  moveRight(*page, 1);
  EXPECT_EQ(settings.getRequestedMode(), before + 1);
  key(*page, OptionPageBase::kCancelKey);
  ASSERT_EQ(page->state(), MenuPageBase::kStateConfirm);
  // Yes to the discard: the page closes with the rows it opened with.
  page->setNextPageId(OptionPageBase::kOptionTopPage);
  page->setState(MenuPageBase::kStateClosing);
  EXPECT_EQ(settings.getRequestedMode(), before) << "the mode it opened with";
}

TEST_F(OptionPagesTest, ProfileGenderKeptOrPutBackAndTheNameRowHandsOver) {
  record_.currentProfile.firstName.assignCStr(u"A");
  record_.currentProfile.secondName.assignCStr(u"B");
  record_.currentProfile.gender = 0;
  auto* page = open<OptionProfile>();
  ASSERT_EQ(page->entries().count(), 2u);
  moveRight(*page, 1);
  key(*page, OptionPageBase::kKeepKey);
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosing);
  EXPECT_EQ(entry(*page, 36)->value, 1u) << "read back as the page is left";
  page->storeValues(record_);
  EXPECT_EQ(record_.currentProfile.gender, 1);

  // The name row asks for the name page.
  NameInputWindow* names = NameInputWindow::createInstance(&root_);
  ASSERT_NE(names, nullptr);
  page->loadValues(record_);
  page->open();
  page->setState(MenuPageBase::kStateActive);
  names->openPreset(u"", NameInputWindow::kPresetFlagOnly);
  step(*page, 0);
  EXPECT_TRUE(page->isFromNamePage());
  EXPECT_EQ(page->nextPageId(), OptionPageBase::kNamePage);
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosing);
  // The name page closes back: the names from before the hand-over stay.
  record_.currentProfile.firstName.assignCStr(u"C");
  page->loadValues(record_);
  EXPECT_FALSE(page->isFromNamePage());
  EXPECT_TRUE(page->before().firstName.equals(u"A"));
}

}  // namespace
}  // namespace vask::test
