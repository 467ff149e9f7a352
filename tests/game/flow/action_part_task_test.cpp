// The battle scene task's own state: one instance while it lives, with its
// battle state, which asks the scene what it does not hold; the freeze
// word, slow motion read from the game timer, the team masks and the
// defeat camera. The battle itself (start, messages, result, record) is in
// battle_scene_test.cpp.
#include "game/flow/action_part_task.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/timer.h"
#include "game/camera/dead_camera.h"
#include "game/flow/sequence_param.h"

namespace vask {
namespace {

TEST(ActionPartTask, IsTheInstanceWhileItLives) {
  // A scene needs a parent task: with a null one nothing is made and the call returns null.
  EXPECT_EQ(ActionPartTask::createInstance(nullptr, ActionPartSequenceParam()), nullptr);
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(ActionPartTask::getInstance(), scene);
  EXPECT_EQ(StageSequenceBase::getInstance(), scene);
  EXPECT_EQ(BattleState::getInstance(), &scene->battleState());
  EXPECT_EQ(&scene->battleState().getTask(), scene);
  // The root owns the scene, so this deletes it and must clear all three lookups. From here on the
  // scene pointer dangles, and only the static getters may be asked.
  root.destroyChildren();
  EXPECT_EQ(ActionPartTask::getInstance(), nullptr);
  EXPECT_EQ(StageSequenceBase::getInstance(), nullptr);
  EXPECT_EQ(BattleState::getInstance(), nullptr);
}

// A battle whose answers differ from the offline ones, so that each question
// the battle state passes up shows which of the scene's answers it got.
class AnsweringBattle final : public ActionPartTask {
public:
  AnsweringBattle(ovn::TaskBase* parent, const ActionPartSequenceParam& param) : ActionPartTask(parent, param) {}
  std::int32_t getTeam() const override { return 1; }
  // The two masks share no bit (0110 and 1001), so a mix-up of ally and enemy shows in the result.
  std::int32_t getAllyMemberMask() const override { return 0x6; }
  std::int32_t getEnemyMemberMask() const override { return 0x9; }
  std::int32_t getPlayerCamp() const override { return 2; }
  std::int32_t getBattleTimeLimit() const override { return 300; }
  bool isAreaOpen(std::int32_t areaId) const override { return areaId != 4; }
  void setTimerStopped(bool stopped) override { timerCalls.push_back(stopped); }

  // Each value passed to setTimerStopped, in call order.
  std::vector<bool> timerCalls;
};

TEST(ActionPartTask, TheBattleStateAsksTheSceneThatOwnsIt) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartSequenceParam param;
  param.stageName.assignCStr("st007");
  // The root takes ownership through the parent argument, so the scene is never deleted by hand;
  // destroyChildren at the end frees it.
  auto* scene = new ("AnsweringBattle") AnsweringBattle(&root, param);
  scene->setDifficultyIndex(2);
  const BattleState* state = BattleState::getInstance();
  ASSERT_EQ(state, &scene->battleState());
  EXPECT_EQ(state->getTeam(), 1);
  EXPECT_EQ(state->getOtherTeam(), 0);
  // The player's team is 1 here, so asking for team 1 gives the ally mask 0x6 and asking for team
  // 0 gives the enemy mask 0x9.
  EXPECT_EQ(state->getTeamMask(1), 0x6);
  EXPECT_EQ(state->getTeamMask(0), 0x9);
  EXPECT_EQ(state->getPlayerCamp(), 2);
  EXPECT_EQ(state->getBattleTimeLimit(), 300);
  EXPECT_TRUE(state->isAreaOpen(3));
  EXPECT_FALSE(state->isAreaOpen(4));
  EXPECT_STREQ(state->getStageName().c_str(), "st007");
  EXPECT_EQ(state->getDifficultyIndex(), 2);
  EXPECT_FALSE(state->isSpecialStage());
  BattleState::getInstance()->setTimerStopped(true);
  BattleState::getInstance()->setTimerStopped(false);
  // Read before destroyChildren, which frees the scene and this list with it.
  EXPECT_EQ(scene->timerCalls, (std::vector<bool>{true, false}));
  root.destroyChildren();
}

TEST(ActionPartTask, FreezeBitsAreSetAndClearedApart) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  EXPECT_EQ(scene->battleState().getFreezeWord(), 0u);
  scene->battleState().setFreezeBits(BattleState::kFreezeSpecialAttack);
  scene->battleState().setFreezeBits(BattleState::kFreezeActorEvent);
  // Two bits are set and the first is cleared again; the word must then equal the second alone, so
  // setting adds to the word and clearing leaves other bits standing.
  scene->battleState().clearFreezeBits(BattleState::kFreezeSpecialAttack);
  EXPECT_EQ(scene->battleState().getFreezeWord(), BattleState::kFreezeActorEvent);
  root.destroyChildren();
}

TEST(ActionPartTask, SlowMotionIsTheTimersSlowDown) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  // Asked before this test creates a timer: the answers are then no slow motion and a neutral
  // factor of 1.
  EXPECT_FALSE(scene->battleState().isSlowMotion());
  EXPECT_EQ(scene->battleState().getSlowMotionFactor(), 1.0f);
  ovn::Timer::create(30);
  ovn::Timer* timer = ovn::Timer::getInstance();
  // The timer's fields are written directly, so the battle state must read them at each question
  // and keep no copy from before.
  timer->slowDownActive_ = true;
  timer->timeScale_ = 0.25f;
  EXPECT_TRUE(scene->battleState().isSlowMotion());
  EXPECT_EQ(scene->battleState().getSlowMotionFactor(), 0.25f);
  // The timer is global, so it is removed here and does not leak into later tests.
  ovn::Timer::destroy();
  root.destroyChildren();
}

TEST(ActionPartTask, TeamMaskIsTheAllyMaskForThePlayersTeamOnly) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  EXPECT_EQ(scene->getTeam(), 0);
  // The scene's own team is 0, so team 0 gets the ally mask 1. Team 1, and -1 which is no team,
  // get 0.
  EXPECT_EQ(scene->battleState().getTeamMask(0), 1);
  EXPECT_EQ(scene->battleState().getTeamMask(1), 0);
  EXPECT_EQ(scene->battleState().getTeamMask(-1), 0);
  root.destroyChildren();
}

// An enemy that may be framed.
class Defeated final : public DeadCameraActor {
public:
  // The shared reference gets a deleter that does nothing, because the object lives on the test's
  // stack and must not be freed through it. The weak handle is taken from that reference, so
  // owner_ has to stay a member for as long as the handle is used.
  Defeated() {
    ovn::makeShared(owner_, this, [](void*) {});
    owner_.weakHandle(handle_);
  }
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  // The last test relies on these values being ones the camera accepts once it is armed.
  State getDeadCameraState() const override {
    State state;
    state.kindId = 500;
    state.flags = 0x400;
    return state;
  }
  // No node position is given and the output vector is left untouched; the camera must still start
  // on this enemy.
  bool getDeadCameraNode(std::uint32_t, ovn::math::Vector4&) override { return false; }

private:
  ovn::SharedRef owner_;
  ovn::WeakHandle handle_;
};

TEST(ActionPartTask, TheDeadCameraIsMadeAtLoadStepTwoAndHearsDefeatsWhileArmed) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  Defeated enemy;
  // Armed from the start, so that only the absent camera can make the first call do nothing.
  scene->battleState().setDeadCameraArmed(true);
  scene->startDeadCamera(&enemy, 0);  // no dead camera yet: nothing
  scene->beginLoad();
  // Three calls run steps 0, 1 and 2 and leave the index at 3, so step 2 has been done when the
  // camera is looked up.
  for (int step = 0; step < 3; ++step) scene->stepLoad();
  EXPECT_EQ(scene->loadStepIndex(), 3);
  DeadCamera* camera = DeadCamera::getInstance();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->parent(), scene);
  // The camera now exists but the flag is off: the defeat must leave it in state 0. The same call
  // with the flag on moves it to state 1.
  scene->battleState().setDeadCameraArmed(false);
  scene->startDeadCamera(&enemy, 0);
  EXPECT_EQ(camera->state(), 0);
  scene->battleState().setDeadCameraArmed(true);
  scene->startDeadCamera(&enemy, 0);
  EXPECT_EQ(camera->state(), 1);
  camera->update(0.1f);
  EXPECT_TRUE(scene->isDeadCameraActive());
  EXPECT_TRUE(scene->isDeadCameraTarget(&enemy));
  // The camera is a child of the scene and goes with it, while the enemy it targets is still alive
  // on the stack.
  root.destroyChildren();
  EXPECT_EQ(DeadCamera::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask
