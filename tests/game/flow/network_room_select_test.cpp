// The room select page (65): what a room entry lists as and shows in the
// detail panel, and the page in the online menu answering the room
// sequence (the room under the cursor, the chosen room it leaves behind).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_select.h"
#include "game/flow/network_room_task.h"
#include "game/flow/room_setup_data.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/room_attributes.h"
#include "game/ui/common_dialog.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/network_view_layout_writer.h"

namespace vask::test {
namespace {

RoomEntry entry(std::int32_t listIndex, std::int32_t count, std::initializer_list<std::int32_t> heroes) {
  RoomEntry e;
  e.roomListIndex = listIndex;
  e.roomNumber = 100 + listIndex;
  e.memberCount = count;
  std::int32_t k = 0;
  for (std::int32_t hero : heroes) {
    e.members[k].heroIndex = hero;
    std::snprintf(e.members[k].onlineId, sizeof e.members[k].onlineId, "m%d", static_cast<int>(k));
    ++k;
  }
  return e;
}

std::string nameOf(const RoomListPlayerRow& row) { return row.name.c_str() ? row.name.c_str() : ""; }

TEST(RoomSelectItemsTest, RoomsWithoutMembersAreLeftOutAndItemsKeepTheirOwnRoomIndex) {
  MultiRoomRecord item;
  EXPECT_FALSE(NetworkRoomSelect::makeRoomItem(entry(0, 2, {}), item));
  EXPECT_FALSE(NetworkRoomSelect::makeRoomItem(entry(1, 1, {-1, -1}), item));
  RoomEntry listed = entry(4, 2, {-1, 7});
  ASSERT_TRUE(NetworkRoomSelect::makeRoomItem(listed, item));
  EXPECT_EQ(item.entry.value1, 4);  // the session's index, not a list place
  EXPECT_EQ(item.entry.icon, NetworkRoomSelect::kIconKind);
  EXPECT_EQ(item.roomNumber, 104);
  EXPECT_EQ(item.participants, 2);

  // Password, friends only, or both: one lock.
  struct Lock {
    std::uint8_t password, friendsOnly, locked;
  };
  for (const Lock c : {Lock{0, 0, 0}, Lock{1, 0, 1}, Lock{0, 1, 1}, Lock{1, 1, 1}}) {
    listed.password = c.password;
    listed.friendsOnly = c.friendsOnly;
    ASSERT_TRUE(NetworkRoomSelect::makeRoomItem(listed, item));
    EXPECT_EQ(item.showIcon, c.locked) << int(c.password) << int(c.friendsOnly);
    RoomDetailRecord detail;
    NetworkRoomSelect::makeRoomDetail(listed, detail);
    EXPECT_EQ(detail.locked, c.locked);
  }
}

TEST(RoomSelectItemsTest, TheDetailFillsAsManyRowsAsTheRoomHasMembers) {
  // Member count 3 while five entries hold members (one gap): three rows.
  RoomEntry e = entry(0, 3, {2, -1, 5, 6, 7, 8});
  e.members[2].isFriend = 1;
  RoomDetailRecord detail;
  NetworkRoomSelect::makeRoomDetail(e, detail);
  EXPECT_EQ(nameOf(detail.players[0]), "<olfont>m0</olfont>");
  EXPECT_EQ(nameOf(detail.players[1]), "<olfont>m2</olfont>");
  EXPECT_EQ(nameOf(detail.players[2]), "<olfont>m3</olfont>");
  EXPECT_EQ(detail.players[1].isFriend, 1);
  EXPECT_EQ(detail.players[0].heroKind, NetTask::heroKindAt(2));
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(detail.players[i].shown, 1) << i;
  for (std::int32_t i = 3; i < 8; ++i) {
    EXPECT_EQ(detail.players[i].shown, 0) << i;
    EXPECT_EQ(detail.players[i].heroKind, -1) << i;
  }
  // A peer's count past eight fills at most the eight entries.
  e.memberCount = 1000;
  NetworkRoomSelect::makeRoomDetail(e, detail);
  EXPECT_EQ(detail.players[4].shown, 1);
  EXPECT_EQ(detail.players[5].shown, 0);
}

TEST(RoomSelectItemsTest, PeerTextsAreReadWithinTheirFields) {
  RoomEntry e = entry(0, 1, {1});
  // A full online id and a full comment, neither with a zero in its field.
  std::memset(e.members[0].onlineId, 'a', sizeof e.members[0].onlineId);
  for (char16_t& unit : e.name) unit = u'c';
  RoomDetailRecord detail;
  NetworkRoomSelect::makeRoomDetail(e, detail);
  EXPECT_EQ(nameOf(detail.players[0]), "<olfont>" + std::string(RoomAttributes::kOnlineIdSize, 'a') + "</olfont>");
  EXPECT_EQ(std::u16string(detail.comment.c_str()), std::u16string(RoomEntry::kNameUnits, u'c'));
  MultiRoomRecord item;
  ASSERT_TRUE(NetworkRoomSelect::makeRoomItem(e, item));
  EXPECT_EQ(std::u16string(item.comment.c_str()), std::u16string(RoomEntry::kNameUnits, u'c'));
}

class RoomSelectPageTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // The list window and its room items, the detail panel and its icons.
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::networkRoomListLayoutFiles()) {
      addFile(file.name.c_str(), file.bytes);
    }
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
  }
  void TearDown() override {
    root_.destroyChildren();
    NetMatching::destroyInstance();
    room_.reset();
    FlowTest::TearDown();
  }
  NetworkRoomSelect* showRoomSelect(NetworkMenuTask* menu) {
    menu->gotoPage(NetworkRoomSelect::kPageId);
    if (!runUntil([&] {
          return menu->currentPageId() == NetworkRoomSelect::kPageId &&
                 menu->currentPageState() == MenuPageBase::kStateActive;
        })) {
      return nullptr;
    }
    return dynamic_cast<NetworkRoomSelect*>(menu->currentPage());
  }
  static MultiRoomRecords records(std::initializer_list<std::int32_t> indices) {
    MultiRoomRecords out;
    for (std::int32_t index : indices) {
      MultiRoomRecord r;
      r.entry.value1 = index;
      r.entry.value2 = -1;
      out.push(r);
    }
    return out;
  }
  std::optional<ovn::test::MatchingStub> room_;
};

TEST_F(RoomSelectPageTest, AnEmptyListSaysSoAndLeavesTheChosenRoomAtZero) {
  room_.emplace(0, 0, std::initializer_list<std::int32_t>{0});
  NetMatching::createInstance();
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  EXPECT_FALSE(menu->isRoomListOpen());
  NetworkRoomSelect* page = showRoomSelect(menu);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(menu->isRoomListOpen());
  EXPECT_EQ(menu->getRoomCount(), 0);
  EXPECT_EQ(menu->getRoomUnderCursor(), -1);
  EXPECT_TRUE(isAnyDialogOpen());
  closeAllDialogs();
  RoomSetupData data;
  data.setChosenRoom(7);
  page->setNextPageId(64);
  ASSERT_TRUE(runUntil([&] { return page->state() >= MenuPageBase::kStateClosing; }));
  EXPECT_FALSE(menu->isRoomListOpen());
  page->writeRoomSetup(data);
  EXPECT_EQ(data.chosenRoom(), 0);
}

TEST_F(RoomSelectPageTest, TheRoomUnderTheCursorIsHandedOutOnlyBelowTheSessionsRoomCount) {
  room_.emplace(0, 0, std::initializer_list<std::int32_t>{0});
  room_->setRooms({{11, false}, {12, false}, {13, false}});
  NetMatching::createInstance();
  NetworkMenuTask* menu = NetworkMenuTask::setTask(&root_, -1);
  NetworkRoomSelect* page = showRoomSelect(menu);
  ASSERT_NE(page, nullptr);
  closeAllDialogs();
  page->roomList().setRooms(records({2}));
  EXPECT_EQ(menu->getRoomCount(), 1);
  EXPECT_EQ(menu->getRoomUnderCursor(), 2);
  // The session's list shrank under a list shown before.
  room_->setRooms({{11, false}, {12, false}});
  EXPECT_EQ(menu->getRoomUnderCursor(), -1);
  // A new search lists the session manager's entries again (none of them
  // names a member here), and the page keeps nothing of the old list.
  menu->refreshRoomList();
  // Rooms outside the store's session carry no attributes: their numbers
  // read as 0; an entry past the list's end keeps -1.
  NetMatching::getInstance()->refreshRoomList();
  EXPECT_EQ(NetMatching::getInstance()->getRoomEntry(0).roomNumber, 0);
  EXPECT_EQ(NetMatching::getInstance()->getRoomEntry(1).roomNumber, 0);
  EXPECT_EQ(NetMatching::getInstance()->getRoomEntry(2).roomNumber, -1);
  EXPECT_EQ(menu->getRoomCount(), 0);
  EXPECT_EQ(menu->getRoomUnderCursor(), -1);
  page->roomList().setRooms(records({2}));
  room_->setRooms({{11, false}, {12, false}, {13, false}});
  page->setNextPageId(64);
  ASSERT_TRUE(runUntil([&] { return page->state() >= MenuPageBase::kStateClosing; }));
  RoomSetupData data;
  page->writeRoomSetup(data);
  EXPECT_EQ(data.chosenRoom(), 2);
}

}  // namespace
}  // namespace vask::test
