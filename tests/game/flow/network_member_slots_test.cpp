// The room pages' member slot helpers over a room of MatchingStub and the
// session manager's records.
#include "game/flow/network_member_slots.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "tests/support/matching_stub.h"

namespace vask {
namespace {

class NetworkMemberSlotsTest : public ::testing::Test {
protected:
  void TearDown() override {
    // The session goes first, so the stub it was created over is still in place while it is
    // destroyed.
    NetMatching::destroyInstance();
    room_.reset();
  }
  NetMatching* begin(std::initializer_list<std::int32_t> present) {
    // The stub has to exist before the session is created; `present` lists the member indices that
    // are in the room.
    room_.emplace(0, 0, present);
    return NetMatching::createInstance();
  }
  // Version and hero are the same either way, so two records from here differ only in the ready
  // flag.
  static MemberRecord ready(bool on) {
    MemberRecord record;
    record.version = MemberRecord::kVersion;
    record.heroIndex = 2;
    record.flags = on ? MemberRecord::kFlagReady : 0;
    return record;
  }
  std::optional<ovn::test::MatchingStub> room_;
};

TEST(NetworkMemberSlots, AnOddLocalMemberSwapsEveryMemberWithItsNeighbour) {
  struct Case {
    std::int32_t member, local, drawn;
  };
  // An odd local member flips the lowest bit of the index: 6 seen from 3 is drawn at 7, and 7 from
  // 5 at 6. An even one changes nothing, and members outside 0 to 7 give -1.
  const Case cases[] = {{0, 0, 0}, {5, 2, 5}, {0, 1, 1}, {1, 1, 0}, {6, 3, 7}, {7, 5, 6}, {8, 0, -1}, {-1, 1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(drawnSlotOfMember(c.member, c.local), c.drawn) << c.member << " " << c.local;
    if (c.drawn >= 0) {
      // The swap is its own inverse, so mapping the drawn slot again gives back the member.
      EXPECT_EQ(drawnSlotOfMember(c.drawn, c.local), c.member);
    }
  }
}

TEST_F(NetworkMemberSlotsTest, WithoutASessionNothingIsTakenAndNoHeroIsKnown) {
  EXPECT_EQ(heroOfMemberIndex(0), -1);
  // Without a session the position falls back to 0, not to -1 as the hero does.
  EXPECT_EQ(positionOfMemberIndex(3), 0);
  EXPECT_FALSE(isSlotOccupied(0));
  EXPECT_EQ(readyMemberCount(), 0);
}

TEST_F(NetworkMemberSlotsTest, ReadinessCountsPresentMembersAndFreePositions) {
  NetMatching* match = begin({0, 2});
  match->storeRecord(0, ready(true));
  match->storeRecord(2, ready(false));
  EXPECT_TRUE(isSlotOccupied(2));
  EXPECT_FALSE(isSlotOccupied(1));
  EXPECT_FALSE(isSlotOccupied(9));
  EXPECT_FALSE(allMembersReady());
  EXPECT_EQ(readyMemberCount(), 1);
  EXPECT_TRUE(firstMembersReady(1));
  EXPECT_FALSE(firstMembersReady(3));
  EXPECT_FALSE(firstMembersReady(9));
  match->storeRecord(2, ready(true));
  EXPECT_TRUE(allMembersReady());
  EXPECT_EQ(readyMemberCount(), 2);
  EXPECT_TRUE(hasFreeSlot());
  EXPECT_EQ(heroOfMemberIndex(2), 2);
  EXPECT_EQ(positionOfMemberIndex(2), 2);

  // Position 1 is free until a computer hero takes it.
  EXPECT_TRUE(isSomeSlotEmpty(2));
  applyAiHero(1, NetTask::heroKindAt(5));
  EXPECT_EQ(match->memberRecord(1)->heroIndex, 5);
  // The computer hero sets the hero index but leaves the record unfilled, yet positions 0 to 2 now
  // count as taken; the fourth, position 3, is still empty.
  EXPECT_FALSE(match->memberRecord(1)->isFilled());
  EXPECT_FALSE(isSomeSlotEmpty(3));
  EXPECT_TRUE(isSomeSlotEmpty(4));
  applyAiHero(-1, 1);  // ignored
}

}  // namespace
}  // namespace vask
