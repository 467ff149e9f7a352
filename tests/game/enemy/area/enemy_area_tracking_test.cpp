// The heroes' tracking over the areas' ranges and triggers, what a move
// wakes or stops on the enemy side, and the ranking of the spawn points
// around the player.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/load/loader.h"
#include "game/camera/camera_controller.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "platform/file/file.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/support/enemy_area_file_writer.h"

namespace vask::test::enemy_area_tracking_test {

using ovn::math::Vector4;

// SetUp adds area A's ranges before area B's, which makes B the later area when a hero stands in
// both.
constexpr std::int32_t kAreaA = 0x61;
constexpr std::int32_t kAreaB = 0x62;

// A hero with just what tracking looks at: class, flags, position and net index. The tracked
// argument sets the kActorPlayer flag, which is not the same as being the game's player; player()
// arranges that.
class Hero final : public ActorBase {
public:
  Hero(ovn::TaskBase* parent, bool tracked) : ActorBase(parent, "HERO", kCategoryHero) {
    classBits_ |= kClassHero;
    if (tracked) addActorFlags(kActorPlayer);
    addActorFlags(0x20);  // set up: ready
    setActive(true);
  }
  void registerStates() override {}
  std::int32_t getNetIndex() const override { return netIndex; }
  // With -1 the hero is owned by no network peer.
  std::int32_t netIndex = -1;
};

// Adds the game task, which knows the player's hero, and the areas to the enemy manager's fixture.
class EnemyAreaTrackingTest : public EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    game_ = GameTask::createInstance(root_);
    areas_ = EnemyAreaManager::createInstance(root_);
    ASSERT_NE(areas_, nullptr);
    // Area A: sub-area 0 around the origin (normal), sub-area 1 around
    // (10, 0) (shoot only); area B: sub-area 2 around (10, 0).
    addAreaCircle(*areas_, kAreaA, 0, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 8.0f);
    // On the x axis sub-area 0 covers -8 to 8 and this one 5 to 15, the same as area B's circle.
    // So x = 7 lies in all three, 12 in the last two and -3 in the first alone.
    addAreaCircle(*areas_, kAreaA, 1, Vector4{10.0f, 0.0f, 0.0f, 0.0f}, 5.0f, RANGE_SHOOT_ONLY);
    addAreaCircle(*areas_, kAreaB, 2, Vector4{10.0f, 0.0f, 0.0f, 0.0f}, 5.0f);
  }
  Hero* hero(const Vector4& at, bool tracked = true) {
    auto* made = new ("Hero") Hero(root_, tracked);
    made->setPosition(at);
    return made;
  }
  // Makes a tracked hero and names it the game's player, which is what playerInside and attackable
  // depend on.
  Hero* player(const Vector4& at) {
    Hero* made = hero(at);
    game_->setPlayer(made);
    return made;
  }
  // The result is dereferenced unchecked, so the sub-area must exist already.
  EnemySubArea& sub(std::int32_t areaId, std::int32_t index) {
    return *areas_->findSubAreaByMask(areaId, 1u << index);
  }

  GameTask* game_ = nullptr;
  EnemyAreaManager* areas_ = nullptr;
};

TEST_F(EnemyAreaTrackingTest, AHeroCollectsTheBitsOfEveryRangeAndTheLaterAreaWinsItsId) {
  Hero* other = hero(Vector4{7.0f, 3.0f, 0.0f, 0.0f});  // in A:0, A:1 and B:2; height ignored
  Hero* untracked = hero(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, false);
  // This hero stands inside sub-area 0 but is given other values first, so that any tracking of it
  // would show.
  untracked->setArea(0x77, 0x40);
  areas_->trackHeroes();
  EXPECT_EQ(other->getAreaId(), kAreaB);
  // The mask joins bits 0 and 1 of area A with bit 2 of area B, although the hero keeps a single
  // area id.
  EXPECT_EQ(other->getAreaMask(), 0x7u);
  EXPECT_EQ(untracked->getAreaId(), 0x77);  // left as it was
  EXPECT_TRUE(sub(kAreaA, 0).heroHasEntered);
  EXPECT_TRUE(sub(kAreaB, 2).heroHasEntered);
  EXPECT_FALSE(sub(kAreaA, 0).playerInside);  // not the player's hero
  EXPECT_TRUE(areas_->findArea(kAreaA)->heroInside);

  other->setPosition(Vector4{100.0f, 0.0f, 0.0f, 0.0f});
  // Leaving the ranges resets the hero to id -1 and mask 0. On the area, heroInside follows the
  // current pass and the earlier value moves to heroInsideLastFrame, while heroHasEntered stays.
  areas_->trackHeroes();
  EXPECT_EQ(other->getAreaId(), -1);
  EXPECT_EQ(other->getAreaMask(), 0u);
  EXPECT_TRUE(sub(kAreaA, 0).heroHasEntered);  // latched
  EXPECT_FALSE(areas_->findArea(kAreaA)->heroInside);
  EXPECT_TRUE(areas_->findArea(kAreaA)->heroInsideLastFrame);
}

TEST_F(EnemyAreaTrackingTest, OnlineThePlayerAndTheNetworkOwnedHeroesAreTracked) {
  NetTask::setStageOnlineQuery([] { return true; });
  Hero* me = player(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  // Without the flag, being the game's player must be enough to be tracked online.
  me->removeActorFlags(ActorBase::kActorPlayer);
  Hero* remote = hero(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, false);
  remote->netIndex = 2;
  Hero* local = hero(Vector4{0.0f, 0.0f, 0.0f, 0.0f});  // flagged, but owned by no peer
  areas_->trackHeroes();
  // The query is static and would otherwise still answer online in later tests.
  NetTask::setStageOnlineQuery(nullptr);
  EXPECT_EQ(me->getAreaId(), kAreaA);
  EXPECT_EQ(remote->getAreaId(), kAreaA);
  EXPECT_EQ(local->getAreaId(), -1);
  EXPECT_EQ(local->getAreaMask(), 0u);
}

// The player's marks are worked out anew at each move: playerInside is cleared on leaving, unlike
// heroHasEntered, and a shoot only range sets playerInside without attackable.
TEST_F(EnemyAreaTrackingTest, ThePlayerIsAttackableOnlyOutsideShootOnlyRanges) {
  Hero* me = player(Vector4{12.0f, 0.0f, 0.0f, 0.0f});  // A:1 (shoot only) and B:2
  areas_->trackHeroes();
  EXPECT_TRUE(sub(kAreaA, 1).playerInside);
  EXPECT_FALSE(sub(kAreaA, 1).attackable);
  EXPECT_TRUE(sub(kAreaB, 2).attackable);
  EXPECT_FALSE(sub(kAreaA, 1).heroHasEntered);  // the player's marks are its own

  me->setPosition(Vector4{-3.0f, 0.0f, 0.0f, 0.0f});
  areas_->trackHeroes();
  EXPECT_FALSE(sub(kAreaA, 1).playerInside);
  EXPECT_TRUE(sub(kAreaA, 0).playerInside);
  EXPECT_TRUE(sub(kAreaA, 0).attackable);
  EXPECT_EQ(areas_->findPlayerSubArea(), &sub(kAreaA, 0));

  // The square spans x -2 to 2 and z 28 to 32, away from the circles. It is added twice with
  // different kinds, so the player at (1, 30) is inside both at once. A height of 40 does not
  // matter.
  ovn::SimpleVector<Vector4> square;
  square.push(Vector4{-2.0f, 0.0f, 28.0f, 0.0f});
  square.push(Vector4{2.0f, 0.0f, 28.0f, 0.0f});
  square.push(Vector4{2.0f, 0.0f, 32.0f, 0.0f});
  square.push(Vector4{-2.0f, 0.0f, 32.0f, 0.0f});
  areas_->addSubArea(kAreaA, 3);
  areas_->addRangePolygon(kAreaA, 3, square, RANGE_SHOOT_ONLY);
  areas_->addRangePolygon(kAreaA, 3, square, RANGE_NORMAL);
  me->setPosition(Vector4{1.0f, 40.0f, 30.0f, 0.0f});
  areas_->trackHeroes();
  EXPECT_EQ(me->getAreaMask(), 0x8u);
  EXPECT_TRUE(sub(kAreaA, 3).playerInside);
  EXPECT_TRUE(sub(kAreaA, 3).attackable);  // the second polygon is not shoot only
}

TEST_F(EnemyAreaTrackingTest, MovesStartEngageTimersAndOnlyNeverEnteredSubAreasStopThem) {
  Hero* me = player(Vector4{-3.0f, 0.0f, 0.0f, 0.0f});  // A:0
  Hero* other = hero(Vector4{12.0f, 0.0f, 0.0f, 0.0f});  // A:1 and B:2
  // The player's move starts the timer of sub-area 0, mask 0x1, and the other hero's move that of
  // area B's sub-area 2, mask 0x4.
  areas_->trackHeroes();
  EXPECT_TRUE(manager->hasEngageTimer(kAreaA, 0x1));
  EXPECT_TRUE(manager->hasEngageTimer(kAreaB, 0x4));

  me->setPosition(Vector4{100.0f, 0.0f, 0.0f, 0.0f});
  other->setPosition(Vector4{100.0f, 0.0f, 0.0f, 0.0f});
  // Sub-area 0 held the player alone, so its heroHasEntered was never set and its timer stops. The
  // other hero did set it in area B, and that mark keeps the timer running after he leaves.
  areas_->trackHeroes();
  EXPECT_FALSE(manager->hasEngageTimer(kAreaA, 0x1));  // only the player was there
  EXPECT_TRUE(manager->hasEngageTimer(kAreaB, 0x4));   // a hero entered: never deactivated
  EXPECT_TRUE(sub(kAreaA, 1).heroHasEntered);
}

TEST_F(EnemyAreaTrackingTest, TriggersLatchBitZeroAndItsValue) {
  // The value takes 33 bits, so a cut to 32 would show. The second circle lies over the first with
  // bit 3 and value 7, and neither its bit nor its value may end up in the sub-area.
  areas_->addTriggerCircle(kAreaA, 0x1, 0, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 2.0f, 0x123456789LL);
  areas_->addTriggerCircle(kAreaA, 0x1, 3, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 2.0f, 7);
  Hero* me = player(Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  areas_->trackHeroes();
  EXPECT_EQ(sub(kAreaA, 0).triggerWord, 0x1u);  // bit 3 is not stored back
  EXPECT_EQ(sub(kAreaA, 0).triggerValue, 0x123456789LL);
  // At x = 5 the player is still in sub-area 0 but outside the trigger's radius of 2: the value
  // falls back to 0 while the bit stays.
  me->setPosition(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  areas_->trackHeroes();
  EXPECT_EQ(sub(kAreaA, 0).triggerWord, 0x1u);  // latched
  EXPECT_EQ(sub(kAreaA, 0).triggerValue, 0);
}

TEST_F(EnemyAreaTrackingTest, TheFirstEntryIntoAnAreaSnapsItsWayPointsAndOpenRequestsAreTaken) {
  EnemySubArea& zero = sub(kAreaA, 0);
  // A limit of 2 with 1 target present leaves one slot for the two requests. The one of order 2
  // gets it although the one of order 5 was made first; both stay in the list, and taken tells
  // them apart.
  zero.targetExistLimit = 2;
  zero.targetCount = 1;
  areas_->requestSpawnSlot(kAreaA, 0x1, 5, 1, Vector4{});
  areas_->requestSpawnSlot(kAreaA, 0x1, 2, 2, Vector4{});
  player(Vector4{-3.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_FALSE(areas_->findArea(kAreaA)->groundSnapped);
  areas_->trackHeroes();
  EXPECT_TRUE(areas_->findArea(kAreaA)->groundSnapped);
  EXPECT_FALSE(areas_->findArea(kAreaB)->groundSnapped);
  ASSERT_EQ(zero.spawnRequests.count(), 2u);
  EXPECT_EQ(zero.spawnRequests[0].taken, 0);  // one open slot: the smallest order
  EXPECT_EQ(zero.spawnRequests[1].taken, 1);
}

TEST_F(EnemyAreaTrackingTest, WhileAnEventStopsTheEnemiesAMoveWakesNothing) {
  manager->setEventStop(true);
  Hero* me = player(Vector4{-3.0f, 0.0f, 0.0f, 0.0f});
  areas_->trackHeroes();
  EXPECT_EQ(me->getAreaId(), kAreaA);  // still tracked
  // The event stop blocks the effects of the move, the timers and the way point snapping, but not
  // the hero's own area id and mask.
  EXPECT_EQ(manager->getEngageTimerCount(), 0);
  EXPECT_FALSE(areas_->findArea(kAreaA)->groundSnapped);
}

TEST_F(EnemyAreaTrackingTest, WhileTheEnemiesAreFrozenTheFrameTracksNoHero) {
  Hero* me = player(Vector4{-3.0f, 0.0f, 0.0f, 0.0f});
  manager->freezeEnemies();
  // The frozen frame leaves the hero's id at its initial -1. The same call after unfreezing tracks
  // him, so the freeze alone made the difference.
  areas_->execute(0.0f);
  EXPECT_EQ(me->getAreaId(), -1);
  manager->unfreezeEnemies();
  areas_->execute(0.0f);
  EXPECT_EQ(me->getAreaId(), kAreaA);
}

TEST_F(EnemyAreaTrackingTest, TheLoadStepTracksTheHeroesOnceTheAreaFileIsRead) {
  constexpr std::int32_t kLoaded = 0x70;
  ovn::Loader::create();
  ovn::test::EnmySubArea subArea;
  subArea.index = "4";
  subArea.rangeCircles = {{{50.0f, 0.0f, 0.0f}, 5.0f}};
  const std::string file = ovn::test::writeEnemyAreaFile({subArea});
  platform::file::addMemoryFile("area/t.enmy", file.data(), file.size());
  // The load step refuses to run without an active enemy manager.
  manager->setFlags(ovn::TaskBase::kFlagActive);
  Hero* me = player(Vector4{51.0f, 0.0f, 0.0f, 0.0f});
  areas_->setSubArea(kLoaded);
  // No way point file is requested for this area, and the load still completes.
  areas_->requestAreaFile(kLoaded, "area/t.enmy");
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  // The player stands 1 from the centre of the file's circle. trackHeroes is not called here, so
  // the id and mask below come from the load step itself; index 4 gives mask 0x10.
  EXPECT_TRUE(areas_->updateAreaLoad(kLoaded, areas_->findArea(kLoaded)));
  EXPECT_EQ(me->getAreaId(), kLoaded);
  EXPECT_EQ(me->getAreaMask(), 0x10u);
  EXPECT_TRUE(sub(kLoaded, 4).playerInside);
  areas_->removeArea(kLoaded);  // its file handle goes before the loader
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
}

class SpawnPointRankingTest : public EnemyAreaTrackingTest {
protected:
  // The player at the origin facing +z, inside sub-area 0 of area A.
  void SetUp() override {
    EnemyAreaTrackingTest::SetUp();
    player(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    // Ranking works on the sub-area that holds the player, and tracking is what marks it, so this
    // has to run before any ranking.
    areas_->trackHeroes();
    ASSERT_EQ(areas_->findPlayerSubArea(), &sub(kAreaA, 0));
  }
  void add(float x, float z) { areas_->addSpawnPoint(kAreaA, 0x1, "", Vector4{x, 0.0f, z, 0.0f}, false); }
  // The usable marks of the points in order, as '1' and '.'.
  std::string marks() {
    std::string out;
    for (const EnemySpawnPoint& point : sub(kAreaA, 0).spawnPoints) out += point.usable ? '1' : '.';
    return out;
  }
};

TEST_F(SpawnPointRankingTest, TheNineNearestOfTwelvePointsAheadAreMarked) {
  // The points are added farthest first, z from 24 down to 13. Nine are marked, z 21 to 13, and
  // the first three stay unmarked, so the choice goes by distance and not by list order.
  for (std::int32_t i = 0; i < 12; ++i) add(0.0f, 24.0f - static_cast<float>(i));  // d² from 576 down to 169
  areas_->rankSpawnPoints();
  EXPECT_EQ(marks(), "...111111111");
}

// At most nine points are marked, and nine beside the player compete for the places. A case's
// point is marked if its bucket comes before theirs: 20 ahead wins although they are just 12 to 16
// away, while 1 ahead loses although it is nearest.
TEST_F(SpawnPointRankingTest, BucketsGoAheadThenBesideThenFartherThenVeryNear) {
  struct Case {
    const char* name;
    Vector4 points[3];
    std::int32_t count;
    const char* marked;
  };
  // Nine points to the side fill the count after the ones ranked before them.
  const Case cases[] = {
      {"exactly 10 ahead is ahead, not very near", {{0, 0, 10, 0}, {0, 0, 9.9f, 0}}, 2, "1."},
      {"ahead before beside", {{0, 0, 20, 0}}, 1, "1"},
      {"farther comes after beside", {{0, 0, 30, 0}}, 1, "."},
      {"behind beyond 20 is farther", {{0, 0, -21, 0}}, 1, "."},
      {"very near comes last", {{0, 0, 1, 0}}, 1, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sub(kAreaA, 0).spawnPoints.clear();
    // The case's points go in first, so the start of the marks string belongs to them.
    for (std::int32_t i = 0; i < c.count; ++i) add(c.points[i].x, c.points[i].z);
    for (std::int32_t i = 0; i < 9; ++i) add(-12.0f - static_cast<float>(i) * 0.5f, 0.0f);  // beside, d² < 400
    areas_->rankSpawnPoints();
    const std::string all = marks();
    EXPECT_EQ(all.substr(0, static_cast<std::size_t>(c.count)), c.marked);
    std::size_t total = 0;
    for (char mark : all) total += mark == '1' ? 1u : 0u;
    // The total stays nine: when a case's point gets a mark, a point beside the player loses one.
    EXPECT_EQ(total, 9u);
  }
}

TEST_F(SpawnPointRankingTest, TheCamerasViewDirectionIsTheFacing) {
  add(0.0f, -20.0f);  // behind the player's +z facing, ahead of the camera's -z view
  for (std::int32_t i = 0; i < 9; ++i) add(-12.0f - static_cast<float>(i) * 0.5f, 0.0f);  // beside, nearer
  // No camera exists yet, so the player's own facing is used.
  areas_->rankSpawnPoints();
  EXPECT_EQ(marks().substr(0, 1), ".");  // beside it: the tenth of its bucket
  CameraController::createInstance(root_);
  ASSERT_NE(CameraController::getInstance(), nullptr);
  // Looking from (0, 5, 10) to the origin gives a view towards -z. The point at z = -20 is now
  // ahead and ranks first, and the farthest of the others, at x = -16, drops out.
  CameraController::getInstance()->setViewEyeAndTarget(Vector4{0.0f, 5.0f, 10.0f, 0.0f}, Vector4{}, 0);
  areas_->rankSpawnPoints();
  EXPECT_EQ(marks(), "111111111.");
}

TEST_F(SpawnPointRankingTest, AWarpHoleDisablesThePlayersSubAreaPointsWithinItsReachInXAndZ) {
  add(3.0f, 0.0f);
  // This point lies exactly at the reach of 3.5 and is disabled, so the limit itself is included.
  add(0.0f, 3.5f);
  add(2.5f, 2.5f);  // 3.54 away
  areas_->addSpawnPoint(kAreaA, 0x1, "", Vector4{1.0f, 40.0f, 0.0f, 0.0f}, false);  // height does not count
  areas_->addSpawnPoint(kAreaA, 0x2, "", Vector4{1.0f, 0.0f, 0.0f, 0.0f}, false);  // another sub-area
  areas_->disableSpawnPointsNear(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 3.5f);
  std::string disabled;
  for (const EnemySpawnPoint& point : sub(kAreaA, 0).spawnPoints) disabled += point.disabled ? '1' : '.';
  EXPECT_EQ(disabled, "11.1");
  EXPECT_FALSE(sub(kAreaA, 1).spawnPoints[0].disabled);
}

TEST_F(SpawnPointRankingTest, DisabledPointsAreSkippedAndKeepTheirMark) {
  add(0.0f, 15.0f);
  add(0.0f, 16.0f);
  // Both fields are set by hand: the point is disabled but carries a mark from before.
  sub(kAreaA, 0).spawnPoints[0].disabled = 1;
  sub(kAreaA, 0).spawnPoints[0].usable = 1;
  areas_->rankSpawnPoints();
  EXPECT_EQ(marks(), "11");
  // With the mark cleared, ranking does not set it again. It neither grants nor removes marks on
  // disabled points, so usable alone does not tell that a point is enabled.
  sub(kAreaA, 0).spawnPoints[0].usable = 0;
  areas_->rankSpawnPoints();
  EXPECT_EQ(marks(), ".1");
}

}  // namespace vask::test::enemy_area_tracking_test
