// The robot boss's barrage: its waves around the target with the centre,
// burst and scatter strikes, their marks and shots, the wave without a
// target, the counts kept in range, and the cut-in and freeze that end it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/boss_robo_strike_states.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/boss_robo_param_writer.h"

namespace vask::test::boss_robo_strikes_test {

using ovn::math::Vector4;
using Strike = BossRoboBarrageStrike;

// All times below are counted in steps of this size, so 0.5 s is about five updates. Since 0.1 has
// no exact binary value, a sum of steps can reach a limit one update early or late.
constexpr float kFrame = 0.1f;

// The launcher is a plain function pointer and can't capture a fixture, so both fixtures of these
// tests pass it their launches vector through this global. It is null outside a test's SetUp and
// TearDown.
std::vector<ShotLaunchParam>* gLaunches = nullptr;
// Copies each request before the caller's one goes, and returns null, so no shot actor comes to
// life. The tests judge shots by what was asked for, in launch order.
ShotBase* recordLaunch(const ShotLaunchParam& request) {
  if (gLaunches) gLaunches->push_back(request);
  return nullptr;
}

// Time only moves when a test steps it: updateBarrage() steps the boss's own barrage, step() steps
// the current attack state. The two are separate, so a barrage doesn't advance through step().
class BossRoboStrikesTest : public testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    // The marks are looked up in the real EffectManager, so the pool with this table is booted and
    // loaded before the boss is made.
    writeTables({effectTable("BossRoboFx", {ovn::test::KeyedCell::string("xb_ch701_act_107_03.efp"),
                                            ovn::test::KeyedCell::string("xb_ch701_act_108_03.efp"),
                                            ovn::test::KeyedCell::string("xb_ch701_act_110_01.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "BossRoboFx");
    world.emplace();
    gLaunches = &launches;
    ShotLaunchParam::setLauncher(&recordLaunch);
    // The hero stands 30 ahead of the boss along z, and the boss at the origin. The expected z of
    // 30 and the fan's angles around +z rest on this.
    hero = world->makeHero(1, Vector4{0.0f, 0.0f, 30.0f, 1.0f});
    boss = EnemyWorld::prepare(new ("Actor_BossRobo") Actor_BossRobo(&world->root(), "BOSS", Actor_BossRobo::kFirstForm),
                               0, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    boss->setTarget(hero->getSelfHandle());
    runtime = EnemyWorld::giveMotions(boss);
  }
  void TearDown() override {
    // The launcher goes first, so nothing can write into launches while the world is torn down.
    // The world, with the boss and its effects, then goes before the pool.
    ShotLaunchParam::setLauncher(nullptr);
    gLaunches = nullptr;
    world.reset();
    tearDownPool();
  }

  // A mark that was stopped fades out: it no longer counts.
  bool markShown(std::int32_t index) const {
    // Each strike index has a slot of its own after kStrikeMarkSlot. The centre and burst strikes
    // both have index 0, so they share the mark in the first slot.
    const ovn::EffectPlayRequest* request =
        ovn::EffectManager::getInstance()->findRequest(boss->effectOwner(), Actor_BossRobo::kStrikeMarkSlot + index);
    return request && request->currentFrame != ovn::EffectPlayRequest::kExpiring;
  }
  std::size_t shots(const char* name) const {
    std::size_t n = 0;
    // A request holds the hash of its shot's name, so the name is hashed the same way before
    // comparing.
    for (const ShotLaunchParam& shot : launches) n += shot.shotId == ovn::crc32String(name) ? 1 : 0;
    return n;
  }
  // Steps the barrage until its phase is phase (at most limit frames).
  bool runUntilPhase(std::int32_t phase, int limit = 400) {
    // The phase is tested before each step, so nothing is stepped if the barrage is already there.
    // The default limit of 400 updates is 40 s and turns a phase that is never reached into a
    // failed assertion instead of a hang.
    for (int frame = 0; frame < limit; ++frame) {
      if (boss->getBarragePhase() == phase) return true;
      boss->updateBarrage(kFrame);
    }
    // Catches a phase that was reached by the very last step of the loop.
    return boss->getBarragePhase() == phase;
  }
  // Fields other than the two counts keep their defaults. Even a single wave passes through
  // kBarragePause before it reaches kBarrageFinished.
  static BossRoboBarrageValues oneWave(std::int32_t strikes) {
    BossRoboBarrageValues values;
    values.waveStrikes = strikes;
    values.waves = 1;
    return values;
  }

  // A motion event carrying the values of its command.
  void event(std::int32_t code, std::int32_t i = 0, float f = 0.0f) {
    // Both values are written for each event, so nothing is left over from the one before. A
    // command that reads the integer sees 0 when a test passes only a float, and the other way
    // round.
    runtime->valueInt = i;
    runtime->valueFloat = f;
    boss->onActorEvent(code);
  }
  // The current state's update, frames times.
  void step(int frames = 1) {
    for (int frame = 0; frame < frames; ++frame) boss->getCurrentState()->update(kFrame);
  }
  bool finished() const { return boss->getCurrentState()->isFinished(); }
  // The states see the motion's end at their next update, so a step() has to follow before
  // finished() turns true.
  void endMotion() { runtime->setFlag(0, true); }
  template <class State>
  State& stateOf(std::uint32_t id) {
    // The cast is unchecked: State has to be the class registered under id. The registration test
    // below verifies those pairs with dynamic_cast.
    return *static_cast<State*>(boss->findState(id));
  }
  // Any id but STATE_BOSSROBO_V1_ATTACK_6 is read as STATE_BOSSROBO_V1_ATTACK_7, so pass only
  // these two. The reference is to the live run, so a test that keeps it sees later strikes too.
  const BossRoboStrikeState::Run& strikesOf(std::uint32_t id) {
    return id == STATE_BOSSROBO_V1_ATTACK_6 ? stateOf<State_BossRobo_v1_Attack_6>(id).work().run
                                            : stateOf<State_BossRobo_v1_Attack_7>(id).work().run;
  }
  // Steps the state until its strikes are spawned (at most limit frames).
  bool runStrikes(std::uint32_t id, int limit = 400) {
    // Phase 2 means that no more strikes are to be spawned; those already there may still wait for
    // their shots.
    for (int frame = 0; frame < limit && strikesOf(id).phase != 2; ++frame) step();
    return strikesOf(id).phase == 2;
  }

  // Optional, so that the world can be built after the pool is booted and destroyed before the
  // pool is, independent of the order of the members.
  std::optional<EnemyWorld> world;
  FakeMotionRuntime* runtime = nullptr;
  std::vector<ShotLaunchParam> launches;
  WorldHero* hero = nullptr;
  Actor_BossRobo* boss = nullptr;
};

// The centre and burst pair uses up one of the four strikes, which leaves three scatters: 2 + 3 =
// 5 entries. Scatter indices match their place in the list, 2 to 4, so index 1 is not used.
TEST_F(BossRoboStrikesTest, AWaveOpensWithCentreAndBurstCountedAsOneThenScattersAroundTheTarget) {
  boss->startBarrage(oneWave(4));
  EXPECT_TRUE(boss->isBarrageOn());
  boss->updateBarrage(kFrame);  // the wave takes the target's place
  EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarrageSpawning);
  EXPECT_FLOAT_EQ(boss->getGroundPoint().z, 30.0f);

  boss->updateBarrage(kFrame);  // the first spawn
  ASSERT_EQ(boss->barrageStrikes().count(), 2u);
  EXPECT_EQ(boss->getStrikesLeft(), 3);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const Strike& strike = boss->barrageStrikes()[i];
    EXPECT_EQ(strike.kind, i == 0 ? Strike::kCentre : Strike::kBurst);
    EXPECT_EQ(strike.index, 0);
    EXPECT_EQ(strike.state, Strike::kMarked);
    EXPECT_FLOAT_EQ(strike.point.z, 30.0f);
  }
  EXPECT_TRUE(markShown(0));

  // The target moves away: the wave's strikes keep to its first place.
  hero->setPosition(Vector4{-50.0f, 0.0f, 0.0f, 1.0f});
  // The new place is about 58 away from the old one, so strikes scattered around it would be
  // expected to miss the radius of 30 checked below.
  ASSERT_TRUE(runUntilPhase(Actor_BossRobo::kBarrageWaiting));
  ASSERT_EQ(boss->barrageStrikes().count(), 5u);
  for (std::uint32_t i = 2; i < 5; ++i) {
    const Strike& strike = boss->barrageStrikes()[i];
    EXPECT_EQ(strike.kind, Strike::kScatter);
    EXPECT_EQ(strike.index, static_cast<std::int32_t>(i));
    // The distance is measured on the ground plane around the place taken when the wave began,
    // with a small allowance for rounding.
    EXPECT_LE(std::hypot(strike.point.x, strike.point.z - 30.0f), 30.0f + 1e-3f);
  }

  // The strikes are inspected before this, because finishing empties the list.
  ASSERT_TRUE(runUntilPhase(Actor_BossRobo::kBarrageFinished));
  EXPECT_FALSE(boss->isBarrageOn());
  EXPECT_EQ(boss->barrageStrikes().count(), 0u);
  // One shot for each of the three scatters, and one for the centre below. The burst's count is 4
  // s / 0.2 s = 20, with one either way for rounded frames.
  EXPECT_EQ(shots("CH701_0"), 3u);
  EXPECT_EQ(shots("CH701_8_1"), 1u);
  // The burst fires every 0.2 s until the centre's 4 s have run.
  EXPECT_GE(shots("CH701_8_2"), 19u);
  EXPECT_LE(shots("CH701_8_2"), 21u);
  for (const ShotLaunchParam& shot : launches) EXPECT_TRUE(shot.owner.get<ActorBase>() == boss);
}

// Two body updates do what two updateBarrage() calls do elsewhere: the first takes the target's
// place, the second spawns the centre and burst.
TEST_F(BossRoboStrikesTest, TheBossUpdateStepsTheBarrage) {
  boss->startBarrage(oneWave(2));
  boss->updateBody(kFrame);
  boss->updateBody(kFrame);
  EXPECT_EQ(boss->barrageStrikes().count(), 2u);
  EXPECT_TRUE(markShown(0));
}

TEST_F(BossRoboStrikesTest, TheCentreEndsEveryBurstStrikeAtOnce) {
  BossRoboBarrageValues values = oneWave(1);
  // A wave of one strike is just the centre and burst pair, and the short run keeps the loop below
  // to about a second of updates after the centre fires.
  values.centreDuration = 1.0f;
  boss->startBarrage(values);
  boss->updateBarrage(kFrame);
  boss->updateBarrage(kFrame);
  ASSERT_EQ(boss->barrageStrikes().count(), 2u);
  // The count is tested first, as the entries can't be indexed once the wave has emptied the list.
  while (boss->barrageStrikes().count() == 2 && boss->barrageStrikes()[0].state != Strike::kDone) {
    // Looked at before each step, so a burst that ended in an earlier update than the centre would
    // be caught.
    EXPECT_NE(boss->barrageStrikes()[1].state, Strike::kDone);
    boss->updateBarrage(kFrame);
  }
  ASSERT_EQ(boss->barrageStrikes().count(), 2u);
  // Both are done after the same update, which rules out a burst that lingers for one more frame
  // and fires again.
  EXPECT_EQ(boss->barrageStrikes()[1].state, Strike::kDone);
  const std::size_t bursts = shots("CH701_8_2");
  boss->updateBarrage(kFrame);  // the wave is over; no burst follows
  EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarragePause);
  EXPECT_EQ(shots("CH701_8_2"), bursts);
}

TEST_F(BossRoboStrikesTest, AWaveWithoutTargetSkipsToItsWaitAndTheNextWaveAimsAnew) {
  BossRoboBarrageValues values = oneWave(2);
  values.waves = 2;
  values.wavePause = 0.5f;
  boss->startBarrage(values);
  boss->clearTarget();
  boss->updateBarrage(kFrame);
  // Spawning is skipped altogether: with no place to aim at, the wave goes straight to its wait
  // and has no strikes to wait for.
  EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarrageWaiting);
  boss->updateBarrage(kFrame);
  EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarragePause);
  // isBarrageOn() is false during the pause although another wave is due. Code that needs to know
  // whether the barrage is over has to look at the phase or the waves left, which have just
  // dropped from 2 to 1.
  EXPECT_FALSE(boss->isBarrageOn());
  EXPECT_EQ(boss->barrageValues().waves, 1);

  hero->setPosition(Vector4{10.0f, 0.0f, 5.0f, 1.0f});
  boss->setTarget(hero->getSelfHandle());
  int frames = 0;
  while (boss->getBarragePhase() == Actor_BossRobo::kBarragePause && frames < 20) {
    boss->updateBarrage(kFrame);
    ++frames;
  }
  EXPECT_GE(frames, 5);  // 0.5 s of pause, give or take a rounded frame
  EXPECT_LE(frames, 6);
  EXPECT_TRUE(boss->isBarrageOn());
  // Leaving the pause only turns the barrage on again. The target's place is taken by this further
  // update, so the new wave aims at the hero's new position.
  boss->updateBarrage(kFrame);
  EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarrageSpawning);
  EXPECT_FLOAT_EQ(boss->getGroundPoint().x, 10.0f);
  // The first wave had no strikes and the second has only taken its aim, so nothing can have fired
  // yet.
  EXPECT_TRUE(launches.empty());
}

TEST_F(BossRoboStrikesTest, StrikeAndWaveCountsStayBetweenOneAndSixtyFour) {
  const struct {
    std::int32_t given;
    std::int32_t kept;
  } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {64, 64}, {65, 64}, {1000000, 64}};
  for (const auto& c : cases) {
    BossRoboBarrageValues values;
    values.waveStrikes = c.given;
    values.waves = c.given;
    boss->startBarrage(values);
    EXPECT_EQ(boss->barrageValues().waveStrikes, c.kept) << c.given;
    EXPECT_EQ(boss->barrageValues().waves, c.kept) << c.given;
  }
  // The widest wave: every mark's slot stays below the part effects'.
  boss->startBarrage(oneWave(1000));
  // Sixty-four strikes take far longer to spawn than the short waves of the other tests, hence the
  // higher limit.
  ASSERT_TRUE(runUntilPhase(Actor_BossRobo::kBarrageWaiting, 2000));
  const auto& strikes = boss->barrageStrikes();
  // The count is cut to 64, but the first strike makes two entries: 2 + 63 = 65. The highest mark
  // index is therefore 64, and the slots have to leave room for it.
  ASSERT_EQ(strikes.count(), 65u);
  EXPECT_LT(Actor_BossRobo::kStrikeMarkSlot + strikes[strikes.count() - 1].index, Actor_BossRobo::kSlotPartHit);
  ASSERT_TRUE(runUntilPhase(Actor_BossRobo::kBarrageFinished, 2000));
}

TEST_F(BossRoboStrikesTest, ACutInOrTheFreezeEndsTheBarrage) {
  EnemyManager* enemies = EnemyManager::create(&world->root());
  ASSERT_NE(enemies, nullptr);
  ActionPartTask* battle = ActionPartTask::createInstance(&world->root(), ActionPartSequenceParam());
  ASSERT_NE(battle, nullptr);
  for (const bool cutIn : {true, false}) {
    boss->startBarrage(oneWave(3));
    // Gets the wave past its first spawn, so that there are strikes to be dropped.
    for (int frame = 0; frame < 8; ++frame) boss->updateBarrage(kFrame);
    ASSERT_GE(boss->barrageStrikes().count(), 2u);
    cutIn ? battle->battleState().setFreezeBits(BattleState::kFreezeSpecialAttack) : enemies->freezeEnemies();
    // Counted before the update that notices the freeze, so a shot fired in that same update would
    // fail the last check.
    const std::size_t fired = launches.size();
    boss->updateBarrage(kFrame);
    EXPECT_FALSE(boss->isBarrageOn()) << cutIn;
    // The phase goes back to the start of a wave while the barrage is off, so this phase alone
    // doesn't mean that one is running.
    EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarrageStartWave);
    EXPECT_EQ(boss->barrageStrikes().count(), 0u);
    cutIn ? battle->battleState().clearFreezeBits(BattleState::kFreezeSpecialAttack) : enemies->unfreezeEnemies();
    // Five seconds after the freeze is lifted: it ends the barrage for good and doesn't merely
    // hold it.
    for (int frame = 0; frame < 50; ++frame) boss->updateBarrage(kFrame);
    EXPECT_EQ(launches.size(), fired) << cutIn;  // nothing restarts it
  }
  EnemyManager::destroy();
}

TEST_F(BossRoboStrikesTest, TheBossRegistersTheStrikeStatesUnderTheirIds) {
  // The cast is checked here, so a state of another class under the id gives null.
  EXPECT_NE(dynamic_cast<State_BossRobo_v1_Attack_6*>(boss->findState(STATE_BOSSROBO_V1_ATTACK_6)), nullptr);
  EXPECT_NE(dynamic_cast<State_BossRobo_v1_Attack_7*>(boss->findState(STATE_BOSSROBO_V1_ATTACK_7)), nullptr);
  EXPECT_NE(dynamic_cast<State_BossRobo_v1_Attack_9*>(boss->findState(STATE_BOSSROBO_V1_ATTACK_9)), nullptr);
}

TEST_F(BossRoboStrikesTest, StrikesAtTheTargetWaitForTheStartAndTakeTheirValuesInOrder) {
  boss->changeState(STATE_BOSSROBO_V1_ATTACK_6, false, 0);
  ASSERT_EQ(boss->getCurrentStateId(), STATE_BOSSROBO_V1_ATTACK_6);
  EXPECT_EQ(boss->getActionMode(), 10);
  const BossRoboAimedStrikeListener& l = stateOf<State_BossRobo_v1_Attack_6>(STATE_BOSSROBO_V1_ATTACK_6).work().listener;
  EXPECT_FLOAT_EQ(l.strikeInterval, 0.75f);
  EXPECT_EQ(l.strikeCount, 6);
  // Successive 711 events fill the values by position: interval, fire delay, linger, count. The
  // code is the same for all four, so their order alone decides which is set.
  event(711, 0, 0.5f);  // interval
  event(711, 0, 0.3f);  // fire delay
  event(711, 0, 0.2f);  // linger
  // The 9.0 is a decoy: the count has to come out as 2.
  event(711, 2, 9.0f);  // count: the integer
  EXPECT_FLOAT_EQ(l.strikeInterval, 0.5f);
  EXPECT_FLOAT_EQ(l.fireDelay, 0.3f);
  EXPECT_FLOAT_EQ(l.markerLinger, 0.2f);
  EXPECT_EQ(l.strikeCount, 2);
  step(5);
  EXPECT_EQ(strikesOf(STATE_BOSSROBO_V1_ATTACK_6).strikes.count(), 0u);  // no start yet

  event(710);
  step(2);
  const auto& strikes = strikesOf(STATE_BOSSROBO_V1_ATTACK_6).strikes;
  ASSERT_EQ(strikes.count(), 1u);
  EXPECT_FLOAT_EQ(strikes[0].point.z, 30.0f);
  EXPECT_TRUE(markShown(0));
  // Unlike a barrage wave, which keeps one place, these strikes each take the target's position as
  // they are spawned.
  hero->setPosition(Vector4{0.0f, 0.0f, 20.0f, 1.0f});
  ASSERT_TRUE(runStrikes(STATE_BOSSROBO_V1_ATTACK_6));
  ASSERT_EQ(strikes.count(), 2u);
  EXPECT_EQ(strikes[1].index, 1);
  EXPECT_FLOAT_EQ(strikes[1].point.z, 20.0f);  // where the target stood then

  // One second is more than the second strike's 0.3 s delay plus its 0.2 s linger.
  step(10);
  ASSERT_EQ(shots("CH701_0"), 2u);
  EXPECT_FLOAT_EQ(launches[0].position.z, 30.0f);
  EXPECT_FLOAT_EQ(launches[1].position.z, 20.0f);
  EXPECT_EQ(strikes[1].state, BossRoboStrike::kDone);
  // Strikes that are all done don't end the attack by themselves; it takes the motion's end as
  // well.
  EXPECT_FALSE(finished());  // the motion still plays
  endMotion();
  step();
  EXPECT_TRUE(finished());
}

TEST_F(BossRoboStrikesTest, TheStrikeCountGivesThatManyStrikesKeptBetweenOneAndSixtyFour) {
  const struct {
    std::int32_t given;
    std::uint32_t strikes;
  } cases[] = {{1, 1}, {3, 3}, {0, 1}, {-4, 1}, {500, 64}};
  for (const auto& c : cases) {
    boss->changeState(STATE_BOSSROBO_V1_ATTACK_6, true, 0);
    // Fills interval, delay and linger, so that the next event is the count. The short interval
    // lets 64 strikes spawn in some 6.4 s.
    for (int n = 0; n < 3; ++n) event(711, 0, 0.1f);
    event(711, c.given);
    event(710);
    ASSERT_TRUE(runStrikes(STATE_BOSSROBO_V1_ATTACK_6, 2000)) << c.given;
    // There is no centre and burst pair here, so the entries equal the count exactly.
    EXPECT_EQ(strikesOf(STATE_BOSSROBO_V1_ATTACK_6).strikes.count(), c.strikes) << c.given;
  }
}

TEST_F(BossRoboStrikesTest, StrikesWithoutTargetCountDownAndEndWithTheMotion) {
  boss->changeState(STATE_BOSSROBO_V1_ATTACK_6, false, 0);
  event(710);
  boss->clearTarget();
  ASSERT_TRUE(runStrikes(STATE_BOSSROBO_V1_ATTACK_6));
  // Strikes that find no target are still used up. Otherwise the attack would never get through
  // its spawning.
  EXPECT_EQ(strikesOf(STATE_BOSSROBO_V1_ATTACK_6).remaining, 0);
  EXPECT_EQ(strikesOf(STATE_BOSSROBO_V1_ATTACK_6).strikes.count(), 0u);
  EXPECT_FALSE(finished());
  endMotion();
  step();
  EXPECT_TRUE(finished());
  EXPECT_TRUE(launches.empty());
}

TEST_F(BossRoboStrikesTest, AMotionThatEndsBeforeTheStartEndsTheAttack) {
  for (const std::uint32_t id : {STATE_BOSSROBO_V1_ATTACK_6, STATE_BOSSROBO_V1_ATTACK_7, STATE_BOSSROBO_V1_ATTACK_9}) {
    boss->changeState(id, true, 0);
    step(3);
    EXPECT_FALSE(finished()) << id;
    endMotion();
    // With no start event there are no strikes to wait for, so the motion's end is enough.
    step();
    EXPECT_TRUE(finished()) << id;
  }
  EXPECT_FALSE(boss->isBarrageOn());
  EXPECT_TRUE(launches.empty());
}

TEST_F(BossRoboStrikesTest, MarksGoAfterTheirLingerAndWithTheAttack) {
  boss->changeState(STATE_BOSSROBO_V1_ATTACK_6, false, 0);
  event(711, 0, 1.0f);  // a strike a second
  event(711, 0, 0.5f);  // fired after 0.5 s
  event(711, 0, 0.2f);  // its mark gone 0.2 s later
  event(710);
  step(2);
  ASSERT_TRUE(markShown(0));
  // 0.9 s covers the 0.5 s delay and the 0.2 s linger, but the next strike is due only a second
  // after the first.
  step(9);
  EXPECT_EQ(shots("CH701_0"), 1u);
  EXPECT_FALSE(markShown(0));
  // The second strike is up by now, but has not stood for its 0.5 s delay, so its mark shows and
  // the shot count stays at one.
  step(4);
  ASSERT_TRUE(markShown(1));
  EXPECT_EQ(shots("CH701_0"), 1u);
  boss->changeState(STATE_ENEMY_BASE_WAIT, true, 0);  // a mark still waiting for its shot
  EXPECT_FALSE(markShown(1));
}

TEST_F(BossRoboStrikesTest, TheCentresMarkGoesAfterItsLingerEvenOfNone) {
  // A linger of zero has to take the mark away at once, not be read as no limit.
  for (const float linger : {0.3f, 0.0f}) {
    BossRoboBarrageValues values = oneWave(1);
    values.markerLinger = linger;
    values.fireDelay = 0.2f;
    boss->startBarrage(values);
    // One update takes the place, one spawns, and two make up the 0.2 s delay.
    for (int frame = 0; frame < 4; ++frame) boss->updateBarrage(kFrame);  // fired
    ASSERT_EQ(boss->barrageStrikes()[0].state, Strike::kCentreRunning) << linger;
    for (int frame = 0; frame < 4; ++frame) boss->updateBarrage(kFrame);
    EXPECT_FALSE(markShown(0)) << linger;
    EXPECT_EQ(boss->barrageStrikes()[0].state, Strike::kCentreRunning) << linger;  // the centre still runs
    boss->endBarrage();
    // The faded marks go before the next case.
    ovn::EffectManager::getInstance()->stop(boss->effectOwner(), Actor_BossRobo::kStrikeMarkSlot, false);
  }
}

TEST_F(BossRoboStrikesTest, EndingTheBarrageTakesItsMarks) {
  boss->startBarrage(oneWave(3));
  for (int frame = 0; frame < 8; ++frame) boss->updateBarrage(kFrame);
  ASSERT_TRUE(markShown(0));
  boss->endBarrage();
  EXPECT_FALSE(markShown(0));
}

TEST_F(BossRoboStrikesTest, AResetOrLeavingTheUnitEndsTheBarrageAndTakesItsMarks) {
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "leaveUnit" : "reset");
    // The reset before let its target go.
    boss->setTarget(hero->getSelfHandle());
    boss->startBarrage(oneWave(3));
    for (int frame = 0; frame < 8; ++frame) boss->updateBarrage(kFrame);
    ASSERT_TRUE(markShown(0));
    if (leave) {
      boss->leaveUnit(false);
    } else {
      boss->reset();
    }
    EXPECT_FALSE(boss->isBarrageOn());
    EXPECT_EQ(boss->barrageStrikes().count(), 0u);
    EXPECT_FALSE(markShown(0));
    // No later wave starts by itself.
    for (int frame = 0; frame < 60; ++frame) boss->updateBarrage(kFrame);
    EXPECT_EQ(boss->barrageStrikes().count(), 0u);
    // Clears the fading request, so the next round's check of mark 0 can only see a newly played
    // mark.
    ovn::EffectManager::getInstance()->stop(boss->effectOwner(), Actor_BossRobo::kStrikeMarkSlot, false);
  }
}

TEST_F(BossRoboStrikesTest, TheFanFallsNearThenFarAcrossItsSpreadFromTheThreeWeaponsInTurn) {
  boss->changeState(STATE_BOSSROBO_V1_ATTACK_7, false, 0);
  event(710);
  ASSERT_TRUE(runStrikes(STATE_BOSSROBO_V1_ATTACK_7));
  const auto& strikes = strikesOf(STATE_BOSSROBO_V1_ATTACK_7).strikes;
  ASSERT_EQ(strikes.count(), 10u);
  // Four near strikes, then six far ones, each row spanning the whole 30 degrees with both edges
  // included: steps of 30 / 3 = 10 and 30 / 5 = 6.
  const float degrees[] = {-15.0f, -5.0f, 5.0f, 15.0f, -15.0f, -9.0f, -3.0f, 3.0f, 9.0f, 15.0f};
  for (std::uint32_t i = 0; i < 10; ++i) {
    const Vector4& point = strikes[i].point;
    EXPECT_NEAR(std::hypot(point.x, point.z), i < 4 ? 15.0f : 25.0f, 1e-3f) << i;
    EXPECT_NEAR(std::atan2(point.x, point.z) * 180.0f / 3.14159265f, degrees[i], 1e-3f) << i;
    // The weapons go on in turn across the two rows, so the first far strike, i = 4, comes from
    // weapon 1.
    EXPECT_EQ(strikes[i].weapon, static_cast<std::int32_t>(i % 3)) << i;
  }
  // Two seconds let the last strikes' delays run out before all ten shots are counted.
  for (int frame = 0; frame < 20; ++frame) step();
  ASSERT_EQ(shots("CH701_7_1"), 10u);
  // Without the weapon joints the shots leave from the origin toward their marks.
  for (std::uint32_t i = 0; i < 10; ++i) {
    Vector4 toward = strikes[i].point;
    toward.w = 0.0f;
    ovn::math::directionToAngles(toward);
    // The angle is compared shot by shot, which relies on the shots leaving in the order the
    // strikes were spawned.
    EXPECT_NEAR(launches[i].rotation.y, toward.y, 1e-4f) << i;
    EXPECT_FLOAT_EQ(launches[i].position.x, 0.0f);
  }
  // Weapon numbers run against the joint names: 0 is the third joint and 2 the first.
  EXPECT_STREQ(State_BossRobo_v1_Attack_7::weaponJoint(0), "RightWeapon3");
  EXPECT_STREQ(State_BossRobo_v1_Attack_7::weaponJoint(2), "RightWeapon1");
}

TEST_F(BossRoboStrikesTest, TheFansValuesComeInDegreesAndDistances) {
  boss->changeState(STATE_BOSSROBO_V1_ATTACK_7, false, 0);
  event(711, 0, 60.0f);  // spread
  event(711, 0, 10.0f);  // near
  event(711, 0, 40.0f);  // far
  event(710);
  ASSERT_TRUE(runStrikes(STATE_BOSSROBO_V1_ATTACK_7));
  const auto& strikes = strikesOf(STATE_BOSSROBO_V1_ATTACK_7).strikes;
  // The spread is the full angle, so 60 degrees puts the first strike at -30 and the last at +30.
  EXPECT_NEAR(std::atan2(strikes[0].point.x, strikes[0].point.z) * 180.0f / 3.14159265f, -30.0f, 1e-3f);
  EXPECT_NEAR(std::hypot(strikes[0].point.x, strikes[0].point.z), 10.0f, 1e-3f);
  EXPECT_NEAR(std::atan2(strikes[9].point.x, strikes[9].point.z) * 180.0f / 3.14159265f, 30.0f, 1e-3f);
  EXPECT_NEAR(std::hypot(strikes[9].point.x, strikes[9].point.z), 40.0f, 1e-3f);
}

TEST_F(BossRoboStrikesTest, TheBarrageAttackHandsItsValuesToTheBossWhichRunsOnAfterIt) {
  boss->changeState(STATE_BOSSROBO_V1_ATTACK_9, false, 0);
  const float floats[] = {0.25f, 0.5f, 0.3f, 12.0f, 99.0f, 2.0f, 0.4f};
  // This attack takes ten values in order: the strike count, the seven floats, the wave count and
  // the pause. The two counts are read as integers.
  event(711, 1000);  // wave strikes, kept to 64
  for (const float f : floats) event(711, 0, f);
  event(711, -2);  // waves, kept to 1
  event(711, 0, 0.75f);
  step();
  // Having all its values is not enough: the barrage waits for the start event.
  EXPECT_FALSE(boss->isBarrageOn());
  event(710);
  step();
  ASSERT_TRUE(boss->isBarrageOn());
  const BossRoboBarrageValues& v = boss->barrageValues();
  EXPECT_EQ(v.waveStrikes, 64);
  EXPECT_FLOAT_EQ(v.strikeInterval, 0.25f);
  EXPECT_FLOAT_EQ(v.fireDelay, 0.5f);
  EXPECT_FLOAT_EQ(v.markerLinger, 0.3f);
  EXPECT_FLOAT_EQ(v.scatterRadius, 12.0f);
  EXPECT_FLOAT_EQ(v.spare, 99.0f);
  EXPECT_FLOAT_EQ(v.centreDuration, 2.0f);
  EXPECT_FLOAT_EQ(v.burstInterval, 0.4f);
  EXPECT_EQ(v.waves, 1);
  EXPECT_FLOAT_EQ(v.wavePause, 0.75f);

  endMotion();
  step();
  ASSERT_TRUE(finished());
  boss->changeState(STATE_ENEMY_BASE_WAIT, true, 0);
  // The attack has been left, yet these two updates take the target's place and spawn the first
  // pair, because the boss holds the barrage, not the state.
  boss->updateBarrage(kFrame);
  boss->updateBarrage(kFrame);
  EXPECT_EQ(boss->barrageStrikes().count(), 2u);  // the wave goes on
}

// A boss whose model has the three right weapon joints, 0.1 apart upward.
class BossRoboFanMuzzleTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    // The files are added before the boss is made and asked for its model.
    addFile(BossBattleParam::kPath, ovn::test::writeBossRoboParamFile(ovn::test::sampleBossRoboParamRows()).bytes);
    addFile("robo.mdl", chainModel("robo", {"Reference", "RightWeapon1", "RightWeapon2", "RightWeapon3"}, 0.1f));
    ovn::test::ModelSetupSpec setup;
    setup.modelFile = "robo.mdl";
    setup.motions = {{"m0.mtb", "MOT_0001"}};
    addFile("robo.msr", ovn::test::writeModelSetup(setup));
    gLaunches = &launches;
    ShotLaunchParam::setLauncher(&recordLaunch);
  }
  void TearDown() override {
    // Detached before the base fixture tears down its actors, for the same reason as in the other
    // fixture.
    ShotLaunchParam::setLauncher(nullptr);
    gLaunches = nullptr;
    ModelActorFixture::TearDown();
  }
  std::vector<ShotLaunchParam> launches;
};

TEST_F(BossRoboFanMuzzleTest, EachFanShotLeavesItsWeaponJointAlongTheJointsSecondAxisTowardItsMark) {
  auto* boss = new ("Actor_BossRobo") Actor_BossRobo(root_, "BOSS", Actor_BossRobo::kFirstForm);
  boss->setModelFile("robo.msr", 0);
  boss->createModels(1, -1);
  ASSERT_TRUE(setUp(boss));
  boss->setActive(true);
  boss->setTeam(0);
  ASSERT_NE(boss->getModel(-1), nullptr);
  // The test doesn't run the model's own update, so the joint matrices are worked out by hand
  // before the shots read them.
  boss->getModel(-1)->computeJointMatrices();
  FakeMotionRuntime* runtime = EnemyWorld::giveMotions(boss);
  auto* hero = new ("WorldHero") WorldHero(root_);
  hero->setActive(true);
  hero->setTeam(1);
  hero->setPosition(Vector4{0.0f, 0.0f, 30.0f, 1.0f});
  boss->setTarget(hero->getSelfHandle());

  boss->changeState(STATE_BOSSROBO_V1_ATTACK_7, false, 0);
  ASSERT_EQ(boss->getCurrentStateId(), STATE_BOSSROBO_V1_ATTACK_7);
  runtime->valueInt = 0;
  boss->onActorEvent(kBossEventStrikeStart);
  // Three launches use each weapon once; the limit of 100 steps keeps a missing shot from looping
  // forever.
  for (int frame = 0; frame < 100 && launches.size() < 3; ++frame) boss->getCurrentState()->update(kFrame);
  ASSERT_GE(launches.size(), 3u);
  // Weapons 0, 1 and 2 are "RightWeapon3", "RightWeapon2" and "RightWeapon1".
  const float heights[] = {0.3f + 2.3f, 0.2f + 2.3f, 0.1f + 2.3f};
  const auto& strikes = static_cast<State_BossRobo_v1_Attack_7*>(boss->findState(STATE_BOSSROBO_V1_ATTACK_7))->work().run.strikes;
  for (std::uint32_t i = 0; i < 3; ++i) {
    // The muzzle lies 2.3 along the joint's second axis, which points straight up in this chain.
    // Weapon 0 is the third joint, so 0.3 + 2.3 = 2.6, and x stays 0.
    EXPECT_NEAR(launches[i].position.y, heights[i], 1e-4f) << i;
    EXPECT_NEAR(launches[i].position.x, 0.0f, 1e-4f) << i;
    // The direction runs from the muzzle and not from the boss's origin, which is what gives the
    // shot its pitch.
    Vector4 toward = strikes[i].point - launches[i].position;
    toward.w = 0.0f;
    ovn::math::directionToAngles(toward);
    EXPECT_NEAR(launches[i].rotation.x, toward.x, 1e-4f) << i;  // pitched down to the mark
    // A positive x angle points downward. This rules out a level shot, where both angles could
    // agree at zero.
    EXPECT_GT(launches[i].rotation.x, 0.0f) << i;
  }
  boss->changeState(STATE_ENEMY_BASE_WAIT, true, 0);
}

}  // namespace vask::test::boss_robo_strikes_test
