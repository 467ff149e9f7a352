/*
 * Checks the stage button by driving it through its setters and reading the outcome back from the
 * layout task beneath it: object sizes, message texts, display flags and playing labels. The
 * fixture registers the layouts and loads one button task, and a test then builds its own button
 * over that task. Hero icons arrive through the loader, so a test that reads the chosen icons
 * waits for them first. The last test makes the same calls on a layout without parts and on no
 * task at all.
 */
#include "game/ui/d2a_stage_button.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/load/loader.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_hero_icon.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
using test::messageText;
using test::objectPos;
using test::playingState;

class StageButtonTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& file : ovn::test::stageButtonLayoutFiles()) addFile(file.name, file.bytes);
    task_ = loadFile("story_g_btn_stage_00.d2b");
    ASSERT_EQ(task_->state(), D2aTask::kStateReady);
  }
  static void loadAll(D2aStageButton& button) {
    for (int pass = 0; pass < 300 && !button.isLoaded(); ++pass) ovn::Loader::getInstance()->update();
    // An assertion that fails here ends only this helper, and the calling test goes on.
    ASSERT_TRUE(button.isLoaded());
  }
  // The part and its task must exist, so tests check for null before asking.
  static bool displayed(const D2aObjBase* part) { return part->task()->flags_ & D2aTask::kFlagDisplay; }
  D2aTask* task_ = nullptr;
};

TEST_F(StageButtonTest, AFreshButtonRestsInItsPassiveLook) {
  D2aStageButton button(task_);
  EXPECT_EQ(button.state(), D2aStageButton::kPassive);
  EXPECT_EQ(button.iconCount(), 1);
  EXPECT_EQ(playingState(*button.button()), D2aObjActivePassiveDisableButton::kLoopPassive);
  ASSERT_NE(button.completeFrame(), nullptr);
  ASSERT_NE(button.newMark(), nullptr);
  EXPECT_FALSE(displayed(button.completeFrame()));
  EXPECT_FALSE(displayed(button.newMark()));
  EXPECT_FALSE(displayed(button.cursor()));
  // The cursor group rests on "in", stopped on its first frame.
  EXPECT_FALSE(button.cursorGroup()->isPlaying());
  EXPECT_EQ(button.cursorGroup()->state(), D2aObjSimpleInOut::kIn);
  EXPECT_FALSE(task_->flags_ & D2aTask::kFlagActive);
  // Slot 0 takes the third icon frame, slot 2 the first.
  EXPECT_EQ(button.icon(0)->selectedKind(), -1);
  // The slots are 0 to 2, and an index past them gives null.
  EXPECT_EQ(button.icon(3), nullptr);
}

TEST_F(StageButtonTest, TheBackgroundWidensWithTheIcons) {
  struct Case {
    std::int32_t count;
    // Each icon after the first adds 96 to the widths and half of that, 48, to x. Five icons add 4
    // * 96 = 384, so 1024 becomes 1408, 850 becomes 1234 and x is 192. With no icons the extra
    // width is -96, yet the background keeps its one-icon size.
    float background, active, x, extra;
  } cases[] = {{0, 1024, 850, 0, -96}, {1, 1024, 850, 0, 0}, {2, 1120, 946, 48, 96}, {5, 1408, 1234, 192, 384}};
  // One button goes through all the cases, so the sizes must be worked out from the base each time
  // and not added to the last ones.
  D2aStageButton button(task_);
  for (const Case& c : cases) {
    button.setIconCount(c.count);
    EXPECT_FLOAT_EQ(objectPos(task_, "t_bg_00", 2), c.background) << c.count;
    EXPECT_FLOAT_EQ(objectPos(task_, "t_bg_00", 0), c.x) << c.count;
    for (const char* face : {"t_active_00", "t_flash_00"}) {
      EXPECT_FLOAT_EQ(objectPos(task_, face, 2), c.active) << c.count << " " << face;
      EXPECT_FLOAT_EQ(objectPos(task_, face, 0), c.x) << c.count << " " << face;
    }
    EXPECT_FLOAT_EQ(button.getExtraWidth(), c.extra) << c.count;
  }
}

TEST_F(StageButtonTest, IconsShowTheirHeroesInTheSlotsBelowTheCount) {
  D2aStageButton button(task_);
  loadAll(button);
  button.setIconState(3, 0);
  button.setIconState(5, 1);
  button.setIconState(7, 2);
  // Slots 3 and -1 do not exist. Both calls must be ignored and leave heroes 3, 5 and 7 in place.
  button.setIconState(9, 3);
  button.setIconState(9, -1);
  EXPECT_EQ(button.icon(0)->selectedKind(), 3);
  EXPECT_EQ(button.icon(1)->selectedKind(), 5);
  EXPECT_EQ(button.icon(2)->selectedKind(), 7);
  auto shown = [&](std::int32_t slot) { return bool(button.icon(slot)->selectedIcon()->task()->flags_ & D2aTask::kFlagDisplay); };
  // The count decides only which icons are displayed. The chosen heroes stay, so raising the count
  // brings them back without another setIconState.
  button.setIconCount(0);
  EXPECT_FALSE(shown(0) || shown(1) || shown(2));
  button.setIconCount(2);
  EXPECT_TRUE(shown(0) && shown(1));
  EXPECT_FALSE(shown(2));
  // A count past the three slots shows all three.
  button.setIconCount(5);
  EXPECT_TRUE(shown(0) && shown(1) && shown(2));
  for (int frame = 0; frame < 5; ++frame) button.update(1.0f / 30.0f);
  button.draw();
}

TEST_F(StageButtonTest, TextsKeepTheirFirst63Units) {
  D2aStageButton button(task_);
  const std::u16string title(100, u'T');
  button.setTitle(title.c_str());
  button.setRecordNumber(u"007");
  // A null text is accepted and leaves the message empty.
  button.setStageNumber(nullptr);
  EXPECT_EQ(messageText(task_, "m_stage_title_00"), std::u16string(63, u'T'));
  EXPECT_EQ(messageText(task_, "m_number_rec_00"), u"007");
  EXPECT_EQ(messageText(task_, "m_stage_no_00"), u"");
}

TEST_F(StageButtonTest, StatesPlayTheirAnimationsOnceAndThePressEnds) {
  D2aStageButton button(task_);
  button.setState(D2aStageButton::kActive);
  EXPECT_EQ(playingState(*button.button()), D2aObjActivePassiveDisableButton::kToActive);
  EXPECT_EQ(playingState(*button.cursor()), 3);
  button.update(2.0f / 30.0f);
  const float frame = button.button()->getFrame();
  // Setting the state it already has must not restart the animation, so the frame reached after
  // two steps stays the same.
  button.setState(D2aStageButton::kActive);
  EXPECT_FLOAT_EQ(button.button()->getFrame(), frame);

  button.setState(D2aStageButton::kPassive);
  EXPECT_EQ(playingState(*button.button()), D2aObjActivePassiveDisableButton::kToPassive);
  EXPECT_EQ(playingState(*button.cursorGroup()), D2aObjSimpleInOut::kOut);
  EXPECT_EQ(playingState(*button.cursor()), 1);
  // Passive at once replays every time.
  button.setState(D2aStageButton::kPassiveAtOnce);
  button.update(2.0f / 30.0f);
  button.setState(D2aStageButton::kPassiveAtOnce);
  EXPECT_EQ(button.state(), D2aStageButton::kPassive);
  EXPECT_FLOAT_EQ(button.button()->getFrame(), task_->getLabelStart("loop_passive"));

  button.setState(D2aStageButton::kPressed);
  EXPECT_EQ(button.state(), D2aStageButton::kPressed);
  EXPECT_FALSE(button.isPressFinished());
  for (int frame = 0; frame < 30 && !button.isPressFinished(); ++frame) {
    button.update(1.0f / 30.0f);
    // The press must not count as finished during its first four updates, and it has to end within
    // thirty.
    if (frame < 4) {
      EXPECT_FALSE(button.isPressFinished()) << frame;
    }
  }
  EXPECT_TRUE(button.isPressFinished());
  // A number outside the known states is stored as it is.
  button.setState(9);
  EXPECT_EQ(button.state(), 9);
}

TEST_F(StageButtonTest, TheCompleteFrameShowsAndTheButtonHides) {
  D2aStageButton button(task_);
  button.showCompleteFrame();
  EXPECT_TRUE(displayed(button.completeFrame()));
  EXPECT_EQ(playingState(*button.completeFrame()), 0);
  button.setVisible(false);
  EXPECT_FALSE(task_->flags_ & D2aTask::kFlagDisplay);
  button.setVisible(true);
  EXPECT_TRUE(task_->flags_ & D2aTask::kFlagDisplay);
}

TEST_F(StageButtonTest, AButtonWithoutItsPartsSkipsThem) {
  // The layout has a single label and none of the button's parts, so every lookup of a part comes
  // back empty.
  addFile("story_g_btn_bare_00.d2b", ovn::test::writeD2bLayout({{"loop_passive", 0, 10}}));
  D2aTask* bare = loadFile("story_g_btn_bare_00.d2b");
  for (D2aTask* task : {bare, static_cast<D2aTask*>(nullptr)}) {
    D2aStageButton button(task);
    EXPECT_EQ(button.icon(0), nullptr);
    EXPECT_EQ(button.completeFrame(), nullptr);
    EXPECT_EQ(button.cursor(), nullptr);
    // With no icons to wait for, the button counts as loaded at once, and loops that wait for it
    // end.
    EXPECT_TRUE(button.isLoaded());
    for (std::int32_t state : {1, 2, 3, 4}) button.setState(state);
    button.setIconState(3, 0);
    button.setIconCount(3);
    button.showKnownIcons();
    button.showUnknownIcons();
    button.showCompleteFrame();
    button.setTitle(u"x");
    button.setVisible(true);
    button.update(1.0f / 30.0f);
    button.draw();
    // Without a task the press must count as finished, so that nothing waits on it. For the bare
    // layout either answer is accepted.
    EXPECT_TRUE(button.isPressFinished() || task);
  }
  // With no task the button keeps its starting value, whereas a fresh button over a real task
  // reads kPassive.
  EXPECT_EQ(D2aStageButton(nullptr).state(), D2aStageButton::kPassiveAtOnce);
}

}  // namespace
}  // namespace vask
