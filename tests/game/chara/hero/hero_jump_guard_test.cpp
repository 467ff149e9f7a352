// The hero's jump, landing, air recovery, guard, knock-back and repelled
// states over a hero parameter row of the hero table writer and a motion
// runtime whose flags the test sets: the jump labels by jump count and kind,
// the run carried over a whole jump, the guard's release and re-press, the
// knock-back's push by the guarded hit's reaction kind and its return to
// the guard.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_ground_states.h"
#include "game/chara/hero/state/hero_guard_states.h"
#include "game/chara/hero/state/hero_jump_states.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::DbRecord;

constexpr float kJumpFrame = 1.0f / 30.0f;

std::uint32_t jumpLabel(const char* name) { return ovn::crc32String(name); }

class HeroJumpGuardTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    DbRecord parameters = DbRecord(256).text(0, "ch001");
    parameters.f32(16, 6.0f).f32(20, 4.0f).f32(28, 0.2f).f32(32, 2.0f);
    std::vector<DbRecord> common(10, DbRecord(4));
    common[3].f32(0, 0.5f);
    common[9].f32(0, 3.0f);  // three jumps
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({parameters}), ovn::test::heroComboTable({}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    ASSERT_TRUE(loadHeroData());
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") Hero(&root_, "JUMPER", 0, 0, 1, SpawnDescription{});
    hero_->setActive(true);
    hero_->addState(new ("State_WAIT") hero::State_WAIT(hero_));
    hero_->addState(new ("State_WALK") hero::State_WALK(hero_));
    hero_->addState(new ("State_JUMPSTART") hero::State_JUMPSTART(hero_));
    hero_->addState(new ("State_JUMP") hero::State_JUMP(hero_));
    hero_->addState(new ("State_LANDING") hero::State_LANDING(hero_));
    hero_->addState(new ("State_AIR_PASSIVE") hero::State_AIR_PASSIVE(hero_));
    hero_->addState(new ("State_GUARD") hero::State_GUARD(hero_));
    hero_->addState(new ("State_GUARDBACK") hero::State_GUARDBACK(hero_));
    hero_->addState(new ("State_REPELLED") hero::State_REPELLED(hero_));
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
  }
  void TearDown() override {
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  InputRecord& input() { return hero_->getController()->getCommandInput(); }
  void guard(bool held) { input().buttons = held ? kButtonGuard : 0u; }
  // One frame of the current state (control, then update) and the hero's
  // update body.
  void frame(float dt = kJumpFrame) {
    StateBase* state = hero_->getCurrentState();
    ASSERT_NE(state, nullptr);
    state->control(dt);
    if (StateBase* now = hero_->getCurrentState(); now == state) now->update(dt);
    hero_->updateBody(dt);
  }
  std::uint32_t state() const { return hero_->getCurrentStateId(); }

  Hero* hero_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
};

TEST_F(HeroJumpGuardTest, TheFirstJumpPlaysJumpLaterOnesJump2AndAWalkOffOnlyFalls) {
  hero_->startJump(0, true, false);
  ASSERT_EQ(state(), hero::State_JUMP::kId);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("JUMP"));
  // After the rise the fall plays.
  motion_->markEnded();
  hero_->getCurrentState()->update(kJumpFrame);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("FALL"));

  hero_->startJump(0, false, false);  // a second jump in the air
  ASSERT_EQ(hero_->getJumpCount(), 2);
  hero_->changeState(hero::State_JUMP::kId, true, 0);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("JUMP2"));

  // A walk-off: the fall only, nothing after it.
  hero_->changeState(hero::State_WAIT::kId, false, 0);
  motion_->played.clear();
  hero_->startJump(1, true, false);
  ASSERT_EQ(state(), hero::State_JUMP::kId);
  motion_->markEnded();
  hero_->getCurrentState()->update(kJumpFrame);
  ASSERT_EQ(motion_->played.size(), 1u);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("FALL"));
}

TEST_F(HeroJumpGuardTest, ARunningHeroThatJumpsKeepsRunningAfterTheLanding) {
  hero_->changeState(hero::State_WALK::kId, true, 0);
  auto* walk = static_cast<hero::State_WALK*>(hero_->findState(hero::State_WALK::kId));
  input().stickAmount = 1.0f;
  for (int i = 0; i < 8; ++i) frame();
  ASSERT_FLOAT_EQ(walk->getRunBlend(), 1.0f);
  input().stickAmount = 0.0f;

  // The take-off plays for longer than the carry-over time.
  hero_->changeState(hero::State_JUMPSTART::kId, false, 0);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("JUMP_START"));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(state(), hero::State_JUMPSTART::kId);
  motion_->markEnded();
  frame();
  ASSERT_EQ(state(), hero::State_JUMP::kId);
  auto* jump = static_cast<hero::State_JUMP*>(hero_->getCurrentState());
  EXPECT_TRUE(jump->keepsRun());
  // Without a move collision the next frame lands; the landing plays on.
  frame();
  ASSERT_EQ(state(), hero::State_LANDING::kId);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("LANDING"));
  EXPECT_EQ(hero_->getJumpCount(), 0);
  for (int i = 0; i < 10; ++i) frame();
  motion_->markEnded();
  frame();
  ASSERT_EQ(state(), hero::State_WAIT::kId);
  hero_->changeState(hero::State_WALK::kId, false, 0);
  EXPECT_FLOAT_EQ(walk->getRunBlend(), 1.0f);

  // A jump that did not start from a run does not carry one.
  hero_->changeState(hero::State_WAIT::kId, false, 0);
  hero_->setRunCarryOver(0.0f);
  hero_->startJump(0, true, false);
  EXPECT_FALSE(static_cast<hero::State_JUMP*>(hero_->getCurrentState())->keepsRun());
}

TEST_F(HeroJumpGuardTest, AnAirRecoveryEndingOnTheGroundSkipsTheFall) {
  hero_->changeState(hero::State_AIR_PASSIVE::kId, false, 0);
  EXPECT_EQ(hero_->getActionMode(), 9);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("AIR_PASSIVE"));
  for (int i = 0; i < 8; ++i) frame();  // 0.27 s
  EXPECT_EQ(hero_->getActionMode(), 3);
  motion_->markEnded();
  frame();
  EXPECT_EQ(state(), hero::State_WAIT::kId);
}

TEST_F(HeroJumpGuardTest, AReleaseEndsTheGuardAndOnlyAReleaseThenAPressCountsAsNew) {
  guard(true);
  hero_->changeState(hero::State_GUARD::kId, false, 0);
  auto* guardState = static_cast<hero::State_GUARD*>(hero_->getCurrentState());
  EXPECT_EQ(hero_->getActionMode(), 6);
  EXPECT_TRUE(hero_->getFlags3() & Hero::kGuarding);
  EXPECT_TRUE(hero_->getFlags4() & Hero::kGuardEffect);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("GUARD"));
  frame();
  EXPECT_EQ(state(), hero::State_GUARD::kId);

  // In the finishing step a release then a press restarts the guard.
  guardState->setStep(1);
  guard(false);
  guardState->control(kJumpFrame);
  guard(true);
  guardState->control(kJumpFrame);
  EXPECT_EQ(guardState->getRelease(), hero::State_GUARD::kPressedAgain);
  guardState->update(kJumpFrame);
  EXPECT_EQ(guardState->getStep(), 0);
  EXPECT_EQ(guardState->getRelease(), hero::State_GUARD::kHeld);

  // Holding on is no new press; a release ends the guard.
  guard(false);
  frame();
  EXPECT_EQ(state(), hero::State_WAIT::kId);
  EXPECT_FALSE(hero_->getFlags3() & Hero::kGuarding);
  EXPECT_FALSE(hero_->getFlags4() & Hero::kGuardEffect);
}

TEST_F(HeroJumpGuardTest, TheKnockBackPushesByReactionKindAndReturnsToAHeldGuard) {
  struct Case {
    std::int32_t reactionKind;
    float speed;
  };
  const Case cases[] = {{5, 15.0f}, {3, 15.0f}, {1, 10.0f}, {2, 10.0f}, {9, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reactionKind);
    hero_->changeState(hero::State_WAIT::kId, true, 0);
    DamageRecord& record = hero_->getDamageRecord();
    record.knockVelocity = Vector4{0.0f, 0.0f, 3.0f, 0.0f};
    record.knockYaw = 0.0f;
    hero_->setGuardedHitKind(c.reactionKind);
    guard(true);
    hero_->changeState(hero::State_GUARDBACK::kId, false, 0);
    const auto* back = static_cast<hero::State_GUARDBACK*>(hero_->getCurrentState());
    const Vector4 push = back->getPush();
    EXPECT_NEAR(std::sqrt(push.x * push.x + push.z * push.z), c.speed, 1e-4f);
    EXPECT_EQ(hero_->getGuardedHitKind(), -1);
  }
  // A push towards the hero's front is dropped, turned by the hit's yaw.
  DamageRecord& record = hero_->getDamageRecord();
  record.knockVelocity = Vector4{1.0f, 0.0f, -1.0f, 0.0f};
  record.knockYaw = ovn::math::kPi / 2.0f;
  hero_->setGuardedHitKind(5);
  hero_->changeState(hero::State_GUARDBACK::kId, true, 0);
  const Vector4 push = static_cast<hero::State_GUARDBACK*>(hero_->getCurrentState())->getPush();
  EXPECT_NEAR(std::fabs(push.z), 15.0f / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(push.x, 0.0f, 1e-3f);

  // The slide stops and, guard held, the guard comes back with its effect.
  for (int i = 0; i < 60 && state() == hero::State_GUARDBACK::kId; ++i) frame();
  EXPECT_EQ(state(), hero::State_GUARD::kId);
  EXPECT_TRUE(hero_->getFlags4() & Hero::kGuardEffect);
  // Released during the slide: back to idle.
  record.knockVelocity = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  hero_->setGuardedHitKind(1);
  hero_->changeState(hero::State_GUARDBACK::kId, false, 0);
  guard(false);
  for (int i = 0; i < 60 && state() == hero::State_GUARDBACK::kId; ++i) frame();
  EXPECT_EQ(state(), hero::State_WAIT::kId);
  EXPECT_FALSE(hero_->getFlags4() & Hero::kGuardEffect);
}

TEST_F(HeroJumpGuardTest, TheRecoilPlaysByRepelKindAndEndsEarlyInTheAir) {
  hero_->enterRepelled(1);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("GUARD_FLIP_S"));
  EXPECT_EQ(hero_->getActionMode(), 9);
  motion_->markEnded();
  frame();
  EXPECT_EQ(state(), hero::State_WAIT::kId);

  hero_->enterRepelled(2);
  EXPECT_EQ(motion_->lastLabel(), jumpLabel("REPELLED"));
  hero_->addActorFlags(ActorBase::kActorAirborne);
  for (int i = 0; i < 9; ++i) frame();
  EXPECT_EQ(state(), hero::State_REPELLED::kId);
  frame();  // 1/3 s
  EXPECT_NE(state(), hero::State_REPELLED::kId);
}

}  // namespace
}  // namespace vask::test
