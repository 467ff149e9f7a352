// The normal enemy controller: made by its battle unit, the attack series
// against the unit's attack limit, the attack distance's height rule, the
// forced target giving way to the nearest hero, the return into the unit
// area, the engage mode's far-from-unit threshold and the stuck warp.
#include "game/chara/control/enemy/enemy_controller_normal.h"

#include <gtest/gtest.h>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/chara/control/enemy/enemy_controller_maker.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_normal.h"
#include "tests/game/chara/control/enemy/enemy_world.h"

namespace vask {
namespace {

using test::EnemyWorld;
using ovn::math::Vector4;

// A route search whose way point lies 10 to the right of the enemy.
bool wayPointOnTheRight(std::int32_t, RouteRecord& route, const Vector4& position, const Vector4&, bool,
                        Vector4& out) {
  out = Vector4{position.x + 10.0f, position.y, position.z, 0.0f};
  route.active = 1;
  route.wayPoint = out;
  return true;
}

class EnemyControllerNormalTest : public ::testing::Test {
protected:
  void SetUp() override {
    Actor_EnemyBase::setControllerMaker(&makeEnemyController);
    enemy_ = world_.makeEnemy(0, {0.0f, 0.0f, 0.0f, 1.0f});
    EnemyWorld::giveMotions(enemy_);  // the run plays its motion
    enemy_->setArea(1, 1);
    unit_.setRadius(10.0f);
    unit_.setAttackLimit(3);
    unit_.setAreaId(1);  // its members take its area
    unit_.addMember(enemy_);
    controller_ = dynamic_cast<EnemyControllerNormal*>(enemy_->getController());
    EnemyWorld::giveBandCommand(enemy_, 77, 0.0f, 3.2f);
  }
  void TearDown() override { Actor_EnemyBase::setControllerMaker(nullptr); }

  // Makes target the enemy's target and runs the attack mode one frame.
  void attack(ActorBase* target) {
    enemy_->setTarget(target->getSelfHandle());
    controller_->setMode(EnemyControllerBase::kModeAttack);
    controller_->updateAttack(0.1f);
  }

  EnemyWorld world_;
  EnemyUnit_Normal unit_{0};
  Actor_EnemyBase* enemy_ = nullptr;
  EnemyControllerNormal* controller_ = nullptr;
};

TEST_F(EnemyControllerNormalTest, TheUnitMakesItsMembersControllerCurrentOnce) {
  ASSERT_NE(controller_, nullptr);
  EXPECT_EQ(enemy_->getUnit(), &unit_);
  EXPECT_EQ(enemy_->getControllerKind(), CON_AI_NORMAL);
  EXPECT_EQ(enemy_->getControllerCount(), 3u);  // ControllerNone, the network controller and this one
  // A second unit finds the member's own controller.
  EnemyUnit_Normal other{0};
  enemy_->changeController(CON_NONE);
  other.addMember(enemy_);
  EXPECT_EQ(enemy_->getController(), controller_);
  EXPECT_EQ(enemy_->getControllerCount(), 3u);
  other.removeMember(enemy_);
  EXPECT_EQ(enemy_->getUnit(), nullptr);
}

TEST_F(EnemyControllerNormalTest, HeightBelowTwoIsLeftOutOfTheAttackDistance) {
  struct Case {
    float height;
    std::uint32_t state;
  };
  // Horizontally 3 away against a reach of 3.2: with the height (3.61 or 4
  // squared more) the target is out of reach and the enemy moves.
  const Case cases[] = {{1.9f, STATE_ENEMY_BASE_ATTACK},
                        {-1.9f, STATE_ENEMY_BASE_ATTACK},
                        {2.0f, STATE_ENEMY_BASE_WALK},
                        {-2.0f, STATE_ENEMY_BASE_WALK}};
  for (const Case& c : cases) {
    Actor_EnemyBase* target = world_.makeEnemy(1, {0.0f, c.height, 3.0f, 1.0f});
    enemy_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
    attack(target);
    EXPECT_EQ(enemy_->getCurrentStateId(), c.state) << c.height;
    EXPECT_TRUE(enemy_->hasControlFlag(Actor_EnemyBase::kControlApproachPoint));
    target->setActive(false);
  }
}

TEST_F(EnemyControllerNormalTest, TheAttackLimitEndsTheSeries) {
  Actor_EnemyBase* target = world_.makeEnemy(1, {0.0f, 0.0f, 2.0f, 1.0f});
  for (std::int32_t limit : {3, -1}) {
    unit_.setAttackLimit(limit);
    enemy_->setModeAttackCount(0);
    enemy_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
    attack(target);
    ASSERT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_ATTACK) << limit;
    EXPECT_EQ(enemy_->getCurrentAttackId(), 77u);
    EnemyWorld::finishState(enemy_);
    controller_->updateAttack(0.1f);
    EXPECT_EQ(enemy_->getModeAttackCount(), 1);
    EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
    EXPECT_EQ(enemy_->getCurrentAttackId(), 0u);
    // Below the limit the series goes on; a negative limit lets every
    // attack start but ends the series after each (no player: guard).
    EXPECT_EQ(controller_->getMode(), limit > 0 ? EnemyControllerBase::kModeAttack : EnemyControllerBase::kModeGuard)
        << limit;
  }
  unit_.setUnitType(1);
  unit_.setAttackLimit(0);
  attack(target);  // no attack may start: the frame turns nothing
  controller_->finishAttack();
  EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeHold);
}

// Pursuing freely (no sub-area rule), the enemy strikes a hero in reach
// while it stands in front of the view (no camera: the view looks along z
// from the origin): every enemy's model has the view option; without it,
// in a unit without the free-attack flag, the enemy gives the hero up.
TEST_F(EnemyControllerNormalTest, AHeroInReachIsStruckByTheModelsViewOption) {
  test::WorldHero* hero = world_.makeHero(1, {0.0f, 0.0f, 2.0f, 1.0f});
  enemy_->addBehaviourFlags(Actor_EnemyBase::kBehaviourWidePursuit);
  EXPECT_TRUE(enemy_->hasViewOption());
  for (const bool option : {true, false}) {
    enemy_->setViewOption(option);
    enemy_->setModeAttackCount(0);
    enemy_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
    attack(hero);
    EXPECT_EQ(enemy_->getCurrentStateId(), option ? STATE_ENEMY_BASE_ATTACK : STATE_ENEMY_BASE_WAIT) << option;
  }
}

TEST_F(EnemyControllerNormalTest, WithoutACommandTheSeriesEndsAndTheEnemyHolds) {
  Actor_EnemyBase* target = world_.makeEnemy(1, {0.0f, 0.0f, 2.0f, 1.0f});
  Actor_EnemyBase* bare = world_.makeEnemy(0, {0.0f, 0.0f, 0.0f, 1.0f});
  auto* own = new (EnemyControllerNormal::kTag) EnemyControllerNormal(bare);
  bare->addController(own);
  bare->setUnit(&unit_);
  bare->setTarget(target->getSelfHandle());
  own->setMode(EnemyControllerBase::kModeAttack);
  own->updateAttack(0.1f);
  EXPECT_TRUE(own->getHoldFlag());
  EXPECT_EQ(bare->getModeAttackCount(), 1);
  EXPECT_FALSE(bare->hasControlFlag(Actor_EnemyBase::kControlApproachPoint));
  bare->setUnit(nullptr);
}

TEST_F(EnemyControllerNormalTest, AForcedTargetGivesWayToTheNearestHeroOutsideTheAttackMode) {
  test::WorldHero* far = world_.makeHero(1, {0.0f, 0.0f, 8.0f, 1.0f});
  test::WorldHero* near = world_.makeHero(1, {0.0f, 0.0f, 4.0f, 1.0f});
  Actor_EnemyBase* attacker = world_.makeEnemy(1, {0.0f, 0.0f, 20.0f, 1.0f});
  enemy_->setTarget(attacker->getSelfHandle());
  enemy_->addBehaviourFlags(Actor_EnemyBase::kBehaviourForcedTarget);
  controller_->setMode(EnemyControllerBase::kModeAttack);
  controller_->update(0.1f);  // the start-up hand-over
  controller_->update(0.1f);
  EXPECT_TRUE(enemy_->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget));  // mode 4 keeps it
  controller_->setMode(EnemyControllerBase::kModeGuard);
  controller_->update(0.1f);
  EXPECT_FALSE(enemy_->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget));
  ovn::WeakHandle target;
  ASSERT_TRUE(enemy_->getTarget(target));
  EXPECT_EQ(target.get<ActorBase>(), near);

  // In the series, a forced target farther than a hero within 5 gives way
  // too and the enemy engages; a nearer one keeps it and waits a while.
  enemy_->setTarget(attacker->getSelfHandle());
  enemy_->addBehaviourFlags(Actor_EnemyBase::kBehaviourForcedTarget);
  controller_->setMode(EnemyControllerBase::kModeAttack);
  controller_->finishAttack();
  EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeEngage);
  near->setPosition({0.0f, 0.0f, 30.0f, 1.0f});
  far->setPosition({0.0f, 0.0f, 40.0f, 1.0f});
  enemy_->setTarget(attacker->getSelfHandle());
  enemy_->addBehaviourFlags(Actor_EnemyBase::kBehaviourForcedTarget);
  unit_.waitRange = {1.0f, 1.0f};
  controller_->finishAttack();
  EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeAttack);
  EXPECT_FLOAT_EQ(controller_->getChaseDelay(), 0.3f);
}

TEST_F(EnemyControllerNormalTest, TheReturnEndsInsideTheUnitAreaByTheUnitsState) {
  struct Case {
    std::int32_t unitMode;
    std::uint32_t stateFlags;
    std::int32_t mode;
  };
  const Case cases[] = {{10, 0, EnemyControllerBase::kModeEngage},
                        {0, EnemyUnitBase::kStateGuardAfterReturn, EnemyControllerBase::kModeGuard},
                        {0, 0, EnemyControllerBase::kModeHold}};
  for (const Case& c : cases) {
    unit_.setAnchor({30.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    unit_.setMode(c.unitMode);
    unit_.clearStateFlags(~0u);
    unit_.addStateFlags(c.stateFlags);
    controller_->setMode(EnemyControllerBase::kModeReturn);
    controller_->updateReturn(0.1f);
    EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_RUN);
    EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeReturn);
    unit_.setAnchor({9.9f, 0.0f, 0.0f, 1.0f}, 0.0f);
    controller_->updateReturn(0.1f);
    EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
    EXPECT_EQ(controller_->getMode(), c.mode) << c.unitMode;
  }
}

TEST_F(EnemyControllerNormalTest, TheAttackAndTheReturnSteerThroughTheAreasWayPoints) {
  struct Search {
    Search() { ActorMajor::setRouteSearch(&wayPointOnTheRight); }
    ~Search() { ActorMajor::setRouteSearch(nullptr); }
  } search;
  // The target straight ahead: the way point to the right turns the enemy.
  Actor_EnemyBase* target = world_.makeEnemy(1, {0.0f, 0.0f, 20.0f, 1.0f});
  attack(target);
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_TURN);
  EXPECT_FLOAT_EQ(enemy_->getTurnTarget().x, 10.0f);
  // The return heads for the way point, not the anchor.
  enemy_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  unit_.setAnchor({0.0f, 0.0f, 30.0f, 1.0f}, 0.0f);
  controller_->setMode(EnemyControllerBase::kModeReturn);
  controller_->updateReturn(0.1f);
  EXPECT_FLOAT_EQ(enemy_->getFormationOffset().x, 10.0f);
  EXPECT_FLOAT_EQ(enemy_->getFormationOffset().z, -30.0f);
}

TEST_F(EnemyControllerNormalTest, TheEngageThresholdUsesTheRadiusClampedUpToOne) {
  Actor_EnemyBase* target = world_.makeEnemy(1, {0.0f, 0.0f, 20.0f, 1.0f});
  unit_.setTarget(target->getSelfHandle());
  unit_.setRadius(0.5f);
  unit_.setMode(10);
  controller_->setMode(EnemyControllerBase::kModeEngage);
  // Squared 2.4 from the anchor: near enough, no run.
  unit_.setAnchor({std::sqrt(2.4f), 0.0f, 0.0f, 1.0f}, 0.0f);
  controller_->updateEngage(0.0f);
  EXPECT_NE(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_RUN);
  enemy_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  unit_.setAnchor({std::sqrt(2.6f), 0.0f, 0.0f, 1.0f}, 0.0f);
  controller_->updateEngage(0.0f);
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_RUN);
  EXPECT_TRUE(enemy_->hasControlFlag(Actor_EnemyBase::kControlRun));

  // A unit target that is gone holds.
  target->setActive(false);
  controller_->updateEngage(0.0f);
  EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeHold);
}

TEST_F(EnemyControllerNormalTest, AStuckSoldierWarpsBackToItsUnit) {
  EnemyManager* enemies = EnemyManager::create(&world_.root());
  ASSERT_NE(enemies, nullptr);
  enemies->setTimeSinceWarp(1.0f);
  Actor_EnemyBase* target = world_.makeEnemy(1, {0.0f, 0.0f, 60.0f, 1.0f});
  unit_.setTarget(target->getSelfHandle());
  unit_.setUnitKind(501);
  unit_.setAnchor({50.0f, 0.0f, 0.0f, 1.0f}, 0.0f);  // 50 away: beyond 18
  controller_->setMode(EnemyControllerBase::kModeEngage);
  controller_->setMovingTime(7.4f);
  controller_->updateEngage(1.0f);  // outside 1 s, moving 8.4 s
  controller_->updateEngage(1.0f);
  EXPECT_NE(enemy_->getPosition().x, 50.0f);
  controller_->updateEngage(1.0f);  // outside 3 s: warped to the anchor
  EXPECT_FLOAT_EQ(enemy_->getPosition().x, 50.0f);
  EXPECT_EQ(controller_->getOutsideTime(), 0.0f);
  EXPECT_EQ(controller_->getMovingTime(), 0.0f);
  EXPECT_EQ(enemies->getTimeSinceWarp(), 0.0f);
  EnemyManager::destroy();
}

// The unit's stuck check: a member hidden from the unit's point for three
// checks while it waits goes back (mode 5); once its way back found no path
// it warps to the unit. A member in plain sight starts counting again.
TEST_F(EnemyControllerNormalTest, TheUnitsStuckCheckSendsAHiddenMemberBackThenWarpsIt) {
  unit_.setPosition({0.0f, 0.0f, 0.0f, 1.0f});
  enemy_->setPosition({0.0f, 0.0f, 10.0f, 1.0f});
  ASSERT_TRUE(enemy_->canBeLockedOn());
  ASSERT_EQ(enemy_->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  controller_->setMode(EnemyControllerBase::kModeGuard);
  enemy_->setStuckCounter(2);
  jux::CollisionManager::create();
  unit_.checkStuck();  // nothing in the way
  EXPECT_EQ(enemy_->getStuckCounter(), 0);

  // A wall between the unit's point and the member.
  auto* box = new jux::CollisionShapeBox(40.0f, 40.0f, 1.0f);
  auto* wall = new jux::CollisionObjectStatic(box, {jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr);
  wall->setPosition(Vector4{0.0f, 0.0f, 5.0f, 0.0f});
  jux::CollisionManager::instance_->addObject(wall);
  unit_.checkStuck();
  unit_.checkStuck();
  EXPECT_EQ(enemy_->getStuckCounter(), 2);
  EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeGuard);
  unit_.checkStuck();
  EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeReturn);
  EXPECT_TRUE(enemy_->getCurrentState()->isFinished());

  // On its way back: still searching, then no path found.
  enemy_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  enemy_->setPathRecord(false, -1);
  unit_.checkStuck();
  EXPECT_EQ(enemy_->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  enemy_->setPathRecord(true, -1);
  unit_.checkStuck();
  EXPECT_EQ(enemy_->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WARP_TO_UNIT));

  // Exempt members are never checked.
  enemy_->setStuckCounter(0);
  enemy_->addFlags4(EnemyUnitBase::kMemberExempt);
  unit_.checkStuck();
  EXPECT_EQ(enemy_->getStuckCounter(), 0);

  jux::CollisionManager::destroy();
  delete wall;
  delete box;
}

}  // namespace
}  // namespace vask
