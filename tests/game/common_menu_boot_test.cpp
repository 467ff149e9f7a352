// The game booted in this process over the sample tree reaches the main
// menu, whose top page builds its common menu: the menu layout with its
// buttons, the picture of the player's master from its stand picture and
// blink textures, and the hero detail panel, with nothing reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/render/resource/texture.h"
#include "game/flow/d2a_common_menu_view.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/save/user_slot_data.h"
#include "game/ui/d2a_hero_stand.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

class CommonMenuBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
};

TEST_F(CommonMenuBoot, TheMainMenuPageBuildsItsCommonMenu) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  MenuPageBase* page = MenuTask::getInstance()->currentPage();
  ASSERT_NE(page, nullptr);
  const D2aCommonMenu* menu = page->menuView().menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->loadState(), 4);
  EXPECT_NE(menu->detail(), nullptr);
  EXPECT_NE(menu->shadow(), nullptr);
  ASSERT_NE(menu->buttons(), nullptr);
  // A button for each of the top page's five entries: the page fills them
  // all selectable before it reads the record (a button, once made, stays).
  EXPECT_EQ(page->menuView().itemCount(), 5);
  EXPECT_EQ(menu->buttons()->buttons.count(), 5u);
  CommonMenuHeroPicture* picture = menu->heroPicture();
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(boot.runUntil([picture] { return picture->phase() == 3; }, 300));
  const D2aHeroStand* stand = picture->stand();
  ASSERT_NE(stand, nullptr);
  EXPECT_EQ(stand->kind(), 301);
  EXPECT_STREQ(stand->requestedPath(6), "charapic_g_stand_ch301_m01_00.d2b");
  EXPECT_TRUE(stand->blinkTexture(0).isReady());
  EXPECT_NE(stand->blinkLip().task(), nullptr);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
