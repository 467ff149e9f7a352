// The online battle's match clock and player panel.

#include <cmath>
#include <limits>

#include "game/flow/player_info_manager.h"
#include "game/flow/team_point_manager.h"
#include "game/net/net_matching.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/game/flow/online_fixture.h"

namespace vask::test {
namespace {

// Drives the online battle's match clock and player panel through simulated frames, posted
// messages and received packets, then checks what reaches hud_, the message lists and the network.
// A test posts a message, calls deliver() to hand it out and frame() to let time pass, so the
// order of these calls decides what a check sees. The clock tests open a session and then call
// startClock(), which leaves the clock running with nothing elapsed. The panel tests share one
// session of eight members and a roster of ten heroes.
class MatchClockTest : public OnlineFixture {
protected:
  TeamPointManager* startClock(std::uint32_t limit) {
    TeamPointManager* clock = TeamPointManager::create(&root_, limit);
    // Zero-length frames let the clock go through its opening states while its elapsed time stays
    // 0, so the sums in the tests start from nothing.
    for (int i = 0; i < 4; ++i) frame(0.0f);
    post(2048, 220060);
    deliver();
    frame(0.0f);  // the gauge has opened
    EXPECT_EQ(clock->state(), TeamPointManager::kRunning);
    return clock;
  }
  // Builds the 8-byte clock payload: the elapsed seconds as a float at offset 0 and the limit as a
  // 32-bit integer at offset 4, both in the machine's own byte order. The same helper serves for
  // comparing sent packets and for forging received ones.
  static std::vector<std::uint8_t> clockPacket(float elapsed, std::uint32_t limit) {
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &elapsed, 4);
    std::memcpy(bytes.data() + 4, &limit, 4);
    return bytes;
  }
};

TEST_F(MatchClockTest, ALimitedClockWarnsAndEndsOnce) {
  openSession(0, 0, {0, 1});
  net_->setSessionFlag(true);
  auto& rules = listen(1);
  // Has to be a reference: the list goes on filling at each later deliver(), and a copy taken here
  // would stay empty.
  auto& hud = listen(2048);
  TeamPointManager* clock = startClock(10);
  for (int i = 0; i < 9; ++i) frame(0.5f);  // 4.5 s
  deliver();
  EXPECT_TRUE(withCode(hud, 220061).empty());
  frame(0.5f);  // 5 s: five seconds left
  deliver();
  ASSERT_EQ(withCode(hud, 220061).size(), 1u);
  EXPECT_EQ(withCode(hud, 220061)[0].data.intsA.at(0), 5);
  // Exact comparison is sound because 0.5 and its multiples have exact binary float values.
  EXPECT_EQ(clock->elapsed(), 5.0f);
  EXPECT_EQ(hud_.clockTime, 5.5f);  // the gauge shows the time the frame began with
  // Twelve frames offer 6 s when only 5 are left. The clock stops at its limit of 10, and the two
  // surplus frames show that neither the warning nor the end message is repeated.
  for (int i = 0; i < 12; ++i) frame(0.5f);
  deliver();
  EXPECT_EQ(withCode(hud, 220061).size(), 1u);
  EXPECT_EQ(withCode(rules, 35).size(), 1u);
  EXPECT_EQ(clock->elapsed(), 10.0f);
}

TEST_F(MatchClockTest, WithoutALimitTheClockCountsUpForEver) {
  openSession(0, 0, {0, 1});
  net_->setSessionFlag(true);
  auto& rules = listen(1);
  auto& hud = listen(2048);
  TeamPointManager* clock = startClock(0);
  for (int i = 0; i < 40; ++i) frame(1.0f);
  deliver();
  EXPECT_EQ(clock->elapsed(), 40.0f);
  // Without a limit the gauge counts up, again showing the time before the frame's advance: 39
  // after the fortieth one-second frame.
  EXPECT_EQ(hud_.clockTime, 39.0f);
  EXPECT_TRUE(withCode(hud, 220061).empty());
  EXPECT_TRUE(withCode(rules, 35).empty());
  // The stop command ends only a limited clock.
  post(2048, 220073);
  deliver();
  frame(1.0f);
  deliver();
  EXPECT_TRUE(withCode(rules, 35).empty());
}

TEST_F(MatchClockTest, TheStopCommandEndsALimitedClockAtTheNextAdvance) {
  openSession(0, 0, {0, 1});
  net_->setSessionFlag(true);
  auto& rules = listen(1);
  TeamPointManager* clock = startClock(300);
  frame(1.0f);
  post(2048, 220073);
  deliver();
  frame(1.0f);
  deliver();
  EXPECT_EQ(withCode(rules, 35).size(), 1u);
  // The stop moves the elapsed time to the limit: one second had passed, and the next advance
  // lands on 300 instead of 2.
  EXPECT_EQ(clock->elapsed(), 300.0f);
}

TEST_F(MatchClockTest, TheHostKeepsTheClocksInStep) {
  openSession(0, 0, {0, 1});
  net_->setSessionFlag(true);
  startClock(100);
  // Discards whatever start-up has sent, so that the checks below see the two timed frames alone.
  takeSent();
  frame(0.5f);
  EXPECT_TRUE(ofType(takeSent(), ovn::KIND_ONETIME, 13).empty());
  frame(0.5f);
  const auto sent = ofType(takeSent(), ovn::KIND_ONETIME, 13);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload, clockPacket(0.5f, 100));  // sent before the frame's advance
}

TEST_F(MatchClockTest, ClockPacketsAreTakenOnlyWholeFromTheHost) {
  openSession(1, 0, {0, 1, 2});
  net_->setSessionFlag(true);
  TeamPointManager* clock = startClock(100);
  auto shortPacket = clockPacket(20.0f, 90);
  // Leaves 7 bytes, one short of a whole packet, with otherwise valid contents.
  shortPacket.pop_back();
  struct Case {
    std::int32_t sender;
    std::vector<std::uint8_t> bytes;
  };
  // Each case breaks one rule: a sender other than host 0, a short packet, a negative time, a time
  // that is not a number. NaN needs its own case because it compares false with everything, so a
  // plain "less than zero" test would let it pass.
  for (const Case& c : {Case{2, clockPacket(20.0f, 90)}, Case{0, shortPacket}, Case{0, clockPacket(-1.0f, 90)},
                        Case{0, clockPacket(std::numeric_limits<float>::quiet_NaN(), 90)}}) {
    OnetimePacketManager::dispatch(13, c.sender, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    EXPECT_EQ(clock->elapsed(), 0.0f);
    EXPECT_EQ(clock->timeLimit(), 100u);
  }
  const auto good = clockPacket(20.0f, 90);
  // The same values that were refused above are taken from the host in a whole packet, and replace
  // both the elapsed time and the limit.
  OnetimePacketManager::dispatch(13, 0, good.data(), 8);
  EXPECT_EQ(clock->elapsed(), 20.0f);
  EXPECT_EQ(clock->timeLimit(), 90u);
}

class PlayerPanelTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    openSession(0, 0, {0, 1, 2, 3, 4, 5, 6, 7});
    NetMatching* match = NetMatching::createInstance();
    for (std::int32_t m = 0; m < 8; ++m) storeMemberRecord(*match, m, 0, 0, ("p" + std::to_string(m)).c_str());
    texts({{"SYS_COMMON_net_ai", u"AI"}});
    // The player (team 0), three teammates and six opponents.
    heroes_ = {{20, 1, 0, 1, true, true}, {10, 0, 0, 0, true, true}, {11, 0, 0, 2, true, true},
               {21, 1, 0, 3, true, true}, {12, 0, 0, 4, true, true}, {13, 0, 0, 6, true, true},
               {22, 1, 0, 5, true, true}, {23, 1, 0, 7, true, true}, {24, 1, 0, -1, false, true},
               {25, 1, 0, -1, false, true}};
    // The player stands second in the roster, behind an opponent, and the teams are mixed, so the
    // panel cannot get its order by copying the roster.
    playerId_ = 10;
  }
  void TearDown() override {
    NetMatching::destroyInstance();
    OnlineFixture::TearDown();
  }
  // Builds a status message: intsA holds the claimed count and then the actors, intsB three values
  // per player, bools five flags per player. Values run upwards from 100, so the second player
  // gets 103, 104 and 105. Only the flag at index 1 of each group of five takes flag1.
  static message::appendData status(std::int32_t n, std::vector<std::int32_t> actors, std::uint32_t values,
                                    std::uint32_t flagBytes, std::uint8_t flag1) {
    message::appendData data;
    data.intsA.push(n);
    for (std::int32_t actor : actors) data.intsA.push(actor);
    for (std::uint32_t i = 0; i < values; ++i) data.intsB.push(static_cast<std::int32_t>(100 + i));
    for (std::uint32_t i = 0; i < flagBytes; ++i) data.bools.push(i % 5 == 1 ? flag1 : 0);
    return data;
  }
};

TEST_F(PlayerPanelTest, TheListHoldsThePlayerTeammatesThenOpponentsUpToEight) {
  PlayerInfoManager* panel = PlayerInfoManager::create(&root_);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(panel->loadState(), 4);
  ASSERT_EQ(panel->entryCount(), 8);
  // Heroes 24 and 25 would be ninth and tenth and are dropped.
  const std::uint32_t order[] = {10, 11, 12, 13, 20, 21, 22, 23};
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(panel->entryAt(i)->actorId, order[i]) << i;
  EXPECT_EQ(panel->entryAt(0)->flags[0], 1);
  EXPECT_EQ(panel->entryAt(4)->flags[0], 0);
  EXPECT_EQ(hud_.slotNames[1], u"p2");
  EXPECT_EQ(hud_.slotIcons[4], panel->entryAt(4)->charaId);
  post(2048, 220060);
  deliver();
  EXPECT_EQ(hud_.slotsShown, 8);
  // A symbol shows on its player's slot; an actor without a slot shows none.
  message::appendData symbol;
  symbol.intsA.push(21);
  symbol.intsB.push(3);
  post(2048, 220059, symbol);
  // Emptied first, or 21 would remain the leading entry and 99 would merely follow it. The symbol
  // number 3 in intsB is kept, so a wrongly accepted actor would add a second pair.
  symbol.intsA = {};
  symbol.intsA.push(99);
  post(2048, 220059, symbol);
  deliver();
  EXPECT_EQ(hud_.symbols, (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 3}}));
}

TEST_F(PlayerPanelTest, StatusUpdatesAreBoundedByWhatTheListsHold) {
  PlayerInfoManager* panel = PlayerInfoManager::create(&root_);
  for (int i = 0; i < 5; ++i) frame();
  // n claims 5 players, the flags hold only two: two are updated.
  post(2048, 220058, status(5, {11, 12, 13, 20, 21}, 15, 10, 1));
  deliver();
  EXPECT_EQ(panel->entryAt(1)->status[0], 100);
  // Actor 12 is second in the message, so its third value is 100 + 3 + 2 = 105.
  EXPECT_EQ(panel->entryAt(2)->status[2], 105);
  EXPECT_EQ(panel->entryAt(3)->status[0], 0);
  // A huge or negative count reads nothing beyond the lists.
  post(2048, 220058, status(0x7FFFFFFF, {13}, 3, 5, 1));
  post(2048, 220058, status(-3, {20}, 3, 5, 1));
  deliver();
  // The single actor sent has one full set of values and flags, so it is updated despite the huge
  // count.
  EXPECT_EQ(panel->entryAt(3)->status[0], 100);
  EXPECT_EQ(panel->entryAt(4)->status[0], 0);
  // A changed flag1 renames only at the next update that repeats it.
  hud_.slotNames[1].clear();
  post(2048, 220058, status(1, {11}, 3, 5, 0));
  deliver();
  EXPECT_EQ(hud_.slotNames[1], u"");
  post(2048, 220058, status(1, {11}, 3, 5, 0));
  deliver();
  EXPECT_EQ(hud_.slotNames[1], u"AI");
}

TEST_F(PlayerPanelTest, PositionMarksFollowTheHoldersAndAPositionPastSevenKeepsThem) {
  PlayerInfoManager::create(&root_);
  for (int i = 0; i < 5; ++i) frame();
  hud_.heldPositions = {2, 5, 2};
  frame();
  EXPECT_EQ(hud_.positionMarks, (std::vector<bool>{false, false, true, false, false, true, false, false}));
  // The valid position 1 is dropped along with 8, so the marks of the previous frame remain.
  hud_.heldPositions = {1, 8};  // no mark for 8: this frame's update is cancelled
  frame();
  EXPECT_TRUE(hud_.positionMarks[5]);
  EXPECT_FALSE(hud_.positionMarks[1]);
  hud_.heldPositions = std::vector<std::int32_t>(40, 0);  // more holders than are read
  frame();
  EXPECT_EQ(hud_.positionMarks, (std::vector<bool>{true, false, false, false, false, false, false, false}));
}

}  // namespace
}  // namespace vask::test
