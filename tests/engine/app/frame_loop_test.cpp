#include "engine/app/frame_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/app/thread_manager.h"
#include "engine/app/timer.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"
#include "engine/core/thread.h"
#include "engine/diag/system_info.h"
#include "engine/model/model_draw.h"
#include "engine/online/steam_achievement.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "platform/clock/clock.h"
#include "platform/store/store.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

constexpr std::int64_t kMs = 1000000;  // nanoseconds

// ---- Pacing --------------------------------------------------------------------------

class PacingTest : public ::testing::Test {
protected:
  void SetUp() override {
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
    Timer::create(30);
  }
  void TearDown() override {
    Timer::destroy();
    platform::clock::setManual(wasManual_);
  }

private:
  bool wasManual_ = false;
};

TEST_F(PacingTest, WithoutTheCapFramesRunBackToBack) {
  const std::int64_t before = platform::clock::nowNs();
  for (int i = 0; i < 10; ++i) paceFrame(false);
  EXPECT_EQ(platform::clock::nowNs(), before);  // nothing slept
}

TEST_F(PacingTest, WithTheCapAFrameStartsOnlyAfterAFullPeriod) {
  paceFrame(true);  // the period that began at creation
  const std::int64_t start = platform::clock::nowNs();
  paceFrame(true);
  // 33,333 us left: sleep 31,249 us (32 ms, rounded up to whole ms), then
  // 1,333 us left: sleep 1,249 us (2 ms); then the period has passed.
  EXPECT_EQ(platform::clock::nowNs() - start, 34 * kMs);
}

// ---- The headless frame loop ----------------------------------------------------------

constexpr int kFrames = 300;
constexpr int kTaskCount = 1000;  // tasks in the tree below RootTask
constexpr std::int64_t kFrameNs = 20 * kMs;

struct TaskCounts {
  int executes = 0;
  int draws = 0;
  int swaps = 0;
  float lastExecuteDt = -1.0f;
};

// Render-side facts seen by the tasks: every read races with no writer that
// is not ordered by the frame's semaphores and events, except the render
// thread's counter, which is atomic.
std::atomic<int> handOffViolations{0};
std::atomic<int> frameNumber{0};

// Checks where the render thread stands as a task sees it.
void checkHandOff(bool inSwap) {
  const std::uint32_t submitted = submittedFrameCount.load();
  const std::uint32_t rendered = renderedFrameCount.load();
  // One frame in flight at most; in the swap phase the render thread is idle.
  if (submitted - rendered > (inSwap ? 0u : 1u)) handOffViolations.fetch_add(1);
}

class FrameCountingTask : public TaskBase {
public:
  FrameCountingTask(TaskBase* parent, TaskCounts* counts) : TaskBase(parent, "FrameCountingTask", 0, 0), counts_(counts) {}
  void execute(float dt) override {
    ++counts_->executes;
    counts_->lastExecuteDt = dt;
  }
  void draw(float) override {
    ++counts_->draws;
    checkHandOff(false);
  }
  void swap(float) override {
    ++counts_->swaps;
    checkHandOff(true);
  }

private:
  TaskCounts* counts_;
};

// The first task: counts frames, moves the manual clock by one frame's time,
// and closes the window after the last frame, as the window procedure would.
class FrameCounterTask : public FrameCountingTask {
public:
  using FrameCountingTask::FrameCountingTask;
  void execute(float dt) override {
    FrameCountingTask::execute(dt);
    // MainThread records frame N while the render thread may still draw
    // frame N-1: N-1 submitted, N-1 or N-2 rendered.
    const int frame = frameNumber.fetch_add(1) + 1;
    if (static_cast<int>(submittedFrameCount.load() - submittedAtStart_) != frame - 1) handOffViolations.fetch_add(1);
    platform::clock::advanceNs(kFrameNs);
    if (frame == kFrames) GraphicsDevice::getInstance()->quitRequested_.store(1);
  }
  static std::uint32_t submittedAtStart_;
};
std::uint32_t FrameCounterTask::submittedAtStart_ = 0;

void appRunThread(void*) { frameLoop(); }

// The frame loop on its own thread as the entry point runs it, until it ends.
std::unique_ptr<thread::Thread> runFrameLoop() {
  thread::ThreadDescription description;
  description.entry = &appRunThread;
  description.stackSize = 0x40000;
  description.priority = 2;
  auto appRun = std::make_unique<thread::Thread>("AppRunThread", description);
  appRun->join();
  return appRun;
}

// A store completion that posts itself again while the test pumps: it runs
// once per frame, on the frame loop's thread.
std::atomic<bool> storePumping{false};
std::atomic<int> storePumps{0};
std::atomic<std::uint32_t> storePumpThread{0};
void pumpOncePerFrame() {
  if (!storePumping.load()) return;
  storePumps.fetch_add(1);
  storePumpThread.store(thread::currentThreadId());
  platform::store::postCompletion(&pumpOncePerFrame);
}

// The services the frame loop drives, made as the application makes them;
// the tear-down takes down whatever the test left standing (also after a
// failed assertion), drains the store completion the pump left posted and
// gives the engine clock back.
class HeadlessFrameLoop : public ::testing::Test {
protected:
  void SetUp() override {
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
    Loader::create();
    GraphicsDevice::create();
    RenderManager::create();
    ModelDraw::create(false);
    ASSERT_TRUE(ModelDraw::getInstance()->initCommandBuffer(0x1000));
    Font::create();
    Timer::create(30);
    jux::userservice::SteamAchievement::createInstance();
  }
  void TearDown() override {
    setFrameLoopOptions(FrameLoopOptions());
    storePumping.store(false);
    platform::store::runCallbacks();
    destroySystemThreads();
    jux::userservice::SteamAchievement::destroyInstance();
    Timer::destroy();
    Font::destroy();
    ModelDraw::destroy();
    RenderManager::destroy();
    GraphicsDevice::destroy();
    Loader::destroy();
    platform::clock::setManual(wasManual_);
  }

private:
  bool wasManual_ = false;
};

TEST_F(HeadlessFrameLoop, ThreeHundredFramesShutDownCleanly) {
  FrameCounterTask::submittedAtStart_ = submittedFrameCount.load();
  const std::uint32_t renderedAtStart = renderedFrameCount.load();
  handOffViolations.store(0);
  frameNumber.store(0);

  ASSERT_TRUE(createSystemThreads());
  EXPECT_TRUE(Loader::getInstance()->ioThreadPresent());
  RootTask* root = RootTask::getInstance();
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(areTaskDistThreadsRunning());

  // A tree of 1,000 tasks: 10 branches of 1 + 99 leaves; the first branch
  // counts the frames.
  std::vector<TaskCounts> counts(kTaskCount);
  int next = 0;
  for (int branch = 0; branch < 10; ++branch) {
    TaskBase* parent = branch == 0 ? static_cast<TaskBase*>(new ("FrameCounterTask")
                                                                FrameCounterTask(root, &counts[next++]))
                                   : new ("FrameCountingTask") FrameCountingTask(root, &counts[next++]);
    for (int leaf = 0; leaf < 99; ++leaf) new ("FrameCountingTask") FrameCountingTask(parent, &counts[next++]);
  }
  ASSERT_EQ(next, kTaskCount);

  storePumps.store(0);
  storePumping.store(true);
  platform::store::postCompletion(&pumpOncePerFrame);
  ThreadManager::getInstance()->start();
  auto appRun = runFrameLoop();

  // The loop ended after the frame that closed the window, with every frame
  // swapped and submitted; the render thread is at most one frame behind.
  EXPECT_EQ(frameNumber.load(), kFrames);
  EXPECT_EQ(handOffViolations.load(), 0);
  EXPECT_EQ(submittedFrameCount.load() - FrameCounterTask::submittedAtStart_, static_cast<std::uint32_t>(kFrames));
  EXPECT_GE(renderedFrameCount.load() - renderedAtStart, static_cast<std::uint32_t>(kFrames - 1));
  for (const TaskCounts& c : counts) {
    ASSERT_EQ(c.executes, kFrames);
    ASSERT_EQ(c.draws, kFrames);
    ASSERT_EQ(c.swaps, kFrames);
  }
  // Frames are 20 ms of the manual clock apart; the game delta follows.
  EXPECT_NEAR(counts[0].lastExecuteDt, 0.02f, 1e-6f);
  // The render manager starts at the slot of the process-wide frame count.
  EXPECT_EQ(RenderManager::getInstance()->frameSlot(), submittedFrameCount.load() % 3);
  EXPECT_EQ(ModelDraw::getInstance()->slotIndex(), kFrames % 3);
  EXPECT_EQ(SystemInfo::getInstance()->frameInterval(), 20000u);
  EXPECT_TRUE(jux::userservice::SteamAchievement::getInstance()->isIgnoringUnlocks());
  EXPECT_EQ(storePumps.load(), kFrames);
  EXPECT_EQ(storePumpThread.load(), appRun->id());

  destroySystemThreads();
  // MainThread ran its frame once more, with delta 0, while the tree existed.
  EXPECT_EQ(counts[0].executes, kFrames + 1);
  EXPECT_EQ(counts[kTaskCount - 1].executes, kFrames + 1);
  EXPECT_EQ(counts[0].lastExecuteDt, 0.0f);
  EXPECT_EQ(counts[0].swaps, kFrames);
  EXPECT_EQ(RootTask::getInstance(), nullptr);
  EXPECT_FALSE(areTaskDistThreadsRunning());
  EXPECT_EQ(ThreadManager::getInstance(), nullptr);
  EXPECT_EQ(SystemInfo::getInstance(), nullptr);
  // The loader threads are stopped and joined; the loader reads for itself.
  EXPECT_FALSE(Loader::getInstance()->ioThreadPresent());
}

// Deterministic frames: a file asked for in one frame is loaded when the
// next begins, every frame lasts 1/30 s however the clock moves, the hook
// sees each frame first, and the loop ends by itself at the frame count.
struct FixedStepSeen {
  std::vector<std::uint64_t> hookFrames;
  std::vector<float> deltas;
  std::vector<LoadState> states;  // of the file, from the frame that asked for it
  std::uint32_t hookThread = 0;
};
FixedStepSeen fixedStepSeen;

void recordFrameStart(std::uint64_t frame) {
  fixedStepSeen.hookFrames.push_back(frame);
  fixedStepSeen.hookThread = thread::currentThreadId();
}

class LoadingTask : public TaskBase {
public:
  explicit LoadingTask(TaskBase* parent) : TaskBase(parent, "LoadingTask", 0, 0) {}
  void execute(float dt) override {
    fixedStepSeen.deltas.push_back(dt);
    // The clock runs 50 ms or nothing a frame: the frames last 1/30 s anyway.
    platform::clock::advanceNs(fixedStepSeen.deltas.size() % 2 ? 50 * kMs : 0);
    if (fixedStepSeen.deltas.size() == 3) handle_.load("asked.bin", 0);
    if (fixedStepSeen.deltas.size() >= 3) fixedStepSeen.states.push_back(handle_.getState());
  }

private:
  LH_Binary handle_;
};

TEST_F(HeadlessFrameLoop, FixedStepFramesLoadInLockstepAndEndAtTheirCount) {
  test::TempDirectory folder;
  ASSERT_TRUE(folder.writeFile("asked.bin", "bytes"));
  test::CurrentDirectoryScope cwd(folder.path());
  ASSERT_TRUE(cwd.entered());
  fixedStepSeen = FixedStepSeen();
  FrameLoopOptions options;
  options.fixedStep = true;
  options.frames = 12;
  options.frameStart = &recordFrameStart;
  setFrameLoopOptions(options);

  ASSERT_TRUE(createSystemThreads());
  new ("LoadingTask") LoadingTask(RootTask::getInstance());
  ThreadManager::getInstance()->start();
  auto appRun = runFrameLoop();

  EXPECT_EQ(GraphicsDevice::getInstance()->quitRequested_.load(), 1);
  EXPECT_EQ(fixedStepSeen.hookFrames, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(fixedStepSeen.hookThread, appRun->id());
  ASSERT_EQ(fixedStepSeen.deltas.size(), 12u);
  for (float dt : fixedStepSeen.deltas) EXPECT_FLOAT_EQ(dt, 1.0f / 30.0f);
  ASSERT_GE(fixedStepSeen.states.size(), 2u);
  EXPECT_EQ(fixedStepSeen.states[0], LOAD_STATE_QUEUED);
  EXPECT_EQ(fixedStepSeen.states[1], LOAD_STATE_READY);
  EXPECT_TRUE(Loader::getInstance()->isLockstep());
}

}  // namespace
}  // namespace ovn
