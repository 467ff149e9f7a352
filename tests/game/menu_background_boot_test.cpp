// The game booted in this process over the sample tree reaches the main
// menu, which holds the menus' background picture and the theater scene of
// its events. The end of a scene (100005) flips the background picture;
// another end while that flip is still under way flips nothing, and one
// after it does. Nothing is reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

class MenuBackgroundBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
  void endScene(SampleBoot& boot) {
    message::sendMessageData({Event2DAdventure::kMessageCategory, Event2DAdventure::kCodeEventModeLeft, -1},
                             message::ROUTE_LOCAL, false);
    boot.runUntil([] { return false; }, 1);
  }
};

TEST_F(MenuBackgroundBoot, TheEndOfATheaterSceneFlipsTheMenuBackgroundOncePerFlip) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.startMainMenu(SampleBoot::kLoadFrames));
  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive && Event2DAdventure::getInstance() &&
               Event2DAdventure::getInstance()->state() == EventSubTask::kStateStarted;
      },
      3000));
  BackgroundTask* background = BackgroundTask::getInstance();
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(boot.runUntil([background] { return background->releaseCountdown() == 0; }, 10));
  const std::int32_t front = background->front();
  endScene(boot);
  EXPECT_NE(background->front(), front);
  EXPECT_EQ(background->state(), BackgroundTask::kStateIdle);
  EXPECT_GT(background->releaseCountdown(), 0);
  endScene(boot);
  EXPECT_NE(background->front(), front);  // the flip was still under way
  ASSERT_TRUE(boot.runUntil([background] { return background->releaseCountdown() == 0; }, 10));
  endScene(boot);
  EXPECT_EQ(background->front(), front);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
