// The drone controller: the height tolerance of an attack, the series end
// at the unit's attack limit, the drawn reach below 1, the hover running
// out into the attack, the approach point inside the unit's sub area, the
// recovery after a hit, and the scouts: their tuning row, the alert in
// mode 11, and the flight, fade and leave after an alert.
#include "game/chara/control/enemy/enemy_controller_drone.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_float.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::EnemyWorld;
using DroneMode = EnemyControllerDrone::DroneMode;

// Bare enemy for these tests. Id 505 and the variant are the two values that the tuning test
// writes in the first two columns of its row, and the variant decides what the controller becomes:
// 300 and 301 give scouts, 302 does not.
class Drone final : public Actor_EnemyBase {
public:
  Drone(ovn::TaskBase* parent, std::int32_t variant) : Actor_EnemyBase(parent, "DRONE") {
    charaId_ = 505;
    setVariant(variant);
  }
};


// Fixture with one unit and one hero 3 ahead of the origin. Most drones start at x 0, z 0 and
// height 5, so a test changes only the value it is about.
class DroneTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Tests compare plain y values with flight heights, which works only while the ground is flat.
    // TearDown takes the source out again so it does not leak into other suites.
    setAreaHeightSource(&test::flatGround);
    world_.unit.setAreaId(1);
    world_.unit.setSubAreaMask(1);
    world_.unit.setRadius(2.0f);
    world_.unit.setEngageDistance(10.0f);
    // Both ends of each range are equal, so a random draw can give one value only and the tests
    // can compare timers exactly.
    world_.unit.waitRange = {1.0f, 1.0f};
    world_.unit.attackTimeRange = {10.0f, 10.0f};
    world_.unit.flightHeightRange = {5.0f, 5.0f};
    world_.unit.setSeriesInterval(0.5f);
    hero_ = world_.makeHero(1, {0.0f, 0.0f, 3.0f, 1.0f});
  }
  void TearDown() override {
    // The manager is reached through getInstance, so one left alive would carry its state, such as
    // a test switch still on, into the next test.
    EnemyManager::destroy();
    setAreaHeightSource(nullptr);
  }

  // An ordinary drone (or a scout) at position with its controller current
  // and the hero as its target.
  EnemyControllerDrone* makeDrone(const Vector4& position, std::int32_t variant = 0) {
    // drone_ names the latest drone only, and addCommand works on it, so call this helper first.
    // The unit and target are attached before the controller is built; right after this call an
    // ordinary drone's mode timer already equals the unit's wait.
    drone_ = EnemyWorld::prepare(new ("Drone") Drone(&world_.root(), variant), 0, position);
    drone_->setUnit(&world_.unit);
    drone_->setViewOption(true);
    drone_->setTarget(hero_->getSelfHandle());
    auto* controller = new (EnemyControllerDrone::kTag) EnemyControllerDrone(drone_);
    drone_->addController(controller);
    drone_->changeController(CON_AI_DRONE);
    // Matches the y of 5 that most tests start at, which leaves no height error unless a test asks
    // for one.
    controller->setFlightHeight(5.0f);
    return controller;
  }
  // 77 is the id a test can expect back from getCurrentAttackId once this command is picked.
  void addCommand(float minDistance, float maxDistance) {
    EnemyWorld::giveBandCommand(drone_, 77, minDistance, maxDistance);
  }

  EnemyWorld world_;
  test::WorldHero* hero_ = nullptr;
  Actor_EnemyBase* drone_ = nullptr;
};

TEST_F(DroneTest, AnAttackNeedsTheHeightErrorBelowTheTolerance) {
  // 0.8 - 0.5 is 0.3 exactly in floats.
  for (const float height : {0.79f, 0.8f}) {
    EnemyControllerDrone* drone = makeDrone({0.0f, height, 0.0f, 1.0f});
    EnemyWorld::giveMotions(drone_);
    // Replaces the helper's 5 so that both start heights lie near the limit: 0.79 is off by 0.29
    // and attacks, 0.8 is off by exactly 0.3 and does not. The tolerance itself is therefore
    // already too much.
    drone->setFlightHeight(0.5f);
    addCommand(0.0f, 10.0f);
    drone->setMode(DroneMode::kModeAttack);
    // With no interval left to wait, the height error alone decides what this single update does.
    drone->setAttackInterval(0.0f);
    drone->onUpdate(0.1f);
    const float error = drone->getCurrentHeight() - 0.5f;
    if (height < 0.8f) {
      EXPECT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_ATTACK) << error;
    } else {
      // Not in the air it wants: it moves instead (outside every sub area:
      // it waits a series interval).
      EXPECT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT) << error;
      EXPECT_EQ(drone->getAttackInterval(), 0.5f);
    }
    EXPECT_EQ(drone->getMode(), DroneMode::kModeAttack);
  }
}

TEST_F(DroneTest, ASeriesEndsAtTheUnitAttackLimit) {
  struct Case {
    std::int32_t limit;
    std::int32_t attacksUntilHover;
  };
  // Limits of -1 and 0 still allow one attack. With limit 3 the count reads 1 and 2 after the
  // first two attacks, and the third returns the drone to hover.
  for (const Case c : {Case{-1, 1}, Case{0, 1}, Case{3, 3}}) {
    world_.unit.setAttackLimit(c.limit);
    EnemyControllerDrone* drone = makeDrone({0.0f, 5.0f, 0.0f, 1.0f});
    EnemyWorld::giveMotions(drone_);
    drone->setMode(DroneMode::kModeAttack);
    for (std::int32_t attack = 1; attack <= c.attacksUntilHover; ++attack) {
      drone_->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
      // An attack still running in view and at its height is not counted, so its state is finished
      // by hand to let one update close it.
      EnemyWorld::finishState(drone_);
      drone->onUpdate(0.1f);
      EXPECT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
      if (attack < c.attacksUntilHover) {
        EXPECT_EQ(drone_->getModeAttackCount(), attack) << c.limit;
        EXPECT_EQ(drone->getMode(), DroneMode::kModeAttack) << c.limit;
        EXPECT_EQ(drone->getAttackInterval(), 0.5f);
      }
    }
    // The hover starts the next series from 0.
    EXPECT_EQ(drone->getMode(), DroneMode::kModeHover) << c.limit;
    EXPECT_EQ(drone_->getModeAttackCount(), 0);
    // The longer hover interval, not the 0.5 pause between the attacks of a series.
    EXPECT_EQ(drone->getAttackInterval(), 1.0f);
  }
}

TEST_F(DroneTest, AnAttackEndsEarlyOutOfViewOrTooLowOverItsTarget) {
  // One ended attack must stay below the limit. At a limit of 1 the series would close and set the
  // count back to 0, which would look like an attack that never ended.
  world_.unit.setAttackLimit(5);
  struct Case {
    float height;
    bool viewOption;
    bool ends;
  };
  // The first case is the control and keeps attacking. Each of the others changes one thing: the
  // view option, or the height above a hero standing at y 0.
  for (const Case c : {Case{5.0f, true, false}, Case{5.0f, false, true}, Case{0.79f, true, true}}) {
    EnemyControllerDrone* drone = makeDrone({0.0f, c.height, 0.0f, 1.0f});
    EnemyWorld::giveMotions(drone_);
    drone_->setViewOption(c.viewOption);
    drone->setMode(DroneMode::kModeAttack);
    drone_->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
    drone->onUpdate(0.1f);
    EXPECT_EQ(drone_->getModeAttackCount(), c.ends ? 1 : 0) << c.height << " " << c.viewOption;
  }
}

TEST_F(DroneTest, AReachDrawnBelowOneBecomesTheMaximumOnlyWhenThatExceedsOne) {
  struct Case {
    float min, max, reach;
  };
  // The reach is stored squared. A draw of 0.5 stays, as its maximum is not above 1, and gives
  // 0.25. In the second case nearly the whole range lies below 1, so the draw is replaced by
  // 1.0001. A draw of 2 is left alone and gives 4.
  for (const Case c : {Case{0.5f, 0.5f, 0.25f}, Case{0.2f, 1.0001f, 1.0001f * 1.0001f}, Case{2.0f, 2.0f, 4.0f}}) {
    // Far beyond every reach in the table, so the drone keeps walking after it has drawn its reach
    // and the value can be read.
    hero_->setPosition({0.0f, 0.0f, 50.0f, 1.0f});
    EnemyControllerDrone* drone = makeDrone({0.0f, 5.0f, 0.0f, 1.0f});
    addCommand(c.min, c.max);
    drone->setMode(DroneMode::kModeAttack);
    drone_->changeState(STATE_ENEMY_BASE_WALK, false, 0);
    drone->onUpdate(0.1f);
    EXPECT_EQ(drone_->getCurrentAttackId(), 77u);
    EXPECT_FLOAT_EQ(drone->getAttackReach(), c.reach) << c.min << " " << c.max;
    EXPECT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);
  }
}

TEST_F(DroneTest, TheHoverRunsOutIntoTheAttackUnlessTheTestSwitchHoldsIt) {
  EnemyManager::create(&world_.root());
  for (const bool testSwitch : {false, true}) {
    EnemyManager::getInstance()->setTestSwitch(testSwitch);
    EnemyControllerDrone* drone = makeDrone({0.0f, 5.0f, 0.0f, 1.0f});
    ASSERT_EQ(drone->getMode(), DroneMode::kModeHover);
    EXPECT_EQ(drone->getModeTimer(), 1.0f);  // the unit's wait
    // Ten frames of 0.1 use up the wait of 1; the eleventh leaves room for rounding and for the
    // change of mode.
    for (int frame = 0; frame < 11; ++frame) drone->onUpdate(0.1f);
    EXPECT_EQ(drone->getMode(), testSwitch ? DroneMode::kModeHover : DroneMode::kModeAttack);
  }
}

TEST_F(DroneTest, TheApproachPointLiesInTheUnitSubAreaOnTheCameraSideAtFlightHeight) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(&world_.root());
  // The hero stands at z 3 and a point is at most 30 from him, so none lies more than 33 from the
  // centre. The circle of 40 holds them all and no pick fails for lack of room.
  vask::test::addAreaCircle(*areas, 1, 0, {0.0f, 0.0f, 0.0f, 0.0f}, 40.0f);
  EnemyControllerDrone* drone = makeDrone({0.0f, 5.0f, 0.0f, 1.0f});
  world_.unit.setAnchor(drone_->getPosition(), 0.0f);
  drone->setAttackInterval(0.0f);
  drone->onUpdate(0.1f);
  ASSERT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);
  const Vector4 anchor = world_.unit.getAnchor();
  EXPECT_FLOAT_EQ(anchor.y, 5.0f);
  const float dx = anchor.x - hero_->getPosition().x;
  const float dz = anchor.z - hero_->getPosition().z;
  const float r = std::sqrt(dx * dx + dz * dz);
  EXPECT_GE(r, 10.0f - 1e-3f);
  EXPECT_LE(r, 30.0f + 1e-3f);
  EXPECT_LT(anchor.x * anchor.x + anchor.z * anchor.z, 40.0f * 40.0f);
  // Without a camera the view looks along +z: within 60 degrees of it.
  EXPECT_GE(dz, r * 0.5f - 1e-3f);

  // Nowhere inside the sub area: the anchor stays on the drone.
  areas->removeArea(1);
  // Clears the walk and the anchor of the first half, so the wait and the anchor checked below can
  // come only from this pick.
  drone_->returnToIdle();
  world_.unit.setAnchor({0.0f, 5.0f, 0.0f, 1.0f}, 0.0f);
  drone->pickApproachPoint();
  EXPECT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  // A picked point would have z of at least 8: the hero's 3 plus half of the smallest distance,
  // 10. A z of 0 therefore shows that the anchor did not move.
  EXPECT_FLOAT_EQ(world_.unit.getAnchor().z, 0.0f);
}

TEST_F(DroneTest, AHitDroneRecoversIntoItsSubAreaThenHovers) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(&world_.root());
  // A radius of 4 puts the drone, at x 10, outside its sub area from the start.
  vask::test::addAreaCircle(*areas, 1, 0, {0.0f, 0.0f, 0.0f, 0.0f}, 4.0f);
  EnemyControllerDrone* drone = makeDrone({10.0f, 5.0f, 0.0f, 1.0f});
  drone_->setActionMode(kEnemyClassDamaged);
  drone->onUpdate(0.1f);
  EXPECT_EQ(drone->getMode(), DroneMode::kModeRecover);
  // The hit only switches the mode; the way back starts on the first update after the drone stands
  // again.
  drone_->setActionMode(kEnemyClassStanding);
  drone->onUpdate(0.1f);
  EXPECT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);  // outside: back in
  // Only the controller is updated here, so the test moves the drone inside by hand.
  drone_->setPosition({1.0f, 5.0f, 0.0f, 1.0f});
  drone->onUpdate(0.1f);
  EXPECT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  EXPECT_EQ(drone->getMode(), DroneMode::kModeHover);
}

TEST_F(DroneTest, AStandingHoverOffItsHeightSetsTheAnchorAtFlightHeightAboveTheGroundAndItsUnitHolds) {
  EnemyControllerDrone* drone = makeDrone({3.0f, 7.0f, 4.0f, 1.0f});
  // A flying unit in flight, as a drone's unit is.
  EnemyUnit_Float flyer{0};
  flyer.query();
  flyer.setMode(EnemyUnitBase::MODE_APPROACH);
  drone_->setUnit(&flyer);
  drone_->addControlFlags(Actor_EnemyBase::kControlHover);
  // It takes two updates: the first sees a height of 7 against the wanted 5 and changes the mode,
  // the second sets the anchor and starts the walk. Only y is corrected; x 3 and z 4 stay.
  drone->onUpdate(0.1f);
  EXPECT_EQ(drone->getMode(), DroneMode::kModeAdjustHeight);
  drone->onUpdate(0.1f);
  EXPECT_EQ(drone_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);
  EXPECT_TRUE(drone_->hasActorFlag(ActorBase::kActorAirborne));
  EXPECT_EQ(flyer.getUnitMode(), EnemyUnitBase::MODE_HOLD);
  const Vector4 anchor = flyer.getAnchor();
  // The unit is a local and the drone outlives it, so it must be detached before the test returns.
  // The checks above are all EXPECT, which do not return early, so this line is reached even when
  // one fails.
  drone_->setUnit(nullptr);
  EXPECT_FLOAT_EQ(anchor.x, 3.0f);
  EXPECT_FLOAT_EQ(anchor.y, 5.0f);
  EXPECT_FLOAT_EQ(anchor.z, 4.0f);
}

TEST_F(DroneTest, AScoutAlertedByModeElevenHoversAndIsOnlyThenSentToRecover) {
  EnemyControllerDrone* scout = makeDrone({0.0f, 5.0f, 0.0f, 1.0f}, 300);
  ASSERT_TRUE(scout->isScout());
  EXPECT_EQ(scout->getModeTimer(), 2.0f);
  // A scout not yet alerted does not take this mode. The request raises the alert instead and puts
  // it in hover with the short alerted wait of 0.25; the same request goes through once it is
  // alerted.
  scout->setMode(DroneMode::kModeRecover);
  EXPECT_EQ(scout->getMode(), DroneMode::kModeHover);
  EXPECT_TRUE(scout->isAlerted());
  EXPECT_EQ(scout->getAlertTimer(), 5.0f);
  EXPECT_EQ(scout->getModeTimer(), 0.25f);
  scout->setMode(DroneMode::kModeRecover);
  EXPECT_EQ(scout->getMode(), DroneMode::kModeRecover);
  EXPECT_FALSE(makeDrone({0.0f, 5.0f, 0.0f, 1.0f}, 302)->isScout());
}

TEST_F(DroneTest, AnAlertedScoutFleesThenFadesAndLeavesItsUnit) {
  GameTask* game = GameTask::createInstance(&world_.root());
  EnemyControllerDrone* scout = makeDrone({0.0f, 5.0f, 0.0f, 1.0f}, 301);
  world_.unit.setAnchor(drone_->getPosition(), 0.0f);
  game->setPlayer(hero_);  // 3 away: inside the alert radius
  scout->onUpdate(0.1f);
  ASSERT_TRUE(scout->isAlerted());
  // The alerted wait of 0.25 is over within three frames of 0.1. The loop stops at the first
  // change of mode so that the anchor is read before later updates can alter it.
  for (int frame = 0; frame < 3 && scout->getMode() == DroneMode::kModeHover; ++frame) scout->onUpdate(0.1f);
  EXPECT_TRUE(drone_->hasControlFlag(Actor_EnemyBase::kControlFaceTarget));
  ASSERT_EQ(scout->getMode(), DroneMode::kModeTravel);
  // Away from the player: the far patrol distance, on the drone's side.
  const Vector4 anchor = world_.unit.getAnchor();
  // Measured from the origin, where the drone and the first anchor are, not from the player. The
  // player stands at z 3, so away from him means a z of 0 or less.
  const float r = std::sqrt(anchor.x * anchor.x + anchor.z * anchor.z);
  EXPECT_GE(r, 18.0f - 1e-3f);
  EXPECT_LE(r, 29.0f + 1e-3f);
  EXPECT_LE(anchor.z, 1e-3f);
  EXPECT_EQ(world_.unit.getHoverRadius(), 25.0f);
  EXPECT_EQ(drone_->getRunDistance(), 25.0f);

  // Sixty frames are 6 seconds, enough for the alert of 5 to run out. The bound makes a scout that
  // never vanishes fail the next check instead of looping for ever.
  for (int frame = 0; frame < 60 && scout->getMode() != DroneMode::kModeVanish; ++frame) scout->onUpdate(0.1f);
  ASSERT_EQ(scout->getMode(), DroneMode::kModeVanish);
  scout->onUpdate(0.1f);
  EXPECT_TRUE(drone_->hasBehaviourFlag(Actor_EnemyBase::kBehaviourNoHit));
  EXPECT_FALSE(drone_->isCollisionEnabled());
  EXPECT_FALSE(drone_->isAutoFade());
  EXPECT_EQ(world_.unit.getStateFlags() & 4096u, 4096u);
  EXPECT_EQ(world_.unit.getBehaviourFlags() & 1u, 1u);
  // Reaching a fade of 0 and leaving are separate updates: after this one the drone is invisible
  // but still active, and the next one detaches it from the unit and deactivates it.
  scout->onUpdate(1.0f);
  EXPECT_NEAR(drone_->getFadeValue(), 0.0f, 1e-6f);
  EXPECT_TRUE(drone_->isActorActive());
  scout->onUpdate(1.0f);
  EXPECT_EQ(scout->getStep(), 2);
  EXPECT_EQ(drone_->getUnit(), nullptr);
  EXPECT_FALSE(drone_->isActorActive());
  EXPECT_EQ(world_.unit.getUnitMode(), 0);
}

class DroneTuningTest : public test::DatabaseFixture {
protected:
  void TearDown() override {
    EnemyManager::destroy();
    // The manager's minion files go back to the loader before the loader goes.
    world_.root().destroyChildren();
    DatabaseFixture::TearDown();
  }

  EnemyWorld world_;
};

TEST_F(DroneTuningTest, AScoutTakesItsEqsRowOrKeepsTheBuiltInValues) {
  EnemyManager::create(&world_.root());
  std::vector<std::string> names;
  std::vector<ovn::test::KeyedCell> row;
  for (int c = 0; c <= 80; ++c) {
    names.push_back("c" + std::to_string(c));
    // The first two columns are the key, id and variant. Columns 72 to 80 hold 1 to 9 and the rest
    // 0, so a value read from the wrong column shows up at once.
    row.push_back(c == 0   ? ovn::test::KeyedCell::integer(505)
                  : c == 1 ? ovn::test::KeyedCell::integer(300)
                           : ovn::test::KeyedCell::number(c >= 72 ? static_cast<float>(c - 71) : 0.0f));
  }
  const char* path = "resource/common/database/minion/minion_eqs.bin";
  addFile(path, ovn::test::writeKeyedCellFile(9, {ovn::test::dbCellTable("MINION_EQS", names, {row})}).bytes);
  ovn::DbBinaryFile file;
  file.load(path, 1);
  // Loading finishes in the background, so the test polls; the limit turns a load that never ends
  // into a failure.
  for (int polls = 0; file.isLoading(); ++polls) {
    ASSERT_LT(polls, 10000);
    settle();
  }
  EnemyManager::getInstance()->bindMinionEqsTable(&file);

  // Makes a scout without a target and without making its controller current: the tuning values
  // are already there once the controller is built and added. The table must be bound before the
  // first call.
  auto makeScout = [this](std::int32_t variant) {
    Actor_EnemyBase* scout = EnemyWorld::prepare(new ("Drone") Drone(&world_.root(), variant), 0, Vector4{});
    scout->setUnit(&world_.unit);
    auto* controller = new (EnemyControllerDrone::kTag) EnemyControllerDrone(scout);
    scout->addController(controller);
    return controller;
  };
  EnemyControllerDrone* tuned = makeScout(300);
  const float values[] = {tuned->getAlertDuration(), tuned->getScoutWait(),      tuned->getAlertedWait(),
                          tuned->getHoverRadius(),   tuned->getAlertedHoverRadius(), tuned->getNearPatrolMin(),
                          tuned->getNearPatrolMax(), tuned->getFarPatrolMin(),   tuned->getFarPatrolMax()};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(values[i], static_cast<float>(i + 1)) << "column " << 72 + i;
  EXPECT_EQ(tuned->getModeTimer(), 2.0f);  // the scout wait of column 73

  // The id 505 matches the row but the variant does not, and both are needed, so every value falls
  // back.
  EnemyControllerDrone* builtIn = makeScout(301);  // no row of its own
  EXPECT_EQ(builtIn->getAlertDuration(), 5.0f);
  EXPECT_EQ(builtIn->getScoutWait(), 2.0f);
  EXPECT_EQ(builtIn->getAlertedWait(), 0.25f);
  EXPECT_EQ(builtIn->getHoverRadius(), 5.3f);
  EXPECT_EQ(builtIn->getAlertedHoverRadius(), 25.0f);
  EXPECT_EQ(builtIn->getNearPatrolMin(), 4.0f);
  EXPECT_EQ(builtIn->getNearPatrolMax(), 9.0f);
  EXPECT_EQ(builtIn->getFarPatrolMin(), 18.0f);
  EXPECT_EQ(builtIn->getFarPatrolMax(), 29.0f);
  // The file is a local while the manager lives until TearDown, so the table is unbound before the
  // file goes.
  EnemyManager::getInstance()->bindMinionEqsTable(nullptr);
}

}  // namespace
}  // namespace vask
