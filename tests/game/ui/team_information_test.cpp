// Team information: start points by member number, the member numbering,
// the member slots and the status message the player panel reads.

#include "game/ui/team_information.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"

namespace vask::test {
namespace {

// The tests reach TeamInformation through one shared instance, so teardown destroys it and no
// targets or number counters pass to the next test.
class TeamInformationTest : public ::testing::Test {
protected:
  void TearDown() override { TeamInformation::destroy(); }
  // Only x differs between points, so x alone tells which one came back.
  static TeamInformation::StartPoint point(float x) {
    TeamInformation::StartPoint p;
    p.position = ovn::math::Vector4{x, 0.0f, 0.0f, 1.0f};
    return p;
  }
};

TEST_F(TeamInformationTest, StartPointsFollowTheMemberNumberWhileTheTeamHasATarget) {
  TeamInformation* teams = TeamInformation::create();
  ASSERT_EQ(TeamInformation::getInstance(), teams);
  TeamInformation::StartPoint out;
  EXPECT_FALSE(teams->getStartPoint(1, 0, out));  // no target yet
  const TeamInformation::StartPoint seven[7] = {point(1), point(2), point(3), point(4), point(5), point(6), point(7)};
  teams->setTeamPoints(1, 40, seven, 7);  // the first five are kept
  teams->setTeamPoints(3, 40, seven, 7);  // no such team
  struct Case {
    std::int32_t number;
    bool found;
    float x;
  };
  // Two member numbers share a start point, at index number / 2: 3 gives index 1 and x 2, while 8
  // and 9 give index 4, the last of the five kept. 10 would need a sixth point and fails, as does
  // a negative number.
  for (const Case& c : {Case{0, true, 1}, Case{3, true, 2}, Case{8, true, 5}, Case{9, true, 5}, Case{10, false, 0},
                        Case{-1, false, 0}}) {
    SCOPED_TRACE(c.number);
    // No stored point has x -9, so a failed lookup that wrote to out would show.
    out = point(-9);
    EXPECT_EQ(teams->getStartPoint(1, c.number, out), c.found);
    EXPECT_EQ(out.position.x, c.found ? c.x : -9.0f);
  }
  // Teams outside 0-2 have no start points.
  for (std::int32_t team : {-1, 3}) EXPECT_FALSE(teams->getStartPoint(team, 0, out)) << team;
  EXPECT_TRUE(teams->isTeamTarget(1, 40));
  EXPECT_FALSE(teams->isTeamTarget(0, 40));

  // Numbers are handed out per team and kept once given.
  EXPECT_EQ(teams->assignMemberNumber(0, -1), 0);
  EXPECT_EQ(teams->assignMemberNumber(0, -1), 1);
  EXPECT_EQ(teams->assignMemberNumber(1, -1), 0);
  EXPECT_EQ(teams->assignMemberNumber(0, 7), 7);

  teams->setMemberFlag(3);
  teams->setMemberValue(3, 9.5f);
  teams->setMemberFlag(8);
  EXPECT_TRUE(teams->memberFlag(3));
  EXPECT_FLOAT_EQ(teams->memberValue(3), 9.5f);
  teams->clearMemberFlag(3);
  EXPECT_FALSE(teams->memberFlag(3));

  // A second creation replaces the first (which is deleted without taking
  // the new one's registration along); numbering restarts.
  TeamInformation* again = TeamInformation::create();
  EXPECT_EQ(TeamInformation::getInstance(), again);
  EXPECT_EQ(again->assignMemberNumber(0, -1), 0);
  // The target 40 went with the first instance. The pointer teams still refers to that one and
  // must not be used from here on.
  EXPECT_EQ(again->teamTarget(1), 0);
  TeamInformation::destroy();
  EXPECT_EQ(TeamInformation::getInstance(), nullptr);
  TeamInformation::destroy();  // nothing left
}

TEST_F(TeamInformationTest, TheCountdownShowsTwoDecimalsBelowTenAndWholeSecondsFromTen) {
  struct Case {
    float value;
    const char* text;
  };
  // From ten on the fraction is cut, not rounded: 12.7 gives 12.00. Huge values are held to eight
  // digits before the point, so the longest text here, -99999999.00, needs 13 characters with its
  // terminator and fits the 24.
  for (const Case& c : {Case{9.5f, "9.50"}, Case{12.7f, "12.00"}, Case{10.0f, "10.00"}, Case{0.0f, "0.00"},
                        Case{1e30f, "99999999.00"}, Case{-1e30f, "-99999999.00"}}) {
    SCOPED_TRACE(c.value);
    char text[24];
    TeamInformation::countdownText(c.value, text);
    EXPECT_STREQ(text, c.text);
  }
  char text[24];
  // NaN compares false with every limit, so a plain clamp would let it through.
  TeamInformation::countdownText(std::numeric_limits<float>::quiet_NaN(), text);
  EXPECT_STREQ(text, "0.00");
}

TEST_F(TeamInformationTest, TheStatusMessageListsEachHerosIdValuesAndFlags) {
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  message::MessageSystem* messages = message::MessageSystem::create(&root);
  std::vector<message::messageData> heard;
  messages->subscribe(2048, [&heard](const message::messageData& m) { heard.push_back(m); });
  TeamInformation::MemberStatus heroes[2];
  heroes[0].actorId = 11;
  heroes[0].values[2] = 7;
  heroes[0].flags[0] = 1;
  heroes[1].actorId = 12;
  heroes[1].flags[4] = 1;
  TeamInformation::postTeamStatusMessage(heroes, 2);
  messages->dispatchImmediate(0.0f);
  messages->dispatchMain(0.0f);
  ASSERT_EQ(heard.size(), 1u);
  const message::appendData& data = heard[0].data;
  EXPECT_EQ(heard[0].code, TeamInformation::kCodeStatus);
  // intsA holds the number of heroes, then one id each: 1 + 2 = 3 entries. intsB holds three
  // values per hero and bools five flags, so flag 4 of hero 1 lands at 1 * 5 + 4 = 9.
  ASSERT_EQ(data.intsA.size(), 3u);
  EXPECT_EQ(data.intsA.at(0), 2);
  EXPECT_EQ(data.intsA.at(2), 12);
  ASSERT_EQ(data.intsB.size(), 6u);
  EXPECT_EQ(data.intsB.at(2), 7);
  ASSERT_EQ(data.bools.size(), 10u);
  EXPECT_EQ(data.bools.at(0), 1);
  EXPECT_EQ(data.bools.at(9), 1);
  // The handler refers to heard, which is declared after root and so would be destroyed before it.
  // The children are therefore destroyed while heard still exists.
  root.destroyChildren();
}

}  // namespace
}  // namespace vask::test
