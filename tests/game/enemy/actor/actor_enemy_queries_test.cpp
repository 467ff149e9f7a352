// What the controllers and the units ask of an enemy: a target that turns
// into a support character is forgotten, the near-unit test, the turn
// towards a point, the way back to the unit and the fall.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_damage_states.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/chara/control/enemy/enemy_world.h"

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

}  // namespace vask::test::actor_enemy_queries_test
