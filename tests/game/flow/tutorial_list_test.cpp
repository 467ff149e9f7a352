// The tutorial list: the command list first, then the seen tutorials of
// the order table until one without pages, the online ones first in the
// online order; a tutorial's pages turn within it and the key help names
// the page (one page, the last, the others); each opening lists again.

#include "game/flow/d2a_tutorial_list_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/tutorial.h"
#include "game/event/view/d2a_tutorial_message.h"
#include "engine/render/resource/texture.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::dbCellTable;
using ovn::test::KeyedCell;

std::vector<KeyedCell> page(std::int32_t id, const char* title) {
  return {KeyedCell::integer(id), KeyedCell::string(title), KeyedCell::string("body")};
}

class TutorialListTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Order: 1 (two pages), 2 (online, one page), 9 (no pages), 3.
    addFile(Tutorial::kPath,
            ovn::test::writeKeyedCellFile(
                9, {dbCellTable("tutorial", {"id", "title_text_id", "body_text_id_steam"},
                                {page(1, "T1"), page(1, "T1"), page(2, "T2"), page(3, "T3")}),
                    dbCellTable("sub_tutorial", {"id"}, {{KeyedCell::integer(9)}}),
                    dbCellTable("tutorial_order", {"id", "isMulti", "notVITA"},
                                {{KeyedCell::integer(1), KeyedCell::integer(0), KeyedCell::integer(0)},
                                 {KeyedCell::integer(2), KeyedCell::integer(1), KeyedCell::integer(0)},
                                 {KeyedCell::integer(9), KeyedCell::integer(0), KeyedCell::integer(0)},
                                 {KeyedCell::integer(3), KeyedCell::integer(1), KeyedCell::integer(0)}})})
                .bytes);
    Tutorial::createInstance();
    ASSERT_TRUE(load(*Tutorial::getInstance()));
  }
  static std::vector<std::int32_t> orderOf(const ovn::SimpleVector<TutorialListEntry>& entries) {
    std::vector<std::int32_t> order;
    for (const TutorialListEntry& e : entries) order.push_back(e.commandList ? -1 : e.orderIndex);
    return order;
  }
};

TEST_F(TutorialListTest, SeenTutorialsAreListedUntilAPagelessOneWithTheOnlineOnesFirstOnline) {
  struct Case {
    std::set<std::int32_t> seen;
    bool online;
    std::vector<std::int32_t> order;  // -1 the command list
  };
  const Case cases[] = {
      {{}, false, {-1}},
      {{1, 2, 3}, false, {-1, 0, 1}},  // 9 has no pages: 3 is never reached
      {{2}, false, {-1, 1}},
      {{1, 2, 3}, true, {-1, 1, 0}},
  };
  for (const Case& c : cases) {
    ovn::SimpleVector<TutorialListEntry> entries;
    buildTutorialListEntries(*Tutorial::getInstance(), [&](std::int32_t id) { return c.seen.count(id) > 0; },
                             c.online, entries);
    EXPECT_EQ(orderOf(entries), c.order) << c.seen.size() << (c.online ? " online" : "");
    ASSERT_GE(entries.count(), 1u);
    EXPECT_EQ(entries[0].titleTextId, ovn::crc32String(kTutorialCommandListTitle));
    if (entries.count() > 1 && !c.online) {
      EXPECT_EQ(entries[1].titleTextId, ovn::crc32String(c.seen.count(1) ? "T1" : "T2"));
    }
  }
}

TEST_F(TutorialListTest, PagesTurnWithinTheTutorialAndTheKeyHelpNamesThePage) {
  ovn::TextDatabaseSystem::createInstance();
  D2aTutorialListScreen screen(&root_, 27);
  ASSERT_TRUE(runUntil([&] { return !screen.updateLoading(); }));
  // A change of entry asks for the first page, the next update requests
  // its picture, the one after shows it.
  const auto settle = [&] {
    for (int i = 0; i < 3; ++i) screen.update(0.0f, false);
  };
  ovn::SimpleVector<TutorialListEntry> entries;
  buildTutorialListEntries(*Tutorial::getInstance(), [](std::int32_t) { return true; }, false, entries);
  screen.setEntries(entries);
  screen.setCursor(1);  // tutorial 1, two pages
  screen.setState(D2aTutorialListScreen::kStateOpen);
  settle();
  EXPECT_EQ(screen.page(), 0);
  EXPECT_STREQ(screen.keyHelp(), "SYS_MENU_3-6_KEYHELP_5");
  screen.showPage(1);
  screen.update(0.0f, false);
  EXPECT_EQ(screen.page(), 1);
  EXPECT_STREQ(screen.keyHelp(), "SYS_MENU_3-6_KEYHELP_4");
  for (std::int32_t outside : {2, -1}) {
    screen.showPage(outside);
    screen.update(0.0f, false);
    EXPECT_EQ(screen.page(), 1) << outside;
  }
  // A one-page tutorial and the command list.
  screen.setCursor(2);
  settle();
  EXPECT_STREQ(screen.keyHelp(), "SYS_MENU_3-6_KEYHELP_6");
  screen.setCursor(0);
  screen.showPage(0);
  screen.update(0.0f, false);
  EXPECT_STREQ(screen.keyHelp(), "SYS_MENU_3-6_KEYHELP_6");
  // Closing: without a layout its "out" is over at once.
  screen.setState(D2aTutorialListScreen::kStateClosing);
  screen.update(0.0f, false);
  EXPECT_TRUE(screen.isCloseDone());
  EXPECT_EQ(screen.cursor(), 0);
  ovn::TextDatabaseSystem::destroyInstance();
}

// The page view is a child task of the screen's owner. A screen that goes
// while its owner lives takes its picture back from the view; an owner that
// goes first has its children destroyed before its members, so the screen
// it holds must not reach the view then (it did, after the view was freed:
// the sanitizer builds fail this test without the check).
TEST_F(TutorialListTest, TheScreenTakesItsPictureBackOnlyFromAViewThatStillLives) {
  struct Owner : ovn::TaskBase {
    explicit Owner(ovn::TaskBase* parent) : ovn::TaskBase(parent, "Owner", 0, 0), screen(this, 27) {}
    D2aTutorialListScreen screen;
  };
  ovn::Texture picture;
  {
    ovn::TaskBase owner(&root_, "owner", 0, 0);
    auto* screen = new D2aTutorialListScreen(&owner, 27);
    ASSERT_NE(screen->messageView(), nullptr);
    screen->messageView()->setImage(&picture);
    D2aTutorialMessage* view = screen->messageView();
    delete screen;
    EXPECT_EQ(view->imageTexture(), nullptr);
  }
  auto* owner = new Owner(&root_);
  owner->screen.messageView()->setImage(&picture);
  owner->kill();
  const auto present = [&] {
    for (ovn::TaskBase* task = root_.firstChild(); task; task = task->nextSibling()) {
      if (task == owner) return true;
    }
    return false;
  };
  EXPECT_TRUE(runUntil([&] { return !present(); }));
}

}  // namespace
}  // namespace vask::test
