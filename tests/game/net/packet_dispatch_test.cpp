// The two packet layers' dispatch: what reaches a type's receiver and what
// is consumed before it (unknown types, senders outside the room, payloads
// shorter than the type's layout, the one-time keep-alive and type 1), and
// the layers' type tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/online/packet_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "tests/support/matching_stub.h"

namespace vask {
namespace {

// Calls the dispatch functions of both packet layers directly and checks which packets get as far
// as a receiver. The tests install recordDispatch as the receiver; it appends to dispatchSeen,
// which the case loops clear before each packet, so the list's size tells whether that packet got
// through. Receivers are set through static functions and belong to no fixture, so TearDown takes
// them out again. The last test instead creates the layers and looks at the handlers they put into
// the packet manager.
struct DispatchSeen {
  std::int32_t sender;
  std::uint32_t length;
};
// At namespace scope because the receiver is a plain function whose arguments carry no context to
// reach a list through.
std::vector<DispatchSeen> dispatchSeen;

void recordDispatch(std::int32_t sender, const void*, std::uint32_t length) {
  dispatchSeen.push_back({sender, length});
}

class PacketDispatchTest : public ::testing::Test {
protected:
  void SetUp() override { dispatchSeen.clear(); }
  // A receiver left in place would still be installed for the next test in this process, so both
  // tables are emptied over their full range. Destroying the root's children then removes the
  // NetTask that the one-time test creates.
  void TearDown() override {
    for (std::int32_t type = 0; type < EventPacketManager::kPacketTypes; ++type) {
      EventPacketManager::setReceiver(type, nullptr);
    }
    for (std::int32_t type = 0; type < OnetimePacketManager::kPacketTypes; ++type) {
      OnetimePacketManager::setReceiver(type, nullptr);
    }
    root_.destroyChildren();
  }
  ovn::TaskBase root_{nullptr, "Root", 0, 0};
};

// The cases touch both ends of each table: event types run to 49 and one-time types to 13, and the
// numbers just outside (-1, 50, 14) give an empty name and size 0. One-time type 1 lies inside the
// range yet has neither name nor size.
TEST_F(PacketDispatchTest, TheTypeTablesNameEveryTypeWithItsSize) {
  struct Case {
    bool event;
    std::int32_t type;
    const char* name;
    std::uint32_t size;
  };
  const Case cases[] = {
      {true, 0, "Test", 4},         {true, 6, "Room", 60},
      {true, 10, "Member", 432},    {true, 11, "Team", 40},
      {true, 21, "Attack", 124},    {true, 30, "ActorMotion", 16},
      {true, 49, "Message", 160},   {true, 50, "", 0},
      {true, -1, "", 0},            {false, 0, "KeepAlive", 4},
      {false, 1, "", 0},            {false, 2, "ActorEffectPlay", 48},
      {false, 9, "QuestPoint", 92}, {false, 13, "GameTime", 8},
      {false, 14, "", 0},
  };
  for (const Case& c : cases) {
    const std::string name = c.event ? EventPacketManager::typeName(c.type) : OnetimePacketManager::typeName(c.type);
    const std::uint32_t size = c.event ? EventPacketManager::payloadSize(c.type) : OnetimePacketManager::payloadSize(c.type);
    EXPECT_EQ(name, c.name) << c.type;
    EXPECT_EQ(size, c.size) << c.type;
  }
}

TEST_F(PacketDispatchTest, AnEventPacketReachesItsReceiverOnlyWholeAndFromTheRoom) {
  EventPacketManager::setReceiver(26, &recordDispatch);
  // As long as the longest case, so every length passed below is backed by real bytes.
  const std::vector<std::uint8_t> bytes(600, 0);
  struct Case {
    std::int32_t type;
    std::int32_t sender;
    std::uint32_t length;
    bool reached;
  };
  // Type 26 takes 12 bytes, so length 11 fails by one. Senders run from 0 to 7, which makes 7 the
  // last one let through and 8 and -1 strangers.
  const Case cases[] = {
      {26, 1, 11, false},  // shorter than "WeaponPosition"
      {26, 8, 12, false},  // no such member
      {26, -1, 12, false},
      {26, 7, 12, true},
      {26, 0, 600, true},  // longer: the receiver judges it
      {50, 1, 600, false},
      {600, 1, 600, false},
      {0xFFFF, 1, 600, false},
  };
  for (const Case& c : cases) {
    dispatchSeen.clear();
    // Every event packet is consumed: none is offered again.
    EXPECT_TRUE(EventPacketManager::dispatch(static_cast<std::uint16_t>(c.type), c.sender, bytes.data(), c.length));
    EXPECT_EQ(dispatchSeen.size(), c.reached ? 1u : 0u) << c.type << " " << c.sender << " " << c.length;
  }
  dispatchSeen.clear();
  // Type, sender and length are all good here, so only the null payload can keep the receiver from
  // being called.
  EXPECT_TRUE(EventPacketManager::dispatch(26, 1, nullptr, 12));
  EXPECT_TRUE(dispatchSeen.empty());
}

TEST_F(PacketDispatchTest, OneTimePacketsOfNoUseAreConsumedAndShortOnesNeverReachTheirReceiver) {
  NetTask* net = NetTask::create(&root_);
  net->setOnlineFlag(0, true);
  const std::vector<std::uint8_t> bytes(600, 0);
  // Types 0 and 1 get a receiver too; a case that does not reach it was therefore stopped by the
  // layer, not by an empty entry.
  for (std::int32_t type = 0; type < OnetimePacketManager::kPacketTypes; ++type) {
    OnetimePacketManager::setReceiver(type, &recordDispatch);
  }
  struct Case {
    std::int32_t type;
    std::int32_t sender;
    std::uint32_t length;
    bool result;
    bool reached;
  };
  const Case cases[] = {
      {0, 1, 4, true, false},  // the keep-alive
      {1, 1, 0, true, false},
      {1, 1, 600, true, false},
      {14, 1, 8, true, false},
      {600, 1, 8, true, false},
      {-1, 1, 8, true, false},
      {2, 1, 47, true, false},  // shorter than "ActorEffectPlay"
      {2, 9, 48, true, false},
      {2, 1, 48, true, true},
      {9, 1, 92, true, true},
  };
  for (const Case& c : cases) {
    dispatchSeen.clear();
    EXPECT_EQ(OnetimePacketManager::dispatch(c.type, c.sender, bytes.data(), c.length), c.result) << c.type;
    EXPECT_EQ(dispatchSeen.size(), c.reached ? 1u : 0u) << c.type << " " << c.length;
  }
  // Without a receiver, or offline, nothing takes a whole packet.
  OnetimePacketManager::setReceiver(2, nullptr);
  // The same packet reached the receiver in the loop above; false now means it was not consumed.
  EXPECT_FALSE(OnetimePacketManager::dispatch(2, 1, bytes.data(), 48));
  // Type 9 still has its receiver, so the offline flag alone turns the result to false.
  net->setOnlineFlag(0, false);
  EXPECT_FALSE(OnetimePacketManager::dispatch(9, 1, bytes.data(), 92));
}

TEST_F(PacketDispatchTest, TheLayersInstallTheirHandlersInThePacketManager) {
  ovn::PacketManager* packets = ovn::PacketManager::createInstance(1024, false);
  // The layers install into this instance, so it is made before them and destroyed after them.
  ASSERT_NE(packets, nullptr);
  EventPacketManager::createInstance();
  OnetimePacketManager::createInstance();
  EXPECT_EQ(packets->eventHandler(), &EventPacketManager::dispatch);
  EXPECT_NE(packets->onetimeHandler(), nullptr);
  OnetimePacketManager::destroyInstance();
  EXPECT_EQ(packets->onetimeHandler(), nullptr);
  EventPacketManager::destroyInstance();
  ovn::PacketManager::destroyInstance();
}

}  // namespace
}  // namespace vask
