// The controller list screen over the option list view and its popup
// layout (memory files through the real loader): the page's load protocol,
// the record's item 21 shown in tenths and stored back, the pad list opened
// and left back to its button, a pad choice through the popup trading
// places, and the vibration preview 0.3 s after the last change.
#include "game/menu/option/d2a_other_option_controller.h"

#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/sound/sound_manager.h"
#include "game/ui/vibration_control_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"

namespace vask::test {
namespace {

// Drives the controller list screen frame by frame at 30 frames a second, with layouts served from
// memory and the shared option list view underneath. SetUp builds the singletons, then the view,
// then the screen that borrows the view, and leaves a default record; each test calls show() to
// load that record and open the page. Pad keys go through frame(), which writes them into the
// current pad slot, while decide and cancel are called directly on the screen. The tests then read
// the results from the screen, its model, the view's entries, the vibration task or a record
// stored back.
constexpr float kScreenFrame = 1.0f / 30.0f;

class OtherOptionControllerTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::CPAD::create(0);
    SoundManager::createInstance(&root_);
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
    screen_ = new D2aOtherOptionController(view_);
    // Loading advances a step per call, so it is polled with settle() between the steps; the limit
    // of 1000 turns a load that never ends into a failed check instead of a hang.
    for (int i = 0; i < 1000 && !screen_->stepLoad(); ++i) settle();
    ASSERT_EQ(screen_->loadState(), 3);
    ASSERT_EQ(screen_->popup().itemCount(), 8u) << "the popup's rows from the layout";
    ovn::resetPadAssignment(record_.table, 0);
    record_.item21 = 0.5f;
  }
  void TearDown() override {
    // The screen holds the view pointer it was built with, so it goes before the view. After a
    // failed check in SetUp this still runs, and deleting a null screen does nothing.
    delete screen_;
    D2aOptionMenuList::destroyInstance();
    OptionListItemData::destroyInstance();
    root_.destroyChildren();
    ovn::CPAD::destroy();
    DatabaseFixture::TearDown();
  }
  // Loads record_ as it stands now, so a test that wants other options must change the record
  // before this call. A failed check here ends only show(), not the test that called it.
  void show() {
    screen_->loadOptions(record_);
    screen_->onShow();
    for (int i = 0; i < 200 && !screen_->finishShow(); ++i) frame(0);
    ASSERT_TRUE(screen_->isActive());
    for (int i = 0; i < 10; ++i) frame(0);
  }
  // A frame as the page runs it: the keys, decide or cancel, then input,
  // update and draw.
  void frame(std::uint64_t keys) {
    ovn::Controller* input = ovn::Controller::getInstance();
    // The same mask fills pressed, repeat and held, and the slot is zeroed at the end, so one call
    // is one full key press and two steps down need two calls.
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = pad.repeat = pad.held = keys;
    screen_->dispatchInput();
    screen_->update(kScreenFrame);
    screen_->draw();
    settle();
    pad.pressed = pad.repeat = pad.held = 0;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame(0);
  }
  void move(std::uint64_t key) {
    frame(key);
    // The cursor move can take several frames, so this runs on with no keys until the list stands
    // still, for at most 60 frames.
    for (int i = 0; i < 60 && view_->list().isMoving(); ++i) frame(0);
  }
  // Until the view shows a list again.
  void waitForList() {
    // Gives up silently after 200 frames; a view that never reopens shows up in the check that
    // follows the call.
    for (int i = 0; i < 200 && (!view_->isOpen() || view_->isPlayingPhase(0)); ++i) frame(0);
    frames(5);
  }

  ControllerOptionRecord record_;
  VibrationControlTask* vibration_ = nullptr;
  D2aOptionMenuList* view_ = nullptr;
  D2aOtherOptionController* screen_ = nullptr;
};

TEST_F(OtherOptionControllerTest, ItemTwentyOneInTenthsAndStoredBackIntoBothFloats) {
  show();
  const OptionListEntry& item21 = screen_->list().pageEntries[static_cast<std::uint32_t>(screen_->list().index21)];
  EXPECT_EQ(item21.number, 5.0f);
  // The 0.5 loaded is 5.0 both in the screen's own page entry and in the view's copy, and storing
  // writes that 5.0 into both floats.
  EXPECT_EQ(view_->entries()[static_cast<std::uint32_t>(screen_->list().index21)].number, 5.0f);
  ControllerOptionRecord out;
  screen_->storeOptions(out);
  EXPECT_EQ(out.item21, 5.0f);
  EXPECT_EQ(out.item21Copy, 5.0f);
  EXPECT_EQ(out.vibration, 1);
}

TEST_F(OtherOptionControllerTest, PadListChoiceTradesAndCancelReturnsToItsButton) {
  show();
  ASSERT_EQ(screen_->cursorItem(), 18);
  screen_->onDecide();
  EXPECT_EQ(screen_->mode(), OptionSubViewBase::kModeAssignList);
  waitForList();
  ASSERT_EQ(screen_->cursorItem(), D2aOtherOptionController::kPadItem);
  ASSERT_EQ(view_->entries().count(), KeyAssignModel::kPadRowCount);

  // Light attack (row 0, square): the popup's rows; down twice to cross.
  screen_->onDecide();
  EXPECT_EQ(screen_->mode(), OptionSubViewBase::kModePopup);
  D2aKeyAssignPopup& popup = screen_->popup();
  EXPECT_EQ(popup.visibleCount(), 7u);
  EXPECT_EQ(popup.cursorValue(), 1);
  frame(ovn::PAD_KEY_DOWN);
  frame(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(popup.cursorValue(), 3);
  screen_->onDecide();
  // Deciding does not leave popup mode at once; frames must run before the mode goes back to the
  // assign list.
  for (int i = 0; i < 200 && screen_->mode() == OptionSubViewBase::kModePopup; ++i) frame(0);
  EXPECT_EQ(screen_->mode(), OptionSubViewBase::kModeAssignList);
  EXPECT_EQ(screen_->model().padRows()[0].value, 3);
  EXPECT_EQ(screen_->model().padRows()[2].value, 1) << "jump took square";
  EXPECT_EQ(view_->entries()[2].choiceIds[0], 1u) << "the list shows it";

  screen_->onCancel();
  // The mode changes within the cancel call, but the view still has to bring the page's list back
  // before the cursor item can be read.
  EXPECT_EQ(screen_->mode(), OptionSubViewBase::kModePage);
  waitForList();
  EXPECT_EQ(screen_->cursorItem(), 18);
  ControllerOptionRecord out;
  out.table = record_.table;
  screen_->storeOptions(out);
  // The trade in masks: index 8, light attack, now holds cross (0x200), and index 10, jump, holds
  // square (0x400).
  EXPECT_EQ(out.table.padMasks[8], 0x200u);
  EXPECT_EQ(out.table.padMasks[10], 0x400u);
}

TEST_F(OtherOptionControllerTest, KeyboardListCancelReturnsToRowTwo) {
  show();
  // The page opens on item 18; one step down is item 17, the vibration row, and the second is item
  // 19, the keyboard button.
  move(ovn::PAD_KEY_DOWN);
  move(ovn::PAD_KEY_DOWN);
  ASSERT_EQ(screen_->cursorItem(), 19);
  screen_->onDecide();
  waitForList();
  EXPECT_EQ(view_->entries().count(), KeyAssignModel::kKeyRowCount);
  EXPECT_EQ(screen_->cursorItem(), D2aOtherOptionController::kKeyItem);
  screen_->onCancel();
  waitForList();
  EXPECT_EQ(screen_->cursorItem(), 19);
}

TEST_F(OtherOptionControllerTest, TwoVibrationTogglesWithinTheDelayGiveOnePreview) {
  show();
  move(ovn::PAD_KEY_DOWN);
  ASSERT_EQ(screen_->cursorItem(), 17);
  frame(ovn::PAD_KEY_RIGHT);  // off
  frames(4);
  EXPECT_EQ(vibration_->requestedRow(1), 0u);
  frame(ovn::PAD_KEY_LEFT);  // on again, within 0.3 s
  frames(7);
  // Twelve frames, 0.4 s, have passed since the first change but only seven, about 0.23 s, since
  // the second, so a delay counted from the first change would already have fired.
  EXPECT_EQ(vibration_->requestedRow(1), 0u) << "the delay starts again";
  EXPECT_FALSE(vibration_->isEnabled());
  // Ten frames after the second change make about 0.33 s, past the delay. Vibration is enabled
  // only now, along with the preview, not by the toggle itself.
  frames(3);
  EXPECT_EQ(vibration_->requestedRow(1), ovn::crc32String("ATTACK_M"));
  EXPECT_TRUE(vibration_->isEnabled());
}

}  // namespace
}  // namespace vask::test
