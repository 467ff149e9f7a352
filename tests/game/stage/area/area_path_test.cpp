// Area paths: reading from the description and from JSON, the box search,
// the team rule, switching by name, gates and effect placement.
#include <string>

#include "game/stage/area/area_loader.h"
#include "game/stage/game_task.h"
#include "tests/game/stage/area/area_fixture.h"

namespace vask::test {
namespace {

using ovn::test::AreaDescPathBoxSpec;
using ovn::test::AreaDescPathSpec;

class TeamActor final : public PlayerActor {
public:
  explicit TeamActor(std::int32_t team) : team_(team) {}
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return team_; }
  std::int32_t getPlayerAreaId() const override { return -1; }

private:
  std::int32_t team_;
  ovn::WeakHandle handle_;
};

// A path object of the JSON form with one box at (x, 0, 0), edge 2.
std::string jsonPath(const std::string& name, float x, const std::string& extra = "") {
  return "{\"path_name\": \"" + name + "\", \"curve\": [{\"x\": 0, \"y\": 0, \"z\": 0}, {\"x\": 0, \"y\": 5, \"z\": 4}]," +
         "\"collision\": [{\"position\": {\"x\": " + std::to_string(x) +
         ", \"y\": 0, \"z\": 0}, \"size\": {\"x\": 2, \"y\": 2, \"z\": 2}}]" + extra + "}";
}

class AreaPathTest : public AreaFixture {
protected:
  AreaLoader* loaderWithPaths(const std::vector<AreaDescPathSpec>& paths) {
    AreaDescriptionSpec spec;
    spec.paths = paths;
    AreaLoader* loader = loadDescription(spec, point(0.0f, 0.0f, 0.0f));
    if (loader) loader->parseAreaDescription();
    return loader;
  }
};

TEST_F(AreaPathTest, DescriptionPathsAnswerTheHeroSideQueries) {
  AreaDescPathSpec a;
  a.name = "A";
  a.eventId = "EV_0010";
  a.teamId = "Team_3";  // not a team name: every team
  a.curve = {{0.0f, 0.0f, 0.0f}, {3.0f, 9.0f, 4.0f}, {6.0f, 0.0f, 0.0f}};
  a.boxes = {AreaDescPathBoxSpec{{0.0f, 0.0f, 0.0f}, {}, {2.0f, 2.0f, 2.0f}, false},
             AreaDescPathBoxSpec{{6.0f, 0.0f, 0.0f}, {}, {4.0f, 2.0f, 2.0f}, true}};
  AreaDescPathSpec b;
  b.name = "B";
  b.bossPath = true;
  b.curve = {{0.0f, 0.0f, 0.0f}};  // one point: boxes get no direction
  b.boxes = {AreaDescPathBoxSpec{{0.5f, 0.0f, 0.0f}, {}, {2.0f, 2.0f, 2.0f}, true}};
  AreaLoader* loader = loaderWithPaths({a, b});
  ASSERT_NE(loader, nullptr);
  ASSERT_EQ(loader->pathCount(), 2u);
  EXPECT_EQ(loader->getPathTeam(0), -1);
  EXPECT_EQ(loader->getPathTeam(1), 0);
  EXPECT_EQ(loader->getPathTeam(7), -1);
  EXPECT_STREQ(loader->getPathEventId(0), "EV_0010");
  EXPECT_EQ(loader->getPathEventId(1), nullptr);
  EXPECT_EQ(loader->getPathEventId(-1), nullptr);
  EXPECT_TRUE(loader->isBossPath(1));
  EXPECT_FALSE(loader->isBossPath(2));
  ASSERT_NE(loader->getPathPoints(0), nullptr);
  EXPECT_EQ(loader->getPathPoints(0)->count(), 3u);
  EXPECT_EQ(loader->getPathPoints(2), nullptr);

  // (0.5, 0, 0) lies in A's first box and B's: the later path wins.
  PathBoxHit hit = loader->findPathBoxAt(point(0.5f, 0.0f, 0.0f), false);
  EXPECT_EQ(hit.path, 1);
  EXPECT_TRUE(hit.end);
  loader->setPathEnabled("B", false);
  hit = loader->findPathBoxAt(point(0.5f, 0.0f, 0.0f), false);
  EXPECT_EQ(hit.path, 0);
  EXPECT_FALSE(hit.end);
  EXPECT_EQ(loader->findPathBoxAt(point(0.5f, 0.0f, 0.0f), true).path, 1);
  EXPECT_EQ(loader->findPathBoxAt(point(50.0f, 0.0f, 0.0f), true).path, -1);

  // The start box looks along +x into the curve (y dropped); its second
  // effect stands on the floor's edge toward the curve, half of x away.
  const PathBox& start = loader->getPath(0)->boxes[0];
  EXPECT_NEAR(start.firstEffectPosition.x, 0.0f, 1e-5f);
  EXPECT_NEAR(start.firstEffectPosition.y, -1.0f, 1e-5f);
  EXPECT_NEAR(start.secondEffectPosition.x, 0.6f, 1e-5f);  // (3, 4) normalised times 1
  EXPECT_NEAR(start.secondEffectPosition.z, 0.8f, 1e-5f);
  const PathBox& lone = loader->getPath(1)->boxes[0];
  EXPECT_NEAR(lone.secondEffectPosition.x, lone.firstEffectPosition.x, 1e-6f);
}

TEST_F(AreaPathTest, TheEventIdAndTheTeamDecideWhoMayUseAPath) {
  AreaLoader* loader = loaderWithPaths({});
  ASSERT_NE(loader, nullptr);
  loader->reloadPaths(("[" + jsonPath("p0", 0, ", \"event_id\": \"EV_001\"") + "," +
                       jsonPath("p1", 0, ", \"event_id\": \"EV_000\"") + "," +
                       jsonPath("p2", 0, ", \"event_id\": \"EV_01\"") + "," +
                       jsonPath("p3", 0, ", \"team_id\": \"Team_2\"") + "]")
                          .c_str());
  ASSERT_EQ(loader->pathCount(), 4u);
  const TeamActor team0(0), team1(1), team2(2);
  struct Case {
    std::int32_t path;
    const PlayerActor* actor;
    bool allowed;
  };
  const Case cases[] = {
      {0, &team0, false}, {0, &team1, true},  {0, &team2, true},  {1, &team0, true}, {1, &team1, false},
      {2, &team0, true},  {2, &team1, true},  {3, &team0, false}, {3, &team2, true}, {0, nullptr, true},
      {9, &team0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loader->isPathForTeam(c.path, c.actor), c.allowed) << c.path;
  }
}

TEST_F(AreaPathTest, SwitchingReloadingAndGates) {
  AreaLoader* loader = loaderWithPaths({});
  ASSERT_NE(loader, nullptr);
  const std::string twoBoxes =
      "{\"path_name\": \"gate\", \"team_id\": \"Team_1\", \"curve\": [{\"x\": 0, \"y\": 0, \"z\": 0},"
      "{\"x\": 0, \"y\": 0, \"z\": 10}], \"collision\": [{\"position\": {\"x\": 0, \"y\": 1, \"z\": 0}, "
      "\"size\": {\"x\": 2, \"y\": 6, \"z\": 4}}, {\"position\": {\"x\": 0, \"y\": 1, \"z\": 10}, "
      "\"size\": {\"x\": 2, \"y\": 2, \"z\": 2}, \"end\": true, \"use_effect_offset\": true, "
      "\"effect_position\": {\"x\": 7, \"y\": 8, \"z\": 9}, \"effect_rotation\": {\"x\": 0, \"y\": 90, \"z\": 0}}]}";
  const std::string threeBoxes =
      "{\"path_name\": \"three\", \"curve\": [], \"collision\": [{}, {}, {}]}";
  loader->reloadPaths(("[" + twoBoxes + "," + threeBoxes + "]").c_str());
  EXPECT_TRUE(noticeContains("[path] reload path ok"));
  ASSERT_EQ(loader->pathCount(), 2u);
  EXPECT_FLOAT_EQ(loader->getPath(0)->boxes[1].secondEffectPosition.x, 7.0f);
  EXPECT_NEAR(loader->getPath(0)->boxes[1].secondEffectRotation.y, 1.5707964f, 1e-6f);

  ovn::SimpleVector<PathGate> gates;
  loader->buildPathGates(gates);
  ASSERT_EQ(gates.count(), 1u);  // three boxes give no gate
  EXPECT_EQ(gates[0].team, 1);
  EXPECT_FLOAT_EQ(gates[0].ends[0].halfSize, 3.0f);
  EXPECT_FLOAT_EQ(gates[0].ends[1].centre.z, 10.0f);
  EXPECT_FLOAT_EQ(gates[0].ends[0].direction.z, 1.0f);
  EXPECT_FLOAT_EQ(gates[0].ends[1].direction.z, -1.0f);

  loader->setPathEnabled("nope", false);
  EXPECT_TRUE(noticeContains("Not Found Path: nope"));
  // A name far beyond the notice's buffer is cut in the notice only.
  loader->setPathEnabled(std::string(300, 'n').c_str(), false);
  loader->setPathEnabled("gate", false);
  EXPECT_FALSE(loader->getPath(0)->enabled);

  loader->reloadPaths("[{\"path_name\": ");
  EXPECT_TRUE(noticeContains("[path] path parse error"));
  EXPECT_EQ(loader->pathCount(), 2u);  // the old paths stay
  loader->reloadPaths(("[" + jsonPath(std::string(64, 'x'), 0) + "]").c_str());
  ASSERT_EQ(loader->pathCount(), 1u);
  EXPECT_STREQ(loader->getPath(0)->name, "");  // too long: refused, not cut
}

}  // namespace
}  // namespace vask::test
