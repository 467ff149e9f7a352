// The enemy attack states: the plain attack and the counter with their ends
// and the counter window, the jump attack's arc and its sequences, the
// homing rush's steering and its end, and the sniper's aim, sight and shot;
// and which class each kind registers under the attack ids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/kind/actor_sniper.h"
#include "game/enemy/state/enemy_attack_states.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask::test::enemy_attack_states_test {

using ovn::math::Vector4;

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;

std::uint32_t id(const char* name) { return ovn::crc32String(name); }

class Attacker final : public Actor_EnemyBase {
public:
  Attacker(ovn::TaskBase* parent, std::int32_t kind) : Actor_EnemyBase(parent, "ATTACKER") {
    charaId_ = kind;
    applyKindFlags();
    runSpeed_ = 6.0f;
    turnSpeed_ = 2.0f;
    paramColumn23_ = 10.0f;  // the jump's fall
  }
  void setCounterDamage(float damage, bool counterState) {
    counterDamage_ = damage;
    counterWindowTimer_ = 0.5f;
    if (counterState) addUpdateFlags(kUpdateCounterState);
  }
};

// A sniper whose current model slot has a sight control.
class Sniper final : public Actor_Sniper {
public:
  Sniper(ovn::TaskBase* parent, std::int32_t kind) : Actor_Sniper(parent, "SNIPER", 1) {
    if (kind != kKind) setCharaKind(kind);
  }
  void giveSight() { slots_[getModelSlot()].sight = new CharaSightControl(); }
};

std::vector<ShotLaunchParam>* gLaunches = nullptr;
ShotBase* recordLaunch(const ShotLaunchParam& request) {
  if (gLaunches) gLaunches->push_back(request);
  return nullptr;
}

// The sight effect is in the effect pool (the poison sniper's is not).
class EnemyAttackStatesTest : public testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    writeTables({effectTable("SniperFx", {ovn::test::KeyedCell::string("xb_zk0100_act_001_00.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "SniperFx");
    world.emplace();
    gLaunches = &launches;
    ShotLaunchParam::setLauncher(&recordLaunch);
    hero = world->makeHero(0, Vector4{0.0f, 0.0f, 10.0f, 1.0f});
  }
  void TearDown() override {
    ShotLaunchParam::setLauncher(nullptr);
    gLaunches = nullptr;
    world.reset();
    tearDownPool();
  }

  // A set-up enemy of kind at the origin facing +z, waiting, targeting the
  // hero, with a runtime that plays every label unless withRuntime is false.
  template <class Enemy = Attacker>
  Enemy* make(std::int32_t kind, bool withRuntime = true) {
    auto* enemy = EnemyWorld::prepare(new ("AttackEnemy") Enemy(&world->root(), kind), 1, Vector4{});
    enemy->setTarget(hero->getSelfHandle());
    runtime = withRuntime ? EnemyWorld::giveMotions(enemy) : nullptr;
    return enemy;
  }
  // Makes a command of kind current: its id, named sequences and values
  // (a plain command carries no named values).
  static void attackWith(Actor_EnemyBase* enemy, std::uint32_t command, AttackCommandKind kind,
                         std::vector<std::pair<const char*, float>> floats, bool byAngle = false) {
    AttackCommand current;
    current.id = command;
    current.kind = kind;
    for (const char* key : {"COMMAND2", "COMMAND3", "COMMAND4"}) {
      current.intParams.push(AttackIntParam{id(key), static_cast<std::int32_t>(id(key))});
    }
    for (auto& [key, value] : floats) current.floatParams.push(AttackFloatParam{id(key), value});
    current.flagParams.push(AttackFlagParam{id("HOMING_BY_ANGLE"), static_cast<std::uint8_t>(byAngle ? 1 : 0)});
    current.shotValueA = 12.5f;
    current.shotValueB = 3.0f;
    current.shotValueC = 4;
    current.shotValueD = 2;
    enemy->setCurrentAttack(current, false);
  }
  bool played(const char* label) const { return runtime && runtime->lastLabel() == id(label); }
  static std::uint32_t stateOf(const Actor_EnemyBase* enemy) { return enemy->getCurrentStateId(); }
  static constexpr std::uint32_t kWait = STATE_ENEMY_BASE_WAIT;

  std::optional<EnemyWorld> world;
  WorldHero* hero = nullptr;
  FakeMotionRuntime* runtime = nullptr;
  std::vector<ShotLaunchParam> launches;
};

TEST_F(EnemyAttackStatesTest, EachKindRegistersItsAttackClasses) {
  struct Case {
    std::int32_t kind;
    std::uint32_t state;
    const char* name;
  };
  const Case cases[] = {{501, STATE_ENEMY_BASE_ATTACK, "STATE_ENEMY_BASE_ATTACK"},
                        {504, STATE_ENEMY_BASE_ATTACK, "STATE_ENEMY_SNIPER_ATTACK"},
                        {606, STATE_ENEMY_BASE_ATTACK, "STATE_ENEMY_SNIPER_ATTACK"},
                        {501, STATE_ENEMY_BASE_COUNTER, "STATE_ENEMY_BASE_COUNTER"},
                        {501, STATE_ENEMY_BASE_JUMP_ATTACK, "STATE_ENEMY_BASE_ATTACK"},
                        {501, STATE_ENEMY_BASE_HOMING_ATTACK, "STATE_ENEMY_BASE_HOMING_ATTACK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const StateBase* state = make(c.kind)->findState(c.state);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->getName(), c.name);
    EXPECT_EQ(dynamic_cast<const State_EnemySniper_Attack*>(state) != nullptr, c.kind == 504 || c.kind == 606);
  }
}

TEST_F(EnemyAttackStatesTest, TheAttackAndTheCounterPlayTheirSequenceOrGoBackToWait) {
  // With its target the attack plays the command and is done when it ends.
  Attacker* enemy = make(501);
  attackWith(enemy, id("ATTACK_A"), kAttackPlain, {});
  enemy->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassAttacking);
  EXPECT_TRUE(played("ATTACK_A"));
  enemy->update(0.1f);
  EXPECT_FALSE(enemy->isCurrentStateFinished());
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_TRUE(enemy->isCurrentStateFinished());

  enemy->changeState(STATE_ENEMY_BASE_COUNTER, false, 0);
  EXPECT_TRUE(played("COUNTER_ATTACK"));
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_TRUE(enemy->isCurrentStateFinished());

  // Without a target, a runtime or the label: back to wait at once.
  Attacker* alone = make(501);
  attackWith(alone, id("ATTACK_A"), kAttackPlain, {});
  hero->suspend();
  alone->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
  EXPECT_EQ(stateOf(alone), kWait);
  Attacker* bare = make(501, false);
  bare->changeState(STATE_ENEMY_BASE_COUNTER, false, 0);
  EXPECT_EQ(stateOf(bare), kWait);
  Attacker* missing = make(501);
  runtime->missing.push_back(id("COUNTER_ATTACK"));
  missing->changeState(STATE_ENEMY_BASE_COUNTER, false, 0);
  EXPECT_EQ(stateOf(missing), kWait);
}

TEST_F(EnemyAttackStatesTest, LeavingTheAttackEndsACounterStateButKeepsOrdinaryGatheredDamage) {
  for (const bool counterState : {true, false}) {
    SCOPED_TRACE(counterState);
    Attacker* enemy = make(501);
    attackWith(enemy, id("ATTACK_A"), kAttackPlain, {});
    enemy->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
    enemy->setCounterDamage(40.0f, counterState);
    enemy->returnToIdle();
    EXPECT_FALSE(enemy->isInCounterState());
    EXPECT_FLOAT_EQ(enemy->getCounterDamage(), counterState ? 0.0f : 40.0f);
    EXPECT_FLOAT_EQ(enemy->getCounterWindowTimer(), counterState ? 0.0f : 0.5f);
  }
}

TEST_F(EnemyAttackStatesTest, TheJumpAttackRisesFallsAndLandsThroughItsSequences) {
  Attacker* enemy = make(501);
  attackWith(enemy, id("JUMP"), kAttackJump, {{"ADV_SPEED", 2.0f}, {"UP_SPEED", 3.0f}});
  enemy->changeState(STATE_ENEMY_BASE_JUMP_ATTACK, false, 0);
  auto* jump = static_cast<State_EnemyBase_JumpAttack*>(enemy->getCurrentState());
  EXPECT_TRUE(enemy->isMoving());
  EXPECT_TRUE(played("JUMP"));
  enemy->update(0.25f);
  EXPECT_EQ(jump->getPhase(), 0);  // the take-off still plays

  // Off the ground: forward at 2, up at 3 less the fall of 10 a second.
  runtime->markEnded();
  enemy->update(0.25f);
  EXPECT_TRUE(played("COMMAND2"));
  EXPECT_EQ(jump->getPhase(), 1);
  EXPECT_NEAR(enemy->getPosition().z, 0.5f, 1e-5f);
  EXPECT_NEAR(enemy->getPosition().y, 0.75f, 1e-5f);
  EXPECT_NEAR(jump->getVelocity().y, 0.5f, 1e-5f);
  enemy->update(0.25f);
  EXPECT_TRUE(played("COMMAND3"));
  EXPECT_EQ(jump->getPhase(), 2);

  // It falls while airborne, lands, and is done when the landing has played.
  enemy->addActorFlags(ActorBase::kActorAirborne);
  enemy->update(0.25f);
  EXPECT_EQ(jump->getPhase(), 2);
  enemy->removeActorFlags(ActorBase::kActorAirborne);
  enemy->update(0.25f);
  EXPECT_EQ(jump->getPhase(), 3);
  EXPECT_TRUE(played("COMMAND4"));
  runtime->markEnded();
  enemy->update(0.25f);
  EXPECT_TRUE(jump->isFinished());
  enemy->returnToIdle();
  EXPECT_FALSE(enemy->isMoving());

  // Without rising speed it falls in its first flight step.
  Attacker* flat = make(501);
  attackWith(flat, id("JUMP"), kAttackJump, {{"ADV_SPEED", 2.0f}});
  flat->changeState(STATE_ENEMY_BASE_JUMP_ATTACK, false, 0);
  runtime->markEnded();
  flat->update(0.25f);
  EXPECT_TRUE(played("COMMAND3"));
  EXPECT_EQ(static_cast<State_EnemyBase_JumpAttack*>(flat->getCurrentState())->getPhase(), 2);

  // A sequence the set lacks ends the jump in wait, marked done.
  Attacker* lacking = make(501);
  runtime->missing.push_back(id("COMMAND2"));
  attackWith(lacking, id("JUMP"), kAttackJump, {{"UP_SPEED", 3.0f}});
  lacking->changeState(STATE_ENEMY_BASE_JUMP_ATTACK, false, 0);
  StateBase* state = lacking->getCurrentState();
  runtime->markEnded();
  lacking->update(0.25f);
  EXPECT_EQ(stateOf(lacking), kWait);
  EXPECT_TRUE(state->isFinished());
  EXPECT_FALSE(lacking->isMoving());
}

TEST_F(EnemyAttackStatesTest, TheHomingRushTakesAFarTurnAtOnceAndBlendsANearOne) {
  struct Case {
    float degrees;  // of the target off the rush
    bool blends;
  };
  for (const Case c : {Case{5.0f, true}, Case{30.0f, false}}) {
    SCOPED_TRACE(c.degrees);
    Attacker* enemy = make(501);
    attackWith(enemy, id("RUSH"), kAttackHoming, {{"MOVE_TIME", 5.0f}, {"HOMING_RATE", 0.5f}});
    enemy->changeState(STATE_ENEMY_BASE_HOMING_ATTACK, false, 0);
    auto* rush = static_cast<State_EnemyBase_HomingAttack*>(enemy->getCurrentState());
    runtime->markEnded();
    enemy->update(0.1f);  // the hero straight ahead
    ASSERT_EQ(rush->getPhase(), 1);
    EXPECT_TRUE(played("COMMAND2"));

    const float angle = c.degrees * kDegree;
    hero->setPosition(Vector4{10.0f * std::sin(angle), 0.0f, 10.0f * std::cos(angle), 1.0f});
    enemy->update(0.1f);
    Vector4 expected{std::sin(angle), 0.0f, std::cos(angle), 0.0f};
    if (c.blends) {
      expected = Vector4{0.5f * std::sin(angle), 0.0f, 1.0f + 0.5f * std::cos(angle), 0.0f};
      const float length = std::sqrt(expected.x * expected.x + expected.z * expected.z);
      expected = Vector4{expected.x / length, 0.0f, expected.z / length, 0.0f};
    }
    EXPECT_NEAR(rush->getDirection().x, expected.x * 6.0f, 1e-4f);
    EXPECT_NEAR(rush->getDirection().z, expected.z * 6.0f, 1e-4f);
    EXPECT_NEAR(enemy->knockDisplacement().x, expected.x * 0.6f, 1e-5f);
    EXPECT_NEAR(enemy->knockDisplacement().z, expected.z * 0.6f, 1e-5f);
    EXPECT_NEAR(rush->getMoveTime(), 4.9f, 1e-5f);
  }

  // By angle: the enemy turns (rate x its turn speed x dt) and is not pushed.
  Attacker* turning = make(501);
  attackWith(turning, id("RUSH"), kAttackHoming, {{"MOVE_TIME", 5.0f}, {"HOMING_RATE", 0.5f}}, true);
  turning->changeState(STATE_ENEMY_BASE_HOMING_ATTACK, false, 0);
  runtime->markEnded();
  turning->update(0.1f);
  hero->setPosition(Vector4{10.0f, 0.0f, 0.0f, 1.0f});
  turning->update(0.1f);
  EXPECT_NEAR(turning->getRotation().y, 0.5f * 2.0f * 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(turning->knockDisplacement().x, 0.0f);
  EXPECT_FLOAT_EQ(turning->knockDisplacement().z, 0.0f);
}

TEST_F(EnemyAttackStatesTest, TheHomingRushLoopsUntilItsMoveTimeRunsOut) {
  struct Case {
    float moveTime;
    const char* next;
    std::int32_t phase;
  };
  for (const Case c : {Case{0.0f, "COMMAND3", 2}, Case{1.0f, "COMMAND2", 1}}) {
    SCOPED_TRACE(c.moveTime);
    Attacker* enemy = make(501);
    attackWith(enemy, id("RUSH"), kAttackHoming, {{"MOVE_TIME", c.moveTime}, {"HOMING_RATE", 0.5f}});
    enemy->changeState(STATE_ENEMY_BASE_HOMING_ATTACK, false, 0);
    auto* rush = static_cast<State_EnemyBase_HomingAttack*>(enemy->getCurrentState());
    runtime->markEnded();
    enemy->update(0.1f);
    runtime->played.clear();
    runtime->markEnded();  // the first rush sequence ends
    enemy->update(0.1f);
    EXPECT_TRUE(played(c.next));
    EXPECT_EQ(rush->getPhase(), c.phase);
  }
  // A rush that lost its target still runs out of time.
  Attacker* lost = make(501);
  attackWith(lost, id("RUSH"), kAttackHoming, {{"MOVE_TIME", 0.15f}});
  lost->changeState(STATE_ENEMY_BASE_HOMING_ATTACK, false, 0);
  auto* rush = static_cast<State_EnemyBase_HomingAttack*>(lost->getCurrentState());
  runtime->markEnded();
  lost->update(0.1f);
  hero->suspend();
  lost->update(0.1f);
  lost->update(0.1f);
  runtime->markEnded();
  lost->update(0.1f);
  EXPECT_EQ(rush->getPhase(), 2);
  runtime->markEnded();
  lost->update(0.1f);
  EXPECT_TRUE(rush->isFinished());
}

// ---- The sniper -------------------------------------------------------------------------------------

class SniperAttackTest : public EnemyAttackStatesTest {
protected:
  // A sniper in the world's unit (sight after 0.2 s, shot at 0.5 s, turns
  // at 90 degrees a second), aiming with its attack current.
  Sniper* makeSniper(std::int32_t element, std::int32_t kind = 504) {
    world->unit.setKindFloat(0, 0.2f);
    world->unit.setKindFloat(1, 0.5f);
    world->unit.setKindFloat(2, 90.0f);
    Sniper* sniper = make<Sniper>(kind);
    world->unit.addMember(sniper);
    sniper->setShotElement(element);
    attackWith(sniper, id("SNIPE"), kAttackRange, {});
    sniper->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
    return sniper;
  }
  static State_EnemySniper_Attack* attackOf(Sniper* sniper) {
    return dynamic_cast<State_EnemySniper_Attack*>(sniper->getCurrentState());
  }
  // From the first sequence's end through the sight to the shot.
  void runToShot(Sniper* sniper) {
    runtime->markEnded();
    sniper->update(0.1f);
    for (int frame = 0; frame < 10 && attackOf(sniper)->getPhase() != 3; ++frame) sniper->update(0.1f);
  }
  static const ovn::EffectPlayRequest* sightOf(Sniper* sniper) {
    const std::uint32_t sight = attackOf(sniper)->getSightEffectId();
    return ovn::EffectManager::getInstance()->findRequest(sniper->effectOwner(), static_cast<std::int32_t>(sight));
  }
};

TEST_F(SniperAttackTest, TheShotIsTheElementsAndCarriesTheAttacksValues) {
  struct Case {
    std::int32_t element;
    const char* shot;
  };
  const Case cases[] = {{0, "enemy_SNIPER_SHOT_NORMAL"}, {1, "enemy_SNIPER_SHOT_FIRE"},
                        {3, "enemy_SNIPER_SHOT_POISON"}, {5, "enemy_SNIPER_SHOT_STONE"},
                        {6, "enemy_SNIPER_SHOT_STUN"},   {7, "enemy_SNIPER_SHOT_STUN"},
                        {10, "enemy_SNIPER_SHOT_STUN"},  {11, "enemy_SNIPER_SHOT_NORMAL"},
                        {12, "enemy_SNIPER_SHOT_NORMAL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    launches.clear();
    Sniper* sniper = makeSniper(c.element, c.element == 7 ? 606 : 504);
    EXPECT_EQ(sniper->getActionMode(), kEnemyClassAttacking);
    EXPECT_TRUE(played("SNIPE"));
    runToShot(sniper);
    EXPECT_TRUE(played("COMMAND3"));
    ASSERT_EQ(launches.size(), 1u);
    const ShotLaunchParam& shot = launches[0];
    EXPECT_EQ(shot.shotId, id(c.shot));
    EXPECT_EQ(shot.owner.get<ActorBase>(), sniper);
    EXPECT_EQ(shot.hitMask, sniper->getHostileTeams());
    // From half a unit ahead, raised by 1.75, straight at the hero.
    EXPECT_NEAR(shot.position.z, 0.5f, 1e-5f);
    EXPECT_NEAR(shot.position.y, 1.75f, 1e-5f);
    EXPECT_NEAR(shot.rotation.x, 0.0f, 1e-5f);
    EXPECT_NEAR(shot.rotation.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shot.hitFloat4, 12.5f);
    EXPECT_FLOAT_EQ(shot.hitFloat6, 3.0f);
    EXPECT_EQ(shot.hitByte2, 4);
    EXPECT_EQ(shot.alignmentId, 2);
    runtime->markEnded();
    sniper->update(0.1f);
    EXPECT_TRUE(sniper->isCurrentStateFinished());
  }
}

TEST_F(SniperAttackTest, TheSightShowsAfterItsDelayWhileEngagedAndGoesAtTheShot) {
  Sniper* sniper = makeSniper(0);
  runtime->markEnded();
  sniper->update(0.1f);  // the aim sequence starts
  State_EnemySniper_Attack* attack = attackOf(sniper);
  ASSERT_EQ(attack->getPhase(), 1);
  sniper->update(0.1f);
  EXPECT_EQ(attack->getSightEffectId(), 0u);
  sniper->update(0.15f);
  ASSERT_NE(attack->getSightEffectId(), 0u);
  ASSERT_NE(sightOf(sniper), nullptr);

  // Hidden while the sniper is not engaged, shown when it is.
  sniper->update(0.01f);
  EXPECT_NE(sightOf(sniper)->flags & 0x4u, 0u);
  sniper->setAwake(true);
  sniper->setEngaged(true);
  sniper->update(0.01f);
  EXPECT_EQ(sightOf(sniper)->flags & 0x4u, 0u);

  const std::uint32_t sight = attack->getSightEffectId();
  sniper->update(0.3f);
  EXPECT_EQ(attack->getSightEffectId(), 0u);
  EXPECT_EQ(ovn::EffectManager::getInstance()->findRequest(sniper->effectOwner(), static_cast<std::int32_t>(sight)),
            nullptr);
  EXPECT_EQ(attack->getPhase(), 2);

  // The poison sniper asks for its own sight, which this pool lacks.
  Sniper* poison = makeSniper(3);
  runtime->markEnded();
  poison->update(0.1f);
  poison->update(0.3f);
  EXPECT_EQ(attackOf(poison)->getSightEffectId(), 0u);
  EXPECT_EQ(attackOf(poison)->getPhase(), 1);
}

TEST_F(SniperAttackTest, ASniperWhoseTargetGoesReturnsToWaitAndStopsItsSight) {
  Sniper* sniper = makeSniper(0);
  runtime->markEnded();
  sniper->update(0.1f);
  sniper->update(0.3f);
  State_EnemySniper_Attack* attack = attackOf(sniper);
  const std::uint32_t sight = attack->getSightEffectId();
  ASSERT_NE(sight, 0u);
  hero->suspend();
  sniper->update(0.1f);
  EXPECT_EQ(stateOf(sniper), kWait);
  EXPECT_TRUE(attack->isFinished());
  EXPECT_EQ(ovn::EffectManager::getInstance()->findRequest(sniper->effectOwner(), static_cast<std::int32_t>(sight)),
            nullptr);
  EXPECT_TRUE(launches.empty());

  // Without a target at all it never starts.
  Sniper* late = makeSniper(0);
  EXPECT_EQ(stateOf(late), kWait);
}

TEST_F(SniperAttackTest, TheAimSnapsTurnsAtItsRateAndKeepsItsSideBeyondFortyDegrees) {
  // Within 2 degrees of the hero (5 away): faces it exactly.
  hero->setPosition(Vector4{5.0f * std::sin(1.5f * kDegree), 0.0f, 5.0f * std::cos(1.5f * kDegree), 1.0f});
  Sniper* near = makeSniper(0);
  near->update(0.1f);
  EXPECT_NEAR(near->getRotation().y, 1.5f * kDegree, 1e-6f);

  // Far off: 9 degrees in a tenth toward it, the side kept once beyond 40
  // degrees even when the hero crosses behind.
  hero->setPosition(Vector4{5.0f * std::sin(170.0f * kDegree), 0.0f, 5.0f * std::cos(170.0f * kDegree), 1.0f});
  Sniper* turning = makeSniper(0);
  turning->update(0.1f);
  EXPECT_NEAR(turning->getRotation().y, 9.0f * kDegree, 1e-5f);
  EXPECT_EQ(attackOf(turning)->getTurnSide(), 1);
  hero->setPosition(Vector4{5.0f * std::sin(-150.0f * kDegree), 0.0f, 5.0f * std::cos(-150.0f * kDegree), 1.0f});
  turning->update(0.1f);
  EXPECT_NEAR(turning->getRotation().y, 18.0f * kDegree, 1e-5f);

  // Unit option bit 11 holds the aim.
  world->unit.setOptionBit(11);
  Sniper* held = makeSniper(0);
  held->update(0.1f);
  EXPECT_FLOAT_EQ(held->getRotation().y, 0.0f);
}

TEST_F(SniperAttackTest, AFarSniperFacesAsItsNearLeaderDoes) {
  // The hero 12 away; the leader 5 away facing +x.
  hero->setPosition(Vector4{0.0f, 0.0f, 12.0f, 1.0f});
  Sniper* leader = make<Sniper>(504);
  leader->setPosition(Vector4{5.0f, 0.0f, 0.0f, 1.0f});
  leader->setRotation(Vector4{0.0f, 1.0f * kDegree, 0.0f, 0.0f});
  leader->setUnitLeader(true);
  world->unit.addMember(leader);
  Sniper* member = makeSniper(0);
  member->update(0.1f);
  EXPECT_NEAR(member->getRotation().y, 1.0f * kDegree, 1e-6f);

  // With the leader 20 away it faces the hero instead.
  leader->setPosition(Vector4{20.0f, 0.0f, 0.0f, 1.0f});
  member->setRotation(Vector4{0.0f, 1.0f * kDegree, 0.0f, 0.0f});
  member->update(0.1f);
  EXPECT_NEAR(member->getRotation().y, 0.0f, 1e-6f);
}

TEST_F(SniperAttackTest, TheShotKeepsWithinTenDegreesOfTheHeadAndTheHeadLooksUp) {
  // The hero far above: the head looks at it and the shot rises 10 degrees
  // at most above where the head looks (straight ahead here).
  hero->setPosition(Vector4{0.0f, 10.0f, 5.0f, 1.0f});
  world->unit.setKindFloat(2, 90.0f);
  Sniper* sniper = make<Sniper>(504);
  sniper->giveSight();
  world->unit.setKindFloat(0, 0.2f);
  world->unit.setKindFloat(1, 0.5f);
  world->unit.addMember(sniper);
  attackWith(sniper, id("SNIPE"), kAttackRange, {});
  sniper->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
  sniper->update(0.1f);
  EXPECT_NE(sniper->getFlags2() & ActorSimpleModel::kLookAtOn, 0u);
  runToShot(sniper);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_NEAR(launches[0].rotation.x, -10.0f * kDegree, 1e-5f);
  // The head looks ahead again after the shot.
  EXPECT_EQ(sniper->getFlags2() & ActorSimpleModel::kLookAtOn, 0u);
}

}  // namespace vask::test::enemy_attack_states_test
