/*
 * Drives a matching session without a network: a subclass overrides the flush and removal steps to
 * log them, and its small methods open up protected state such as seats, roles and the pending
 * kick. A test seats members through the constructor, calls the session, and then compares masks,
 * flags or the logs with fixed values. Requests such as kicks are only stored at first and take
 * effect in a later step, so the tests look both before and after that step. The marking test also
 * needs a live packet manager, because marking queues packets there.
 */
#include "engine/online/matching.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"

namespace ovn {
namespace {

// These offsets are checked at compile time. The mark payload built further down carries a
// MemberInfo as raw bytes with the mask right behind it, so a moved field would change what those
// bytes mean.
static_assert(offsetof(MemberInfo, memberIndex) == 8);
static_assert(offsetof(MemberInfo, userId) == 140);
static_assert(offsetof(MemberInfo, platformId) == 280);
static_assert(offsetof(RoomInfo, attributes) == 8);
static_assert(offsetof(RoomInfo, extBinary) == 100);
static_assert(offsetof(RoomInfo, roomId) == 368);
static_assert(offsetof(RoomInfo, passwordFlag) == 376);
static_assert(offsetof(RoomInfo, hostMember) == 384);

// A session whose transport records what it would send and lets the test
// place members, roles and the room state.
class TestSession : public Matching {
public:
  // The table has to exist before addPresent writes into its slots. A host names itself as host
  // index, while a client takes member 0 as its host, so clients here are built with another own
  // index.
  TestSession(std::int32_t own, bool host, std::initializer_list<std::int32_t> present) {
    createMemberTable();
    memberMask_ = 0xFF;
    setOwnIndex(own);
    host_ = host;
    hostIndex_ = host ? own : 0;
    inRoom_ = true;
    for (std::int32_t i : present) addPresent(i);
    setInstance(this);
  }
  // Writing the slot's own index into it is all it takes to count as present; the slot's other
  // fields stay as createMemberTable left them.
  void addPresent(std::int32_t i) { memberSlot(i)->info.memberIndex = i; }
  // Stands in for the transport: it notes the target and length of each queued datagram, then
  // empties the list, since entries left there would be logged again by the next flush.
  void flushMember(MemberSlot* slot) override {
    for (const multiplay::List::Node* n = slot->sendList.head(); n; n = n->next) {
      flushed.push_back({slot->info.memberIndex, static_cast<std::uint32_t>(n->length)});
    }
    slot->sendList.clear();
  }
  // Expects removals to come from a kick. Clearing the slot afterwards makes the member absent, as
  // later steps of a test rely on.
  void removeMember(std::int32_t index, bool asKick) override {
    removed.push_back(index);
    EXPECT_TRUE(asKick);
    clearMember(index);
  }
  // kickMember only stores an index; this is the step that acts on it and calls removeMember.
  void endUpdate() { applyPendingKick(); }
  MemberSlot* slot(std::int32_t i) { return memberSlot(i); }
  // The two switches are separate because a broadcast member may exist and still be disabled. The
  // slot belongs to this object and lies outside the member table, so no table index reaches it.
  void setBroadcast(bool exists, bool enabled) {
    broadcastMember_ = exists ? &broadcast_ : nullptr;
    broadcast_.info.memberIndex = exists ? kAllMembers : -1;
    broadcastEnabled_ = enabled;
  }
  std::int32_t pendingKick() const { return pendingKick_; }
  bool createRequested() const { return createRequest_; }
  bool joinRequested() const { return joinRequest_; }
  void setPlaying(bool on) { playing_ = on; }
  const std::int32_t* attributes() const { return attributes_; }
  std::int32_t roomBinaryLength() const { return roomBinaryLength_; }
  void requestLeave() { leaveRequest_ = true; }
  void setSeats(std::int32_t seats) { maxMembers_ = seats; }
  void dropTable() { freeMemberTable(); }

  struct Flushed {
    std::int32_t member;
    std::uint32_t length;
  };
  std::vector<Flushed> flushed;
  std::vector<std::int32_t> removed;

private:
  MemberSlot broadcast_;
};

TEST(MatchingSession, MemberQueriesAndRequestsIgnoreWhatDoesNotApply) {
  TestSession client(1, false, {0, 1, 2});
  EXPECT_FALSE(client.isMemberPresent(-1));
  EXPECT_FALSE(client.isMemberPresent(8));
  EXPECT_EQ(client.getMember(8), nullptr);
  EXPECT_TRUE(client.isMemberPresent(2));

  // createRoom on a client, kickMember on a client.
  client.setInRoom(false);
  // The client was taken out of the room first, so being in one cannot be the reason for the
  // refusal. The seat count staying at 8 shows that the refused call left it alone.
  client.createRoom(4, nullptr, 0);
  EXPECT_FALSE(client.createRequested());
  EXPECT_EQ(client.getMaxMembers(), 8);
  client.setInRoom(true);
  client.kickMember(2);
  EXPECT_EQ(client.pendingKick(), -1);

  // A room description with a member count outside 1 to 8 is refused.
  RoomInfo room;
  room.roomId = 42;
  // 0 and 9 lie just outside the accepted range, and 255 is the largest value the byte can hold.
  for (std::uint8_t bad : {std::uint8_t{0}, std::uint8_t{9}, std::uint8_t{255}}) {
    room.maxMembers = bad;
    client.joinRoom(&room, nullptr, 0, 0);
    EXPECT_FALSE(client.joinRequested()) << int(bad);
  }
  room.maxMembers = 4;
  client.joinRoom(&room, "ab", 2, 0);
  EXPECT_TRUE(client.joinRequested());
  EXPECT_EQ(client.getCurrentRoom()->roomId, 42u);
  EXPECT_EQ(client.optionLength(), 2);

  TestSession host(0, true, {0, 1});
  host.joinRoom(&room, nullptr, 0, 0);
  EXPECT_FALSE(host.joinRequested());
  EXPECT_EQ(host.getCurrentRoom()->roomId, 0u);
  host.createRoom(4, nullptr, 0);  // already in a room
  EXPECT_FALSE(host.createRequested());
  host.setInRoom(false);
  for (std::int32_t bad : {0, -1, 9, 32}) {
    host.createRoom(bad, nullptr, 0);
    EXPECT_FALSE(host.createRequested()) << bad;
  }
  host.createRoom(4, nullptr, 0);
  EXPECT_TRUE(host.createRequested());
  // Four seats give bits 0 to 3, so asking for everyone with 8 yields 0xF instead of the earlier
  // 0xFF.
  EXPECT_EQ(host.memberMask(8), 0xFu);
  EXPECT_TRUE(host.isMemberPresent(0));  // the own slot is kept
  EXPECT_FALSE(host.isMemberPresent(1));

  EXPECT_TRUE(host.setRoomAttribute(2, 7));
  EXPECT_FALSE(client.setRoomAttribute(2, 7));
  EXPECT_EQ(host.attributes()[2], 7);
  EXPECT_EQ(client.attributes()[2], 0);
  std::uint8_t bytes[100] = {};
  host.setRoomBinary(bytes, sizeof bytes);
  // Of the 100 bytes offered 64 are kept: too long a block is cut, not refused.
  EXPECT_EQ(host.roomBinaryLength(), 64);
}

TEST(MatchingSession, PendingKicksActOnPresentMembersOnly) {
  TestSession host(0, true, {0, 1, 2});
  host.kickMember(2);
  host.endUpdate();
  EXPECT_EQ(host.removed, std::vector<std::int32_t>{2});
  EXPECT_EQ(host.pendingKick(), -1);

  // A kick of an empty slot is dropped, so it cannot hit a later member.
  host.kickMember(5);
  host.endUpdate();
  EXPECT_EQ(host.pendingKick(), -1);
  host.addPresent(5);
  host.endUpdate();
  EXPECT_EQ(host.removed.size(), 1u);

  host.kickMember(0);  // the own member stays
  host.endUpdate();
  EXPECT_EQ(host.removed.size(), 1u);

  host.requestLeave();
  host.kickMember(1);
  EXPECT_EQ(host.pendingKick(), -1);
}

TEST(MatchingSession, MarkingKeepsOrClearsTheMask) {
  // The manager must outlive the marking calls. The inner braces end both sessions before
  // destroyInstance runs.
  ASSERT_NE(PacketManager::createInstance(1024, false), nullptr);
  {
    TestSession host(0, true, {0, 1, 3});
    // An index of -1 marks everyone present: members 0, 1 and 3 give 1 + 2 + 8, or 0b1011.
    host.markMember(-1, nullptr);
    EXPECT_EQ(host.getMarkedMask(), 0b1011u);
    EXPECT_TRUE(host.isMemberMarked(3));
    // The mark packet: reliable system 0x4010 of 296 bytes to members 1 and 3.
    std::vector<std::uint32_t> masks;
    // No update has run, so the records still sit in the queue. Each entry's mask names one
    // member, and the host's own bit 0 does not appear.
    for (const PacketManager::QueueEntry* e = PacketManager::getInstance()->queueHead(); e; e = e->next()) {
      EXPECT_EQ(packet_record::type(e->record()), Matching::kPacketMark);
      EXPECT_EQ(packet_record::size(e->record()), 8u + 296u);
      EXPECT_EQ(packet_record::kind(e->record()), KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE);
      masks.push_back(e->mask());
    }
    EXPECT_EQ(masks, (std::vector<std::uint32_t>{0b10, 0b1000}));
    PacketManager::getInstance()->clearQueues();

    host.setPlaying(true);
    // While playing, unmarking everyone clears the members' flags but keeps the mask; unmarking
    // member 3 alone does drop its bit, leaving 0b0011.
    host.unmarkMember(-1);
    EXPECT_EQ(host.getMarkedMask(), 0b1011u);  // kept
    EXPECT_FALSE(host.isMemberMarked(1));
    EXPECT_FALSE(host.isMemberMarked(3));
    host.unmarkMember(3);
    EXPECT_EQ(host.getMarkedMask(), 0b0011u);

    // A client takes the mask from the host's payload.
    TestSession client(1, false, {0, 1, 3});
    std::uint8_t payload[Matching::kMarkPayloadSize] = {};
    // Names members 0, 3 and 6. Member 6 is absent, so its bit stays in the mask although
    // isMemberMarked denies it.
    const std::uint32_t mask = 0b1001001;
    std::memcpy(payload + sizeof(MemberInfo), &mask, sizeof mask);
    client.markMember(-1, payload);
    EXPECT_EQ(client.getMarkedMask(), 0b1001001u);
    EXPECT_TRUE(client.isMemberMarked(3));
    EXPECT_FALSE(client.isMemberMarked(1));
    EXPECT_FALSE(client.isMemberMarked(6));
    client.unmarkMember(6);  // an empty slot still clears its bit
    EXPECT_EQ(client.getMarkedMask(), 0b0001001u);
  }
  PacketManager::destroyInstance();
}

TEST(MatchingSession, SilenceTimesOutStaggeredOnAClient) {
  struct Case {
    std::int32_t silent;
    float seconds;  // the first whole second that raises 0x4
  };
  // Member 0 is the client's host and times out first, at 30 s. For member 0 the list of present
  // members repeats an index, which merely writes the same slot twice.
  for (const Case c : {Case{0, 30.0f}, Case{5, 34.0f}, Case{2, 35.0f}, Case{7, 36.0f}}) {
    TestSession client(1, false, {0, 1, c.silent});
    float t = 0.0f;
    while (client.errorFlags() == 0 && t < 60.0f) {
      // Everyone else keeps talking.
      for (std::int32_t i = 0; i < 8; ++i) {
        if (i != c.silent && client.slot(i)) client.slot(i)->silence = 0.0f;
      }
      // 0.125 is exact in binary, so the sum has no rounding error: 30 s is 240 steps and 36 s is
      // 288. The 60 s limit ends the loop if no flag is ever raised.
      client.updateTimeouts(0.125f);
      t += 0.125f;
    }
    EXPECT_EQ(client.errorFlags(), Matching::kErrorContactLost) << c.silent;
    EXPECT_FLOAT_EQ(t, c.seconds) << c.silent;
  }

  TestSession host(0, true, {0, 4});
  host.updateTimeouts(0.2f);  // a long frame counts as 0
  EXPECT_EQ(host.slot(4)->silence, 0.0f);
  // 240 steps of 0.125 s make 30 s. A host answers the silence with a pending kick where a client
  // raises an error flag.
  for (int i = 0; i < 30 * 8; ++i) host.updateTimeouts(0.125f);
  EXPECT_EQ(host.pendingKick(), 4);
  EXPECT_EQ(host.errorFlags(), 0u);
}

TEST(MatchingSession, DatagramsGoToPresentMembersAndTheEnabledBroadcastMember) {
  TestSession host(0, true, {0, 1, 2});
  const std::uint8_t data[5] = {1, 2, 3, 4, 5};
  host.sendToMask(0x1FF, data, 5);  // bit 8 reaches nobody; the own member is skipped
  host.sendToMember(6, data, 5);    // absent: dropped
  host.sendToMember(8, data, 5);    // no broadcast member
  host.setBroadcast(true, false);
  host.sendToMember(8, data, 5);
  host.setBroadcast(true, true);
  host.sendToMember(8, data, 3);
  ASSERT_EQ(host.flushed.size(), 3u);
  EXPECT_EQ(host.flushed[0].member, 1);
  EXPECT_EQ(host.flushed[1].member, 2);
  EXPECT_EQ(host.flushed[2].member, 8);
  EXPECT_EQ(host.flushed[2].length, 3u);
  // Members 1 and 2 got 5 bytes each and the broadcast member 3, so 13; dropped sends add nothing.
  EXPECT_EQ(host.bytesSent(), 13u);
}

// The session pointer must be set before anything is delivered, because the callback uses it
// unchecked.
struct Delivery {
  std::vector<std::vector<std::uint8_t>> got;
  TestSession* session = nullptr;
  bool clearOnFirst = false;
};

// The bytes are copied before the session is called again, so the log does not depend on what
// clearMember does to the member's lists.
void record(std::int32_t member, const void* data, std::uint32_t length, void* user) {
  auto* d = static_cast<Delivery*>(user);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  d->got.emplace_back(bytes, bytes + length);
  // A handler may answer and may drop the member it hears from.
  d->session->sendToMember(member, data, length);
  if (d->clearOnFirst) d->session->clearMember(member);
}

TEST(MatchingSession, ReceivedDatagramsAreDeliveredInOrderWithTheSimulatedDelayAndLoss) {
  TestSession client(1, false, {0, 1});
  Delivery d;
  d.session = &client;
  client.setReceiveCallback(&record, &d);
  const std::uint8_t a[2] = {1, 2}, b[3] = {3, 4, 5};
  ASSERT_TRUE(client.queueReceived(client.slot(0), a, 2));
  ASSERT_TRUE(client.queueReceived(client.slot(0), b, 3));
  client.deliverAllReceived(0.016f);
  ASSERT_EQ(d.got.size(), 2u);
  EXPECT_EQ(d.got[0], (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(d.got[1], (std::vector<std::uint8_t>{3, 4, 5}));
  // The handler answered both datagrams from inside the delivery, and the lock depth is still back
  // at 0 afterwards.
  EXPECT_EQ(client.flushed.size(), 2u);
  EXPECT_EQ(client.bytesDelivered(), 5u);
  EXPECT_EQ(client.lockDepth(), 0);

  // Half a second of delay.
  d.got.clear();
  client.setSimulation(0.0f, 0.5f, 0.0f);
  client.queueReceived(client.slot(0), a, 2);
  // Three steps add up to 0.375 s, short of the delay; the fourth reaches exactly 0.5 s and
  // delivers.
  for (int i = 0; i < 3; ++i) client.deliverAllReceived(0.125f);
  EXPECT_TRUE(d.got.empty());
  client.deliverAllReceived(0.125f);
  EXPECT_EQ(d.got.size(), 1u);

  // All lost.
  d.got.clear();
  client.setSimulation(1.0f, 0.0f, 0.0f);
  client.queueReceived(client.slot(0), a, 2);
  client.deliverAllReceived(0.016f);
  EXPECT_TRUE(d.got.empty());
  // A lost datagram leaves the list as well, so it cannot turn up in a later delivery.
  EXPECT_TRUE(client.slot(0)->receiveList.empty());

  // The handler clears the member: the walk stops with the emptied list.
  client.setSimulation(0.0f, 0.0f, 0.0f);
  d.clearOnFirst = true;
  for (int i = 0; i < 3; ++i) client.queueReceived(client.slot(0), a, 2);
  client.deliverAllReceived(0.016f);
  EXPECT_EQ(d.got.size(), 1u);
  EXPECT_TRUE(client.slot(0)->receiveList.empty());
  EXPECT_FALSE(client.isMemberPresent(0));
}

TEST(MatchingSession, LookupsFindTheFirstPresentMatch) {
  TestSession host(0, true, {0, 2, 3});
  host.slot(2)->info.address = 0x0100007F;
  host.slot(3)->info.address = 0x0100007F;
  host.slot(3)->info.platformId = 77;
  std::strcpy(host.slot(3)->info.userId.name, "dummy");
  host.slot(5)->info.platformId = 88;  // absent
  UserInfo id;
  std::strcpy(id.name, "dummy");
  const std::uint32_t address = 0x0100007F;
  // Members 2 and 3 share this address, and the lower index wins.
  EXPECT_EQ(host.findMemberByAddress(&address), 2);
  EXPECT_EQ(host.findMemberByPlatformId(77), 3);
  EXPECT_EQ(host.findMemberByPlatformId(88), -1);
  EXPECT_EQ(host.findMemberByUserId(&id), 3);
  EXPECT_EQ(host.countMembers(), 3);
}

// The mask the room reads every frame must say what isMemberPresent says
// slot by slot, the seat count and a missing table included.
TEST(MatchingSession, PresentMembersIsTheMaskOfIsMemberPresent) {
  struct Case {
    std::initializer_list<std::int32_t> present;
    std::int32_t seats;
    bool table;
    std::uint32_t mask;
  };
  // Members 0, 2 and 7 give 1 + 4 + 128 = 0x85. With 4 seats member 7 falls outside, leaving 0x05;
  // 12 seats reach no further than the 8 slots, and zero or negative seats give an empty mask.
  const Case cases[] = {
      {{}, 8, true, 0x00u},          {{0, 2, 7}, 8, true, 0x85u}, {{0, 2, 7}, 4, true, 0x05u},
      {{0, 2, 7}, 0, true, 0x00u},   {{0, 2, 7}, -3, true, 0x00u}, {{0, 2, 7}, 12, true, 0x85u},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 8, true, 0xFFu}, {{1, 3}, 8, false, 0x00u},
  };
  for (const Case& c : cases) {
    TestSession session(0, true, {});
    for (std::int32_t i : c.present) session.addPresent(i);
    session.setSeats(c.seats);
    // Dropped last, since placing the members needs the table.
    if (!c.table) session.dropTable();
    std::uint32_t slotBySlot = 0;
    // Runs past both ends of the slots. The shift happens only for an index reported present, so
    // -1 is not shifted by as long as it is refused.
    for (std::int32_t i = -1; i <= 9; ++i) {
      if (session.isMemberPresent(i)) slotBySlot |= 1u << i;
    }
    EXPECT_EQ(session.presentMembers(), c.mask) << c.seats << (c.table ? "" : " no table");
    EXPECT_EQ(session.presentMembers(), slotBySlot) << c.seats << (c.table ? "" : " no table");
  }
}

}  // namespace
}  // namespace ovn
