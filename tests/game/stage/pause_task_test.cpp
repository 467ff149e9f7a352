// The pause task's swap step: requests become the active mask at a frame
// boundary once every frozen task is active; while any bit holds, the owner
// and the system tasks are frozen and the effects held; the release needs a
// resume request for every active bit.
#include "game/stage/pause_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/effect/effect_manager.h"
#include "engine/input/controller.h"
#include "engine/input/game_keyboard.h"
#include "engine/input/input_device.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/xemu_pad.h"
#include "tests/engine/app/task_frame.h"
#include "tests/support/guard/singleton_scope.h"

namespace vask {
namespace {

using ovn::TaskBase;

// Counts its operations; the draw and swap counters are written on the
// distribution threads.
class CountingTask : public TaskBase {
public:
  CountingTask(TaskBase* parent, const char* name) : TaskBase(parent, name, 0, 0) {}
  void execute(float) override { ++executes; }
  void postExecute(float) override { ++postExecutes; }
  void executePaused(float) override { ++pausedExecutes; }
  void postExecutePaused(float) override { ++pausedPostExecutes; }
  void draw(float dt) override {
    ++draws;
    if (dt == 0.0f) ++stillDraws;
  }
  // Reads its own flags, as tasks' swaps do, while the pause task may be
  // deciding about them.
  void swap(float) override {
    ++swaps;
    if (isPaused()) ++pausedSwaps;
  }
  void clear() {
    executes = postExecutes = pausedExecutes = pausedPostExecutes = 0;
    draws = stillDraws = swaps = pausedSwaps = 0;
  }

  int executes = 0;
  int postExecutes = 0;
  int pausedExecutes = 0;
  int pausedPostExecutes = 0;
  std::atomic<int> draws{0};
  std::atomic<int> stillDraws{0};
  std::atomic<int> swaps{0};
  std::atomic<int> pausedSwaps{0};
};

// The six system places: slot 0 (the actor manager) and slot 5 (the camera
// controller) hold tasks; the others are missing and skipped.
TaskBase* systemTask = nullptr;
TaskBase* cameraTask = nullptr;

void twoSystemTasks(TaskBase* (&out)[PauseTask::kSystemTaskCount]) {
  for (TaskBase*& task : out) task = nullptr;
  out[0] = systemTask;
  out[5] = cameraTask;
}

class PauseTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Ended at the scope's end as the tree's tasks leave them: the tree
    // first, the distribution threads, the system tasks' list, then the
    // effects and the input devices the controller made.
    singletons_.ends<ovn::GameKeyboard, ovn::Mouse, ovn::Keyboard, ovn::XemuPad, ovn::InputDevice, ovn::Controller,
                     ovn::EffectManager>();
    singletons_.onEnd([] {
      ovn::releaseTaskDistThreads();
      PauseTask::setSystemTasks(nullptr);
      systemTask = nullptr;
      cameraTask = nullptr;
    });
    ovn::RootTask::create();
    ovn::Controller::create();
    ovn::EffectManager::create(16, 16, 16, false);
    owner_ = new ("Owner") CountingTask(ovn::RootTask::getInstance(), "Owner");
    system_ = new ("System") CountingTask(ovn::RootTask::getInstance(), "System");
    camera_ = new ("Camera") CountingTask(ovn::RootTask::getInstance(), "Camera");
    child_ = new ("Child") CountingTask(system_, "Child");
    other_ = new ("Other") CountingTask(ovn::RootTask::getInstance(), "Other");
    for (TaskBase* task : {static_cast<TaskBase*>(owner_), static_cast<TaskBase*>(system_),
                           static_cast<TaskBase*>(camera_), static_cast<TaskBase*>(child_),
                           static_cast<TaskBase*>(other_)}) {
      task->setFlags(TaskBase::kFlagActive);
    }
    systemTask = system_;
    cameraTask = camera_;
    PauseTask::setSystemTasks(&twoSystemTasks);
    pause_ = PauseTask::createInstance(owner_);
    ASSERT_NE(pause_, nullptr);
  }
  static bool frozen(const TaskBase* task) { return task->hasFlags(TaskBase::kFlagPauseRequest); }
  // Frozen or not: the owner, the system tasks and the effects together.
  bool allFrozen(bool on) const {
    return frozen(owner_) == on && frozen(system_) == on && frozen(camera_) == on &&
           ovn::EffectManager::getInstance()->pauseMode() == on;
  }
  void setReady(bool ready) {
    if (ready) {
      camera_->setFlags(TaskBase::kFlagActive);
    } else {
      camera_->clearFlags(TaskBase::kFlagActive);
    }
  }
  void frame() { ovn::test::runTaskFrame(*ovn::RootTask::getInstance(), 1.0f / 30.0f); }

  ovn::test::SingletonScope singletons_;
  CountingTask* owner_ = nullptr;
  CountingTask* system_ = nullptr;
  CountingTask* camera_ = nullptr;
  CountingTask* child_ = nullptr;
  CountingTask* other_ = nullptr;
  PauseTask* pause_ = nullptr;
};

// One frame of a script: what is asked before the swap step, whether the
// frozen tasks are all active, and the masks after the step.
struct ScriptFrame {
  std::uint32_t pause;
  std::uint32_t resume;
  bool ready;
  std::uint32_t active;
  std::uint32_t requested;
  std::uint32_t resumed;
};
struct Script {
  const char* name;
  std::vector<ScriptFrame> frames;
};

TEST_F(PauseTaskTest, RequestScriptsGiveTheMasksFrameByFrame) {
  const Script scripts[] = {
      {"asked for and released in one frame: frozen for no frame", {{0x020, 0x020, true, 0, 0, 0}}},
      {"a release needs every active bit",
       {{0x004, 0, true, 0x004, 0x004, 0},
        {0x020, 0, true, 0x024, 0x024, 0},
        {0, 0x020, true, 0x024, 0x024, 0x020},
        {0, 0x004, true, 0, 0, 0}}},
      {"a request still waiting is dropped by the release",
       {{0x020, 0, true, 0x020, 0x020, 0},
        {0x008, 0, false, 0x020, 0x028, 0},
        {0, 0x020, false, 0, 0, 0},
        {0, 0, true, 0, 0, 0}}},
      {"a stale resume releases its bit in the step that activates it",
       {{0, 0x010, true, 0, 0, 0x010}, {0, 0, true, 0, 0, 0x010}, {0x010, 0, true, 0, 0, 0}}},
      {"the script bit alone never freezes and stays asked for until a release",
       {{0x001, 0, true, 0, 0x001, 0},
        {0, 0, true, 0, 0x001, 0},
        {0x020, 0, true, 0x020, 0x021, 0},
        {0, 0x020, true, 0, 0, 0}}},
      {"a resume of the script bit while another holds clears only it",
       {{0x001 | 0x020, 0, true, 0x020, 0x021, 0}, {0, 0x001, true, 0x020, 0x020, 0}}},
      {"a bit waits while a frozen task is not active",
       {{0x080, 0, false, 0, 0x080, 0}, {0, 0, false, 0, 0x080, 0}, {0, 0, true, 0x080, 0x080, 0}}},
      {"bits above 0x100 never activate",
       {{0x200 | 0x400 | 0x80000000u, 0, true, 0, 0x80000600u, 0}, {0x100, 0, true, 0x100, 0x80000700u, 0}}},
      {"bits are activated in ascending order in one step",
       {{0x1FE, 0, true, 0x1FE, 0x1FE, 0}, {0, 0x1FE, true, 0, 0, 0}}},
  };
  for (const Script& script : scripts) {
    pause_->destroyNow();
    pause_ = PauseTask::createInstance(owner_);
    ASSERT_NE(pause_, nullptr);
    int index = 0;
    for (const ScriptFrame& f : script.frames) {
      SCOPED_TRACE(testing::Message() << script.name << ", frame " << index++);
      setReady(f.ready);
      if (f.pause) pause_->requestPause(f.pause);
      if (f.resume) pause_->requestResume(f.resume);
      pause_->swapStep();
      EXPECT_EQ(pause_->activeMask(), f.active);
      EXPECT_EQ(pause_->pauseRequestMask(), f.requested);
      EXPECT_EQ(pause_->resumeRequestMask(), f.resumed);
      EXPECT_TRUE(allFrozen(f.active != 0));
    }
  }
}

TEST_F(PauseTaskTest, TheQueriesReadTheMasks) {
  pause_->requestPause(0x020);
  pause_->swapStep();
  EXPECT_TRUE(pause_->isPausedExactly(0x020));
  EXPECT_FALSE(pause_->isPausedByOther(0x020));
  pause_->requestPause(0x100);
  pause_->swapStep();
  EXPECT_TRUE(pause_->isPausedExactly(0x120));
  EXPECT_FALSE(pause_->isPausedExactly(0x020));
  EXPECT_TRUE(pause_->isPausedBy(0x020));
  EXPECT_TRUE(pause_->isPausedByOther(0x020));
  EXPECT_FALSE(pause_->isPausedBy(0x004));
  EXPECT_TRUE(pause_->isPauseRequested(0x100));
  EXPECT_FALSE(pause_->isResumeRequested(0x100));
  pause_->requestResume(0x100);
  EXPECT_TRUE(pause_->isResumeRequested(0x100));
  EXPECT_FALSE(pause_->isResumeRequested(0x020));
}

TEST_F(PauseTaskTest, WithoutTheControllerAReleaseWaits) {
  pause_->requestPause(0x020);
  pause_->swapStep();
  ovn::Controller::destroy();
  pause_->requestResume(0x020);
  pause_->swapStep();
  EXPECT_TRUE(pause_->isPausedExactly(0x020));
  EXPECT_TRUE(allFrozen(true));
  ovn::Controller::create();
  pause_->swapStep();
  EXPECT_FALSE(pause_->isPaused());
  EXPECT_TRUE(allFrozen(false));
}

TEST_F(PauseTaskTest, EndingOrDestroyingThePauseTaskUnfreezesAndEndsTheStepMode) {
  ovn::EffectManager& effects = *ovn::EffectManager::getInstance();
  pause_->requestPause(0x010);
  pause_->swapStep();
  PauseTask::setEffectStepMode(true);
  EXPECT_TRUE(effects.stepMode());
  pause_->end();
  EXPECT_TRUE(allFrozen(false));
  EXPECT_FALSE(effects.stepMode());
  EXPECT_EQ(PauseTask::getInstance(), nullptr);
  EXPECT_EQ(ovn::RootTask::swapEndHook(), nullptr);
  EXPECT_TRUE(pause_->isDead());

  // A new one is made at once, with every mask 0; the ended one's deletion
  // leaves it alone.
  PauseTask* next = PauseTask::createInstance(owner_);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, pause_);
  EXPECT_EQ(next->activeMask() | next->pauseRequestMask() | next->resumeRequestMask(), 0u);
  next->requestPause(0x010);
  PauseTask::setEffectStepMode(true);
  for (int i = 0; i < 4; ++i) frame();  // the ended task is deleted
  EXPECT_EQ(PauseTask::getInstance(), next);
  EXPECT_TRUE(effects.stepMode());
  EXPECT_TRUE(allFrozen(true));

  // Destroying it while paused unfreezes too.
  next->destroyNow();
  EXPECT_TRUE(allFrozen(false));
  EXPECT_FALSE(effects.stepMode());
  EXPECT_EQ(PauseTask::getInstance(), nullptr);
  EXPECT_EQ(ovn::RootTask::swapEndHook(), nullptr);
}

// The real frames, with the draw and swap phases on the distribution
// threads: a pause activated in frame N's swap step makes the frozen tasks
// and their children run their paused variants and draw with a time step
// of 0 from frame N + 1, while their swaps run as usual; a release takes
// effect the same way. A task that is not frozen runs on.
TEST_F(PauseTaskTest, InTheTreesFramesTheFreezeTakesEffectFromTheNextFrame) {
  ovn::startTaskDistThreads();
  frame();
  // Asked for in an execute step of frame N: applied in frame N's swap.
  pause_->requestPause(0x020);
  frame();
  EXPECT_TRUE(pause_->isPausedExactly(0x020));
  EXPECT_FALSE(owner_->isPaused());
  for (CountingTask* task : {owner_, system_, camera_, child_, other_}) task->clear();
  frame();
  frame();
  for (CountingTask* task : {owner_, system_, camera_, child_}) {
    SCOPED_TRACE(task == owner_ ? "owner" : task == child_ ? "child" : "system");
    EXPECT_EQ(task->pausedExecutes, 2);
    EXPECT_EQ(task->pausedPostExecutes, 2);
    EXPECT_EQ(task->executes + task->postExecutes, 0);
    EXPECT_EQ(task->stillDraws.load(), 2);
    EXPECT_EQ(task->swaps.load(), 2);
    EXPECT_EQ(task->pausedSwaps.load(), 2);
  }
  EXPECT_EQ(other_->executes, 2);
  EXPECT_EQ(other_->pausedExecutes, 0);
  EXPECT_EQ(other_->stillDraws.load(), 0);

  pause_->requestResume(0x020);
  frame();
  EXPECT_FALSE(pause_->isPaused());
  for (CountingTask* task : {owner_, system_, camera_, child_}) task->clear();
  frame();
  for (CountingTask* task : {owner_, system_, camera_, child_}) {
    SCOPED_TRACE(task == owner_ ? "owner" : task == child_ ? "child" : "system");
    EXPECT_EQ(task->executes, 1);
    EXPECT_EQ(task->pausedExecutes, 0);
    EXPECT_EQ(task->stillDraws.load(), 0);
  }
}

// Random requests and resumes over 300 frames with the distribution
// threads running and the parallel readers asking the masks: the swap step
// writes the frozen tasks' flags only where no swap runs (TSan checks it),
// and the freeze always follows the active mask.
TEST_F(PauseTaskTest, RandomRequestsOverManyFramesKeepTheFreezeInStep) {
  ovn::startTaskDistThreads();
  std::mt19937 random(213);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    setReady(random() % 4 != 0);
    const std::uint32_t pause = random() % 3 == 0 ? 1u << (random() % 10) : 0u;
    const std::uint32_t resume = random() % 3 == 0 ? 1u << (random() % 10) : 0u;
    if (pause) pause_->requestPause(pause);
    if (resume) pause_->requestResume(resume);
    frame();
    const std::uint32_t active = pause_->activeMask();
    ASSERT_EQ(active & ~0x1FEu, 0u);
    ASSERT_TRUE(allFrozen(active != 0));
    if (random() % 8 == 0) pause_->requestResume(active);
  }
}

}  // namespace
}  // namespace vask
