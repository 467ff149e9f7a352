// The pause task's step: requests become the active mask at a frame
// boundary once every frozen task is active; while any bit holds, the owner
// and the system tasks are frozen and the effects paused; the release needs
// a resume request for every active bit.
#include "game/stage/pause_task.h"

#include <gtest/gtest.h>

#include "engine/app/root_task.h"
#include "engine/effect/effect_manager.h"
#include "engine/input/controller.h"
#include "engine/input/game_keyboard.h"
#include "engine/input/input_device.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/xemu_pad.h"
#include "tests/engine/app/task_frame.h"

namespace vask {
namespace {

using ovn::TaskBase;

TaskBase* systemTask = nullptr;

void oneSystemTask(TaskBase* (&out)[PauseTask::kSystemTaskCount]) {
  for (TaskBase*& task : out) task = nullptr;
  out[0] = systemTask;
}

class PauseTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::RootTask::create();
    ovn::Controller::create();
    ovn::EffectManager::create(16, 16, 16, false);
    owner_ = new ("Owner") TaskBase(ovn::RootTask::getInstance(), "Owner", 0, 0);
    system_ = new ("System") TaskBase(ovn::RootTask::getInstance(), "System", 0, 0);
    owner_->setFlags(TaskBase::kFlagActive);
    system_->setFlags(TaskBase::kFlagActive);
    systemTask = system_;
    PauseTask::setSystemTasks(&oneSystemTask);
    pause_ = PauseTask::createInstance(owner_);
    ASSERT_NE(pause_, nullptr);
  }
  void TearDown() override {
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    PauseTask::setSystemTasks(nullptr);
    systemTask = nullptr;
    ovn::EffectManager::destroyInstance();
    ovn::Controller::destroy();
    ovn::InputDevice::destroy();
    ovn::XemuPad::destroy();
    ovn::Keyboard::destroy();
    ovn::Mouse::destroy();
    ovn::GameKeyboard::destroy();
  }
  static bool frozen(const TaskBase* task) { return task->hasFlags(TaskBase::kFlagPauseRequest); }
  // Frozen or not: the owner, the system task and the effects together.
  void expectFrozen(bool on) {
    EXPECT_EQ(frozen(owner_), on);
    EXPECT_EQ(frozen(system_), on);
    EXPECT_EQ(ovn::EffectManager::getInstance()->pauseMode(), on);
  }

  TaskBase* owner_ = nullptr;
  TaskBase* system_ = nullptr;
  PauseTask* pause_ = nullptr;
};

TEST_F(PauseTaskTest, ARequestFreezesAtTheSwapAndItsResumeReleases) {
  pause_->requestPause(0x020);
  EXPECT_FALSE(pause_->isPaused());  // not before the step
  expectFrozen(false);
  pause_->postExecute(0.0f);
  EXPECT_TRUE(pause_->isPausedExactly(0x020));
  expectFrozen(true);

  pause_->requestResume(0x020);
  pause_->postExecute(0.0f);
  EXPECT_FALSE(pause_->isPaused());
  EXPECT_EQ(pause_->pauseRequestMask(), 0u);
  EXPECT_EQ(pause_->resumeRequestMask(), 0u);
  expectFrozen(false);

  // Asked for and released in one frame: frozen for no frame.
  pause_->requestPause(0x020);
  pause_->requestResume(0x020);
  pause_->postExecute(0.0f);
  EXPECT_FALSE(pause_->isPaused());
  expectFrozen(false);
}

TEST_F(PauseTaskTest, ARequestWaitsForTheFrozenTasksAndAReleaseForEveryActiveBit) {
  system_->clearFlags(TaskBase::kFlagActive);  // still loading
  pause_->requestPause(0x004);
  pause_->postExecute(0.0f);
  EXPECT_FALSE(pause_->isPaused());
  EXPECT_TRUE(pause_->isPauseRequested(0x004));
  system_->setFlags(TaskBase::kFlagActive);
  pause_->requestPause(0x020);
  pause_->postExecute(0.0f);
  EXPECT_TRUE(pause_->isPausedExactly(0x024));

  pause_->requestResume(0x020);
  pause_->postExecute(0.0f);
  EXPECT_TRUE(pause_->isPausedExactly(0x024));
  expectFrozen(true);
  pause_->requestResume(0x004);
  pause_->postExecute(0.0f);
  EXPECT_FALSE(pause_->isPaused());
  expectFrozen(false);
}

TEST_F(PauseTaskTest, TheScriptBitAloneNeverFreezes) {
  pause_->requestPause(PauseTask::kScriptBit);
  pause_->postExecute(0.0f);
  EXPECT_FALSE(pause_->isPaused());
  EXPECT_TRUE(pause_->isPauseRequested(PauseTask::kScriptBit));
  expectFrozen(false);
  // Its resume while another bit holds clears it alone.
  pause_->requestPause(0x020);
  pause_->postExecute(0.0f);
  pause_->requestResume(PauseTask::kScriptBit);
  pause_->postExecute(0.0f);
  EXPECT_FALSE(pause_->isPauseRequested(PauseTask::kScriptBit));
  EXPECT_TRUE(pause_->isPausedExactly(0x020));
}

TEST_F(PauseTaskTest, EndingOrDestroyingThePauseTaskUnfreezesAtOnce) {
  pause_->requestPause(0x010);
  pause_->postExecute(0.0f);
  expectFrozen(true);
  pause_->end();
  expectFrozen(false);
  EXPECT_EQ(PauseTask::getInstance(), nullptr);
  EXPECT_TRUE(pause_->isDead());

  // A new one is made at once; destroying it while paused unfreezes too.
  PauseTask* next = PauseTask::createInstance(owner_);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, pause_);
  next->requestPause(0x010);
  next->postExecute(0.0f);
  expectFrozen(true);
  next->destroyNow();
  expectFrozen(false);
  EXPECT_EQ(PauseTask::getInstance(), nullptr);
}

// The real frames, with the draw and swap phases on the distribution
// threads: the freeze reaches the owner and the system task at a frame
// boundary and the tree runs their paused variants from the next frame on.
TEST_F(PauseTaskTest, InTheTreesFramesTheFreezeTakesEffectFromTheNextFrame) {
  ovn::startTaskDistThreads();
  ovn::RootTask& root = *ovn::RootTask::getInstance();
  ovn::test::runTaskFrame(root, 1.0f / 30.0f);
  pause_->requestPause(0x020);
  ovn::test::runTaskFrame(root, 1.0f / 30.0f);
  EXPECT_TRUE(pause_->isPausedExactly(0x020));
  EXPECT_FALSE(owner_->isPaused());
  ovn::test::runTaskFrame(root, 1.0f / 30.0f);
  EXPECT_TRUE(owner_->isPaused());
  EXPECT_TRUE(system_->isPaused());

  pause_->requestResume(0x020);
  ovn::test::runTaskFrame(root, 1.0f / 30.0f);
  ovn::test::runTaskFrame(root, 1.0f / 30.0f);
  EXPECT_FALSE(pause_->isPaused());
  EXPECT_FALSE(owner_->isPaused());
  EXPECT_FALSE(system_->isPaused());
  root.destroyNow();
  ovn::releaseTaskDistThreads();
}

}  // namespace
}  // namespace vask
