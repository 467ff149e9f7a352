// The battle scene task's own state: one instance while it lives, its
// freeze word, slow motion read from the game timer, the team masks and the
// defeat camera. The battle itself (start, messages, result, record) is in
// battle_scene_test.cpp.
#include "game/flow/action_part_task.h"

#include <gtest/gtest.h>

#include "engine/app/timer.h"
#include "game/camera/dead_camera.h"
#include "game/flow/sequence_param.h"

namespace vask {
namespace {

TEST(ActionPartTask, IsTheInstanceWhileItLives) {
  EXPECT_EQ(ActionPartTask::createInstance(nullptr, ActionPartSequenceParam()), nullptr);
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(ActionPartTask::getInstance(), scene);
  EXPECT_EQ(StageSequenceBase::getInstance(), scene);
  root.destroyChildren();
  EXPECT_EQ(ActionPartTask::getInstance(), nullptr);
  EXPECT_EQ(StageSequenceBase::getInstance(), nullptr);
}

TEST(ActionPartTask, FreezeBitsAreSetAndClearedApart) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  EXPECT_EQ(scene->getFreezeWord(), 0u);
  scene->setFreezeBits(ActionPartTask::kFreezeSpecialAttack);
  scene->setFreezeBits(ActionPartTask::kFreezeActorEvent);
  scene->clearFreezeBits(ActionPartTask::kFreezeSpecialAttack);
  EXPECT_EQ(scene->getFreezeWord(), ActionPartTask::kFreezeActorEvent);
  root.destroyChildren();
}

TEST(ActionPartTask, SlowMotionIsTheTimersSlowDown) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  EXPECT_FALSE(scene->isSlowMotion());
  EXPECT_EQ(scene->getSlowMotionFactor(), 1.0f);
  ovn::Timer::create(30);
  ovn::Timer* timer = ovn::Timer::getInstance();
  timer->slowDownActive_ = true;
  timer->timeScale_ = 0.25f;
  EXPECT_TRUE(scene->isSlowMotion());
  EXPECT_EQ(scene->getSlowMotionFactor(), 0.25f);
  ovn::Timer::destroy();
  root.destroyChildren();
}

TEST(ActionPartTask, TeamMaskIsTheAllyMaskForThePlayersTeamOnly) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  EXPECT_EQ(scene->getTeam(), 0);
  EXPECT_EQ(scene->getTeamMask(0), 1);
  EXPECT_EQ(scene->getTeamMask(1), 0);
  EXPECT_EQ(scene->getTeamMask(-1), 0);
  root.destroyChildren();
}

// An enemy that may be framed.
class Defeated final : public DeadCameraActor {
public:
  Defeated() {
    ovn::makeShared(owner_, this, [](void*) {});
    owner_.weakHandle(handle_);
  }
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  State getDeadCameraState() const override {
    State state;
    state.kindId = 500;
    state.flags = 0x400;
    return state;
  }
  bool getDeadCameraNode(std::uint32_t, ovn::math::Vector4&) override { return false; }

private:
  ovn::SharedRef owner_;
  ovn::WeakHandle handle_;
};

TEST(ActionPartTask, TheDeadCameraIsMadeAtLoadStepTwoAndHearsDefeatsWhileArmed) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActionPartTask* scene = ActionPartTask::createInstance(&root, ActionPartSequenceParam());
  Defeated enemy;
  scene->setDeadCameraArmed(true);
  scene->startDeadCamera(&enemy, 0);  // no dead camera yet: nothing
  scene->beginLoad();
  for (int step = 0; step < 3; ++step) scene->stepLoad();
  EXPECT_EQ(scene->loadStepIndex(), 3);
  DeadCamera* camera = DeadCamera::getInstance();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->parent(), scene);
  scene->setDeadCameraArmed(false);
  scene->startDeadCamera(&enemy, 0);
  EXPECT_EQ(camera->state(), 0);
  scene->setDeadCameraArmed(true);
  scene->startDeadCamera(&enemy, 0);
  EXPECT_EQ(camera->state(), 1);
  camera->update(0.1f);
  EXPECT_TRUE(scene->isDeadCameraActive());
  EXPECT_TRUE(scene->isDeadCameraTarget(&enemy));
  root.destroyChildren();
  EXPECT_EQ(DeadCamera::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask
