/*
 * Sends packets through the free send functions or the manager's own enqueue, then reads the send
 * queue back to check who was addressed and what each record holds. The fixture gives a test its
 * own manager with a 1024-byte image, while the test declares a stub session that is the active
 * one for as long as it is in scope. Sending needs both, so the stub has to exist before the call.
 * The plain tests cover member lookups, the byte sum, instance creation and the duplicate ring
 * without that fixture.
 */
#include "engine/online/packet_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/online/matching.h"
#include "engine/online/packet_record.h"
#include "tests/support/matching_stub.h"

namespace ovn {
namespace {

// Value copy of one queue entry, so it stays usable after the queue is cleared. The mask and
// interval come from the entry, the rest is parsed out of the record bytes.
struct Queued {
  std::uint32_t mask;
  std::uint16_t size;
  std::uint16_t sequence;
  std::uint8_t kind;
  std::int8_t sender;
  std::uint16_t type;
  std::vector<std::uint8_t> payload;
  float interval;
};

// Walks the list from its head, so the result keeps queue order. The payload runs to the end of
// the record and so includes the padding: 1 byte sent gives a record of 12 and 4 payload bytes
// here.
std::vector<Queued> queued() {
  std::vector<Queued> out;
  for (const PacketManager::QueueEntry* e = PacketManager::getInstance()->queueHead(); e; e = e->next()) {
    const std::uint8_t* r = e->record();
    Queued q{e->mask(),
             packet_record::size(r),
             packet_record::sequence(r),
             packet_record::kind(r),
             packet_record::sender(r),
             packet_record::type(r),
             std::vector<std::uint8_t>(packet_record::payload(r), r + packet_record::size(r)),
             e->resendInterval()};
    EXPECT_EQ(e->recordSize(), q.size);
    out.push_back(q);
  }
  // The manager's length must agree with the number of entries reached by following the links.
  EXPECT_EQ(PacketManager::getInstance()->queueLength(), out.size());
  return out;
}

class PacketManagerTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_NE(PacketManager::createInstance(1024, false), nullptr); }
  // The manager must go after each test, because creating over a live one returns the old instance
  // with its queue.
  void TearDown() override {
    PacketManager::destroyInstance();
    EXPECT_EQ(PacketManager::getInstance(), nullptr);
  }
};

// ------------------------------------------------------------ invalid input

TEST(Matching, MemberQueriesRejectIndicesOutsideTheTable) {
  test::MatchingStub session(0, 0, {0, 1});
  EXPECT_EQ(Matching::getInstance(), &session);
  EXPECT_TRUE(session.isMemberPresent(1));
  EXPECT_FALSE(session.isMemberPresent(2));
  EXPECT_FALSE(session.isMemberPresent(-1));
  EXPECT_FALSE(session.isMemberPresent(8));
  // Index 8 is no member's slot but stands for the whole room, so it has a mask although the
  // presence query rejects it.
  EXPECT_EQ(session.memberMask(8), 0xFFu);
  EXPECT_EQ(session.memberMask(3), 8u);
  EXPECT_EQ(session.memberMask(-1), 0u);
  // An index of 40 would shift past the 32 bits of the mask, so it must give 0 instead.
  EXPECT_EQ(session.memberMask(40), 0u);
  session.dropMemberTable();
  EXPECT_FALSE(session.isMemberPresent(0));
}

TEST(Matching, DestroyedSessionIsNoLongerActive) {
  {
    test::MatchingStub session(0, 0, {});
  }
  EXPECT_EQ(Matching::getInstance(), nullptr);
}

TEST_F(PacketManagerTest, QueuesNothingWithoutSessionOrOwnIndex) {
  const std::uint8_t payload[4] = {1, 2, 3, 4};
  sendEventPacket(payload, 1, 7, 4, 1.0f);
  EXPECT_EQ(PacketManager::getInstance()->queueHead(), nullptr);

  // Member 1 is present here, so the own index of -1 is the only reason to queue nothing.
  test::MatchingStub session(-1, 0, {0, 1});
  sendEventPacket(payload, 1, 7, 4, 1.0f);
  EXPECT_EQ(PacketManager::getInstance()->queueHead(), nullptr);
}

TEST_F(PacketManagerTest, QueuesNothingForAbsentMembersOrThisMachine) {
  test::MatchingStub session(0, 0, {0, 1});
  const std::uint8_t payload[4] = {};
  sendEventPacket(payload, 2, 7, 4, 1.0f);  // absent
  sendEventPacket(payload, 0, 7, 4, 1.0f);  // this machine
  sendEventPacket(payload, -1, 7, 4, 1.0f);
  EXPECT_EQ(PacketManager::getInstance()->queueHead(), nullptr);
}

TEST_F(PacketManagerTest, RefusesRecordsThatDoNotFitTheSendImage) {
  test::MatchingStub session(0, 0, {0, 1});
  // 1009 bytes round up to 1012 and the 8-byte header makes 1020, over the 1016 that a 1024-byte
  // image accepts for one record.
  std::vector<std::uint8_t> payload(1024 - 16 + 1);
  sendEventPacket(payload.data(), 1, 7, static_cast<std::uint32_t>(payload.size()), 1.0f);
  EXPECT_EQ(PacketManager::getInstance()->queueHead(), nullptr);
  sendEventPacket(nullptr, 1, 7, 4, 1.0f);  // bytes promised but none given
  EXPECT_EQ(PacketManager::getInstance()->queueHead(), nullptr);

  sendEventPacket(payload.data(), 1, 7, 1024 - 16, 1.0f);  // the largest that fits
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].size, 1024 - 8);
}

// ------------------------------------------------------------ stated values

TEST_F(PacketManagerTest, RecordSizeIsHeaderPlusPayloadRoundedToFour) {
  struct Case {
    std::uint32_t length;
    std::uint16_t size;
  };
  const Case cases[] = {{0, 8}, {1, 12}, {4, 12}, {5, 16}, {160, 168}};
  test::MatchingStub session(0, 0, {0, 1});
  const std::uint8_t payload[160] = {};
  for (const Case& c : cases) {
    // Each case must start from an empty queue, or the count of one below would include earlier
    // records.
    PacketManager::getInstance()->clearQueues();
    sendEventPacket(payload, 1, 3, c.length, 1.0f);
    auto q = queued();
    ASSERT_EQ(q.size(), 1u) << c.length;
    EXPECT_EQ(q[0].size, c.size) << c.length;
  }
}

// The trailer's byte sum, taken by words, against the plain sum of bytes:
// every length around a word and around a fold of the lanes, with bytes
// that carry into every lane (0xFF) and mixed ones, from an odd address.
TEST(PacketRecord, ByteSumIsTheSixteenBitSumOfTheBytes) {
  std::vector<std::uint8_t> mixed(PacketManager::kMaxDatagram + 1);
  // The shifted term changes the pattern every 128 bytes, so it does not simply repeat every 256.
  for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<std::uint8_t>(i * 167 + (i >> 7));
  std::vector<std::uint8_t> full(PacketManager::kMaxDatagram + 1, 0xFF);
  const std::size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 1023, 1024, 1025, 1031, 2047, 2048, 2049, 8191,
                                 PacketManager::kMaxDatagram};
  for (const std::vector<std::uint8_t>* bytes : {&mixed, &full}) {
    for (const std::size_t length : lengths) {
      // The sum wraps at 16 bits: 1024 bytes of 0xFF add up to 261120, which leaves 64512.
      std::uint16_t sum = 0;
      for (std::size_t i = 0; i < length; ++i) sum = static_cast<std::uint16_t>(sum + (*bytes)[i + 1]);
      EXPECT_EQ(packet_record::byteSum(bytes->data() + 1, length), sum) << length;
    }
  }
}

TEST_F(PacketManagerTest, OnetimePacketsAreKindEightToOneMemberOrAMask) {
  test::MatchingStub session(0, 0, {0, 1, 2});
  const std::uint8_t payload[4] = {9, 8, 7, 6};
  sendOnetimePacket(payload, 8, 6, 4);
  sendOnetimePacketToMask(payload, 0x4, 2, 4);
  auto q = queued();
  ASSERT_EQ(q.size(), 3u);  // one entry for each other present member, then the mask's
  // The first two come from index 8, which skips this machine, and the last from the explicit
  // mask. Member 2 is addressed twice and keeps two separate entries.
  const std::uint32_t masks[] = {0x2, 0x4, 0x4};
  const std::uint16_t types[] = {6, 6, 2};
  for (std::size_t i = 0; i < q.size(); ++i) {
    EXPECT_EQ(q[i].kind, KIND_ONETIME) << i;
    EXPECT_EQ(q[i].mask, masks[i]) << i;
    EXPECT_EQ(q[i].type, types[i]) << i;
    EXPECT_EQ(q[i].payload, std::vector<std::uint8_t>(payload, payload + 4)) << i;
    EXPECT_EQ(q[i].interval, kOnetimeResendInterval) << i;
  }
}

// ------------------------------------------------------------ scenarios

TEST_F(PacketManagerTest, EventPacketIsQueuedAsReliableOrderedEventRecordForTheMember) {
  test::MatchingStub session(1, 0, {0, 1, 2});
  std::uint8_t payload[160];
  // Multiplying by the odd 7 keeps all 160 bytes distinct modulo 256, so a shifted or swapped byte
  // fails the comparison.
  for (int i = 0; i < 160; ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
  sendEventPacket(payload, 0, 49, 160, 1.0f);

  auto q = queued();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].mask, 1u);
  EXPECT_EQ(q[0].size, 168);
  EXPECT_EQ(q[0].sequence, 0);  // numbered when first flushed
  EXPECT_EQ(q[0].kind, 0x13);
  EXPECT_EQ(q[0].sender, 1);
  EXPECT_EQ(q[0].type, 49);
  EXPECT_FLOAT_EQ(q[0].interval, 1.0f);
  ASSERT_EQ(q[0].payload.size(), 160u);
  EXPECT_EQ(std::memcmp(q[0].payload.data(), payload, 160), 0);
}

TEST_F(PacketManagerTest, AllMembersBecomesOneEntryPerOtherPresentMember) {
  test::MatchingStub session(0, 0, {0, 1, 3, 6});
  const std::uint8_t payload[4] = {9, 9, 9, 9};
  sendEventPacket(payload, Matching::kAllMembers, 12, 4, 1.0f);
  auto q = queued();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].mask, 1u << 1);
  EXPECT_EQ(q[1].mask, 1u << 3);
  EXPECT_EQ(q[2].mask, 1u << 6);

  PacketManager::getInstance()->clearQueues();
  // An absent member's bit is dropped without refusing the rest of the mask.
  sendEventPacketToMask(payload, (1u << 3) | (1u << 5), 12, 4, 1.0f);  // 5 is absent
  q = queued();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].mask, 1u << 3);
}

TEST_F(PacketManagerTest, ExternalRecordToTheWholeRoomIsOneEntry) {
  test::MatchingStub session(0, 0, {0, 1, 2});
  const std::uint8_t payload[4] = {};
  // Unlike the send functions, enqueue does not split the mask by member, so 0xFF stays whole
  // although only three members are present.
  PacketManager::getInstance()->enqueue(0xFF, payload, 4, 0x13, 0x8001, 0, 1.0f);
  auto q = queued();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].mask, 0xFFu);
}

TEST_F(PacketManagerTest, RoomOfOneSlotQueuesNothing) {
  test::MatchingStub session(0, 0, {0, 1});
  session.setMemberMask(1);
  const std::uint8_t payload[4] = {};
  sendEventPacket(payload, 1, 3, 4, 1.0f);
  EXPECT_EQ(PacketManager::getInstance()->queueHead(), nullptr);
}

// A member takes part while its bit is below the room's member mask (a
// mask of the room's slots, or any other value a session gives).
TEST_F(PacketManagerTest, AddresseesAreTheMembersWhoseBitIsBelowTheRoomMask) {
  struct Case {
    std::uint32_t roomMask;
    std::vector<std::uint32_t> masks;  // of the entries queued, in order
  };
  // The test is a numeric comparison, not a bit test: a room mask of 8 admits members 1 and 2
  // (bits 2 and 4) but not 3, whose bit equals it, while 9 admits all three. The last two rows
  // need it unsigned, since as signed values they would be negative and admit nobody.
  const Case cases[] = {
      {0, {}},
      {1, {}},
      {2, {}},
      {4, {1u << 1}},
      {5, {1u << 1, 1u << 2}},
      {8, {1u << 1, 1u << 2}},
      {9, {1u << 1, 1u << 2, 1u << 3}},
      {0x80000000u, {1u << 1, 1u << 2, 1u << 3}},
      {0xFFFFFFFFu, {1u << 1, 1u << 2, 1u << 3}},
  };
  for (const Case& c : cases) {
    test::MatchingStub session(0, 0, {0, 1, 2, 3});
    session.setMemberMask(c.roomMask);
    const std::uint8_t payload[4] = {};
    // Every bit but the top one is asked for, so only presence, the room mask and the skipping of
    // this machine limit the result.
    sendEventPacketToMask(payload, 0x7FFFFFFFu, 3, 4, 1.0f);
    std::vector<std::uint32_t> masks;
    for (const Queued& q : queued()) masks.push_back(q.mask);
    EXPECT_EQ(masks, c.masks) << c.roomMask;
    PacketManager::getInstance()->clearQueues();
  }
}

TEST_F(PacketManagerTest, SendingLeavesTheSessionUnlocked) {
  test::MatchingStub session(0, 0, {0, 1});
  const std::uint8_t payload[4] = {};
  sendEventPacket(payload, 1, 3, 4, 1.0f);
  EXPECT_EQ(session.lockDepth(), 0);
}

TEST(PacketManager, CreatingTwiceKeepsTheFirstInstance) {
  PacketManager* first = PacketManager::createInstance(1024, false);
  // The second call's arguments are ignored, so the image size stays 1024.
  EXPECT_EQ(PacketManager::createInstance(64, true), first);
  EXPECT_EQ(first->imageSize(), 1024u);
  PacketManager::destroyInstance();
  PacketManager::destroyInstance();  // nothing left: no effect
  EXPECT_EQ(PacketManager::getInstance(), nullptr);
}

// Clearing a ring forgets every number it held, those the ring wrapped over
// included, and it takes numbers anew after.
TEST(PacketManager, AClearedDuplicateRingHoldsNoNumber) {
  PacketManager::DuplicateRing ring;
  // The products run up to 110963 and are reduced to 16 bits. As 37 is odd, the 3000 numbers are
  // all different.
  for (std::uint32_t i = 0; i < 3000; ++i) ring.add(static_cast<std::uint16_t>(i * 37 % 65536));
  ring.add(0);
  ring.clear();
  // Zero is left out because cleared slots hold it, so the ring reports it as contained.
  for (std::uint32_t n = 1; n < 65536; ++n) {
    ASSERT_FALSE(ring.contains(static_cast<std::uint16_t>(n))) << n;
  }
  EXPECT_TRUE(ring.contains(0));  // a fresh ring holds zeros
  EXPECT_EQ(ring.index, 0);
  // 74 was also added in the first loop, at i = 2, so this shows that a cleared number can be
  // taken again.
  ring.add(74);
  EXPECT_TRUE(ring.contains(74));
  ring.clear();
  // Clearing an already empty ring must change nothing, and the count of zero slots still has to
  // equal the ring's full size.
  ring.clear();
  EXPECT_FALSE(ring.contains(74));
  EXPECT_EQ(ring.zeros, PacketManager::kDuplicateRing);
}

}  // namespace
}  // namespace ovn
