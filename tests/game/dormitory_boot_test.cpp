// The dormitory in the game booted in this process over the sample tree:
// with the home base running, the player stands at the dormitory's door
// (zone 2) and decides; the floor page (35) opens over the dormitory
// screen, a floor is picked with the keyboard and the rooms slide in on the
// room page (36); the room cursor stops only on lived-in rooms; the room
// page's cancel returns to the floor page on the same floor, and the floor
// page's back key leaves to the field.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/message/message_send.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/floor_select_controller.h"
#include "game/basecamp/pages/basecamp_dormitory_pages.h"
#include "game/flow/grid_select_controller.h"
#include "game/ui/d2a_room_select.h"
#include "game/ui/menu_input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

class DormitoryInTheGame : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  static constexpr std::uint8_t kRightKey = 0xCD;
  static constexpr std::uint8_t kDownKey = 0xD0;
  static constexpr std::uint8_t kUpKey = 0xC8;

  static bool tapUntil(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries && !done(); ++i) {
      board::setKey(key, true);
      boot.runUntil(done, 3);
      board::setKey(key, false);
      boot.runFrames(2);
      boot.runUntil(done, 30);
    }
    return done();
  }
  // The player at a door of the base, as its gadget reports it.
  static void standAtDoor(std::int32_t zone) {
    message::appendData data;
    data.intsB.push(zone);
    data.pushBool(true);
    message::sendMessage({32, BasecampTask::kCodeDoorNear}, message::ROUTE_LOCAL, false, data);
  }
  board::PadId pad_ = 0;
};

TEST_F(DormitoryInTheGame, TheDoorOfZoneTwoOpensTheFloorsAndTheRoomsAndCancelsLeadBack) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterBase(3000, pad_));
  BasecampTask* camp = BasecampTask::getInstance();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance();
  ASSERT_NE(rooms, nullptr);
  D2ARoomSelect* view = rooms->view();
  ASSERT_NE(view, nullptr);
  const auto pageActive = [menu](std::int32_t id) {
    return [menu, id] { return menu->currentPageId() == id && menu->currentPageState() == MenuPageBase::kStateActive; };
  };
  const std::uint8_t decide = SampleBoot::keyOfMenuKey(kMenuKeyDecide);
  const std::uint8_t cancel = SampleBoot::keyOfMenuKey(kMenuKeyCancel);
  ASSERT_NE(decide, 0);
  ASSERT_NE(cancel, 0);

  standAtDoor(2);
  boot.runFrames(2);
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return menu->currentPageId() == 35; }, 5));
  ASSERT_TRUE(boot.runUntil(pageActive(35), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  EXPECT_EQ(view->mode(), D2ARoomSelect::kModeFloor);
  EXPECT_TRUE(view->isScreenActive());
  // The visit's residents: the sample record's heroes, once.
  const std::uint32_t residents = rooms->residents().count();
  EXPECT_GT(residents, 0u);

  // Floor 1: room 201 is the partner's (24), who has no part in the stage
  // and so does not live here on this visit; down and back up to floor 0.
  ASSERT_TRUE(tapUntil(boot, kDownKey, [&] { return view->floor() == 1; }, 5));
  EXPECT_FALSE(rooms->isHeroInDormitory(24));
  EXPECT_EQ(view->roomHero(0), -1);
  ASSERT_TRUE(tapUntil(boot, kUpKey, [&] { return view->floor() == 0; }, 5));
  // Floor 0: rooms 101 and 104 hold the sample's first two heroes.
  const std::int32_t first = view->roomHero(0);
  const std::int32_t second = view->roomHero(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  for (std::int32_t slot : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(view->roomHero(slot), -1) << slot;
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return menu->currentPageId() == 36; }, 5));
  ASSERT_TRUE(boot.runUntil(pageActive(36), 600));
  EXPECT_EQ(view->mode(), D2ARoomSelect::kModeRoom);
  EXPECT_EQ(view->roomCursor(), 0);
  // Right skips the empty rooms 1 and 2.
  ASSERT_TRUE(tapUntil(boot, kRightKey, [&] { return view->roomCursor() == 3; }, 5));
  EXPECT_EQ(rooms->getSelectedHero(), 2);

  // Cancel on the rooms: back to the floors, on the same floor.
  ASSERT_TRUE(tapUntil(boot, cancel, [&] { return menu->currentPageId() == 35; }, 5));
  ASSERT_TRUE(boot.runUntil(pageActive(35), 600));
  EXPECT_EQ(view->mode(), D2ARoomSelect::kModeFloor);
  EXPECT_EQ(view->floor(), 0);
  // Cancel on the floors: to the field.
  ASSERT_TRUE(tapUntil(boot, cancel, [&] { return menu->currentPage() == nullptr; }, 5));
  EXPECT_EQ(view->mode(), D2ARoomSelect::kModeClosed);

  // A second visit collects the residents anew (not twice over).
  standAtDoor(2);
  boot.runUntil([&] { return BasecampMenuTask::isMenuClosed() && camp->isPlayerNearRoom(2); }, 300);
  ASSERT_TRUE(boot.runUntil(
      [&] {
        if (menu->currentPageId() != 35) camp->openMenuPage(35, true);
        return menu->currentPageId() == 35;
      },
      600));
  EXPECT_EQ(rooms->residents().count(), residents);
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

}  // namespace
}  // namespace vask::test
