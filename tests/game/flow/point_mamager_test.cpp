/*
 * Exercises the score keeping of PointMamager: adding points to teams and actors, deciding a
 * winner, time-up and overtime, and sharing the standings between members. Points come in as
 * message 56 or through the setters, message 57 ends the time, and a frame then weighs the totals
 * and posts 59 for a winner. A host sends its standings as one-time packets of type 9, and the
 * client tests feed such packets in through OnetimePacketManager::dispatch. Messages take effect
 * at deliver() and decisions fall in frame(), so the order of the two matters in each test.
 */
#include "game/net/point_mamager.h"

#include <cmath>
#include <limits>

#include "tests/game/flow/online_fixture.h"

namespace vask::test {
namespace {

class PointMamagerTest : public OnlineFixture {
protected:
  PointMamager* makeManager(float target) {
    PointMamager* points = PointMamager::create(&root_);
    frame(0.0f);  // activation zeroes it
    points->setTarget(target);
    return points;
  }
  // Message 56 carries the actors in intsA, the team in intsB and the points in floats. A null
  // team leaves intsB empty, which is a different input from team -1.
  void addPoints(std::initializer_list<std::int32_t> actors, const std::int32_t* team, float points) {
    message::appendData data;
    for (std::int32_t actor : actors) data.intsA.push(actor);
    if (team) data.intsB.push(*team);
    data.floats.push(points);
    post(1, 56, data);
    deliver();
  }
  // Builds the 92-byte packet: three team floats (12 bytes), ten actor keys from offset 12 (40
  // bytes) and ten point values from offset 52 (40 bytes). Here the first member entry alone is
  // filled; the other nine keep key 0.
  static std::vector<std::uint8_t> standings(float t0, float t1, float t2) {
    std::vector<std::uint8_t> bytes(92, 0);
    const float teams[3] = {t0, t1, t2};
    std::memcpy(bytes.data(), teams, 12);
    const std::uint32_t id = 77;
    const float points = 5.0f;
    std::memcpy(bytes.data() + 12, &id, 4);
    std::memcpy(bytes.data() + 52, &points, 4);
    return bytes;
  }
};

TEST_F(PointMamagerTest, PointsGoToTheirTeamsAndActorsWithinTheTables) {
  PointMamager* points = makeManager(100.0f);
  const std::int32_t all = -1, team2 = 2, bad = 3, below = -2;
  // Team -1 gives every team the full 5 points; they are not split.
  addPoints({0, 11}, &all, 5.0f);
  EXPECT_EQ(points->teamPoints(0), 5.0f);
  EXPECT_EQ(points->teamPoints(1), 5.0f);
  EXPECT_EQ(points->teamPoints(2), 5.0f);
  addPoints({}, nullptr, 2.0f);  // no team: team 0
  EXPECT_EQ(points->teamPoints(0), 7.0f);
  addPoints({}, &team2, 1.0f);
  EXPECT_EQ(points->teamPoints(2), 6.0f);
  // A team outside -1..2 and points that are not finite change nothing.
  addPoints({11}, &bad, 9.0f);
  addPoints({11}, &below, 9.0f);
  // The team is valid here, so the points alone make the message fail. Actor 11 keeps its 5 as
  // well: a refused message changes neither table.
  addPoints({11}, &team2, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(points->teamPoints(2), 6.0f);
  EXPECT_EQ(points->memberPoints(11), 5.0f);
  EXPECT_EQ(points->memberPoints(0), 0.0f);  // actor 0 is never stored
  // Actor 11 already holds one of the ten places, so 100 to 108 take the other nine and 109 finds
  // none.
  for (std::uint32_t actor = 100; actor < 110; ++actor) points->setMemberPoints(actor, 1.0f);
  EXPECT_EQ(points->memberCount(), 10);
  EXPECT_EQ(points->memberPoints(109), 0.0f);  // the eleventh actor is not stored
  // A full table still accepts a new value for an actor it holds.
  points->setMemberPoints(11, 3.0f);
  EXPECT_EQ(points->memberPoints(11), 3.0f);
  EXPECT_EQ(points->teamPoints(3), 0.0f);
  // The ratio is points over target: 7 / 100.
  EXPECT_EQ(points->teamRatio(0), 0.07f);
}

TEST_F(PointMamagerTest, TheHostDecidesByTargetAndTargetZeroNeverWins) {
  openSession(0, 0, {0, 1});
  auto& heard = listen(1);
  PointMamager* points = makeManager(0.0f);
  const std::int32_t team1 = 1;
  addPoints({}, &team1, 1000.0f);
  frame();
  deliver();
  // A target of 0 gives ratio 0 instead of a division by zero, so even 1000 points decide nothing.
  EXPECT_EQ(points->teamRatio(1), 0.0f);
  EXPECT_TRUE(withCode(heard, 59).empty());
  points->setTarget(50.0f);
  frame();
  deliver();
  const auto winners = withCode(heard, 59);
  ASSERT_EQ(winners.size(), 1u);
  EXPECT_EQ(winners[0].data.intsB.at(0), 1);
  // The team has 1000 points, 20 times the target, yet the value sent is 1.0.
  EXPECT_EQ(winners[0].data.floats.at(1), 1.0f);
  EXPECT_TRUE(points->decided());
  // The total is still past the target in this frame; the decision already made keeps 59 from
  // being posted again.
  frame();
  deliver();
  EXPECT_EQ(withCode(heard, 59).size(), 1u);
}

TEST_F(PointMamagerTest, TimeUpWithoutAResultStartsTheOvertime) {
  openSession(0, 0, {0, 1});
  auto& heard = listen(1);
  PointMamager* points = makeManager(100.0f);
  points->setTeamPoints(0, 10.0f);
  points->setTeamPoints(1, 20.0f);
  frame();
  post(1, 57);
  deliver();
  EXPECT_EQ(points->phase(), PointMamager::kPhaseTimeUp);
  EXPECT_EQ(points->leader(), 1);
  // Only team 0 scores in the time-up frame: no result, overtime.
  points->addTeamPoints(0, 1.0f);
  // Time-up left team 1 leading with 20. Team 0 rises from 10 to 11 and the leader stays at 20, so
  // this frame finds no winner.
  frame();
  deliver();
  EXPECT_EQ(points->phase(), PointMamager::kPhaseOvertime);
  EXPECT_EQ(points->overtimeLeft(), 108000.0f);
  const auto countDown = withCode(heard, 220061);
  ASSERT_EQ(countDown.size(), 1u);
  EXPECT_EQ(countDown[0].data.intsA.at(0), 0);
  EXPECT_EQ(countDown[0].data.intsA.at(1), 3);
  EXPECT_FALSE(points->decided());
  // The leader grows past the snapshot: it wins in overtime.
  points->addTeamPoints(1, 1.0f);
  frame();
  deliver();
  // Team 1 went from 20 to 21 during overtime. settledBy is 2 for this path and 1 when the time-up
  // frame itself settles the match.
  EXPECT_EQ(points->settledBy(), 2);
  ASSERT_EQ(withCode(heard, 59).size(), 1u);
  EXPECT_EQ(withCode(heard, 59)[0].data.intsB.at(0), 1);
}

TEST_F(PointMamagerTest, TimeUpWithTheLeaderStillScoringSettlesAtOnce) {
  openSession(0, 0, {0, 1});
  PointMamager* points = makeManager(100.0f);
  points->setTeamPoints(0, 10.0f);
  points->setTeamPoints(1, 20.0f);
  frame();
  post(1, 57);
  deliver();
  // Both teams score between the time-up message and the next frame. The leader's step from 20 to
  // 21 is what settles the match; team 0's 11 alone would lead to overtime, as in the test above.
  points->addTeamPoints(0, 1.0f);
  points->addTeamPoints(1, 1.0f);
  frame();
  EXPECT_EQ(points->settledBy(), 1);
  EXPECT_EQ(points->winner(), 1);
}

TEST_F(PointMamagerTest, OnlyTheHostBroadcastsEveryQuarterSecond) {
  openSession(0, 0, {0, 1, 2});
  PointMamager* points = makeManager(100.0f);
  points->setTeamPoints(2, 4.5f);
  points->setMemberPoints(42, 1.5f);
  // Empties the sent list, so that the checks below count later broadcasts alone.
  takeSent();  // the first frame broadcast at once
  frame(0.1f);
  frame(0.1f);
  EXPECT_TRUE(ofType(takeSent(), ovn::KIND_ONETIME, 9).empty());
  // The elapsed time goes from 0.2 to 0.3 seconds here and so passes the quarter second.
  frame(0.1f);
  auto sent = ofType(takeSent(), ovn::KIND_ONETIME, 9);
  ASSERT_EQ(sent.size(), 2u);  // one record for each other member
  ASSERT_EQ(sent[0].payload.size(), 92u);
  float team2 = 0.0f;
  std::uint32_t actor = 0;
  // Team 2's float lies at 2 * 4 = 8, and the first actor key follows the three floats at 12.
  std::memcpy(&team2, sent[0].payload.data() + 8, 4);
  std::memcpy(&actor, sent[0].payload.data() + 12, 4);
  EXPECT_EQ(team2, 4.5f);
  EXPECT_EQ(actor, 42u);

  // A client neither broadcasts nor decides.
  points->destroyNow();
  closeSession();
  openSession(1, 0, {0, 1});
  auto& heard = listen(1);
  points = makeManager(10.0f);
  // 50 points against a target of 10, and a frame of a whole second, would make a host both decide
  // and broadcast. The silence therefore comes from the client role.
  points->setTeamPoints(0, 50.0f);
  frame(1.0f);
  deliver();
  EXPECT_TRUE(ofType(takeSent(), ovn::KIND_ONETIME, 9).empty());
  EXPECT_TRUE(withCode(heard, 59).empty());
}

TEST_F(PointMamagerTest, StandingsAreTakenOnlyFromTheHostWhole) {
  openSession(1, 0, {0, 1, 2});
  PointMamager* points = makeManager(100.0f);
  const auto good = standings(1.0f, 2.0f, 3.0f);
  struct Case {
    std::int32_t sender;
    std::vector<std::uint8_t> bytes;
    bool taken;
  };
  auto shortPacket = good;
  shortPacket.pop_back();
  auto longPacket = good;
  longPacket.push_back(0);
  const Case cases[] = {
      {2, good, false},                                                              // not the host
      {0, shortPacket, false},                                                       // 91 bytes
      {0, longPacket, false},                                                        // 93 bytes
      {0, standings(std::numeric_limits<float>::infinity(), 0.0f, 0.0f), false},  // not finite
      {0, good, true},
  };
  // The accepted packet has to be the last case: the manager is shared, and the refused ones are
  // recognised by team 2 still being at 0.
  for (const Case& c : cases) {
    // The return value says that the packet was handed on, not that it was accepted: it is true
    // for the refused cases too.
    EXPECT_TRUE(OnetimePacketManager::dispatch(9, c.sender, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())));
    EXPECT_EQ(points->teamPoints(2), c.taken ? 3.0f : 0.0f) << c.sender << " " << c.bytes.size();
  }
  EXPECT_EQ(points->memberPoints(77), 5.0f);
  // Not online: nothing is handed on.
  net_->setOnlineFlag(0, false);
  EXPECT_FALSE(OnetimePacketManager::dispatch(9, 0, good.data(), 92));
}

// A member entry of key 0 is skipped, and a key beyond the tenth held is
// not stored.
TEST_F(PointMamagerTest, StandingsSkipKeyZeroAndKeepAtMostTenKeys) {
  openSession(1, 0, {0, 1, 2});
  PointMamager* points = makeManager(100.0f);
  // Entry 3 gets key 0 but keeps a nonzero value, so the key alone must make it skipped.
  auto packet = [](std::uint32_t firstKey) {
    std::vector<std::uint8_t> bytes(92, 0);
    for (std::uint32_t i = 0; i < 10; ++i) {
      const std::uint32_t key = i == 3 ? 0 : firstKey + i;
      const float value = static_cast<float>(firstKey + i);
      std::memcpy(bytes.data() + 12 + 4 * i, &key, 4);
      std::memcpy(bytes.data() + 52 + 4 * i, &value, 4);
    }
    return bytes;
  };
  const auto first = packet(1);
  const auto second = packet(21);
  OnetimePacketManager::dispatch(9, 0, first.data(), 92);
  // The first packet left nine keys (1 to 3 and 5 to 10), so one place is free. Key 21 takes it,
  // and 22 and the later keys are dropped.
  OnetimePacketManager::dispatch(9, 0, second.data(), 92);
  EXPECT_EQ(points->memberPoints(1), 1.0f);
  EXPECT_EQ(points->memberPoints(4), 0.0f);  // its key was 0
  EXPECT_EQ(points->memberPoints(10), 10.0f);
  EXPECT_EQ(points->memberPoints(21), 21.0f);  // the tenth key held
  EXPECT_EQ(points->memberPoints(22), 0.0f);
  EXPECT_EQ(points->memberPoints(30), 0.0f);
  OnetimePacketManager::dispatch(9, 0, second.data(), 92);  // a held key takes its new value
  EXPECT_EQ(points->memberPoints(21), 21.0f);
}

}  // namespace
}  // namespace vask::test
