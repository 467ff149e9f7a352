// The game booted in this process over the sample tree, with the store's
// hub on a thread and another player's room on it: from the online menu's
// top page the custom match's search (the room sequence's dialogs answered
// with the keys a player presses) finds the room, the session manager lists
// it, and the online menu opens the room select page (65) over it: one
// room, its own index, its comment, and its member in the detail panel.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/load/base32.h"
#include "engine/online/matching.h"
#include "game/flow/menu_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_select.h"
#include "game/flow/network_room_task.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/room_attributes.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "platform/store/hub_client.h"
#include "platform/store/hub_message.h"
#include "tests/game/hub_boot.h"
#include "tests/game/sample_boot.h"

namespace vask::test {
namespace room_select_boot {

namespace store = platform::store;

constexpr std::uint8_t kDown = 0xD0;
constexpr std::uint8_t kEnter = 0x1C;
// Another player: an individual account of the public universe.
constexpr std::uint64_t kOtherUser = 0x0110000100000000ull | 777u;
constexpr std::uint32_t kBuild = 38558;

std::vector<std::string> echoed;

class NetworkRoomSelectBoot : public HubSampleTreeTest {
protected:
  void SetUp() override {
    HubSampleTreeTest::SetUp();
    echoed.clear();
  }
  void TearDown() override {
    setStepEcho(nullptr);
    other_.reset();
    HubSampleTreeTest::TearDown();
  }
  // The other player's room as its game advertises it for a custom search:
  // the search's filters (custom match, the build), the build's version,
  // its host's id and the room's attributes: number 42, one member (hero
  // index 3) and a comment.
  bool openOtherRoom() {
    other_ = std::make_unique<store::HubClient>();
    if (!other_->connect(kOtherUser, "Other", path_)) return false;
    other_->createLobby(2, 8);
    std::uint64_t lobby = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lobby == 0 && std::chrono::steady_clock::now() < limit) {
      other_->poll(10);
      store::HubMessage m;
      while (other_->nextEvent(&m)) {
        if (m.kind == store::HubKind::kLobbyCreated && m.a == 1) lobby = m.lobby;
      }
    }
    if (lobby == 0) return false;
    RoomAttributes block;
    for (std::uint8_t& hero : block.heroIndex) hero = RoomAttributes::kNoHero;
    block.roomNumber = 42;
    block.heroIndex[0] = 3;
    block.members[0].accountId = kOtherUser;
    std::snprintf(block.members[0].onlineId, sizeof block.members[0].onlineId, "%s", "other");
    utf8ToUnits("come in", block.comment, RoomAttributes::kCommentUnits);
    auto words = [](const std::uint32_t* w, int n) {
      char text[32] = {};
      ovn::base32Encode(w, n, text, 7 * n);
      return std::string(text, static_cast<std::size_t>(7 * n));
    };
    const std::uint32_t idWords[2] = {static_cast<std::uint32_t>(kOtherUser), static_cast<std::uint32_t>(kOtherUser >> 32)};
    std::vector<std::pair<std::string, std::string>> data = {
        {"filter_key_1", "2"},
        {"filter_key_4", std::to_string(kBuild)},
        {"filter_key_7", std::to_string(0x80001)},
        {"lobby_build_version_key", words(&kBuild, 1)},
        {"host_steam_key", words(idWords, 2)},
        {"lobby_name", "Other"}};
    for (const auto& pair : encodeRoomAttributes(block)) data.push_back(pair);
    for (const auto& [k, v] : data) other_->setLobbyData(lobby, k, v);
    other_->poll(10);
    return true;
  }
  // Taps key until done holds, at most tries times (a dialog takes its
  // keys once it has opened).
  static bool tapUntil(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done, int tries = 60) {
    for (int i = 0; i < tries && !done(); ++i) tap(boot, key);
    return done();
  }
  std::unique_ptr<store::HubClient> other_;
};

TEST_F(NetworkRoomSelectBoot, TheCustomSearchListsTheRoomOnTheRoomSelectPage) {
  setStepEcho([](const char* line) { echoed.emplace_back(line); });
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, openMultiplayer));
  tap(boot, kDown);
  tap(boot, kEnter);
  // The network-kind question: the internet, its second choice.
  ASSERT_TRUE(boot.chooseInternet(3000));
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  NetworkMenuTask* menu = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&] {
        menu = NetworkMenuTask::getInstance();
        // Taking keys (the record has seen the first-visit tutorials).
        return room->state() == NetworkRoomTask::kRoomTopMenu && menu &&
               menu->currentPageId() == NetworkMenuTask::kTopPage &&
               menu->currentPageState() == MenuPageBase::kStateActive && menu->currentPage()->isInputAllowed();
      },
      3000))
      << "phase " << room->phase() << " state " << room->state();
  ASSERT_TRUE(openOtherRoom());
  // From here the keys below answer the dialogs, not the boot.
  boot.setAnswerDialogs(false);

  // The top page's second button, the custom match; its dialog's second
  // choice, the search; the range dialog's first, the standard search.
  tap(boot, kDown);
  ASSERT_EQ(menu->currentPage()->getCursor(), 1);
  tap(boot, kEnter);
  ASSERT_TRUE(boot.runUntil([&] { return room->state() == NetworkRoomTask::kRoomCustomMenu; }, 600));
  ASSERT_TRUE(tapUntil(boot, kDown, [] { return getDialogCursor(0) == 1; }));
  ASSERT_TRUE(tapUntil(boot, kEnter, [&] { return room->state() == NetworkRoomTask::kRoomSearchInput; }))
      << "state " << room->state();
  ASSERT_TRUE(tapUntil(boot, kEnter, [&] { return room->state() != NetworkRoomTask::kRoomSearchInput; }))
      << "state " << room->state();

  ASSERT_TRUE(boot.runUntil(
      [&] {
        return menu->currentPageId() == NetworkRoomSelect::kPageId &&
               menu->currentPageState() == MenuPageBase::kStateActive;
      },
      3000))
      << "state " << room->state() << " page " << menu->currentPageId();
  EXPECT_EQ(room->state(), NetworkRoomTask::kRoomList);
  ASSERT_TRUE(menu->isRoomListOpen());
  // One room: the session's room 0, as the session manager listed it.
  const NetMatching* match = NetMatching::getInstance();
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->getRoomEntry(0).roomNumber, 42);
  EXPECT_EQ(menu->getRoomCount(), 1);
  EXPECT_EQ(menu->getRoomUnderCursor(), 0);
  auto* page = dynamic_cast<NetworkRoomSelect*>(menu->currentPage());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->roomList().rooms().count(), 1u);
  EXPECT_EQ(page->roomList().rooms()[0].roomNumber, 42);
  EXPECT_EQ(std::u16string(page->roomList().rooms()[0].comment.c_str()), u"come in");
  // The detail panel, loaded from the sample tree, shows the member.
  EXPECT_EQ(page->detailView().loadStep(), 5);
  ASSERT_NE(page->detailView().listGroup(), nullptr);
  EXPECT_EQ(page->detail().players[0].shown, 1);
  EXPECT_EQ(std::string(page->detail().players[0].name.c_str()), "<olfont>other</olfont>");
  EXPECT_EQ(page->detail().players[0].heroKind, NetTask::heroKindAt(3));
  EXPECT_EQ(page->detail().players[1].shown, 0);
  // The member's row came in (it was shown at the load and again at the
  // open), the next one stays blank.
  const std::int32_t shownState = page->detailView().player(0).state();
  EXPECT_TRUE(shownState == D2aObjRoomListPlayer::kPassive || shownState == D2aObjRoomListPlayer::kBlankToPassive)
      << shownState;
  EXPECT_EQ(page->detailView().player(1).state(), D2aObjRoomListPlayer::kBlank);
  bool listedLine = false;
  for (const std::string& line : echoed) listedLine = listedLine || line == "online room select: 1 rooms, room 0";
  EXPECT_TRUE(listedLine);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace room_select_boot
}  // namespace vask::test
