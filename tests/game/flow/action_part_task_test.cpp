// The battle scene task as far as it is built: one instance while it
// lives, its freeze word, and slow motion read from the game timer.
#include "game/flow/action_part_task.h"

#include <gtest/gtest.h>

#include "engine/app/timer.h"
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

}  // namespace
}  // namespace vask
