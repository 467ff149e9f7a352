// The dormitory room select over its layouts: the floors' residents and
// texts, the mode switches (room selection again, closing after a press or
// from the floors), the press that decides by the cursor's room, the room
// without an icon, the picture an empty room leaves alone, the floor press
// that slides the rooms in, and the slots and floors out of range.
#include "game/ui/d2a_room_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/common_menu_hero_picture.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/dormitory_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Floor 0: hero 4 in room 2, hero 7 (not available) in room 5, hero 9 in
// room 9; floor 1: hero 3 in room 0.
class Residents final : public D2ARoomSelect::Residents {
public:
  std::int32_t residentOf(std::int32_t floor, std::int32_t slot) const override {
    // -1 stands for an empty room. Floor 2 has no residents at all, so it gives -1 for every slot.
    if (floor == 0) return slot == 2 ? 4 : slot == 5 ? 7 : slot == 9 ? 9 : -1;
    return floor == 1 && slot == 0 ? 3 : -1;
  }
  // Hero 7 is reported as a resident above but refused here, so the screen has to ask both
  // questions before it shows someone.
  bool isHeroAvailable(std::int32_t hero) const override { return hero != 7; }
  bool recordOf(std::int32_t, D2aCommonDetail::Record&) const override { return false; }
};

// The help bar: the texts it was given.
class HelpBar final : public D2AManualBaseTask {
public:
  using D2AManualBaseTask::D2AManualBaseTask;
  void receiveHelpMessage(const ovn::SimpleStringWide& text) override {
    // Every message is kept, not just the latest, so a test can count how many were sent as well
    // as read the last one.
    shown.push_back(text.empty() ? u"" : std::u16string(text.c_str()));
  }
  std::vector<std::u16string> shown;
};

class RoomSelectTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::test::MenuLayoutOptions options;
    // Two more buttons than there are floors, so that the test can see the surplus ones being left
    // undrawn.
    options.buttonCount = 5;
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name, file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) {
      // Of the list layouts only the two cursors and the new icon are registered; the rest are
      // left out.
      if (name == "com_g_cursor_00.d2b" || name == "com_p_cursor_00.d2b" || name == "com_p_icon_new_00.d2b")
        addFile(name, bytes);
    }
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    // The keys count from 1 while the code counts from 0: floor 1 uses "button_2" and
    // "preview_title_2", and its room 0 uses "preview_mes_201", the floor's digit followed by the
    // room in two digits.
    std::vector<ovn::test::TextDbEntry> texts = {{.key = "SYS_MENU_2-3_INFO", .text = u"Pick a floor"},
                                                 {.key = "SYS_MENU_2-3-1_INFO", .text = u"Pick a room"},
                                                 {.key = "SYS_MENU_2-3_button_2", .text = u"Second floor"},
                                                 {.key = "SYS_MENU_2-3_preview_title_2", .text = u"2F"},
                                                 {.key = "SYS_MENU_2-3_preview_mes_201", .text = u"Room 201"}};
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(texts);
    ASSERT_TRUE(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(file.data(), file.size()));
    helpBar_ = new ("HelpBar") HelpBar(root_, "HelpBar", 0, 0);
    // The help bar is set for all screens through a static call, so TearDown has to take it back
    // before the bar's own tree is torn down.
    D2ABaseTask::setHelpBar(helpBar_);
  }
  void TearDown() override {
    D2ABaseTask::setHelpBar(nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  // A screen over the layouts (iconCount room icons), loaded and prepared.
  D2ARoomSelect* open(std::int32_t iconCount = 10) {
    // The layouts are added here and not in SetUp because the number of room icons differs between
    // tests. They must be in place before the screen is created and starts loading.
    for (const ovn::test::DormitoryLayoutFile& file : ovn::test::dormitoryLayoutFiles(iconCount))
      addFile(file.name, file.bytes);
    D2ARoomSelect* view = D2ARoomSelect::create(root_, 0);
    // Set before the loading is finished, so the first floor is already filled with these
    // residents when query reports ready. The object belongs to the fixture, since the screen goes
    // on asking it at each floor change.
    view->setResidents(&residents_);
    bool ready = false;
    for (int pass = 0; pass < 400 && !ready; ++pass) {
      ovn::Loader::getInstance()->update();
      ready = view->query();
    }
    EXPECT_TRUE(ready);
    return view;
  }
  // Everything the operations may change, to compare before and after.
  static std::string snapshot(const D2ARoomSelect& view) {
    // Two snapshots are equal only if mode, floor, cursor, hero and all recorded parts agree. Each
    // part gives its state, whether it plays and its whole frame number, so a restarted animation
    // is seen even when the state is the same.
    std::string out = std::to_string(view.mode()) + "/" + std::to_string(view.floor()) + "/" +
                      std::to_string(view.roomCursor()) + "/" + std::to_string(view.shownHero()) + ":";
    auto part = [&](const D2aObjBase& p) {
      out += std::to_string(p.state()) + (p.isPlaying() ? "p" : "s") + std::to_string(static_cast<int>(p.getFrame())) + ",";
    };
    part(view.floorPanel());
    part(view.floorButtonPanel());
    for (std::int32_t i = 0; i < D2ARoomSelect::kRoomCount; ++i) {
      part(view.occupantButton(i));
      part(view.roomLine(i));
      part(view.roomButton(i));
      part(view.roomCursorPart(i));
      part(view.roomCursorFrame(i));
      // A room without an icon adds nothing to the text, so snapshots also work on layouts with
      // fewer icons than rooms.
      if (const D2aCommonHeroIcon* icon = view.roomIcon(i)) out += std::to_string(icon->selectedKind()) + ",";
    }
    // -9 takes the place of the state where a floor has no button.
    for (std::int32_t f = 0; f < D2ARoomSelect::kFloorCount; ++f)
      out += std::to_string(view.floorButton(f) ? view.floorButton(f)->state() : -9) + ",";
    out += std::to_string(view.heroPicture()->displayState()) + "," + std::to_string(view.heroDetail()->state());
    return out;
  }
  static void frames(D2ARoomSelect* view, int count) {
    for (int i = 0; i < count; ++i) view->execute(1.0f / 30.0f);
  }

  Residents residents_;
  HelpBar* helpBar_ = nullptr;
};

TEST_F(RoomSelectTest, AFloorShowsItsAvailableResidentsAndTexts) {
  D2ARoomSelect* view = open();
  ASSERT_NE(view->heroPicture(), nullptr);
  ASSERT_NE(view->heroDetail(), nullptr);
  ASSERT_NE(view->floorButton(2), nullptr);
  // Loading fills the floor but doesn't enter a mode; a test has to call setMode itself.
  EXPECT_EQ(view->mode(), D2ARoomSelect::kModeClosed);
  EXPECT_EQ(view->floorButton(1)->text().c_str(), std::u16string(u"Second floor"));
  // The button area's buttons past the floors' are not drawn.
  ASSERT_NE(view->buttonLayout()->findChild("com_g_btn_menu_00", 3), nullptr);
  // Runs until the layout has no further button with that name. Buttons below the floor count must
  // have the display flag, the others must not.
  for (std::int32_t b = 0; ovn::D2aTask* button = view->buttonLayout()->findChild("com_g_btn_menu_00", b); ++b) {
    EXPECT_EQ((button->flags_ & ovn::D2aTask::kFlagDisplay) != 0, b < D2ARoomSelect::kFloorCount) << b;
  }
  // Slot 5 is -1 although hero 7 lives there, because that hero isn't available.
  const std::int32_t floor0[10] = {-1, -1, 4, -1, -1, -1, -1, -1, -1, 9};
  for (std::int32_t slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(view->roomHero(slot), floor0[slot]) << slot;
    // Every room has an icon object here, whether someone lives in it or not.
    ASSERT_NE(view->roomIcon(slot), nullptr);
    EXPECT_EQ(view->roomButton(slot).state(), 3) << slot;
  }
  // A lived-in room rests with its door lit and its line coming in; the
  // others' doors are disabled and hidden, their lines too.
  EXPECT_EQ(view->occupantButton(2).state(), 3);
  EXPECT_EQ(view->roomLine(2).state(), 0);
  EXPECT_EQ(view->roomPlate(2).state(), 3);
  EXPECT_TRUE(view->roomPlate(2).isDisplayed());
  // Room 0 is empty and room 5 has an unavailable hero; the two must look exactly the same.
  for (std::int32_t slot : {0, 5}) {
    EXPECT_EQ(view->occupantButton(slot).state(), 3) << slot;
    EXPECT_EQ(view->roomPlate(slot).state(), 6) << slot;
    EXPECT_FALSE(view->roomPlate(slot).isDisplayed()) << slot;
    EXPECT_FALSE(view->roomLine(slot).isDisplayed()) << slot;
  }
  EXPECT_EQ(view->floorPanel().state(), D2aObjSimpleInLoopOut2::kIn);

  view->focusFloor(1);
  // Moving the cursor to a floor is enough to swap its rooms and texts; no press is needed.
  EXPECT_EQ(view->floor(), 1);
  EXPECT_EQ(view->floorButton(1)->state(), 5);
  EXPECT_EQ(view->roomHero(0), 3);
  EXPECT_EQ(view->roomHero(2), -1);
  ovn::D2aTask* floorLayout = view->shiftLayout()->findChild("basecamp_g_dormitory_00", 0)->findChild(
      "basecamp_g_dormitory_floor_00", 0);
  EXPECT_EQ(test::messageText(floorLayout, "m_floor_00"), u"2F");
  // Room 0 is the fifth "basecamp_g_dormitory_room_00".
  EXPECT_EQ(test::messageText(floorLayout->findChild("basecamp_g_dormitory_room_00", 4), "m_room_active_00"),
            u"Room 201");
  view->unfocusFloor(1);
  EXPECT_EQ(view->floorButton(1)->state(), 3);
}

TEST_F(RoomSelectTest, RoomSelectionAgainOnlyChangesTheHelpTextAndClearsTheDecision) {
  D2ARoomSelect* view = open();
  view->setMode(D2ARoomSelect::kModeFloor);
  EXPECT_TRUE(view->isScreenActive());
  EXPECT_EQ(helpBar_->shown.back(), u"Pick a floor");
  view->setMode(D2ARoomSelect::kModeRoom);
  EXPECT_EQ(helpBar_->shown.back(), u"Pick a room");
  view->unfocusRoom(0);
  view->focusRoom(2);
  EXPECT_EQ(view->shownHero(), 4);
  EXPECT_TRUE(view->isDetailShown());
  view->pressRoom(2);
  // The room under the cursor is lived in, so the press counts as a decision.
  EXPECT_EQ(view->roomDecided(), 1);
  view->setMode(D2ARoomSelect::kModeClosed);
  // Closing after a decided press is the case that sets the leaving flag; closing from the floors
  // doesn't.
  EXPECT_TRUE(view->isLeaving());
  // This enters room selection from the closed mode. The interesting call is the one further down,
  // made while the mode is already room selection.
  view->setMode(D2ARoomSelect::kModeRoom);
  ASSERT_EQ(view->mode(), D2ARoomSelect::kModeRoom);
  // From room selection again: only the flags and the help text.
  const std::size_t texts = helpBar_->shown.size();
  // Decides again, so that the zero found after the mode switch can only come from the switch.
  view->pressRoom(2);
  view->setMode(D2ARoomSelect::kModeRoom);
  EXPECT_EQ(view->roomDecided(), 0);
  EXPECT_FALSE(view->isLeaving());
  EXPECT_FALSE(view->isRoomDecisionDone());
  // Exactly one message is added: the help text is sent again even though the mode stays the same.
  EXPECT_EQ(helpBar_->shown.size(), texts + 1);
  EXPECT_EQ(helpBar_->shown.back(), u"Pick a room");
  // The press played its parts; the mode switch played nothing more.
  view->pressRoom(2);
  // No frame is run between the two snapshots, so any difference would come from setMode itself.
  const std::string pressed = snapshot(*view);
  view->setMode(D2ARoomSelect::kModeRoom);
  EXPECT_EQ(snapshot(*view), pressed);
}

TEST_F(RoomSelectTest, APressDecidesByTheCursorsRoom) {
  D2ARoomSelect* view = open();
  view->setMode(D2ARoomSelect::kModeRoom);
  struct Case {
    std::int32_t cursor, pressed;
    std::int32_t decided;
    bool occupantPressed;
  };
  // Room 2 is lived in, 3 and 0 are empty, 5's hero is not available (its
  // resident counts -1).
  for (const Case& c : {Case{2, 3, 1, false}, Case{0, 2, 0, true}, Case{5, 5, 0, false}}) {
    // Entering the mode again clears the decision of the case before, which would otherwise carry
    // over into this one.
    view->setMode(D2ARoomSelect::kModeRoom);
    view->focusRoom(c.cursor);
    view->pressRoom(c.pressed);
    EXPECT_EQ(view->roomDecided(), c.decided) << c.cursor << " " << c.pressed;
    EXPECT_EQ(view->roomButton(c.pressed).state(), 4);
    // State 4 is the pressed state, and an empty or unavailable room's occupant button must not
    // reach it.
    EXPECT_EQ(view->occupantButton(c.pressed).state() == 4, c.occupantPressed);
  }
}

TEST_F(RoomSelectTest, ClosingAfterAPressLeavesThePanelsAndWaitsForTheFloorPanel) {
  D2ARoomSelect* view = open();
  view->setMode(D2ARoomSelect::kModeRoom);
  view->focusRoom(2);
  view->pressRoom(2);
  // The decided room's press plays out; then the panels go out.
  for (int i = 0; i < 60 && !view->isRoomDecisionDone(); ++i) frames(view, 1);
  ASSERT_TRUE(view->isRoomDecisionDone());
  EXPECT_EQ(view->floorPanel().state(), D2aObjSimpleInLoopOut2::kOut);
  EXPECT_EQ(view->heroPicture()->displayState(), 3);
  // The decision and the leaving are two separate ends: the panels have only just started to go
  // out when the first is reported.
  EXPECT_FALSE(view->isLeaveDone());
  // Recorded before closing, to show that the picture already on its way out isn't given a new
  // state.
  const std::int32_t picture = view->heroPicture()->displayState();
  view->setMode(D2ARoomSelect::kModeClosed);
  EXPECT_TRUE(view->isLeaving());
  EXPECT_EQ(view->floorPanel().state(), D2aObjSimpleInLoopOut2::kOut);
  EXPECT_EQ(view->heroPicture()->displayState(), picture);
  for (int i = 0; i < 60 && !view->isLeaveDone(); ++i) frames(view, 1);
  EXPECT_TRUE(view->isLeaveDone());
}

TEST_F(RoomSelectTest, ClosingFromTheFloorsSendsTheButtonsOut) {
  D2ARoomSelect* view = open();
  view->setMode(D2ARoomSelect::kModeFloor);
  view->setMode(D2ARoomSelect::kModeClosed);
  // Nothing was decided, so the leaving flag stays off, but isLeaveDone still turns true once the
  // panels are out.
  EXPECT_FALSE(view->isLeaving());
  EXPECT_EQ(view->floorPanel().state(), D2aObjSimpleInLoopOut2::kOut);
  EXPECT_EQ(view->floorButtonPanel().state(), D2aObjSimpleInLoopOut2::kOut);
  // 11 is the state in which a floor button goes out; a finished floor press sends the buttons
  // there as well.
  for (std::int32_t f = 0; f < 3; ++f) EXPECT_EQ(view->floorButton(f)->state(), 11);
  EXPECT_FALSE(view->isLeaveDone());
  for (int i = 0; i < 60 && !view->isLeaveDone(); ++i) frames(view, 1);
  EXPECT_TRUE(view->isLeaveDone());
  EXPECT_TRUE(view->isFloorButtonsOutDone());
}

TEST_F(RoomSelectTest, AFloorPressSlidesTheRoomsInOnceItHasPlayed) {
  D2ARoomSelect* view = open();
  view->setMode(D2ARoomSelect::kModeFloor);
  view->pressFloor(0);
  // Pending and done never hold together here: the press waits for its button to play, and only
  // then does the layout start its "position" label.
  EXPECT_TRUE(view->isFloorPressPending());
  EXPECT_FALSE(view->isFloorPressDone());
  for (int i = 0; i < 60 && !view->isFloorPressDone(); ++i) frames(view, 1);
  EXPECT_TRUE(view->isFloorPressDone());
  EXPECT_FALSE(view->isFloorPressPending());
  EXPECT_TRUE(view->shiftLayout()->isPlayingLabel("position"));
  // Back to the floors from the rooms: "position" backwards.
  view->setMode(D2ARoomSelect::kModeRoom);
  view->setMode(D2ARoomSelect::kModeFloor);
  // The same label serves both ways, so only the sign of the speed tells that the rooms are
  // sliding out. Going back also clears the finished press, ready for the next one.
  EXPECT_LT(view->shiftLayout()->speed_, 0.0f);
  EXPECT_FALSE(view->isFloorPressDone());
}

TEST_F(RoomSelectTest, AFloorChangeBringsTheIconsInAfterTheirDelaysAndSetsTheStairPictures) {
  // Every room lived in.
  class Full final : public D2ARoomSelect::Residents {
  public:
    // Hero numbers 1 to 10 on every floor, so no slot is skipped for being empty.
    std::int32_t residentOf(std::int32_t, std::int32_t slot) const override { return slot + 1; }
    bool isHeroAvailable(std::int32_t) const override { return true; }
    bool recordOf(std::int32_t, D2aCommonDetail::Record&) const override { return false; }
  } full;
  D2ARoomSelect* view = open();
  EXPECT_EQ(view->loadStep(), 3);
  // The screen has already loaded with the fixture's residents. The new ones appear with the next
  // floor change, which is the focusFloor call below.
  view->setResidents(&full);
  view->setMode(D2ARoomSelect::kModeFloor);
  view->focusFloor(2);
  auto pending = [&] {
    std::string out;
    // One digit for each slot from 0 to 9, with 1 for an icon still waiting for its delay.
    for (std::int32_t slot = 0; slot < 10; ++slot) out += view->isIconPending(slot) ? '1' : '0';
    return out;
  };
  EXPECT_EQ(pending(), "1111111111");
  const float dt = 0.02f;
  view->execute(dt);  // past 1/600 s
  // Slots 0, 3, 5 and 9 have the shortest delay and start in the first frame.
  EXPECT_EQ(pending(), "0110101110");
  EXPECT_EQ(view->roomIcon(0)->frameState(), D2aCommonHeroIcon::kPlayingIn);
  EXPECT_EQ(view->roomIcon(1)->frameState(), D2aCommonHeroIcon::kHidden);
  // Together with the first frame this makes four steps, 4 x 0.02 = 0.08, just below 1/12 =
  // 0.0833.
  for (int i = 0; i < 3; ++i) view->execute(dt);  // 0.08 s: not yet 1/12 s
  EXPECT_EQ(pending(), "0110101110");
  view->execute(dt);
  // At 0.10 s slots 1, 4 and 6 have followed, which leaves 2, 7 and 8 for the last delay.
  EXPECT_EQ(pending(), "0010000110");
  for (int i = 0; i < 3; ++i) view->execute(dt);  // 0.16 s: not yet 1/6 s
  EXPECT_EQ(pending(), "0010000110");
  // The ninth step reaches 0.18 s and passes 1/6 = 0.1667, so the last three icons start.
  view->execute(dt);
  EXPECT_EQ(pending(), "0000000000");
  // Slot 8 belongs to the last group; its line is now coming in.
  EXPECT_EQ(view->roomLine(8).state(), 0);

  ovn::D2aTask* floorLayout = view->shiftLayout()->findChild("basecamp_g_dormitory_00", 0)->findChild(
      "basecamp_g_dormitory_floor_00", 0);
  struct Case {
    std::int32_t floor;
    float stairU0, floorU0;
  };
  // The stairs change only on floor 2, the floor picture already on floor 1. Channel 2 of the left
  // stair lies half a sheet beyond its start, so 0.5 goes with 1.0 and 0.0 with 0.5.
  for (const Case& c : {Case{2, 0.5f, 0.5f}, Case{1, 0.0f, 0.5f}, Case{0, 0.0f, 0.0f}}) {
    view->focusFloor(c.floor);
    EXPECT_FLOAT_EQ(test::textureUv(floorLayout, "t_stair_right_00", 0), c.stairU0) << c.floor;
    EXPECT_FLOAT_EQ(test::textureUv(floorLayout, "t_stair_left_00", 2), c.stairU0 + 0.5f) << c.floor;
    EXPECT_FLOAT_EQ(test::textureUv(floorLayout, "t_bg_floor_00", 0), c.floorU0) << c.floor;
  }
}

TEST_F(RoomSelectTest, AFloorPressPutsTheRoomCursorOnRoomZeroAndSendsTheFloorButtonsOut) {
  D2ARoomSelect* view = open();
  view->setMode(D2ARoomSelect::kModeRoom);
  // The cursor is put on the last room first, so that its return to room 0 after the floor press
  // can be seen.
  view->focusRoom(9);
  view->setMode(D2ARoomSelect::kModeFloor);
  view->pressFloor(0);
  for (int i = 0; i < 60 && !view->isFloorPressDone(); ++i) frames(view, 1);
  ASSERT_TRUE(view->isFloorPressDone());
  EXPECT_EQ(view->roomCursor(), 0);
  // Room 0 is empty: no detail.
  EXPECT_FALSE(view->isDetailShown());
  for (std::int32_t f = 0; f < 3; ++f) EXPECT_EQ(view->floorButton(f)->state(), 11) << f;
  EXPECT_EQ(view->floorButtonPanel().state(), D2aObjSimpleInLoopOut2::kOut);
  // Once the press is done no icon may still be waiting, whatever delays the floor change had set.
  for (std::int32_t slot = 0; slot < 10; ++slot) EXPECT_FALSE(view->isIconPending(slot)) << slot;
}

TEST_F(RoomSelectTest, AnEmptyRoomLeavesAPlayingPictureWithoutAHeroAlone) {
  D2ARoomSelect* view = open();
  view->setMode(D2ARoomSelect::kModeRoom);
  CommonMenuHeroPicture* picture = view->heroPicture();
  // Set by hand to get a case the screen doesn't reach through its rooms: a picture that plays
  // while no hero is shown.
  picture->setDisplayState(2);
  ASSERT_TRUE(picture->layout()->flags_ & ovn::D2aTask::kFlagPlaying);
  ASSERT_EQ(view->shownHero(), -1);
  // Room 3 is empty and no hero was shown before, so there is nothing to send out and the picture
  // keeps state 2.
  view->focusRoom(3);
  EXPECT_EQ(picture->displayState(), 2);
  // With a hero shown it goes out; not playing, it is hidden.
  view->focusRoom(2);
  view->focusRoom(3);
  // Room 2 had shown hero 4 in between, so the same empty room now sends the picture out with
  // state 3.
  EXPECT_EQ(picture->displayState(), 3);
  EXPECT_FALSE(view->isDetailShown());
  // With the playing flag cleared there is no animation to let run, so the next empty room sets
  // state 0 directly.
  picture->layout()->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  view->focusRoom(4);
  EXPECT_EQ(picture->displayState(), 0);
}

TEST_F(RoomSelectTest, RoomsWithoutAnIconAndArgumentsOutOfRangeAreSkipped) {
  // Rooms 8 and 9 have no icon object; room 9 is lived in.
  D2ARoomSelect* view = open(8);
  EXPECT_EQ(view->roomIcon(8), nullptr);
  EXPECT_EQ(view->roomIcon(9), nullptr);
  view->setMode(D2ARoomSelect::kModeFloor);
  view->setMode(D2ARoomSelect::kModeRoom);
  view->focusRoom(9);
  // The missing icon doesn't make the room unusable: its resident is still found and shown.
  EXPECT_EQ(view->shownHero(), 9);
  view->pressRoom(9);
  view->unfocusRoom(9);
  view->restRoom(9);
  view->setMode(D2ARoomSelect::kModeFloor);
  view->setMode(D2ARoomSelect::kModeRoom);
  // The press on room 9 had decided; going to the floors and back has cleared it.
  EXPECT_EQ(view->roomDecided(), 0);

  const std::string before = snapshot(*view);
  // Floors run from 0 to 2 and rooms from 0 to 9, so 3 and 10 are the first values past the end.
  // Each call has to return before it touches a part or moves the cursor.
  view->focusFloor(3);
  view->focusFloor(-1);
  view->unfocusFloor(3);
  view->pressFloor(7);
  for (std::int32_t slot : {10, -1, 1000}) {
    view->focusRoom(slot);
    view->unfocusRoom(slot);
    view->restRoom(slot);
    view->pressRoom(slot);
  }
  // Unknown modes are ignored too, on either side of the valid range, and leave the current mode
  // in place.
  view->setMode(3);
  view->setMode(-1);
  view->setFloor(3);
  EXPECT_EQ(snapshot(*view), before);
  // Checked separately, because a pending floor press isn't part of the snapshot.
  EXPECT_FALSE(view->isFloorPressPending());
  // Without a parent no screen is made, so the caller gets null.
  EXPECT_EQ(D2ARoomSelect::create(nullptr, 0), nullptr);
}

}  // namespace
}  // namespace vask
