// What the controllers and the units ask of an enemy: a target that turns
// into a support character is forgotten, the near-unit test, the turn
// towards a point, the way back to the unit, the fall, and the choice of a
// home in the unit's formation with the eight sectors around its centre.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/environment_query.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/enemy_sectors.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/state/enemy_damage_states.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/area/area_path.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/enemy/actor/stage_walls.h"
#include "tests/game/enemy/area/area_range_fixture.h"

namespace vask::test::actor_enemy_queries_test {

using ovn::math::Vector4;

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;

class QueryEnemy final : public Actor_EnemyBase {
public:
  QueryEnemy(ovn::TaskBase* parent, std::int32_t kind) : Actor_EnemyBase(parent, "QUERY") {
    charaId_ = kind;
    applyKindFlags();
    turnSpeed_ = 2.0f;
    runSpeed_ = 6.0f;
  }
  void setCulledTime(float seconds) { culledTime_ = seconds; }
};

class EnemyQueriesTest : public testing::Test {
protected:
  // A waiting enemy of kind at the point, facing +z, whose motions all play.
  QueryEnemy* make(std::int32_t kind, const Vector4& at = Vector4{}) {
    QueryEnemy* enemy = EnemyWorld::prepare(new ("QueryEnemy") QueryEnemy(&world.root(), kind), 1, at);
    EnemyWorld::giveMotions(enemy);
    return enemy;
  }
  EnemyWorld world;
};

TEST_F(EnemyQueriesTest, ATargetThatBecameASupportCharacterIsForgotten) {
  QueryEnemy* enemy = make(501);
  WorldHero* hero = world.makeHero(0, Vector4{0.0f, 0.0f, 5.0f, 1.0f});
  enemy->setTarget(hero->getSelfHandle());
  ovn::WeakHandle out;
  ASSERT_TRUE(enemy->getTarget(out));
  EXPECT_EQ(out.get<ActorBase>(), hero);

  hero->addActorFlags(0x2000000);
  EXPECT_FALSE(enemy->getTarget(out));
  EXPECT_FALSE(out.isAlive());
  // Forgotten, not merely hidden: clearing the flag brings nothing back.
  hero->removeActorFlags(0x2000000);
  EXPECT_FALSE(enemy->getTarget(out));
  // Nor is a support character taken in the first place.
  hero->addActorFlags(0x2000000);
  enemy->setTarget(hero->getSelfHandle());
  hero->removeActorFlags(0x2000000);
  EXPECT_FALSE(enemy->getTarget(out));

  // The unit's target comes first; without one the enemy's own answers.
  enemy->setTarget(hero->getSelfHandle());
  world.unit.setAnchor(Vector4{}, 0.0f);
  enemy->setUnit(&world.unit);
  ASSERT_TRUE(enemy->getUnitTarget(out));
  EXPECT_EQ(out.get<ActorBase>(), hero);
  enemy->setUnit(nullptr);
}

TEST_F(EnemyQueriesTest, NearTheUnitIsScaleTimesItsRadiusPlusATenthHorizontally) {
  struct Case {
    std::int32_t kind;
    Vector4 at;
    float scale;
    bool near;
  };
  const Case cases[] = {
      {501, {0.1f, 0.0f, 0.0f, 1.0f}, 0.0f, true},   // scale 0: only the tenth
      {501, {0.0f, 0.0f, 0.11f, 1.0f}, 0.0f, false},
      {501, {0.0f, 40.0f, 0.05f, 1.0f}, 0.0f, true},  // height does not count
      {501, {2.0f, 0.0f, 0.0f, 1.0f}, 1.0f, true},    // radius 2 + 0.1
      {501, {2.0f, 0.0f, 0.7f, 1.0f}, 1.0f, false},
      {505, {0.0f, 0.3f, 0.0f, 1.0f}, 1.0f, true},  // the flyer within 0.3 in height
      {505, {0.0f, 0.31f, 0.0f, 1.0f}, 1.0f, false},
  };
  world.unit.setAnchor(Vector4{}, 0.0f);
  world.unit.setRadius(2.0f);
  for (const Case& c : cases) {
    QueryEnemy* enemy = make(c.kind, c.at);
    EXPECT_FALSE(enemy->isNearUnit(c.scale));  // no unit
    enemy->setUnit(&world.unit);
    EXPECT_EQ(enemy->isNearUnit(c.scale), c.near) << c.kind << " at " << c.at.x << "," << c.at.y << "," << c.at.z;
    enemy->setUnit(nullptr);
  }
}

TEST_F(EnemyQueriesTest, TheTurnFollowsTheBearingByTurnSpeedAndTime) {
  struct Case {
    Vector4 point;
    float dt;
    float factor;
    float answer;
    float yaw;
  };
  const float three = 3.0f * kDegree;
  const Case cases[] = {
      {{0.05f, 0.0f, 0.0f, 1.0f}, 1.0f, 1.0f, 0.01f, 0.0f},  // too near to have a bearing
      {{10.0f * std::sin(three), 0.0f, 10.0f * std::cos(three), 1.0f}, 1.0f, 1.0f, three, 0.0f},  // within 5 degrees
      {{10.0f, 0.0f, 0.0f, 1.0f}, 0.1f, 1.0f, 0.2f, 0.2f},     // 2 rad/s for 0.1 s
      {{-10.0f, 0.0f, 0.0f, 1.0f}, 0.1f, 0.5f, -0.1f, -0.1f},  // the other way, half speed
      {{10.0f, 0.0f, 0.0f, 1.0f}, 5.0f, 1.0f, kPi / 2.0f, kPi / 2.0f},  // never past the point
  };
  for (const Case& c : cases) {
    QueryEnemy* enemy = make(501);
    EXPECT_NEAR(enemy->turnTowards(c.dt, c.point, c.factor), c.answer, 1e-5f);
    EXPECT_NEAR(enemy->getRotation().y, c.yaw, 1e-5f);
  }
  // The yaw stays within (-pi, pi] when the turn crosses behind.
  QueryEnemy* behind = make(501);
  behind->setRotation(Vector4{0.0f, kPi - 0.05f, 0.0f, 0.0f});
  const float yaw = behind->turnTowards(1.0f, Vector4{-10.0f, 0.0f, -10.0f, 1.0f}, 1.0f);
  EXPECT_NEAR(yaw, -3.0f * kPi / 4.0f, 1e-5f);
  EXPECT_GT(yaw, -kPi);
}

TEST_F(EnemyQueriesTest, BackToTheUnitRunsWhenFarOrAttackingAndABigEnemyWalks) {
  struct Case {
    std::int32_t kind;
    float distance;
    std::int32_t mode;
    std::uint32_t state;
  };
  const Case cases[] = {
      {501, 5.0f, UnitModeMachine::MODE_BATTLE, STATE_ENEMY_BASE_WALK},
      {501, 7.0f, UnitModeMachine::MODE_BATTLE, STATE_ENEMY_BASE_RUN},  // beyond the run speed
      {501, 1.0f, UnitModeMachine::MODE_ATTACK, STATE_ENEMY_BASE_RUN},
      {603, 30.0f, UnitModeMachine::MODE_ATTACK, STATE_ENEMY_BASE_WALK},  // big
  };
  for (const Case& c : cases) {
    QueryEnemy* enemy = make(c.kind);
    enemy->returnToUnit();  // no unit: stays
    EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
    EnemyUnitBase unit{0};
    unit.setAnchor(Vector4{0.0f, 0.0f, c.distance, 0.0f}, 0.0f);
    unit.setMode(c.mode);
    enemy->setUnit(&unit);
    enemy->returnToUnit();
    EXPECT_EQ(enemy->getCurrentStateId(), c.state) << c.kind << " " << c.distance;
    enemy->setUnit(nullptr);
  }
}

TEST_F(EnemyQueriesTest, AFallWaitsForTheStatesThatCarryTheEnemy) {
  QueryEnemy* enemy = make(501);
  enemy->changeState(STATE_ENEMY_BASE_RUN, false, 0);
  enemy->startFallDown();
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_RUN);
  enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  enemy->startFallDown();
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_FALL_DOWN);
}

TEST_F(EnemyQueriesTest, AFormationRequestIsTakenByTheNextAnimationAndExecute) {
  QueryEnemy* enemy = make(501);
  enemy->requestFormationSlot(1);
  EXPECT_EQ(enemy->getFormationRequest(), 2);
  enemy->animate(0.0f);
  EXPECT_EQ(enemy->getFormationRequest(), 3);
  enemy->execute(0.0f);
  EXPECT_EQ(enemy->getFormationRequest(), 0);

  enemy->setCulledTime(0.19f);
  EXPECT_FALSE(enemy->isCulledStepDue());
  enemy->setCulledTime(0.2f);
  EXPECT_TRUE(enemy->isCulledStepDue());
}

TEST(EnemySectors, EverySectorAroundTheCircleAndTheAngleBack) {
  const Vector4 centre{3.0f, 0.0f, -2.0f, 0.0f};
  for (const float heading : {0.0f, 1.0f, -2.5f}) {
    for (std::int32_t s = 0; s < 8; ++s) {
      for (int draw = 0; draw < 4; ++draw) {
        const float yaw = enemySectorAngle(s) + heading;
        const Vector4 point{centre.x + 5.0f * std::sin(yaw), 0.0f, centre.z + 5.0f * std::cos(yaw), 0.0f};
        EXPECT_EQ(enemySectorOf(point, centre, Vector4{0.0f, heading, 0.0f, 0.0f}), s) << heading;
      }
    }
  }
  EXPECT_FLOAT_EQ(enemySectorAngle(8), 0.0f);
  EXPECT_FLOAT_EQ(enemySectorAngle(-1), 0.0f);
  // The lower edge of sector 0 belongs to it.
  const float edge = kPi / 8.0f;
  EXPECT_EQ(enemySectorOf(Vector4{5.0f * std::sin(edge), 0.0f, 5.0f * std::cos(edge), 0.0f}, Vector4{}, Vector4{}), 0);
  Vector4 out;
  for (int draw = 0; draw < 20; ++draw) {
    randomPointAround(out, centre, 2.0f, 4.0f);
    const float r = std::hypot(out.x - centre.x, out.z - centre.z);
    EXPECT_GE(r, 2.0f - 1e-5f);
    EXPECT_LE(r, 4.0f + 1e-5f);
    EXPECT_FLOAT_EQ(out.y, centre.y);
  }
}

TEST_F(EnemyQueriesTest, TheSectorChoiceKeepsAHoldingMemberInItsFormationSector) {
  // No camera: the view runs along +z; the member stands in sector 0.
  world.unit.setAnchor(Vector4{0.0f, 2.0f, 0.0f, 0.0f}, 0.0f);
  world.unit.setRadius(2.0f);
  world.unit.setMode(UnitModeMachine::MODE_HOLD);
  world.unit.setFormationPattern(0);
  QueryEnemy* enemy = make(501, Vector4{0.0f, 2.0f, 5.0f, 1.0f});
  enemy->setUnit(&world.unit);
  for (int draw = 0; draw < 30; ++draw) {
    enemy->chooseFormationSlot(0, 2);
    const Vector4 offset = enemy->getFormationOffset();
    const float r = std::hypot(offset.x, offset.z);
    EXPECT_GE(r, 2.0f - 1e-5f);
    EXPECT_LE(r, 4.0f + 1e-5f);
    EXPECT_FLOAT_EQ(offset.y, 0.0f);
    EXPECT_EQ(enemySectorOf(offset, Vector4{}, Vector4{}), 0);
  }
  // Formation index 2 lies two sectors up: the member always moves one on.
  world.unit.setFormationPattern(2);
  for (int draw = 0; draw < 10; ++draw) {
    enemy->chooseFormationSlot(0, 1);
    EXPECT_EQ(enemySectorOf(enemy->getFormationOffset(), Vector4{}, Vector4{}), 1);
  }
  // Mode 0 does not choose in the execute's pass.
  const Vector4 kept = enemy->getFormationOffset();
  enemy->chooseFormationSlot(0, 3);
  EXPECT_FLOAT_EQ(enemy->getFormationOffset().x, kept.x);
  EXPECT_FLOAT_EQ(enemy->getFormationOffset().z, kept.z);

  // An approaching unit with small radii keeps its members at least 1 out.
  world.unit.setRadius(0.2f);
  world.unit.setMode(UnitModeMachine::MODE_APPROACH);
  for (int draw = 0; draw < 10; ++draw) {
    enemy->chooseFormationSlot(0, 1);
    EXPECT_GE(std::hypot(enemy->getFormationOffset().x, enemy->getFormationOffset().z), 1.0f - 1e-5f);
  }
  enemy->setUnit(nullptr);
  enemy->chooseFormationSlot(0, 1);
  EXPECT_FLOAT_EQ(ovn::math::lengthSquared3(enemy->getFormationOffset()).x, 0.0f);
}

TEST_F(EnemyQueriesTest, WithTheUnitsQueryALeadTakesARingPointAndItsFollowerStandsNearIt) {
  // Default settings: rings from 3 to 10 around the centre, groups of two,
  // followers 1 to 1.6 from their lead, a jitter of 0.3 x the spacing 3.
  const Vector4 centre{4.0f, 0.0f, -2.0f, 0.0f};
  world.unit.setAnchor(centre, 0.0f);
  world.unit.setQueryEnabled(true);
  ASSERT_NE(world.unit.getQueryBuffer(), nullptr);
  QueryEnemy* lead = make(501, Vector4{4.0f, 0.0f, 5.0f, 1.0f});
  QueryEnemy* follower = make(501, Vector4{5.0f, 0.0f, 5.0f, 1.0f});
  ASSERT_TRUE(world.unit.addMember(lead));
  ASSERT_TRUE(world.unit.addMember(follower));
  ASSERT_EQ(world.unit.groupCount(), 1);
  EXPECT_EQ(world.unit.firstActiveInGroup(0), lead);
  EXPECT_EQ(world.unit.memberOfGroup(0, 1), follower);
  EXPECT_EQ(world.unit.memberOfGroup(1, 0), nullptr);

  for (int draw = 0; draw < 10; ++draw) {
    lead->chooseFormationSlot(0, 1);
    const ovn::EqsRingGenerator& buffer = *world.unit.getQueryBuffer();
    const std::int32_t slot = lead->getFormationSlot();
    ASSERT_GE(slot, 0);
    ASSERT_LT(static_cast<std::uint32_t>(slot), buffer.pointCount_);
    const Vector4 home = lead->getFormationOffset();
    const float* point = buffer.points_[slot].position_;
    EXPECT_LE(std::hypot(home.x - point[0], home.z - point[2]), 0.9f + 1e-4f);

    follower->chooseFormationSlot(0, 2);
    const Vector4 near = follower->getFormationOffset();
    const float spread = std::hypot(near.x - home.x, near.z - home.z);
    EXPECT_GE(spread, 1.0f - 1e-4f);
    EXPECT_LE(spread, 1.6f + 1e-4f);
    EXPECT_EQ(follower->getFormationSlot(), -1);  // a follower takes no point
  }
  // A defeated lead hands the group to the follower, which then queries.
  lead->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_EQ(world.unit.firstActiveInGroup(0), follower);
  follower->chooseFormationSlot(0, 1);
  EXPECT_GE(follower->getFormationSlot(), 0);
  world.unit.releaseMembers();
}

TEST_F(EnemyQueriesTest, AHomeOnAnAreasGateEndMovesToTheNearestSpawnPoint) {
  constexpr std::int32_t kArea = 0x71;
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(&world.root());
  ASSERT_NE(areas, nullptr);
  addAreaCircle(*areas, kArea, 0, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 50.0f);
  areas->addSpawnPoint(kArea, 1u, "near", Vector4{3.0f, 7.0f, 4.0f, 0.0f}, false);
  areas->addSpawnPoint(kArea, 1u, "far", Vector4{40.0f, 0.0f, 0.0f, 0.0f}, false);
  world.unit.setAreaId(kArea);
  world.unit.setAnchor(Vector4{0.0f, 2.0f, 0.0f, 0.0f}, 0.0f);
  world.unit.setRadius(2.0f);
  world.unit.setMode(UnitModeMachine::MODE_HOLD);
  QueryEnemy* enemy = make(501, Vector4{0.0f, 2.0f, 5.0f, 1.0f});
  enemy->setUnit(&world.unit);

  // A gate end of radius 10 at the centre covers every home 2 to 4 out.
  PathGate gate;
  gate.nameId = 1;
  gate.ends[0].centre = Vector4{0.0f, 2.0f, 0.0f, 0.0f};
  gate.ends[0].halfSize = 10.0f;
  gate.ends[1].centre = Vector4{500.0f, 0.0f, 0.0f, 0.0f};
  ovn::SimpleVector<PathGate> gates;
  gates.push(gate);
  areas->buildConnectionGraph(gates);
  enemy->chooseFormationSlot(0, 2);
  EXPECT_FLOAT_EQ(enemy->getFormationOffset().x, 3.0f);
  EXPECT_FLOAT_EQ(enemy->getFormationOffset().y, 0.0f);
  EXPECT_FLOAT_EQ(enemy->getFormationOffset().z, 4.0f);

  // A small gate end far off leaves the drawn home as it is.
  gates[0].ends[0].centre = Vector4{30.0f, 0.0f, 0.0f, 0.0f};
  gates[0].ends[0].halfSize = 1.0f;
  areas->buildConnectionGraph(gates);
  enemy->chooseFormationSlot(0, 2);
  const float r = std::hypot(enemy->getFormationOffset().x, enemy->getFormationOffset().z);
  EXPECT_GE(r, 2.0f - 1e-5f);
  EXPECT_LE(r, 4.0f + 1e-5f);
}

// Walls of the stage's ground group standing around or across the way.
class FormationWallsTest : public EnemyQueriesTest {
protected:
  void SetUp() override { walls_ = std::make_unique<StageWalls>(); }
  void TearDown() override { walls_.reset(); }
  void wall(float x, float z, float hx, float hz) { walls_->wall(x, z, hx, hz); }
  std::unique_ptr<StageWalls> walls_;
};

TEST_F(FormationWallsTest, AFreeSpotIsOneARayReachesAndFiveBlockedRaysLeaveHomeAtTheCentre) {
  world.unit.setAnchor(Vector4{-4.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
  QueryEnemy* enemy = make(501);
  enemy->setUnit(&world.unit);
  for (int draw = 0; draw < 10; ++draw) {
    enemy->chooseFormationSlot(1, 1);
    const Vector4 home = world.unit.getAnchor() + enemy->getFormationOffset();
    const float r = std::hypot(home.x, home.z);
    EXPECT_GE(r, 8.0f - 1e-4f);
    EXPECT_LE(r, 30.0f + 1e-4f);
  }
  enemy->chooseFormationSlot(1, 2);  // not in the animation pass
  EXPECT_GT(ovn::math::lengthSquared3(enemy->getFormationOffset()).x, 0.0f);
  // Walled in 5 away on every side.
  wall(5.0f, 0.0f, 0.5f, 6.0f);
  wall(-5.0f, 0.0f, 0.5f, 6.0f);
  wall(0.0f, 5.0f, 6.0f, 0.5f);
  wall(0.0f, -5.0f, 6.0f, 0.5f);
  enemy->chooseFormationSlot(1, 3);
  EXPECT_FLOAT_EQ(ovn::math::lengthSquared3(enemy->getFormationOffset()).x, 0.0f);
}

TEST_F(FormationWallsTest, AWallOnTheWayHomeCutsTheHomeShort) {
  // Home 10 ahead on +z (a holding unit, index 0, member ahead in sector
  // 0); a wall across the way at z = 6.
  wall(0.0f, 6.5f, 20.0f, 0.5f);
  world.unit.setAnchor(Vector4{0.0f, 0.0f, 10.0f, 0.0f}, 0.0f);
  QueryEnemy* enemy = make(501);
  enemy->setUnit(&world.unit);
  enemy->setFormationOffset(Vector4{});
  // Without the check flag the wall is not looked for.
  enemy->chooseFormationSlot(0, 3);
  EXPECT_FLOAT_EQ(enemy->getFormationOffset().z, 0.0f);

  enemy->addControlFlags(Actor_EnemyBase::kControlPathCheck);
  enemy->chooseFormationSlot(0, 3);  // mode 0 makes no choice in this pass: only the check
  EXPECT_NEAR(enemy->getFormationOffset().z, 6.0f - 10.0f, 1e-3f);
  EXPECT_FALSE(enemy->hasControlFlag(Actor_EnemyBase::kControlPathCheck));
  EXPECT_TRUE(enemy->hasControlFlag(Actor_EnemyBase::kControlPathChecked));

  // A wall within sqrt(10) of the enemy: home is where it stands, and the
  // check stays asked for.
  QueryEnemy* near = make(501, Vector4{0.0f, 0.0f, 3.5f, 1.0f});
  near->setUnit(&world.unit);
  near->addControlFlags(Actor_EnemyBase::kControlPathCheck);
  near->chooseFormationSlot(0, 3);
  EXPECT_NEAR(near->getFormationOffset().z, 3.5f - 10.0f, 1e-5f);
  EXPECT_TRUE(near->hasControlFlag(Actor_EnemyBase::kControlPathCheck));
  // Nothing in the way: the flag is replaced all the same.
  near->setPosition(Vector4{0.0f, 0.0f, 8.0f, 1.0f});
  near->setFormationOffset(Vector4{0.0f, 0.0f, -1.0f, 0.0f});
  near->chooseFormationSlot(0, 3);
  EXPECT_TRUE(near->hasControlFlag(Actor_EnemyBase::kControlPathChecked));
  EXPECT_FALSE(near->hasControlFlag(Actor_EnemyBase::kControlPathCheck));
}

}  // namespace vask::test::actor_enemy_queries_test
