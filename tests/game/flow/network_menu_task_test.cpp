// The online menu over a plain task tree: its factory, the page hand-over
// by id (the pages it can make, the settings read as a page becomes current,
// the came-from-user-info flag), the top page's cursor after a room and its
// first-visit tutorials, and the room pages' answers to the room sequence.
#include <gtest/gtest.h>

#include "engine/input/controller.h"
#include "engine/online/system_services.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_page_base.h"
#include "game/flow/network_room_pages.h"
#include "game/flow/network_room_task.h"
#include "game/flow/network_user_info.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/d2a_network_status.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/help_bar_layout_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

class NetworkMenuTaskTest : public FlowTest {
protected:
  void TearDown() override {
    root_.destroyChildren();
    FlowTest::TearDown();
  }
  bool showPage(NetworkMenuTask* menu, std::int32_t page) {
    menu->gotoPage(page);
    return runUntil([&] { return menu->currentPageId() == page && menu->currentPageState() == MenuPageBase::kStateActive; });
  }
};

// A page of another menu's id, standing in for the user info page.
class StandInPage final : public NetworkPageBase {
public:
  StandInPage(ovn::TaskBase* parent, std::int32_t id) : NetworkPageBase(parent, "StandInPage", 0, id) {}
};

TEST_F(NetworkMenuTaskTest, TheFactoryMakesOneTaskAndNoneWithoutAParent) {
  EXPECT_EQ(NetworkMenuTask::setTask(nullptr, -1), nullptr);
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(NetworkMenuTask::setTask(&root_, -1), menu);
  EXPECT_EQ(NetworkMenuTask::getInstance(), menu);
  EXPECT_NE(D2aNetworkStatus::getInstance(), nullptr);
  // Pages are made by id as they are asked for; an unknown id makes none.
  EXPECT_EQ(menu->pageCount(), 0);
  EXPECT_EQ(menu->createPage(30), nullptr);
  EXPECT_EQ(menu->pageCount(), 0);
  ASSERT_TRUE(showPage(menu, 64));
  EXPECT_NE(dynamic_cast<NetworkMenuTop*>(menu->currentPage()), nullptr);
  EXPECT_EQ(menu->pageCount(), 1);
  // The option pages' table and list view live with the menu.
  EXPECT_NE(OptionListItemData::getInstance(), nullptr);
  EXPECT_NE(D2aOptionMenuList::getInstance(), nullptr);
  menu->destroyNow();
  EXPECT_EQ(NetworkMenuTask::getInstance(), nullptr);
  EXPECT_EQ(OptionListItemData::getInstance(), nullptr);
  EXPECT_EQ(D2aOptionMenuList::getInstance(), nullptr);

  // Held by another menu as well, they outlive the online menu.
  D2aOptionMenuList* view = D2aOptionMenuList::createInstance();
  OptionListItemData* table = OptionListItemData::createInstance();
  menu = NetworkMenuTask::setTask(&root_, -1);
  EXPECT_EQ(D2aOptionMenuList::getInstance(), view);
  menu->destroyNow();
  EXPECT_EQ(D2aOptionMenuList::getInstance(), view);
  EXPECT_EQ(OptionListItemData::getInstance(), table);
  D2aOptionMenuList::destroyInstance();
  OptionListItemData::destroyInstance();
  EXPECT_EQ(D2aOptionMenuList::getInstance(), nullptr);
}

TEST_F(NetworkMenuTaskTest, LeavingTheUserInfoPageForHeroCustomiseSetsTheFlagAndForTheTopClearsIt) {
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  menu->addPage(new ("StandInPage") StandInPage(menu, 68));
  menu->addPage(new ("StandInPage") StandInPage(menu, 72));
  ASSERT_TRUE(showPage(menu, 68));
  ASSERT_TRUE(showPage(menu, 72));
  EXPECT_TRUE(menu->wasOpenedFromUserInfo());
  EXPECT_EQ(menu->findPage(68), nullptr);  // the page left was taken out
  menu->addPage(new ("StandInPage") StandInPage(menu, 68));
  ASSERT_TRUE(showPage(menu, 68));
  ASSERT_TRUE(showPage(menu, 64));
  EXPECT_FALSE(menu->wasOpenedFromUserInfo());
  EXPECT_EQ(menu->currentPage()->previousPageId(), 68);
}

TEST_F(NetworkMenuTaskTest, TheTopPageCursorFollowsTheRoomItCameBackFrom) {
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  ASSERT_TRUE(showPage(menu, 64));
  auto* top = dynamic_cast<NetworkMenuTop*>(menu->currentPage());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->cursorForPage(65), 1);  // back from the room select: custom match
  menu->noteNetworkPage(66);
  menu->noteNetworkPage(64);
  EXPECT_EQ(top->cursorForPage(66), 0);  // back from the quick room
  menu->noteNetworkPage(67);
  menu->noteNetworkPage(64);
  EXPECT_EQ(top->cursorForPage(67), 1);
  // Every page of the menu's own ids goes through the hand-over.
  ASSERT_TRUE(showPage(menu, 66));
  ASSERT_TRUE(showPage(menu, 64));
  EXPECT_EQ(menu->currentPage()->getCursor(), 0);
  ASSERT_TRUE(showPage(menu, 67));
  ASSERT_TRUE(showPage(menu, 64));
  EXPECT_EQ(menu->currentPage()->getCursor(), 1);
}

TEST_F(NetworkMenuTaskTest, WithoutATutorialLayerTheTopPageTakesInputOnItsFirstActiveFrame) {
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  ASSERT_TRUE(showPage(menu, 64));
  EXPECT_FALSE(menu->currentPage()->isTutorialWaiting());
}

TEST_F(NetworkMenuTaskTest, LeavingTheOnlineMenuHidesTheStatusView) {
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  ASSERT_TRUE(showPage(menu, 64));
  D2aNetworkStatus* status = D2aNetworkStatus::getInstance();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isShown());
  EXPECT_FALSE(status->isHiding());
  menu->closeCurrentPage();
  EXPECT_TRUE(status->isHiding() || !status->isShown());
  EXPECT_TRUE(runUntil([&] { return !status->isShown(); }));
  EXPECT_TRUE(runUntil([&] { return menu->currentPage() == nullptr; }));
}

TEST_F(NetworkMenuTaskTest, ARoomPageHandsItsKeyHelpToTheHelpBar) {
  for (const ovn::test::HelpBarLayoutFile& file : ovn::test::helpBarLayoutFiles("")) addFile(file.name, file.bytes);
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{.key = "SYS_MENU_5-5_KEYHELP_1", .text = u"Quick keys"},
                                    {.key = "SYS_MENU_5-5-1_KEYHELP_1", .text = u"Custom keys"},
                                    {.key = "SYS_MENU_5-5_INFO_3", .text = u"Pick a member"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  D2AScrollInfo* help = D2AScrollInfo::createInstance(&root_);
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  // Not ready, outside a session: key help 1 of the page's own number, and
  // the member slots' message as the focus starts on them.
  ASSERT_TRUE(showPage(menu, 66));
  EXPECT_EQ(help->keyHelpId(), ovn::crc32String("SYS_MENU_5-5_KEYHELP_1"));
  EXPECT_EQ(std::u16string(help->message().c_str()), u"Pick a member");
  ASSERT_TRUE(showPage(menu, 67));
  EXPECT_EQ(help->keyHelpId(), ovn::crc32String("SYS_MENU_5-5-1_KEYHELP_1"));
  EXPECT_EQ(NetworkRoomPageBase::keyHelpTextId(67, 3), ovn::crc32String("SYS_MENU_5-5-1_KEYHELP_3"));
  EXPECT_EQ(NetworkRoomPageBase::keyHelpTextId(1000, 1), 0u);
  root_.destroyChildren();
  ovn::TextDatabaseSystem::destroyInstance();
}

TEST_F(NetworkMenuTaskTest, PageSixtyEightShowsAnotherMemberOnlyWhenAMatchRoomLeavesForAnotherMembersSlot) {
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  ASSERT_NE(menu, nullptr);
  // A match room is the page being left.
  menu->addPage(new ("StandInPage") StandInPage(menu, 66));
  ASSERT_TRUE(showPage(menu, 66));
  // Without the room sequence and a session the page shows the local player.
  EXPECT_FALSE(UserInfoAndRecord::showsOtherMember(66, 3));
  ovn::test::MatchingStub session(2, 0, {0, 2, 3});
  NetworkRoomTask* room = NetworkRoomTask::createInstance(&root_);
  ASSERT_NE(room, nullptr);
  const struct {
    std::int32_t left, shown;
    bool other;
  } cases[] = {{66, 3, true}, {67, 0, true}, {66, 2, false}, {67, 2, false}, {64, 3, false}, {72, 3, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(UserInfoAndRecord::showsOtherMember(c.left, c.shown), c.other) << c.left << " " << c.shown;
  }
  // The online menu makes the page by that rule from the page being left.
  room->setupData().setShownMember(3);
  auto* page = dynamic_cast<UserInfoAndRecord*>(menu->createPage(68));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isOtherMember());
  EXPECT_EQ(page->titleSelect(), nullptr);
  menu->removePage(68);
  page->kill();
  room->setupData().setShownMember(2);
  page = dynamic_cast<UserInfoAndRecord*>(menu->createPage(68));
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isOtherMember());
  EXPECT_NE(page->titleSelect(), nullptr);
}

}  // namespace
}  // namespace vask::test
