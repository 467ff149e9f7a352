// The session manager's states and search attributes, and the room picture
// it keeps in step: room values, member records, ready, lock and slot order.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/byte_order.h"
#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask {
namespace {

// Attribute comparison as a room search applies it: a search value of 0
// filters nothing; kinds 0 and 1 equal, 4 <=, 6 >= (room value against the
// searched one).
bool sessionTestAdmits(const NetMatching& guest, const std::int32_t (&published)[6]) {
  for (std::int32_t i = 0; i < 6; ++i) {
    const std::int32_t want = guest.searchValue(i);
    if (want == 0) continue;
    const std::int32_t have = published[i];
    switch (guest.searchKind(i)) {
      case 4:
        if (!(have <= want)) return false;
        break;
      // The published value stands on the left. A search for 1501 with kind 6 refuses a room that
      // published 1001.
      case 6:
        if (!(have >= want)) return false;
        break;
      default:
        if (have != want) return false;
        break;
    }
  }
  return true;
}

class NetMatchingSessionTest : public ::testing::Test {
protected:
  // The manager goes first, while the room it took as its session and the task tree still exist.
  void TearDown() override {
    NetMatching::destroyInstance();
    room_.reset();
    root_.destroyChildren();
  }
  // A room of members present with own and host; the manager of mode 1
  // takes it as its session.
  NetMatching* begin(std::int32_t own, std::int32_t host, std::initializer_list<std::int32_t> present,
                     std::int32_t role) {
    // The room has to exist before the manager's first update, which looks for a session and moves
    // from the start state to idle.
    room_.emplace(own, host, present);
    room_->setConnected(true);
    NetMatching* match = NetMatching::createInstance();
    match->setMode(NetTask::kModeLan);
    // The tests pass role 1 for a host, 2 for a guest and 0 for neither.
    match->setRole(role);
    match->update(0.1f);
    EXPECT_EQ(match->state(), NetMatching::kStateIdle);
    return match;
  }
  NetTask* net() {
    NetTask* task = NetTask::create(&root_);
    return task;
  }
  // Returns the queued packets and empties the queues, so each call shows what was sent since the
  // one before. Tests also call it just to discard what their setup queued.
  std::vector<ovn::test::QueuedPacket> takeSent() {
    auto sent = ovn::test::queuedPackets();
    if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->clearQueues();
    return sent;
  }
  // The first four payload bytes as a little-endian number. The payload must hold at least four
  // bytes.
  static std::int32_t valueOf(const ovn::test::QueuedPacket& p) {
    return static_cast<std::int32_t>(ovn::loadLittleEndian32(p.payload.data()));
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  std::optional<ovn::test::MatchingStub> room_;
};

TEST_F(NetMatchingSessionTest, AModeOtherThanLanOrSteamStaysInStateZeroWithNothingMade) {
  for (std::int32_t mode : {0, 3, -1}) {
    NetMatching* match = NetMatching::createInstance();
    match->setMode(mode);
    // Several updates, because a single one is enough to leave the start state in LAN mode.
    for (int i = 0; i < 3; ++i) match->update(0.1f);
    EXPECT_EQ(match->state(), NetMatching::kStateStart);
    EXPECT_EQ(ovn::Matching::getInstance(), nullptr);
    EXPECT_EQ(ovn::PacketManager::getInstance(), nullptr);
    EXPECT_EQ(EventPacketManager::getInstance(), nullptr);
    EXPECT_EQ(OnetimePacketManager::getInstance(), nullptr);
    // Destroyed inside the loop so that the next mode starts with a fresh manager.
    NetMatching::destroyInstance();
  }
}

TEST_F(NetMatchingSessionTest, StateZeroMakesThePacketLayersAndTheDestructionTakesThemAway) {
  // begin() has already run the update that makes the layers.
  NetMatching* match = begin(1, 0, {0, 1}, 0);
  ASSERT_NE(ovn::PacketManager::getInstance(), nullptr);
  EXPECT_EQ(ovn::PacketManager::getInstance()->imageSize(), 1024u);
  EXPECT_NE(EventPacketManager::getInstance(), nullptr);
  EXPECT_NE(OnetimePacketManager::getInstance(), nullptr);
  EXPECT_TRUE(match->roomFull());
  NetMatching::destroyInstance();
  EXPECT_EQ(ovn::PacketManager::getInstance(), nullptr);
  EXPECT_EQ(EventPacketManager::getInstance(), nullptr);
  EXPECT_EQ(OnetimePacketManager::getInstance(), nullptr);
}

// Walks a guest through its steps: 1 while it searches and waits for a choice, 2 while it joins,
// and back to a new search when the join fails.
TEST_F(NetMatchingSessionTest, AGuestWithoutARoomNumberSearchesWithZeroAndSearchesAgainAfterAFailedJoin) {
  NetMatching* match = begin(1, 0, {0, 1}, 2);
  ASSERT_EQ(match->roomNumber(), -1);
  match->setSearchAllowed(true);
  match->update(0.1f);
  ASSERT_EQ(match->state(), NetMatching::kStateEntering);
  // Room number -1 becomes search value 0, which filters nothing, so rooms of any number are
  // found.
  EXPECT_EQ(match->searchValue(0), 0);
  EXPECT_EQ(match->searchKind(0), 1);
  EXPECT_EQ(match->searchValue(1), 2);
  EXPECT_EQ(match->searchValue(4), NetMatching::kBuildNumber);
  match->update(0.1f);
  EXPECT_EQ(room_->searchRequests(), 1);
  EXPECT_EQ(match->guestStep(), 1);
  room_->setRooms({{7, false}});
  match->update(0.1f);
  // A room has been found, but the guest stays at step 1 until the list is marked as taken.
  EXPECT_EQ(match->guestStep(), 1) << "waits for the room select page";
  match->setRoomListTaken(true);
  match->update(0.1f);
  EXPECT_EQ(match->guestStep(), 2);
  room_->raiseError(ovn::Matching::kErrorRoomFull);
  // Two updates are needed before the second search request shows up.
  match->update(0.1f);
  match->update(0.1f);
  EXPECT_EQ(room_->searchRequests(), 2);
  // The mark has to be cleared too, or the new search would pass the room select page on the
  // strength of the old list.
  EXPECT_FALSE(match->roomListTaken());
}

// The NetTask lives through both halves, so quick match stays on while the host's manager and room
// are replaced by the guest's.
TEST_F(NetMatchingSessionTest, AQuickMatchGuestFindsTheUnratedHostOnlyAfterWidening) {
  NetTask* task = net();
  task->setQuickMatch(true);
  NetMatching* match = begin(0, 0, {0}, 1);
  match->setSearchAllowed(true);
  match->update(0.1f);
  EXPECT_EQ(match->searchValue(2), 1001);
  EXPECT_EQ(match->searchValue(3), 1);
  EXPECT_EQ(match->searchValue(0), match->roomNumber()) << "a host publishes its number";
  EXPECT_GE(match->roomNumber(), 1);
  EXPECT_LE(match->roomNumber(), 9998);
  // What the unrated host publishes. Index 0 is left at 0 because this guest does not search by
  // number.
  const std::int32_t published[6] = {0, 1, 1001, 1, NetMatching::kBuildNumber, 0};
  NetMatching::destroyInstance();
  room_.reset();

  task->setRating(1000);
  match = begin(1, 0, {0, 1}, 2);
  match->setSearchAllowed(true);
  match->update(0.1f);
  // A rating of 1000 searches for value 2 of at least 1501 and value 3 of at most 1501. The host
  // published 1001 and 1, so the first condition fails.
  EXPECT_EQ(match->searchValue(2), 1501);
  EXPECT_EQ(match->searchKind(2), 6);
  EXPECT_EQ(match->searchValue(3), 1501);
  EXPECT_EQ(match->searchKind(3), 4);
  EXPECT_FALSE(sessionTestAdmits(*match, published));
  // Widening sets search value 2 to 0, which is skipped. What remains, 1 <= 1501, lets the host's
  // room in.
  match->widenQuickSearch();
  EXPECT_EQ(match->searchValue(2), 0);
  EXPECT_TRUE(sessionTestAdmits(*match, published));
}

TEST_F(NetMatchingSessionTest, AHostWhoseRoomNeverCompletesIsFlaggedAfter45SecondsAndKeepsWaiting) {
  NetMatching* match = begin(0, 0, {0}, 1);
  match->setSearchAllowed(true);
  match->update(0.1f);
  ASSERT_EQ(match->state(), NetMatching::kStateEntering);
  float elapsed = 0.0f;
  // 88 steps of half a second, which a float adds exactly, stop at 44 seconds, just short of the
  // limit. The six steps below lead to 47.
  while (elapsed < 44.0f) {
    match->update(0.5f);
    elapsed += 0.5f;
  }
  EXPECT_FALSE(match->testFlags(NetMatching::kFlagStepTimeout));
  for (int i = 0; i < 6; ++i) match->update(0.5f);
  EXPECT_TRUE(match->testFlags(NetMatching::kFlagStepTimeout));
  // The timeout just raises a flag; the state and the host step do not change.
  EXPECT_EQ(match->state(), NetMatching::kStateEntering);
  EXPECT_EQ(match->hostStep(), 2);
}

TEST_F(NetMatchingSessionTest, InTheRoomTheHostReleasesALeftMembersRecordAndALeaveRequestLeaves) {
  NetMatching* match = begin(0, 0, {0, 1}, 1);
  match->setSearchAllowed(true);
  match->update(0.1f);
  room_->setInRoom(true, true);
  // Entering the room takes two updates: the first goes to the entering state, and this one sees
  // that the room is there.
  match->update(0.1f);
  ASSERT_EQ(match->state(), NetMatching::kStateInRoom);
  test::storeMemberRecord(*match, 1, 4, 2, "guest");
  match->update(0.1f);
  EXPECT_TRUE(match->memberRecord(1)->isFilled());
  room_->setPresent(1, false);
  // The update notices that member 1 is gone and empties its record, apart from the hero index.
  match->update(0.1f);
  EXPECT_FALSE(match->memberRecord(1)->isFilled());
  EXPECT_EQ(match->memberRecord(1)->heroIndex, 4) << "the hero index stays";
  match->setLeaveRequest2(true);
  // Leaving also takes two updates, first to the leave state and then to idle, where the role is
  // back at 0.
  match->update(0.1f);
  EXPECT_EQ(match->state(), NetMatching::kStateLeaveHost);
  match->update(0.1f);
  EXPECT_EQ(match->state(), NetMatching::kStateIdle);
  EXPECT_EQ(match->role(), 0);
}

TEST_F(NetMatchingSessionTest, AnAbortTearsTheSessionDownAndDestroysTheManager) {
  NetMatching* match = begin(0, 0, {0}, 0);
  match->setAbortRequest(true);
  room_->setTerminated(0, 0);
  for (int i = 0; i < 6 && NetMatching::getInstance(); ++i) match->update(0.1f);
  // The session never reports termination (a room of the tests): it waits.
  EXPECT_NE(NetMatching::getInstance(), nullptr);
  // With the session object gone the next update finishes the teardown and destroys the manager
  // itself. The match pointer dangles from then on, so the check goes through getInstance().
  room_.reset();
  match->update(0.1f);
  EXPECT_EQ(NetMatching::getInstance(), nullptr);
}

// ---- Room members, ready, lock, slot order ----

TEST_F(NetMatchingSessionTest, TheHeroRuleDecidesWhetherTwoMembersMayBeReadyWithOneHero) {
  // The last room value is the hero rule. With 0 the second member who wants hero 5 is refused;
  // with 2 both may have it.
  for (std::int32_t rule : {0, 2}) {
    NetMatching* match = begin(0, 0, {0, 1, 2}, 1);
    match->resetSlotOrder();
    const std::int32_t values[6] = {8, 0, 0, 0, 0, rule};
    match->setRoomValues(values);
    test::storeMemberRecord(*match, 1, 5, 0, "a");
    test::storeMemberRecord(*match, 2, 5, 0, "b");
    takeSent();
    match->validateReady(1, true);
    EXPECT_TRUE(match->memberRecord(1)->isPending());
    // Member 1 is pending and not yet ready, but its hero already counts. Otherwise two members
    // could be granted the same hero before either one's record came back.
    match->validateReady(2, true);
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, 3);
    // Each answer goes to the member who asked: bit 1 for member 1, bit 2 for member 2.
    EXPECT_EQ(sent[0].mask, 0x2u);
    EXPECT_EQ(valueOf(sent[0]), 1);
    EXPECT_EQ(sent[1].mask, 0x4u);
    EXPECT_EQ(valueOf(sent[1]), rule == 0 ? 0 : 1) << rule;

    // The granted member stays pending until its next record arrives.
    EXPECT_TRUE(match->memberRecord(1)->isPending());
    MemberRecord next = test::filledMemberRecord(5, 0, "a");
    // The record carries the ready flag without the pending one, so storing it turns the grant
    // into ready. A packet one byte short is refused and changes nothing.
    next.flags = MemberRecord::kFlagReady;
    std::uint8_t packet[kMemberPacketSize];
    packMemberPacket(next, false, packet);
    EXPECT_FALSE(match->receiveMember(1, packet, kMemberPacketSize - 1));
    EXPECT_TRUE(match->receiveMember(1, packet, kMemberPacketSize));
    EXPECT_FALSE(match->memberRecord(1)->isPending());
    EXPECT_TRUE(match->memberRecord(1)->isReady());
    NetMatching::destroyInstance();
    room_.reset();
  }
}

TEST_F(NetMatchingSessionTest, OnTheSameSideOnlyCountsWithRuleOneAndAMemberWithoutAPositionIsGranted) {
  NetMatching* match = begin(0, 0, {0, 1, 2, 3}, 1);
  match->resetSlotOrder();  // member i at position i, side i & 1
  const std::int32_t values[6] = {8, 0, 0, 0, 0, 1};
  match->setRoomValues(values);
  MemberRecord ready = test::filledMemberRecord(5, 0, "r");
  ready.flags = MemberRecord::kFlagReady;
  match->storeRecord(1, ready);
  test::storeMemberRecord(*match, 2, 5, 0, "s");
  test::storeMemberRecord(*match, 3, 5, 0, "t");
  takeSent();
  // Member 2 is granted, and as it sits on side 0 it does not stand in the way of member 3 on side
  // 1. Member 3 is refused because of member 1, who is ready with hero 5 on the same side.
  match->validateReady(2, true);  // side 0 against member 1 on side 1
  match->validateReady(3, true);  // side 1 like member 1
  // Takes a position, not a member; after the reset member 3 is at position 3.
  match->clearSlot(3);
  match->validateReady(3, true);  // no position: granted
  auto sent = takeSent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(valueOf(sent[0]), 1);
  EXPECT_EQ(valueOf(sent[1]), 0);
  EXPECT_EQ(valueOf(sent[2]), 1);
}

TEST_F(NetMatchingSessionTest, LockedNobodyBecomesUnreadyAndTheHostsOwnRequestNeverTravels) {
  NetMatching* match = begin(0, 0, {0, 1}, 1);
  MemberRecord ready = test::filledMemberRecord(2, 0, "g");
  ready.flags = MemberRecord::kFlagReady;
  match->storeRecord(1, ready);
  match->setLock(true);
  auto sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 16);
  EXPECT_TRUE(match->lockFlag());
  // A request to become unready under the lock is answered with 1, and the stored record stays
  // ready.
  match->validateReady(1, false);
  sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 3);
  EXPECT_EQ(valueOf(sent[0]), 1);
  EXPECT_TRUE(match->memberRecord(1)->isReady());

  match->setLock(false);
  // Drops whatever the unlock queued, so that the count below covers the ready request alone.
  takeSent();
  match->ownRecord() = test::filledMemberRecord(7, 0, "host");
  match->requestReady(true);
  sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 10) << "only the host's record goes out";
  EXPECT_EQ(sent[0].mask, 0x2u);
  EXPECT_TRUE(match->ownRecord().isReady());
  // The host's own record is copied to its place in the member table as well.
  EXPECT_TRUE(match->memberRecord(0)->isReady());
}

TEST_F(NetMatchingSessionTest, AGuestAsksForReadyAndTakesTheAnswer) {
  NetMatching* match = begin(1, 0, {0, 1}, 2);
  match->ownRecord() = test::filledMemberRecord(3, 0, "me");
  // This machine is member 1 and the host is member 0, so the call sends no answer.
  match->validateReady(0, true);  // guests decide nothing
  EXPECT_TRUE(takeSent().empty());
  // Asking sends a type 2 packet with the wanted value. The guest's record becomes ready and goes
  // out as type 10 when the answer is applied.
  match->requestReady(true);
  auto sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 2);
  EXPECT_EQ(valueOf(sent[0]), 1);
  match->applyReadyAnswer(true);
  EXPECT_TRUE(match->readyAnswered());
  EXPECT_TRUE(match->ownRecord().isReady());
  sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 10);
}

// The host's payload is kept and fed to a guest made afterwards, since there is one manager at a
// time.
TEST_F(NetMatchingSessionTest, ARoomPacketLeavesValueThreeAtZeroAndSetsTheSlotCount) {
  NetMatching* host = begin(0, 0, {0, 1}, 1);
  test::storeMemberRecord(*host, 0, 9, 0, "h");
  test::storeMemberRecord(*host, 1, 4, 0, "g");
  const std::int32_t values[6] = {6, 1, 2, 600, 4, 2};
  host->sendRoomUpdate(values, true);
  EXPECT_EQ(host->roomValue(3), 600) << "the host keeps its own";
  auto sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].payload.size(), 60u);
  NetMatching::destroyInstance();
  room_.reset();

  NetMatching* guest = begin(1, 0, {0, 1}, 2);
  test::storeMemberRecord(*guest, 1, 11, 0, "me");
  EXPECT_FALSE(guest->receiveRoom(sent[0].payload.data(), 59));
  // The refused packet, one byte short, leaves room value 0 at its initial 8.
  EXPECT_EQ(guest->roomValue(0), 8);
  ASSERT_TRUE(guest->receiveRoom(sent[0].payload.data(), 60));
  EXPECT_EQ(guest->roomValue(0), 6);
  // Value 3 was 600 on the host but arrives as 0; the other values checked here arrive unchanged.
  EXPECT_EQ(guest->roomValue(3), 0);
  EXPECT_EQ(guest->roomValue(5), 2);
  // Room value 0 is also the number of slots, here 6.
  EXPECT_EQ(guest->slotCount(), 6);
  EXPECT_TRUE(guest->resendSlotOrder());
  EXPECT_EQ(guest->memberRecord(0)->heroIndex, 9);
  // The host has hero 4 for member 1, but the guest is member 1 itself and keeps its 11.
  EXPECT_EQ(guest->memberRecord(1)->heroIndex, 11) << "its own stays";
}

TEST_F(NetMatchingSessionTest, TheSlotOrderTravelsAndOwnSideTakesTheLaterPosition) {
  NetMatching* host = begin(0, 0, {0, 1, 2}, 1);
  host->resetSlotOrder();
  host->setSlotCount(3);
  // The swap moves whole entries: member 1 takes its side 1 along to position 0, as the guest sees
  // below.
  host->swapSlots(0, 1);  // member 1 first, then 0 (side 0), 2
  host->setSlot(1, {0, 0});
  host->sendSlotOrder(true);
  EXPECT_TRUE(host->slotOrderReceived());
  EXPECT_FALSE(host->resendSlotOrder());
  auto sent = takeSent();
  ASSERT_FALSE(sent.empty());  // one record per member channel
  EXPECT_EQ(sent[0].type, 11);
  NetMatching::destroyInstance();
  room_.reset();

  NetMatching* guest = begin(2, 0, {0, 1, 2}, 2);
  ASSERT_TRUE(guest->receiveSlotOrder(sent[0].payload.data(), 40));
  EXPECT_EQ(guest->slotCount(), 3);
  EXPECT_EQ(guest->getSlot(0)->member, 1);
  EXPECT_EQ(guest->getSlot(0)->side, 1);
  EXPECT_EQ(guest->getSlot(1)->member, 0);
  EXPECT_TRUE(guest->slotOrderFlag());
  // Member 2 was not moved, so the guest finds itself at position 2.
  EXPECT_EQ(guest->slotOfSelf(), 2);
  EXPECT_EQ(guest->getSlot(8), nullptr);
  // The own member at two positions: the later one's side.
  guest->setSlot(5, {2, 1});
  guest->setSlot(2, {2, 0});
  EXPECT_EQ(guest->ownSide(), 1);
  // With position 5 cleared, position 2 and its side 0 count again. Side 1 is then left with one
  // entry, member 1 at position 0.
  guest->clearSlot(5);
  EXPECT_EQ(guest->ownSide(), 0);
  EXPECT_EQ(guest->countSide(1), 1);
  std::vector<std::uint8_t> bad = sent[0].payload;
  // The length is still 40, so it is the 9 in the first four bytes that gets the packet refused.
  ovn::storeLittleEndian32(bad.data(), 9);
  EXPECT_FALSE(guest->receiveSlotOrder(bad.data(), 40));
}

TEST_F(NetMatchingSessionTest, CountdownStartAndJoinVerdictPackets) {
  NetMatching* host = begin(0, 0, {0, 1}, 1);
  host->sendCountdown(12.5f, 3);
  EXPECT_EQ(host->countdownValue(), 3);
  // The answer to a joining member depends on the countdown: 12.5 seconds left gives 1, and -1
  // gives 0.
  host->answerJoined();
  host->setCountdown(-1.0f, 0);
  host->answerJoined();
  host->setStartSelection(4, 9, true, true);
  host->sendStartSelection();
  // Sending clears the changed mark on the host; receiving the packet sets it on the guest.
  EXPECT_FALSE(host->startChanged());
  auto sent = takeSent();
  // In order: the countdown, the two join answers and the start selection. setCountdown and
  // setStartSelection queue nothing themselves.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(valueOf(sent[1]), 1);
  EXPECT_EQ(valueOf(sent[2]), 0) << "the countdown ran below 0";
  NetMatching::destroyInstance();
  room_.reset();

  NetMatching* guest = begin(1, 0, {0, 1}, 2);
  ASSERT_TRUE(guest->receiveCountdown(sent[0].payload.data(), 8));
  EXPECT_FLOAT_EQ(guest->countdownSeconds(), 12.5f);
  EXPECT_EQ(guest->countdownValue(), 3);
  ASSERT_TRUE(guest->receiveStartSelection(sent[3].payload.data(), 12));
  EXPECT_EQ(guest->startSelection(), 4);
  EXPECT_EQ(guest->startValue(), 9);
  EXPECT_TRUE(guest->startChanged());
  EXPECT_TRUE(guest->startSpecial());
  EXPECT_FALSE(guest->receiveStartSelection(sent[3].payload.data(), 11));
  guest->sendJoined();
  guest->sendLoaded();
  // The guest counts itself as loaded as soon as it has sent the packet, without waiting for a
  // reply.
  EXPECT_TRUE(guest->isLoaded(1));
  sent = takeSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, 17);
  EXPECT_EQ(sent[0].mask, 0x1u) << "to the host only";
  EXPECT_EQ(sent[1].type, 1);
}

TEST_F(NetMatchingSessionTest, TheMemberPacketKeepsTheLocalByteAndCutsTheOnlineId) {
  MemberRecord record = test::filledMemberRecord(12, 3, "");
  // Fills the whole field and leaves no terminator, so the packer has to cut the id to one byte
  // less than the field.
  std::memset(record.onlineId, 'x', sizeof record.onlineId);
  // The pending flag does not travel: ready and dress are the flags that come out.
  record.flags = MemberRecord::kFlagReady | MemberRecord::kFlagReadyPending | MemberRecord::kFlagDress;
  record.installSkillIds[7] = 77;
  record.installSkillLevels[7] = 5;
  record.titleIds[1] = 31;
  record.activeSkillIds[3] = -4;
  record.localByte = 9;
  std::uint8_t packet[kMemberPacketSize];
  packMemberPacket(record, true, packet);
  MemberRecord out;
  // A value other than the sender's 9, to show that unpacking leaves the receiver's own byte
  // alone.
  out.localByte = 2;
  bool answer = false;
  ASSERT_TRUE(unpackMemberPacket(packet, kMemberPacketSize, out, answer));
  EXPECT_TRUE(answer);
  EXPECT_EQ(out.localByte, 2);
  EXPECT_EQ(out.flags, MemberRecord::kFlagReady | MemberRecord::kFlagDress);
  EXPECT_EQ(std::strlen(out.onlineId), MemberRecord::kOnlineIdSize - 1);
  EXPECT_EQ(out.installSkillIds[7], 77);
  EXPECT_EQ(out.installSkillLevels[7], 5);
  EXPECT_EQ(out.titleIds[1], 31);
  EXPECT_EQ(out.activeSkillIds[3], -4);
  EXPECT_EQ(out.heroIndex, 12);
  EXPECT_EQ(out.onlineCostume, 3);
}

}  // namespace
}  // namespace vask
