// The enemy controller base: its enemy bit and the enemy's access to it,
// the mode machine with its deferred requests, and the guard behaviour.
#include "game/chara/control/enemy/enemy_controller_base.h"

#include <gtest/gtest.h>

#include "tests/game/chara/control/enemy/enemy_world.h"

namespace vask {
namespace {

using test::EnemyWorld;

// Each test starts from one enemy of team 0 at the origin with the base controller installed and
// active, bound to a unit of radius 4. The tests then drive the controller directly, so the order
// and size of the time steps are theirs to choose.
class EnemyControllerBaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    enemy_ = world_.makeEnemy(0, {0.0f, 0.0f, 0.0f, 1.0f});
    controller_ = new ("EnemyControllerBase") EnemyControllerBase(enemy_, CON_AI_NORMAL);
    // The controller is added to the enemy first and then selected by its id. The fixture keeps a
    // plain pointer to it and does not delete it.
    enemy_->addController(controller_);
    enemy_->changeController(CON_AI_NORMAL);
    world_.unit.setRadius(4.0f);
    enemy_->setUnit(&world_.unit);
  }

  EnemyWorld world_;
  Actor_EnemyBase* enemy_ = nullptr;
  EnemyControllerBase* controller_ = nullptr;
};

TEST_F(EnemyControllerBaseTest, CarriesTheEnemyBitThatTheEnemyFindsItBy) {
  // The mask carries two bits at once: bit 6 marks an enemy controller of whatever kind, and the
  // bit numbered by the controller's own id marks this one.
  EXPECT_NE(controller_->getKindMask() & (1u << 6), 0u);
  EXPECT_NE(controller_->getKindMask() & (1u << CON_AI_NORMAL), 0u);
  EXPECT_TRUE(controller_->isAutonomous());
  EXPECT_EQ(enemy_->activeController(), controller_);
  EXPECT_EQ(enemy_->enemyControl(), controller_);
  controller_->setMode(EnemyControllerBase::kModeEngage);
  EXPECT_EQ(enemy_->activeControllerMode(), 2);
  // With no controller active there is nothing to read a mode from, so the enemy reports mode 0
  // although it reported 2 just before.
  enemy_->changeController(CON_NONE);
  EXPECT_EQ(enemy_->enemyControl(), nullptr);
  EXPECT_EQ(enemy_->activeControllerMode(), 0);
}

TEST_F(EnemyControllerBaseTest, SettingTheCurrentModeChangesNothing) {
  controller_->setMode(EnemyControllerBase::kModeAttack);
  EXPECT_EQ(controller_->getMode(), 4);
  // The count of 3 is a tracer. It is written after the attack mode was entered, so a second entry
  // would show as a reset to 0.
  enemy_->setModeAttackCount(3);
  controller_->setMode(EnemyControllerBase::kModeAttack);
  EXPECT_EQ(enemy_->getModeAttackCount(), 3);
  // Leaving for another mode makes the next change to attack a real entry, and that entry clears
  // the count from 3 to 0.
  controller_->setMode(EnemyControllerBase::kModeGuard);
  controller_->setMode(EnemyControllerBase::kModeAttack);
  EXPECT_EQ(enemy_->getModeAttackCount(), 0);
}

TEST_F(EnemyControllerBaseTest, RequestsWaitForEnabledChangesAndTheStateToFinish) {
  controller_->setModeChangeEnabled(false);
  controller_->requestMode(EnemyControllerBase::kModeEngage);
  EXPECT_TRUE(controller_->isModeRequestPending());
  // The state is finished here so that the disabled mode changes are the one thing left holding
  // the request back.
  EnemyWorld::finishState(enemy_);
  controller_->applyModeRequest();
  EXPECT_EQ(controller_->getMode(), 0);
  controller_->setModeChangeEnabled(true);
  // Now the obstacle is swapped: changes are enabled again, but a freshly started walk has not
  // finished.
  enemy_->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  controller_->applyModeRequest();
  EXPECT_EQ(controller_->getMode(), 0);  // the walk runs
  EnemyWorld::finishState(enemy_);
  controller_->applyModeRequest();
  EXPECT_EQ(controller_->getMode(), 2);
  EXPECT_FALSE(controller_->isModeRequestPending());

  // A request for the current mode stays pending; once another mode is set
  // directly, it is applied after the state has finished.
  controller_->requestMode(EnemyControllerBase::kModeEngage);
  controller_->applyModeRequest();
  EXPECT_TRUE(controller_->isModeRequestPending());
  // Hold differs from the requested engage mode, so this direct change leaves the request alive,
  // ready to pull the controller back to mode 2 later.
  controller_->setMode(EnemyControllerBase::kModeHold);
  // A new run blocks the request once more. The mode stays 3 until that run is finished, then
  // becomes 2.
  enemy_->changeState(STATE_ENEMY_BASE_RUN, false, 0);
  controller_->applyModeRequest();
  EXPECT_EQ(controller_->getMode(), 3);
  EnemyWorld::finishState(enemy_);
  controller_->applyModeRequest();
  EXPECT_EQ(controller_->getMode(), 2);

  // A direct change to the requested mode cancels the request; an enemy
  // without a state takes none.
  controller_->requestMode(EnemyControllerBase::kModeWander);
  controller_->setMode(EnemyControllerBase::kModeWander);
  EXPECT_FALSE(controller_->isModeRequestPending());
  // State id 0 leaves the enemy without a state, so there is none whose end the hold request could
  // wait for, and it is dropped at once.
  enemy_->changeState(0, false, 0);
  controller_->requestHoldMode();
  EXPECT_FALSE(controller_->isModeRequestPending());
}

TEST_F(EnemyControllerBaseTest, WithoutATargetTheEnemyWaitsAndHolds) {
  // Starting from a walk makes the wait checked below a visible result of the updates.
  enemy_->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  controller_->update(0.1f);  // the start-up hand-over
  controller_->update(0.1f);
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeHold);
  EXPECT_TRUE(enemy_->hasControlFlag(Actor_EnemyBase::kControlFaceTarget));

  // Without a unit, or before the set-up, nothing happens.
  controller_->setMode(EnemyControllerBase::kModeGuard);
  // The guard mode was set just before, so a switch to hold, as happens without a target, would
  // show here.
  enemy_->setUnit(nullptr);
  controller_->updateGuard(0.1f);
  EXPECT_EQ(controller_->getMode(), EnemyControllerBase::kModeGuard);
}

TEST_F(EnemyControllerBaseTest, ATargetOfTheEnemysOwnTeamLeavesTheModeAlone) {
  Actor_EnemyBase* ally = world_.makeEnemy(0, {3.0f, 0.0f, 0.0f, 1.0f});
  ally->setActive(false);  // not usable
  // The unit hands no target of its own camp: the enemy's own target.
  enemy_->setTarget(ally->getSelfHandle());
  // Mode 0 is the one the controller starts in, so neither hold nor another mode was entered
  // because of this target.
  controller_->updateGuard(0.1f);
  EXPECT_EQ(controller_->getMode(), 0);
}

// Adds a target of team 1 ten units away. It is handed to the unit and not to the enemy, so the
// guard update has to obtain it from there. The enemy stands 40 from the unit's anchor with a
// radius of 1, far outside the area.
class GuardWaitTest : public EnemyControllerBaseTest {
protected:
  void SetUp() override {
    EnemyControllerBaseTest::SetUp();
    hero_ = world_.makeEnemy(1, {10.0f, 0.0f, 0.0f, 1.0f});
    world_.unit.setTarget(hero_->getSelfHandle());
    // Outside the unit area: the wait never relaxes, it walks.
    world_.unit.setAnchor({40.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    // Replaces the radius of 4 from the base fixture, which has to run first because it creates
    // the enemy and attaches the unit.
    world_.unit.setRadius(1.0f);
  }
  Actor_EnemyBase* hero_ = nullptr;
};

TEST_F(GuardWaitTest, ANearDestinationStartsNoWalkButRearmsTheThinkTimer) {
  enemy_->addControlFlags(Actor_EnemyBase::kControlApproachPoint);
  // On the ground plane this is sqrt(0.81 + 0.09), about 0.95 away, which counts as arrived. With
  // the height of 5 included it would be about 5.1 and start a walk.
  enemy_->setApproachPoint({0.9f, 5.0f, 0.3f, 1.0f});  // height does not count
  // A step of 2 is longer than the largest think interval of 1.0, so one call is enough to run the
  // timer out.
  controller_->updateGuard(2.0f);
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  EXPECT_TRUE(enemy_->isRouteRequested());
  EXPECT_GE(controller_->getThinkTimer(), 0.3f);
  EXPECT_LE(controller_->getThinkTimer(), 1.0f);

  // At 1.1 the point lies just beyond the arrival distance, which these two cases bracket between
  // 0.95 and 1.1.
  enemy_->setApproachPoint({1.1f, 0.0f, 0.0f, 1.0f});
  controller_->updateGuard(2.0f);
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);
  EXPECT_EQ(enemy_->getActionMode(), kEnemyClassMoving);
  // The walk time is drawn from a range, so the bounds are checked and not one value.
  EXPECT_GE(controller_->getWalkTimer(), 1.0f);
  EXPECT_LE(controller_->getWalkTimer(), 5.0f);
}

TEST_F(GuardWaitTest, AGuardUnitFacingItsOwnTeamStaysPut) {
  world_.unit.setBehaviourBit(EnemyUnitBase::kBehaviourGuard);
  // The target changes sides after the unit has received it, so the unit still holds it but it now
  // belongs to the enemy's own team.
  hero_->setTeam(0);
  controller_->updateGuard(2.0f);
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  // This separates staying put from a near destination, which starts no walk either but does
  // request a route.
  EXPECT_FALSE(enemy_->isRouteRequested());
}

TEST_F(GuardWaitTest, TheWalkTimerEndsTheWalkAndMarksItFinished) {
  enemy_->addControlFlags(Actor_EnemyBase::kControlWalkTimed);
  controller_->updateGuard(2.0f);  // destination: the anchor, 40 away
  ASSERT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WALK);
  // The pointer is taken before the update, because afterwards the current state is the wait and
  // the walk's finished mark could no longer be read through the enemy.
  StateBase* walk = enemy_->getCurrentState();
  // The step passes the drawn walk time by 0.01, whatever its length, so the timer and not the
  // arrival ends the walk.
  controller_->updateGuard(controller_->getWalkTimer() + 0.01f);
  EXPECT_TRUE(walk->isFinished());
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
}

TEST_F(GuardWaitTest, EndedStatesGoBackToWaitOrRelax) {
  EnemyWorld::giveMotions(enemy_);  // relax plays a wait motion
  // With a count of 1 the ended walk leads to a relax, and the ended relax then leads back to a
  // wait.
  enemy_->setRelaxCount(1);
  enemy_->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  EnemyWorld::finishState(enemy_);
  controller_->updateGuard(0.1f);
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_RELAX);
  EnemyWorld::finishState(enemy_);
  controller_->updateGuard(0.1f);
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);

  // A run ends once the target is within the unit radius.
  world_.unit.setRadius(11.0f);
  // The target is 10 away and the radius is now 11, so the run has reached its goal on the first
  // update although its state has not ended by itself.
  enemy_->changeState(STATE_ENEMY_BASE_RUN, false, 0);
  StateBase* run = enemy_->getCurrentState();
  controller_->updateGuard(0.1f);
  EXPECT_TRUE(run->isFinished());
  EXPECT_EQ(enemy_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
}

}  // namespace
}  // namespace vask
