// The room sequence once a room exists, driven state by state over a stub
// session: the room texts and values, the room timer and its time-up, the
// values that come from peers, the room refresh's view mode, the custom
// search and the room list, and the start countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/online/system_services.h"
#include "game/flow/multi_game_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_common_frexible_dialog.h"
#include "game/ui/name_input_window.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/room_packet_writer.h"

namespace vask::test {
namespace {

// These helpers are static and need no room, so tables of inputs and expected results cover them.
// The later tests rely on the same mappings when they answer dialogs.
TEST(RoomTexts, PasswordsRoomNumbersTimeLimitsStagesAndSearchKinds) {
  struct PasswordCase {
    const char16_t* text;
    const char* password;
  };
  // Full-width characters become their ASCII forms, so U+FF12 gives '2' and U+FF0C gives a comma.
  // Reading ends at the first character that isn't accepted, which is why "12a4" yields "12", and
  // after four characters, so "123456" yields "1234". Empty and null text both give an empty
  // password.
  for (const PasswordCase& c : {PasswordCase{u"\uFF12\uFF14\uFF16\uFF18", "2468"}, PasswordCase{u"12a4", "12"},
                                PasswordCase{u"\uFF0C\uFF0D\uFF0E9", ",-.9"}, PasswordCase{u"123456", "1234"},
                                PasswordCase{u"", ""}, PasswordCase{nullptr, ""}}) {
    char out[NetworkRoomTask::kPasswordSize];
    // Filling the buffer with 'x' makes a missing terminator show up. For a short password such as
    // "12", the check of the last byte also requires the function to write past the text's own
    // end.
    std::memset(out, 'x', sizeof out);
    NetworkRoomTask::passwordFromText(c.text, out);
    EXPECT_STREQ(out, c.password);
    EXPECT_EQ(out[NetworkRoomTask::kPasswordSize - 1], '\0');
  }
  EXPECT_EQ(NetworkRoomTask::roomNumberFromText(u"\uFF11\uFF12\uFF13\uFF14"), 1234);
  EXPECT_EQ(NetworkRoomTask::roomNumberFromText(u"0042"), 42);
  EXPECT_EQ(NetworkRoomTask::roomNumberFromText(u"0000"), 0);
  // Unlike a password, a room number is refused as a whole: two digits or a letter among four give
  // -1, not the part read so far. "0000" is a valid 0, so callers must test for -1 and not for
  // zero.
  EXPECT_EQ(NetworkRoomTask::roomNumberFromText(u"12"), -1);
  EXPECT_EQ(NetworkRoomTask::roomNumberFromText(u"12a4"), -1);
  EXPECT_EQ(NetworkRoomTask::roomNumberFromText(nullptr), -1);
  // Each pair is an index and its seconds. Indices outside 0 to 3 fall back to 600, the same limit
  // as index 1.
  const std::int32_t limits[][2] = {{0, 420}, {1, 600}, {2, 900}, {3, 3600}, {7, 600}, {-1, 600}};
  for (const auto& l : limits) EXPECT_EQ(NetworkRoomTask::timeLimitSeconds(l[0]), l[1]) << l[0];
  // Dialog results count from 1 and stages from 0, so result 5 is stage 4. Results outside 1 to 5
  // fall back to stage 0, which makes them indistinguishable from result 1.
  const std::int32_t stages[][2] = {{0, 0}, {1, 0}, {2, 1}, {5, 4}, {6, 0}, {-1, 0}};
  for (const auto& s : stages) EXPECT_EQ(NetworkRoomTask::stageOfDialogResult(s[0]), s[1]) << s[0];
  // A room number of 0 is replaced by 99999 for the search, while -1 passes through. The text
  // "0000" therefore parses to 0 and is searched as 99999.
  const std::int32_t numbers[][2] = {{0, 99999}, {-1, -1}, {42, 42}};
  for (const auto& n : numbers) EXPECT_EQ(NetworkRoomTask::searchRoomNumber(n[0]), n[1]) << n[0];
  // Results 1 to 4 map to kinds 0 to 3, and anything else gives -1. Result 5 has no kind of its
  // own: in the custom search it opens the room-number input instead.
  const std::int32_t kinds[][2] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, -1}};
  for (const auto& k : kinds) EXPECT_EQ(NetworkRoomTask::searchKindOfResult(k[0]), k[1]) << k[0];
}

// Builds the tasks under root_ with NetMatching beside them. The stub session comes later, in
// inRoom, because its members differ from test to test.
class NetworkRoomFlowTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    jux::userservice::QdrSystem::createInstance();
    dialog_ = CommonFrexibleDialog::createInstance(&root_, 0);
    net_ = NetTask::create(&root_);
    // MultiGameTask takes the net task as its argument, so net_ has to be created first.
    MultiGameTask::createInstance(net_);
    match_ = NetMatching::createInstance();
  }
  void TearDown() override {
    // The tasks go first, then the matching, then the stub session, so nothing is left running
    // over an object that is already gone. The raw pointers dialog_, net_ and match_ dangle from
    // here on.
    root_.destroyChildren();
    NetMatching::destroyInstance();
    room_.reset();
    jux::userservice::QdrSystem::destroyInstance();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  // This machine is member own in a room hosted by host with present members.
  NetworkRoomTask* inRoom(std::int32_t own, std::int32_t host, std::initializer_list<std::int32_t> present) {
    room_.emplace(own, host, present);
    room_->setConnected(true);
    // The stub is started as host only when this machine's member index equals the host's.
    room_->start(own == host);
    room_->setInRoom(true, true);
    NetworkRoomTask* task = NetworkRoomTask::createInstance(&root_);
    task->setOnline(1);
    // Enters the in-room state directly, without playing the states that normally lead to it.
    task->enterState(NetworkRoomTask::kRoomInRoom);
    return task;
  }
  // The default step is a thirtieth of a second, so 30 calls make one second of room time.
  void step(NetworkRoomTask* task, float dt = 1.0f / 30.0f) { task->updateScene(dt); }
  void setReady(bool ready) {
    // Edits this machine's own record in place and leaves its other flags alone, whereas
    // fillRecord replaces a slot's whole record.
    MemberRecord& own = match_->ownRecord();
    own.flags = ready ? own.flags | MemberRecord::kFlagReady : own.flags & ~MemberRecord::kFlagReady;
  }
  void fillRecord(std::int32_t slot, bool ready) {
    MemberRecord record;
    record.version = 0;
    // Using the slot as the hero index gives every filled slot a different record, so the checksum
    // tests can tell slots apart.
    record.heroIndex = slot;
    record.flags = ready ? MemberRecord::kFlagReady : 0;
    match_->storeRecord(slot, record);
  }
  // Plays the part of the player closing the dialog with a choice. The task only picks the result
  // up on its next update, so a step has to follow.
  void answer(std::int32_t result) {
    dialog_->setResult(result);
    dialog_->setState(0);
  }

  CommonFrexibleDialog* dialog_ = nullptr;
  NetTask* net_ = nullptr;
  NetMatching* match_ = nullptr;
  std::optional<ovn::test::MatchingStub> room_;
};

TEST_F(NetworkRoomFlowTest, TheHostsTimerRunsOnlyWithCompanyAndReady) {
  NetworkRoomTask* task = inRoom(0, 0, {0});
  setReady(true);
  fillRecord(0, true);
  // One second passes here. A running timer would have dropped to about 299.
  for (int i = 0; i < 30; ++i) step(task);
  EXPECT_FLOAT_EQ(task->roomTimer(), 300.0f);  // alone and ready
  room_->setPresent(1, true);
  fillRecord(1, false);
  step(task);
  EXPECT_FLOAT_EQ(task->roomTimer(), 300.0f);  // a newcomer resets it
  // Thirty steps of 1/30 s take the timer from 300 to 299, with a tolerance for the rounding that
  // adds up. The host is ready and member 1 is not, so the timer doesn't wait for the others to be
  // ready.
  for (int i = 0; i < 30; ++i) step(task);
  EXPECT_NEAR(task->roomTimer(), 299.0f, 0.01f);
  room_->setPresent(2, true);
  fillRecord(2, false);
  step(task);
  EXPECT_FLOAT_EQ(task->roomTimer(), 300.0f);
  EXPECT_FLOAT_EQ(match_->countdownSeconds(), 300.0f);  // broadcast at once
  // Five steps would take about 0.17 s off a running timer. With the host no longer ready it stays
  // at 300 despite the company.
  setReady(false);
  for (int i = 0; i < 5; ++i) step(task);
  EXPECT_FLOAT_EQ(task->roomTimer(), 300.0f);
}

TEST_F(NetworkRoomFlowTest, AGuestNotReadyWhenTheTimeRunsOutLeavesWithTheTimeUpNotice) {
  NetworkRoomTask* task = inRoom(1, 0, {0, 1});
  match_->setCountdown(0.2f, 0);
  step(task);
  // A guest shows the countdown held by the matching and doesn't count down itself: subtracting
  // the step would have left about 0.167.
  EXPECT_FLOAT_EQ(task->roomTimer(), 0.2f);
  // A value below zero counts as time run out. Nothing in this test marks the guest ready, so it
  // must leave.
  match_->setCountdown(-0.3f, 0);
  step(task);
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomNoticeClosePage);
  EXPECT_EQ(task->returnState(), NetworkRoomTask::kRoomResetToTop);
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_COMMON_net_time_up"));
  // The request to leave is already set while the notice is still open, without waiting for it to
  // be closed.
  EXPECT_TRUE(match_->leaveRequest());
}

TEST_F(NetworkRoomFlowTest, PeerValuesAreHeldToTheirRangesBeforeUse) {
  inRoom(1, 0, {0, 1});
  struct Case {
    std::int32_t players, stage, cursor;
    std::int32_t heldPlayers, heldStage, heldCursor;
  };
  // Players are held to 0 to 8, the stage to 0 to 4 and the cursor to 0 to 7. So 99, 77 and 12
  // become 8, 4 and 7, negatives become 0, and values in range pass unchanged.
  for (const Case& c : {Case{99, 77, 12, 8, 4, 7}, Case{-3, -1, -5, 0, 0, 0}, Case{4, 2, 3, 4, 2, 3}}) {
    const std::vector<std::uint8_t> packet =
        ovn::test::writeRoomPacket({c.players, c.stage, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, false);
    // A packet with values out of range is still accepted; it is the values read back through the
    // room task that must be in range.
    ASSERT_TRUE(match_->receiveRoom(packet.data(), static_cast<std::uint32_t>(packet.size())));
    match_->setStartSelection(c.cursor, 0, false, false);
    EXPECT_EQ(NetworkRoomTask::roomPlayerCount(), c.heldPlayers);
    EXPECT_EQ(NetworkRoomTask::roomStage(), c.heldStage);
    EXPECT_EQ(NetworkRoomTask::sharedCursor(), c.heldCursor);
  }
}

TEST_F(NetworkRoomFlowTest, TheRoomRefreshSetsTheViewModeFromPresentAndReadyMembers) {
  NetworkRoomTask* task = inRoom(0, 0, {0, 1, 2});
  setReady(true);
  // The first value is the room's player count, so the room is full at four members.
  std::int32_t values[NetMatching::kRoomValues] = {4, 0, 0, 0, 0, 0};
  match_->setRoomValues(values);
  for (std::int32_t i = 0; i < 3; ++i) fillRecord(i, true);
  task->refreshRoom();
  EXPECT_EQ(task->viewMode(), 1);  // 3 of 4, unlocked
  room_->setPresent(3, true);
  fillRecord(3, false);
  task->refreshRoom();
  EXPECT_EQ(task->viewMode(), 2);  // 4 of 4, not all ready
  // Only the ready flag of slot 3 changes, which moves a full room from mode 2 to mode 3.
  fillRecord(3, true);
  task->refreshRoom();
  EXPECT_EQ(task->viewMode(), 3);
  // A member leaving changes the name checksum: its record is released.
  room_->getMember(3)->info.userId.userId = 76561198000000203ull;
  task->refreshRoom();
  // Read after a refresh, so the stored checksum already includes the new id and the later
  // difference comes from the departure alone.
  const std::uint32_t names = net_->memberNameChecksum();
  room_->setPresent(3, false);
  task->refreshRoom();
  EXPECT_NE(net_->memberNameChecksum(), names);
  EXPECT_FALSE(match_->memberRecord(3)->isFilled());
}

TEST_F(NetworkRoomFlowTest, TheMemberSumsFollowWhatTravelsAndNothingElse) {
  inRoom(0, 0, {0, 1, 2});
  fillRecord(1, true);
  fillRecord(2, false);
  room_->getMember(1)->info.userId.userId = 76561198000000201ull;
  // The name sum is the CRC-32 of the eight user records side by side.
  std::uint8_t users[8 * sizeof(ovn::UserInfo)] = {};
  // Slots without a member stay zero, so the sum covers a fixed eight records and each user's
  // position matters.
  for (std::int32_t i : {0, 1, 2}) {
    std::memcpy(users + i * sizeof(ovn::UserInfo), &room_->getMember(i)->info.userId, sizeof(ovn::UserInfo));
  }
  EXPECT_EQ(NetworkRoomTask::memberNameChecksum(), ovn::crc32Buffer(users, sizeof users));
  const NetworkRoomTask::MemberChecksums sums = NetworkRoomTask::memberChecksums();
  EXPECT_EQ(sums.names, NetworkRoomTask::memberNameChecksum());
  EXPECT_EQ(sums.table, NetworkRoomTask::memberTableChecksum());
  struct Case {
    const char* what;
    void (*change)(MemberRecord&);
    bool travels;
  };
  // Each entry changes one field of a copied record and says whether the table sum must move.
  // Ready pending is the flag that must not move it. The battle data case touches the last byte,
  // so a sum that stopped short of the end would fail.
  const Case cases[] = {
      {"hero", [](MemberRecord& r) { r.heroIndex = 7; }, true},
      {"experience", [](MemberRecord& r) { r.experience = 1; }, true},
      {"ready", [](MemberRecord& r) { r.flags ^= MemberRecord::kFlagReady; }, true},
      {"dress flag", [](MemberRecord& r) { r.flags |= MemberRecord::kFlagDress; }, true},
      {"online id", [](MemberRecord& r) { r.onlineId[0] = 'a'; }, true},
      {"battle data", [](MemberRecord& r) { r.battleData[MemberRecord::kBattleDataSize - 1] = 1; }, true},
      {"dress id", [](MemberRecord& r) { r.dressId = 3; }, true},
      {"skill level", [](MemberRecord& r) { r.installSkillLevels[7] = 2; }, true},
      {"title", [](MemberRecord& r) { r.titleIds[1] = 9; }, true},
      {"active skill", [](MemberRecord& r) { r.activeSkillIds[3] = 5; }, true},
      {"ready pending", [](MemberRecord& r) { r.flags |= MemberRecord::kFlagReadyPending; }, false},
  };
  for (const Case& c : cases) {
    MemberRecord record = *match_->memberRecord(2);
    c.change(record);
    match_->storeRecord(2, record);
    EXPECT_EQ(NetworkRoomTask::memberTableChecksum() != sums.table, c.travels) << c.what;
    EXPECT_EQ(NetworkRoomTask::memberNameChecksum(), sums.names) << c.what;
    // Restores the baseline record for the next case. The sum must return to its first value too,
    // so it depends on the contents and not on how often they were stored.
    fillRecord(2, false);
    EXPECT_EQ(NetworkRoomTask::memberTableChecksum(), sums.table) << c.what;
  }
  match_->setRecordLocalByte(2, 0x5A);
  EXPECT_EQ(NetworkRoomTask::memberTableChecksum(), sums.table);
  // Copied by value because getSlot returns a pointer and the slot is overwritten next; the copy
  // is needed to put it back.
  const NetMatching::Slot first = *match_->getSlot(0);
  match_->setSlot(0, NetMatching::Slot{first.member + 1, first.side});
  EXPECT_NE(NetworkRoomTask::memberTableChecksum(), sums.table);
  match_->setSlot(0, first);
  EXPECT_EQ(NetworkRoomTask::memberTableChecksum(), sums.table);
  // A member whose user record is all zeros still counts by being present.
  room_->getMember(2)->info.userId = ovn::MemberUserId{};
  const NetworkRoomTask::MemberChecksums zeroUser = NetworkRoomTask::memberChecksums();
  room_->setPresent(2, false);
  // An absent member's bytes are zeros as well, so the name sum can't see this departure. The
  // table sum does, because it also counts presence.
  EXPECT_EQ(NetworkRoomTask::memberNameChecksum(), zeroUser.names);
  EXPECT_NE(NetworkRoomTask::memberTableChecksum(), zeroUser.table);
  room_->setPresent(2, true);
  room_->getMember(2)->info.userId.userId = 76561198000000202ull;
  // The record and presence are as they were at the start and only the user id differs, so the
  // table sum covers the ids as well as the name sum does.
  EXPECT_NE(NetworkRoomTask::memberTableChecksum(), sums.table);
  EXPECT_NE(NetworkRoomTask::memberNameChecksum(), sums.names);
}

// The room keeps the table's part of the sums while the matching's records
// and slots and the members' presence stay as they were: each call that
// changes what travels shows in the next sum, one that does not leaves it.
TEST_F(NetworkRoomFlowTest, EveryChangeOfTheTableShowsInTheNextSum) {
  inRoom(0, 0, {0, 1, 2});
  // The sums travel to the peers, which compare them with their own: they
  // must be these values for this room on every build.
  fillRecord(1, true);
  fillRecord(2, false);
  room_->getMember(1)->info.userId.userId = 76561198000000201ull;
  // These fixed values depend on the stub's members, the id set above and the records from
  // fillRecord. Changing any of those, or the layout of what is summed, changes them.
  EXPECT_EQ(NetworkRoomTask::memberNameChecksum(), 0x111674c0u);
  EXPECT_EQ(NetworkRoomTask::memberTableChecksum(), 0x40e8f563u);
  struct Case {
    const char* what;
    void (*change)(NetMatching&);
    bool travels;
  };
  // These cases go through the matching's own setters instead of storing a whole record. A setter
  // that changes travelling data without the kept sum being renewed would show up here as a stale
  // value.
  const Case cases[] = {
      {"hero", [](NetMatching& m) { m.setRecordHero(2, 6); }, true},
      {"title", [](NetMatching& m) { m.setMemberTitle(2, 9); }, true},
      {"release", [](NetMatching& m) { m.releaseRecord(2); }, true},
      {"clear", [](NetMatching& m) { m.clearRecord(2); }, true},
      {"ready cleared", [](NetMatching& m) { m.clearRecordReady(1); }, true},
      {"slot cleared", [](NetMatching& m) { m.clearSlot(1); }, true},
      {"slots swapped", [](NetMatching& m) { m.swapSlots(0, 1); }, true},
      {"slot set", [](NetMatching& m) { m.setSlot(3, NetMatching::Slot{5, 0}); }, true},
      {"pending", [](NetMatching& m) { m.markRecordPending(2); }, false},
      {"local byte", [](NetMatching& m) { m.setRecordLocalByte(2, 0x5A); }, false},
  };
  for (const Case& c : cases) {
    // Cases alter records 1 and 2 and the slot order, so all three are rebuilt before each one.
    // Otherwise one case's change would carry over into the next.
    match_->resetSlotOrder();
    fillRecord(1, true);
    fillRecord(2, true);
    const NetworkRoomTask::MemberChecksums before = NetworkRoomTask::memberChecksums();
    // Asking again with nothing changed must give the same sum, whether it is kept or computed
    // anew.
    EXPECT_EQ(NetworkRoomTask::memberTableChecksum(), before.table) << c.what;
    c.change(*match_);
    const NetworkRoomTask::MemberChecksums after = NetworkRoomTask::memberChecksums();
    EXPECT_EQ(after.table != before.table, c.travels) << c.what;
    EXPECT_EQ(after.names, before.names) << c.what;
    // Presence is part of what is kept: a member who comes and goes again
    // gives the same sum as before.
    room_->setPresent(3, true);
    // Slot 3 gets no record in this test, so presence alone must move the sum.
    EXPECT_NE(NetworkRoomTask::memberTableChecksum(), after.table) << c.what;
    room_->setPresent(3, false);
    EXPECT_EQ(NetworkRoomTask::memberTableChecksum(), after.table) << c.what;
  }
  // The order reset itself changes the slots back.
  match_->resetSlotOrder();
  const std::uint32_t ordered = NetworkRoomTask::memberTableChecksum();
  // No member is present in slot 3, yet swapping it with slot 2 still counts, because the order
  // itself is part of the sum.
  match_->swapSlots(2, 3);
  EXPECT_NE(NetworkRoomTask::memberTableChecksum(), ordered);
  match_->resetSlotOrder();
  EXPECT_EQ(NetworkRoomTask::memberTableChecksum(), ordered);
}

TEST_F(NetworkRoomFlowTest, TheSearchRangeAndTheRoomNumberSetTheSearch) {
  NetworkRoomTask* task = inRoom(0, 0, {0});
  // The custom search starts from outside a room, so the stub's in-room state from inRoom is taken
  // back first.
  room_->setInRoom(false, false);
  task->startCustomSearch();
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomSearchInput);
  EXPECT_EQ(task->dialogStep(), 13);
  // Result 3 maps to kind 2 by searchKindOfResult, and the same 2 is passed on as the matching's
  // search range.
  answer(3);
  step(task);
  EXPECT_EQ(task->searchKind(), 2);
  EXPECT_EQ(match_->searchRange(), 2);
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomStartMatching);

  // Answer 5 opens this window, so it must exist before the second search.
  NameInputWindow::createInstance(&root_);
  task->startCustomSearch();
  answer(5);
  step(task);
  EXPECT_EQ(task->dialogStep(), 11);  // the room-number input
  EXPECT_NE(NameInputWindow::getInstance()->state(), NameInputWindow::kIdle);
  // The first search left 2 in both places. The room-number path has to set them back to 0, or the
  // old range would narrow the new search.
  EXPECT_EQ(task->searchKind(), 0);
  EXPECT_EQ(match_->searchRange(), 0);
}

TEST_F(NetworkRoomFlowTest, TheRoomListHoldsItsCursorAndAWrongPasswordSearchesAgain) {
  NetworkRoomTask* task = inRoom(0, 0, {0});
  room_->setInRoom(false, false);
  room_->setRooms({{11, false}, {12, false}, {13, false}});
  // The list has three rooms, so a cursor of 5 is pulled back to the last index, 2. With an empty
  // list it becomes 0, not -1, so the cursor alone doesn't prove there is a room to pick.
  task->setRoomCursor(5);
  task->enterState(NetworkRoomTask::kRoomList);
  match_->setGuestStep(1);
  step(task);
  EXPECT_EQ(task->roomCursor(), 2);
  room_->setRooms({});
  step(task);
  EXPECT_EQ(task->roomCursor(), 0);

  // The error arrives while a join is requested, and that leads to the wrong-password notice.
  task->setJoinRequested(true);
  room_->raiseError(0x1000);
  step(task);
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_COMMON_net_missmatch_password"));
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomErrorThenSearch);
  // The error is cleared once it has been turned into a notice, so the next step doesn't meet it
  // again.
  EXPECT_EQ(room_->errorFlags(), 0u);
  // Taken before the answer, so the check proves that closing the notice starts exactly one
  // further search.
  const std::int32_t searches = room_->searchRequests();
  answer(1);
  step(task);
  EXPECT_EQ(room_->searchRequests(), searches + 1);
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomList);
}

TEST_F(NetworkRoomFlowTest, TheStartCountdownClosesThePageThenEndsTheUnit) {
  // Listening starts before the room is built, so the message that ends the unit can't be missed.
  auto& ends = listen(1);
  NetworkRoomTask* task = inRoom(0, 0, {0, 1});
  task->enterState(NetworkRoomTask::kRoomStartBattle);
  step(task);
  // Entering the state doesn't start the countdown by itself; it waits until the matching's slot
  // order flag is set.
  EXPECT_FALSE(task->startCountdownRunning());
  match_->setSlotOrderFlag(true);
  step(task);
  ASSERT_TRUE(task->startCountdownRunning());
  for (int i = 0; i < 30; ++i) step(task);  // 1.0 s
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomStartBattle);
  // With these 16 steps, 46 have passed since the countdown was seen running, about 1.53 s. The
  // change of state must fall after 1.0 s and by then.
  for (int i = 0; i < 16; ++i) step(task);
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomLeavingForBattle);
  // Messages are queued until delivered, so counting before this call would find none. Exactly one
  // with code 6 may arrive, even though the task was stepped many times.
  deliver();
  EXPECT_EQ(std::count_if(ends.begin(), ends.end(), [](const message::messageData& m) { return m.code == 6; }), 1);
}

}  // namespace
}  // namespace vask::test
