// The kinds with behaviour of their own: the sniper's pause, aim lock,
// sight mark and the player it lets through; the gate keeper's lock-on priority; the queen drone's guard
// cycle, its counted hits and damage with their decay, and the produced
// actors that die with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/effect_request.h"
#include "game/enemy/kind/actor_drone.h"
#include "game/enemy/kind/actor_gate_keeper.h"
#include "game/enemy/kind/actor_queen_drone.h"
#include "game/enemy/kind/actor_sniper.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::enemy_special_kinds_test {

// A sniper that records the effects it asks for.
class Sniper final : public Actor_Sniper {
public:
  // Active from the start and without a model, since these tests drive states, flags and timers
  // only.
  explicit Sniper(ovn::TaskBase* parent) : Actor_Sniper(parent, "SNIPER", 1) { setActive(true); }
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request);
    return 0;
  }
  // The recording state takes the place of real behaviour under the given id and writes to the log
  // when entered, so a change of state can be seen without motions or a player.
  void addWatchedState(std::uint32_t id, test::Log& log) {
    addState(new ("RecordingState") test::RecordingState(this, id, log));
  }
  void setBehaviour(std::int32_t behaviour) { groupBehaviour_ = behaviour; }
  // A capsule of its own, waiting.
  void setBody(float radius, float height) {
    // The size has to be set before createBodyCollisions, which builds the capsule from it.
    collisionRadius_ = radius;
    collisionHeight_ = height;
    createBodyCollisions();
    setActionMode(2);
  }
  // Takes the squared distance, as the actor stores it: 0.1 means about 0.32 units.
  void setPlayerDistanceSq(float distanceSq) { distanceToPlayerSq_ = distanceSq; }
  std::vector<EffectRequest> effects;
};

// A queen drone of 100 hit points in a unit, with the wait (2), damage
// (22) and fall (35) states watched.
class Queen final : public Actor_QueenDrone {
public:
  Queen(ovn::TaskBase* parent, EnemyUnitBase* unit, std::int32_t level, test::Log& log)
      : Actor_QueenDrone(parent, "QUEEN", level) {
    setUpStatus(100.0f, 0);
    setActive(true);
    setUnit(unit);
    // Super armour: the enemy base's own reaction leaves the states alone.
    setArmorLevel(1);
    // The states write to the test's log, which therefore has to outlive the queen.
    for (const std::uint32_t id : {2u, 22u, 35u}) addState(new ("RecordingState") test::RecordingState(this, id, log));
  }
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request.key);
    return 0;
  }
  void setAction(std::int32_t code) { setActionMode(code); }
  // One hit of damage with attack flags, in a frame of its own.
  bool hit(float damage, std::uint32_t flags = 0) {
    updateBody(0.0f);
    HitInfo info;
    info.hitFloat4 = damage;
    info.attackFlags = flags;
    HitResult result;
    return receiveHit(info, result);
  }
  std::vector<std::uint32_t> effects;
};

// A child with hit points of its own.
class Child final : public Actor_EnemyBase {
public:
  explicit Child(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "CHILD") {
    setCharaKind(505);
    setUpStatus(40.0f, 0);
    setActive(true);
  }
};

class SpecialKindsTest : public EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    // A guard lasts 10 seconds, a rest 3.
    unit_.waitRange = {10.0f, 10.0f};
    unit_.attackTimeRange = {3.0f, 3.0f};
  }
  void TearDown() override {
    // unit_ is a member of this fixture, so each queen lets go of it before the base fixture tears
    // the actors down.
    for (Queen* queen : queens_) queen->setUnit(nullptr);
    EnemyManagerFixture::TearDown();
  }
  Queen* queen(std::int32_t level = 1) {
    Queen* made = new ("Queen") Queen(root_, &unit_, level, log_);
    queens_.push_back(made);
    return made;
  }
  // Builds the line a RecordingState logs, such as "state22 enter". The log is shared by all
  // actors of a test and never cleared, so this tells whether the state was entered at any time so
  // far.
  bool entered(std::uint32_t id) const {
    const std::string line = "state" + std::to_string(id) + " enter";
    return std::find(log_.begin(), log_.end(), line) != log_.end();
  }
  EnemyUnitBase unit_{1};
  std::vector<Queen*> queens_;
  test::Log log_;
};

TEST_F(SpecialKindsTest, TheFactoryMakesTheSnipersAndTheQueenFromTheirClasses) {
  for (const std::int32_t kind : {504, 606}) {
    Actor_EnemyBase* sniper = manager->createEnemyOfKind(kind, 2);
    ASSERT_NE(dynamic_cast<Actor_Sniper*>(sniper), nullptr) << kind;
    EXPECT_EQ(sniper->getCharaKind(), kind);
    EXPECT_NE(sniper->getFlags5() & Actor_EnemyBase::kSecondKindFlag, 0u) << kind;
  }
  Actor_EnemyBase* plant = manager->createEnemyOfKind(605, 200);
  ASSERT_NE(dynamic_cast<Actor_QueenDrone*>(plant), nullptr);
  EXPECT_EQ(plant->getLevel(), 200);
  EXPECT_TRUE(plant->isBigEnemy());
}

// The change to wait happens in suspend, not in resume, so the sniper does not pick its attack up
// again after the pause. Walking shows that only the attack is given up this way.
TEST_F(SpecialKindsTest, ASniperPausedInItsAttackIsWaitingOnResume) {
  Sniper* sniper = new ("Sniper") Sniper(root_);
  sniper->addWatchedState(STATE_ENEMY_BASE_WAIT, log_);
  sniper->addWatchedState(STATE_ENEMY_BASE_ATTACK, log_);
  ASSERT_TRUE(sniper->changeState(STATE_ENEMY_BASE_ATTACK, true, 0));
  sniper->suspend();
  EXPECT_EQ(sniper->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  sniper->resume();
  EXPECT_EQ(sniper->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));

  // Paused in another state it keeps it.
  Sniper* waiting = new ("Sniper") Sniper(root_);
  waiting->addWatchedState(STATE_ENEMY_BASE_WALK, log_);
  ASSERT_TRUE(waiting->changeState(STATE_ENEMY_BASE_WALK, true, 0));
  waiting->suspend();
  EXPECT_EQ(waiting->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WALK));
  waiting->resume();
}

TEST_F(SpecialKindsTest, OnlyMotionEvent8LocksTheSnipersAim) {
  Sniper* sniper = new ("Sniper") Sniper(root_);
  // Event 7 is also answered with true, so the return value says nothing about the lock; only the
  // flag does.
  EXPECT_TRUE(sniper->onActorEvent(7));
  EXPECT_EQ(sniper->getFlags4() & Actor_Sniper::kAimLock, 0u);
  EXPECT_TRUE(sniper->onActorEvent(8));
  EXPECT_NE(sniper->getFlags4() & Actor_Sniper::kAimLock, 0u);
}

TEST_F(SpecialKindsTest, ACountedSniperOfBehaviour3WearsTheSightMark) {
  for (const std::int32_t behaviour : {3, 1}) {
    Sniper* sniper = new ("Sniper") Sniper(root_);
    sniper->setBehaviour(behaviour);
    sniper->onCountedByCulling();
    ASSERT_EQ(sniper->effects.size(), 1u) << behaviour;
    // Both behaviours send one request under key 1500 and set the slot flag. Only the effect id
    // differs, and it is 0 for a behaviour without the mark.
    EXPECT_EQ(sniper->effects[0].effect, behaviour == 3 ? ovn::crc32String("xb_common_enm_009_00") : 0u);
    EXPECT_EQ(sniper->effects[0].key, 1500u);
    EXPECT_NE(sniper->getFlags4() & Actor_EnemyBase::kEffectSlotFlag, 0u) << behaviour;
  }
}

// A second sniper plays the part of the player. Both stay at their starting position, so their
// capsules of radius 0.5 overlap fully.
TEST_F(SpecialKindsTest, ASniperLetsThroughAPlayerStandingInsideIt) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  Sniper* player = new ("Sniper") Sniper(root_);
  player->setBody(0.5f, 2.0f);
  game->setPlayer(player);
  Sniper* sniper = new ("Sniper") Sniper(root_);
  sniper->setBody(0.5f, 2.0f);
  for (int step = 0; step < 2; ++step) {
    // Set again before each update, so that both frames, 0.4 seconds together, start with the
    // player inside.
    sniper->setPlayerDistanceSq(0.1f);
    sniper->updateBody(0.2f);
  }
  EXPECT_TRUE(sniper->isOverlapReleased());
  // The game task must not keep pointing at an actor that is about to be destroyed.
  game->setPlayer(nullptr);
}

TEST_F(SpecialKindsTest, TheGateKeeperTakesLockOnPriorityOneOnReset) {
  Actor_EnemyBase* keeper = manager->createEnemyOfKind(603, 1);
  ASSERT_NE(dynamic_cast<Actor_GateKeeper*>(keeper), nullptr);
  // The priority is read through the base class. It is still 0 after creation, which shows that
  // reset is what raises it.
  const ActorMajor& major = *keeper;
  EXPECT_EQ(major.getTargetPriority(), 0);
  keeper->reset();
  EXPECT_EQ(major.getTargetPriority(), 1);
}

// Hit points trace the outcome: the first hit is stopped at 100, the next two take 5 each and
// leave 90. The guard timer is shorter than the guard phase: it is over after 1.01 seconds, while
// the phase lasts 10.
TEST_F(SpecialKindsTest, DuringAGuardOnlyUnlocalisedAndGuardBreakingHitsPass) {
  Queen* q = queen();
  q->setGuardPhase(1);
  ASSERT_GT(q->getGuardTimer(), 0.0f);
  EXPECT_FALSE(q->hit(5.0f));
  EXPECT_FLOAT_EQ(q->getEnemyStatus().getHp(), 100.0f);
  EXPECT_TRUE(q->hit(5.0f, Actor_QueenDrone::kHitUnlocalised));
  EXPECT_TRUE(q->hit(5.0f, Actor_QueenDrone::kHitGuardBreaking));
  EXPECT_FLOAT_EQ(q->getEnemyStatus().getHp(), 90.0f);
  // Past the guard time ordinary hits land again; without a unit none does.
  q->updateBody(1.01f);
  EXPECT_LE(q->getGuardTimer(), 0.0f);
  EXPECT_TRUE(q->hit(5.0f));
  // Uses the kind of hit that passes even a guard, so the refusal can only come from the missing
  // unit.
  q->setUnit(nullptr);
  EXPECT_FALSE(q->hit(5.0f, Actor_QueenDrone::kHitUnlocalised));
}

TEST_F(SpecialKindsTest, GuardAndRestEndWhenTheirTimeRunsOut) {
  for (const std::int32_t phase : {1, 3}) {
    Queen* q = queen();
    q->setGuardPhase(phase);
    // Stops 0.1 seconds short of the end, and the next update goes 0.1 past it: 9.9 and 10.1 for
    // the guard, 2.9 and 3.1 for the rest.
    q->updateBody(phase == 1 ? 9.9f : 2.9f);
    EXPECT_EQ(q->getGuardPhase(), phase);
    q->updateBody(0.2f);
    EXPECT_EQ(q->getGuardPhase(), 0);
    EXPECT_FLOAT_EQ(q->getGuardTimer(), 0.0f);
  }
}

TEST_F(SpecialKindsTest, TheFifthDamagingHitOfGuardMode1SendsTheQueenToItsDamageState) {
  // Parameter 114 picks the way hits are counted and 115 sets how many it takes. Both are set
  // before the queen is made.
  manager->getUnitParam().setInt(114, 1);
  manager->getUnitParam().setInt(115, 5);
  Queen* q = queen();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(q->hit(2.0f));
  EXPECT_EQ(q->getHitCount(), 4);
  EXPECT_FALSE(entered(22));
  EXPECT_FLOAT_EQ(q->getCounterTimer(), 1.0f);
  // A hit that deals nothing is not counted.
  q->hit(0.0f);
  EXPECT_EQ(q->getHitCount(), 4);
  EXPECT_FALSE(entered(22));

  // The count decays by one per decay time.
  q->updateBody(1.01f);
  EXPECT_EQ(q->getHitCount(), 3);
  EXPECT_FLOAT_EQ(q->getCounterTimer(), 1.0f);
  q->hit(2.0f);
  q->hit(2.0f);
  EXPECT_EQ(q->getHitCount(), 5);
  EXPECT_TRUE(entered(22));
  EXPECT_EQ(q->getCurrentStateId(), 22u);
}

// The sum goes 12, 7, 2 and then 0: the last step would take off 5 but stops at zero, and the
// timer stops with it. Afterwards 20 stays below the limit of 25 and 26 passes it, with no decay
// between since hit() adds no time.
TEST_F(SpecialKindsTest, GuardMode2CountsDamageThatDecaysByAShareOfTheMaximum) {
  manager->getUnitParam().setInt(114, 2);
  Queen* q = queen();
  q->hit(12.0f);
  EXPECT_FLOAT_EQ(q->getDamageSum(), 12.0f);
  EXPECT_EQ(q->getGuardPhase(), 0);
  q->updateBody(1.01f);  // 5 % of 100 off
  EXPECT_FLOAT_EQ(q->getDamageSum(), 7.0f);
  q->updateBody(1.0f);
  q->updateBody(1.0f);
  EXPECT_FLOAT_EQ(q->getDamageSum(), 0.0f);
  EXPECT_FLOAT_EQ(q->getCounterTimer(), 0.0f);
  // 25 % of the maximum in all starts a guard and the damage state.
  q->hit(20.0f);
  EXPECT_FALSE(entered(22));
  q->hit(6.0f);
  EXPECT_TRUE(entered(22));
  EXPECT_EQ(q->getGuardPhase(), 1);
}

// Action mode 12 makes the difference: a single hit brings on the damage state, though the count
// is only 1.
TEST_F(SpecialKindsTest, AReelingOpenQueenShowsItsHitAndTakesTheDamageStateAtOnce) {
  manager->getUnitParam().setInt(114, 1);
  Queen* q = queen();
  q->setAction(12);
  EXPECT_TRUE(q->hit(1.0f));
  EXPECT_NE(std::find(q->effects.begin(), q->effects.end(), 6751u), q->effects.end());
  EXPECT_EQ(q->getHitCount(), 1);
  EXPECT_TRUE(entered(22));
}

// The phase is still the 10 second guard, but its guard time is over after 1.01 seconds. A reeling
// queen is then broken by an ordinary hit, and phase 2 starts with no time of its own.
TEST_F(SpecialKindsTest, AReelingQueenStruckPastItsGuardTimeFallsAndIsBroken) {
  Queen* q = queen();
  q->setGuardPhase(1);
  q->updateBody(1.01f);
  q->setAction(12);
  EXPECT_TRUE(q->hit(1.0f));
  EXPECT_TRUE(entered(35));
  EXPECT_EQ(q->getGuardPhase(), 2);
  EXPECT_FLOAT_EQ(q->getGuardPhaseTimer(), 0.0f);
}

// Calls applyDamage directly, so the guard check in receiveHit plays no part. The same hit has
// three results depending on the moment: it opens a guard, does nothing within the guard time, and
// breaks the guard after it.
TEST_F(SpecialKindsTest, AGuardBreakingHitOpensAGuardAndBreaksARunningOne) {
  Queen* q = queen();
  HitInfo breaking;
  breaking.hitFloat4 = 1.0f;
  breaking.attackFlags = Actor_QueenDrone::kHitGuardBreaking;
  std::uint16_t result = 0;
  q->applyDamage(breaking, result, -1.0f);
  EXPECT_EQ(q->getGuardPhase(), 1);
  // Within the guard time it holds; after it the guard breaks.
  q->applyDamage(breaking, result, -1.0f);
  EXPECT_EQ(q->getGuardPhase(), 1);
  q->updateBody(1.01f);
  q->applyDamage(breaking, result, -1.0f);
  EXPECT_EQ(q->getGuardPhase(), 2);
  EXPECT_TRUE(entered(35));
}

TEST_F(SpecialKindsTest, AnEventStopHoldsTheGuardDropsTheShieldAndRemovesADefeatedQueen) {
  // Level 200 is needed for the shield, whose fall is one of the things checked.
  Queen* q = queen(200);
  q->setAwake(true);
  q->updateBody(0.02f);
  ASSERT_TRUE(q->isShieldOn());
  q->setGuardPhase(3);
  const float rest = q->getGuardPhaseTimer();
  manager->setEventStop(true);
  q->updateBody(1.0f);
  EXPECT_FALSE(q->isShieldOn());
  // A full second passed, yet the rest time is unchanged; without the stop it would have dropped
  // by 1.
  EXPECT_FLOAT_EQ(q->getGuardPhaseTimer(), rest);
  EXPECT_FALSE(q->isInstantRemoval());
  // Sets the flag alone, without a real defeat, so the removal seen after the next update comes
  // from the event stop handling.
  q->addActorFlags(ActorBase::kActorDefeated);
  q->updateBody(0.02f);
  EXPECT_TRUE(q->isInstantRemoval());
  EXPECT_TRUE(q->isRemovalWithEffect());
  manager->setEventStop(false);
}

TEST_F(SpecialKindsTest, DefeatingTheQueenDefeatsEveryLiveChildAndTheListHoldsTen) {
  Queen* q = queen();
  std::vector<Child*> children;
  // One child more than the list can hold. The extra one stays a normal live enemy and later shows
  // that only listed children die with the queen.
  for (std::uint32_t i = 0; i < Actor_EnemyBase::kChildCapacity + 1; ++i) {
    children.push_back(new ("Child") Child(root_));
    q->addChild(children.back());
  }
  // The eleventh was refused: ten are taken, then none.
  EXPECT_EQ(q->getChildCount(), 10);
  q->defeat(0, false);
  for (std::uint32_t i = 0; i < Actor_EnemyBase::kChildCapacity; ++i) {
    EXPECT_FLOAT_EQ(children[i]->getEnemyStatus().getHp(), 0.0f) << i;
  }
  EXPECT_FLOAT_EQ(children.back()->getEnemyStatus().getHp(), 40.0f);
  // The defeat also empties the list, so no dead child can be taken from it afterwards.
  EXPECT_EQ(q->getChildCount(), 0);
  EXPECT_EQ(q->takeChild(), nullptr);
}

TEST_F(SpecialKindsTest, TheOrbitMarksAQueenBelow200AndTheShieldOneFrom200) {
  Queen* low = queen(1);
  low->setAwake(true);
  low->updateBody(0.02f);
  EXPECT_TRUE(low->isOrbitOn());
  std::vector<std::uint32_t> orbit{430, 431, 432, 433, 434};
  // Compares the whole list, so the order counts and any extra effect, such as the shield's 6750,
  // would fail here.
  EXPECT_EQ(low->effects, orbit);
  EXPECT_FALSE(low->isShieldOn());

  Queen* high = queen(200);
  high->setAwake(true);
  high->updateBody(0.02f);
  EXPECT_FALSE(high->isOrbitOn());
  EXPECT_TRUE(high->isShieldOn());
  EXPECT_EQ(high->effects, std::vector<std::uint32_t>{6750});
  // Pausing drops the shield.
  high->suspend();
  EXPECT_FALSE(high->isShieldOn());
  high->resume();
}

}  // namespace vask::test::enemy_special_kinds_test
