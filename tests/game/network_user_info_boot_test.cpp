// The game booted in this process over the sample tree, with the store's
// hub on a thread: the multiplayer room sequence reaches the online menu's
// top page, and the user info page's views load their layouts from the
// sample tree in the game's frames: the record list with its rows and the
// title overlay with its lists over the room's setup data, whose menu
// settings block the record filled.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/online/matching.h"
#include "game/flow/d2a_nickname_overlay.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/save/user_slot_data.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_user_info_record_list.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/matchmaking.h"
#include "tests/game/hub_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;
namespace store = platform::store;

constexpr std::uint8_t kInfoBootDown = 0xD0;
constexpr std::uint8_t kInfoBootEnter = 0x1C;

using NetworkUserInfoBoot = HubSampleTreeTest;

TEST_F(NetworkUserInfoBoot, TheUserInfoViewsLoadFromTheSampleTreeOverTheRoomsSetupData) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, openMultiplayer));
  tap(boot, kInfoBootDown);
  tap(boot, kInfoBootEnter);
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
  const NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(boot.runUntil([menu] { return menu->currentPageId() == NetworkMenuTask::kTopPage; }, 3000));
  // The room's working copy took the menus' settings block from the record.
  EXPECT_TRUE(room->setupData().menuSettings().multiplayerUnlocked);
  EXPECT_TRUE(room->setupData().menuSettings().profileRegistered);

  auto records = std::make_unique<D2aUserInfoRecordList>();
  auto titles = std::make_unique<D2aNicknameOverlay>();
  titles->fill(room->setupData());
  bool recordsLoaded = false;
  bool titlesLoaded = false;
  ASSERT_TRUE(boot.runUntil(
      [&] {
        recordsLoaded = recordsLoaded || records->load();
        titlesLoaded = titlesLoaded || titles->load();
        return recordsLoaded && titlesLoaded;
      },
      3000));
  for (std::int32_t row = 0; row < D2aUserInfoRecordList::kRows; ++row) {
    ASSERT_NE(records->row(row)->task(), nullptr) << row;
  }
  EXPECT_NE(records->window().window().task(), nullptr);
  records->in();
  titles->open();
  for (std::int32_t list = 0; list < 2; ++list) {
    ASSERT_NE(titles->window(list), nullptr);
    EXPECT_NE(titles->window(list)->layout(), nullptr) << list;
    EXPECT_EQ(titles->window(list)->entryCount(), static_cast<std::int32_t>(titles->rows(list).size())) << list;
  }
  EXPECT_FALSE(records->isClosed());
  // The views open in the game's frames: the record list's "in" ends in its
  // loop, the title lists' windows loop.
  boot.runUntil(
      [&] {
        records->update(1.0f / 30.0f);
        titles->update(1.0f / 30.0f);
        return false;
      },
      30);
  EXPECT_TRUE(records->isClosed());
  EXPECT_TRUE(titles->window(0)->isWindowState(1));
  EXPECT_GT(titles->titleCount(), 0);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
