#include "game/menu/pause/ingame_pause_menu_task.h"

#include <gtest/gtest.h>

#include <vector>

namespace vask {
namespace {

std::vector<bool> hudShows;
void recordHudShow(bool show) { hudShows.push_back(show); }

TEST(IngamePauseMenuTask, TheOpenMenuHidesTheHudOnceAndClosingShowsItAgain) {
  hudShows.clear();
  ovn::TaskBase root(nullptr, "root", 0, 0);
  IngamePauseMenuTask* pause = IngamePauseMenuTask::createInstance(&root, 0);
  ASSERT_NE(pause, nullptr);
  pause->setMenuOpen(true);  // no HUD installed: only the flag
  EXPECT_TRUE(pause->isMenuOpen());
  pause->setMenuOpen(false);
  IngamePauseMenuTask::setHudShow(&recordHudShow);
  pause->setMenuOpen(true);
  pause->setMenuOpen(true);
  EXPECT_TRUE(pause->isMenuOpen());
  pause->setMenuOpen(false);
  EXPECT_FALSE(pause->isMenuOpen());
  EXPECT_EQ(hudShows, (std::vector<bool>{false, true}));
  IngamePauseMenuTask::setHudShow(nullptr);
  root.destroyChildren();
}

}  // namespace
}  // namespace vask
