// The common dialog over the sample window: one instance per slot, its view
// made with it and ready once loaded, opening and closing with the
// window's phases, the menu keys moving, deciding and cancelling, and the
// rows stacked in the window by the view's measures.
#include "game/ui/common_dialog.h"

#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kUp = 0xC8;
constexpr std::uint8_t kDown = 0xD0;
constexpr std::uint8_t kEnter = 0x1C;
constexpr std::uint8_t kEscape = 0x01;

class CommonDialogTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::CPAD::create(0);
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name, file.bytes);
    dialog_ = CommonFrexibleDialog::createInstance(root_, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    root_->destroyNow();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    EXPECT_EQ(CommonFrexibleDialog::getInstance(0), nullptr);
    ovn::CPAD::destroy();
    D2aLayoutFiles::TearDown();
  }
  void frame() {
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_);
  }
  bool ready() {
    for (int i = 0; i < 100 && !dialog_->isActive(); ++i) frame();
    return dialog_->isActive();
  }
  // A key pressed for one frame, then released.
  void press(std::uint8_t key) {
    board::setKey(key, true);
    frame();
    board::setKey(key, false);
    frame();
  }
  // Frames until the dialog's state is state (at most 100).
  bool runUntilState(std::int32_t state) {
    for (int i = 0; i < 100 && dialog_->state() != state; ++i) frame();
    return dialog_->state() == state;
  }
  // The question as the title builds and opens it.
  static void openQuestion(bool cancelAllowed) {
    resetDialog(0);
    setDialogMessageId(7, 0);
    setDialogButtonsDecisionCancel(0);
    openDialog(cancelAllowed, 0, false, 0, true);
  }

  ovn::test::InputWindow window_;
  CommonFrexibleDialog* dialog_ = nullptr;
};

TEST_F(CommonDialogTest, OneInstancePerSlotWithItsView) {
  EXPECT_EQ(CommonFrexibleDialog::createInstance(nullptr, 0), dialog_);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, 0), dialog_);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(nullptr, 1), nullptr);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, 3), nullptr);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, -1), nullptr);
  EXPECT_EQ(dialog_->parent(), root_);
  ASSERT_NE(dialog_->getView(), nullptr);
  EXPECT_EQ(dialog_->getView()->parent(), dialog_);
  EXPECT_FALSE(dialog_->query());  // the view is not active yet
  ASSERT_TRUE(ready());
  EXPECT_FLOAT_EQ(dialog_->metrics().buttonPitch, 72.0f);  // read from the view once it is ready
}

TEST_F(CommonDialogTest, ItOpensAndClosesWithTheWindow) {
  ASSERT_TRUE(ready());
  for (const bool immediate : {false, true}) {
    SCOPED_TRACE(immediate);
    dialog_->setResult(2);
    openQuestion(true);
    EXPECT_EQ(dialog_->rows().count(), 2u);
    EXPECT_EQ(dialog_->messageId(), 7u);
    EXPECT_EQ(dialog_->result(), -1);
    EXPECT_EQ(dialog_->state(), 3);  // opening until the window is open
    EXPECT_TRUE(isAnyDialogOpen());
    ASSERT_TRUE(runUntilState(2));
    closeDialog(immediate, 0);
    EXPECT_EQ(dialog_->getView()->phase(),
              immediate ? D2aCommonFrexibleDialog::kPhaseClosed : D2aCommonFrexibleDialog::kPhaseClosing);
    EXPECT_EQ(dialog_->state(), immediate ? 0 : 1);
    EXPECT_TRUE(runUntilState(0));
    EXPECT_FALSE(isAnyDialogOpen());
  }
}

TEST_F(CommonDialogTest, KeysMoveDecideAndCancel) {
  ASSERT_TRUE(ready());
  openQuestion(false);
  ASSERT_TRUE(runUntilState(2));
  played();
  press(kUp);  // from the first button to the last
  EXPECT_EQ(dialog_->cursor(), 1);
  EXPECT_EQ(dialog_->getView()->getCursor(), 1);
  EXPECT_EQ(played().last, "SYS_CURSOLE");
  press(kDown);
  EXPECT_EQ(dialog_->cursor(), 0);
  press(kEscape);  // cancel is not allowed
  EXPECT_EQ(dialog_->state(), 2);
  EXPECT_EQ(played().count, 1u);
  press(kDown);
  press(kEnter);
  EXPECT_EQ(dialog_->state(), 1);
  EXPECT_EQ(dialog_->result(), 2);
  EXPECT_EQ(played().last, "SYS_SELECT");
  ASSERT_TRUE(runUntilState(0));  // the press, then the window's out
  EXPECT_EQ(getDialogResult(0), 2);

  openQuestion(true);
  ASSERT_TRUE(runUntilState(2));
  press(kEscape);
  EXPECT_EQ(dialog_->result(), 0);
  EXPECT_EQ(played().last, "SYS_CANCEL");
  EXPECT_TRUE(runUntilState(0));

  // One button: up and down neither move nor sound.
  resetDialog(0);
  setDialogMessageId(7, 0);
  setDialogButtonDecision(0);
  openDialog(false, 0, false, 0, true);
  ASSERT_TRUE(runUntilState(2));
  played();
  press(kUp);
  press(kDown);
  EXPECT_EQ(dialog_->cursor(), 0);
  EXPECT_EQ(played().count, 0u);
  // A mirrored dialog (no local input) takes no keys.
  closeDialog(true, 0);
  openDialog(false, 0, false, 0, false);
  ASSERT_TRUE(runUntilState(2));
  press(kEnter);
  EXPECT_EQ(dialog_->state(), 2);
}

// A message of one line over two buttons, centred: the window is the rows
// and the borders high, and each element stands at its row's anchor.
TEST_F(CommonDialogTest, RowsAreStackedInTheWindow) {
  ASSERT_TRUE(ready());
  openQuestion(true);
  const FrexibleDialogMetrics& m = dialog_->metrics();
  const float message = dialog_->rowHeight(CommonFrexibleDialog::kRowMessage, 1);
  EXPECT_FLOAT_EQ(message, 42.0f + 5.0f + 5.0f + 12.0f);
  const float buttons = dialog_->rowHeight(CommonFrexibleDialog::kRowButtons, 2);
  EXPECT_FLOAT_EQ(buttons, 2 * 72.0f + 16.0f + 18.0f);
  const float total = message + buttons + m.topBorder + m.bottomBorder;
  ovn::D2aTask* window = dialog_->getView()->layout();
  const ovn::D2aVarPos* background = window->findObjectVarPos(ovn::crc32String("t_bg_00"));
  EXPECT_FLOAT_EQ(background->channels[3].keyAt(0)->value, total);
  const float top = 540.0f - total * 0.5f + m.topBorder;
  const ovn::D2aVarPos* note = window->findObjectVarPos(ovn::crc32String("n_pos_note"));
  EXPECT_FLOAT_EQ(note->channels[1].keyAt(0)->value, top + 5.0f + 21.0f - 540.0f);
  const ovn::D2aVarPos* second =
      dialog_->getView()->column(1)->layout()->findObjectVarPos(ovn::crc32String("_root_"));
  EXPECT_FLOAT_EQ(second->channels[1].keyAt(0)->value, top + message + 16.0f + 72.0f + 36.0f);
  EXPECT_FLOAT_EQ(second->channels[0].keyAt(0)->value, 960.0f);
}

// Decision and cancel make one row of two buttons; closing all dialogs
// closes every instance at once and keeps the rows.
TEST_F(CommonDialogTest, DecisionCancelRowAndClosingAll) {
  CommonFrexibleDialog* extra = CommonFrexibleDialog::createInstance(root_, 1);
  ASSERT_TRUE(ready());
  resetDialog(0);
  setDialogMessageId(9, 0);
  setDialogButtonsDecisionCancel(0);
  ASSERT_EQ(dialog_->rows().count(), 2u);
  EXPECT_EQ(dialog_->rows()[1].kind, CommonFrexibleDialog::kRowButtons);
  EXPECT_EQ(dialog_->rows()[1].count, 2u);
  EXPECT_EQ(dialog_->getView()->columnCount(), 2);
  openDialog(true, 1, false, 0, true);
  openDialog(false, 0, false, 1, true);
  dialog_->setResult(1);
  closeAllDialogs();
  EXPECT_FALSE(isAnyDialogOpen());
  EXPECT_EQ(dialog_->result(), -1);
  EXPECT_EQ(dialog_->cursor(), 0);
  EXPECT_FALSE(dialog_->cancelAllowed());
  EXPECT_EQ(dialog_->rows().count(), 2u);
  EXPECT_EQ(dialog_->getView()->phase(), D2aCommonFrexibleDialog::kPhaseClosed);
  EXPECT_EQ(extra->getView()->phase(), D2aCommonFrexibleDialog::kPhaseClosed);
}

}  // namespace
}  // namespace vask
