// The pause menu's page host: each opening makes the pages of the menu's
// kind and the options (a battle's in mode 3) and shows the top page, a page that leaves for a page the menu did
// not make goes back to the top, a forced close goes through the current
// page's close (39 once) and the close removes the pages; a menu without a
// top page is its own top. The side-mission page rebuilds its rows on each
// opening and waits for its view's "out" before it leaves.

#include "game/flow/pause_menu_pages.h"

#include <gtest/gtest.h>

#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/text/text_database_system.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/ingame_pause_side_mission.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/option_top.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_sidemission.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

std::int32_t pauseRowsBuilt = 0;

// A stand-in top page: it leaves for the page it is told.
class StandInTop final : public PausePageBase {
public:
  explicit StandInTop(ovn::TaskBase* parent) : PausePageBase(parent, "StandInTop", 55) {}
};

void makeTopAndLists(PauseMenuPages& host) {
  host.addPage(new ("StandInTop") StandInTop(&host));
  addBattlePausePages(host);
}

const PauseMenuPages::Makers kWithTop = [] {
  PauseMenuPages::Makers makers;
  makers.battle = makeTopAndLists;
  return makers;
}();
const PauseMenuPages::Makers kWithoutTop = [] {
  PauseMenuPages::Makers makers;
  makers.battle = addBattlePausePages;
  return makers;
}();

const SidemissionServices kCountingRows = [] {
  SidemissionServices services;
  services.battleExists = [] { return true; };
  services.pauseExists = [] { return true; };
  services.pauseEntries = [](SidemissionPauseEntry*, std::int32_t) {
    ++pauseRowsBuilt;
    return 0;
  };
  return services;
}();

class PauseMenuPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    pauseRowsBuilt = 0;
    root_.setFlags(ovn::TaskBase::kFlagActive);
    ovn::RootTask::create();    // the pause task lives under it
    ovn::Controller::create();  // a pause ends only with one
    ASSERT_NE(PauseTask::createInstance(&root_), nullptr);
    PauseMenuTask::setPages(PauseMenuPages::pageTable());
    setSidemissionServices(&kCountingRows);
    ovn::TextDatabaseSystem::createInstance();  // the side-mission rows ask for it
    menu_ = IngamePauseMenuTask::createInstance(&root_, 0);
    ASSERT_NE(menu_, nullptr);
  }
  void TearDown() override {
    endTasks();
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    ovn::Controller::destroy();
    setSidemissionServices(nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    PauseMenuTask::setPages(nullptr);
    PauseMenuPages::setMakers(nullptr);
    FlowTest::TearDown();
  }
  bool openOn(std::int32_t pageId) {
    return runUntil([&] {
      deliver();
      PauseMenuPages* host = PauseMenuPages::getInstance();
      return host && host->currentPageId() == pageId && host->currentPageState() == MenuPageBase::kStateActive;
    });
  }
  void leave(std::int32_t next) {
    MenuPageBase* page = PauseMenuPages::getInstance()->currentPage();
    page->setNextPageId(next);
  }

  IngamePauseMenuTask* menu_ = nullptr;
};

TEST_F(PauseMenuPagesTest, EachOpeningMakesThePagesShowsTheTopAndTheCloseRemovesThem) {
  PauseMenuPages::setMakers(&kWithTop);
  std::vector<message::messageData>& system = listen(1);
  for (int round = 0; round < 2; ++round) {
    // The pause of the last round is given back first.
    PauseTask* pause = PauseTask::getInstance();
    ASSERT_TRUE(runUntil([&] {
      pause->swapStep();
      return !pause->isPaused() && !pause->isPauseRequested(PauseMenuTask::kPauseBit);
    }));
    menu_->tryOpen();
    ASSERT_TRUE(menu_->isOpen());
    EXPECT_FALSE(menu_->isOwnTop());
    PauseMenuPages* host = PauseMenuPages::getInstance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->pageCount(), 4);
    auto* options = dynamic_cast<OptionTop*>(host->findPage(OptionTop::kPageId));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->mode(), 3);
    EXPECT_EQ(options->returnPage(), 55);
    EXPECT_NE(dynamic_cast<IngamePauseSideMission*>(host->findPage(61)), nullptr);
    auto* tutorials = dynamic_cast<IngamePauseTutorialSelect*>(host->findPage(62));
    ASSERT_NE(tutorials, nullptr);
    EXPECT_TRUE(tutorials->isInPauseMenu());
    EXPECT_EQ(tutorials->renderLayer(), 27);
    ASSERT_TRUE(openOn(55));
    // The side missions' rows are built again on every opening.
    leave(61);
    ASSERT_TRUE(openOn(61));
    EXPECT_EQ(pauseRowsBuilt, round + 1);
    // The options, and back to the top.
    leave(OptionTop::kPageId);
    ASSERT_TRUE(openOn(OptionTop::kPageId));
    leave(55);
    ASSERT_TRUE(openOn(55));
    // A page the menu did not make leads back to the top.
    leave(44);
    ASSERT_TRUE(openOn(55));
    system.clear();
    leave(-2);
    ASSERT_TRUE(runUntil([&] {
      deliver();
      return !menu_->isOpen();
    }));
    EXPECT_EQ(host->pageCount(), 0);
    EXPECT_EQ(host->currentPageId(), -1);
    std::int32_t closes = 0;
    for (const message::messageData& m : system) closes += m.code == PauseMenuTask::kCodeClosedToField ? 1 : 0;
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(PauseMenuPages::getInstance(), host);  // the host stays with the menu
  }
}

TEST_F(PauseMenuPagesTest, AForcedCloseGoesThroughTheCurrentPage) {
  PauseMenuPages::setMakers(&kWithTop);
  std::vector<message::messageData>& system = listen(1);
  menu_->tryOpen();
  ASSERT_TRUE(openOn(55));
  leave(62);
  ASSERT_TRUE(openOn(62));
  system.clear();
  menu_->forceClose();
  deliver();
  EXPECT_FALSE(menu_->isOpen());
  std::int32_t closes = 0;
  for (const message::messageData& m : system) closes += m.code == PauseMenuTask::kCodeClosedToField ? 1 : 0;
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(PauseMenuPages::getInstance()->pageCount(), 0);
}

// The battle's top page asks its own question before it leaves, by the
// return button's text: to the main menu, to the stage select, none.
TEST_F(PauseMenuPagesTest, TheReturnButtonsHelpAndQuestionFollowItsText) {
  PauseMenuPages* host = PauseMenuPages::of(*menu_);
  ASSERT_NE(host, nullptr);
  const struct Case {
    std::uint32_t returnText;
    std::uint32_t info;
    std::uint32_t dialog;
  } cases[] = {
      {ovn::crc32String("SYS_COMMON_return_mainmenu"), ovn::crc32String("SYS_MENU_3-1_INFO_6-1"),
       ovn::crc32String("SYS_MENU_3-1_dialog_01-1")},
      {ovn::crc32String("SYS_MENU_2-2_button_8"), ovn::crc32String("SYS_MENU_3-1_INFO_6-2"),
       ovn::crc32String("SYS_MENU_3-1_dialog_01-2")},
      {ovn::crc32String("SYS_MENU_3-1_button_7"), 0u, 0u},
      {0u, 0u, 0u},
  };
  for (const Case& c : cases) {
    const PauseMenuPages::TopTexts texts = host->topTexts(c.returnText);
    EXPECT_EQ(texts.info, c.info) << std::hex << c.returnText;
    EXPECT_EQ(texts.dialog, c.dialog) << std::hex << c.returnText;
  }
}

TEST_F(PauseMenuPagesTest, WithoutATopPageTheMenuIsItsOwnTop) {
  // A forced close then posts 39 itself.
  PauseMenuPages::setMakers(&kWithoutTop);
  std::vector<message::messageData>& system = listen(1);
  menu_->tryOpen();
  ASSERT_TRUE(menu_->isOpen());
  EXPECT_TRUE(menu_->isOwnTop());
  system.clear();
  menu_->forceClose();
  deliver();
  EXPECT_FALSE(menu_->isOpen());
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

// In a battle a page's tutorial counts as seen from the pause menu's list
// (the main menu's answer does not reach it).
TEST_F(PauseMenuPagesTest, APagesTutorialIsSeenFromTheBattlePausesList) {
  Event2DTutorial::createInstance(&root_);
  EXPECT_FALSE(MenuPageBase::isTutorialDoneInContext(64));
  menu_->addSeenTutorial(64);
  EXPECT_TRUE(MenuPageBase::isTutorialDoneInContext(64));
  EXPECT_FALSE(MenuPageBase::isTutorialDoneInContext(65));
}

}  // namespace
}  // namespace vask::test
