// The robot boss's states on a boss with a model and a motion runtime that
// the test drives: the listener's events reach only the boss's own states,
// turns and tracking, the plain attack, both charges with their leap and
// cancel, the jump, the walk's limits and the down's gate, extension and
// restart.
#include "game/enemy/state/boss_robo_states.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/database/minion_param.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/support/boss_robo_param_writer.h"

namespace vask::test::boss_robo_states_test {

using ovn::math::Vector4;

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;
// The step of one frame at 30 a second. Checks that count frames, such as the 46 steps of a leap,
// rely on step() using it when no time is given.
constexpr float kFrame = 1.0f / 30.0f;

// Labels are compared as CRC-32 ids, the form in which attack commands and the fake runtime's last
// label are held here.
std::uint32_t id(const char* name) { return ovn::crc32String(name); }

// Tests drive the boss by hand: event() stands in for the motion script, endLabel() for a motion
// running out, and step() for the frame that updates the state and moves the boss.
class BossRoboStatesTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    // Registered before the manager and the boss are created, so that the sample rows are in place
    // for whatever reads them from then on.
    addFile(BossBattleParam::kPath, ovn::test::writeBossRoboParamFile(ovn::test::sampleBossRoboParamRows()).bytes);
    enemies_ = EnemyManager::create(root_);
    ASSERT_NE(enemies_, nullptr);
    settle();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the actors go while the enemy manager still exists,
    // then the manager, then the base fixture.
    destroyActors();
    EnemyManager::destroy();
    ModelActorFixture::TearDown();
  }

  // A set-up boss of form at the origin facing +z with a runtime that
  // plays every label, and a hero target at heroAt (none when null).
  Actor_BossRobo* makeBoss(std::int32_t form = Actor_BossRobo::kFirstForm, const Vector4* heroAt = nullptr) {
    // Each call points boss_ and runtime_ at a new boss, and hero_ too when heroAt is given.
    // Earlier bosses are not destroyed here, which is why tests that loop over cases deactivate
    // theirs at the end of each round.
    boss_ = new ("Actor_BossRobo") Actor_BossRobo(root_, "BOSS", form);
    boss_->setModelFile("hero.msr", 0);
    boss_->createModels(1, -1);
    EXPECT_TRUE(setUp(boss_));
    boss_->setActive(true);
    // The boss is put in team 0 and the hero in team 1, so the two stand on different sides.
    boss_->setTeam(0);
    runtime_ = EnemyWorld::giveMotions(boss_);
    if (heroAt) {
      hero_ = new ("WorldHero") WorldHero(root_);
      hero_->setActive(true);
      hero_->setTeam(1);
      hero_->setPosition(*heroAt);
      boss_->setTarget(hero_->getSelfHandle());
    }
    return boss_;
  }
  // Lets a test pass a temporary position. Its address is used only during the call, while the
  // temporary is still alive.
  Actor_BossRobo* makeBoss(std::int32_t form, const Vector4& heroAt) { return makeBoss(form, &heroAt); }

  // A motion event carrying the values of its command.
  void event(std::int32_t code, std::int32_t i = 0, float f = 0.0f) {
    // Both values are written each time, so an argument left out reads as 0 and not as the value
    // of the event before.
    runtime_->valueInt = i;
    runtime_->valueFloat = f;
    EXPECT_TRUE(boss_->onActorEvent(code));
  }
  // The current state's update and the move it asked for.
  void step(float dt = kFrame) {
    // The state does not move the boss itself here: it leaves its move in the knock displacement,
    // which is added to the position below. A turn needs no such step, since yaw() reads the
    // rotation the update has set.
    boss_->getCurrentState()->update(dt);
    Vector4 p = boss_->getPosition();
    const Vector4 d = boss_->knockDisplacement();
    p.x += d.x;
    p.y += d.y;
    p.z += d.z;
    boss_->setPosition(p);
    // Without this the next step would add the same move again.
    boss_->clearKnockDisplacement();
  }
  // Ends the label playing (as its motion would).
  void endLabel() { runtime_->setFlag(0, true); }
  // Looks at the last label started, so it stays true after that label has ended until another one
  // is played.
  bool played(const char* label) const { return runtime_->lastLabel() == id(label); }
  std::uint32_t state() const { return boss_->getCurrentStateId(); }
  float yaw() const { return boss_->getRotation().y; }
  // The cast is unchecked: State must be the class registered under stateId, and the state must
  // exist. The registration test below checks these pairs with dynamic_cast.
  template <class State>
  State& stateOf(std::uint32_t stateId) {
    return *static_cast<State*>(boss_->findState(stateId));
  }
  // The maximum is set first and is 100, so a ratio of 0.8 gives 80 of 100 health.
  void setHealth(float ratio) {
    boss_->getStatus()->setMaxHp(100.0f);
    boss_->getStatus()->setHp(100.0f * ratio, CharaStatus::kHitRevive);
  }

  EnemyManager* enemies_ = nullptr;
  Actor_BossRobo* boss_ = nullptr;
  WorldHero* hero_ = nullptr;
  FakeMotionRuntime* runtime_ = nullptr;
};

// dynamic_cast gives null both for a state that is not registered and for one of another class, so
// each line covers both cases. The unchecked casts of stateOf() depend on it.
TEST_F(BossRoboStatesTest, TheBossRegistersItsOwnStateClasses) {
  makeBoss();
  EXPECT_NE(dynamic_cast<State_BossRobo_Attack*>(boss_->findState(STATE_BOSSROBO_ATTACK)), nullptr);
  EXPECT_NE(dynamic_cast<State_BossRobo_v1_Attack8*>(boss_->findState(STATE_BOSSROBO_ATTACK8)), nullptr);
  EXPECT_NE(dynamic_cast<State_BossRobo_v2_Attack_4*>(boss_->findState(STATE_BOSSROBO_V2_ATTACK_4)), nullptr);
  EXPECT_NE(dynamic_cast<State_BossRobo_Jump*>(boss_->findState(STATE_BOSSROBO_JUMP)), nullptr);
  EXPECT_NE(dynamic_cast<State_BossRobo_Walk*>(boss_->findState(STATE_BOSSROBO_WALK)), nullptr);
  EXPECT_NE(dynamic_cast<State_BossRobo_Down*>(boss_->findState(STATE_BOSSROBO_DOWN)), nullptr);
}

TEST_F(BossRoboStatesTest, TheListenerTakesTheCommonEventsFromTheCommandsValues) {
  const Vector4 hero{0.0f, 0.0f, 30.0f, 1.0f};
  makeBoss(Actor_BossRobo::kFirstForm, hero);
  boss_->changeState(STATE_BOSSROBO_ATTACK, false, 0);
  ASSERT_EQ(state(), STATE_BOSSROBO_ATTACK);
  // A reference into the state's own work, so it shows the effect of each event below without
  // being fetched again.
  BossRoboMotionListener& l = stateOf<State_BossRobo_Attack>(STATE_BOSSROBO_ATTACK).work().listener;
  // Counts and signs travel in the integer value, angles and rates in the float value. Angles
  // arrive in degrees and are kept in radians: 90 becomes pi / 2.
  event(kBossEventTurnStart, 12);
  event(kBossEventTurnOffset, 0, 90.0f);
  event(kBossEventTurnLimit, 0, 30.0f);
  event(kBossEventTrackRate, 0, 0.25f);
  event(kBossEventTrackOn, -1);
  EXPECT_TRUE(l.turnActive && l.turnInit && l.trackActive);
  EXPECT_EQ(l.turnFrames, 12);
  EXPECT_NEAR(l.turnOffset, kPi / 2.0f, 1e-5f);
  EXPECT_NEAR(l.turnLimit, 30.0f * kDegree, 1e-5f);
  EXPECT_FLOAT_EQ(l.trackRate, 0.25f);
  EXPECT_EQ(l.trackSign, -1);
  event(kBossEventTrackOff);
  EXPECT_FALSE(l.trackActive);
  // A value that is no number leaves the offset at 0.
  event(kBossEventTurnOffset, 0, std::nanf(""));
  EXPECT_EQ(l.turnOffset, 0.0f);
  l.resetParams();
  EXPECT_FALSE(l.turnActive || l.turnInit || l.trackActive);

  // Outside the boss's own states nothing listens.
  boss_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  EXPECT_FALSE(dispatchBossRoboMotionEvent(*boss_, kBossEventTurnStart));
  boss_->changeState(STATE_BOSSROBO_WALK, false, 0);
  // The walk refuses the event as well, although it is one of the boss's registered states; the
  // jump takes it.
  EXPECT_FALSE(dispatchBossRoboMotionEvent(*boss_, kBossEventTurnStart));
  boss_->changeState(STATE_BOSSROBO_JUMP, false, 0);
  EXPECT_TRUE(dispatchBossRoboMotionEvent(*boss_, kBossEventTurnStart));
}

// The offset is turned in full, and only what then remains to the target is held to the limit.
// With a target at 45 degrees and an offset of 20, 25 remain: a limit of 10 gives 20 + 10 = 30, a
// limit of 40 gives 45, and a limit of 0 adds nothing.
TEST_F(BossRoboStatesTest, ATurnEasesToItsAmountWithoutLimitByTheOffsetAlone) {
  struct Case {
    Vector4 hero;
    float limit;  // degrees
    float turned;  // degrees
  };
  const Case cases[] = {
      {{30.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 20.0f},    // target to the side: the offset alone
      {{-30.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 20.0f},
      {{0.0f, 0.0f, -30.0f, 1.0f}, 0.0f, 20.0f},
      {{30.0f, 0.0f, 30.0f, 1.0f}, 10.0f, 30.0f},  // 45 - 20 = 25 off the offset, limited to 10
      {{30.0f, 0.0f, 30.0f, 1.0f}, 40.0f, 45.0f},  // within the limit: faces the target
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    makeBoss(Actor_BossRobo::kFirstForm, c.hero);
    boss_->changeState(STATE_BOSSROBO_ATTACK, false, 0);
    event(kBossEventTurnOffset, 0, 20.0f);
    event(kBossEventTurnLimit, 0, c.limit);
    event(kBossEventTurnStart, 16);
    step();
    EXPECT_NEAR(yaw(), 0.0f, 1e-5f);  // the first frame starts from 0
    // The first step was frame 0, so eight more reach frame 8 of 16. For the 45 degree case that
    // is 22.5 degrees.
    for (int i = 0; i < 8; ++i) step();
    EXPECT_NEAR(yaw(), c.turned * kDegree / 2.0f, 1e-4f);  // half way at half time
    // 21 steps in all, more than the 16 frames of the turn, so this also shows that the boss stops
    // at its amount and that the turn switches itself off.
    for (int i = 0; i < 12; ++i) step();
    EXPECT_NEAR(yaw(), c.turned * kDegree, 1e-4f);
    EXPECT_FALSE(stateOf<State_BossRobo_Attack>(STATE_BOSSROBO_ATTACK).work().listener.turnActive);
    boss_->setActive(false);
  }
}

// Sign 1 follows targets at positive angles only, -1 those at negative angles only, and 0 either
// side.
TEST_F(BossRoboStatesTest, TrackingTurnsOnlyTowardTargetsOnItsSide) {
  struct Case {
    float heroX;  // +x is a positive angle from +z
    std::int32_t sign;
    bool turns;
  };
  const Case cases[] = {{10.0f, 1, true}, {-10.0f, 1, false}, {-10.0f, -1, true},
                        {10.0f, -1, false}, {-10.0f, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heroX << " " << c.sign);
    makeBoss(Actor_BossRobo::kFirstForm, Vector4{c.heroX, 0.0f, 10.0f, 1.0f});
    boss_->changeState(STATE_BOSSROBO_ATTACK, false, 0);
    event(kBossEventTrackRate, 0, 0.5f);
    event(kBossEventTrackOn, c.sign);
    // Taken before the step, while the boss still faces 0. The hero at x 10, z 10 is 45 degrees
    // away, so a rate of 0.5 turns 22.5 degrees in one step.
    const float angle = signedAngleToTarget(boss_->getPosition(), 0.0f, hero_->getPosition());
    step();
    EXPECT_NEAR(yaw(), c.turns ? angle * 0.5f : 0.0f, 1e-5f);
    boss_->setActive(false);
  }
}

TEST_F(BossRoboStatesTest, ThePlainAttackPlaysItsCommandUntilItEndsOrGoesBackToWait) {
  const Vector4 hero{0.0f, 0.0f, 30.0f, 1.0f};
  makeBoss(Actor_BossRobo::kFirstForm, hero);
  AttackCommand command;
  // The command's id is the hash of the label to play, so the attack needs no table of its own to
  // find its motion.
  command.id = id("ATTACK_3");
  boss_->setCurrentAttack(command, false);
  boss_->changeState(STATE_BOSSROBO_ATTACK, false, 0);
  EXPECT_EQ(state(), STATE_BOSSROBO_ATTACK);
  EXPECT_EQ(boss_->getActionMode(), kEnemyClassAttacking);
  EXPECT_TRUE(played("ATTACK_3"));
  step();
  EXPECT_FALSE(boss_->isCurrentStateFinished());
  endLabel();
  step();
  EXPECT_TRUE(boss_->isCurrentStateFinished());

  // A runtime that lacks the label sends the attack back to wait on entry, so the boss is not left
  // waiting for the end of a motion that never started.
  runtime_->missing = {id("ATTACK_3")};
  boss_->changeState(STATE_BOSSROBO_ATTACK, true, 0);
  EXPECT_EQ(state(), STATE_ENEMY_BASE_WAIT);
  // The label can be played again, so the next return to wait can only come from the missing
  // target.
  runtime_->missing.clear();
  boss_->clearTarget();
  boss_->changeState(STATE_BOSSROBO_ATTACK, false, 0);
  EXPECT_EQ(state(), STATE_ENEMY_BASE_WAIT);
}

// The choice between leap and cancel falls when the last loop ends, by distance and angle to the
// target. The hero at x 40, z 10 is about 76 degrees off the facing, beyond the 45 allowed; the
// one at z 60 is straight ahead but out of range.
TEST_F(BossRoboStatesTest, TheFirstFormsChargeLeapsAtATargetInFrontAndCancelsOtherwise) {
  struct Case {
    const char* what;
    Vector4 hero;
    bool target;
    const char* ending;
  };
  const Case cases[] = {
      {"in front", {0.0f, 0.0f, 40.0f, 1.0f}, true, "ATTACK_8_end"},
      {"too far", {0.0f, 0.0f, 60.0f, 1.0f}, true, "ATTACK_8_cancel"},
      {"to the side", {40.0f, 0.0f, 10.0f, 1.0f}, true, "ATTACK_8_cancel"},
      {"gone", {0.0f, 0.0f, 40.0f, 1.0f}, false, "ATTACK_8_cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeBoss(Actor_BossRobo::kFirstForm, c.hero);
    boss_->changeState(STATE_BOSSROBO_ATTACK8, false, 0);
    auto& work = stateOf<State_BossRobo_v1_Attack8>(STATE_BOSSROBO_ATTACK8).work();
    EXPECT_TRUE(played("ATTACK_8_start"));
    EXPECT_FLOAT_EQ(work.listener.chargeSpeed, 5.3f);
    EXPECT_NEAR(work.listener.endAngle, 45.0f * kDegree, 1e-5f);
    endLabel();
    step();
    EXPECT_TRUE(played("ATTACK_8_loop"));
    // The number of loops may be 1 or 2, so the test reads it and ends that many loop labels
    // instead of assuming one.
    const std::int32_t loops = work.loops;
    EXPECT_TRUE(loops == 1 || loops == 2);
    step();
    // This is one frame of charge, 5.3 / 30 or about 0.177, after two steps: the step that
    // switched to the loop label did not move the boss.
    EXPECT_NEAR(boss_->getPosition().z, 5.3f * kFrame, 1e-5f);  // charges along its facing
    // Dropped only now, with the charge under way, so the case tests the choice of ending and not
    // the entry into the state.
    if (!c.target) boss_->clearTarget();
    for (std::int32_t i = 0; i < loops; ++i) {
      endLabel();
      step();
    }
    EXPECT_TRUE(played(c.ending));
    // Phase 2 is the leap at the end, phase 3 the cancel. The std::string makes this a comparison
    // of text and not of pointers.
    EXPECT_EQ(work.phase, std::string(c.ending) == "ATTACK_8_end" ? 2 : 3);
    endLabel();
    step();
    EXPECT_TRUE(boss_->isCurrentStateFinished());
    boss_->setActive(false);
  }
}

TEST_F(BossRoboStatesTest, ALeapOfNoFramesTakesFortySixAndEndsPastTheTarget) {
  const Vector4 hero{0.0f, 0.0f, 20.0f, 1.0f};
  makeBoss(Actor_BossRobo::kFirstForm, hero);
  boss_->changeState(STATE_BOSSROBO_ATTACK8, false, 0);
  auto& work = stateOf<State_BossRobo_v1_Attack8>(STATE_BOSSROBO_ATTACK8).work();
  // The script's values in order: speed, range, angle (the fourth is none).
  event(kBossEventValue, 0, 0.0f);
  event(kBossEventValue, 0, 50.0f);
  event(kBossEventValue, 0, 10.0f);
  event(kBossEventValue, 0, 99.0f);
  EXPECT_EQ(work.listener.chargeSpeed, 0.0f);
  EXPECT_FLOAT_EQ(work.listener.endRange, 50.0f);
  EXPECT_NEAR(work.listener.endAngle, 10.0f * kDegree, 1e-5f);
  // Replaces the count chosen on entry, so that ending a single loop label leads to the ending.
  work.loops = 1;
  endLabel();
  step();
  endLabel();
  step();
  ASSERT_TRUE(played("ATTACK_8_end"));
  event(kBossEventLeapStart, 0);
  // The leap aims beyond the target by 1.8 times the walk speed, not at the target itself.
  const float length = 20.0f + 1.8f * boss_->getWalkSpeed();
  for (int i = 0; i < 46; ++i) step();
  EXPECT_NEAR(boss_->getPosition().z, length, 1e-3f);
  EXPECT_NEAR(work.goal.z, length, 1e-4f);
  // The goal of the leap is also handed to the boss as its approach point, with the flag that
  // marks it as set.
  EXPECT_TRUE(boss_->hasControlFlag(Actor_EnemyBase::kControlApproachPoint));
  EXPECT_NEAR(boss_->getApproachPoint().z, length, 1e-4f);
  event(kBossEventLeapStop);
  step();
  EXPECT_NEAR(boss_->getPosition().z, length, 1e-3f);  // stopped
}

TEST_F(BossRoboStatesTest, AScriptsHugeRatesAndSpeedsLeaveTheBossWhereNumbersAre) {
  const float huge = 3.0e38f;
  // The target is 135 degrees away, about 2.36 radians; times 3.0e38 that is about 7e38, above the
  // largest float of about 3.4e38.
  makeBoss(Actor_BossRobo::kFirstForm, Vector4{10.0f, 0.0f, -10.0f, 1.0f});  // behind: rate x angle overflows
  boss_->changeState(STATE_BOSSROBO_ATTACK8, false, 0);
  event(kBossEventValue, 0, huge);  // the charge speed
  event(kBossEventTrackRate, 0, huge);
  event(kBossEventTrackOn, 0);
  endLabel();
  step();
  // Each step of 0.5 s asks for a move of about 1.5e38, so a few in one direction would already
  // leave the range of a float.
  for (int i = 0; i < 60; ++i) step(0.5f);
  EXPECT_TRUE(std::isfinite(yaw()));
  const Vector4 p = boss_->getPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  EXPECT_GT(std::fabs(p.x) + std::fabs(p.z), 1.0e37f);  // it did charge
}

// The boss stays near the origin, so the hero's distance decides: 40 is within the range and 50 is
// not. The 45 further down only tells the two cases apart.
TEST_F(BossRoboStatesTest, TheSecondFormsChargeEndsByRangeAndStopsTracking) {
  for (const float z : {40.0f, 50.0f}) {
    makeBoss(Actor_BossRobo::kSecondForm, Vector4{0.0f, 0.0f, z, 1.0f});
    boss_->changeState(STATE_BOSSROBO_V2_ATTACK_4, false, 0);
    auto& work = stateOf<State_BossRobo_v2_Attack_4>(STATE_BOSSROBO_V2_ATTACK_4).work();
    EXPECT_TRUE(played("ATTACK_4_start"));
    EXPECT_TRUE(work.loops >= 1 && work.loops <= 3);
    // The count may be 1 to 3 on entry; fixing it at 1 makes the next end of the loop label the
    // one that picks the ending.
    work.loops = 1;
    endLabel();
    step();
    EXPECT_TRUE(played("ATTACK_4_loop"));
    event(kBossEventTrackOn, 0);
    step();
    EXPECT_NEAR(boss_->getPosition().z, 6.375f * kFrame, 1e-5f);
    endLabel();
    step();
    EXPECT_TRUE(played(z < 45.0f ? "ATTACK_4_end" : "ATTACK_4_cancel"));
    // No track-off event was sent: the change to the ending switches tracking off by itself.
    EXPECT_FALSE(work.listener.trackActive);
    endLabel();
    step();
    EXPECT_TRUE(boss_->isCurrentStateFinished());
    boss_->setActive(false);
  }
}

TEST_F(BossRoboStatesTest, TheJumpReachesItsDestinationAndTurnsByTheChange) {
  makeBoss(Actor_BossRobo::kFirstForm, Vector4{0.0f, 0.0f, 40.0f, 1.0f});
  auto& jump = stateOf<State_BossRobo_Jump>(STATE_BOSSROBO_JUMP);
  // Destination and rotation change are written before the state is entered, so entering must not
  // reset them. The hero at z 40 plays no part in where the jump lands.
  jump.work().destination = Vector4{0.0f, 0.0f, 13.0f, 1.0f};
  jump.work().rotationChange = Vector4{0.0f, 0.52f, 0.0f, 0.0f};
  boss_->changeState(STATE_BOSSROBO_JUMP, false, 0);
  EXPECT_EQ(boss_->getActionMode(), kEnemyClassMoving);
  EXPECT_TRUE(played("JUMP_1"));
  step();
  EXPECT_EQ(boss_->getPosition().z, 0.0f);  // not before the script says
  // The wind-up of the jump holds the boss in place; its move and its turn begin with this event
  // and finish together within 26 frames.
  event(kBossEventMoveStart);
  for (int i = 0; i < 26; ++i) step();
  EXPECT_NEAR(boss_->getPosition().z, 13.0f, 1e-3f);
  EXPECT_NEAR(yaw(), 0.52f, 1e-4f);
  for (int i = 0; i < 10; ++i) step();
  EXPECT_NEAR(boss_->getPosition().z, 13.0f, 1e-3f);  // never past it
  endLabel();
  step();
  EXPECT_TRUE(played("JUMP_2"));
  event(kBossEventMoveStop);
  endLabel();
  step();
  EXPECT_TRUE(boss_->isCurrentStateFinished());
}

// The walk ends 28 units short of its target. From 30 units away that leaves 2 to cover, at speed
// 3 in 2/3 s; from 1000 away it covers only about 21 units before the 7 seconds run out.
TEST_F(BossRoboStatesTest, TheWalkStopsNearItsTargetOrAfterSevenSeconds) {
  struct Case {
    float heroZ;
    float seconds;  // until it plays its end
  };
  // Move speed 3 (assumed below) covers 28 units less than 30 in 2/3 s.
  for (const Case& c : {Case{1000.0f, 7.0f}, Case{30.0f, 2.0f / 3.0f}}) {
    SCOPED_TRACE(c.heroZ);
    makeBoss(Actor_BossRobo::kFirstForm, Vector4{0.0f, 0.0f, c.heroZ, 1.0f});
    boss_->setMoveSpeed(3.0f);
    boss_->changeState(STATE_BOSSROBO_WALK, false, 0);
    EXPECT_TRUE(played("WALK_start"));
    endLabel();
    step();
    EXPECT_TRUE(played("WALK_loop"));
    float t = 0.0f;
    // The bound of 10 s lets a walk that never ends fail the check below instead of hanging the
    // test.
    while (!played("WALK_end") && t < 10.0f) {
      step(0.1f);
      t += 0.1f;
    }
    // The end label may show a step after the limit is reached, and time is only sampled every 0.1
    // s, hence the added 0.1 and the wide tolerance.
    EXPECT_NEAR(t, c.seconds + 0.1f, 0.15f);
    endLabel();
    step();
    EXPECT_TRUE(boss_->isCurrentStateFinished());
    boss_->setActive(false);
  }
}

TEST_F(BossRoboStatesTest, TheWalkTurnsToItsGoalAtOneRadianASecond) {
  makeBoss(Actor_BossRobo::kFirstForm, Vector4{100.0f, 0.0f, 0.0f, 1.0f});  // a quarter turn away
  boss_->changeState(STATE_BOSSROBO_WALK, false, 0);
  step(0.5f);
  EXPECT_NEAR(yaw(), 0.5f, 1e-4f);
  // At one radian a second five steps of 0.5 s would make 2.5, well past the quarter turn of about
  // 1.571 where the boss has to stop.
  for (int i = 0; i < 4; ++i) step(0.5f);
  EXPECT_NEAR(yaw(), kPi / 2.0f, 1e-3f);  // never past it
}

TEST_F(BossRoboStatesTest, TheDownWaitsForItsHealthGateThenItsTimerAndRecovers) {
  makeBoss();
  auto& down = stateOf<State_BossRobo_Down>(STATE_BOSSROBO_DOWN);
  // The kind selects the labels: 0 plays those of DOWN_L, 1 those of DOWN_R and 2 the plain DOWN
  // ones. The work is filled in before the state is entered.
  down.work().downKind = 2;
  down.work().duration = 1.0f;
  down.work().hpGate = 1;
  down.work().hpGateRatio = 0.5f;
  setHealth(0.8f);
  boss_->changeState(STATE_BOSSROBO_DOWN, false, 0);
  EXPECT_EQ(boss_->getActionMode(), kEnemyClassDown);
  EXPECT_TRUE(played("DOWN_start"));
  endLabel();
  step();
  EXPECT_TRUE(played("DOWN_loop"));
  // 60 frames are 2 s, twice the down's duration, and still the timer has not started, because
  // health at 0.8 is above the gate's 0.5.
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(down.work().timer, 0.0f);  // held by the gate
  // Health equal to the ratio is enough to open the gate, and the step that opens it already
  // counts its own time.
  setHealth(0.5f);
  step(0.25f);
  EXPECT_FALSE(down.work().hpGate);
  EXPECT_FLOAT_EQ(down.work().timer, 0.25f);
  enemies_->freezeEnemies();
  step(0.25f);
  EXPECT_FLOAT_EQ(down.work().timer, 0.25f);  // frozen
  enemies_->unfreezeEnemies();
  // The timer goes from 0.25 to 0.75 and then to 1.0; reaching the duration exactly ends the down.
  // Quarters and halves add up without rounding, so the test can rely on that.
  step(0.5f);
  step(0.25f);
  EXPECT_EQ(down.work().phase, 2);
  EXPECT_TRUE(played("DOWN_end"));
  EXPECT_TRUE(down.work().ended);
  endLabel();
  step();
  EXPECT_TRUE(boss_->isCurrentStateFinished());
}

TEST_F(BossRoboStatesTest, ACoreHitRestartsTheDownTimerOnceEachDown) {
  makeBoss();
  auto& down = stateOf<State_BossRobo_Down>(STATE_BOSSROBO_DOWN);
  // The second round shows that entering the state again gives the down its one restart back.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    down.work().downKind = 0;
    down.work().duration = 1.0f;
    boss_->changeState(STATE_BOSSROBO_DOWN, false, 0);
    EXPECT_TRUE(played("DOWN_L_start"));
    endLabel();
    step();
    step(0.75f);
    down.work().extendPending = 1;  // as the controller does with a new duration
    down.work().duration = 0.5f;
    // The timer stood at 0.75. The restart puts it to 0 before this step is counted, so it reads
    // 0.25 and the new duration of 0.5 applies.
    step(0.25f);
    EXPECT_FLOAT_EQ(down.work().timer, 0.25f);
    down.work().extendPending = 1;  // a second hit does not restart it
    // 0.25 + 0.25 reaches 0.5 and the down ends. Had the second hit restarted the timer, it would
    // read 0.25 again and the phase would still be 1.
    step(0.25f);
    EXPECT_EQ(down.work().phase, 2);
    EXPECT_TRUE(played("DOWN_L_end"));
    boss_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  }
}

TEST_F(BossRoboStatesTest, ARestartedDownGoesOnWhereItStoppedWithTheArmDetached) {
  makeBoss();
  auto& down = stateOf<State_BossRobo_Down>(STATE_BOSSROBO_DOWN);
  down.work().downKind = 1;
  down.work().duration = 2.0f;
  boss_->changeState(STATE_BOSSROBO_DOWN, false, 0);
  endLabel();
  step();
  // The event is only noted by the listener; the next update detaches the arm and sets the noted
  // event back to 0.
  event(kBossEventArm, 1);
  step(0.5f);
  EXPECT_TRUE(down.work().armDetached);
  EXPECT_EQ(down.work().listener.armEvent, 0);  // consumed

  // With this flag the new entry skips the start label, goes straight to the loop and keeps the
  // timer at 0.5. The flag is used up by the first update.
  down.work().restart = 1;
  boss_->changeState(STATE_BOSSROBO_DOWN, true, 0);
  EXPECT_FALSE(down.work().armDetached);  // the exit re-attached it
  EXPECT_TRUE(played("DOWN_R_loop"));
  EXPECT_FLOAT_EQ(down.work().timer, 0.5f);
  step(0.5f);
  EXPECT_TRUE(down.work().armDetached);  // and the restart detaches it again
  EXPECT_EQ(down.work().phase, 1);
  EXPECT_FALSE(down.work().restart);
  // The first step after the restart added no time, so the timer goes on from 0.5 to 1.0 and 1.5
  // here, and the last step brings it to the duration of 2.0.
  step(0.5f);
  step(0.5f);
  EXPECT_FLOAT_EQ(down.work().timer, 1.5f);
  step(0.5f);
  EXPECT_EQ(down.work().phase, 2);

  // Without a runtime the down ends at once.
  boss_->setMotionCommand(nullptr);
  boss_->changeState(STATE_BOSSROBO_DOWN, false, 0);
  step();
  EXPECT_TRUE(boss_->isCurrentStateFinished());
}

}  // namespace vask::test::boss_robo_states_test
