// The queen drone controller: the satellites' bounds and the variants
// without them, the far-point draw that must exceed 94, the landing back
// into the hover, the call of a waiting reserve unit and the reel after a
// hit.
#include "game/chara/control/enemy/enemy_controller_queen_drone.h"

#include <gtest/gtest.h>

#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/chara/control/enemy/enemy_world.h"

namespace vask {
namespace {

using test::EnemyWorld;

class QueenDroneTest : public ::testing::Test {
protected:
  void SetUp() override {
    queen_ = world_.makeEnemy(0, {0.0f, 10.0f, 0.0f, 1.0f});
    queen_->setUnit(&world_.unit);
    world_.unit.setAreaId(1);
    world_.unit.setSubAreaMask(1);
    world_.unit.legTimeRange = {1.0f, 1.0f};
    world_.unit.flightHeightRange = {5.0f, 5.0f};
    world_.unit.groundHoverRange = {2.0f, 2.0f};
    world_.unit.flyingHoverRange = {2.0f, 2.0f};
    controller_ = new (EnemyControllerQueenDrone::kTag) EnemyControllerQueenDrone(queen_);
    queen_->addController(controller_);
    queen_->changeController(CON_AI_QUEENDRONE);
    hero_ = world_.makeHero(1, {0.0f, 0.0f, 5.0f, 1.0f});
    queen_->setTarget(hero_->getSelfHandle());
  }

  // A seed after which randomRange(0, 100) gives value.
  static std::uint32_t seedFor(std::int32_t value) {
    for (std::uint32_t seed = 1; seed < 0x7fff; ++seed) {
      ovn::setRandomSeed(seed);
      if (ovn::randomRange(0, 100) == value) return seed;
    }
    ADD_FAILURE() << "no seed gives " << value;
    return 1;
  }

  EnemyWorld world_;
  Actor_EnemyBase* queen_ = nullptr;
  EnemyControllerQueenDrone* controller_ = nullptr;
  test::WorldHero* hero_ = nullptr;
};

TEST_F(QueenDroneTest, SatellitesCircleWithinTheirBoundsForVariantsBelow200) {
  EXPECT_EQ(controller_->getMode(), EnemyControllerQueenDrone::kModeHover);
  for (std::int32_t i = 0; i < EnemyControllerQueenDrone::kSatelliteCount; ++i) {
    EXPECT_EQ(controller_->getSatellite(i).angles.y, 72.0f * static_cast<float>(i));
  }
  for (int frame = 0; frame < 300; ++frame) {
    controller_->updateSatellites(0.1f);
    for (std::int32_t i = 0; i < EnemyControllerQueenDrone::kSatelliteCount; ++i) {
      const EnemyControllerQueenDrone::Satellite& s = controller_->getSatellite(i);
      ASSERT_GE(s.radius, 2.5f);
      ASSERT_LE(s.radius, 3.5f);
      ASSERT_LE(std::fabs(s.angles.z), 30.0f + 6.0f);  // one frame's step past
      ASSERT_LE(s.angles.y, 360.0f);
      ASSERT_NEAR(s.position.y, 10.0f + 3.5f, 1e-4f);
    }
  }
  queen_->setVariant(200);
  const EnemyControllerQueenDrone::Satellite before = controller_->getSatellite(0);
  controller_->updateSatellites(0.1f);
  EXPECT_EQ(controller_->getSatellite(0).angles.y, before.angles.y);
  EXPECT_EQ(controller_->getSatellite(0).radius, before.radius);
}

TEST_F(QueenDroneTest, AtAFarPointADrawMustExceed94ToFlyOn) {
  for (std::int32_t value : {94, 95}) {
    queen_->setFlying(true);
    controller_->takeOff();
    ASSERT_EQ(controller_->getFlightPhase(), 2);
    ASSERT_EQ(controller_->getMode(), EnemyControllerQueenDrone::kModeFly);
    EXPECT_EQ(queen_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);
    EXPECT_EQ(queen_->getMovePhase(), 1);
    controller_->setFlightTime(10.0f);
    ovn::setRandomSeed(seedFor(value));
    controller_->updateFly(1.5f);  // the leg time runs out
    if (value == 94) {
      EXPECT_EQ(controller_->getFlightPhase(), 4);
      EXPECT_EQ(queen_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
    } else {
      EXPECT_EQ(controller_->getFlightPhase(), 2);
      EXPECT_EQ(queen_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);
    }
  }
  // With the flight time out it lands, then hovers on the ground.
  controller_->setFlightTime(0.0f);
  controller_->setPhaseTimer(0.5f);
  controller_->updateFly(1.0f);
  EXPECT_EQ(controller_->getFlightPhase(), 3);
  controller_->updateFly(1.5f);
  EXPECT_EQ(controller_->getFlightPhase(), 0);
  EXPECT_FALSE(queen_->isFlying());
  EXPECT_EQ(controller_->getMode(), EnemyControllerQueenDrone::kModeHover);
  EXPECT_FLOAT_EQ(controller_->getHoverTimer(), 2.0f);
}

TEST_F(QueenDroneTest, TheHoverCallsAWaitingReserveUnitAndTakesOffAfterward) {
  EnemyManager* enemies = EnemyManager::create(&world_.root());
  ASSERT_NE(enemies, nullptr);
  EnemyUnitBase* reserve = enemies->createBattleUnit(1, 1, 0);
  reserve->setUnitId(7);
  reserve->setSubAreaMask(1);
  reserve->setBehaviourBit(EnemyUnitBase::kBehaviourReserve);
  reserve->setOptionBit(4);  // a standby unit
  reserve->setMode(1);
  reserve->setTerritory(true, 12);
  reserve->addStateFlags(1024);
  controller_->updateHoverOver(0.1f);  // the hover time starts at 0
  ASSERT_EQ(controller_->getMode(), EnemyControllerQueenDrone::kModeCall);
  controller_->updateCallReinforcements(0.1f);
  EXPECT_EQ(controller_->getCallPhase(), 1);
  EXPECT_EQ(queen_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);
  queen_->setPosition(world_.unit.getAnchor());  // arrived
  controller_->updateCallReinforcements(0.1f);
  EXPECT_EQ(controller_->getCallPhase(), 2);
  EXPECT_TRUE(queen_->isShieldOn());
  controller_->updateCallReinforcements(0.6f);
  EXPECT_TRUE(reserve->hasBehaviourFlag(EnemyUnitBase::kBehaviourCalled));
  EXPECT_TRUE(reserve->hasBehaviourFlag(1u << 6));
  EXPECT_EQ(reserve->getUnitMode(), 12);  // no engaged sub area
  EXPECT_EQ(reserve->getStateFlags() & 1024u, 0u);
  EXPECT_EQ(enemies->countStandbyUnits(1, 1), 0);
  EXPECT_EQ(controller_->getCallPhase(), 4);
  controller_->updateCallReinforcements(0.6f);
  EXPECT_FALSE(queen_->isShieldOn());
  EXPECT_EQ(controller_->getMode(), EnemyControllerQueenDrone::kModeFly);
  EXPECT_EQ(controller_->getFlightPhase(), 2);
  EnemyManager::destroy();
}

// The guard cycle the controller starts: a guard refuses hits for the
// manager's guard time and lasts a draw of the unit's first range, a rest a
// draw of its second; other phases and queens without a unit keep no time.
TEST_F(QueenDroneTest, GuardPhasesTakeTheirTimesFromTheManagerAndTheUnit) {
  ASSERT_NE(EnemyManager::create(&world_.root()), nullptr);
  world_.unit.waitRange = {3.0f, 3.0f};
  world_.unit.attackTimeRange = {7.0f, 7.0f};
  queen_->setGuardPhase(1);
  EXPECT_EQ(queen_->getGuardPhase(), 1);
  EXPECT_FALSE(queen_->getPhaseFlag());
  EXPECT_EQ(queen_->getGuardTimer(), 1.0f);
  EXPECT_EQ(queen_->getGuardPhaseTimer(), 3.0f);
  queen_->setGuardPhase(3);
  EXPECT_EQ(queen_->getGuardTimer(), 0.0f);
  EXPECT_EQ(queen_->getGuardPhaseTimer(), 7.0f);
  queen_->setGuardPhase(2);
  EXPECT_EQ(queen_->getGuardPhaseTimer(), 0.0f);
  queen_->setGuardPhase(3);
  queen_->setUnit(nullptr);
  queen_->setGuardPhase(0);
  EXPECT_EQ(queen_->getGuardPhase(), 0);
  EXPECT_EQ(queen_->getGuardPhaseTimer(), 7.0f);
}

// The children are taken from the front; gone ones are passed over.
TEST_F(QueenDroneTest, TheQueenHandsOutItsLiveChildrenInOrder) {
  Actor_EnemyBase* first = world_.makeEnemy(0, {});
  Actor_EnemyBase* gone = world_.makeEnemy(0, {});
  Actor_EnemyBase* last = world_.makeEnemy(0, {});
  queen_->addChild(first);
  queen_->addChild(gone);
  queen_->addChild(last);
  queen_->addChild(nullptr);
  world_.manager()->removeActor(gone);
  EXPECT_EQ(queen_->getChildCount(), 2);
  EXPECT_EQ(queen_->takeChild(), first);
  EXPECT_EQ(queen_->takeChild(), last);
  EXPECT_EQ(queen_->takeChild(), nullptr);
  EXPECT_EQ(queen_->getChildCount(), 0);
}

TEST_F(QueenDroneTest, AHitReelsTheQueenThenItRisesAgain) {
  controller_->update(0.1f);  // the start-up hand-over
  queen_->setActionMode(kEnemyClassDamaged);
  controller_->update(0.1f);
  EXPECT_EQ(controller_->getMode(), EnemyControllerQueenDrone::kModeReel);
  EXPECT_EQ(queen_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  EXPECT_NE(queen_->getRotation().y, 0.0f);  // spinning
  controller_->update(1.0f);  // the reel is over and the wait has finished
  EnemyWorld::finishState(queen_);
  controller_->update(0.1f);
  EXPECT_EQ(controller_->getMode(), EnemyControllerQueenDrone::kModeFly);
  EXPECT_EQ(controller_->getFlightPhase(), 1);  // from the ground: straight up
  EXPECT_EQ(queen_->getRotation().x, 0.0f);
  EXPECT_EQ(queen_->getRotation().y, 0.0f);
}

}  // namespace
}  // namespace vask
