// The packet layer against a scripted peer over an in-memory link: the
// session hands each outgoing datagram to the test, and the test feeds the
// peer's datagrams back through the receive callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "tests/support/packet_datagram.h"
#include "tests/support/packet_link_session.h"

namespace ovn {
namespace {

using test::Datagram;
using test::RecordSpec;

class LinkSession : public test::LoopbackSession {
public:
  LinkSession(std::int32_t own, std::int32_t host) : LoopbackSession(own, host, {0, 1, 2}) {}
  void addMember(std::int32_t index, const MemberInfo*) override { added.push_back(index); }
  std::vector<std::int32_t> added;
  void setRegistered(bool on) { selfRegistered_ = on; }
  std::int32_t pendingKick() const { return pendingKick_; }
};

struct Got {
  std::uint16_t type;
  std::int32_t sender;
  std::vector<std::uint8_t> payload;
};
std::vector<Got> got;
bool refuse = false;
bool onEvent(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length) {
  if (refuse) return false;
  const auto* p = static_cast<const std::uint8_t*>(payload);
  got.push_back({type, sender, std::vector<std::uint8_t>(p, p + length)});
  return true;
}

class PacketLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    got.clear();
    refuse = false;
    manager_ = PacketManager::createInstance(1024, false);
    ASSERT_NE(manager_, nullptr);
    manager_->setEventHandler(&onEvent);
    manager_->activateMember(1);
    manager_->activateMember(2);
  }
  void TearDown() override { PacketManager::destroyInstance(); }

  void feed(std::int32_t member, const std::vector<std::uint8_t>& bytes) {
    PacketManager::binaryReceiveCallback(member, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  // An event record from member 1 with sequence number sequence.
  static RecordSpec event(std::uint16_t sequence, std::uint8_t value) {
    return {.sequence = sequence, .kind = kEventPacketKind, .sender = 1, .type = 7, .payload = {value}};
  }
  // The records of the datagrams sent so far, taken.
  std::vector<Datagram::Record> takeSent() {
    std::vector<Datagram::Record> out;
    for (const auto& s : session_->sent) {
      Datagram d = Datagram::parse(s.bytes);
      EXPECT_TRUE(d.valid);
      for (auto& r : d.records) out.push_back(r);
    }
    session_->sent.clear();
    return out;
  }

  std::optional<LinkSession> session_{std::in_place, 0, 0};
  PacketManager* manager_ = nullptr;
};

TEST_F(PacketLinkTest, AnEmptyQueueSendsNothingAndRecordsPackIntoOneDatagram) {
  manager_->update(0.016f);
  EXPECT_TRUE(session_->sent.empty());
  const std::uint8_t five[5] = {1, 2, 3, 4, 5};
  manager_->sendToMember(1, nullptr, 0, KIND_ONETIME, 3, 1.0f);
  manager_->sendToMember(1, five, 5, KIND_ONETIME, 4, 1.0f);
  manager_->update(0.016f);
  ASSERT_EQ(session_->sent.size(), 1u);
  EXPECT_EQ(session_->sent[0].member, 1);
  EXPECT_EQ(session_->sent[0].bytes.size(), 8u + 16u + 8u);
  std::vector<Datagram::Record> records = takeSent();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size, 8u);
  EXPECT_EQ(records[1].size, 16u);
  EXPECT_EQ(records[0].sequence, 0x4001);  // unreliable class
  EXPECT_EQ(records[1].sequence, 0x4002);
  manager_->update(0.016f);
  EXPECT_TRUE(session_->sent.empty()) << "unreliable records go once";
  EXPECT_EQ(manager_->queueHead(), nullptr);
}

TEST_F(PacketLinkTest, AnUnacknowledgedReliableRecordBacksOffToTenSeconds) {
  const std::uint8_t byte = 9;
  sendEventPacket(&byte, 1, 5, 1, 1.0f);
  std::vector<int> seconds;
  for (int t = 0; t <= 95; ++t) {
    manager_->update(1.0f);
    for (const Datagram::Record& r : takeSent()) {
      EXPECT_EQ(r.sequence, 0x8001);
      seconds.push_back(t);
    }
  }
  EXPECT_EQ(seconds, (std::vector<int>{0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 65, 75, 85, 95}));
  EXPECT_EQ(manager_->resendCount(), 14);

  // The acknowledgement ends the resends.
  feed(1, Datagram::build({{.sequence = 0x8001, .kind = KIND_ACK, .sender = 1, .type = 0, .payload = {}}}));
  for (int t = 0; t < 20; ++t) manager_->update(1.0f);
  EXPECT_TRUE(takeSent().empty());
  EXPECT_EQ(manager_->queueHead(), nullptr);
}

// Once a member has acknowledged a record sent to it once, a record it
// leaves unacknowledged goes again after that round trip (and its
// deviation), the wait doubling at each resend until the interval's
// schedule is sooner; an acknowledgement of a resent record measures
// nothing. A member that never acknowledged keeps the 1 s interval.
TEST_F(PacketLinkTest, ARecordIsSentAgainAfterTheMeasuredRoundTrip) {
  constexpr float kFrame = 0.05f;
  const std::uint8_t byte = 1;
  const auto ack = [&](std::uint16_t sequence) {
    feed(1, Datagram::build({{.sequence = sequence, .kind = KIND_ACK, .sender = 1, .type = 0, .payload = {}}}));
  };
  // Over frames updates, the frames (from 0) at which member's record of
  // that number went.
  const auto run = [&](int frames, std::int32_t member, std::uint16_t sequence) {
    std::vector<int> at;
    for (int f = 0; f < frames; ++f) {
      manager_->update(kFrame);
      for (const auto& s : session_->sent) {
        for (const Datagram::Record& r : Datagram::parse(s.bytes).records) {
          if (s.member == member && r.sequence == sequence) at.push_back(f);
        }
      }
      session_->sent.clear();
    }
    return at;
  };
  const auto gaps = [](const std::vector<int>& at) {
    std::vector<int> out;
    for (std::size_t i = 1; i < at.size(); ++i) out.push_back(at[i] - at[i - 1]);
    return out;
  };
  // Each gap is the wait in frames, or one more where the frames' sum
  // falls a hair short of it.
  const auto expectGaps = [&](const std::vector<int>& at, const std::vector<int>& waits) {
    const std::vector<int> got = gaps(at);
    ASSERT_EQ(got.size(), waits.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(got[i] == waits[i] || got[i] == waits[i] + 1) << i << ": " << got[i];
    }
  };

  sendEventPacket(&byte, 1, 5, 1, 1.0f);
  ASSERT_EQ(run(2, 1, 0x8001).size(), 1u);
  ack(0x8001);  // a frame's round trip, half a frame's deviation: a wait of 3 frames
  // 0x8002 to member 1, member 2's first record 0x8001: member 1's copy
  // goes 0.15, 0.3, 0.6, 1.2, 2.4 and 4.8 s apart (each sooner than the
  // interval), member 2's 1, 2 and 3 s apart.
  sendEventPacket(&byte, 8, 5, 1, 1.0f);
  std::vector<int> one;
  std::vector<int> two;
  for (int f = 0; f < 200; ++f) {
    manager_->update(kFrame);
    for (const auto& s : session_->sent) {
      for (const Datagram::Record& r : Datagram::parse(s.bytes).records) {
        if (s.member == 1 && r.sequence == 0x8002) one.push_back(f);
        if (s.member == 2 && r.sequence == 0x8001) two.push_back(f);
      }
    }
    session_->sent.clear();
  }
  expectGaps(one, {3, 6, 12, 24, 48, 96});
  expectGaps(two, {20, 40, 60});

  // Sent 7 times, 0x8002's acknowledgement measures nothing: the wait stays
  // 64 times the round trip (the 1 s interval is sooner) until a record
  // sent once is acknowledged.
  ack(0x8002);
  sendEventPacket(&byte, 1, 5, 1, 1.0f);  // 0x8003
  expectGaps(run(25, 1, 0x8003), {20});
  sendEventPacket(&byte, 1, 5, 1, 1.0f);  // 0x8004
  run(2, 1, 0x8004);
  ack(0x8004);
  sendEventPacket(&byte, 1, 5, 1, 1.0f);  // 0x8005
  expectGaps(run(12, 1, 0x8005), {3, 5});
}

// While every queued record waits on its timer a flush sends nothing; a
// record queued meanwhile goes out at the next update, and the waiting one
// when its timer runs out.
TEST_F(PacketLinkTest, ARecordQueuedWhileOthersWaitGoesOutAtTheNextUpdate) {
  const std::uint8_t byte = 1;
  sendEventPacket(&byte, 1, 5, 1, 1.0f);
  manager_->update(0.25f);
  ASSERT_EQ(takeSent().size(), 1u);
  manager_->update(0.25f);
  EXPECT_TRUE(takeSent().empty());
  sendEventPacket(&byte, 1, 5, 1, 1.0f);
  manager_->update(0.25f);
  std::vector<Datagram::Record> sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].sequence, 0x8002);
  manager_->update(0.25f);
  EXPECT_TRUE(takeSent().empty());
  manager_->update(0.25f);  // the first one's second aged away
  sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].sequence, 0x8001);
}

TEST_F(PacketLinkTest, ReliableRecordsAreAcknowledgedEachTimeAndDeliveredOnceInOrder) {
  feed(1, Datagram::build({event(0x8001, 1)}));
  feed(1, Datagram::build({event(0x8001, 1)}));  // again
  ASSERT_EQ(got.size(), 1u);
  manager_->update(0.016f);
  std::vector<Datagram::Record> acks = takeSent();
  ASSERT_EQ(acks.size(), 2u);
  for (const auto& a : acks) {
    EXPECT_EQ(a.kind, KIND_ACK);
    EXPECT_EQ(a.sequence, 0x8001);
  }

  // 0x8003 waits for 0x8002.
  feed(1, Datagram::build({event(0x8003, 3)}));
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(manager_->heldCount(1), 1u);
  feed(1, Datagram::build({event(0x8002, 2)}));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].payload[0], 2);
  EXPECT_EQ(got[2].payload[0], 3);
  EXPECT_EQ(manager_->heldCount(1), 0u);
  EXPECT_EQ(manager_->lastDelivered(1, PacketManager::kReliable), 0x8003);

  // A refused record waits for the next update, on each member's channel.
  refuse = true;
  feed(1, Datagram::build({event(0x8004, 4)}));
  RecordSpec fromTwo = event(0x8001, 5);
  fromTwo.sender = 2;
  feed(2, Datagram::build({fromTwo}));
  EXPECT_EQ(manager_->heldCount(1), 1u);
  EXPECT_EQ(manager_->heldCount(2), 1u);
  refuse = false;
  manager_->update(0.016f);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[3].payload[0], 4);
  EXPECT_EQ(got[4].payload[0], 5);
  EXPECT_EQ(got[4].sender, 2);
  EXPECT_EQ(manager_->heldCount(1) + manager_->heldCount(2), 0u);
}

TEST_F(PacketLinkTest, AcknowledgementsClearOnlyRecordsSentToThatMember) {
  const std::uint8_t one[1] = {1};
  manager_->sendToMember(1, one, 1, kEventPacketKind, 7, 1.0f);
  manager_->sendToMember(2, one, 1, kEventPacketKind, 7, 1.0f);
  // Before any flush the records carry number 0: an acknowledgement of 0
  // from member 1 leaves them queued for both members.
  const RecordSpec ackZero{.sequence = 0, .kind = KIND_ACK, .sender = 1, .type = 0, .payload = {}};
  feed(1, Datagram::build({ackZero}));
  manager_->update(0.016f);
  std::vector<Datagram::Record> sent = takeSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].sequence, 0x8001);
  // Member 2's acknowledgement of 0x8001 arriving over member 1's link, and
  // member 1's own: only the latter clears, and only member 1's record.
  RecordSpec ack{.sequence = 0x8001, .kind = KIND_ACK, .sender = 2, .type = 0, .payload = {}};
  feed(1, Datagram::build({ack}));
  ack.sender = 1;
  feed(1, Datagram::build({ack}));
  feed(1, Datagram::build({ack}));  // again: nothing more to clear
  manager_->update(1.0f);
  manager_->update(0.016f);
  sent = takeSent();
  ASSERT_EQ(sent.size(), 1u) << "member 2's record is resent";
  ASSERT_NE(manager_->queueHead(), nullptr);
  EXPECT_EQ(manager_->queueHead()->mask(), 1u << 2);
  EXPECT_EQ(manager_->queueHead()->next(), nullptr);
}

// Many records outstanding at once, their numbers wrapping the lookup's
// buckets several times: acknowledgements in any order, repeated, or of
// numbers never sent clear exactly the records they name.
TEST_F(PacketLinkTest, AcknowledgementsOfManyOutstandingRecordsClearExactlyTheirOwn) {
  constexpr std::uint16_t kCount = 700;
  for (std::uint16_t i = 0; i < kCount; ++i) {
    const std::uint8_t value[2] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
    manager_->sendToMember(1, value, 2, kEventPacketKind, 7, 1.0f);
  }
  manager_->update(0.016f);
  ASSERT_EQ(takeSent().size(), kCount);
  // Every third number, from the last back, twice each; then numbers no
  // record carries, and member 2's word for the rest.
  std::vector<RecordSpec> acks;
  for (std::int32_t i = kCount - 1; i >= 0; --i) {
    if (i % 3 != 0) continue;
    const RecordSpec ack{.sequence = static_cast<std::uint16_t>(0x8001 + i), .kind = KIND_ACK, .sender = 1, .type = 0,
                         .payload = {}};
    acks.push_back(ack);
    acks.push_back(ack);
  }
  for (std::uint16_t n : {std::uint16_t{0}, std::uint16_t{0x8000}, std::uint16_t{0x8001 + kCount}}) {
    acks.push_back({.sequence = n, .kind = KIND_ACK, .sender = 1, .type = 0, .payload = {}});
  }
  acks.push_back({.sequence = 0x8002, .kind = KIND_ACK, .sender = 2, .type = 0, .payload = {}});
  for (std::size_t at = 0; at < acks.size(); at += 50) {
    const std::vector<RecordSpec> part(acks.begin() + static_cast<std::ptrdiff_t>(at),
                                       acks.begin() + static_cast<std::ptrdiff_t>(std::min(at + 50, acks.size())));
    feed(1, Datagram::build(part));
  }
  manager_->update(0.016f);
  std::vector<std::uint16_t> left;
  for (const PacketManager::QueueEntry* e = manager_->queueHead(); e; e = e->next()) {
    if (e->mask() != 0) left.push_back(packet_record::sequence(e->record()));
  }
  std::vector<std::uint16_t> expected;
  for (std::uint16_t i = 0; i < kCount; ++i) {
    if (i % 3 != 0) expected.push_back(static_cast<std::uint16_t>(0x8001 + i));
  }
  EXPECT_EQ(left, expected);
  // The rest are sent again when due, and only they.
  manager_->update(1.0f);
  manager_->update(0.016f);
  std::vector<std::uint16_t> resent;
  for (const Datagram::Record& r : takeSent()) resent.push_back(r.sequence);
  EXPECT_EQ(resent, expected);
}

// Membership can change inside a datagram: a handler takes the sender out
// of the room (after a send of its own, which asks the session inside the
// layer), or the host's leave notice does. The records after it in the
// same datagram are then neither delivered nor acknowledged; once the
// member is back its records count again.
LinkSession* leavingSession = nullptr;
TEST_F(PacketLinkTest, RecordsAfterTheirSenderLeftMidDatagramAreDropped) {
  leavingSession = &*session_;
  manager_->setEventHandler([](std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length) {
    if (static_cast<const std::uint8_t*>(payload)[0] == 1) {
      sendEventPacket(payload, 1, 9, length, 1.0f);
      leavingSession->setPresent(1, false);
    }
    return onEvent(type, sender, payload, length);
  });
  const auto acks = [&] {
    std::vector<std::uint16_t> out;
    for (const PacketManager::QueueEntry* e = manager_->queueHead(); e; e = e->next()) {
      if (packet_record::kind(e->record()) == KIND_ACK) out.push_back(packet_record::sequence(e->record()));
    }
    return out;
  };
  feed(1, Datagram::build({event(0x8001, 1), event(0x8002, 2)}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(acks(), (std::vector<std::uint16_t>{0x8001}));
  session_->setPresent(1, true);
  feed(1, Datagram::build({event(0x8002, 2)}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].payload[0], 2);
  EXPECT_EQ(acks(), (std::vector<std::uint16_t>{0x8001, 0x8002}));

  // Member 1 hosts and says it leaves; its next record is not taken.
  session_.emplace(0, 1);
  manager_->setEventHandler(&onEvent);
  manager_->activateMember(1);
  manager_->clearQueues();
  got.clear();
  std::vector<std::uint8_t> member(PacketManager::kMemberPayloadSize, 0);
  MemberInfo leaver;
  leaver.memberIndex = 1;
  std::memcpy(member.data() + 8, &leaver, sizeof leaver);
  feed(1, Datagram::build({{.sequence = 0x8001,
                            .kind = KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE,
                            .sender = 1,
                            .type = PacketManager::SYS_MEMBER_LEAVE,
                            .payload = member},
                           event(0x8002, 3)}));
  EXPECT_FALSE(session_->isMemberPresent(1));
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(acks(), (std::vector<std::uint16_t>{0x8001}));
}

// Held records that wait past the session's silence timeout make their
// sender silent (30 s more); the wait starts again once the channel holds
// nothing, and a member that holds nothing is left alone.
TEST_F(PacketLinkTest, HeldRecordsThatStallMakeTheirSenderSilent) {
  const auto stall = [&](int seconds) {
    for (int i = 0; i < seconds; ++i) manager_->update(1.0f);
  };
  feed(1, Datagram::build({event(0x8002, 2)}));  // 0x8001 is missing
  ASSERT_EQ(manager_->heldCount(1), 1u);
  stall(29);
  EXPECT_EQ(session_->getMember(1)->silence, 0.0f);
  stall(1);
  EXPECT_EQ(session_->getMember(1)->silence, 30.0f);
  EXPECT_EQ(session_->getMember(2)->silence, 0.0f);

  session_->getMember(1)->silence = 0.0f;
  manager_->clearHeld(1);
  stall(1);  // holds nothing: the wait is over
  feed(1, Datagram::build({event(0x8002, 2)}));
  stall(29);
  EXPECT_EQ(session_->getMember(1)->silence, 0.0f);
  feed(1, Datagram::build({event(0x8001, 1)}));
  EXPECT_EQ(manager_->heldCount(1), 0u);
  EXPECT_EQ(got.size(), 2u);
  stall(40);
  EXPECT_EQ(session_->getMember(1)->silence, 0.0f);
  EXPECT_EQ(session_->getMember(2)->silence, 0.0f);
}

// Datagrams that fail their check (too short, too long, a trailer that
// does not seal them) are dropped and counted; a member with more than the
// bound of them within a second is made silent past the session's timeout,
// once, while another member's count and sound datagrams are not touched.
TEST_F(PacketLinkTest, AMemberWhoseDatagramsKeepFailingTheirCheckIsDropped) {
  const float gone = session_->silenceTimeout() + 7.0f;
  std::vector<std::uint8_t> unsealed = Datagram::build({event(0x8001, 1)});
  unsealed.back() ^= 1;
  const std::vector<std::vector<std::uint8_t>> junk = {
      std::vector<std::uint8_t>(1, 0), std::vector<std::uint8_t>(PacketManager::kMaxDatagram + 1, 7), unsealed};
  const std::uint64_t dropped = manager_->datagramsDropped();
  // Just below the bound in each of two seconds: nobody is dropped.
  for (int second = 0; second < 2; ++second) {
    for (std::uint32_t i = 0; i < PacketManager::kJunkPerSecond; ++i) feed(1, junk[i % junk.size()]);
    feed(2, junk[0]);
    EXPECT_EQ(manager_->junkThisSecond(1), PacketManager::kJunkPerSecond);
    manager_->update(1.0f);
    EXPECT_EQ(manager_->junkThisSecond(1), 0u);
  }
  EXPECT_EQ(manager_->datagramsDropped(), dropped + 2 * (PacketManager::kJunkPerSecond + 1));
  EXPECT_EQ(session_->getMember(1)->silence, 0.0f);
  // A sound datagram among the junk is still taken, a keep-alive too.
  feed(1, Datagram::build({event(0x8001, 1)}));
  EXPECT_EQ(got.size(), 1u);
  const auto keepAlive = [](std::uint16_t sequence) {
    return Datagram::build({{.sequence = sequence, .kind = KIND_SYSTEM, .sender = 1, .type = PacketManager::SYS_KEEP_ALIVE, .payload = {0}}});
  };
  session_->getMember(1)->silence = 5.0f;
  feed(1, keepAlive(0x4001));
  EXPECT_EQ(session_->getMember(1)->silence, 0.0f);
  // One past the bound: member 1 goes silent for good, member 2 stays.
  for (std::uint32_t i = 0; i <= PacketManager::kJunkPerSecond; ++i) feed(1, junk[i % junk.size()]);
  EXPECT_EQ(session_->getMember(1)->silence, gone);
  EXPECT_EQ(session_->getMember(2)->silence, 0.0f);
  // Its keep-alives do not bring it back.
  feed(1, keepAlive(0x4002));
  EXPECT_EQ(session_->getMember(1)->silence, gone);
  // The session's time-out pass takes it as gone: the host drops it.
  session_->updateTimeouts(0.016f);
  EXPECT_EQ(session_->pendingKick(), 1);
}

// Small entries share slabs: a burst takes a few, and once its entries are
// freed the slabs go back to the heap (all of them when the queues are
// cleared). Entries made in reused slots carry their own records.
TEST_F(PacketLinkTest, EntrySlabsGoBackOnceTheirEntriesAreFreed) {
  const auto burst = [&](std::uint16_t count, std::uint8_t tag) {
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint8_t value[2] = {tag, static_cast<std::uint8_t>(i)};
      manager_->sendToMember(1, value, 2, KIND_ONETIME, 7, 1.0f);
    }
  };
  burst(700, 1);
  EXPECT_EQ(manager_->slabCount(), (700 + PacketManager::kSlabSlots - 1) / PacketManager::kSlabSlots);
  const std::vector<std::uint8_t> large(PacketManager::kSmallRecord);  // a record of 8 + 56 bytes
  manager_->sendToMember(1, large.data(), static_cast<std::uint32_t>(large.size()), KIND_ONETIME, 8, 1.0f);
  EXPECT_EQ(manager_->slabCount(), 11u);
  manager_->update(0.016f);  // sent once, and freed by the same update's ageing
  EXPECT_EQ(takeSent().size(), 701u);
  EXPECT_EQ(manager_->queueHead(), nullptr);
  EXPECT_EQ(manager_->slabCount(), 1u);

  burst(100, 2);
  manager_->update(0.016f);
  const std::vector<Datagram::Record> sent = takeSent();
  ASSERT_EQ(sent.size(), 100u);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i].payload.size(), 4u);
    EXPECT_EQ(sent[i].payload[0], 2);
    EXPECT_EQ(sent[i].payload[1], static_cast<std::uint8_t>(i));
    EXPECT_EQ(sent[i].payload[2], 0) << "padding is zero in a reused slot";
  }
  burst(10, 3);
  manager_->clearQueues();
  EXPECT_EQ(manager_->slabCount(), 0u);
}

TEST_F(PacketLinkTest, UnorderedReliableRecordsAreKnownAgainOnlyWithinTheLast1024) {
  std::int32_t generic = 0;
  manager_->setReceiveHandler([](const std::uint8_t*, void* user) {
    ++*static_cast<std::int32_t*>(user);
    return true;
  }, &generic);
  const auto record = [](std::uint16_t sequence) {
    return RecordSpec{.sequence = sequence, .kind = KIND_RELIABLE, .sender = 1, .type = 3, .payload = {}};
  };
  feed(1, Datagram::build({record(0x8001), record(0x8001)}));
  EXPECT_EQ(generic, 1);
  for (std::uint16_t n = 0x8002; n <= 0x8401; ++n) feed(1, Datagram::build({record(n)}));
  EXPECT_EQ(generic, 1025);
  feed(1, Datagram::build({record(0x8002)}));
  EXPECT_EQ(generic, 1025) << "still among the last 1,024";
  feed(1, Datagram::build({record(0x8001)}));
  EXPECT_EQ(generic, 1026) << "pushed out of the ring";
  manager_->resetMember(1);
  feed(1, Datagram::build({record(0x8002)}));
  EXPECT_EQ(generic, 1027) << "a reset forgets";
  feed(1, Datagram::build({record(0)}));
  EXPECT_EQ(generic, 1027) << "a fresh ring holds zeros";
  manager_->clearQueues();
}

TEST_F(PacketLinkTest, StrayReliableRecordsDoNotStopTheOrderedStream) {
  feed(1, Datagram::build({event(0x8001, 1)}));
  // Stray records under member 1's numbers: unordered reliable ones out of
  // turn (one far ahead, one at a number still to come) are taken as they
  // are, an ordered one at a number still to come waits.
  const auto stray = [](std::uint16_t sequence, std::uint8_t kind) {
    return RecordSpec{.sequence = sequence, .kind = kind, .sender = 1, .type = 7, .payload = {99}};
  };
  feed(1, Datagram::build({stray(0x9000, KIND_RELIABLE | KIND_EVENT), stray(0x8003, KIND_RELIABLE | KIND_EVENT),
                           stray(0x8004, kEventPacketKind)}));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(manager_->lastDelivered(1, PacketManager::kReliable), 0x8001) << "the stream's mark stays";
  EXPECT_EQ(manager_->heldCount(1), 1u);
  // The sender's own records: 0x8004 takes the waiting stray's place, and
  // 0x8002 and 0x8003 come in their turn, then the held 0x8004.
  feed(1, Datagram::build({event(0x8004, 4)}));
  EXPECT_EQ(manager_->heldCount(1), 1u);
  feed(1, Datagram::build({event(0x8002, 2), event(0x8003, 3)}));
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[3].payload[0], 2);
  EXPECT_EQ(got[4].payload[0], 3);
  EXPECT_EQ(got[5].payload[0], 4);
  EXPECT_EQ(manager_->heldCount(1), 0u);
  EXPECT_EQ(manager_->lastDelivered(1, PacketManager::kReliable), 0x8004);
  // A resend of what was delivered stays out; the next record comes in.
  feed(1, Datagram::build({event(0x8004, 4), event(0x8005, 5)}));
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[6].payload[0], 5);
  manager_->clearQueues();
}

TEST_F(PacketLinkTest, SequenceNumbersWrapAndOldOnesAreStale) {
  EXPECT_EQ(PacketManager::advance(0x9FFF), 0x8000);
  EXPECT_EQ(PacketManager::advance(0x5FFF), 0x4000);
  struct Case {
    std::uint16_t number, last;
    bool stale;
  };
  for (const Case& c : {Case{0x8000, 0x9FFF, false}, Case{0x9000, 0x9FFF, true}, Case{0x8001, 0x8001, true},
                        Case{0x8002, 0x8001, false}, Case{0x8001 + 4095, 0x8001, true},
                        Case{0x8001 + 4094, 0x8001, false}}) {
    EXPECT_EQ(PacketManager::isStale(c.number, c.last), c.stale) << std::hex << c.number << " vs " << c.last;
  }
  // An ordered unreliable record older than the last one is dropped.
  const RecordSpec newer{.sequence = 0x4005, .kind = KIND_ORDERED | KIND_EVENT, .sender = 1, .type = 2, .payload = {}};
  const RecordSpec older{.sequence = 0x4003, .kind = KIND_ORDERED | KIND_EVENT, .sender = 1, .type = 2, .payload = {}};
  feed(1, Datagram::build({newer, older}));
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(PacketLinkTest, BadDatagramsAndRecordsAreDropped) {
  struct Case {
    const char* what;
    std::int32_t member;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> offByOne = Datagram::build({event(0x8001, 1)});
  offByOne[offByOne.size() - 6] ^= 1;  // checksum
  std::vector<std::uint8_t> badCount = Datagram::build({event(0x8001, 1)});
  badCount[badCount.size() - 2] ^= 4;
  std::vector<std::uint8_t> overlong = Datagram::build({event(0x8001, 1)});
  overlong[0] = 200;  // record size past the trailer
  Datagram::seal(overlong);
  RecordSpec spoofed = event(0x8001, 1);
  spoofed.sender = 2;  // arrives over member 1's link
  RecordSpec outside = event(0x8001, 1);
  outside.sender = 9;
  const std::vector<Case> cases = {
      {"checksum off by one", 1, offByOne},
      {"byte count", 1, badCount},
      {"record past the trailer", 1, overlong},
      {"sender byte of another member", 1, Datagram::build({spoofed})},
      {"sender byte outside 0 to 7", 1, Datagram::build({outside})},
      {"absent member", 5, Datagram::build({event(0x8001, 1)})},
      {"too short", 1, std::vector<std::uint8_t>(8, 0)},
      {"too long", 1, std::vector<std::uint8_t>(16384, 0)},
  };
  for (const Case& c : cases) {
    feed(c.member, c.bytes);
    EXPECT_TRUE(got.empty()) << c.what;
  }
  manager_->update(0.016f);
  EXPECT_TRUE(takeSent().empty()) << "nothing acknowledged";

  // An inactive channel takes nothing.
  manager_->deactivateMember(1);
  feed(1, Datagram::build({event(0x8001, 1)}));
  EXPECT_TRUE(got.empty());
}

TEST_F(PacketLinkTest, HeldRecordsAreBoundedAndUnacknowledgedPastTheBound) {
  std::vector<RecordSpec> records;
  for (std::uint32_t i = 0; i < PacketManager::kMaxHeld + 10; ++i) {
    feed(1, Datagram::build({event(static_cast<std::uint16_t>(0x8003 + i), 0)}));
  }
  EXPECT_EQ(manager_->heldCount(1), PacketManager::kMaxHeld);
  manager_->update(0.016f);
  EXPECT_EQ(takeSent().size(), PacketManager::kMaxHeld);
  EXPECT_TRUE(got.empty());
  feed(1, Datagram::build({event(0x8001, 0), event(0x8002, 0)}));
  EXPECT_EQ(got.size(), PacketManager::kMaxHeld + 2);
  EXPECT_EQ(manager_->heldCount(1), 0u);
}

// Held records small and large, held twice over (the second time in the
// nodes the first left), each arrive once, in order and with their own
// bytes; a garbled copy held first gives way to the sender's record.
TEST_F(PacketLinkTest, HeldRecordsKeepTheirBytesWhenHeldAgain) {
  const auto payload = [](std::uint16_t sequence) {
    // Payloads of 4 to 100 bytes: some records past the small size.
    std::vector<std::uint8_t> bytes(4 + (sequence % 5) * 24);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(sequence * 7 + i);
    return bytes;
  };
  const auto record = [&](std::uint16_t sequence) {
    RecordSpec r = event(sequence, 0);
    r.payload = payload(sequence);
    return r;
  };
  std::uint16_t first = 0x8001;
  for (int round = 0; round < 2; ++round) {
    got.clear();
    RecordSpec garbled = record(static_cast<std::uint16_t>(first + 3));
    garbled.payload[0] ^= 0xFF;
    feed(1, Datagram::build({garbled}));
    for (std::uint16_t n = 1; n < 12; ++n) feed(1, Datagram::build({record(static_cast<std::uint16_t>(first + n))}));
    EXPECT_EQ(manager_->heldCount(1), 11u);
    EXPECT_TRUE(got.empty());
    feed(1, Datagram::build({record(first)}));
    EXPECT_EQ(manager_->heldCount(1), 0u);
    ASSERT_EQ(got.size(), 12u);
    for (std::uint16_t n = 0; n < 12; ++n) {
      const std::vector<std::uint8_t> expected = payload(static_cast<std::uint16_t>(first + n));
      EXPECT_EQ(got[n].payload, expected) << round << " " << n;
    }
    first = static_cast<std::uint16_t>(first + 12);
  }
}

TEST_F(PacketLinkTest, MemberAndMarkPacketsCountOnlyFromTheHost) {
  session_.emplace(1, 0);  // a client; member 0 hosts
  manager_->activateMember(0);
  manager_->activateMember(2);
  std::vector<std::uint8_t> mark(Matching::kMarkPayloadSize, 0);
  MemberInfo info;
  info.memberIndex = -1;
  std::memcpy(mark.data(), &info, sizeof info);
  const std::uint32_t mask = 0b111;
  std::memcpy(mark.data() + sizeof info, &mask, sizeof mask);
  RecordSpec fromMember{.sequence = 0x8001,
                        .kind = KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE,
                        .sender = 2,
                        .type = PacketManager::SYS_MEMBER_MARK,
                        .payload = mark};
  feed(2, Datagram::build({fromMember}));
  EXPECT_EQ(session_->getMarkedMask(), 0u);
  RecordSpec shortMark = fromMember;
  shortMark.sender = 0;
  shortMark.payload.resize(200);
  feed(0, Datagram::build({shortMark}));
  EXPECT_EQ(session_->getMarkedMask(), 0u);
  RecordSpec fromHost = fromMember;
  fromHost.sender = 0;
  fromHost.sequence = 0x8002;
  feed(0, Datagram::build({fromHost}));
  EXPECT_EQ(session_->getMarkedMask(), 0b111u);
  EXPECT_TRUE(session_->isMemberMarked(2));

  // An unterminated name in a member record is refused.
  std::vector<std::uint8_t> member(PacketManager::kMemberPayloadSize, 0);
  MemberInfo leaver;
  leaver.memberIndex = 2;
  std::memset(leaver.name, 'x', sizeof leaver.name);
  std::memcpy(member.data() + 8, &leaver, sizeof leaver);
  feed(0, Datagram::build({{.sequence = 0x8003,
                            .kind = KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE,
                            .sender = 0,
                            .type = PacketManager::SYS_MEMBER_LEAVE,
                            .payload = member}}));
  EXPECT_TRUE(session_->isMemberPresent(2));
  leaver.name[0] = 0;
  std::memcpy(member.data() + 8, &leaver, sizeof leaver);
  feed(0, Datagram::build({{.sequence = 0x8004,
                            .kind = KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE,
                            .sender = 0,
                            .type = PacketManager::SYS_MEMBER_LEAVE,
                            .payload = member}}));
  EXPECT_FALSE(session_->isMemberPresent(2));
}

TEST_F(PacketLinkTest, TheWelcomeArrivesBeforeRegistrationAndOptionsAreBounded) {
  session_.emplace(-1, 0);  // a joiner; member 0 hosts
  session_->setRegistered(false);
  RecordSpec early = event(0x8001, 1);
  early.sender = 0;
  feed(0, Datagram::build({early}));
  EXPECT_TRUE(got.empty());  // not registered yet
  std::vector<std::uint8_t> welcome(PacketManager::kWelcomePayloadSize, 0);
  MemberInfo joiner, host;
  joiner.memberIndex = 1;
  host.memberIndex = 0;
  std::memcpy(welcome.data() + 8, &joiner, sizeof joiner);
  std::memcpy(welcome.data() + 296, &host, sizeof host);
  feed(0, Datagram::build({{.sequence = 0x8001,
                            .kind = KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE,
                            .sender = 0,
                            .type = PacketManager::SYS_WELCOME,
                            .payload = welcome}}));
  EXPECT_EQ(session_->getOwnIndex(), 1);
  EXPECT_EQ(session_->added, (std::vector<std::int32_t>{0, 1}));

  session_.emplace(0, 0);

  // Option blocks: the stated length must fit the record.
  session_->setRegistered(true);
  manager_->activateMember(1);
  std::vector<std::uint8_t> option = {3, 0, 0, 0, 'a', 'b', 'c', 0};
  const std::uint8_t kind = KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE;
  std::vector<std::uint8_t> lying = {100, 0, 0, 0, 'a', 'b', 'c', 0};
  feed(1, Datagram::build({{.sequence = 0x8001, .kind = kind, .sender = 1,
                            .type = PacketManager::SYS_MATCHING_OPTION, .payload = lying}}));
  EXPECT_FALSE(session_->getMember(1)->hasOption);
  feed(1, Datagram::build({{.sequence = 0x8002, .kind = kind, .sender = 1,
                            .type = PacketManager::SYS_MATCHING_OPTION, .payload = option}}));
  ASSERT_TRUE(session_->getMember(1)->hasOption);
  EXPECT_EQ(session_->getMember(1)->optionLength, 3);
  EXPECT_EQ(std::memcmp(session_->getMember(1)->option, "abc", 3), 0);
}

// What a packet manager shows of itself, members 0 to 8 included.
std::vector<std::uint64_t> observable(const PacketManager& m) {
  std::vector<std::uint64_t> out = {m.imageSize(), m.relayMode(), m.queueHead() != nullptr,
                                    m.syncSenders() != nullptr, m.syncReceivers() != nullptr,
                                    static_cast<std::uint64_t>(m.resendCount()), m.datagramsDropped(), m.bytesSent(),
                                    m.eventHandler() != nullptr, m.onetimeHandler() != nullptr, m.clearRequested()};
  for (std::int32_t member = 0; member < PacketManager::kChannels; ++member) {
    out.push_back(m.isMemberActive(member));
    out.push_back(m.heldCount(member));
    for (const auto c : {PacketManager::kUnreliable, PacketManager::kReliable, PacketManager::kExternal}) {
      out.push_back(m.nextSequence(member, c));
      out.push_back(m.lastDelivered(member, c));
    }
  }
  std::int32_t histogram[16] = {};
  m.getResendHistogram(histogram);
  out.insert(out.end(), std::begin(histogram), std::end(histogram));
  for (const PacketManager::LogEntry* log : {m.sentLog(), m.receivedLog(), m.deliveredLog()}) {
    for (std::uint32_t i = 0; i < PacketManager::kLogEntries; ++i) {
      out.insert(out.end(), {log[i].time, static_cast<std::uint64_t>(log[i].member), log[i].sequence, log[i].type,
                             log[i].kind, log[i].size});
    }
  }
  return out;
}

// An instance is made in the block the last one left: it starts as a first
// one does, whatever the last one saw (records held, numbers seen, logs,
// counters, streams), and a number the last one took is new to it.
TEST_F(PacketLinkTest, AnInstanceAfterAUsedOneStartsAsTheFirstDid) {
  PacketManager::destroyInstance();
  PacketManager* first = PacketManager::createInstance(1024, false);
  ASSERT_NE(first, nullptr);
  const std::vector<std::uint64_t> fresh = observable(*first);

  first->setEventHandler(&onEvent);
  first->activateMember(1);
  const std::uint8_t unordered = KIND_RELIABLE | KIND_EVENT;
  feed(1, Datagram::build({event(0x8001, 1), event(0x8003, 3),
                           {.sequence = 0x9000, .kind = unordered, .sender = 1, .type = 7, .payload = {9}}}));
  feed(1, {1, 2, 3});  // dropped
  const std::uint8_t payload[4] = {1, 2, 3, 4};
  first->sendToMember(1, payload, 4, kEventPacketKind, 5, 1.0f);
  std::uint32_t block[2] = {};
  ASSERT_TRUE(first->addSyncSender(block, 4, sizeof block, nullptr, nullptr));
  first->update(1.5f);
  first->update(1.5f);
  ASSERT_EQ(first->heldCount(1), 1u);
  ASSERT_GT(first->resendCount(), 0);
  ASSERT_EQ(got.size(), 2u);

  PacketManager::destroyInstance();
  manager_ = PacketManager::createInstance(1024, false);
  ASSERT_EQ(manager_, first);  // the kept block
  EXPECT_EQ(observable(*manager_), fresh);

  got.clear();
  manager_->setEventHandler(&onEvent);
  manager_->activateMember(1);
  feed(1, Datagram::build({event(0x8001, 1), {.sequence = 0x9000, .kind = unordered, .sender = 1, .type = 7,
                                              .payload = {9}}}));
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(manager_->heldCount(1), 0u);
}

}  // namespace
}  // namespace ovn
