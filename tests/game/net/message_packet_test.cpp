/*
 * Follows a message from one machine to another: packed into a 160-byte payload, taken in by the
 * receiver of event type 49, and queued for other members when its routing asks for it. Expected
 * bytes come from a separate test writer, so the packer and the receiver are not checked merely
 * against each other. The fixture subscribes to a message system and records what it delivers,
 * which needs a dispatchMain call after a message is posted or received. ForwardingTest adds the
 * packet layers and the session task and looks at the queue instead. A MatchingStub in a test
 * supplies the session.
 */
#include "game/net/message_packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_system.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "tests/support/matching_stub.h"
#include "tests/support/message_packet_writer.h"

namespace vask {
namespace {

using message::appendData;
using message::MessageSystem;
using message::messageData;

// Packs data under the given category and code. The buffer starts as 0xCD, so a byte the packer
// skipped would differ from the writer's expected payload.
std::vector<std::uint8_t> pack(std::int32_t category, std::int32_t code, const appendData& data) {
  messageData m;
  m.data = data;
  std::vector<std::uint8_t> payload(160, 0xCD);  // the packer writes every byte
  packMessagePacket(payload.data(), category, code, &m);
  return payload;
}

class MessagePacketTest : public ::testing::Test {
protected:
  void SetUp() override {
    system_ = MessageSystem::create(nullptr);
    // Subscribing with -1 takes messages of different categories; the tests below receive 1 and
    // 0x40 through it.
    system_->subscribe(-1, [this](const messageData& m) { received_.push_back(m); });
    system_->dispatchMain(0.0f);
  }
  void TearDown() override { system_->destroyNow(); }

  // Hands a payload to the receiver as the event layer would and delivers it.
  void receive(const std::vector<std::uint8_t>& payload, std::int32_t sender) {
    // Dispatch answers true even for a payload the receiver drops, so a refusal shows up as
    // nothing added to received_.
    EXPECT_TRUE(EventPacketManager::dispatch(49, sender, payload.data(), static_cast<std::uint32_t>(payload.size())));
    system_->dispatchMain(0.0f);
  }

  MessageSystem* system_ = nullptr;
  std::vector<messageData> received_;
};

// ------------------------------------------------------------ invalid input

TEST_F(MessagePacketTest, ReceiverDropsWrongLengthsAndUntrustedSenders) {
  ovn::test::MatchingStub session(0, 0, {0, 1, 2});
  const auto good = ovn::test::writeMessagePacket({.category = 1, .code = 7, .intsA = {5}});
  struct Case {
    std::size_t length;
    std::int32_t sender;
  };
  const Case cases[] = {
      {0, 1},   {159, 1}, {161, 1}, {320, 1},  // only a whole payload
      {160, 0},                                // this machine
      {160, 3}, {160, 8}, {160, -1}, {160, 255},  // not present
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> payload = good;
    // Shorter lengths cut the good payload and longer ones pad it with zeros. 320 bytes, twice the
    // payload size, must not be read as two messages.
    payload.resize(c.length, 0);
    receive(payload, c.sender);
    EXPECT_TRUE(received_.empty()) << c.length << " from " << c.sender;
  }
  // The same bytes at full length from member 1 arrive, so the drops above came from the length or
  // the sender and not from the content.
  receive(good, 1);
  EXPECT_EQ(received_.size(), 1u);
}

TEST_F(MessagePacketTest, ReceiverDropsEverythingWithoutASession) {
  receive(ovn::test::writeMessagePacket({.category = 1, .code = 7}), 1);
  EXPECT_TRUE(received_.empty());
}

// ------------------------------------------------------------ stated values

TEST(MessagePacket, PackerWritesTheStatedLayout) {
  appendData data;
  data.intsA.push(-5);
  data.intsA.push(6);
  data.intsB.push(0x12345678);
  data.floats.push(1.5f);
  // The fourth component, 9, has no place in the payload: the expected vector has three floats.
  // The bool 7 below is likewise written as 1.
  data.pushVector({1.0f, 2.0f, 3.0f, 9.0f});
  data.bools.push(7);
  data.bools.push(0);
  data.tag = 0x0BADF00D;
  // Designated initializers have to follow the declaration order of the struct, which is why intsB
  // stands before intsA.
  const auto expected = ovn::test::writeMessagePacket({.category = 0x200,
                                                       .code = 180009,
                                                       .tag = 0x0BADF00D,
                                                       .intsB = {0x12345678},
                                                       .intsA = {-5, 6},
                                                       .floats = {1.5f},
                                                       .vectors = {{1.0f, 2.0f, 3.0f}},
                                                       .bools = {1, 0}});
  EXPECT_EQ(pack(0x200, 180009, data), expected);
}

TEST(MessagePacket, PackerWritesAtMostFiveSlotsAndTheTrueCount) {
  struct Case {
    std::uint32_t entries;
    std::uint8_t countByte;
  };
  // The count byte tells the real number of entries although five slots at most are written. It
  // stops at 255: 300 entries would wrap to 44 in one byte.
  const Case cases[] = {{5, 5}, {6, 6}, {9, 9}, {300, 255}};
  for (const Case& c : cases) {
    appendData data;
    ovn::test::MessagePacketFields fields{.category = 1, .code = 2};
    for (std::uint32_t i = 0; i < c.entries; ++i) {
      const float f = static_cast<float>(i);
      data.pushVector({f, f, f, f});
      if (i < 5) fields.vectors.push_back({f, f, f});
    }
    // With 9 entries, writing vectors 5 to 8 as well would run over this bool.
    data.pushBool(true);  // the slot right after the vectors stays intact
    fields.bools = {1};
    // fields.vectors stops at five entries, so the real count has to be forced. Index 3 is the
    // count of the vectors.
    fields.forcedCounts[3] = c.countByte;
    EXPECT_EQ(pack(1, 2, data), ovn::test::writeMessagePacket(fields)) << c.entries;
  }
}

// ------------------------------------------------------------ scenarios

TEST_F(MessagePacketTest, PackedMessageReadsBackEqual) {
  ovn::test::MatchingStub session(0, 0, {0, 1, 2});
  appendData data;
  for (std::int32_t i = 0; i < 5; ++i) {
    data.intsA.push(i - 100);
    data.intsB.push(i * 1000);
    data.floats.push(0.25f * static_cast<float>(i));
    data.pushVector({1.0f * i, 2.0f * i, 3.0f * i, 4.0f});
    data.bools.push(i % 2 == 0 ? 9 : 0);
  }
  data.tag = 44;
  // Routing 2 and sender 0 are set to show that they do not survive the trip: the message arrives
  // with routing 1 and with member 2, who sent the packet, as its sender.
  data.routing = 2;
  data.sender = 0;
  receive(pack(0x40, 120001, data), 2);

  ASSERT_EQ(received_.size(), 1u);
  const messageData& m = received_[0];
  EXPECT_EQ(m.category, 0x40);
  EXPECT_EQ(m.code, 120001);
  EXPECT_EQ(m.target, 0);
  EXPECT_EQ(m.extra, -1);
  EXPECT_EQ(m.data.routing, 1);  // never forwarded again
  EXPECT_EQ(m.data.tag, 44);
  EXPECT_EQ(m.data.sender, 2);
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m.data.intsA.at(i), data.intsA.at(i));
    EXPECT_EQ(m.data.intsB.at(i), data.intsB.at(i));
    EXPECT_EQ(m.data.floats.at(i), data.floats.at(i));
    const auto v = m.data.vectors.at(i);
    EXPECT_EQ(v.x, data.vectors.at(i).x);
    EXPECT_EQ(v.y, data.vectors.at(i).y);
    EXPECT_EQ(v.z, data.vectors.at(i).z);
    EXPECT_EQ(v.w, 0.0f);  // the fourth lane is not carried
    EXPECT_EQ(m.data.bools.at(i), i % 2 == 0 ? 1 : 0);
  }
}

TEST_F(MessagePacketTest, ListClaimingMoreThanFiveArrivesEmpty) {
  ovn::test::MatchingStub session(0, 0, {0, 1});
  appendData data;
  // Six entries give a count byte of 6, and the receiver then leaves the list empty instead of
  // taking the five slots that were written. The other lists of the same packet are kept.
  for (std::int32_t i = 0; i < 6; ++i) data.intsA.push(i);
  data.floats.push(2.0f);
  data.bools.push(1);
  receive(pack(1, 3, data), 1);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].data.intsA.size(), 0u);
  EXPECT_EQ(received_[0].data.floats.size(), 1u);
  EXPECT_EQ(received_[0].data.bools.size(), 1u);

  // A bool slot holding anything but 1 reads false.
  ovn::test::MessagePacketFields fields{.category = 1, .code = 4, .bools = {7, 1}};
  // The packer would turn 7 into 1, so this payload has to come from the test writer.
  receive(ovn::test::writeMessagePacket(fields), 1);
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[1].data.bools.at(0), 0);
  EXPECT_EQ(received_[1].data.bools.at(1), 1);
}

// The whole road: a message posted on one machine leaves it as a queued
// event packet of the packet layer.
class ForwardingTest : public MessagePacketTest {
protected:
  // The event layer queues into the packet manager, so that one is made first; TearDown goes the
  // other way round.
  void SetUp() override {
    MessagePacketTest::SetUp();
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    ASSERT_NE(EventPacketManager::createInstance(), nullptr);
    netTask_ = NetTask::create(&root_);
    ASSERT_NE(netTask_, nullptr);
  }
  void TearDown() override {
    EventPacketManager::destroyInstance();
    ovn::PacketManager::destroyInstance();
    MessagePacketTest::TearDown();
  }
  // Member masks of the queued entries from the head on, where bit n stands for member n. The
  // packet manager must still exist when this is called.
  std::vector<std::uint32_t> queuedMasks() const {
    std::vector<std::uint32_t> masks;
    for (auto* e = ovn::PacketManager::getInstance()->queueHead(); e; e = e->next()) masks.push_back(e->mask());
    return masks;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  NetTask* netTask_ = nullptr;
};

TEST_F(ForwardingTest, ClientSendsRouting2ToTheHostOnly) {
  ovn::test::MatchingStub session(1, 0, {0, 1, 2});
  // The host flag starts set, so without this line the machine would not act as a client.
  netTask_->setHostFlag(false);
  appendData data;
  data.routing = 2;
  data.tag = 8;
  data.intsA.push(3);
  system_->post(0x800, 220058, &data, 0, -1);
  system_->dispatchMain(0.0f);

  EXPECT_TRUE(received_.empty());
  const ovn::PacketManager::QueueEntry* entry = ovn::PacketManager::getInstance()->queueHead();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->next(), nullptr);
  EXPECT_EQ(entry->mask(), 1u);  // member 0, the host
  const std::uint8_t* record = entry->record();
  EXPECT_EQ(ovn::packet_record::type(record), 49);
  EXPECT_EQ(ovn::packet_record::kind(record), 0x13);
  // The record's size covers 8 bytes of header and the 160 of the payload.
  EXPECT_EQ(ovn::packet_record::size(record), 168);
  const std::vector<std::uint8_t> payload(ovn::packet_record::payload(record), record + 168);
  EXPECT_EQ(payload, ovn::test::writeMessagePacket({.category = 0x800, .code = 220058, .tag = 8, .intsA = {3}}));
}

// Each receiving member gets a queue entry of its own. The host itself and member 2, who is not
// present, get none.
TEST_F(ForwardingTest, HostSendsRoutedMessageToEveryOtherMember) {
  ovn::test::MatchingStub session(0, 0, {0, 1, 3});
  appendData data;
  data.routing = 3;
  system_->post(1, 5, &data, 0, -1);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(received_.size(), 1u);  // routing 3 is also delivered here
  EXPECT_EQ(queuedMasks(), (std::vector<std::uint32_t>{1u << 1, 1u << 3}));
}

TEST_F(ForwardingTest, NothingIsSentOnceTheLayerIsGone) {
  ovn::test::MatchingStub session(0, 0, {0, 1});
  // Just the event layer goes; the packet manager stays, so its queue can still be checked.
  // TearDown calls destroyInstance a second time, which has to be harmless.
  EventPacketManager::destroyInstance();
  EventPacketManager::send(1, 49, 4, "abcd");
  appendData data;
  // A message with routing 4 is not delivered on this machine either, so with the layer gone it
  // reaches nobody.
  data.routing = 4;
  system_->post(1, 5, &data, 0, -1);
  system_->dispatchMain(0.0f);
  EXPECT_TRUE(queuedMasks().empty());
  EXPECT_TRUE(received_.empty());
}

// Without a session task the answer is true, as for a machine that is offline. With one, its host
// flag decides.
TEST_F(ForwardingTest, SessionTaskDecidesHostOrOffline) {
  EXPECT_TRUE(message::isHostOrOffline());  // the host flag starts set
  netTask_->setHostFlag(false);
  EXPECT_FALSE(message::isHostOrOffline());
  EXPECT_EQ(NetTask::create(&root_), netTask_);  // one instance
  netTask_->destroyNow();
  EXPECT_EQ(NetTask::getInstance(), nullptr);
  EXPECT_TRUE(message::isHostOrOffline());
}

}  // namespace
}  // namespace vask
