// The robot boss's controller: its moves by form, distance and angle, the
// modes it refuses, the attack choice (repeats, health gate, missing
// commands, no weights) and the anchor scores.
#include "game/chara/control/enemy/enemy_controller_boss_robo.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/chara/control/enemy/enemy_controller_maker.h"
#include "tests/game/chara/control/enemy/enemy_world.h"

namespace vask {
namespace {

using test::EnemyWorld;
using test::WorldHero;
using Robo = EnemyControllerBossRobo;

// The robot is built by each test and not in SetUp, because its form and the hero's position
// decide what the controller does. Tests call single steps such as the move or attack update
// directly, which avoids the random choice between attacking and repositioning.
class BossRoboTest : public ::testing::Test {
protected:
  // The maker has to be in place before a robot is built, since the robot gets its controller from
  // it and no test adds one by hand. It is static, so TearDown takes it out again.
  void SetUp() override { Actor_EnemyBase::setControllerMaker(&makeEnemyController); }
  void TearDown() override { Actor_EnemyBase::setControllerMaker(nullptr); }

  // A set-up robot of form at the origin facing +z, waiting, with a hero
  // target and motions; its attack commands cover every distance and angle.
  Robo* makeRobo(std::int32_t form, const ovn::math::Vector4& heroAt) {
    robo_ = new ("Actor_BossRobo") Actor_BossRobo(&world_.root(), "BOSS", form);
    // Just these four names receive a command. ATTACK_2 is left out, which later serves as the
    // case of a weighted attack that cannot be used.
    for (const char* name : {"ATTACK_0", "ATTACK_1", "ATTACK_9", "ATTACK_10"}) {
      test::EnemyWorld::giveBandCommand(robo_, ovn::crc32String(name), 0.0f, 1000.0f);
    }
    robo_->registerStates();
    // Its states play their motions (without them they go back to wait).
    EnemyWorld::giveMotions(robo_);
    robo_->addFlags2(ActorSimpleModel::kSetupDone);
    robo_->setActive(true);
    robo_->setTeam(0);
    robo_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
    hero_ = world_.makeHero(1, heroAt);
    robo_->setTarget(hero_->getSelfHandle());
    // The result is null if the robot came with another controller, so callers can check the
    // pointer before relying on it.
    auto* robo = dynamic_cast<Robo*>(robo_->getController());
    // The start-up is called by hand, after the states, the target and the motions are in place,
    // so the first update of a test does its real work.
    if (robo) robo->onStartUp();
    return robo;
  }

  void weigh(Robo& robo, std::initializer_list<const char*> names) {
    // The old weights go first, so each call replaces the table. The names given share one weight
    // of 1.0, and an empty list leaves nothing to choose.
    robo.attackWeights().clear();
    for (const char* name : names) robo.attackWeights().push({ovn::crc32String(name), 1.0f, true});
  }

  EnemyWorld world_;
  Actor_BossRobo* robo_ = nullptr;
  WorldHero* hero_ = nullptr;
};

TEST_F(BossRoboTest, TheRobotIsMadeWithItsControllerAndAttackTable) {
  Robo* robo = makeRobo(Actor_BossRobo::kFirstForm, {0.0f, 0.0f, 30.0f, 1.0f});
  ASSERT_NE(robo, nullptr);
  EXPECT_NE(robo->getKindMask() & ControllerBase::kMaskEnemy, 0u);
  // The cast to the interface makes both sides the same pointer type, so the comparison holds even
  // if the interface is not at the start of the object.
  EXPECT_EQ(robo_->bossControl(), static_cast<BossRoboControl*>(robo));
  ASSERT_EQ(robo->attacks().count(), 11u);
  EXPECT_EQ(robo->attacks()[9].stateId, STATE_BOSSROBO_V1_ATTACK_9);
  EXPECT_TRUE(robo->attacks()[9].needsPosition);
  EXPECT_EQ(robo->attacks()[2].commandIndex, -1);  // no ATTACK_2 command
  EXPECT_EQ(robo->getMode(), Robo::kModeRoboWait);
  EXPECT_STREQ(Robo::modeName(Robo::kModeRoboDown), "ROBO_CON_MODE_DOWN");
  // 7 is the last of the generic modes, which this controller refuses and has no name for.
  EXPECT_EQ(Robo::modeName(7), nullptr);
}

TEST_F(BossRoboTest, TheFirstFormMovesByDistanceAndAngle) {
  struct Case {
    ovn::math::Vector4 hero;
    std::uint32_t state;
    ovn::math::Vector4 goal;
  };
  // A walk aims 26 short of the target and a forward jump 20 short, while backing off goes 15
  // straight away from it. So a hero at 50 gives a walk to 50 - 26 = 24, one at 50.5 a jump to
  // 50.5 - 20 = 30.5, and one at 25 to the side a jump to 25 - 20 = 5. At 25 in front the walk
  // goal is 25 - 26 = -1, a step backwards. Both 25 and 50 still belong to the walk.
  const Case cases[] = {
      {{0.0f, 0.0f, 24.99f, 1.0f}, STATE_BOSSROBO_JUMP, {0.0f, 0.0f, -15.0f, 1.0f}},  // backs off
      {{0.0f, 0.0f, 25.0f, 1.0f}, STATE_BOSSROBO_WALK, {0.0f, 0.0f, -1.0f, 1.0f}},    // walks, in front
      {{25.0f, 0.0f, 0.0f, 1.0f}, STATE_BOSSROBO_JUMP, {5.0f, 0.0f, 0.0f, 1.0f}},     // runs, at the side
      {{0.0f, 0.0f, 50.0f, 1.0f}, STATE_BOSSROBO_WALK, {0.0f, 0.0f, 24.0f, 1.0f}},
      {{0.0f, 0.0f, 50.5f, 1.0f}, STATE_BOSSROBO_JUMP, {0.0f, 0.0f, 30.5f, 1.0f}},    // beyond 50: runs
  };
  for (const Case& c : cases) {
    Robo* robo = makeRobo(Actor_BossRobo::kFirstForm, c.hero);
    ASSERT_NE(robo, nullptr);
    robo->setMode(Robo::kModeRoboMove);
    // A time step of 0 starts the move without advancing it, so the goal is read as it was first
    // computed.
    robo->updateMove(0.0f);
    EXPECT_EQ(robo_->getCurrentStateId(), c.state) << c.hero.x << " " << c.hero.z;
    // The two states keep their goal in different places, so it is read from the one that was
    // entered.
    const ovn::math::Vector4 goal =
        c.state == STATE_BOSSROBO_WALK
            ? static_cast<State_BossRobo_Walk*>(robo_->findState(STATE_BOSSROBO_WALK))->getGoal()
            : static_cast<State_BossRobo_Jump*>(robo_->findState(STATE_BOSSROBO_JUMP))->work().destination;
    EXPECT_NEAR(goal.x, c.goal.x, 1e-3f) << c.hero.z;
    EXPECT_NEAR(goal.z, c.goal.z, 1e-3f) << c.hero.z;
    EXPECT_EQ(robo->getStep(), 1);
    // Each case builds a new robot and hero in the same world, so the old pair is switched off
    // before the next one.
    robo_->setActive(false);
    hero_->setActive(false);
  }
}

TEST_F(BossRoboTest, TheSecondFormAlwaysWalksToTwentySixShort) {
  // The first form would jump at both distances, since 10 is below 25 and 80 is above 50, so a
  // walk here shows that the second form does not use those limits.
  for (const float z : {10.0f, 80.0f}) {
    Robo* robo = makeRobo(Actor_BossRobo::kSecondForm, {0.0f, 0.0f, -z, 1.0f});  // behind it
    robo->setMode(Robo::kModeRoboMove);
    robo->updateMove(0.0f);
    EXPECT_EQ(robo_->getCurrentStateId(), STATE_BOSSROBO_WALK);
    const ovn::math::Vector4 goal = static_cast<State_BossRobo_Walk*>(robo_->findState(STATE_BOSSROBO_WALK))->getGoal();
    // For 80 the goal is -(80 - 26) = -54, towards the hero behind it. For 10 it is -(10 - 26) =
    // 16, on the far side of the robot.
    EXPECT_NEAR(goal.z, -(z - 26.0f), 1e-3f);  // nearer than 26: away from the target
    robo_->setActive(false);
    hero_->setActive(false);
  }
}

TEST_F(BossRoboTest, GenericModesAndTheEnemysAttackRequestAreIgnored) {
  Robo* robo = makeRobo(Actor_BossRobo::kFirstForm, {0.0f, 0.0f, 30.0f, 1.0f});
  // Modes 0 to 7 are the generic ones, and setting them leaves the wait mode untouched.
  for (std::int32_t mode = 0; mode < 8; ++mode) {
    robo->setMode(mode);
    EXPECT_EQ(robo->getMode(), Robo::kModeRoboWait);
  }
  // Requests for attack or guard coming from the generic enemy code are dropped at once and not
  // kept for later.
  robo->requestAttackMode();
  robo->requestGuardMode();
  EXPECT_FALSE(robo->isModeRequestPending());
  robo->requestMode(Robo::kModeRoboMove);
  EXPECT_TRUE(robo->isModeRequestPending());
}

TEST_F(BossRoboTest, TheLastAttackIsNeverChosenTwiceAndNoWeightsKeepWaiting) {
  Robo* robo = makeRobo(Actor_BossRobo::kFirstForm, {0.0f, 0.0f, 30.0f, 1.0f});
  weigh(*robo, {"ATTACK_0", "ATTACK_1"});
  // 0 means that no attack has been chosen yet, so the first round excludes nothing.
  std::uint32_t last = 0;
  for (int i = 0; i < 20; ++i) {
    // A pick alone does not record a last attack. If it did, the first round would count one
    // candidate below and not two.
    const std::int32_t pick = robo->pickWeighted();
    ASSERT_GE(pick, 0);
    robo->chooseNextMode(true);
    ASSERT_NE(robo->chosenAttack(), nullptr);
    EXPECT_NE(robo->chosenAttack()->nameId, last);
    last = robo->chosenAttack()->nameId;
    EXPECT_EQ(robo->getMode(), Robo::kModeRoboAttack);
    // From the second round on, the attack just used is ruled out, which leaves one candidate and
    // makes the two attacks alternate.
    EXPECT_EQ(robo->candidates().count(), i == 0 ? 2u : 1u);
  }

  // An entry weighted but without its attack command is no candidate.
  weigh(*robo, {"ATTACK_2"});
  // A result of -1 means no attack can be chosen, and callers have to check for it before using it
  // as an index.
  EXPECT_EQ(robo->pickWeighted(), -1);
  EXPECT_EQ(robo->attacks()[2].status, Robo::kNoCommand);

  weigh(*robo, {});
  EXPECT_EQ(robo->pickWeighted(), -1);
  // The controller was in the attack mode from the loop above, so this is a real return to
  // waiting. The last attack is forgotten as well, so any attack may come next.
  robo->chooseNextMode(true);
  EXPECT_EQ(robo->getMode(), Robo::kModeRoboWait);
  EXPECT_EQ(robo->getLastAttackId(), 0u);
  EXPECT_EQ(robo->attacks()[0].status, Robo::kNotWeighted);
}

TEST_F(BossRoboTest, AHealthGatedAttackWaitsForLowHealthAndItsCooldown) {
  Robo* robo = makeRobo(Actor_BossRobo::kFirstForm, {0.0f, 0.0f, 30.0f, 1.0f});
  weigh(*robo, {"ATTACK_10"});
  robo_->getStatus()->setMaxHp(100.0f);
  robo_->getStatus()->setHp(100.0f, 0);
  // Health of 100 out of 100 gives a ratio of 1, which is above the gate of 0.
  ASSERT_EQ(robo->level().c2, 0.0f);  // the gate ratio without a file
  robo->evaluateAttacks();
  EXPECT_EQ(robo->attacks()[10].status, Robo::kHealthAboveGate);
  // A maximum of 0 is treated as a ratio of 0. That equals the gate, and being level with it is
  // enough to pass.
  robo_->getStatus()->setMaxHp(0.0f);  // ratio 0: at the gate
  robo->evaluateAttacks();
  ASSERT_EQ(robo->attacks()[10].status, Robo::kCandidate);

  // Chosen, it restarts the cooldown; anchors are none, so it attacks in place.
  robo->chooseNextMode(true);
  ASSERT_EQ(robo->getMode(), Robo::kModeRoboAttack);
  // Choosing the attack sets the mode, and this update then has the robot in the attack state with
  // the chosen command.
  robo->updateAttack(0.0f);
  EXPECT_EQ(robo_->getCurrentStateId(), STATE_BOSSROBO_ATTACK);
  EXPECT_EQ(robo_->getCurrentAttackId(), ovn::crc32String("ATTACK_10"));
  EXPECT_FLOAT_EQ(robo->getHpGateCooldown(), robo->level().c3);
  robo->setMode(Robo::kModeRoboWait);
  weigh(*robo, {"ATTACK_10", "ATTACK_0"});
  robo->evaluateAttacks();
  // ATTACK_10 was the last attack chosen, and that is the reason reported for turning it down.
  EXPECT_EQ(robo->attacks()[10].status, Robo::kRepeated);
}

TEST_F(BossRoboTest, AnchorsScoreByDistanceAndFacing) {
  Robo* robo = makeRobo(Actor_BossRobo::kFirstForm, {0.0f, 0.0f, 0.0f, 1.0f});
  struct Case {
    ovn::math::Vector4 position;
    ovn::math::Vector4 facing;
    float total;
    float distanceScore;
  };
  // The distance score peaks near 35 and is the same 0.17 at 0 and at 70, which are equally far
  // from it. The total also takes in the facing, so the first anchor wins on both counts. A
  // negative total in the table means that it is not checked: on the target itself there is no
  // direction to compare the facing with.
  const Case cases[] = {
      {{0.0f, 0.0f, -35.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 1.9825f, 0.99f},   // 35 away, facing it
      {{0.0f, 0.0f, -70.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, 0.2104f, 0.17f},  // 70 away, facing away
      {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, -1.0f, 0.17f},       // on the target
  };
  // Any anchors from the start-up are removed, so that the indices match the case table.
  robo->anchors().clear();
  for (const Case& c : cases) {
    EnemyControllerBossRobo::Anchor anchor;
    anchor.position = c.position;
    anchor.facing = c.facing;
    robo->anchors().push(anchor);
  }
  ASSERT_TRUE(robo->chooseAttackPoint());
  for (std::uint32_t i = 0; i < 3; ++i) {
    if (cases[i].total >= 0.0f) {
      EXPECT_NEAR(robo->anchors()[i].total, cases[i].total, 2e-3f) << i;
    }
    EXPECT_NEAR(robo->anchors()[i].distanceScore, cases[i].distanceScore, 1e-4f) << i;
  }
  // The anchor with the highest total supplies both the place and the facing, here the one 35
  // behind the target looking at it.
  EXPECT_FLOAT_EQ(robo->getAttackPoint().z, -35.0f);
  EXPECT_FLOAT_EQ(robo->getAttackFacing().z, 1.0f);
  robo->anchors().clear();
  // Without anchors there is no point to go to, and the caller learns this from the result.
  EXPECT_FALSE(robo->chooseAttackPoint());
}

TEST_F(BossRoboTest, HealthCrossingsAdvanceOnePhaseAndDownsFollowTheLevel) {
  Robo* robo = makeRobo(Actor_BossRobo::kFirstForm, {0.0f, 0.0f, 30.0f, 1.0f});
  const float threshold = robo->level().c0;  // 0 without a file
  // Health falls from 1 to below the threshold, which counts as a crossing and moves the phase on
  // by one, however far below it lands.
  robo->onHealthChanged(1.0f, threshold - 0.5f);
  EXPECT_EQ(robo->getPhase(), 1);
  // Landing exactly on the threshold counts as well.
  robo->onHealthChanged(1.0f, threshold);
  EXPECT_EQ(robo->getPhase(), 2);
  robo->onHealthChanged(1.0f, threshold - 0.5f);
  EXPECT_EQ(robo->getPhase(), 2);  // final

  robo_->setDownCount(1);
  robo->knockDown(1);
  EXPECT_EQ(robo->getMode(), Robo::kModeRoboDown);
  auto* down = static_cast<State_BossRobo_Down*>(robo_->findState(STATE_BOSSROBO_DOWN));
  // The details of the fall are written into the down state's work before the update below, so the
  // state can read them while it runs.
  EXPECT_EQ(down->work().downKind, 1);
  EXPECT_FLOAT_EQ(down->work().duration, robo->level().c4);
  robo->updateDown(0.0f);
  EXPECT_EQ(robo_->getCurrentStateId(), STATE_BOSSROBO_DOWN);
  EXPECT_EQ(robo_->getActionMode(), kEnemyClassDown);
  // Extending a fall already in progress replaces its duration with another level value and leaves
  // a mark for the state to pick up.
  robo->extendDown();
  EXPECT_TRUE(down->work().extendPending);
  EXPECT_FLOAT_EQ(down->work().duration, robo->level().c5);
  // The end of the down state takes the controller back to waiting and the enemy back to its
  // standing class.
  EnemyWorld::finishState(robo_);
  robo->updateDown(0.0f);
  EXPECT_EQ(robo->getMode(), Robo::kModeRoboWait);
  EXPECT_EQ(robo_->getActionMode(), kEnemyClassStanding);
}

TEST_F(BossRoboTest, TheFrameWaitsThenAttacksAndStopsWhenDying) {
  Robo* robo = makeRobo(Actor_BossRobo::kFirstForm, {0.0f, 0.0f, 30.0f, 1.0f});
  weigh(*robo, {"ATTACK_1"});
  // The wait is drawn between two level values, so the steps below are taken as fractions of the
  // drawn time and not as fixed numbers.
  const float wait = robo->getModeTimer();
  EXPECT_GE(wait, robo->level().c11);
  EXPECT_LE(wait, robo->level().c12);
  robo->onUpdate(wait * 0.5f);
  EXPECT_EQ(robo->getMode(), Robo::kModeRoboWait);
  // Past the wait it attacks, or (about one time in four) repositions.
  robo->onUpdate(wait);
  ASSERT_TRUE(robo->getMode() == Robo::kModeRoboAttack || robo->getMode() == Robo::kModeRoboMove);

  robo_->addActorFlags(ActorBase::kActorDefeated);
  // The defeat is noticed in the frame update. It drops whichever of the two modes was entered
  // above and puts the robot into a plain wait.
  robo->onUpdate(0.1f);
  EXPECT_EQ(robo->getMode(), Robo::kModeRoboNone);
  EXPECT_EQ(robo_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
}

}  // namespace
}  // namespace vask
