// Queued event packet receivers: packets wait for the task thread, arrive in
// order as copies, and a full list or an oversized packet is dropped and
// counted, never written past.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "game/net/event_packet_manager.h"
#include "tests/support/bounded_wait.h"

namespace vask::test {
namespace {

constexpr std::int32_t kType = 33;

struct Seen {
  std::int32_t sender;
  std::vector<std::uint8_t> bytes;
};
std::vector<Seen> seen;

void record(std::int32_t sender, const void* payload, std::uint32_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  seen.push_back({sender, std::vector<std::uint8_t>(bytes, bytes + length)});
}

class EventPacketQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    seen.clear();
    EventPacketManager::setQueuedReceiver(kType, &record);
  }
  void TearDown() override {
    EventPacketManager::setQueuedReceiver(kType, nullptr);
    EventPacketManager::deliverQueued();
  }
};

TEST_F(EventPacketQueueTest, PacketsWaitForTheTaskThreadAndArriveInOrderAsCopies) {
  std::uint8_t bytes[13] = {1, 2, 3, 4};
  EventPacketManager::dispatch(kType, 2, bytes, 12);
  bytes[0] = 9;  // the receive buffer is reused at once
  EventPacketManager::dispatch(kType, 5, bytes, 13);
  EventPacketManager::dispatch(kType, 5, bytes, 11);  // shorter than the type: consumed
  EventPacketManager::dispatch(kType, 8, bytes, 12);  // no such member: consumed
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(EventPacketManager::deliverQueued(), 2u);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].sender, 2);
  EXPECT_EQ(seen[0].bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(seen[1].sender, 5);
  EXPECT_EQ(seen[1].bytes.size(), 13u);
  EXPECT_EQ(seen[1].bytes[0], 9);
  EXPECT_EQ(EventPacketManager::deliverQueued(), 0u);

  // A receiver removed before the frame: what waited is dropped.
  EventPacketManager::dispatch(kType, 2, bytes, 12);
  EventPacketManager::setQueuedReceiver(kType, nullptr);
  EventPacketManager::deliverQueued();
  EXPECT_EQ(seen.size(), 2u);
  // A plain receiver in its place runs at once.
  EventPacketManager::setReceiver(kType, &record);
  EventPacketManager::dispatch(kType, 3, bytes, 12);
  EXPECT_EQ(seen.size(), 3u);
  EventPacketManager::setReceiver(kType, nullptr);
}

TEST_F(EventPacketQueueTest, AFullListAndOversizedPacketsAreDroppedAndCounted) {
  const std::uint64_t before = EventPacketManager::droppedQueued();
  std::vector<std::uint8_t> big(EventPacketManager::kQueuedPayloadMax + 1, 7);
  EventPacketManager::dispatch(kType, 1, big.data(), static_cast<std::uint32_t>(big.size()));
  EventPacketManager::dispatch(kType, 1, big.data(), EventPacketManager::kQueuedPayloadMax);
  for (std::uint32_t i = 1; i < EventPacketManager::kQueueCapacity + 3; ++i) {
    EventPacketManager::dispatch(kType, 1, big.data(), 12);
  }
  EXPECT_EQ(EventPacketManager::droppedQueued() - before, 4u);
  EXPECT_EQ(EventPacketManager::deliverQueued(), EventPacketManager::kQueueCapacity);
  ASSERT_EQ(seen.size(), EventPacketManager::kQueueCapacity);
  EXPECT_EQ(seen[0].bytes.size(), EventPacketManager::kQueuedPayloadMax);
}

TEST_F(EventPacketQueueTest, PacketsFromTheReceiveThreadReachTheTaskThread) {
  // Fewer than the list holds: none is dropped however late the task
  // thread takes them.
  constexpr int kPackets = 200;
  std::atomic<bool> sent{false};
  std::thread receive([&] {
    for (int i = 0; i < kPackets; ++i) {
      const std::uint8_t packet[12] = {static_cast<std::uint8_t>(i)};
      EventPacketManager::dispatch(kType, 1, packet, sizeof packet);
    }
    sent = true;
  });
  const bool all = ovn::test::eventually([&] {
    EventPacketManager::deliverQueued();
    return sent.load() && (EventPacketManager::deliverQueued(), seen.size() == kPackets);
  });
  receive.join();
  ASSERT_TRUE(all) << seen.size() << " of " << kPackets;
  for (int i = 0; i < kPackets; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)].bytes[0], i);
}

}  // namespace
}  // namespace vask::test
