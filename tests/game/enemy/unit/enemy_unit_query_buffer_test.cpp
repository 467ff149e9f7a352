// A battle unit's query buffer: the settings, ring points and obstacle
// probe it makes when its query is switched on, and the probe its execute
// step measures around the target every fifth draw step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/environment_query.h"
#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_unit_param.h"
#include "game/stage/area/area_path.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::enemy_unit_query_buffer_test {

constexpr float kTwoPi = 6.2831855f;

class EnemyUnitQueryBufferTest : public EnemyManagerFixture {
protected:
  EnemyUnitBase* queryUnit() {
    EnemyUnitBase* made = manager->createBattleUnit(1, 1, 1);
    made->setQueryEnabled(true);
    made->addStatusBits(EnemyUnitBase::kStatusActive);
    return made;
  }
  ActorBase* target(const ovn::math::Vector4& position) {
    RecordingActor* made = makeReady(ActorBase::kCategoryHero, "HERO");
    made->setArea(1, 0x1);
    made->addActorFlags(ActorBase::kActorPresent);
    made->setPosition(position);
    return made;
  }
  // The unit's probe reads item as a candidate around centre.
  static bool free(const EnemyUnitBase& unit, float angle, float distance, const float centre[4]) {
    ovn::EqsItem item;
    item.angle_ = angle;
    item.position_[0] = centre[0] + std::sin(angle) * distance;
    item.position_[1] = centre[1];
    item.position_[2] = centre[2] + std::cos(angle) * distance;
    return unit.getObstacleProbe()->test(item, centre, centre);
  }
};

TEST_F(EnemyUnitQueryBufferTest, SwitchingTheQueryOnMakesTheBufferOnceWithTheDefaultRings) {
  EnemyUnitBase* unit = manager->createBattleUnit(1, 1, 1);
  unit->setQueryEnabled(false);
  EXPECT_EQ(unit->getQueryBuffer(), nullptr);
  unit->setQueryEnabled(true);
  ovn::EqsRingGenerator* buffer = unit->getQueryBuffer();
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(unit->getQuerySettings(), nullptr);
  EXPECT_EQ(unit->getQuerySettings()->getInt(4), 250);
  EXPECT_EQ(unit->getQueryGroupSize(), 2);
  EXPECT_EQ(buffer->maxPoints_, 250u);
  // Inner 3, outer 10, spacing 3, factor 1: rings at 3, 6 and 9.
  const float centre[4] = {4.0f, 1.0f, -2.0f, 0.0f};
  ovn::EqsItemList list;
  buffer->generate(centre, list);
  ASSERT_EQ(list.count_, 6u + 12u + 18u);
  EXPECT_NEAR(std::hypot(list.items_[35].position_[0] - 4.0f, list.items_[35].position_[2] + 2.0f), 9.0f, 1e-4f);
  EXPECT_EQ(list.items_[35].position_[1], 1.0f);
  unit->createQueryBuffer();
  unit->setQueryEnabled(true);
  EXPECT_EQ(unit->getQueryBuffer(), buffer);
}

TEST_F(EnemyUnitQueryBufferTest, TheSetUpTakesTheSettingsAndTheirRangesForTheUnit) {
  EnemyUnitBase* unit = queryUnit();
  unit->query();
  // Without a MINION_EQS row the defaults stand: outer radius 10 is the
  // engage range and inner 3 the keep range.
  EXPECT_FLOAT_EQ(unit->getEngageRange(), 10.0f);
  EXPECT_FLOAT_EQ(unit->getKeepRange(), 3.0f);
  EXPECT_EQ(unit->getQueryBuffer()->outerRadius_, 10.0f);
}

TEST_F(EnemyUnitQueryBufferTest, TheExecuteStepMeasuresAroundTheTargetEveryFifthDrawStep) {
  jux::CollisionManager::create();
  // A wall whose near face stands 4 from the target along +z.
  auto box = std::make_unique<jux::CollisionShapeBox>(20.0f, 10.0f, 1.0f);
  const jux::CollisionFilter ground{jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0};
  auto wall = std::make_unique<jux::CollisionObjectStatic>(box.get(), ground, nullptr);
  wall->setPosition(ovn::math::Vector4{10.0f, 0.0f, 4.5f, 0.0f});
  jux::CollisionManager::instance_->addObject(wall.get());

  EnemyUnitBase* unit = queryUnit();
  const float centre[4] = {10.0f, 0.0f, 0.0f, 0.0f};
  ovn::EqsDirectionProbe* rays = unit->getObstacleProbe()->probe;
  // Before the first refresh 20 directions are asked and none measured:
  // nothing is rejected, not even a point inside the wall.
  EXPECT_EQ(rays->directionCount_, 20u);
  EXPECT_TRUE(free(*unit, 0.0f, 5.0f, centre));

  // No target: the fifth step measures nothing.
  for (int i = 0; i < 5; ++i) unit->draw(0.1f);
  unit->execute(0.1f);
  EXPECT_EQ(rays->measuredCount_, 0u);

  unit->setTarget(target({10.0f, 0.0f, 0.0f, 1.0f})->getSelfHandle());
  for (int i = 0; i < 4; ++i) {
    unit->draw(0.1f);
    unit->execute(0.1f);
  }
  EXPECT_EQ(rays->measuredCount_, 0u) << "four steps after the last refresh";
  unit->draw(0.1f);
  unit->execute(0.1f);
  ASSERT_EQ(rays->measuredCount_, 12u);
  EXPECT_EQ(rays->directionCount_, 12u);
  EXPECT_EQ(rays->rayLength_, 10.0f);
  EXPECT_NEAR(rays->hitDistanceSq_[0], 16.0f, 1e-3f);
  EXPECT_EQ(rays->hitDistanceSq_[6], 101.0f);  // away from the wall
  // A point exactly at the measured distance lies behind the wall.
  const float wallDistance = std::sqrt(rays->hitDistanceSq_[0]);
  EXPECT_FALSE(free(*unit, 0.0f, wallDistance, centre));
  EXPECT_TRUE(free(*unit, 0.0f, wallDistance - 0.01f, centre));
  EXPECT_FALSE(free(*unit, kTwoPi * 0.02f, 5.0f, centre));  // rounds to direction 0
  EXPECT_FALSE(free(*unit, -kTwoPi, 5.0f, centre));          // one turn back
  EXPECT_TRUE(free(*unit, kTwoPi / 2.0f, 9.0f, centre));

  jux::CollisionManager::destroy();
}


TEST_F(EnemyUnitQueryBufferTest, TheRefreshTakesTheGateEndsOfTheUnitsArea) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  addAreaCircle(*areas, 1, 0, {0.0f, 0.0f, 0.0f, 0.0f}, 30.0f);
  // One gate of area 1 whose end, radius 2, stands 6 from the target.
  ovn::SimpleVector<PathGate> gates;
  PathGate gate;
  gate.nameId = 5;
  gate.ends[0].centre = {0.0f, 0.0f, 6.0f, 0.0f};
  gate.ends[0].halfSize = 2.0f;
  gate.ends[1].centre = {600.0f, 0.0f, 0.0f, 0.0f};
  gate.ends[1].halfSize = 2.0f;
  gates.push(gate);
  areas->buildConnectionGraph(gates);
  const ovn::SimpleVector<GateEnd>* ends = areas->findAreaGateEnds(1);
  ASSERT_TRUE(ends && ends->count() == 1u);

  EnemyUnitBase* unit = queryUnit();
  unit->setTarget(target({0.0f, 0.0f, 0.0f, 1.0f})->getSelfHandle());
  for (int i = 0; i < 5; ++i) unit->draw(0.1f);
  unit->execute(0.1f);
  const ovn::SimpleVector<ovn::EqsFreeSpaceFilter::Circle>& kept = unit->getObstacleProbe()->gateEnds_;
  ASSERT_EQ(kept.count(), 1u);
  EXPECT_EQ(kept[0].radius, 2.0f);
  // The end itself and a point at its edge are refused; one beyond is free.
  const GateEnd& end = (*ends)[0];
  const float centre[4] = {end.position.x, end.position.y, end.position.z - 6.0f, 0.0f};
  EXPECT_FALSE(free(*unit, 0.0f, 6.0f, centre));
  EXPECT_FALSE(free(*unit, 0.0f, 4.0f, centre));
  EXPECT_TRUE(free(*unit, 0.0f, 3.9f, centre));
}

}  // namespace vask::test::enemy_unit_query_buffer_test
