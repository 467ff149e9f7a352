// An area's way points: the file read through the manager, neighbours,
// removal by type, the placement checks, the nearest-way-point search, the
// route search and the navigation step over walls of a physics world.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/actor/actor_major.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "platform/file/file.h"
#include "tests/engine/collision/physics/physics_fixture.h"
#include "tests/support/way_point_file_writer.h"

namespace vask::test::way_point_test {

using ovn::math::Vector4;
using ovn::test::WayPointEntry;

constexpr std::int32_t kArea = 0x51;

Vector4 at(float x, float y, float z) { return Vector4{x, y, z, 0.0f}; }

WayPointEntry entry(std::int32_t index, float x, float z, std::vector<std::int32_t> links,
                    std::vector<std::int32_t> jumps = {}) {
  return ovn::test::wayPointAt(index, x, z, std::move(links), std::move(jumps));
}

class WayPointTest : public jux::test::PhysicsWorld {
protected:
  void SetUp() override {
    PhysicsWorld::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    areas_ = EnemyAreaManager::createInstance(&root_);
    ASSERT_NE(areas_, nullptr);
    areas_->setSubArea(kArea);
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    PhysicsWorld::TearDown();
  }

  // The area's file with that text, read and resolved the way the manager
  // does once it has loaded.
  void load(const std::string& text, const char* path = "area/a.wp") {
    platform::file::addMemoryFile(path, text.data(), text.size());
    areas_->requestWayPointFile(kArea, path);
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    areas_->loadWayPoints(kArea);
    ASSERT_TRUE(areas_->resolveWayPointNeighbours(kArea));
  }
  void load(const std::vector<WayPointEntry>& entries, const char* path = "area/a.wp") {
    load(ovn::test::writeWayPointFile(entries), path);
  }

  // A static box centred at centre of the given full size (group GROUND).
  void wall(const Vector4& centre, float width, float height, float depth) {
    jux::CollisionShapeBase* box = shape<jux::CollisionShapeBox>(width, height, depth);
    jux::CollisionObjectBase* object =
        keep(new jux::CollisionObjectStatic(box, {jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr));
    object->setPosition(centre);
    manager_->addObject(object);
  }

  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    const ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
    for (std::uint64_t i = 0; i < errors->count(); ++i) out.emplace_back(errors->entry(i)->text);
    return out;
  }

  std::vector<std::int32_t> neighbours(std::int32_t position) const {
    const WayPoint* point = areas_->getWayPoint(kArea, position);
    return point ? std::vector<std::int32_t>(point->neighbours.begin(), point->neighbours.end())
                 : std::vector<std::int32_t>{};
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  EnemyAreaManager* areas_ = nullptr;
};

TEST_F(WayPointTest, TheFileIsReadPlacedAndResolved) {
  ovn::math::Matrix4 transform = ovn::math::translationMatrix(at(100.0f, 5.0f, -50.0f));
  areas_->setAreaTransform(kArea, transform);
  std::vector<WayPointEntry> entries = {entry(0, 1, 2, {2, 1, 2, 77}, {3}), entry(1, 0, 0, {0}),
                                        entry(2, 0, 0, {}), entry(3, 0, 0, {})};
  entries[0].type = 4;
  entries[0].radiusSq = 2.5f;
  entries[0].weight = 0.25f;
  entries[0].y = 3.0f;
  entries[2].extraMembers = "\"link1\":0";  // no "link0": no walk edges
  entries[3].index = 9;
  entries[3].extraMembers = "\"link0\":null,\"link1\":1";  // null ends the sequence
  load(entries);

  ASSERT_EQ(areas_->getWayPointCount(kArea), 4u);
  const WayPoint* first = areas_->getWayPoint(kArea, 0);
  EXPECT_EQ(first->areaId, kArea);
  EXPECT_EQ(first->type, 4);
  EXPECT_FLOAT_EQ(first->radiusSq, 2.5f);
  EXPECT_FLOAT_EQ(first->weight, 0.25f);
  EXPECT_FLOAT_EQ(first->position.x, 101.0f);
  EXPECT_FLOAT_EQ(first->position.y, 8.0f);
  EXPECT_FLOAT_EQ(first->position.z, -48.0f);
  EXPECT_EQ(first->position.w, 0.0f);
  EXPECT_EQ(first->walkEdges.count(), 4u);
  ASSERT_EQ(first->jumpEdges.count(), 1u);
  // Ordered by target position, a repeated number twice, 77 to nothing.
  EXPECT_EQ(neighbours(0), (std::vector<std::int32_t>{1, 2, 2}));
  EXPECT_EQ(areas_->getWayPoint(kArea, 2)->walkEdges.count(), 0u);
  EXPECT_EQ(areas_->getWayPoint(kArea, 3)->walkEdges.count(), 0u);
  EXPECT_EQ(areas_->getWayPoint(kArea, 3)->number, 9);
  EXPECT_EQ(areas_->getWayPoint(kArea, 1)->arrayPosition, 1);

  EXPECT_TRUE(areas_->isWayPointIndexValid(kArea, 2));
  EXPECT_FALSE(areas_->isWayPointIndexValid(kArea, 3));  // number 9 at position 3
  EXPECT_FALSE(areas_->isWayPointIndexValid(kArea, -1));
  EXPECT_FALSE(areas_->isWayPointIndexValid(kArea + 1, 0));
  EXPECT_EQ(areas_->getWayPoint(kArea, 4), nullptr);
  EXPECT_EQ(areas_->getWayPointCount(kArea + 1), 0u);
  EXPECT_FALSE(areas_->resolveWayPointNeighbours(kArea + 1));
}

TEST_F(WayPointTest, ABrokenFileOrARootThatIsNoArrayGivesNoWayPoints) {
  const char* texts[] = {"{\"index\":0}", "[{\"index\":0,", "", "[1, null, {\"index\":0}]"};
  const char* paths[] = {"area/0.wp", "area/1.wp", "area/2.wp", "area/3.wp"};
  for (int i = 0; i < 4; ++i) {
    const char* text = texts[i];
    load(text, paths[i]);
    const std::uint32_t expected = std::string(text).starts_with("[1") ? 1u : 0u;
    EXPECT_EQ(areas_->getWayPointCount(kArea), expected) << text;
  }
}

TEST_F(WayPointTest, RemovingATypeStripsItsEdgesAndResolvesTheRestAgain) {
  std::vector<WayPointEntry> entries = {entry(0, 0, 0, {1, 3}), entry(1, 4, 0, {0, 2}), entry(2, 8, 0, {1, 3}),
                                        entry(3, 12, 0, {2, 0}, {1})};
  entries[1].type = 7;
  load(entries);
  areas_->removeWayPointsOfType(kArea, 99);  // no such type
  EXPECT_EQ(areas_->getWayPointCount(kArea), 4u);
  EXPECT_EQ(neighbours(0), (std::vector<std::int32_t>{1, 3}));

  areas_->removeWayPointsOfType(kArea, 7);
  ASSERT_EQ(areas_->getWayPointCount(kArea), 3u);
  EXPECT_EQ(areas_->getWayPoint(kArea, 1)->number, 2);
  // Numbers 2 and 3 now sit at positions 1 and 2: the resolved lists say so.
  EXPECT_EQ(neighbours(0), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(neighbours(1), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(neighbours(2), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(areas_->getWayPoint(kArea, 2)->jumpEdges.count(), 1u);  // jump edges stay
}

TEST_F(WayPointTest, PlacementChecksReportUndergroundShortRadiiAndBlockedPaths) {
  std::vector<WayPointEntry> entries = {entry(0, 0, 0, {1}), entry(1, 10, 0, {}), entry(2, 20, 0, {})};
  entries[0].y = 0.5f;  // ground top at 1 above it
  entries[1].y = 5.0f;  // 5 above the floor, radius 1
  entries[2].y = 0.5f;
  entries[2].radiusSq = 4.0f;
  load(entries);
  wall(at(0, 0.5f, 0), 2, 1, 2);     // top at 1
  wall(at(10, -0.5f, 0), 2, 1, 2);   // top at 0
  wall(at(20, -0.5f, 0), 2, 1, 2);   // top at 0, 0.5 below: fine
  wall(at(5, 1.0f, 0), 0.5f, 8, 4);  // between 0 and 1
  areas_->checkWayPointHeights(kArea);
  areas_->checkWayPointPaths(kArea);
  EXPECT_EQ(notices(), (std::vector<std::string>{"[Enemy Set Miss]No.0 Way Point Is Underground!!!",
                                                 "[Enemy Set Miss]No.1 Way Point's Radius Too Short!!!",
                                                 "[Enemy Set Miss]Way Point No.0 To No.1 Is Block!!!"}));

  areas_->snapWayPointsToGround(kArea);
  EXPECT_FLOAT_EQ(areas_->getWayPoint(kArea, 0)->position.y, 1.5f);
  EXPECT_FLOAT_EQ(areas_->getWayPoint(kArea, 1)->position.y, 5.5f);  // nothing within 3 below: raised only
  EXPECT_FLOAT_EQ(areas_->getWayPoint(kArea, 2)->position.y, 0.5f);
  areas_->snapWayPointsToGround(kArea);  // once per area
  EXPECT_FLOAT_EQ(areas_->getWayPoint(kArea, 0)->position.y, 1.5f);
}

TEST_F(WayPointTest, NearestWayPointsAreSortedAndFiltered) {
  std::vector<WayPointEntry> entries = {entry(0, 3, 0, {1}), entry(1, 0, 3, {0}), entry(2, 1, 0, {}, {0}),
                                        entry(3, 2, 0, {0}), entry(4, 0, 40, {0})};
  entries[3].y = 4.0f;
  entries[3].radiusSq = 4.0f;
  load(entries);
  RouteCandidate candidates[5];
  const auto numbers = [&] {
    std::vector<std::int32_t> out;
    for (const RouteCandidate& c : candidates) out.push_back(c.number);
    return out;
  };
  ASSERT_TRUE(areas_->findNearestWayPoints(kArea, candidates, 5, at(0, 0, 0), 30.0f, false, true));
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{2, 3, 0, 1, -1}));  // 0 before 1 at equal distance
  EXPECT_FLOAT_EQ(candidates[1].distance, 2.0f);
  EXPECT_EQ(candidates[1].inside, 1);
  EXPECT_EQ(candidates[2].inside, 0);
  EXPECT_FLOAT_EQ(candidates[4].distance, 1e8f);
  areas_->findNearestWayPoints(kArea, candidates, 5, at(0, 0, 0), 1e16f, true, false);
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{0, 1, 4, -1, -1}));
  EXPECT_FALSE(areas_->findNearestWayPoints(kArea + 1, candidates, 5, at(0, 0, 0), 30.0f, false, true));
  EXPECT_EQ(candidates[0].number, -1);
}

TEST_F(WayPointTest, RoutesTakeJumpEdgesOnlyWhenAllowed) {
  // 0 - 1 - 2 walk; 2 jumps to 3; 0 jumps straight to 4; 5 is alone. Bad
  // edge values lead nowhere.
  load({entry(0, 0, 0, {1, 99, -4}, {4}), entry(1, 4, 0, {0, 2}), entry(2, 8, 0, {1}, {3}), entry(3, 12, 0, {2}),
        entry(4, 0, 8, {}), entry(5, 30, 30, {})});
  const Vector4 target = at(12, 0, 0);
  struct Case {
    std::int32_t start, goal;
    bool jumps;
    std::int32_t step;
    std::uint8_t jump;
    bool notice;
  };
  const Case cases[] = {
      {0, 2, false, 1, 0, false}, {0, 3, false, -1, 0, false}, {0, 3, true, 1, 0, false},
      {0, 4, true, 4, 1, false},  {0, 5, false, -1, 0, false}, {0, 5, true, -1, 0, true},
      {2, 2, false, -1, 0, false}, {-1, 2, true, -1, 0, false}, {0, 6, true, -1, 0, false},
  };
  for (const Case& c : cases) {
    ovn::ErrorMessage::destroy();
    ovn::ErrorMessage::create();
    const EnemyAreaManager::RouteStep step = areas_->findRoute(kArea, target, c.start, c.goal, c.jumps);
    EXPECT_EQ(step.step, c.step) << c.start << "->" << c.goal << " jumps " << c.jumps;
    EXPECT_EQ(step.jump, c.jump) << c.start << "->" << c.goal;
    EXPECT_EQ(notices().size(), c.notice ? 1u : 0u) << c.start << "->" << c.goal;
  }
  areas_->findRoute(kArea, target, 0, 5, true);
  EXPECT_EQ(notices().back(),
            "Can't find route to target waypoint area:51 tgtpos: 12.000,0.000,0.000 startid: 0 endid: 5");
}

TEST_F(WayPointTest, TheRouteTakesTheShorterWayEitherDirection) {
  load({entry(0, 0, 0, {1, 2}), entry(1, 10, 10, {0, 3}), entry(2, 5, 0, {0, 3}), entry(3, 10, 0, {1, 2})});
  EXPECT_EQ(areas_->findRoute(kArea, at(10, 0, 0), 0, 3, false).step, 2);
  EXPECT_EQ(areas_->findRoute(kArea, at(10, 0, 0), 3, 0, false).step, 2);
  const std::vector<WayPointEntry> grid = ovn::test::wayPointGrid(6, 6);
  load(grid);
  const EnemyAreaManager::RouteStep step = areas_->findRoute(kArea, at(20, 0, 20), 0, 35, true);
  EXPECT_TRUE(step.step == 1 || step.step == 6) << step.step;
}

// Routes whose costs tie (a grid of equal edges) or whose target lies away
// from the goal (nodes closed too early open again), over a grid and a
// scattered graph: the first steps are those of the plain search that reads
// its open list in order, the earliest opened of the cheapest first. A target
// that is not a number ties every cost.
TEST_F(WayPointTest, RoutesChooseAmongEqualCostsByOpeningOrder) {
  std::vector<WayPointEntry> scattered;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(0.0f, 60.0f);
  for (std::int32_t i = 0; i < 40; ++i) scattered.push_back(entry(i, place(random), place(random), {}));
  for (std::int32_t i = 0; i < 40; ++i) {
    for (std::int32_t k = 1; k <= 3; ++k) {
      const std::int32_t j = (i * 7 + k * 11) % 40;
      if (j != i) {
        scattered[static_cast<std::size_t>(i)].links.push_back(j);
        scattered[static_cast<std::size_t>(j)].links.push_back(i);
      }
    }
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::int32_t> steps;
  for (const bool grid : {true, false}) {
    load(grid ? ovn::test::wayPointGrid(7, 7) : scattered);
    const std::int32_t count = grid ? 49 : 40;
    std::mt19937 pick(grid ? 3 : 5);
    for (int i = 0; i < 24; ++i) {
      const auto start = static_cast<std::int32_t>(pick() % static_cast<std::uint32_t>(count));
      const auto goal = static_cast<std::int32_t>(pick() % static_cast<std::uint32_t>(count));
      const float x = static_cast<float>(pick() % 60);
      const float z = static_cast<float>(pick() % 60);
      const Vector4 target = i % 8 == 7 ? at(nan, 0, 0) : (i % 2 ? at(x, 0, z) : areas_->getWayPoint(kArea, goal)->position);
      steps.push_back(areas_->findRoute(kArea, target, start, goal, false).step);
    }
  }
  const std::vector<std::int32_t> expected = {
      33, 14, 18, 29, 41, 20, 9,  4,  24, 19, 24, 14, 29, 38, 13, 28, 21, 38, 25, 1,  35, 12, 19, 11,
      14, 35, 25, 27, 34, 28, 26, 36, 9,  10, 5,  22, 22, 5,  2,  0,  16, 23, 11, 34, 3,  16, 16, 32};
  EXPECT_EQ(steps, expected);
}

TEST_F(WayPointTest, NavigationWalksStraightOrAlongWayPoints) {
  // A wall between x 4.5 and 5.5 from z -10 to 12.5; way points around its
  // end at z 16.
  load({entry(0, 0, 12, {1}), entry(1, 5, 16, {0, 2}), entry(2, 10, 12, {1})});
  NavigationResult result;
  RouteState state;
  areas_->navigate(kArea, result, state, at(0, 0, 14), at(10, 0, 14), false);
  EXPECT_EQ(state.direct, 1);
  EXPECT_EQ(state.routing, 0);
  EXPECT_FLOAT_EQ(result.position.x, 10.0f);

  wall(at(5, 2, 1.25f), 1, 8, 22.5f);
  areas_->navigate(kArea, result, state, at(0, 0, 0), at(10, 0, 0), false);
  EXPECT_EQ(state.routing, 1);
  EXPECT_EQ(state.lineBlocked, 1);
  EXPECT_NEAR(state.hitPoint.x, 4.5f, 1e-3f);
  EXPECT_EQ(state.startWayPoint, 0);
  EXPECT_EQ(state.goalWayPoint, 2);
  EXPECT_EQ(state.targetWayPoint, 1);
  EXPECT_FLOAT_EQ(result.position.x, 5.0f);
  EXPECT_FLOAT_EQ(result.position.z, 16.0f);

  // The target stays while it can be seen; once within its radius a new
  // route starts from where the actor stands (the destination is too high
  // for a straight line).
  areas_->navigate(kArea, result, state, at(1, 0, 6), at(10, 0, 0), false);
  EXPECT_EQ(state.targetWayPoint, 1);
  areas_->navigate(kArea, result, state, at(5, 0, 15.5f), at(10, 3, 0), false);
  EXPECT_EQ(state.reached, 1);
  EXPECT_EQ(state.startWayPoint, 1);
  EXPECT_EQ(state.targetWayPoint, 2);
  EXPECT_FLOAT_EQ(state.targetRadiusSq, 1.0f);
  EXPECT_FLOAT_EQ(result.position.x, 10.0f);

  // A hit near enough to the destination is accepted.
  state = RouteState{};
  state.acceptNearHit = 1;
  state.acceptDistance = 6.0f;
  areas_->navigate(kArea, result, state, at(0, 0, 0), at(10, 0, 0), false);
  EXPECT_EQ(state.direct, 1);

  // Far above: way points even with a clear line.
  state = RouteState{};
  areas_->navigate(kArea, result, state, at(0, 0, 14), at(10, 2.76f, 14), false);
  EXPECT_EQ(state.routing, 1);
}

TEST_F(WayPointTest, NavigationFindsAFifthVisibleWayPointAndAsksForJumps) {
  // Four way points close behind a wall, a fifth farther off in the open.
  std::vector<WayPointEntry> entries = {entry(0, -3, 0, {4}), entry(1, -3, 1, {4}), entry(2, -3, -1, {4}),
                                        entry(3, -3, 2, {4}), entry(4, 6, 0, {0, 5}), entry(5, 6, 20, {4})};
  entries[5].y = 3.0f;
  load(entries);
  wall(at(-1.5f, 2, 0), 0.5f, 8, 8);
  wall(at(3, 2, 10), 20, 8, 1);
  NavigationResult result;
  RouteState state;
  areas_->navigate(kArea, result, state, at(0, 0, 0), at(6, 0, 20), false);
  EXPECT_EQ(state.goalWayPoint, 5);
  // The first step (5) lies behind the second wall: the way goes to the
  // start way point first.
  EXPECT_EQ(state.targetWayPoint, 4);
  EXPECT_EQ(state.startWayPoint, -1);
  EXPECT_FLOAT_EQ(result.position.x, 6.0f);

  // A target 1.5 above and within 5 horizontally asks for a jump.
  state = RouteState{};
  state.targetWayPoint = 5;
  areas_->navigate(kArea, result, state, at(6, 1.5f, 17), at(6, 0, 0), false);
  EXPECT_EQ(result.jump, 1);
  EXPECT_FLOAT_EQ(result.position.z, 20.0f);
}

TEST_F(WayPointTest, OneWayPointForBothEndsOrNoneInSightSteersToTheDestination) {
  load({entry(0, 5, 16, {})});
  wall(at(5, 2, 1.25f), 1, 8, 22.5f);
  NavigationResult result;
  RouteState state;
  areas_->navigate(kArea, result, state, at(0, 0, 0), at(10, 0, 0), false);
  EXPECT_EQ(state.startWayPoint, -1);  // not stored when start and goal are one
  EXPECT_EQ(state.targetWayPoint, 0);
  EXPECT_EQ(state.direct, 1);
  EXPECT_EQ(state.noRoute, 0);
  EXPECT_FLOAT_EQ(result.position.x, 10.0f);

  wall(at(5, 1.5f, 16), 2, 4, 2);  // hides the way point
  state = RouteState{};
  areas_->navigate(kArea, result, state, at(0, 0, 0), at(10, 0, 0), false);
  EXPECT_EQ(state.startWayPoint, -1);
  EXPECT_EQ(state.goalWayPoint, -1);
  EXPECT_EQ(state.targetWayPoint, -1);
  EXPECT_EQ(state.noRoute, 1);
  EXPECT_EQ(state.direct, 1);
  EXPECT_FLOAT_EQ(result.position.x, 10.0f);
}

TEST_F(WayPointTest, TheActorsRouteSearchKeepsItsWayInTheRouteRecord) {
  RouteRecord route;
  Vector4 out{};
  EXPECT_FALSE(EnemyAreaManager::searchRoute(kArea, route, at(0, 0, 0), at(10, 0, 0), false, out));  // no way points
  load({entry(0, 0, 12, {1}), entry(1, 5, 16, {0, 2}), entry(2, 10, 12, {1})});
  wall(at(5, 2, 1.25f), 1, 8, 22.5f);
  ASSERT_TRUE(EnemyAreaManager::searchRoute(kArea, route, at(0, 0, 0), at(10, 0, 0), false, out));
  EXPECT_EQ(route.index, 1);
  EXPECT_EQ(route.key, (std::int64_t{2} << 32) | 0);  // goal 2, start 0
  EXPECT_EQ(route.active, 1);
  EXPECT_FLOAT_EQ(route.arrivalRadiusSq, 1.0f);
  EXPECT_FLOAT_EQ(out.z, 16.0f);
  EXPECT_FLOAT_EQ(route.wayPoint.z, 16.0f);
  // While the target can be seen it is kept.
  ASSERT_TRUE(EnemyAreaManager::searchRoute(kArea, route, at(1, 0, 6), at(10, 0, 0), false, out));
  EXPECT_EQ(route.index, 1);
  EXPECT_EQ(route.key, (std::int64_t{2} << 32) | 0);
}

}  // namespace vask::test::way_point_test
