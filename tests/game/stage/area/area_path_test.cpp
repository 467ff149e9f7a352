// Area paths: reading from the description and from JSON, the box search,
// the team rule, switching by name, gates, effect placement and the marker
// effects near the player.
#include <string>

#include "engine/effect/effect_manager.h"
#include "game/resource/effect_file_list.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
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
  const Vector4& getPlayerPosition() const override { return position; }
  bool isActorSuspended() const override { return false; }
  Vector4 position;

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

// The marker world: the effect manager, a resident list holding the two
// marker packages (or only some), the sound manager and the game task with
// a player of team 0.
class PathMarkerTest : public AreaPathTest {
protected:
  void SetUp() override {
    AreaPathTest::SetUp();
    ovn::EffectManager::create(64, 256, 32, false);
    EffectPool::createInstance();
    SoundManager::createInstance(&root_);
    GameTask::createInstance(&root_)->setPlayer(&player_);
  }
  void TearDown() override {
    root_.destroyChildren();
    EffectPool::destroyInstance();
    ovn::EffectManager::destroyInstance();
    AreaPathTest::TearDown();
  }
  void residentMarkers(const std::vector<const char*>& names) {
    EffectFileList list;
    for (const char* name : names) {
      addFile(std::string(name) + ".efp", {'E', 'F', 'P'});
      list.add(name, true, false);
    }
    EffectPool* pool = EffectPool::getInstance();
    const std::uint32_t id = pool->addResidentFromList("PathMarkers", list);
    for (int i = 0; i < 100 && pool->isLoading(id); ++i) settle();
  }
  // Path "p" runs along z from a start box at the origin (edge 2); its
  // second marker stands at (0, -1, 1), facing back into the box.
  AreaLoader* markerPaths(const std::string& extraPaths = "", const std::string& boxExtra = "") {
    AreaLoader* loader = loaderWithPaths({});
    if (!loader) return nullptr;
    const std::string path =
        "{\"path_name\": \"p\", \"curve\": [{\"x\": 0, \"y\": 0, \"z\": 0}, {\"x\": 0, \"y\": 0, \"z\": 500}],"
        "\"collision\": [{\"position\": {\"x\": 0, \"y\": 0, \"z\": 0}, \"size\": {\"x\": 2, \"y\": 2, \"z\": 2}" +
        boxExtra + "}]}";
    loader->reloadPaths(("[" + path + extraPaths + "]").c_str());
    return loader;
  }
  static const ovn::EffectPlayRequest* request(const AreaLoader* loader, std::int32_t id) {
    return ovn::EffectManager::getInstance()->findRequest(loader, id);
  }

  TeamActor player_{0};
};

TEST_F(PathMarkerTest, BoxesNearThePlayerShowTheirMarkersAndSound) {
  residentMarkers({"xg_com_092_10", "xg_com_092_00"});
  // A boss path and a path team 0 may not use, both over the same box.
  AreaLoader* loader = markerPaths(", " + jsonPath("boss", 0, ", \"is_boss_path\": true") + ", " +
                                   jsonPath("other", 0, ", \"event_id\": \"EV_001\""));
  ASSERT_NE(loader, nullptr);
  const PathBox& box = loader->getPath(0)->boxes[0];
  ASSERT_FLOAT_EQ(box.secondEffectPosition.z, 1.0f);
  SoundManager* sound = SoundManager::getInstance();

  // Exactly 90 units away: the box starts.
  player_.position = point(0.0f, -1.0f, 91.0f);
  loader->updatePathEffects();
  ASSERT_TRUE(box.active);
  const ovn::EffectPlayRequest* first = request(loader, box.firstEffectId);
  const ovn::EffectPlayRequest* second = request(loader, box.secondEffectId);
  ASSERT_TRUE(first && second);
  EXPECT_FLOAT_EQ(first->position[2], 0.0f);  // the floor's centre
  EXPECT_FLOAT_EQ(second->position[2], 1.0f);
  const SoundManager::CueRequest cue = sound->lastRequest();
  EXPECT_STREQ(cue.name, "BG_MONO_SECTOR");
  EXPECT_EQ(cue.sheet, SoundManager::kStageSheet);
  EXPECT_FLOAT_EQ(cue.volume, 1.0f);
  // Five units behind the marker, which faces back into the box (-z).
  EXPECT_NEAR(cue.position[0], 0.0f, 1e-5f);
  EXPECT_NEAR(cue.position[1], -1.0f, 1e-5f);
  EXPECT_NEAR(cue.position[2], 6.0f, 1e-5f);
  EXPECT_FALSE(loader->getPath(1)->boxes[0].active);  // boss path
  EXPECT_FALSE(loader->getPath(2)->boxes[0].active);  // not for team 0

  // A running box stops at that distance, softly while streaming runs.
  const std::int32_t secondId = box.secondEffectId;
  loader->updatePathEffects();
  EXPECT_FALSE(box.active);
  EXPECT_EQ(box.secondEffectId, -1);
  ASSERT_NE(request(loader, secondId), nullptr);
  EXPECT_EQ(request(loader, secondId)->currentFrame, ovn::EffectPlayRequest::kExpiring);

  // Without a player nothing starts; a running box keeps running.
  GameTask* game = GameTask::getInstance();
  game->setPlayer(nullptr);
  loader->updatePathEffects();
  EXPECT_FALSE(box.active);
  game->setPlayer(&player_);
  player_.position = point(0.0f, 0.0f, 10.0f);
  loader->updatePathEffects();
  ASSERT_TRUE(box.active);
  game->setPlayer(nullptr);
  loader->updatePathEffects();
  EXPECT_TRUE(box.active);
  game->setPlayer(&player_);

  // Streaming stopped: the markers go at once (not softly).
  const std::int32_t running = box.secondEffectId;
  post(AreaLoader::kMessageStopStreaming);
  messages_->dispatchMain(kFrame);
  loader->updatePathEffects();
  EXPECT_FALSE(box.active);
  EXPECT_EQ(request(loader, running), nullptr);
  post(AreaLoader::kMessageResumeStreaming);
  messages_->dispatchMain(kFrame);

  // Switched off, the path stops its box; reloading stops every box.
  loader->updatePathEffects();
  ASSERT_TRUE(box.active);
  loader->setPathEnabled("p", false);
  loader->updatePathEffects();
  EXPECT_FALSE(box.active);
  loader->setPathEnabled("p", true);
  loader->updatePathEffects();
  const std::int32_t reloaded = box.secondEffectId;
  loader->reloadPaths("[]");
  EXPECT_EQ(request(loader, reloaded), nullptr);
}

TEST_F(PathMarkerTest, TheSecondMarkerDecidesWhetherABoxTurnsActive) {
  struct Case {
    std::vector<const char*> resident;
    std::string boxExtra;
    bool active;
    bool firstPlays;
  };
  const Case cases[] = {
      {{"xg_com_092_10", "xg_com_092_00"}, ", \"disable_path_effect1\": true", true, false},
      {{"xg_com_092_00"}, "", true, false},
      {{"xg_com_092_10"}, "", false, false},  // nothing plays, not even the first marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxExtra + std::to_string(c.resident.size()));
    residentMarkers(c.resident);
    AreaLoader* loader = markerPaths("", c.boxExtra);
    ASSERT_NE(loader, nullptr);
    player_.position = point(0.0f, 0.0f, 5.0f);
    const std::uint32_t before = ovn::EffectManager::getInstance()->requestCount();
    loader->updatePathEffects();
    const PathBox& box = loader->getPath(0)->boxes[0];
    EXPECT_EQ(box.active, c.active);
    EXPECT_EQ(box.firstEffectId != -1, c.firstPlays);
    const std::uint32_t plays = (c.active ? 1u : 0u) + (c.firstPlays ? 1u : 0u);
    EXPECT_EQ(ovn::EffectManager::getInstance()->requestCount() - before, plays);
    loader->kill();
    frame();
    EffectPool::getInstance()->releaseResident(ovn::crc32String("PathMarkers"));
  }
}

}  // namespace
}  // namespace vask::test
