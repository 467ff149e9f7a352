// The enemy states: the change refused while an enemy spawns, the spawn's
// growth and its end in wait or relax, the relax's choice of wait motion, the
// states that go back to wait when they cannot play their label, and the
// camp-outcome mark the spawn's end sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask::test::enemy_states_test {

using ovn::math::Vector4;

class StateEnemy final : public Actor_EnemyBase {
public:
  StateEnemy(ovn::TaskBase* parent, std::int32_t kind) : Actor_EnemyBase(parent, "ENEMY") {
    charaId_ = kind;
    applyKindFlags();
    addFlags2(kSetupDone);
  }
  void setExtraWaits(std::int32_t count) { paramColumn17_ = count; }
};

// The manager made the unit from its sector table: its members appear with
// their effect and grow.
constexpr std::uint32_t kUnitFromTable = EnemyUnitBase::kStatusFromSectorTable;

// The enemy manager over the actor fixture, with the common effects of the
// appearance (kinds 0 to 3) loaded, so that its effect lists show which
// appearance an enemy asked for.
class EnemyStatesTest : public ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    writeTables({effectTable("EnemyFx", {ovn::test::KeyedCell::string("xb_common_enm_002_01.efp"),
                                         ovn::test::KeyedCell::string("xe_common_evt_200_20.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "EnemyFx");
    manager = EnemyManager::create(root_);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    ovn::randomSeed.store(seed_);
    EnemyManager::destroy();
    ActorFixture::TearDown();
    tearDownPool();
  }

  // An enemy of kind with its states registered; with a runtime that plays
  // every label unless runtime is false.
  StateEnemy* make(std::int32_t kind, bool withRuntime = true) {
    auto* enemy = new ("StateEnemy") StateEnemy(manager_->container(0), kind);
    enemy->registerStates();
    if (withRuntime) {
      runtime = new FakeMotionRuntime();
      enemy->setMotionCommand(runtime);
    }
    return enemy;
  }
  // A unit of the enemy manager with the enemy as its member.
  EnemyUnitBase* join(StateEnemy* enemy, std::uint32_t status, std::uint64_t options = 0) {
    EnemyUnitBase* unit = manager->createBattleUnit(1, 1, 1);
    unit->addStatusBits(status);
    unit->setOptionBits(options);
    unit->addMember(enemy);
    return unit;
  }
  static void spawn(StateEnemy* enemy, float delay = 0.0f, const Vector4& at = Vector4{1.0f, 0.0f, 2.0f, 0.0f}) {
    enemy->spawn(at, Vector4{}, delay, false);
  }
  static const Vector4& scaleOf(const StateEnemy* enemy) { return enemy->slot(enemy->getModelSlot()).scale; }
  bool played(const char* label) const { return runtime && runtime->lastLabel() == ovn::crc32String(label); }

  // Seeds the generator so that its next draw in [0, 100] lies within 0.01
  // of percent.
  static void seedPercent(float percent) {
    for (std::uint32_t seed = 1; seed < 200000; ++seed) {
      ovn::setRandomSeed(seed);
      if (std::fabs(ovn::randomFloatRange(0.0f, 100.0f) - percent) < 0.01f) {
        ovn::setRandomSeed(seed);
        return;
      }
    }
    FAIL() << "no seed draws " << percent;
  }

  EnemyManager* manager = nullptr;
  FakeMotionRuntime* runtime = nullptr;

private:
  std::uint32_t seed_ = ovn::randomSeed.load();
};

TEST_F(EnemyStatesTest, ChangesAreRefusedWhileSpawningUnlessAllowed) {
  StateEnemy* enemy = make(501);
  join(enemy, kUnitFromTable);
  spawn(enemy);
  ASSERT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassSpawning);
  EXPECT_FALSE(enemy->changeState(22, false, 0));
  EXPECT_FALSE(enemy->changeState(STATE_ENEMY_BASE_WAIT, true, 0));
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
  // The spawn goes on and ends in wait by itself.
  for (int frame = 0; frame < 5; ++frame) enemy->update(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassStanding);

  // The allow flag lets a change through; a change to no state clears the
  // action kind.
  StateEnemy* allowed = make(501);
  join(allowed, kUnitFromTable);
  spawn(allowed);
  allowed->addFlags3(Actor_EnemyBase::kAllowChangeWhileSpawning);
  EXPECT_TRUE(allowed->changeState(STATE_ENEMY_BASE_THREAT, false, 0));
  EXPECT_EQ(allowed->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_THREAT));
  EXPECT_TRUE(allowed->changeState(0, false, 0));
  EXPECT_EQ(allowed->getActionMode(), 0);
}

TEST_F(EnemyStatesTest, SpawnGrowsFromNothingAndEndsInWait) {
  StateEnemy* enemy = make(501);
  join(enemy, kUnitFromTable);
  spawn(enemy, 0.25f);
  EXPECT_FLOAT_EQ(scaleOf(enemy).x, 0.0f);
  // The delay first; then the appearance, the wait label and the growth.
  // The spawning enemy stays out of the culling pass's culled mark.
  enemy->setStateByte(Actor_EnemyBase::kCulledMark);
  enemy->update(0.2f);
  EXPECT_FALSE(enemy->isCulled());
  auto* spawning = static_cast<State_EnemyBase_Spawn*>(enemy->getCurrentState());
  EXPECT_EQ(spawning->getPhase(), 0);
  EXPECT_FLOAT_EQ(scaleOf(enemy).x, 0.0f);
  enemy->update(0.1f);
  EXPECT_EQ(spawning->getPhase(), 3);
  EXPECT_TRUE(played("WAIT_1"));
  EXPECT_NEAR(scaleOf(enemy).x, 0.5f, 1e-5f);
  EXPECT_NEAR(scaleOf(enemy).y, 0.5f, 1e-5f);
  enemy->update(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_FLOAT_EQ(scaleOf(enemy).x, 1.0f);
  EXPECT_TRUE(spawning->isFinished());

  // A member of a unit the manager did not make from its table is there at
  // once; a big enemy takes its full scale as its growth would start.
  StateEnemy* member = make(501);
  join(member, 0);
  spawn(member);
  member->update(0.05f);
  EXPECT_EQ(member->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_FLOAT_EQ(scaleOf(member).x, 1.0f);
  StateEnemy* big = make(605);
  join(big, kUnitFromTable);
  spawn(big);
  big->update(0.05f);
  EXPECT_EQ(big->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
  EXPECT_FLOAT_EQ(scaleOf(big).x, 1.0f);
}

TEST_F(EnemyStatesTest, TheAppearanceEffectIsTheBigOrTheQuietOneAsTheEnemyAndEventsAsk) {
  struct Case {
    std::int32_t kind;
    bool eventStop;
    std::int32_t effect;
  };
  // An event stop without a playing event shows the quiet appearance.
  const Case cases[] = {{501, false, 0}, {605, false, 1}, {501, true, 2}, {605, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.eventStop);
    manager->setEventStop(c.eventStop);
    StateEnemy* enemy = make(c.kind);
    join(enemy, kUnitFromTable);
    spawn(enemy);
    const std::int32_t before = manager->getEffectEntryCount(c.effect);
    enemy->update(0.05f);
    EXPECT_EQ(manager->getEffectEntryCount(c.effect), before + 1);
  }
  // A member of a unit the manager did not make from its table shows none
  // (far from the others, which would keep the effect away).
  manager->setEventStop(false);
  StateEnemy* member = make(501);
  join(member, 0);
  spawn(member, 0.0f, Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  const std::int32_t before = manager->getEffectEntryCount(0);
  member->update(0.05f);
  EXPECT_EQ(manager->getEffectEntryCount(0), before);
}

TEST_F(EnemyStatesTest, Kind603SpawnsIntoItsRelaxUnlessItsUnitSaysOtherwise) {
  struct Case {
    std::uint64_t options;
    const char* spawnLabel;
    std::uint32_t after;
  };
  const Case cases[] = {{0, "WAIT_2", STATE_ENEMY_BASE_RELAX}, {1u << 14, "WAIT_1", STATE_ENEMY_BASE_WAIT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spawnLabel);
    StateEnemy* enemy = make(603);
    join(enemy, kUnitFromTable, c.options);
    spawn(enemy);
    enemy->update(0.1f);
    EXPECT_TRUE(played(c.spawnLabel));
    enemy->update(0.1f);
    EXPECT_EQ(enemy->getCurrentStateId(), c.after);
    // A big enemy's relax is its own class.
    EXPECT_STREQ(enemy->findState(STATE_ENEMY_BASE_RELAX)->getName(), "STATE_ENEMY_BASE_BIG_ENEMY_RELAX");
  }
  EXPECT_STREQ(make(501)->findState(STATE_ENEMY_BASE_RELAX)->getName(), "STATE_ENEMY_BASE_RELAX");
}

TEST_F(EnemyStatesTest, RelaxPicksOneOfTheExtraWaitMotionsByTheDraw) {
  struct Case {
    std::int32_t extra;
    float draw;
    std::int32_t number;
  };
  const Case cases[] = {{2, 50.0f, 2}, {2, 50.5f, 3}, {2, 100.0f, 3}, {3, 34.0f, 3}, {0, 10.0f, 1}, {1, 100.0f, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(State_EnemyBase_Relax::waitLabelNumber(c.extra, c.draw), c.number) << c.extra << " " << c.draw;
  }
  // Through the engine's generator: near 50 and at 50.5 with two extra
  // motions, and "WAIT_1" with none.
  StateEnemy* enemy = make(501);
  enemy->setActive(true);
  enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  enemy->setExtraWaits(2);
  seedPercent(49.99f);
  runtime->played.clear();
  enemy->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
  EXPECT_TRUE(played("WAIT_2"));
  enemy->returnToIdle();
  seedPercent(50.5f);
  runtime->played.clear();
  enemy->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
  EXPECT_TRUE(played("WAIT_3"));
  enemy->returnToIdle();
  enemy->setExtraWaits(0);
  runtime->played.clear();
  enemy->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
  EXPECT_TRUE(played("WAIT_1"));
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassStanding);
}

TEST_F(EnemyStatesTest, RelaxLastsUntilItsMotionEndsOrIsBroken) {
  StateEnemy* enemy = make(501);
  enemy->setActive(true);
  enemy->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
  StateBase* relax = enemy->getCurrentState();
  enemy->update(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_RELAX));
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_TRUE(relax->isFinished());
  enemy->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
  enemy->addFlags3(Actor_EnemyBase::kBreakRelax);
  enemy->update(0.1f);
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
}

TEST_F(EnemyStatesTest, StatesThatCannotPlayTheirLabelReturnToWait) {
  // Without a runtime relax and threat go back to wait at once; with one
  // that lacks the label, too.
  StateEnemy* bare = make(501, false);
  bare->setActive(true);
  for (const std::uint32_t id : {STATE_ENEMY_BASE_RELAX, STATE_ENEMY_BASE_THREAT}) {
    bare->changeState(id, false, 0);
    EXPECT_EQ(bare->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT)) << id;
  }
  StateEnemy* enemy = make(501);
  enemy->setActive(true);
  runtime->missing.push_back(ovn::crc32String("THREAT"));
  enemy->changeState(STATE_ENEMY_BASE_THREAT, false, 0);
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  runtime->missing.clear();
  enemy->changeState(STATE_ENEMY_BASE_THREAT, false, 0);
  StateBase* threat = enemy->getCurrentState();
  enemy->update(0.1f);
  EXPECT_FALSE(threat->isFinished());
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_TRUE(threat->isFinished());
}

TEST_F(EnemyStatesTest, WaitIsDoneOnItsFirstUpdateStandingUpright) {
  StateEnemy* enemy = make(501, false);
  enemy->setActive(true);
  enemy->setRotation(Vector4{0.3f, 1.5f, -0.2f, 0.0f});
  enemy->setStatusModifierActive(1, true);
  enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  EXPECT_FALSE(enemy->isCurrentStateFinished());
  EXPECT_FLOAT_EQ(enemy->getRotation().x, 0.0f);
  EXPECT_FLOAT_EQ(enemy->getRotation().y, 1.5f);
  EXPECT_FLOAT_EQ(enemy->getRotation().z, 0.0f);
  EXPECT_FALSE(enemy->getEnemyStatus().ailment(1).active);
  enemy->update(0.1f);
  EXPECT_TRUE(enemy->isCurrentStateFinished());
}

TEST_F(EnemyStatesTest, SpawnEndMarksMembersOfTheMarkedCampInTheMarkedArea) {
  struct Case {
    std::int32_t mode;
    std::int32_t area;
    std::int32_t team;
    std::uint64_t options;
    bool marked;
  };
  // Mode 1 names the camp facing the player's (team 1), mode 2 the player's.
  const Case cases[] = {{1, 1, 1, 0, true},        {1, 1, 0, 0, false}, {2, 1, 0, 0, true},
                        {1, 2, 1, 0, false},       {0, 1, 1, 0, false}, {1, 1, 1, 1u << 21, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.area << " " << c.team << " " << c.options);
    manager->setCampMark(c.mode, c.area, 5.0f);
    StateEnemy* enemy = make(501);
    join(enemy, 0, c.options);
    enemy->setArea(1, 1);
    enemy->setTeam(c.team);
    spawn(enemy);
    enemy->update(0.1f);
    ASSERT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
    EXPECT_EQ((enemy->getFlags3() & Actor_EnemyBase::kCampOutcomeMark) != 0, c.marked);
  }
}

}  // namespace vask::test::enemy_states_test
