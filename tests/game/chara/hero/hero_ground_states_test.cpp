// The hero's idle, walk and master idle states over a hero parameter row of
// the hero table writer and a motion runtime whose flags the test sets: the
// walk's speed from the stick, its stop through WALK_END (or at once without
// it), the run charge, the idle variant every 20 s outside events, and the
// master's stances by its hit points.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_ground_states.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

constexpr float kGroundFrame = 1.0f / 30.0f;
constexpr float kReferenceSpeed = 6.0f;  // parameter 0
constexpr float kSpeedFactor = 4.0f;     // parameter 1
constexpr float kAnimationSpeed = 1.5f;  // parameter 2
constexpr float kRunChargeTime = 0.2f;   // parameter 80
constexpr float kRunMultiplier = 2.0f;   // parameter 81
constexpr float kMinimumStick = 0.5f;    // common value 3

std::uint32_t labelId(const char* name) { return ovn::crc32String(name); }

class HeroGroundStatesTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    DbRecord parameters = DbRecord(256).text(0, "ch001");
    parameters.f32(16, kReferenceSpeed).f32(20, kSpeedFactor).f32(40, kAnimationSpeed);
    parameters.f32(28, kRunChargeTime).f32(32, kRunMultiplier);
    std::vector<DbRecord> common(10, DbRecord(4));
    common[3].f32(0, kMinimumStick);
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({parameters}), ovn::test::heroComboTable({}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    ASSERT_TRUE(loadHeroData());
    ActorManager::createInstance(&root_);
    hero_ = makeHero(1);
  }
  void TearDown() override {
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  Hero* makeHero(std::int32_t kind) {
    Hero* hero = new ("Hero") Hero(&root_, "GROUND", 0, 0, kind, SpawnDescription{});
    hero->setActive(true);
    hero->addState(new ("State_WAIT") hero::State_WAIT(hero));
    hero->addState(new ("State_WALK") hero::State_WALK(hero));
    hero->addState(new ("State_MasterWait") hero::State_MasterWait(hero));
    motion_ = new FakeMotionRuntime();
    hero->setMotionCommand(motion_);
    return hero;
  }
  void stick(float amount) { hero_->getController()->getCommandInput().stickAmount = amount; }
  // One frame of the current state: control, then update.
  void frame(float dt = kGroundFrame) {
    StateBase* state = hero_->getCurrentState();
    ASSERT_NE(state, nullptr);
    state->control(dt);
    if (StateBase* now = hero_->getCurrentState(); now == state) now->update(dt);
  }
  std::uint32_t state() const { return hero_->getCurrentStateId(); }

  Hero* hero_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
};

TEST_F(HeroGroundStatesTest, TheWalkSpeedFollowsTheStickAboveTheMinimum) {
  struct Case {
    float stick;
    float speed;  // reference / reference x factor x stick
  };
  const Case cases[] = {
      {0.3f, kSpeedFactor * kMinimumStick},  // raised to the common minimum
      {0.8f, kSpeedFactor * 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stick);
    hero_->changeState(hero::State_WALK::kId, true, 0);
    EXPECT_EQ(motion_->lastLabel(), labelId("WALK"));
    EXPECT_EQ(hero_->getActionMode(), 3);
    stick(c.stick);
    frame();
    EXPECT_FLOAT_EQ(hero_->getWalkSpeed(), c.speed);
  }
}

TEST_F(HeroGroundStatesTest, AFullStickChargesTheRunAndTheRunCarriesIntoTheNextWalk) {
  hero_->changeState(hero::State_WALK::kId, true, 0);
  auto* walk = static_cast<hero::State_WALK*>(hero_->getCurrentState());
  stick(1.0f);
  for (int i = 0; i < 7; ++i) frame();  // 0.233 s: charged
  EXPECT_FLOAT_EQ(walk->getRunCharge(), kRunChargeTime);
  EXPECT_FLOAT_EQ(walk->getRunBlend(), 1.0f);
  EXPECT_FLOAT_EQ(hero_->getWalkSpeed(), kSpeedFactor * kRunMultiplier);
  // Below 0.85 the run fades within 0.1 s.
  stick(0.6f);
  frame(0.05f);
  EXPECT_NEAR(walk->getRunBlend(), 0.5f, 1e-5f);
  // Leaving while running carries the run over: the next walk starts running.
  hero_->changeState(0, false, 0);
  EXPECT_FLOAT_EQ(hero_->getRunCarryOver(), Hero::kRunCarryOverTime);
  hero_->changeState(hero::State_WALK::kId, true, 0);
  EXPECT_FLOAT_EQ(walk->getRunBlend(), 1.0f);
  EXPECT_FLOAT_EQ(walk->getRunCharge(), kRunChargeTime);
  // A walk started later than the carry-over starts walking.
  stick(0.6f);
  frame(0.05f);
  hero_->changeState(0, false, 0);
  ASSERT_GT(hero_->getRunCarryOver(), 0.0f);
  stick(0.0f);
  for (int i = 0; i < 4; ++i) hero_->updateBody(kGroundFrame);
  EXPECT_FLOAT_EQ(hero_->getRunCarryOver(), 0.0f);
  hero_->changeState(hero::State_WALK::kId, true, 0);
  EXPECT_FLOAT_EQ(walk->getRunBlend(), 0.0f);
}

TEST_F(HeroGroundStatesTest, ReleasingTheStickStopsThroughWalkEndOrIdlesAtOnce) {
  // Without WALK_END: idle in the same frame.
  motion_->missing = {labelId("WALK_END")};
  hero_->changeState(hero::State_WALK::kId, true, 0);
  stick(1.0f);
  frame();
  stick(0.0f);
  frame();
  EXPECT_EQ(state(), hero::State_WAIT::kId);
  EXPECT_EQ(motion_->lastLabel(), labelId("STAY"));

  // With it: WALK_END plays; the stick again resumes WALK without an idle.
  motion_->missing.clear();
  hero_->changeState(hero::State_WALK::kId, true, 0);
  stick(1.0f);
  frame();
  stick(0.0f);
  frame();
  auto* walk = static_cast<hero::State_WALK*>(hero_->getCurrentState());
  EXPECT_EQ(state(), hero::State_WALK::kId);
  EXPECT_EQ(walk->getPhase(), 2);
  EXPECT_EQ(motion_->lastLabel(), labelId("WALK_END"));
  const std::size_t plays = motion_->played.size();
  stick(0.4f);
  frame();
  EXPECT_EQ(state(), hero::State_WALK::kId);
  EXPECT_EQ(walk->getPhase(), 1);
  EXPECT_EQ(motion_->lastLabel(), labelId("WALK"));
  EXPECT_EQ(motion_->played.size(), plays + 1);

  // Stopping to the end of WALK_END idles.
  stick(0.0f);
  frame();
  motion_->markEnded();
  frame();
  EXPECT_EQ(state(), hero::State_WAIT::kId);
}

TEST_F(HeroGroundStatesTest, TheIdleVariantPlaysOncePerTwentySecondsAndNeverInAnEvent) {
  hero_->changeState(hero::State_WAIT::kId, true, 0);
  EXPECT_EQ(hero_->getActionMode(), 2);
  auto count = [this](const char* label) {
    return std::count(motion_->played.begin(), motion_->played.end(), labelId(label));
  };
  for (int i = 0; i < 20 * 30 - 2; ++i) frame();  // just under 20 s
  EXPECT_EQ(count("STAY_B"), 0);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(count("STAY_B"), 1);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(count("STAY_B"), 1);
  motion_->markEnded();
  frame();
  EXPECT_EQ(motion_->lastLabel(), labelId("STAY"));
  EXPECT_LT(static_cast<const hero::State_WAIT*>(hero_->getCurrentState())->getIdleTime(), 1.0f);

  // An event keeps restarting the idle time.
  EventManager::createInstance(&root_);
  EventTask* event = EventInvoker::getInstance()->addEventTask("ev001", 0, 0, nullptr, false, {});
  ASSERT_NE(event, nullptr);
  event->setCoroutineMode(EventTask::kModeNormal);
  event->setState(EventTask::kStateRunning);
  for (int i = 0; i < 25 * 30; ++i) frame();
  EXPECT_EQ(count("STAY_B"), 1);
}

TEST_F(HeroGroundStatesTest, AMasterShowsItsStanceAndHpStageByItsHitPoints) {
  hero_ = makeHero(301);
  ASSERT_TRUE(hero_->isMaster());
  HeroStatus& status = hero_->getHeroStatus();
  status.setMaxHp(1000.0f);
  hero_->addFlags5(Hero::kStanceMark);
  struct Case {
    float hp;
    bool battle;
    const char* label;
    std::int32_t stance;
    std::int32_t stage;
  };
  const Case cases[] = {
      {800.0f, false, "BASE_STAY", 0, 1},
      {500.0f, true, "BATTLE", 1, 2},
      {500.0f, false, "BATTLETOSTAY", 3, 2},  // out of battle
      {400.0f, false, "FATIGUE", 2, 3},       // exactly 40 %
  };
  status.setHp(1000.0f, 0);
  hero_->changeState(hero::State_MasterWait::kId, true, 0);
  auto* wait = static_cast<hero::State_MasterWait*>(hero_->getCurrentState());
  auto* work = static_cast<MasterWaitWork*>(wait->getWork());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    status.setHp(c.hp, 0);
    work->battle = c.battle;
    if (wait->getStance() == hero::State_MasterWait::kBattleToStay) motion_->markEnded();
    frame();
    EXPECT_EQ(wait->getStance(), c.stance);
    EXPECT_EQ(motion_->lastLabel(), labelId(c.label));
    EXPECT_EQ(wait->getHpStage(), c.stage);
  }
  // Without the stance mark the stances stop.
  hero_->removeFlags5(Hero::kStanceMark);
  frame();
  EXPECT_EQ(wait->getStance(), -1);
}

}  // namespace
}  // namespace vask::test
