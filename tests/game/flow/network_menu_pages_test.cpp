// The online menu's tutorial list page: made as the online menu makes it
// (render layer 27, outside the pause menu, then flagged as online), it is
// page 62 of the online menu task and opens there.
#include "game/flow/ingame_pause_tutorial_select.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/flow/network_menu_task.h"
#include "game/ui/d2a_network_status.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

class NetworkMenuPagesTest : public FlowTest {};

TEST_F(NetworkMenuPagesTest, TheTutorialListIsPage62OfTheOnlineMenu) {
  NetworkMenuTask* menu = NetworkMenuTask::createInstance(&root_);
  ASSERT_NE(menu, nullptr);
  auto* page = new ("IngamePauseTutorialSelect") IngamePauseTutorialSelect(menu, 27, 0);
  EXPECT_FALSE(page->isOnlineOrder());
  page->setOnlineOrder(true);
  menu->addPage(page);

  EXPECT_EQ(page->getPageId(), IngamePauseTutorialSelect::kPageId);
  EXPECT_EQ(page->getPageId(), 62);
  EXPECT_EQ(page->renderLayer(), 27);
  EXPECT_FALSE(page->isInPauseMenu());
  EXPECT_TRUE(page->isOnlineOrder());
  EXPECT_EQ(menu->findPage(62), page);

  menu->requestPage(62);
  ASSERT_TRUE(runUntil([&] { return menu->currentPageState() == MenuPageBase::kStateActive; }));
  EXPECT_EQ(menu->currentPage(), page);

  // Leaving the list in the online order shows the online status view again.
  D2aNetworkStatus* status = D2aNetworkStatus::getInstance();
  ASSERT_NE(status, nullptr);
  status->hide();
  ASSERT_TRUE(status->isHiding());
  page->setNextPageId(MenuTaskBase::kNoPage);
  page->startClose();
  EXPECT_TRUE(status->isShown());
  EXPECT_FALSE(status->isHiding());
  EXPECT_EQ(status->statusPart().state(), D2aNetworkStatus::kIn);

  // The pause menus' form: inside the pause menu, any flag value counts.
  IngamePauseTutorialSelect pausePage(nullptr, 30, 7);
  EXPECT_TRUE(pausePage.isInPauseMenu());
  EXPECT_EQ(pausePage.renderLayer(), 30);
  EXPECT_FALSE(pausePage.isOnlineOrder());
}

}  // namespace
}  // namespace vask::test
