// The custom room's member tools over the member select view loaded from
// the sample tree's writers, in a room of MatchingStub and the session
// manager's records: the slot select's remote walk and its opening slot and
// message, the side swap's two steps and its hero limit, and the AI hero
// choice following the host's cursor on a client.
#include "game/flow/network_member_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/command_list.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/flow/network_room_pages.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/ui/d2a_hero_select.h"
#include "game/ui/d2a_network_room.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/network_view_layout_writer.h"

namespace vask::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class MemberToolsTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    for (auto files : {ovn::test::heroIconLayoutFiles(), ovn::test::roomLayoutFiles(),
                       ovn::test::networkRoomLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name.c_str(), file.bytes);
    }
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) {
      if (name == "com_g_cursor_00.d2b" || name == "com_p_cursor_00.d2b") addFile(name.c_str(), bytes);
    }
  }
  void TearDown() override {
    root_.destroyChildren();
    NetMatching::destroyInstance();
    room_.reset();
    FlowTest::TearDown();
  }
  // This machine is member own of a room of slots slots (host member 0) with
  // these members present, each filled with its hero and ready; member m at
  // position m.
  NetMatching* beginRoom(std::int32_t own, std::initializer_list<std::pair<std::int32_t, std::int32_t>> members,
                         std::int32_t slots) {
    room_.emplace(own, 0, std::initializer_list<std::int32_t>{});
    NetMatching* match = NetMatching::createInstance();
    NetTask::create(&root_);
    std::int32_t values[NetMatching::kRoomValues] = {slots, 0, 0, 0, 0, 1};
    match->setRoomValues(values);
    match->resetSlotOrder();
    for (const auto& [member, hero] : members) {
      room_->setPresent(member, true);
      MemberRecord r;
      r.version = MemberRecord::kVersion;
      r.heroIndex = hero;
      r.flags = MemberRecord::kFlagReady | MemberRecord::kFlagMember;
      std::snprintf(r.onlineId, sizeof r.onlineId, "member%d", member);
      match->storeRecord(member, r);
    }
    view_ = D2aNetworkRoom::create(&root_, 1);
    for (int pass = 0; pass < 300 && !view_->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(view_->query());
    return match;
  }
  void openTool(MemberSlotController& tool) {
    tool.setView(view_);
    tool.open();
    for (int i = 0; i < 60 && !tool.isOpen(); ++i) step(tool);
    ASSERT_TRUE(tool.isOpen());
  }
  void step(MemberSlotController& tool, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      view_->execute(kFrame);
      tool.update(kFrame);
    }
  }

  std::optional<ovn::test::MatchingStub> room_;
  D2aNetworkRoom* view_ = nullptr;
};

// A client's slot select: a remote decide on the cursor's slot presses at
// once; on another slot the cursor walks one cell at once, then one every 5
// frames, rows first, and decides on arrival. Remote slots outside 0 to 7
// are ignored.
TEST_F(MemberToolsTest, ARemoteDecideWalksOneCellEveryFiveFramesAndPressesOnArrival) {
  beginRoom(1, {{0, 3}, {1, 4}}, 8);
  RoomSlotSelect select(67);
  select.setInputEnabled(false);
  openTool(select);
  EXPECT_EQ(select.messageId(), ovn::crc32String("SYS_MENU_5-5-3_dialog_mes_3"));
  ASSERT_EQ(select.cursor(), 0);

  for (std::int32_t outside : {8, -1, 99}) {
    select.moveRemoteCursor(outside, false);
    select.decideRemoteCursor(outside);
    EXPECT_EQ(select.cursor(), 0) << outside;
    EXPECT_EQ(select.walkTarget(), -1) << outside;
    EXPECT_FALSE(select.isDecided()) << outside;
  }

  select.decideRemoteCursor(0);
  EXPECT_TRUE(select.isDecided());
  EXPECT_TRUE(view_->isSlotPressed(0, true));
  // This machine is member 1: drawn slot 0 is its own.
  EXPECT_EQ(select.decidedMember(), 1);

  select.clearDecided();
  select.decideRemoteCursor(5);
  EXPECT_EQ(select.cursor(), 2);
  step(select, 4);
  EXPECT_EQ(select.cursor(), 2);
  step(select);
  EXPECT_EQ(select.cursor(), 4);
  EXPECT_FALSE(select.isDecided());
  step(select, 5);
  EXPECT_EQ(select.cursor(), 5);
  EXPECT_TRUE(select.isDecided());
  EXPECT_TRUE(view_->isSlotPressed(5, true));
  // Drawn slot 5 of member 1 is position 4.
  EXPECT_EQ(select.decidedMember(), 4);
  EXPECT_EQ(select.walkTarget(), -1);
  // A client's decision waits for the room sequence: no result of its own.
  step(select, 30);
  EXPECT_EQ(select.result(), RoomSlotSelect::kResultNone);
  EXPECT_TRUE(select.isOpen());
}

// The host's slot select opens on the lowest empty slot with the first
// message, or on slot 0 with the second when no slot is empty; members are
// dimmed stops, empty slots can be decided.
TEST_F(MemberToolsTest, TheHostsSlotSelectOpensOnTheFirstEmptySlotOrOnSlotZero) {
  struct Case {
    std::int32_t slots;
    std::int32_t cursor;
    const char* message;
  };
  for (const Case c : {Case{4, 2, "SYS_MENU_5-5-3_dialog_mes_1"}, Case{2, 0, "SYS_MENU_5-5-3_dialog_mes_2"}}) {
    beginRoom(0, {{0, 3}, {1, 4}}, c.slots);
    RoomSlotSelect select(67);
    openTool(select);
    EXPECT_EQ(select.cursor(), c.cursor) << c.slots;
    EXPECT_EQ(select.messageId(), ovn::crc32String(c.message)) << c.slots;
    EXPECT_TRUE(select.isDimmed(1));
    EXPECT_TRUE(select.maySelect(1));
    EXPECT_FALSE(select.mayDecide(1));
    if (c.slots == 4) {
      EXPECT_FALSE(select.isDimmed(3));
      EXPECT_TRUE(select.mayDecide(3));
    }
    select.close();
    step(select, 30);
    EXPECT_TRUE(select.isClosed());
    root_.destroyChildren();
    NetMatching::destroyInstance();
  }
}

// Member 1 (hero 5) on side 1, member 2 (hero 5) on side 0: under rule 1
// the first may not go to side 0 beside the second, so the limit dialog
// opens and the swap stays in step 2; swapping the two of them is allowed
// both ways and the places keep their sides.
TEST_F(MemberToolsTest, ASideSwapThatPairsLikeHeroesOnOneSideOpensTheLimitDialogAndKeepsStepTwo) {
  NetMatching* match = beginRoom(0, {{0, 3}, {1, 5}, {2, 5}}, 8);
  SideSwapSelect swap(67);
  swap.setDuplicationRule(1);
  openTool(swap);
  EXPECT_EQ(swap.step(), 1);
  EXPECT_EQ(swap.cursor(), 1);
  EXPECT_FALSE(swap.mayDecide(0));
  EXPECT_EQ(swap.messageId(), ovn::crc32String("SYS_MENU_6-1-4_dialog_mes_1"));

  swap.decideRemoteCursor(1);
  EXPECT_EQ(swap.step(), 2);
  EXPECT_EQ(swap.firstSlot(), 1);
  EXPECT_EQ(swap.cursor(), 2);
  EXPECT_EQ(swap.messageId(), ovn::crc32String("SYS_MENU_6-1-4_dialog_mes_2"));
  EXPECT_FALSE(swap.maySelect(3));
  EXPECT_TRUE(swap.maySelect(4));
  EXPECT_TRUE(swap.mayDecide(4));
  EXPECT_FALSE(swap.mayDecide(0));

  swap.clearDecided();
  swap.decideRemoteCursor(4);
  EXPECT_EQ(swap.cursor(), 4);
  EXPECT_EQ(swap.step(), 2);
  EXPECT_TRUE(swap.isDialogPending());
  EXPECT_EQ(match->getSlot(1)->member, 1);
  EXPECT_EQ(match->getSlot(4)->member, 4);

  swap.clearDecided();
  swap.decideRemoteCursor(2);
  EXPECT_EQ(swap.step(), 1);
  EXPECT_EQ(match->getSlot(1)->member, 2);
  EXPECT_EQ(match->getSlot(1)->side, 1);
  EXPECT_EQ(match->getSlot(2)->member, 1);
  EXPECT_EQ(match->getSlot(2)->side, 0);
  EXPECT_TRUE(match->resendSlotOrder());

  // The hero limit holds only for a ready (or ready-asking) member under
  // rule 1.
  struct Case {
    std::int32_t rule;
    std::uint32_t flags;
    bool allowed;
  };
  for (const Case c : {Case{1, MemberRecord::kFlagReady, false}, Case{1, MemberRecord::kFlagReadyPending, false},
                       Case{1, 0, true}, Case{2, MemberRecord::kFlagReady, true}}) {
    MemberRecord r = *match->memberRecord(2);
    r.flags = c.flags;
    match->storeRecord(2, r);
    swap.setDuplicationRule(c.rule);
    // Member 2 now at drawn slot 1, toward side 0 where member 1 has hero 5.
    EXPECT_EQ(swap.isSwapAllowed(1, 4), c.allowed) << c.rule << " " << c.flags;
  }
}

// A client's swap changes no slot order: the host's is the room's.
TEST_F(MemberToolsTest, AClientsSideSwapLeavesTheSlotOrderToTheHost) {
  NetMatching* match = beginRoom(2, {{0, 3}, {1, 5}, {2, 6}}, 8);
  SideSwapSelect swap(67);
  openTool(swap);
  swap.decideRemoteCursor(1);
  ASSERT_EQ(swap.step(), 2);
  swap.decideRemoteCursor(2);
  EXPECT_EQ(swap.step(), 1);
  for (std::int32_t p = 0; p < 8; ++p) EXPECT_EQ(match->getSlot(p)->member, p) << p;
}

// The AI choice on a client: the pad is not read; the cursor steps one cell
// a frame (rows first, within the list) toward the host's, and the host's
// decide chooses.
TEST_F(MemberToolsTest, AClientsAiOverlayFollowsTheHostsCursor) {
  for (auto files : {ovn::test::heroSelectLayoutFiles(), ovn::test::aiHeroOverlayLayoutFiles()}) {
    for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name.c_str(), file.bytes);
  }
  for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
  AiHeroOverlay overlay;
  bool loaded = false;
  for (int pass = 0; pass < 600 && !loaded; ++pass) {
    ovn::Loader::getInstance()->update();
    loaded = overlay.load();
  }
  ASSERT_TRUE(loaded);
  ASSERT_NE(overlay.menu(), nullptr);
  EXPECT_EQ(overlay.menu()->entryCount(), playableCharaCount());
  overlay.setTakesInput(false);
  ovn::SimpleVector<std::int32_t> excluded;
  excluded.push(playableCharaIdAt(13));
  overlay.open(excluded);
  EXPECT_TRUE(overlay.isRunning());
  EXPECT_TRUE(overlay.isUsed(13));
  EXPECT_FALSE(overlay.isUsed(12));
  overlay.moveRemoteCursor(13);  // column 3, row 2
  overlay.moveRemoteCursor(99);  // outside the grid: ignored
  const std::int32_t path[][2] = {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 2}};
  for (const auto& cell : path) {
    overlay.update(kFrame);
    overlay.handleInput();
    EXPECT_EQ(overlay.cellColumn(), cell[0]);
    EXPECT_EQ(overlay.cellRow(), cell[1]);
  }
  std::int32_t column = -1;
  std::int32_t row = -1;
  overlay.menu()->getCursorCell(column, row);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 2);
  EXPECT_FALSE(overlay.isDecided());
  // The last row is short: from the end of the row above, the walk to its
  // first cell goes along the row above and never leaves the list.
  overlay.moveRemoteCursor(24);
  for (int i = 0; i < 8; ++i) overlay.handleInput();
  ASSERT_EQ(overlay.gridIndex(), 24);
  overlay.moveRemoteCursor(playableCharaCount() - 2);
  for (int i = 0; i < 8; ++i) {
    overlay.handleInput();
    EXPECT_LT(overlay.gridIndex(), playableCharaCount());
  }
  EXPECT_EQ(overlay.gridIndex(), playableCharaCount() - 2);
  overlay.decideRemoteCursor(8);
  EXPECT_TRUE(overlay.isDecided());
  EXPECT_EQ(overlay.gridIndex(), 8);
  EXPECT_EQ(overlay.result(), 8);
  EXPECT_EQ(overlay.resultHero(), playableCharaIdAt(8));
  overlay.close();
  EXPECT_FALSE(overlay.isRunning());
  for (int i = 0; i < 60 && !overlay.isFinished(); ++i) overlay.update(kFrame);
  EXPECT_TRUE(overlay.isFinished());
}

// A hero the command list lacks is not offered as an AI member: its item is
// locked like a used one; the other heroes stay free.
TEST_F(MemberToolsTest, TheAiOverlayLocksHeroesTheCommandListLacks) {
  for (auto files : {ovn::test::heroSelectLayoutFiles(), ovn::test::aiHeroOverlayLayoutFiles()}) {
    for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name.c_str(), file.bytes);
  }
  for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
  // The roster holds the first two playable heroes only.
  CommandList::createInstance()->fill(2, [](std::int32_t index) { return playableCharaIdAt(index); });
  AiHeroOverlay overlay;
  bool loaded = false;
  for (int pass = 0; pass < 600 && !loaded; ++pass) {
    ovn::Loader::getInstance()->update();
    loaded = overlay.load();
  }
  ASSERT_TRUE(loaded);
  overlay.open(ovn::SimpleVector<std::int32_t>());
  D2aHeroSelectList& list = overlay.menu()->list();
  const auto lockedHero = [&list](std::int32_t hero) {
    const std::int32_t index = list.indexOfHero(hero);
    const D2aHeroSelectItem* item = index >= 0 ? list.heroItem(index) : nullptr;
    return item && item->isLocked();
  };
  EXPECT_FALSE(lockedHero(playableCharaIdAt(0)));
  EXPECT_FALSE(lockedHero(playableCharaIdAt(1)));
  std::int32_t lacked = 0;
  for (std::int32_t i = 2; i < playableCharaCount(); ++i) {
    const std::int32_t hero = playableCharaIdAt(i);
    if (!isHeroCharaId(hero)) continue;
    ++lacked;
    EXPECT_TRUE(lockedHero(hero)) << hero;
  }
  EXPECT_GT(lacked, 0);
  overlay.close();
  CommandList::destroyInstance();
}

// The AI choice's exclusions: none under rule 2, every member's hero under
// rule 0, the filled member's side only under rule 1.
TEST_F(MemberToolsTest, TheAiChoiceExcludesHeroesByTheDuplicationRule) {
  beginRoom(0, {{0, 3}, {1, 5}, {2, 6}}, 8);
  struct Case {
    std::int32_t rule;
    std::vector<std::int32_t> heroes;
  };
  for (const Case& c : {Case{2, {}}, Case{0, {3, 5, 6}}, Case{1, {3, 6}}}) {
    const ovn::SimpleVector<std::int32_t> list = NetworkCustomMatchRoom::excludedHeroes(c.rule, 4);
    ASSERT_EQ(list.count(), c.heroes.size()) << c.rule;
    for (std::size_t i = 0; i < c.heroes.size(); ++i) {
      EXPECT_EQ(list[static_cast<std::uint32_t>(i)], NetTask::heroKindAt(c.heroes[i])) << c.rule;
    }
  }
}

}  // namespace
}  // namespace vask::test
