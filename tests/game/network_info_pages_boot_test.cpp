// The game booted in this process over the sample tree, with the store's
// hub on a thread whose leaderboard holds twenty entries: from the online
// menu's top page the player opens the user info page (68) and comes back,
// then the ranking (71), which the room sequence opens once the entries
// have been downloaded, and comes back again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/online/matching.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/flow/d2a_nickname_overlay.h"
#include "game/flow/menu_background.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_ranking.h"
#include "game/flow/network_room_task.h"
#include "game/flow/network_user_info.h"
#include "engine/render/device/graphics_context.h"
#include "game/ui/d2a_ranking_list.h"
#include "platform/d3d11/raster.h"
#include "platform/store/store_session.h"
#include "platform/store/user.h"
#include "platform/window/window.h"
#include "tests/game/hub_boot.h"
#include "tests/support/expected_image.h"

namespace vask::test {
namespace {

namespace store = platform::store;
namespace d3d = platform::d3d11;

constexpr std::uint8_t kDown = 0xD0;
constexpr std::uint8_t kEnter = 0x1C;
constexpr std::uint8_t kEscape = 0x01;
constexpr std::int32_t kEntries = 20;

std::u16string textOf(ovn::D2aTask* task, const char* object) {
  if (!task) return u"?";
  const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
  if (!m || m->varString.channels[0].count() == 0) return u"?";
  const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
  return text ? text : u"";
}

class NetworkInfoPagesBoot : public HubSampleTreeTest {
protected:
  // The boards are filled before the hub serves.
  void SetUp() override {
    SampleTreeTest::SetUp();
    // The ranking's picture is taken at the default window's size.
    ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t1600\r\nScreenHeight\t900\r\n"));
    for (const char* board : {"Vyre Kaverne Vask Battle Ranking", "Vyre Kaverne Vask Battle Ranking Test"}) {
      for (std::int32_t i = 0; i < kEntries; ++i) {
        // The details: 1, the hero kind and the two titles (of the sample
        // tree's three).
        hub_.addBoardEntry(board, 900000 + static_cast<std::uint64_t>(i), "R" + std::to_string(i), 5000 - i,
                           {1, i % 16 + 1, i % 3, (i + 1) % 3});
      }
    }
    path_ = hubDir_.join("hub.sock");
    ASSERT_TRUE(hub_.listen(path_));
    server_ = std::thread([this] { hub_.serve(); });
    ::setenv(store::kHubSocketVariable, path_.c_str(), 1);
    // The store client runs as the program starts it, signed in as a user
    // of its own: the own line shows that user's name.
    store::setUser(kOwnUser, "Rowan");
    ASSERT_TRUE(store::start());
  }
  void TearDown() override {
    HubSampleTreeTest::TearDown();
    store::stop();
    store::setUser(store::kDefaultUserId, store::kDefaultPersonaName);
  }

  static constexpr std::uint64_t kOwnUser = 76561198000000501;

  // The device draws from the boot's first frame, so that the outline
  // fonts' pages are there when the picture is taken.
  d3d::ExecutionScope execution_{2};
};

TEST_F(NetworkInfoPagesBoot, TheTopPageOpensTheUserInfoAndTheRankingAndComesBack) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, openMultiplayer));
  tap(boot, kDown);
  tap(boot, kEnter);
  // The sequence change waits on the loader's threads: frames enough for a busy machine.
  // The network-kind question: the internet, its second choice.
  ASSERT_TRUE(boot.chooseInternet(3000));
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  ASSERT_TRUE(boot.runUntil(
      [room] {
        const ovn::Matching* session = ovn::Matching::getInstance();
        return room->state() == NetworkRoomTask::kRoomTopMenu && session && session->getState() == 24;
      },
      3000))
      << "phase " << room->phase() << " state " << room->state();
  NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  // The record has seen the online menu's first-visit tutorials
  // (openMultiplayer): the top page waits for none from its first running
  // frame on.
  ASSERT_TRUE(boot.runUntil(
      [menu] {
        return menu->currentPageId() == NetworkMenuTask::kTopPage &&
               menu->currentPageState() == MenuPageBase::kStateActive && menu->currentPage()->isRunning();
      },
      600));
  EXPECT_FALSE(menu->currentPage()->isTutorialWaiting());
  // Active and taking keys.
  const auto activeOn = [menu](std::int32_t page) {
    return [menu, page] {
      return menu->currentPageId() == page && menu->pendingPage() == MenuTaskBase::kNoPage &&
             menu->currentPageState() == MenuPageBase::kStateActive && menu->currentPage()->isRunning() &&
             menu->currentPage()->isInputAllowed();
    };
  };
  ASSERT_TRUE(boot.runUntil(activeOn(NetworkMenuTask::kTopPage), 600));

  // The fourth button: the user info page of the local player.
  for (int i = 0; i < 3; ++i) tap(boot, kDown);
  ASSERT_EQ(menu->currentCursor(), 3);
  tap(boot, kEnter);
  ASSERT_TRUE(boot.runUntil(activeOn(NetworkMenuTask::kUserInfoPage), 900));
  auto* info = dynamic_cast<UserInfoAndRecord*>(menu->currentPage());
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(info->isOtherMember());
  EXPECT_EQ(info->buttonCount(), 2);
  EXPECT_EQ(info->recordPageCount(), 6);
  EXPECT_EQ(info->recordList().loadStep(), 4);
  ASSERT_NE(info->titleSelect(), nullptr);
  EXPECT_EQ(info->titleSelect()->overlay().loadStep(), 6);
  // The session's own record, as the room sequence rebuilt it: the sample
  // save has played no battle.
  EXPECT_EQ((*info->page(1))[0].label, 1u);
  EXPECT_EQ((*info->page(1))[0].first, u"0");
  tap(boot, kEscape);
  ASSERT_TRUE(boot.runUntil(activeOn(NetworkMenuTask::kTopPage), 900));
  EXPECT_EQ(room->state(), NetworkRoomTask::kRoomTopMenu);

  // Back on the user info button; two down is the ranking.
  ASSERT_EQ(menu->currentCursor(), 3);
  tap(boot, kDown);
  tap(boot, kDown);
  ASSERT_EQ(menu->currentCursor(), 5);
  tap(boot, kEnter);
  ASSERT_TRUE(boot.runUntil(activeOn(NetworkMenuTask::kRankingPage), 3000)) << "room state " << room->state();
  auto* ranking = dynamic_cast<NetworkRanking*>(menu->currentPage());
  ASSERT_NE(ranking, nullptr);
  ASSERT_NE(ranking->list(), nullptr);
  EXPECT_EQ(ranking->list()->rowCount(), kEntries);
  EXPECT_EQ(ranking->list()->widgetCount(), D2aRankingList::kMaxWidgets);
  EXPECT_TRUE(ranking->list()->isLaidOut());
  EXPECT_EQ(std::string(ranking->list()->row(0)->name), "R0");
  EXPECT_EQ(ranking->list()->row(0)->score, 5000);
  EXPECT_EQ(ranking->list()->row(19)->shownRank, 20u);
  // The local player is not on the board: unranked, no points.
  EXPECT_EQ(textOf(ranking->rankingLayout(), "m_num_rank_self_00"), u"-");
  EXPECT_EQ(textOf(ranking->rankingLayout(), "m_num_pt_self_00"), u"0");
  EXPECT_EQ(textOf(ranking->rankingLayout(), "m_psn_id_self_00"), u"Rowan");
  // The briefing-room picture shows behind the ranking.
  const BackgroundTask* background = BackgroundTask::getInstance();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->pictureId(), 2);
  EXPECT_TRUE(boot.runUntil([background] { return background->state() == BackgroundTask::kStateShowing; }, 60));
  EXPECT_TRUE(background->texture(background->front()).isReady());
  // The page as the player reads it: the own line over the rows, each row
  // its icon, rank, name, title and points in the list's place.
  platform::window::Window* window = ovn::GraphicsContext::getInstance()->getWindow();
  ASSERT_NE(window, nullptr);
  window->keepFrames(true);
  boot.runUntil([] { return false; }, 40);
  platform::window::Picture frame;
  ASSERT_TRUE(window->visibleFrame(&frame));
  EXPECT_TRUE(ovn::test::matchesExpectedImage("online_ranking_frame", frame));
  window->keepFrames(false);
  // Down scrolls one row in the game's frames.
  tap(boot, kDown);
  boot.runUntil([] { return false; }, 30);
  EXPECT_EQ(ranking->list()->firstShownRow(), 1);
  tap(boot, kEscape);
  ASSERT_TRUE(boot.runUntil(activeOn(NetworkMenuTask::kTopPage), 900));
  EXPECT_TRUE(boot.runUntil(
      [room] { return room->state() == NetworkRoomTask::kRoomTopMenu || room->state() == NetworkRoomTask::kRoomTopMenuAgain; },
      300));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
