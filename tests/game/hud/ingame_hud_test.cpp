// The game services the system tasks drive: the scene effect area and the
// sound manager created by the top-priority task, and the in-game HUD, the
// pause task, the actor effect service and the sound manager running in the
// parallel phase. What they do in that phase joins them with their Parts;
// today these tests pin their creation, their place in the tree and a clean
// run of frames on the distribution threads.

#include "game/hud/d2a_ingame_hud.h"

#include <gtest/gtest.h>

#include "engine/app/root_task.h"
#include "engine/app/top_priority_task.h"
#include "game/actor/actor_effect.h"
#include "game/sound/sound_manager.h"
#include "game/stage/pause_task.h"
#include "game/stage/scene_effect_area.h"
#include "tests/engine/app/task_frame.h"

namespace vask {
namespace {

void createSceneEffectArea(ovn::TaskBase* parent) { SceneEffectArea::createInstance(parent); }
void createSoundManager(ovn::TaskBase* parent) { SoundManager::createInstance(parent); }

class GameServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::startTaskDistThreads();
    root_ = ovn::RootTask::create();
    tasks_.createSceneEffectArea = &createSceneEffectArea;
    tasks_.createSoundManager = &createSoundManager;
    ovn::TopPriorityTask::setGameTasks(&tasks_);
  }
  void TearDown() override {
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    ovn::releaseTaskDistThreads();
    ovn::TopPriorityTask::setGameTasks(nullptr);
  }
  void frame(float dt) { ovn::test::runTaskFrame(*root_, dt); }

  ovn::RootTask* root_ = nullptr;
  ovn::TopPriorityTask::GameTasks tasks_;
};

TEST_F(GameServicesTest, SystemTasksJoinTheTreeAndRunInTheParallelPhase) {
  ovn::TopPriorityTask* top = ovn::TopPriorityTask::create(root_);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(SceneEffectArea::getInstance(), nullptr);
  EXPECT_EQ(top->firstChild()->nextSibling(), SceneEffectArea::getInstance());
  EXPECT_EQ(SoundManager::getInstance(), nullptr);
  ASSERT_NE(D2AIngameHUD::createInstance(root_), nullptr);
  ASSERT_NE(PauseTask::createInstance(top), nullptr);
  EXPECT_EQ(PauseTask::getInstance()->parent(), root_);
  ASSERT_NE(ActorEffect::create(root_), nullptr);

  for (int i = 0; i < 30; ++i) frame(1.0f / 30.0f);
  ASSERT_NE(SoundManager::getInstance(), nullptr);  // made by the first execute
  EXPECT_EQ(SoundManager::getInstance()->parent(), top);
  EXPECT_TRUE(D2AIngameHUD::getInstance()->isActive());
  EXPECT_FALSE(PauseTask::getInstance()->isPaused());

  root_->destroyNow();
  EXPECT_EQ(D2AIngameHUD::getInstance(), nullptr);
  EXPECT_EQ(PauseTask::getInstance(), nullptr);
  EXPECT_EQ(ActorEffect::getInstance(), nullptr);
  EXPECT_EQ(SoundManager::getInstance(), nullptr);
  EXPECT_EQ(SceneEffectArea::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask
