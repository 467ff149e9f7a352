// The result dialogs' base: open plays "in" and goes on to the loop, decide
// closes only from the loop, "out" ends hidden and closed; a layout that
// does not load leaves a dialog that still runs its states.
#include "game/menu/result/result_dialog_base.h"

#include <gtest/gtest.h>

#include "game/ui/d2a_tree.h"
#include "tests/game/menu/result/result_dialog_fixture.h"

namespace vask::test {
namespace {

using ResultDialogBaseTest = ResultDialogFixture;

TEST_F(ResultDialogBaseTest, ADialogOpensLoopsAndClosesOnDecide) {
  ResultDialogBase dialog("result_l_dialog_iskill_00.d2b");
  for (int pass = 0; pass < 400 && !isD2aTreeLoaded(dialog.layout()); ++pass) pump();
  ASSERT_EQ(dialog.layout()->state(), ovn::D2aTask::kStateReady);
  EXPECT_TRUE(dialog.isClosed());
  EXPECT_FALSE(dialog.isVisible());
  dialog.open();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.state(), ResultDialogBase::kIn);
  EXPECT_FALSE(dialog.decide());
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; }));
  // The loop replays: 60 frames later it still loops.
  for (int i = 0; i < 60; ++i) dialog.update(1.0f / 30.0f);
  EXPECT_EQ(dialog.state(), ResultDialogBase::kLoop);
  EXPECT_TRUE(dialog.decide());
  EXPECT_EQ(dialog.state(), ResultDialogBase::kOut);
  EXPECT_FALSE(dialog.decide());
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isClosed(); }));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.layout()->frame(), 0.0f);

  struct Case {
    std::int32_t state;
    const char* label;
  };
  const Case labels[] = {{0, nullptr}, {1, "in"}, {2, "loop"}, {3, "out"}, {4, "loop"}, {6, "loop"}, {7, nullptr}};
  for (const Case& c : labels) {
    if (c.label) {
      EXPECT_STREQ(ResultDialogBase::stateLabel(c.state), c.label);
    } else {
      EXPECT_EQ(ResultDialogBase::stateLabel(c.state), nullptr);
    }
  }
}

TEST_F(ResultDialogBaseTest, ADialogWhoseLayoutIsMissingStillRunsItsStates) {
  ResultDialogBase dialog("no_such_dialog.d2b");
  for (int pass = 0; pass < 400 && !isD2aTreeLoaded(dialog.layout()); ++pass) pump();
  ASSERT_EQ(dialog.layout()->state(), ovn::D2aTask::kStateFailed);
  dialog.open();
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; }));
  EXPECT_TRUE(dialog.decide());
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isClosed(); }));
  dialog.draw();
  // A ripple without its layout file ends at once.
  platform::file::clearMemoryFiles();
  ResultRippleEffect ripple;
  ripple.start();
  EXPECT_TRUE(ripple.isActive());
  for (int i = 0; i < 10 && ripple.isActive(); ++i) {
    pump();
    ripple.update(1.0f / 30.0f);
  }
  EXPECT_FALSE(ripple.isActive());
}

}  // namespace
}  // namespace vask::test
