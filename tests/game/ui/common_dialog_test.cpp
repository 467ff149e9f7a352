// The common dialog without and with its view: a dialog without one opens
// no window and stays closed (so a notice shown before the view exists
// waits for nobody), and is ready at once; with one, opening and closing
// follow the window's phases.
#include "game/ui/common_dialog.h"

#include <gtest/gtest.h>

#include "tests/support/task_frames.h"

namespace vask {
namespace {

class CommonDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    dialog_ = CommonFrexibleDialog::createInstance(root_, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    root_->destroyNow();
    EXPECT_EQ(CommonFrexibleDialog::getInstance(0), nullptr);
  }
  void frame() { ovn::test::runExecuteFrame(root_); }
  // The start-up notice as the flow builds and opens it.
  static void openNotice() {
    resetDialog(0);
    setDialogMessageId(7, 0);
    setDialogButtonDecision(0);
    openDialog(false, 0, false, 0, true);
  }

  ovn::TaskBase* root_ = nullptr;
  CommonFrexibleDialog* dialog_ = nullptr;
};

TEST_F(CommonDialogTest, OneInstancePerSlot) {
  EXPECT_EQ(CommonFrexibleDialog::createInstance(nullptr, 0), dialog_);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, 0), dialog_);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(nullptr, 1), nullptr);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, 3), nullptr);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, -1), nullptr);
  EXPECT_EQ(dialog_->parent(), root_);
}

TEST_F(CommonDialogTest, WithoutAViewNothingOpensAndItIsReadyAtOnce) {
  frame();
  EXPECT_TRUE(dialog_->isActive());
  openNotice();
  EXPECT_FALSE(isAnyDialogOpen());
  EXPECT_EQ(dialog_->rows().count(), 0u);
  EXPECT_EQ(dialog_->messageId(), 0u);
  frame();
  EXPECT_FALSE(isDialogOpen(0));
  closeDialog(true, 0);
  EXPECT_EQ(dialog_->state(), 0);
}

TEST_F(CommonDialogTest, WithAViewItOpensAndClosesWithTheWindow) {
  D2aCommonFrexibleDialog* view = dialog_->createView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(dialog_->createView(), view);
  EXPECT_EQ(view->parent(), dialog_);
  EXPECT_FALSE(dialog_->query());  // the view is not active yet
  frame();
  frame();
  EXPECT_TRUE(dialog_->isActive());

  for (const bool immediate : {false, true}) {
    SCOPED_TRACE(immediate);
    dialog_->setResult(2);
    openNotice();
    EXPECT_EQ(dialog_->rows().count(), 2u);
    EXPECT_EQ(dialog_->messageId(), 7u);
    EXPECT_EQ(dialog_->result(), -1);
    EXPECT_EQ(dialog_->state(), 3);  // opening until the window is open
    EXPECT_TRUE(isAnyDialogOpen());
    frame();
    EXPECT_EQ(dialog_->state(), 2);
    closeDialog(immediate, 0);
    EXPECT_EQ(view->phase(), D2aCommonFrexibleDialog::kPhaseClosed);
    EXPECT_EQ(dialog_->state(), immediate ? 0 : 1);
    frame();
    EXPECT_FALSE(isAnyDialogOpen());
  }
}

// Decision and cancel make one row of two buttons; closing all dialogs
// closes every instance at once and keeps the rows.
TEST_F(CommonDialogTest, DecisionCancelRowAndClosingAll) {
  dialog_->createView();
  CommonFrexibleDialog* extra = CommonFrexibleDialog::createInstance(root_, 1);
  extra->createView();
  resetDialog(0);
  setDialogMessageId(9, 0);
  setDialogButtonsDecisionCancel(0);
  ASSERT_EQ(dialog_->rows().count(), 2u);
  EXPECT_EQ(dialog_->rows()[1].kind, CommonFrexibleDialog::kRowButtons);
  EXPECT_EQ(dialog_->rows()[1].count, 2u);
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
