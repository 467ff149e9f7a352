// The home base's menu task: its four top pages, the page table of the
// pages made on demand and the data each is handed, the switch that ends a
// made page, the gallery status page's way back and the pause request.

#include "game/basecamp/basecamp_menu_task.h"

#include <atomic>

#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/pages/basecamp_dormitory_pages.h"
#include "game/basecamp/pages/basecamp_top_pages.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "engine/app/root_task.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

class BasecampMenuTaskTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    BasecampSequenceParam param;
    param.stageName.assignCStr("st001");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    ASSERT_NE(menu_, nullptr);
    camp_->getBasecampData().menuData.partner = 5;
  }
  BasecampPageBase* campPage(std::int32_t id) const { return dynamic_cast<BasecampPageBase*>(menu_->findPage(id)); }
  // The menu task's execute: a requested page is switched to.
  void execute() { menu_->execute(0.0f); }

  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
};

TEST_F(BasecampMenuTaskTest, TheTopPagesAreMadeWithTheTaskAndOnlyTheAskedOneGetsItsData) {
  ASSERT_EQ(menu_->pageCount(), 4);
  for (std::int32_t id : {21, 31, 35, 36}) {
    ASSERT_NE(campPage(id), nullptr) << id;
    EXPECT_EQ(campPage(id)->getHeroId(), 1) << id;
  }
  EXPECT_NE(ShopSystem::getInstance(), nullptr);
  // The private room's picture over the dormitory layout lives with the menus.
  ASSERT_NE(Background2dWeaponTextureManager::getInstance(), nullptr);
  EXPECT_EQ(Background2dWeaponTextureManager::getInstance()->parent(), menu_);
  EXPECT_EQ(menu_->createPage(21), campPage(21));
  EXPECT_EQ(menu_->pageCount(), 4);
  EXPECT_EQ(menu_->createdPageCount(), 0);
  EXPECT_EQ(campPage(21)->getHeroId(), 5);
  EXPECT_EQ(campPage(31)->getHeroId(), 1);
  auto* briefing = dynamic_cast<BasecampBriefingTop*>(menu_->findPage(31));
  ASSERT_NE(briefing, nullptr);
  EXPECT_EQ(briefing->getReturnTextId(), camp_->getBriefingReturnTextId());
  camp_->destroyNow();
  EXPECT_EQ(ShopSystem::getInstance(), nullptr);
  EXPECT_EQ(Background2dWeaponTextureManager::getInstance(), nullptr);
}

TEST_F(BasecampMenuTaskTest, IdsOutsideTheTableAndPagesNotYetBuiltMakeNothing) {
  for (std::int32_t id : {-2, -1, 0, 14, 19, 55, 63, 77}) {
    EXPECT_EQ(menu_->createPage(id), nullptr) << id;
  }
  EXPECT_EQ(menu_->pageCount(), 4);
  // The tutorial list is made for its layer outside a pause menu and takes
  // no data.
  auto* tutorials = dynamic_cast<IngamePauseTutorialSelect*>(menu_->createPage(62));
  ASSERT_NE(tutorials, nullptr);
  EXPECT_EQ(tutorials->renderLayer(), 27);
  EXPECT_FALSE(tutorials->isInPauseMenu());
  // A second ask only hands the held page its data.
  EXPECT_EQ(menu_->createPage(62), tutorials);
  EXPECT_EQ(menu_->pageCount(), 5);
  EXPECT_EQ(menu_->createdPageCount(), 1);
}

TEST_F(BasecampMenuTaskTest, ASwitchEndsAMadePageAndKeepsATopPage) {
  menu_->openPage(16);
  auto* detail = dynamic_cast<MenuGalleryHeroDetail*>(menu_->currentPage());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->heroList(), &camp_->getBasecampData().menuData);
  menu_->requestPage(21);
  execute();
  EXPECT_EQ(menu_->currentPageId(), 21);
  EXPECT_EQ(menu_->findPage(16), nullptr);
  EXPECT_TRUE(detail->isDead());
  EXPECT_EQ(menu_->createdPageCount(), 0);
  BasecampPageBase* myroom = campPage(21);
  menu_->requestPage(35);
  execute();
  EXPECT_EQ(menu_->currentPageId(), 35);
  EXPECT_EQ(campPage(21), myroom);
  EXPECT_FALSE(myroom->isDead());
  // Leaving the menus forgets the top page a sub-page came from.
  menu_->setReturnTopKind(BasecampMenuTask::kTopFloorSelect);
  EXPECT_EQ(menu_->getReturnTopPage(), 35);
  menu_->requestPage(MenuTaskBase::kLeaveLevel);
  execute();
  EXPECT_EQ(menu_->currentPageId(), -1);
  EXPECT_EQ(menu_->getReturnTopKind(), 0);
  EXPECT_EQ(menu_->getPreviousTopKind(), BasecampMenuTask::kTopFloorSelect);
  EXPECT_EQ(menu_->getReturnTopPage(), -1);
}

TEST_F(BasecampMenuTaskTest, TheHeroStatusReturnsToTheCustomiseTopOrThePrivateRoom) {
  menu_->getRoomSelectPage()->setSelectedHero(9);
  EXPECT_EQ(menu_->getRoomSelectHero(), 9);
  const struct {
    std::int32_t topKind, returnPage, hero;
  } cases[] = {{BasecampMenuTask::kTopMyroom, 22, 5},
               {BasecampMenuTask::kTopBriefing, 22, 5},
               {BasecampMenuTask::kTopFloorSelect, 37, 9},
               {BasecampMenuTask::kTopNone, 37, 9}};
  for (const auto& c : cases) {
    menu_->setReturnTopKind(c.topKind);
    auto* status = dynamic_cast<MenuGalleryHeroStatus*>(menu_->createPage(15));
    ASSERT_NE(status, nullptr) << c.topKind;
    EXPECT_EQ(status->getReturnPage(), c.returnPage) << c.topKind;
    EXPECT_EQ(status->getHero(), c.hero) << c.topKind;
    menu_->changePage(15);
    menu_->removeCurrentPage();
    EXPECT_EQ(menu_->findPage(15), nullptr);
  }
}

TEST_F(BasecampMenuTaskTest, APauseWithoutAPageAsksThePauseMenuAtOnceAndWithOneClosesIt) {
  std::vector<message::messageData>& system = listen(1);
  menu_->requestPause();
  EXPECT_TRUE(menu_->isPauseRequested());
  deliver();
  ASSERT_EQ(system.size(), 1u);
  EXPECT_EQ(system[0].code, 36);
  menu_->cancelPause();
  system.clear();
  menu_->openPage(21);
  menu_->requestPause();
  deliver();
  for (const auto& m : system) EXPECT_NE(m.code, 36) << m.code;
  EXPECT_EQ(menu_->currentPage()->state(), MenuPageBase::kStateClosing);
  menu_->cancelPause();
  EXPECT_EQ(menu_->currentPage()->state(), MenuPageBase::kStateWaitOpen);
  EXPECT_FALSE(menu_->isPauseRequested());
}

// A task that asks whether the base's menus are closed from the swap
// phase, as the game's tasks may from any phase.
class MenuClosedReader final : public ovn::TaskBase {
public:
  explicit MenuClosedReader(ovn::TaskBase* parent) : TaskBase(parent, "MenuClosedReader", 0, 0) {}
  bool query() override { return true; }
  void swap(float) override { closedSeen += BasecampMenuTask::isMenuClosed() ? 1 : 0; }
  std::atomic<int> closedSeen{0};
};

// The root distributes the swap phase over the whole tree (meant for the
// TSan build as well): the menu's page list changes only in its execute,
// on the tree's thread, so the readers of another subtree's swap never
// meet a change, frame after frame, over 300 frames of pages made,
// switched and ended.
TEST_F(BasecampMenuTaskTest, PageSwitchesChangeThePageListOnlyInTheSerialPhases) {
  struct DistThreads {
    DistThreads() { ovn::startTaskDistThreads(); }
    ~DistThreads() { ovn::releaseTaskDistThreads(); }
  } threads;
  root_.setParallelMask(1u << ovn::TaskBase::kPhaseSwap);
  auto* reader = new ("MenuClosedReader") MenuClosedReader(&root_);
  reader->setFlags(ovn::TaskBase::kFlagActive);
  const std::int32_t pages[] = {21, 16, 31, 17, 35, 62, MenuTaskBase::kLeaveLevel};
  // 43 rounds of seven, the last one leaving the menus.
  for (int f = 0; f < 7 * 43; ++f) {
    const std::int32_t next = pages[f % 7];
    if (next >= 0 && next != 21 && next != 31 && next != 35) menu_->createPage(next);
    menu_->requestPage(next);
    execute();
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseSwap, 0.0f);
    EXPECT_EQ(menu_->currentPageId(), next == MenuTaskBase::kLeaveLevel ? -1 : next) << f;
  }
  EXPECT_GT(reader->closedSeen.load(), 0);
  EXPECT_EQ(menu_->pageCount(), 4);  // the made pages went with each switch
}

}  // namespace
}  // namespace vask::test
