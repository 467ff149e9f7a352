// The game booted in this process over the sample tree reaches the main
// menu, over which the gender selection board opens as the story start's
// page opens it: it loads its board, both figure groups with their stand
// pictures and effects from the tree, shows the tree's header, opens, moves
// the selection, confirms the female master, waits for her plate and
// closes, drawn every frame while open. Nothing is reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/event/view/d2a_gender_select.h"
#include "game/event/view/d2a_master.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/ui/d2a_hero_stand.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

class GenderSelectBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
};

TEST_F(GenderSelectBoot, TheBoardOpensOverTheMainMenuAndTheFemaleMasterIsChosen) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  D2aGenderSelect* board = D2aGenderSelect::createInstance(MenuTask::getInstance());
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(boot.runUntil([board] { return board->loadStage() == 2; }, 300));
  EXPECT_EQ(messageText(board->layout(), "m_caption_00"), u"Master");
  EXPECT_EQ(messageText(board->layout(), "m_gender_select_00"), u"Choose the master");
  for (std::int32_t i = 0; i < D2aGenderSelect::kGroupCount; ++i) {
    ASSERT_NE(board->master(i), nullptr);
    ASSERT_NE(board->master(i)->group(), nullptr) << i;
    ASSERT_NE(board->master(i)->figure(), nullptr) << i;
    EXPECT_EQ(board->master(i)->figure()->kind(), 301 + i);
    EXPECT_NE(board->master(i)->slot(0).layout->getChild(0), nullptr);
  }
  // Opening with the male master selected, then the selection moves.
  board->open();
  board->setMasterMode(0, 0);
  board->setMasterMode(1, 1);
  ASSERT_TRUE(boot.runUntil([board] { return board->isOpened(); }, 100));
  const std::int32_t drawn = board->drawnFrames();
  boot.runUntil([] { return false; }, 10);
  EXPECT_EQ(board->drawnFrames() - drawn, 10);
  board->setMasterMode(0, 2);
  board->setMasterMode(1, 3);
  // Effects pop up around the selected figure now and then.
  ASSERT_TRUE(boot.runUntil(
      [board] {
        for (std::int32_t s = 0; s < D2aMaster::kSlotCount; ++s) {
          if (board->master(1)->slot(s).button.isPlaying()) return true;
        }
        return false;
      },
      3000));
  board->setMasterMode(1, 6);
  EXPECT_FALSE(board->isMasterPlateFinished(1));
  ASSERT_TRUE(boot.runUntil([board] { return board->isMasterPlateFinished(1); }, 100));
  board->close();
  board->setMasterMode(0, 8);
  board->setMasterMode(1, 8);
  ASSERT_TRUE(boot.runUntil([board] { return board->isClosed(); }, 100));
  board->kill();
  boot.runUntil([] { return false; }, 3);
  EXPECT_EQ(D2aGenderSelect::getInstance(), nullptr);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
