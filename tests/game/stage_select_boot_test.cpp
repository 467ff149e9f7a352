// The story stage select in the game booted in this process over the sample
// tree: a record that cleared "st000" and opened "st001" reaches the stage
// select, whose small map celebrates the clear, reveals the opened stage and
// shows the line between them and the opened stage's detail; deciding it leads
// through the large view, which waits for the globe, brings its locator in
// and closes after the decision. A stage's chain as the stage select builds
// it, started at its home base, loads the base over its set and runs the
// intro to its tutorial request. No notice beyond the accepted ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/database/stage_list.h"
#include "game/flow/sequence_vask_data.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/view/d2a_tutorial_message.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_select_task.h"
#include "game/menu/stage_select/d2a_stage_select.h"
#include "game/save/user_slot_data.h"
#include "game/sound/bgm.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_stage_button.h"
#include "game/ui/d2a_stage_select_locator.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/sample_tree.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

class StageSelectInTheGame : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  void pressB(SampleBoot& boot) { press(boot, platform::input::kXInputB); }
  void press(SampleBoot& boot, std::uint16_t button) {
    for (bool down : {true, false}) {
      platform::input::XInputGamepad gamepad;
      gamepad.buttons = down ? button : 0;
      board::setGamepad(pad_, gamepad);
      boot.runUntil([] { return false; }, 3);
    }
  }
  board::PadId pad_ = 0;
};

TEST_F(StageSelectInTheGame, TheMapShowsTheClearedAndOpenedStagesAndTheLargeViewFollows) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  const std::uint32_t first = ovn::crc32String("st000");
  const std::uint32_t second = ovn::crc32String("st001");
  ASSERT_TRUE(boot.runUntil(
      [&] {
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && controller->currentRecord() && stageIndexHook(second) >= 0;
      },
      3000));
  UserSlotData* record = controller->currentRecord();
  record->setProfileRegistered(true);
  record->setFlagAt(4, 1);
  record->unlockStage(first);
  record->setStageValue(first, 1);
  record->recordStageResult(first, ovn::test::sample::kHeroes[0].chara, 0, 1);
  record->unlockStage(second);
  record->setLastSmallMapStage(second);
  // Normal: the sample's difficulty table holds the normal and hard rows.
  record->setDifficulty(1);
  controller->nextInfo().setSingle(StageSelectSequenceParam());
  ovn::SequenceController::start();
  pad_ = board::plugXInputPad();
  ASSERT_NE(pad_, 0u);

  ASSERT_TRUE(boot.runUntil(
      [] { return StageSelectTask::getInstance() && StageSelectTask::getInstance()->state() == 4; }, 3000));
  StageSelectTask* scene = StageSelectTask::getInstance();
  // The stage select's tutorial opens over it, paused: two pages with their
  // pictures, turned with right and closed with cancel.
  Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(boot.runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, 600)) << tutorial->state();
  EXPECT_EQ(tutorial->currentId(), ovn::test::sample::kStageSelectTutorial);
  EXPECT_EQ(tutorial->textureCount(), 2u);
  ASSERT_NE(PauseTask::getInstance(), nullptr);
  EXPECT_TRUE(PauseTask::getInstance()->isPausedBy(Event2DTutorial::kPauseBit));
  const D2aTutorialMessage* page = tutorial->view();
  EXPECT_EQ(page->pageCount(), 2);
  EXPECT_STREQ(page->keyHelp().c_str(), Event2DTutorial::kKeyHelpMiddle);
  EXPECT_EQ(messageText(page->layout(), "m_title_00"), u"Stage select");
  press(boot, platform::input::kXInputDpadRight);
  EXPECT_EQ(tutorial->page(), 1);
  EXPECT_STREQ(page->keyHelp().c_str(), Event2DTutorial::kKeyHelpLast);
  press(boot, platform::input::kXInputA);  // cancel
  ASSERT_TRUE(boot.runUntil([&] { return !tutorial->isBusy(); }, 600)) << tutorial->state();
  ASSERT_TRUE(boot.runUntil([&] { return !PauseTask::getInstance()->isPaused(); }, 60));
  const D2aStageSelectReduction* map = scene->reductionView();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->viewState(), D2aStageSelectReduction::kShown);
  EXPECT_TRUE(map->isIdle());
  // The clear was shown and the opened stage revealed, in the record too.
  EXPECT_EQ(scene->userData().stageValue(first), 2);
  EXPECT_EQ(scene->userData().stageValue(second), 1);
  EXPECT_TRUE(map->isRevealed(0));
  EXPECT_TRUE(map->isRevealed(1));
  EXPECT_FALSE(map->isRevealed(2));
  EXPECT_TRUE(map->completeIcon(0)->isDisplayed());
  // "st001"'s line joins it to "st000"; nothing else shows.
  std::vector<std::string> lines;
  for (const char* line : ovn::test::kStageMapLines) {
    if (objectVisible(map->treeLayout(), line)) lines.push_back(line);
  }
  EXPECT_EQ(lines, std::vector<std::string>{"t_line_a_00"});
  EXPECT_FALSE(map->node(5)->isDisplayed());  // the extra route waits for the finals
  // The cursor and the master are on the record's stage, the detail names it.
  EXPECT_EQ(map->selectedIndex(), 1);
  EXPECT_EQ(map->masterIndex(), 1);
  EXPECT_FALSE(map->cursorPending());
  EXPECT_EQ(messageText(map->detail()->task(), "m_stage_title_00"), u"The ridge");
  EXPECT_EQ(messageText(map->detail()->task(), "m_stage_no_00"), u"Chapter 1");
  EXPECT_FALSE(map->unlockPanelShown());

  pressB(boot);  // the small map (a stage without a result starts without asking)
  ASSERT_TRUE(boot.runUntil([&] { return scene->state() == 8; }, 600)) << scene->state();
  EXPECT_EQ(map->viewState(), D2aStageSelectReduction::kHidden);
  const D2aStageSelectExpansion* view = scene->expansionView();
  ASSERT_TRUE(boot.runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kLocatorIn; }, 600))
      << view->viewState();
  EXPECT_TRUE(view->locator()->isDisplayed());
  EXPECT_TRUE(view->panel(0)->task()->flags_ & ovn::D2aTask::kFlagDisplay);
  EXPECT_FALSE(view->panel(1)->task()->flags_ & ovn::D2aTask::kFlagDisplay);
  EXPECT_FLOAT_EQ(view->locatorStart()[1], -142.0f);
  // Held, shown, then decided by the scene: the view closes after the press.
  ASSERT_TRUE(boot.runUntil([&] { return view->closedAfterDecision(); }, 900)) << view->viewState();
  EXPECT_EQ(view->viewState(), D2aStageSelectExpansion::kHidden);
  EXPECT_TRUE(scene->isDecided());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(StageSelectInTheGame, AStagesChainStartedAtItsHomeBaseRunsTheIntro) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  const std::uint32_t stage = ovn::crc32String(ovn::test::sample::kStages[0].id);
  ASSERT_TRUE(boot.runUntil(
      [&] {
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && controller->currentRecord() && stageIndexHook(stage) >= 0;
      },
      3000));
  controller->currentRecord()->setProfileRegistered(true);
  GameSequenceController::NextSequenceInfo& next = controller->nextInfo();
  next.setSingle(StageSelectSequenceParam(), SequenceVaskData(), true);
  next.buildStageChain(stage, true);
  const std::int32_t campIndex = next.indexOfKind(kSequenceBasecamp);
  ASSERT_GT(campIndex, 0);
  next.setCurrent(campIndex);
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil([] { return BasecampTask::getInstance() != nullptr; }, 900));
  BasecampTask* camp = BasecampTask::getInstance();
  EXPECT_STREQ(camp->getSetName().c_str(), ovn::test::sample::kBasecampScene);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_INTRO_TUTORIAL; }, 3000))
      << camp->getState() << " load state " << camp->stageLoadState();
  EXPECT_GE(camp->getStateTimer(), BasecampTask::kIntroWalkSeconds);
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String("BGM_BASECAMP"));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
