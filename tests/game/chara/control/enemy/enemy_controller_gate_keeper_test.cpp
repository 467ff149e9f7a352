// The gatekeeper and soul-sword controllers: the gatekeeper's forced-target
// rule, the guard time that decides only from 0, the gate under unit types
// 2 and 3, the reach floors, and the soul sword's emergence, hit and
// counter.
#include "game/chara/control/enemy/enemy_controller_gate_keeper.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/chara/control/enemy/enemy_world.h"

namespace vask {
namespace {

using test::EnemyWorld;
using test::WorldHero;

// A route search whose way point lies 10 to the right of the enemy.
bool wayPointRightOfTheKeeper(std::int32_t, RouteRecord& route, const ovn::math::Vector4& position,
                        const ovn::math::Vector4&, bool, ovn::math::Vector4& out) {
  out = ovn::math::Vector4{position.x + 10.0f, position.y, position.z, 0.0f};
  route.active = 1;
  route.wayPoint = out;
  return true;
}

class GuardPostTest : public ::testing::Test {
protected:
  void SetUp() override {
    enemies_ = EnemyManager::create(&world_.root());
    ASSERT_NE(enemies_, nullptr);
    enemies_->setSubAreaEngaged(1, 1);
    world_.unit.setRadius(5.0f);
    world_.unit.waitRange = {0.1f, 0.1f};
    world_.unit.attackTimeRange = {10.0f, 10.0f};
    world_.unit.setAttackLimit(2);
  }
  void TearDown() override { EnemyManager::destroy(); }

  template <class Controller>
  Controller* makeGuard(Actor_EnemyBase*& enemy) {
    enemy = world_.makeEnemy(0, {0.0f, 0.0f, 0.0f, 1.0f});
    enemy->setArea(1, 1);
    enemy->setUnit(&world_.unit);
    auto* controller = new (Controller::kTag) Controller(enemy);
    enemy->addController(controller);
    enemy->changeController(controller->getKind());
    return controller;
  }

  EnemyWorld world_;
  EnemyManager* enemies_ = nullptr;
};

TEST_F(GuardPostTest, AForcedTargetNoFartherThanAHeroFiveAwayKeepsTheSeries) {
  struct Case {
    float heroAt;
    bool kept;
  };
  // The forced target stands 5 away; a hero at the same distance keeps it,
  // one nearer than 5 takes over.
  const Case cases[] = {{5.0f, true}, {4.9f, false}, {6.0f, true}};
  for (const Case& c : cases) {
    Actor_EnemyBase* enemy = nullptr;
    auto* keeper = makeGuard<EnemyControllerGateKeeper>(enemy);
    EXPECT_EQ(keeper->getMode(), EnemyControllerGuardPost::kModeDormant);
    WorldHero* hero = world_.makeHero(1, {0.0f, 0.0f, -c.heroAt, 1.0f});
    Actor_EnemyBase* attacker = world_.makeEnemy(1, {5.0f, 0.0f, 0.0f, 1.0f});
    enemy->setTarget(attacker->getSelfHandle());
    enemy->addBehaviourFlags(Actor_EnemyBase::kBehaviourForcedTarget);
    keeper->setMode(EnemyControllerGuardPost::kModeGuardPost);
    const std::int32_t mode = c.kept ? EnemyControllerGuardPost::kModeSeries : EnemyControllerGuardPost::kModeGuardPost;
    EXPECT_EQ(keeper->getMode(), mode) << c.heroAt;
    EXPECT_EQ(enemy->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget), c.kept);
    ovn::WeakHandle target;
    enemy->getTarget(target);
    EXPECT_EQ(target.get<ActorBase>(), c.kept ? static_cast<ActorBase*>(attacker) : hero);
    hero->setActive(false);
    attacker->setActive(false);
    enemy->setActive(false);
  }
}

TEST_F(GuardPostTest, TheReturnToThePostSteersThroughTheAreasWayPoints) {
  struct Search {
    Search() { ActorMajor::setRouteSearch(&wayPointRightOfTheKeeper); }
    ~Search() { ActorMajor::setRouteSearch(nullptr); }
  } search;
  Actor_EnemyBase* enemy = nullptr;
  auto* keeper = makeGuard<EnemyControllerGateKeeper>(enemy);
  // The post straight ahead: the way point to the right turns the keeper.
  world_.unit.setAnchor({0.0f, 0.0f, 30.0f, 1.0f}, 0.0f);
  enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  keeper->updateReturnToPost(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_TURN);
  EXPECT_FLOAT_EQ(enemy->getTurnTarget().x, 10.0f);
}

TEST_F(GuardPostTest, TheGuardTimeDecidesOnlyFromZero) {
  Actor_EnemyBase* enemy = nullptr;
  auto* keeper = makeGuard<EnemyControllerGateKeeper>(enemy);
  keeper->setMode(EnemyControllerGuardPost::kModeGuardPost);
  EXPECT_FLOAT_EQ(keeper->getModeTimer(), 0.1f);
  keeper->updateGuardPost(0.5f);  // clamps to 0
  EXPECT_EQ(keeper->getModeTimer(), 0.0f);
  EXPECT_EQ(keeper->getMode(), EnemyControllerGuardPost::kModeGuardPost);
  keeper->updateGuardPost(0.5f);  // unit type 0: the series
  EXPECT_EQ(keeper->getMode(), EnemyControllerGuardPost::kModeSeries);
  EXPECT_FLOAT_EQ(keeper->getModeTimer(), 10.0f);

  // The attack trigger starts the series at once.
  keeper->setMode(EnemyControllerGuardPost::kModeGuardPost);
  enemy->addControlFlags(Actor_EnemyBase::kControlAttackTrigger);
  keeper->updateGuardPost(0.0f);
  EXPECT_EQ(keeper->getMode(), EnemyControllerGuardPost::kModeSeries);
}

TEST_F(GuardPostTest, UnderUnitTypeThreeTheFirstSightAtTheGateKeepsStartingSeries) {
  Actor_EnemyBase* enemy = nullptr;
  auto* keeper = makeGuard<EnemyControllerGateKeeper>(enemy);
  world_.unit.setUnitType(3);
  world_.unit.setGateRange(16.0f);
  world_.unit.setAnchor({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
  WorldHero* hero = world_.makeHero(1, {0.0f, 0.0f, 20.0f, 1.0f});
  enemy->setTarget(hero->getSelfHandle());
  auto expire = [&] {
    keeper->setMode(EnemyControllerGuardPost::kModeGuardPost);
    keeper->updateGuardPost(0.2f);
    keeper->updateGuardPost(0.0f);
  };
  expire();  // 20 away: not at the gate, inside the unit area
  EXPECT_EQ(keeper->getMode(), EnemyControllerGuardPost::kModeGuardPost);
  EXPECT_FALSE(keeper->isEngagedBefore());
  hero->setPosition({0.0f, 0.0f, 4.0f, 1.0f});  // squared 16: at the gate
  expire();
  EXPECT_EQ(keeper->getMode(), EnemyControllerGuardPost::kModeSeries);
  EXPECT_TRUE(keeper->isEngagedBefore());
  hero->setPosition({0.0f, 0.0f, 40.0f, 1.0f});
  expire();
  EXPECT_EQ(keeper->getMode(), EnemyControllerGuardPost::kModeSeries);

  // Not engaged and outside its area, it goes back to its post, where the
  // unit resets it.
  keeper->resetToPost();
  EXPECT_FALSE(keeper->isEngagedBefore());
  enemy->setPosition({30.0f, 0.0f, 0.0f, 1.0f});
  expire();
  EXPECT_EQ(keeper->getMode(), EnemyControllerGateKeeper::kModeReturnToPost);

  // Unit type 2 turns into type 0 at the gate.
  world_.unit.setUnitType(2);
  hero->setPosition({30.0f, 0.0f, 2.0f, 1.0f});
  enemy->setHomePosition({30.0f, 0.0f, 0.0f, 1.0f});
  expire();
  EXPECT_EQ(keeper->getMode(), EnemyControllerGuardPost::kModeSeries);
  EXPECT_EQ(world_.unit.getUnitType(), 0);
}

TEST_F(GuardPostTest, TheReachFloorsDifferByKind) {
  Actor_EnemyBase* keeperEnemy = nullptr;
  Actor_EnemyBase* swordEnemy = nullptr;
  auto* keeper = makeGuard<EnemyControllerGateKeeper>(keeperEnemy);
  auto* sword = makeGuard<EnemyControllerSoulSword>(swordEnemy);
  WorldHero* hero = world_.makeHero(1, {0.0f, 0.0f, 50.0f, 1.0f});
  float keeperLeast = 100.0f;
  float swordLeast = 100.0f;
  for (int i = 0; i < 20; ++i) {
    for (auto [enemy, controller, least] : {std::tuple{keeperEnemy, static_cast<EnemyControllerGuardPost*>(keeper),
                                                       &keeperLeast},
                                            std::tuple{swordEnemy, static_cast<EnemyControllerGuardPost*>(sword),
                                                       &swordLeast}}) {
      if (i == 0) EnemyWorld::giveBandCommand(enemy, 5, 1.0f, 2.5f);
      enemy->setTarget(hero->getSelfHandle());
      controller->setMode(EnemyControllerGuardPost::kModeSeries);
      enemy->clearCurrentAttack();
      enemy->changeState(STATE_ENEMY_BASE_WALK, true, 0);
      controller->updateAttack(0.0f);
      EXPECT_EQ(enemy->getCurrentAttackId(), 5u);
      *least = std::min(*least, controller->getAttackReach());
    }
  }
  // A draw below 2 becomes 2.5 for the gatekeeper, so no reach is below 2
  // squared; the soul sword's floor is 0.5, below every draw.
  EXPECT_GE(keeperLeast, 4.0f);
  EXPECT_LT(swordLeast, 4.0f);
}

TEST_F(GuardPostTest, TheSoulSwordEmergesForAHeroAndCountersOnRequest) {
  Actor_EnemyBase* enemy = nullptr;
  auto* sword = makeGuard<EnemyControllerSoulSword>(enemy);
  EnemyWorld::giveMotions(enemy);  // the relax plays a motion
  enemy->changeState(STATE_ENEMY_BASE_RELAX, false, 0);  // hidden
  EnemyWorld::finishState(enemy);
  enemies_->setSubAreaEngaged(1, 0);
  sword->updateDormant(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_RELAX);
  enemies_->setSubAreaEngaged(1, 1);
  WorldHero* hero = world_.makeHero(1, {3.0f, 0.0f, 0.0f, 1.0f});
  sword->updateDormant(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_SPAWN);
  ovn::WeakHandle target;
  ASSERT_TRUE(enemy->getTarget(target));
  EXPECT_EQ(target.get<ActorBase>(), hero);
  enemy->setCollisionEnabled(false);
  enemy->setAwake(false);
  sword->updateDormant(0.1f);
  EXPECT_NE(world_.unit.getBehaviourFlags() & 0x40u, 0u);
  // Emerging, it wakes and can be hit.
  EXPECT_TRUE(enemy->isCollisionEnabled());
  EXPECT_TRUE(enemy->hasActorFlag(ActorBase::kActorPresent));
  // The emergence ends in wait by itself, and the wait is done at once.
  enemy->getCurrentState()->update(0.1f);
  enemy->getCurrentState()->update(0.1f);
  sword->updateDormant(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  EXPECT_EQ(sword->getMode(), EnemyControllerGuardPost::kModeGuardPost);

  // Countering: it turns to the target at once (here to the right).
  sword->setMode(EnemyControllerGuardPost::kModeCounter);
  EnemyWorld::finishState(enemy);
  sword->updateCounter(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_COUNTER);
  EXPECT_NEAR(enemy->getRotation().y, std::atan2(1.0f, 0.0f), 1e-5f);
  EnemyWorld::finishState(enemy);
  sword->updateCounter(0.1f);
  EXPECT_EQ(sword->getMode(), EnemyControllerGuardPost::kModeGuardPost);

  // A hit sends it back to its guard.
  sword->setMode(EnemyControllerGuardPost::kModeSeries);
  enemy->setActionMode(kEnemyClassDamaged);
  sword->update(0.1f);  // the start-up hand-over
  sword->update(0.1f);
  EXPECT_EQ(sword->getMode(), EnemyControllerGuardPost::kModeGuardPost);
}

}  // namespace
}  // namespace vask
