// The robot boss's barrage: its waves around the target with the centre,
// burst and scatter strikes, their marks and shots, the wave without a
// target, the counts kept in range, and the cut-in and freeze that end it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask::test::boss_robo_strikes_test {

using ovn::math::Vector4;
using Strike = BossRoboBarrageStrike;

constexpr float kFrame = 0.1f;

std::vector<ShotLaunchParam>* gLaunches = nullptr;
ShotBase* recordLaunch(const ShotLaunchParam& request) {
  if (gLaunches) gLaunches->push_back(request);
  return nullptr;
}

class BossRoboStrikesTest : public testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    writeTables({effectTable("BossRoboFx", {ovn::test::KeyedCell::string("xb_ch701_act_107_03.efp"),
                                            ovn::test::KeyedCell::string("xb_ch701_act_108_03.efp"),
                                            ovn::test::KeyedCell::string("xb_ch701_act_110_01.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "BossRoboFx");
    world.emplace();
    gLaunches = &launches;
    ShotLaunchParam::setLauncher(&recordLaunch);
    hero = world->makeHero(1, Vector4{0.0f, 0.0f, 30.0f, 1.0f});
    boss = EnemyWorld::prepare(new ("Actor_BossRobo") Actor_BossRobo(&world->root(), "BOSS", Actor_BossRobo::kFirstForm),
                               0, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    boss->setTarget(hero->getSelfHandle());
  }
  void TearDown() override {
    ShotLaunchParam::setLauncher(nullptr);
    gLaunches = nullptr;
    world.reset();
    tearDownPool();
  }

  bool markShown(std::int32_t index) const {
    return ovn::EffectManager::getInstance()->isPlaying(boss->effectOwner(), Actor_BossRobo::kStrikeMarkSlot + index);
  }
  std::size_t shots(const char* name) const {
    std::size_t n = 0;
    for (const ShotLaunchParam& shot : launches) n += shot.shotId == ovn::crc32String(name) ? 1 : 0;
    return n;
  }
  // Steps the barrage until its phase is phase (at most limit frames).
  bool runUntilPhase(std::int32_t phase, int limit = 400) {
    for (int frame = 0; frame < limit; ++frame) {
      if (boss->getBarragePhase() == phase) return true;
      boss->updateBarrage(kFrame);
    }
    return boss->getBarragePhase() == phase;
  }
  static BossRoboBarrageValues oneWave(std::int32_t strikes) {
    BossRoboBarrageValues values;
    values.waveStrikes = strikes;
    values.waves = 1;
    return values;
  }

  std::optional<EnemyWorld> world;
  std::vector<ShotLaunchParam> launches;
  WorldHero* hero = nullptr;
  Actor_BossRobo* boss = nullptr;
};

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
  ASSERT_TRUE(runUntilPhase(Actor_BossRobo::kBarrageWaiting));
  ASSERT_EQ(boss->barrageStrikes().count(), 5u);
  for (std::uint32_t i = 2; i < 5; ++i) {
    const Strike& strike = boss->barrageStrikes()[i];
    EXPECT_EQ(strike.kind, Strike::kScatter);
    EXPECT_EQ(strike.index, static_cast<std::int32_t>(i));
    EXPECT_LE(std::hypot(strike.point.x, strike.point.z - 30.0f), 30.0f + 1e-3f);
  }

  ASSERT_TRUE(runUntilPhase(Actor_BossRobo::kBarrageFinished));
  EXPECT_FALSE(boss->isBarrageOn());
  EXPECT_EQ(boss->barrageStrikes().count(), 0u);
  EXPECT_EQ(shots("CH701_0"), 3u);
  EXPECT_EQ(shots("CH701_8_1"), 1u);
  // The burst fires every 0.2 s until the centre's 4 s have run.
  EXPECT_GE(shots("CH701_8_2"), 19u);
  EXPECT_LE(shots("CH701_8_2"), 21u);
  for (const ShotLaunchParam& shot : launches) EXPECT_TRUE(shot.owner.get<ActorBase>() == boss);
}

TEST_F(BossRoboStrikesTest, TheCentreEndsEveryBurstStrikeAtOnce) {
  BossRoboBarrageValues values = oneWave(1);
  values.centreDuration = 1.0f;
  boss->startBarrage(values);
  boss->updateBarrage(kFrame);
  boss->updateBarrage(kFrame);
  ASSERT_EQ(boss->barrageStrikes().count(), 2u);
  while (boss->barrageStrikes().count() == 2 && boss->barrageStrikes()[0].state != Strike::kDone) {
    EXPECT_NE(boss->barrageStrikes()[1].state, Strike::kDone);
    boss->updateBarrage(kFrame);
  }
  ASSERT_EQ(boss->barrageStrikes().count(), 2u);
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
  EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarrageWaiting);
  boss->updateBarrage(kFrame);
  EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarragePause);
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
  boss->updateBarrage(kFrame);
  EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarrageSpawning);
  EXPECT_FLOAT_EQ(boss->getGroundPoint().x, 10.0f);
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
  ASSERT_TRUE(runUntilPhase(Actor_BossRobo::kBarrageWaiting, 2000));
  const auto& strikes = boss->barrageStrikes();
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
    for (int frame = 0; frame < 8; ++frame) boss->updateBarrage(kFrame);
    ASSERT_GE(boss->barrageStrikes().count(), 2u);
    cutIn ? battle->setFreezeBits(ActionPartTask::kFreezeSpecialAttack) : enemies->freezeEnemies();
    const std::size_t fired = launches.size();
    boss->updateBarrage(kFrame);
    EXPECT_FALSE(boss->isBarrageOn()) << cutIn;
    EXPECT_EQ(boss->getBarragePhase(), Actor_BossRobo::kBarrageStartWave);
    EXPECT_EQ(boss->barrageStrikes().count(), 0u);
    cutIn ? battle->clearFreezeBits(ActionPartTask::kFreezeSpecialAttack) : enemies->unfreezeEnemies();
    for (int frame = 0; frame < 50; ++frame) boss->updateBarrage(kFrame);
    EXPECT_EQ(launches.size(), fired) << cutIn;  // nothing restarts it
  }
  EnemyManager::destroy();
}

}  // namespace vask::test::boss_robo_strikes_test
