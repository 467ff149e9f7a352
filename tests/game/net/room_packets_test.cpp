// The room types of the event packet layer act on the match manager: each
// only from the member allowed to send it (what the host decides only from
// the host, what asks the host only on the host, nothing that claims this
// machine as its sender), whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/byte_order.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/room_packet_writer.h"

namespace vask {
namespace {

class RoomPacketsTest : public ::testing::Test {
protected:
  void SetUp() override { match_ = NetMatching::createInstance(); }
  void TearDown() override { NetMatching::destroyInstance(); }
  static void send(std::int32_t type, std::int32_t sender, std::vector<std::uint8_t> bytes) {
    EXPECT_TRUE(EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, bytes.data(),
                                             static_cast<std::uint32_t>(bytes.size())));
  }
  static std::vector<std::uint8_t> words(std::initializer_list<std::int32_t> values) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : values) {
      bytes.resize(bytes.size() + 4);
      ovn::storeLittleEndian32(bytes.data() + bytes.size() - 4, static_cast<std::uint32_t>(v));
    }
    return bytes;
  }

  // This machine is member 1, a guest; member 0 hosts.
  ovn::test::MatchingStub room_{1, 0, {0, 1, 2}};
  NetMatching* match_ = nullptr;
};

TEST_F(RoomPacketsTest, WhatTheHostDecidesCountsOnlyFromTheHost) {
  send(16, 2, words({1}));  // a guest cannot lock the room
  send(4, 2, words({0}));   // nor start it
  send(18, 2, words({5}));
  send(8, 2, words({3, 0x40A00000}));
  EXPECT_FALSE(match_->lockFlag());
  EXPECT_FALSE(match_->startFlag());
  EXPECT_NE(match_->joinVerdict(), 5);
  EXPECT_NE(match_->countdownValue(), 3);

  send(16, 0, words({1}));
  send(4, 0, words({0}));
  send(18, 0, words({5}));
  send(8, 0, words({3, 0x40A00000}));  // 5.0 s
  EXPECT_TRUE(match_->lockFlag());
  EXPECT_TRUE(match_->startFlag());
  EXPECT_EQ(match_->joinVerdict(), 5);
  EXPECT_EQ(match_->countdownValue(), 3);
  EXPECT_EQ(match_->countdownSeconds(), 5.0f);
}

TEST_F(RoomPacketsTest, ARoomPacketFromTheHostLeavesValueThreeAtZero) {
  std::vector<std::uint8_t> values = words({6, 1, 2, 600, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  send(6, 2, values);
  EXPECT_NE(match_->roomValue(0), 6);
  send(6, 0, std::vector<std::uint8_t>(values.begin(), values.end() - 1));  // short
  EXPECT_NE(match_->roomValue(0), 6);
  send(6, 0, values);
  EXPECT_EQ(match_->roomValue(0), 6);
  EXPECT_EQ(match_->roomValue(3), 0);
  EXPECT_EQ(match_->roomValue(5), 2);

  // With the flag the other members' hero indices are taken, within the
  // hero order table.
  send(6, 0, ovn::test::writeRoomPacket({8, 0, 0, 0, 0, 0}, {3, 4, 26, 27, -1, -7, 0x7FFFFFFF, 2}, true));
  const std::int32_t expected[8] = {3, -1, 26, -1, -1, -1, -1, 2};
  for (std::int32_t i = 0; i < 8; ++i) {
    if (i == 1) continue;
    EXPECT_EQ(match_->memberRecord(i)->heroIndex, expected[i]) << i;
  }
  EXPECT_EQ(match_->memberRecord(1)->heroIndex, -1);  // this machine's own stays
}

TEST_F(RoomPacketsTest, ATeamOfCountZeroSetsOnlyTheFlags) {
  match_->resetSlotOrder();
  match_->setSlot(0, {2, 1});
  std::vector<std::uint8_t> team(40, 0);
  team[4] = 1;  // the slot-order flag
  send(11, 2, team);
  EXPECT_FALSE(match_->slotOrderReceived());
  send(11, 0, team);
  EXPECT_TRUE(match_->slotOrderReceived());
  EXPECT_TRUE(match_->slotOrderFlag());
  EXPECT_EQ(match_->getSlot(0)->member, 2);
  EXPECT_EQ(match_->getSlot(0)->side, 1);
}

// The battle's members are the host's slot order as it arrived: in its
// order, on its sides, within its count, only members with a record; a
// second start lists them anew.
TEST_F(RoomPacketsTest, TheRoomsStartListsTheSlotOrdersMembers) {
  std::vector<std::uint8_t> team(40, 0);
  ovn::storeLittleEndian32(team.data(), 4);
  const std::int16_t order[5][2] = {{2, 0}, {0, 1}, {1, 0}, {5, 1}, {3, 1}};
  for (std::size_t i = 0; i < 5; ++i) {
    ovn::storeLittleEndian16(team.data() + 6 + 4 * i, static_cast<std::uint16_t>(order[i][0]));
    ovn::storeLittleEndian16(team.data() + 8 + 4 * i, static_cast<std::uint16_t>(order[i][1]));
  }
  send(11, 0, team);
  for (std::int32_t m : {0, 1, 2, 3}) test::storeMemberRecord(*match_, m, m, 0, "member");
  for (int round = 0; round < 2; ++round) {
    match_->listSlotMembers();
    // Member 5 has no record; member 3 stands past the count.
    ASSERT_EQ(match_->listedCount(), 3) << round;
    const std::int32_t expected[3][2] = {{2, 0}, {0, 1}, {1, 0}};
    for (std::int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(match_->listedAt(i).member, expected[i][0]) << i;
      EXPECT_EQ(match_->listedAt(i).team, expected[i][1]) << i;
    }
  }
}

TEST_F(RoomPacketsTest, LoadedMarksTheSenderAndNothingClaimsThisMachine) {
  send(1, 2, words({0}));
  send(1, 1, words({0}));  // this machine's own index
  EXPECT_TRUE(match_->isLoaded(2));
  EXPECT_FALSE(match_->isLoaded(1));
  // A member that loaded its battle is ready to play it; the next room
  // start clears both marks.
  EXPECT_TRUE(match_->isMemberReady(2));
  EXPECT_FALSE(match_->isMemberReady(1));
  match_->clearLoaded();
  EXPECT_FALSE(match_->isLoaded(2) || match_->isMemberReady(2));
}

}  // namespace
}  // namespace vask
