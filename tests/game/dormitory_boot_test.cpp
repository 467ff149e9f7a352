// The dormitory in the game booted in this process over the sample tree:
// with the home base running, the player stands at the dormitory's door
// (zone 2) and decides; the floor page (35) opens over the dormitory
// screen, a floor is picked with the keyboard and the rooms slide in on the
// room page (36); the room cursor stops only on lived-in rooms; the room
// page's cancel returns to the floor page on the same floor, and the floor
// page's back key leaves to the field. A resident's room (37) opens after
// its decide animation: the resident's bond rose past a rewarding level, so
// the room gives the level's install skills; the talk button plays the
// resident's talk, and the record the base writes back holds the shown
// bond level, the skills and the talk's heard flag. The door of zone 0
// opens the player's room (21) with its six buttons.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/message/message_send.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/floor_select_controller.h"
#include "game/basecamp/pages/basecamp_dormitory_pages.h"
#include "game/basecamp/pages/basecamp_room_pages.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/game_sequence_controller.h"
#include "game/save/user_slot_data.h"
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
  bool padTapUntil(SampleBoot& boot, std::uint16_t buttons, const std::function<bool()>& done, int tries) const {
    for (int i = 0; i < tries && !done(); ++i) {
      for (bool down : {true, false}) {
        platform::input::XInputGamepad gamepad;
        gamepad.buttons = down ? buttons : 0;
        board::setGamepad(pad_, gamepad);
        boot.runUntil([] { return false; }, 3);
      }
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
  ASSERT_TRUE(boot.enterBase(SampleBoot::kLoadFrames, pad_));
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

TEST_F(DormitoryInTheGame, TheDoorOfZoneZeroOpensThePlayersRoomWithItsSixButtons) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterBase(SampleBoot::kLoadFrames, pad_));
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  const BasecampData& data = BasecampTask::getInstance()->getBasecampData();
  standAtDoor(0);
  boot.runFrames(2);
  const std::uint8_t decide = SampleBoot::keyOfMenuKey(kMenuKeyDecide);
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return menu->currentPageId() == 21; }, 5));
  ASSERT_TRUE(boot.runUntil(
      [&] { return menu->currentPageId() == 21 && menu->currentPageState() == MenuPageBase::kStateActive; }, 3000));
  auto* top = dynamic_cast<BasecampMyroomTop*>(menu->currentPage());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getTalkHero(), data.menuData.partner);
  EXPECT_EQ(top->menuView().itemCount(), 6);
  EXPECT_EQ(top->menuView().isSelectable(BasecampMyroomTop::kCraftButton), data.flag9);
  // Button 1 leads to the hero select.
  ASSERT_TRUE(tapUntil(boot, kDownKey, [&] { return top->menuView().getCursor() == 1; }, 5));
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return menu->currentPageId() == 32; }, 5)) << menu->currentPageId();
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

std::int32_t usedItems(const ItemSlotTable& table) {
  std::int32_t used = 0;
  for (const ItemSlotTable::Entry& entry : table.entries) used += entry.id != 0 ? 1 : 0;
  return used;
}

TEST_F(DormitoryInTheGame, AResidentsPrivateRoomGivesItsBondRewardAndItsTalkIsSaved) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterBase(SampleBoot::kLoadFrames, pad_));
  BasecampTask* camp = BasecampTask::getInstance();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  D2ARoomSelect* view = BasecampRoomSelect::getInstance()->view();
  BasecampData& data = camp->getBasecampData();
  // Hero 2 (room 104) has reached bond level 5, whose install skills the
  // sample's bond table gives; the room has shown level 1's.
  MenuHeroRecord& resident = data.menuData.findHero(2);
  ASSERT_EQ(resident.id, 2);
  resident.bondLevel = 5;
  resident.roomShownLevel = 1;
  const std::int32_t itemsBefore = usedItems(data.menuData.itemSlots);
  const auto pageActive = [menu](std::int32_t id) {
    return [menu, id] { return menu->currentPageId() == id && menu->currentPageState() == MenuPageBase::kStateActive; };
  };
  const std::uint8_t decide = SampleBoot::keyOfMenuKey(kMenuKeyDecide);

  standAtDoor(2);
  boot.runFrames(2);
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return menu->currentPageId() == 35; }, 5));
  ASSERT_TRUE(boot.runUntil(pageActive(35), 3000));
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return menu->currentPageId() == 36; }, 5));
  ASSERT_TRUE(boot.runUntil(pageActive(36), 600));
  ASSERT_TRUE(tapUntil(boot, kRightKey, [&] { return view->roomCursor() == 3; }, 5));
  // The decided room plays its animation; then the private room opens.
  board::setKey(decide, true);
  boot.runUntil([] { return false; }, 3);
  board::setKey(decide, false);
  EXPECT_EQ(menu->currentPageId(), 36);
  ASSERT_TRUE(boot.runUntil([&] { return menu->currentPageId() == 37; }, 600)) << menu->currentPageId();
  auto* room = dynamic_cast<BasecampPrivateRoom*>(menu->currentPage());
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->roomHeroId(), 2);

  // The rewards run as the room opens: the skills' dialog (answered by the
  // boot's player), then the result dialog, whose flights decide speeds up
  // and whose pages decide turns and closes.
  ASSERT_TRUE(boot.runUntil([&] { return room->rewardStep() != BasecampRoomPageBase::kStepIdle; }, 600))
      << room->state() << " shown " << room->shownLevel();
  const auto rewardsDone = [&] { return room->rewardStep() == BasecampRoomPageBase::kStepIdle; };
  for (int i = 0; i < 40 && !rewardsDone(); ++i) {
    // The room's bond tutorial, which its first opening asks for, closed
    // as the player would.
    if (Event2DTutorial* tutorial = Event2DTutorial::getInstance(); tutorial && tutorial->isShowingOrQueued()) {
      tutorial->forceClose();
    }
    if (room->rewardStep() >= BasecampRoomPageBase::kStepResult) {
      board::setKey(decide, true);
      boot.runUntil(rewardsDone, 3);
      board::setKey(decide, false);
    }
    boot.runUntil(rewardsDone, 30);
  }
  // The decide key let go and seen up before the next press.
  boot.runUntil([] { return false; }, 3);
  ASSERT_TRUE(rewardsDone()) << room->rewardStep();
  EXPECT_EQ(room->shownLevel(), 5);
  EXPECT_FALSE(room->isInputLocked());
  EXPECT_GT(usedItems(room->itemSlots()), itemsBefore);

  // The talk: button 0, decided; the talk plays (its lines answered by
  // the boot's player) and ends.
  boot.setAnswerEventScenes(true);
  ASSERT_EQ(room->menuView().getCursor(), 0);
  const auto talking = [&] { return room->rewardStep() != BasecampRoomPageBase::kStepIdle; };
  // After the dialogs the pad is the player's device: its decide (B).
  ASSERT_TRUE(padTapUntil(boot, platform::input::kXInputB, talking, 5));
  EXPECT_TRUE(room->isInputLocked());
  ASSERT_TRUE(boot.runUntil([&] { return room->rewardStep() == BasecampRoomPageBase::kStepIdle; }, 3000))
      << room->rewardStep();
  EXPECT_FALSE(room->isInputLocked());
  bool heard = false;
  for (std::int32_t r = 0; r < MenuHeroRecord::kTalkRanks; ++r) {
    heard = heard || resident.talkHeard[r] || resident.talkLineHeard[r][0] || resident.talkLineHeard[r][1];
  }
  EXPECT_TRUE(heard);

  // Back to the rooms; the record the base writes back.
  ASSERT_TRUE(padTapUntil(boot, platform::input::kXInputA, [&] { return menu->currentPageId() == 36; }, 5));
  EXPECT_GT(usedItems(data.menuData.itemSlots), itemsBefore);
  UserSlotData& record = *GameSequenceController::getInstance()->currentRecord();
  camp->writeUserRecord(record);
  EXPECT_EQ(record.heroLevel(2, 1), 5);
  bool recorded = false;
  for (std::int32_t r = 0; r < MenuHeroRecord::kTalkRanks; ++r) {
    recorded = recorded || record.talkValue(2, r) != 0 || record.talkLineValue(2, r, 0) != 0 ||
               record.talkLineValue(2, r, 1) != 0;
  }
  EXPECT_TRUE(recorded);
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

}  // namespace
}  // namespace vask::test
