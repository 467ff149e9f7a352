// The game booted in this process over the sample tree, with the store's
// hub on a thread: the main menu's multiplayer item starts the multiplayer
// room sequence, whose network-kind dialog (answered with the internet)
// starts the session over the hub, and the sequence reaches its top menu
// with the online menu's top page while the session is up, its room setup
// data filled from the record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/online/matching.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/net/net_matching.h"
#include "game/save/user_slot_data.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/matchmaking.h"
#include "tests/game/hub_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
// Named: the unity build puts this file beside other boot tests.
namespace network_room_boot {
namespace {

namespace board = platform::input::board;
namespace store = platform::store;

constexpr std::uint8_t kDown = 0xD0;
constexpr std::uint8_t kEnter = 0x1C;

using NetworkRoomBoot = HubSampleTreeTest;

TEST_F(NetworkRoomBoot, TheMultiplayerItemReachesTheTopMenuWithASessionOverTheHub) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, openMultiplayer));
  // The third entry, multiplayer (the second, another battle, is closed).
  tap(boot, kDown);
  ASSERT_EQ(MenuTask::getInstance()->currentPage()->getCursor(), 2);
  tap(boot, kEnter);
  // The sequence change waits for the loader's threads, which a busy machine
  // slows against the frames: the limit only bounds a failure.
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
  EXPECT_EQ(room->online(), 1);
  // The room took the record's online settings when the save data was applied.
  EXPECT_EQ(room->setupData().heroEntryCount(), 27);
  EXPECT_GE(room->setupData().selectedHero(), 1);
  EXPECT_NE(NetMatching::getInstance(), nullptr);
  const NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(boot.runUntil([menu] { return menu->currentPageId() == NetworkMenuTask::kTopPage; }, 3000));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace network_room_boot
}  // namespace vask::test
