// The common dialog's view over the sample window and column layouts: its
// loading and measures, the cursor over the enabled columns and its
// message, the phases of open, decide and close, the fade of the other
// columns after a decision, and the pause states it runs under.
#include "game/ui/d2a_common_frexible_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/ui/dialog_services.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Each test gets one view loaded from the sample layouts under root_, a recorder for the cursor
// messages it posts, and helpers that advance the loader and the task tree together.
class FrexibleDialogTest : public test::D2aLayoutFiles {
protected:
  // The order matters: the layout files must be registered before the view is constructed, because
  // its load looks them up by name, and the subscription must be in place before the first open,
  // which already posts a cursor message. A load that doesn't finish fails the assertion here,
  // before the test body starts.
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name, file.bytes);
    messages_ = message::MessageSystem::create(root_);
    messages_->subscribe(1, [this](const message::messageData& m) {
      // A cursor message without integers is recorded as -1, so a malformed post shows up as a
      // wrong value in the comparison instead of reading past the end of the array.
      if (m.code == D2aCommonFrexibleDialog::kCursorMessageCode) cursorMessages_.push_back(m.data.intsA.size() > 0 ? m.data.intsA.at(0) : -1);
    });
    view_ = new ("D2aCommonFrexibleDialog") D2aCommonFrexibleDialog(root_, "dialog_l_dialog_00.d2b");
    ASSERT_TRUE(loadView());
  }
  void TearDown() override {
    // A test may have installed its own services; resetting the pointer lets the next test start
    // without them.
    setDialogServices(nullptr);
    D2aLayoutFiles::TearDown();
  }
  bool loadView() {
    // The limit of 100 frames turns a load that never completes into a false result instead of an
    // endless loop.
    for (int i = 0; i < 100 && !view_->isActive(); ++i) frame();
    return view_->isActive();
  }
  void frame() {
    // The loader runs first, so a file it finishes is available to the view's tasks within the
    // same frame.
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_, kFrame);
  }
  // The cursor messages posted since the last look.
  std::vector<std::int32_t> posted() {
    // Both queues are dispatched because a post only reaches the recorder on dispatch. The swap
    // then empties the recorder, so each call returns just what came since the previous one.
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
    std::vector<std::int32_t> out;
    out.swap(cursorMessages_);
    return out;
  }
  float columnAlpha(std::int32_t i) const {
    // Reads the first key of the colour's first channel on the column's root object. The scale is
    // 0 to 255, so callers divide by 255 to compare with a fade factor.
    const ovn::D2aVarColor* colour = view_->column(i)->layout()->findObjectVarColor(ovn::crc32String("_root_"));
    return colour->channels[0].keyAt(0)->value;
  }
  void openWith(std::int32_t columns, std::int32_t cursor) {
    // The count comes before the open, since it decides which columns are enabled and so which
    // ones can hold the cursor.
    view_->setColumnCount(columns);
    view_->open(cursor, false);
  }

  message::MessageSystem* messages_ = nullptr;
  std::vector<std::int32_t> cursorMessages_;
  // Created under root_ with a tagged new; the fixture itself never deletes it.
  D2aCommonFrexibleDialog* view_ = nullptr;
};

TEST_F(FrexibleDialogTest, MeasuresComeFromTheWindowAndItsParts) {
  for (std::int32_t i = 0; i < D2aCommonFrexibleDialog::kColumnCount; ++i) {
    ASSERT_NE(view_->column(i), nullptr);
    EXPECT_EQ(view_->column(i)->effectCount(), 2u);
  }
  FrexibleDialogMetrics m;
  view_->getLayoutMetrics(m);
  const ovn::test::DialogLayoutMeasures w;
  EXPECT_FLOAT_EQ(m.topBorder, w.topBorder);
  EXPECT_FLOAT_EQ(m.bottomBorder, w.bottomBorder);
  // The inset is half of what the note box leaves around one line of 42, so a box 62 high would
  // give (62 - 42) / 2 = 10 above and the same below. The item inset further down keeps the whole
  // remainder instead: 62 would give 20.
  EXPECT_FLOAT_EQ(m.noteTopInset, (w.noteBoxHeight - 42.0f) * 0.5f);
  EXPECT_FLOAT_EQ(m.noteBottomInset, m.noteTopInset);
  EXPECT_FLOAT_EQ(m.noteLineHeight, 42.0f);
  EXPECT_FLOAT_EQ(m.noteLineGap, w.noteLineSpace);
  EXPECT_FLOAT_EQ(m.itemInset, w.itemBoxHeight - 42.0f);
  EXPECT_FLOAT_EQ(m.itemMargin, w.itemMargin);
  EXPECT_FLOAT_EQ(m.buttonUpperMargin, w.buttonMargins[0]);
  EXPECT_FLOAT_EQ(m.buttonLowerMargin, w.buttonMargins[1]);
  // A pitch is the distance between the first two rows' positions, not a size stored in the
  // layout.
  EXPECT_FLOAT_EQ(m.buttonPitch, w.buttonRows[1] - w.buttonRows[0]);
  EXPECT_FLOAT_EQ(m.ruleLinePitch, w.ruleRows[1] - w.ruleRows[0]);
  EXPECT_FLOAT_EQ(m.ruleUpperMargin, w.ruleMargins[0]);
  EXPECT_FLOAT_EQ(m.ruleLowerMargin, w.ruleMargins[1]);
  EXPECT_FLOAT_EQ(m.ruleHeight, w.ruleMargins[2]);
  EXPECT_FLOAT_EQ(m.dressUpperMargin, w.dressMargins[0]);
  EXPECT_FLOAT_EQ(m.dressLowerMargin, w.dressMargins[1]);
  EXPECT_FLOAT_EQ(m.dressHeight, w.dressMargins[2]);
}

TEST_F(FrexibleDialogTest, AWindowWithoutItsLayoutMeasuresNoBordersAndKeepsTheRest) {
  auto* bare = new ("D2aCommonFrexibleDialog") D2aCommonFrexibleDialog(root_, nullptr);
  for (int i = 0; i < 100 && !bare->isActive(); ++i) frame();
  EXPECT_TRUE(bare->isActive());
  FrexibleDialogMetrics m;
  // Both fields start non-zero so the test can tell a written zero from an untouched field: the
  // borders are overwritten with 0, while the button pitch keeps the caller's 9.
  m.topBorder = 5.0f;
  m.buttonPitch = 9.0f;
  bare->getLayoutMetrics(m);
  EXPECT_EQ(m.topBorder, 0.0f);
  EXPECT_EQ(m.bottomBorder, 0.0f);
  EXPECT_EQ(m.buttonPitch, 9.0f);
}

TEST_F(FrexibleDialogTest, TheCursorWalksTheEnabledColumnsAndPostsEachChange) {
  // With a single enabled column there is nowhere to move, so both directions return false and
  // post nothing.
  openWith(1, 0);
  EXPECT_EQ(posted(), std::vector<std::int32_t>{0});  // opening posts the cursor
  EXPECT_FALSE(view_->selectPrevious());
  EXPECT_FALSE(view_->selectNext());
  EXPECT_TRUE(posted().empty());

  openWith(3, 0);
  // Drops the message from opening, so the later comparison with {2, 0} holds only the two moves.
  posted();
  EXPECT_TRUE(view_->selectPrevious());  // from 0 to the last enabled column, not column 4
  EXPECT_EQ(view_->getCursor(), 2);
  EXPECT_EQ(view_->column(2)->state(), D2aCommonFrexibleDialogColumn::kToActive);
  EXPECT_EQ(view_->column(0)->state(), D2aCommonFrexibleDialogColumn::kToPassive);
  EXPECT_EQ(view_->column(1)->state(), D2aCommonFrexibleDialogColumn::kLoopPassive);
  EXPECT_TRUE(view_->selectNext());
  EXPECT_EQ(view_->getCursor(), 0);
  EXPECT_EQ(posted(), (std::vector<std::int32_t>{2, 0}));

  // Only an enabled column takes the cursor, silently.
  for (const std::int32_t index : {3, 4, 5, -1}) view_->setCursor(index);
  EXPECT_EQ(view_->getCursor(), 0);
  // A direct set moves the column states just as a walk does, but posts no message; only opening
  // and walking announce the cursor.
  view_->setCursor(1);
  EXPECT_EQ(view_->getCursor(), 1);
  EXPECT_EQ(view_->column(1)->state(), D2aCommonFrexibleDialogColumn::kToActive);
  EXPECT_EQ(view_->column(0)->state(), D2aCommonFrexibleDialogColumn::kToPassive);
  EXPECT_TRUE(posted().empty());
}

TEST_F(FrexibleDialogTest, OpenDecideAndCloseWalkThePhases) {
  openWith(2, 1);
  EXPECT_EQ(view_->phase(), D2aCommonFrexibleDialog::kPhaseOpening);
  EXPECT_TRUE(view_->isShown());
  // The frame count is checked against a range, not an exact number, so a frame spent on the
  // change of state at either end doesn't fail the test.
  int frames = ovn::test::framesWhile(root_, [&] { return !view_->isOpened(); });
  EXPECT_GE(frames, 5);  // "in" is 6 frames long
  EXPECT_LE(frames, 8);
  EXPECT_EQ(view_->windowPart().state(), D2aObjSimpleInLoopOut2::kLoop);

  // The cursor's column presses, then the window plays out by itself.
  EXPECT_TRUE(view_->decide());
  EXPECT_EQ(view_->phase(), D2aCommonFrexibleDialog::kPhaseDecided);
  EXPECT_EQ(view_->column(1)->state(), D2aCommonFrexibleDialogColumn::kButtonDown);
  frames = ovn::test::framesWhile(root_, [&] { return view_->phase() == D2aCommonFrexibleDialog::kPhaseDecided; });
  EXPECT_TRUE(view_->column(1)->isButtonUpDone());
  // Press and release add up to 10 frames, and the lower bound of 9 allows one frame of overlap.
  EXPECT_GE(frames, 9);  // press 4 frames, release 6
  EXPECT_EQ(view_->phase(), D2aCommonFrexibleDialog::kPhaseClosing);
  EXPECT_LT(ovn::test::framesWhile(root_, [&] { return view_->phase() != D2aCommonFrexibleDialog::kPhaseClosed; }), 12);
  EXPECT_FALSE(view_->isPlaying());
  EXPECT_FALSE(view_->column(0)->isEnabled());

  // Skipping "in" still passes through the opening phase until the first
  // loop has played; an immediate close hides everything.
  openWith(2, 0);
  // An immediate close reaches the closed phase within the call itself; no frame runs between it
  // and the checks.
  view_->close(true);
  EXPECT_EQ(view_->phase(), D2aCommonFrexibleDialog::kPhaseClosed);
  EXPECT_FALSE(view_->isShown());
  EXPECT_FALSE(view_->isPlaying());
  // The count is set again because closing leaves the columns disabled.
  view_->setColumnCount(2);
  view_->open(0, true);
  frame();
  EXPECT_EQ(view_->phase(), D2aCommonFrexibleDialog::kPhaseOpening);
  EXPECT_GT(ovn::test::framesWhile(root_, [&] { return !view_->isOpened(); }), 20);  // "loop" is 30 frames
  // Unlike a decision, a cancel goes straight to the closing phase without waiting for a button
  // press to play.
  view_->cancel();
  EXPECT_EQ(view_->phase(), D2aCommonFrexibleDialog::kPhaseClosing);
  EXPECT_LT(ovn::test::framesWhile(root_, [&] { return view_->phase() != D2aCommonFrexibleDialog::kPhaseClosed; }), 12);
}

// The owner cannot hang on a decided dialog: without buttons it closes at
// once, and with its cursor on a button the press ends it.
TEST_F(FrexibleDialogTest, ADecidedDialogAlwaysEnds) {
  for (const std::int32_t columns : {0, 1, 5}) {
    SCOPED_TRACE(columns);
    // The cursor goes on the last enabled column: 0 for one column, 4 for five, and -1 when there
    // are none, which leaves no button to press.
    openWith(columns, columns - 1);
    ovn::test::framesWhile(root_, [&] { return !view_->isOpened(); });
    view_->decide();
    frame();
    if (columns == 0) {
      EXPECT_EQ(view_->phase(), D2aCommonFrexibleDialog::kPhaseClosing);
    }
    // A press and release of about 10 frames plus a close of under 12 fit well below 40. Reaching
    // the closed phase also gives the next pass a clean start on the same view.
    EXPECT_LT(ovn::test::framesWhile(root_, [&] { return view_->phase() != D2aCommonFrexibleDialog::kPhaseClosed; }), 40);
  }
}

TEST_F(FrexibleDialogTest, AfterADecisionTheOtherColumnsWaitThenFadeOut) {
  openWith(3, 1);
  ovn::test::framesWhile(root_, [&] { return !view_->isOpened(); });
  // One draw before the decision gives the baseline: without a decision the columns have full
  // alpha.
  view_->draw(kFrame);
  EXPECT_FLOAT_EQ(columnAlpha(0), 255.0f);
  view_->decide();
  struct Step {
    float time;
    float alpha;  // of the columns without the cursor, 0 to 1
  };
  // The samples describe a wait until 0.16 s and then an even fall to zero at 0.49 s. Halfway, at
  // (0.16 + 0.49) / 2 = 0.325 s, the factor is 0.5; after the end it stays at 0.
  const Step steps[] = {{0.10f, 1.0f}, {0.16f, 1.0f}, {0.325f, 0.5f}, {0.49f, 0.0f}, {0.60f, 0.0f}};
  float now = 0.0f;
  for (const Step& step : steps) {
    // Draw takes elapsed time, so each step passes the difference from the previous one: 0.10,
    // then 0.06, then 0.165. No task frame runs here, which shows that the fade advances in draw
    // alone.
    view_->draw(step.time - now);
    now = step.time;
    EXPECT_NEAR(columnAlpha(0) / 255.0f, step.alpha, 0.002f) << step.time;
    EXPECT_NEAR(columnAlpha(2) / 255.0f, step.alpha, 0.002f) << step.time;
    EXPECT_FLOAT_EQ(columnAlpha(1), 255.0f) << step.time;  // the chosen one keeps the window's alpha
  }
}

TEST_F(FrexibleDialogTest, PausedItRunsOnlyUnderThePauseMenuBits) {
  // Static storage lets the service callback below read the current bits without capturing
  // anything.
  static std::uint32_t pauseBits = 0;
  DialogServices services;
  services.isPausedExactly = [](std::uint32_t bits) { return bits == pauseBits; };
  setDialogServices(&services);
  openWith(2, 0);
  struct Case {
    std::uint32_t bits;
    bool runs;
  };
  // The whole set of bits has to match: 0x20 and 0x120 let the view run, while one extra bit, as
  // in 0x21 or 0x24, stops it.
  for (const Case c : {Case{0x21, false}, Case{0x20, true}, Case{0x120, true}, Case{0x24, false}}) {
    pauseBits = c.bits;
    // The layout's frame number is the evidence: it moves only if the paused update really
    // advanced the view.
    const float before = view_->layout()->frame();
    view_->updatePaused(kFrame);
    EXPECT_EQ(view_->layout()->frame() != before, c.runs) << std::hex << c.bits;
  }
}

}  // namespace
}  // namespace vask
