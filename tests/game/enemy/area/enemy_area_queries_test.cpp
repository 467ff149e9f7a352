// The enemy area manager's records and the questions other parts of the
// game ask it: where a point lies, which sub-areas hold the player, the
// spawn points and the areas' height ranges; and the areas' load step.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/area/area_enemy_link.h"
#include "platform/file/file.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "tests/support/enemy_area_file_writer.h"
#include "tests/support/way_point_file_writer.h"

namespace vask::test::enemy_area_queries_test {

using ovn::math::Vector4;

// SetUp registers this area before each test. The tests use 0x99 as an id with no record, so calls
// with it show the not-found answers.
constexpr std::int32_t kArea = 0x51;

// The records are filled by hand here: no loader and no enemy manager is created, so the answers
// follow from the sub-areas, ranges and points that a test adds itself.
class EnemyAreaQueriesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    areas_ = EnemyAreaManager::createInstance(&root_);
    ASSERT_NE(areas_, nullptr);
    areas_->setSubArea(kArea);
  }
  void TearDown() override {
    // The area manager is a child of root_, so this takes it down while the error messages still
    // exist.
    root_.destroyChildren();
    ovn::ErrorMessage::destroy();
  }
  // Looks the sub-area up before adding it, so one index can be asked for repeatedly without a
  // second record. The index must be 0 to 31: addSubArea gives null outside that, and the callers
  // use the result unchecked.
  EnemySubArea* sub(std::int32_t index) {
    EnemySubArea* found = areas_->findSubAreaByMask(kArea, 1u << index);
    return found ? found : areas_->addSubArea(kArea, index);
  }
  // A square of side 2 * half around centre, at height y.
  void addSquare(std::int32_t index, float cx, float cz, float half, float y) {
    // The range record is built directly, so vertices, centre and radius have to agree by hand.
    // For centre (100, 0) and half 10 the corners run from (90, -10) round to (90, 10).
    RangePolygon polygon;
    static constexpr float kCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const auto& corner : kCorners) {
      polygon.vertices.push(Vector4{cx + corner[0] * half, y, cz + corner[1] * half, 0.0f});
    }
    polygon.centre = Vector4{cx, y, cz, 0.0f};
    // The corners lie about 1.414 * half from the centre, so this circle encloses the square: 15
    // against 14.14 for half 10.
    polygon.radius = half * 1.5f;
    sub(index)->rangePolygons.push(polygon);
  }
  // Stores the point in its sub-area, creating that if needed. The result refers to the stored
  // element and not to the local one, because tests compare its address with the pointer a query
  // returns.
  EnemySpawnPoint& addPoint(std::int32_t index, const Vector4& position, const char* name = "") {
    EnemySpawnPoint point;
    point.position = position;
    point.nameId = *name ? ovn::crc32String(name) : 0;
    point.areaId = kArea;
    point.subAreaIndex = index;
    EnemySubArea* subArea = sub(index);
    subArea->spawnPoints.push(point);
    return subArea->spawnPoints[subArea->spawnPoints.count() - 1];
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  EnemyAreaManager* areas_ = nullptr;
};

TEST_F(EnemyAreaQueriesTest, AnAreaHasOneRecordAndSubAreasOnlyForIndices0To31) {
  // SetUp has announced this area already; the second call must find that record, so the count
  // stays 1.
  areas_->setSubArea(kArea);
  EXPECT_EQ(areas_->areaCount(), 1u);
  // An index stands for a bit of a 32-bit mask, so 32 and -1 have no place in it. An area without
  // a record is refused as well.
  EXPECT_EQ(areas_->addSubArea(kArea, 32), nullptr);
  EXPECT_EQ(areas_->addSubArea(kArea, -1), nullptr);
  EXPECT_EQ(areas_->addSubArea(0x99, 0), nullptr);
  EnemySubArea* first = areas_->addSubArea(kArea, 3);
  EnemySubArea* second = areas_->addSubArea(kArea, 5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->active, 1);
  // The mask 0x28 is bits 3 and 5 and matches both sub-areas; 0x20 is bit 5 alone.
  EXPECT_EQ(areas_->findSubAreaByMask(kArea, 0x28), first);  // the first in list order
  EXPECT_EQ(areas_->findSubAreaByMask(kArea, 0x20), second);
  EXPECT_EQ(areas_->findSubAreaByMask(kArea, 0x1), nullptr);
  // Despite its name, findSubArea gives the area's record, the same pointer as findArea.
  EXPECT_EQ(areas_->findSubArea(kArea), areas_->findArea(kArea));
  areas_->removeArea(kArea);
  EXPECT_FALSE(areas_->hasArea(kArea));
  EXPECT_EQ(areas_->findSubAreaByMask(kArea, 0x28), nullptr);
}

TEST_F(EnemyAreaQueriesTest, OneInstanceLivesUntilItIsDestroyed) {
  EXPECT_EQ(EnemyAreaManager::createInstance(&root_), areas_);
  EXPECT_EQ(EnemyAreaManager::getInstance(), areas_);
  // The instance is given up at once, but the object stays readable and marked dead, so a new
  // manager can be created while areas_ still points to the old one.
  EnemyAreaManager::destroy();
  EXPECT_EQ(EnemyAreaManager::getInstance(), nullptr);
  EXPECT_TRUE(areas_->isDead());
  EnemyAreaManager* next = EnemyAreaManager::createInstance(&root_);
  EXPECT_NE(next, nullptr);
  EXPECT_EQ(EnemyAreaManager::getInstance(), next);
}

TEST_F(EnemyAreaQueriesTest, TheAreaResourcesReachTheRecordsThroughTheLink) {
  AreaEnemyLink& link = EnemyAreaManager::areaLink();
  link.setSubArea(0x77);
  ASSERT_TRUE(areas_->hasArea(0x77));
  EXPECT_TRUE(link.hasSubArea(0x77));
  // No loader exists in this fixture, so what shows here comes from the request itself: the
  // LOADING state and the stored path.
  link.loadEnemyFile(0x77, "area/a.enmy");
  link.loadWayPointFile(0x77, "area/a.wp");
  const EnemyArea* area = areas_->findArea(0x77);
  EXPECT_EQ(area->areaFileState, AreaFileState::LOADING);
  EXPECT_EQ(area->wayPointFileState, AreaFileState::LOADING);
  EXPECT_STREQ(areas_->enemyFilePath(0x77), "area/a.enmy");
  // This is true while the file is still LOADING, so it does not tell that way points were read;
  // getWayPointCount tells that.
  EXPECT_TRUE(areas_->hasWayPoints(0x77));
  link.removeSubArea(0x77);
  EXPECT_FALSE(link.hasSubArea(0x77));
  // An area that is gone gives an empty path, not null.
  EXPECT_STREQ(areas_->enemyFilePath(0x77), "");
}

// A circle of radius 10 centred at height 20 and a square of half side 10
// centred at height 50, in sub-areas 2 and 4.
TEST_F(EnemyAreaQueriesTest, WhereAPointLiesFollowsEachQuerysHeightMargin) {
  addAreaCircle(*areas_, kArea, 2, Vector4{0.0f, 20.0f, 0.0f, 0.0f}, 10.0f);
  addSquare(4, 100.0f, 0.0f, 10.0f, 50.0f);
  // The three queries differ in height. findSubAreaAt ignores it: (3, 14, 3) is about 4.2 from the
  // axis and is found although 6 below. findSubAreaIndexAt takes a circle 4 below but not 6, and a
  // polygon 10 below but not 31. isInSubAreaRange refuses the polygon already at 10 below. The rim
  // case shows that a distance equal to the radius is outside.
  const struct Case {
    const char* what;
    Vector4 point;
    std::int32_t foundIndex;  // findSubAreaAt, -1 for not found
    std::int32_t indexAt;     // findSubAreaIndexAt
    bool inSubAreaRange;      // isInSubAreaRange for the found sub-area
  } cases[] = {
      {"circle, level", {3.0f, 20.0f, 3.0f, 0.0f}, 2, 2, true},
      {"circle, 4 below", {3.0f, 16.0f, 3.0f, 0.0f}, 2, 2, true},
      {"circle, 6 below", {3.0f, 14.0f, 3.0f, 0.0f}, 2, -1, false},
      {"circle, on the rim", {10.0f, 20.0f, 0.0f, 0.0f}, -1, -1, false},
      {"polygon, 10 below", {105.0f, 40.0f, -5.0f, 0.0f}, 4, 4, false},
      {"polygon, 31 below", {105.0f, 19.0f, -5.0f, 0.0f}, 4, -1, false},
      {"polygon, above", {95.0f, 80.0f, 9.0f, 0.0f}, 4, 4, true},
      {"beside both", {50.0f, 20.0f, 0.0f, 0.0f}, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The value -7 is neither an area, an index nor the -1 of a miss, so it shows that a failed
    // search leaves both outputs untouched.
    std::int32_t area = -7;
    std::int32_t index = -7;
    EXPECT_EQ(areas_->findSubAreaAt(c.point, area, index), c.foundIndex >= 0);
    EXPECT_EQ(area, c.foundIndex >= 0 ? kArea : -7);
    EXPECT_EQ(index, c.foundIndex >= 0 ? c.foundIndex : -7);
    EXPECT_EQ(areas_->findSubAreaIndexAt(c.point), c.indexAt);
    // A miss has index -1, which cannot be used as a shift count.
    if (c.foundIndex >= 0) {
      EXPECT_EQ(areas_->isInSubAreaRange(kArea, 1u << c.foundIndex, c.point), c.inSubAreaRange);
    }
  }
  EXPECT_FALSE(areas_->isInSubAreaRange(0x99, 0xFFFFFFFFu, Vector4{}));
  // The point is the centre of sub-area 2's circle, but the mask asks for sub-area 0, which does
  // not exist: a range counts just for the sub-areas the mask names.
  EXPECT_FALSE(areas_->isInSubAreaRange(kArea, 0x1, Vector4{0.0f, 20.0f, 0.0f, 0.0f}));
}

TEST_F(EnemyAreaQueriesTest, PlayerAttackableAndTriggerStatesReadTheMasksSubAreas) {
  sub(0);
  sub(1)->heroHasEntered = true;
  sub(2)->attackable = true;
  sub(3)->triggerWord = 0x1;
  EnemyArea* area = areas_->findArea(kArea);
  // With mask -1 the answer follows the area's heroInside flag. Sub-area 1 has been entered by a
  // hero, and the last argument allows that to count, yet the answer is false until the flag is
  // set.
  EXPECT_FALSE(areas_->isPlayerInSubAreas(kArea, -1, true));  // no hero in the area
  area->heroInside = true;
  EXPECT_TRUE(areas_->isPlayerInSubAreas(kArea, -1, false));
  // Mask 0x3 looks at sub-areas 0 and 1. Neither holds the player, so the result turns true only
  // when the last argument lets heroHasEntered of sub-area 1 count.
  EXPECT_FALSE(areas_->isPlayerInSubAreas(kArea, 0x3, false));
  EXPECT_TRUE(areas_->isPlayerInSubAreas(kArea, 0x3, true));
  sub(0)->playerInside = true;
  EXPECT_TRUE(areas_->isPlayerInSubAreas(kArea, 0x1, false));
  EXPECT_EQ(areas_->findPlayerSubArea(), sub(0));

  EXPECT_FALSE(areas_->isAttackableSubArea(0x99, -1));
  // One attackable sub-area in the mask is enough: -1 and 0x6 include sub-area 2, while 0x3 does
  // not.
  EXPECT_TRUE(areas_->isAttackableSubArea(kArea, -1));
  EXPECT_FALSE(areas_->isAttackableSubArea(kArea, 0x3));
  EXPECT_TRUE(areas_->isAttackableSubArea(kArea, 0x6));

  EXPECT_TRUE(areas_->isTriggerSet(kArea, 0xF, 0));
  EXPECT_FALSE(areas_->isTriggerSet(kArea, 0xF, 1));
  // A trigger number as high as 40 reads as not set instead of wrapping round to a low bit.
  EXPECT_FALSE(areas_->isTriggerSet(kArea, 0xF, 40));
  // The trigger bit stays set, but an inactive sub-area no longer counts.
  sub(3)->active = 0;
  EXPECT_FALSE(areas_->isTriggerSet(kArea, 0xF, 0));
}

TEST_F(EnemyAreaQueriesTest, SpawnPointsAreFoundByDistanceAndByName) {
  // From the origin the points are 20, 5, 5 and 4 away in the order they are added. The two named
  // gate tie on distance and on name, and both searches must give the one added first.
  const EnemySpawnPoint& far = addPoint(0, Vector4{0.0f, 0.0f, 20.0f, 0.0f}, "far");
  const EnemySpawnPoint& tieFirst = addPoint(1, Vector4{5.0f, 0.0f, 0.0f, 0.0f}, "gate");
  addPoint(1, Vector4{-5.0f, 0.0f, 0.0f, 0.0f}, "gate");
  const EnemySpawnPoint& high = addPoint(0, Vector4{0.0f, 4.0f, 0.0f, 0.0f});
  const Vector4 origin{};
  EXPECT_EQ(areas_->findNearestSpawnPoint(kArea, origin), &high);  // height counts
  EXPECT_EQ(areas_->findNearestSpawnPointInSubArea(kArea, 0x2, origin), &tieFirst);
  // Seen from z = 30, far is 10 away and high about 30.3, so the order turns round within the same
  // sub-area.
  EXPECT_EQ(areas_->findNearestSpawnPointInSubArea(kArea, 0x1, Vector4{0.0f, 0.0f, 30.0f, 0.0f}), &far);
  EXPECT_EQ(areas_->findNearestSpawnPointInSubArea(kArea, 0x4, origin), nullptr);
  EXPECT_EQ(areas_->findSpawnPointByName(kArea, ovn::crc32String("gate")), &tieFirst);
  EXPECT_EQ(areas_->findSpawnPointByName(kArea, ovn::crc32String("none")), nullptr);
  EXPECT_EQ(areas_->findNearestSpawnPoint(0x99, origin), nullptr);
  // The pick is random, so the loop checks what must hold for any draw: a point is found and it
  // belongs to the area.
  for (int draw = 0; draw < 20; ++draw) {
    const EnemySpawnPoint* picked = areas_->pickRandomSpawnPoint(kArea);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->areaId, kArea);
  }
  areas_->setSubArea(0x52);
  EXPECT_EQ(areas_->pickRandomSpawnPoint(0x52), nullptr);  // no sub-areas
  areas_->addSubArea(0x52, 0);
  EXPECT_EQ(areas_->pickRandomSpawnPoint(0x52), nullptr);  // no points
}

TEST_F(EnemyAreaQueriesTest, HeightRangesSpanTheSpawnPointsLess10AndPlus50) {
  // One point goes to sub-area 0 and two to sub-area 1, all at height 12, which gives 12 - 10 = 2
  // and 12 + 50 = 62.
  for (float x : {0.0f, 10.0f, 20.0f}) addPoint(x > 5.0f ? 1 : 0, Vector4{x, 12.0f, 0.0f, 0.0f});
  areas_->setSubArea(0x52);
  areas_->addSubArea(0x52, 0);  // a sub-area without spawn points
  areas_->computeAreaHeightRanges();
  const struct Case {
    std::int32_t area;
    float low;
    float high;
  } cases[] = {{kArea, 2.0f, 62.0f}, {0x52, -600.0f, 600.0f}, {0x99, -600.0f, 600.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    EXPECT_EQ(areas_->getAreaHeightRange(c.area).low, c.low);
    EXPECT_EQ(areas_->getAreaHeightRange(c.area).high, c.high);
  }
  // The new lowest point gives -30 - 10 = -40. The highest is still at 12, so the upper end stays
  // 62.
  addPoint(0, Vector4{0.0f, -30.0f, 0.0f, 0.0f});
  areas_->computeAreaHeightRanges();  // replaces the stored range
  EXPECT_EQ(areas_->getAreaHeightRange(kArea).low, -40.0f);
  EXPECT_EQ(areas_->getAreaHeightRange(kArea).high, 62.0f);
}

}  // namespace vask::test::enemy_area_queries_test

namespace vask::test::enemy_area_load_test {

using ovn::math::Vector4;

constexpr std::int32_t kArea = 0x61;

// The files come from memory and the loader advances only in pump, so a test decides which file
// has arrived when the load step runs.
class EnemyAreaLoadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    areas_ = EnemyAreaManager::createInstance(&root_);
    ASSERT_NE(areas_, nullptr);
    // A grid of 2 by 2 gives the four way points that the tests count, with indices 0 to 3.
    const std::string wayPoints = ovn::test::writeWayPointFile(ovn::test::wayPointGrid(2, 2));
    platform::file::addMemoryFile("area/a.wp", wayPoints.data(), wayPoints.size());
    ovn::test::EnmySubArea subArea;
    // Index 3 is what the tests look up as mask 0x8, and finding it proves that the area file was
    // read.
    subArea.index = "3";
    subArea.spawnPoints = {{"gate", {1.0f, 12.0f, 2.0f}, false}};
    const std::string file = ovn::test::writeEnemyAreaFile({subArea});
    platform::file::addMemoryFile("area/a.enmy", file.data(), file.size());
  }
  void TearDown() override {
    // The area records hold file handles, so they go with the root's children before the loader
    // does.
    root_.destroyChildren();
    EnemyManager::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Runs the loader until nothing is active, failed files included. The pass limit makes a load
  // that never ends fail the test instead of hanging it. The area records take in the result
  // afterwards, in updateAreaLoad or execute.
  static void pump() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  void announce() {
    areas_->setSubArea(kArea);
    areas_->requestAreaFile(kArea, "area/a.enmy");
    areas_->requestWayPointFile(kArea, "area/a.wp");
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  EnemyAreaManager* areas_ = nullptr;
};

TEST_F(EnemyAreaLoadTest, AnAreaLoadsOnceBothFilesAreInWithAnActiveEnemyManager) {
  announce();
  EnemyArea* area = areas_->findArea(kArea);
  pump();
  // Both files have arrived by now, so the refusals that follow come from the enemy manager alone:
  // first it is absent, then present but not active.
  EXPECT_FALSE(areas_->updateAreaLoad(kArea, area));  // no enemy manager
  EnemyManager* enemies = EnemyManager::create(&root_);
  ASSERT_NE(enemies, nullptr);
  EXPECT_FALSE(areas_->updateAreaLoad(kArea, area));  // not active yet
  enemies->setFlags(ovn::TaskBase::kFlagActive);
  // A null record is refused even when everything else is ready.
  EXPECT_FALSE(areas_->updateAreaLoad(kArea, nullptr));
  // The per-frame call runs the load step for the areas by itself.
  areas_->execute(0.0f);
  EXPECT_TRUE(area->loaded);
  EXPECT_EQ(area->areaFileState, AreaFileState::LOADED);
  EXPECT_EQ(area->wayPointFileState, AreaFileState::LOADED);
  EXPECT_EQ(areas_->getWayPointCount(kArea), 4u);
  EXPECT_TRUE(areas_->isWayPointIndexValid(kArea, 3));
  ASSERT_NE(areas_->findSubAreaByMask(kArea, 0x8), nullptr);  // the area file was read
  EXPECT_NE(areas_->findSpawnPointByName(kArea, ovn::crc32String("gate")), nullptr);
  // Asking again for an area that is already loaded answers true.
  EXPECT_TRUE(areas_->updateAreaLoad(kArea, area));
}

TEST_F(EnemyAreaLoadTest, AWayPointFileThatArrivesFirstWaitsForTheAreaFile) {
  EnemyManager::create(&root_)->setFlags(ovn::TaskBase::kFlagActive);
  areas_->setSubArea(kArea);
  areas_->requestWayPointFile(kArea, "area/a.wp");
  // Pumping before the area file is requested leaves one file complete and the other still
  // loading.
  pump();
  areas_->requestAreaFile(kArea, "area/a.enmy");
  EnemyArea* area = areas_->findArea(kArea);
  ASSERT_TRUE(area->areaFile.isLoading());
  // The call refuses the load but still records that the way point file has arrived.
  EXPECT_FALSE(areas_->updateAreaLoad(kArea, area));
  EXPECT_EQ(area->wayPointFileState, AreaFileState::LOADED);
  EXPECT_EQ(areas_->getWayPointCount(kArea), 0u);  // not read before both are in
  EXPECT_EQ(areas_->findSubAreaByMask(kArea, 0x8), nullptr);
  pump();
  EXPECT_TRUE(areas_->updateAreaLoad(kArea, area));
  EXPECT_EQ(areas_->getWayPointCount(kArea), 4u);
}

TEST_F(EnemyAreaLoadTest, ReloadingForgetsWhatTheFilesGaveAndAsksForThemAgain) {
  EnemyManager::create(&root_)->setFlags(ovn::TaskBase::kFlagActive);
  announce();
  areas_->setSubArea(0x62);
  // This area's failed file must not hold up the loading of kArea.
  areas_->requestWayPointFile(0x62, "area/missing.wp");  // fails: idle, not loaded
  pump();
  areas_->execute(0.0f);
  EnemyArea* area = areas_->findArea(kArea);
  ASSERT_EQ(area->subAreaList.count(), 1u);
  // These two are set by hand so that the reload has something to reset.
  area->heroInside = true;
  area->nextUnitNumber = 5;
  // The area's record survives, so the pointer stays usable, and so does the stored path, from
  // which the files are requested again. What was read from them is dropped at once, before the
  // new files arrive.
  areas_->reloadAll();
  EXPECT_FALSE(area->loaded);
  EXPECT_EQ(area->subAreaList.count(), 0u);
  EXPECT_EQ(areas_->getWayPointCount(kArea), 0u);
  EXPECT_FALSE(area->heroInside);
  EXPECT_EQ(area->nextUnitNumber, 0);
  EXPECT_EQ(area->areaFileState, AreaFileState::LOADING);
  EXPECT_EQ(area->wayPointFileState, AreaFileState::LOADING);
  EXPECT_STREQ(areas_->enemyFilePath(kArea), "area/a.enmy");
  pump();
  areas_->execute(0.0f);
  EXPECT_TRUE(area->loaded);
  EXPECT_EQ(areas_->getWayPointCount(kArea), 4u);
  EXPECT_EQ(area->subAreaList.count(), 1u);  // read again, not added twice
  EXPECT_EQ(areas_->getWayPointCount(0x62), 0u);
}

}  // namespace vask::test::enemy_area_load_test
