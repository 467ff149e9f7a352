// The one-time packet layer sends only while it exists; network indices of
// actors (the actor side is tested with the actors); a manager made in the
// block of the last one.
#include "game/net/onetime_packet_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask {
namespace {

// The send calls are identical before and after the layer is made, so the layer's existence is the
// one thing that decides whether a packet is queued.
TEST(OnetimePacketManager, SendsKindEightOnlyWhileTheLayerExists) {
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  ovn::test::MatchingStub session(0, 0, {0, 1});
  const std::uint8_t payload[4] = {1, 2, 3, 4};
  // The packet manager and the session already exist here, so an empty queue can only come from
  // the absent layer.
  OnetimePacketManager::send(8, OnetimePacketManager::kTypeActorPlaySe, 4, payload);
  EXPECT_TRUE(ovn::test::queuedPackets().empty());

  OnetimePacketManager* layer = OnetimePacketManager::createInstance();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(OnetimePacketManager::createInstance(), layer);
  OnetimePacketManager::send(8, OnetimePacketManager::kTypeActorPlaySe, 4, payload);
  auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, ovn::KIND_ONETIME);
  EXPECT_EQ(queued[0].type, OnetimePacketManager::kTypeActorPlaySe);
  // 0x2 is 1 << 1: the packet is addressed to member 1 alone, and member 0 is left out.
  EXPECT_EQ(queued[0].mask, 0x2u);

  OnetimePacketManager::destroyInstance();
  EXPECT_EQ(OnetimePacketManager::getInstance(), nullptr);
  ovn::PacketManager::destroyInstance();
}

// Either flag is enough by itself, and with no task the static query answers false.
TEST(NetTask, SessionIsActiveOnlineOrWithTheSessionFlag) {
  EXPECT_FALSE(NetTask::isSessionActive());
  ovn::TaskBase root(nullptr, "root", 0, 0);
  NetTask* task = NetTask::create(&root);
  EXPECT_FALSE(NetTask::isSessionActive());
  task->setSessionFlag(true);
  EXPECT_EQ(task->getSessionFlag(), 1);
  EXPECT_TRUE(NetTask::isSessionActive());
  task->setSessionFlag(false);
  // The session flag is cleared first, so a true answer now rests on the online flag alone.
  task->setOnlineFlag(1, true);
  EXPECT_TRUE(NetTask::isSessionActive());
  // The task was created under root, so this ends it and the flag set above goes with it.
  root.destroyChildren();
  EXPECT_FALSE(NetTask::isSessionActive());
}

// -1 means no index; a null actor gets it both without a manager and with one.
TEST(NetMatching, NoInstanceOrNoActorHasNoIndex) {
  EXPECT_EQ(NetMatching::netIndexOf(nullptr), -1);
  NetMatching* matching = NetMatching::createInstance();
  EXPECT_EQ(NetMatching::createInstance(), matching);
  EXPECT_EQ(NetMatching::netIndexOf(nullptr), -1);
  NetMatching::destroyInstance();
  EXPECT_EQ(NetMatching::getInstance(), nullptr);
}

// A manager is made in the block the last one left: it starts as the first
// one did, whatever the last one was set to.
TEST(NetMatching, AManagerAfterAUsedOneStartsAsTheFirstDid) {
  // Widening each value to 64 bits lets flags and numbers be compared as one list. A setting
  // missing from this list is not checked by the test.
  const auto shown = [](const NetMatching& m) {
    return std::vector<std::int64_t>{m.state(),        m.hostStep(),    m.guestStep(),     m.abortRequest(),
                                     m.leaveRequest(), m.role(),        m.isJoining(),     m.hostStart(),
                                     m.friendsOnly(),  m.searchAllowed(), m.endAfterBattle(), m.postBattle()};
  };
  NetMatching* first = NetMatching::createInstance();
  ASSERT_NE(first, nullptr);
  // A copy, so it outlives the first manager.
  const std::vector<std::int64_t> fresh = shown(*first);
  first->setGuestStep(5);
  first->setAbortRequest(true);
  first->setLeaveRequest(true);
  first->setRole(2);
  first->setJoining(true);
  first->setHostStart(true);
  first->setFriendsOnly(true);
  // Flipped rather than set, so it differs from the starting value whichever that is.
  first->setSearchAllowed(!first->searchAllowed());
  first->setEndAfterBattle(true);
  first->setPostBattle(true);
  // Without a difference here, the final comparison would pass even if nothing were reset.
  ASSERT_NE(shown(*first), fresh);
  NetMatching::destroyInstance();
  NetMatching* second = NetMatching::createInstance();
  // first is dangling by now; only its address is compared, it is never dereferenced.
  EXPECT_EQ(second, first);  // the kept block
  EXPECT_EQ(shown(*second), fresh);
  NetMatching::destroyInstance();
}

}  // namespace
}  // namespace vask
