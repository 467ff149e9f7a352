#include "engine/app/root_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/thread.h"
#include "engine/render/draw/draw_helper.h"
#include "tests/engine/app/task_frame.h"
#include "tests/support/bounded_wait.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace ovn {
namespace {

// Counts the phase calls it receives; draw and swap may run on the
// distribution threads, at the same time as other tasks.
class CountingTask : public TaskBase {
public:
  explicit CountingTask(TaskBase* parent, bool answer = true)
      : TaskBase(parent, "CountingTask", 0, 0), answer_(answer) {}

  bool query() override { return answer_; }
  void execute(float) override {
    ++executes;
    executeOnCaller = executeOnCaller && thread::currentThreadId() == callerId;
  }
  void postExecute(float) override { ++postExecutes; }
  void draw(float dt) override {
    ++draws;
    lastDrawDt.store(dt);
    record(drawThread);
  }
  void swap(float) override {
    ++swaps;
    record(swapThread);
  }

  static std::uint32_t callerId;
  bool answer_;
  int executes = 0;  // MainThread only
  int postExecutes = 0;
  bool executeOnCaller = true;
  std::atomic<int> draws{0};
  std::atomic<int> swaps{0};
  std::atomic<float> lastDrawDt{0.0f};
  std::atomic<std::uint32_t> drawThread{0};
  std::atomic<std::uint32_t> swapThread{0};

private:
  static void record(std::atomic<std::uint32_t>& where) { where.store(thread::currentThreadId()); }
};
std::uint32_t CountingTask::callerId = 0;

class RootTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    CountingTask::callerId = thread::currentThreadId();
    startTaskDistThreads();
    root_ = RootTask::create();
  }
  void TearDown() override {
    if (RootTask::getInstance()) RootTask::getInstance()->destroyNow();
    releaseTaskDistThreads();
  }

  // One frame as MainThread and the swap step drive it.
  void frame(float dt) { test::runTaskFrame(*root_, dt); }

  CountingTask* add(TaskBase* parent, bool answer = true) {
    auto* task = new ("CountingTask") CountingTask(parent, answer);
    tasks_.push_back(task);
    return task;
  }

  RootTask* root_ = nullptr;
  std::vector<CountingTask*> tasks_;
};

TEST_F(RootTaskTest, RootIsOneParentlessInstanceDistributingDrawAndSwap) {
  EXPECT_EQ(RootTask::create(), root_);
  EXPECT_EQ(RootTask::getInstance(), root_);
  EXPECT_TRUE(root_->isRoot());
  EXPECT_EQ(root_->parallelMask(), 24u);
  EXPECT_TRUE(root_->hasFlags(TaskBase::kFlagDetached));
  EXPECT_FALSE(root_->isActive());
  root_->controlQuery();
  EXPECT_TRUE(root_->isActive());
  root_->controlExecute(0.1f);
  EXPECT_TRUE(root_->hasFlags(TaskBase::kFlagRootExecuted));
  root_->destroyNow();
  EXPECT_EQ(RootTask::getInstance(), nullptr);
}

TEST_F(RootTaskTest, EveryActiveTaskDrawsAndSwapsOncePerFrameOnTheDistributionThreads) {
  // A tree three levels deep under the root.
  for (int i = 0; i < 6; ++i) {
    CountingTask* top = add(root_);
    for (int j = 0; j < 5; ++j) {
      CountingTask* middle = add(top);
      for (int k = 0; k < 4; ++k) add(middle);
    }
  }
  constexpr int kFrames = 20;
  for (int f = 0; f < kFrames; ++f) frame(1.0f / 30.0f);

  std::set<std::uint32_t> drawThreads;
  for (CountingTask* task : tasks_) {
    EXPECT_EQ(task->executes, kFrames);
    EXPECT_EQ(task->postExecutes, kFrames);
    EXPECT_TRUE(task->executeOnCaller);
    EXPECT_EQ(task->draws.load(), kFrames);
    EXPECT_EQ(task->swaps.load(), kFrames);
    EXPECT_FLOAT_EQ(task->lastDrawDt.load(), 1.0f / 30.0f);
    EXPECT_NE(task->drawThread.load(), CountingTask::callerId);
    EXPECT_NE(task->swapThread.load(), CountingTask::callerId);
    drawThreads.insert(task->drawThread.load());
    drawThreads.insert(task->swapThread.load());
  }
  EXPECT_LE(drawThreads.size(), 2u);
  EXPECT_EQ(root_->parallelPhase(), TaskBase::kPhaseSwap);
}

// The swap-end hook runs once a frame on the swap control's thread, after
// every task's swap of that frame, and no longer once removed.
TEST_F(RootTaskTest, TheSwapEndHookRunsOnceAfterEverySwapOfTheFrame) {
  struct Hook final : RootTask::SwapEndHook {
    std::vector<CountingTask*> tasks;
    int calls = 0;
    int swapsSeen = 0;
    std::uint32_t thread = 0;
    void afterSwap(float) override {
      ++calls;
      for (const CountingTask* task : tasks) swapsSeen += task->swaps.load();
      thread = thread::currentThreadId();
    }
  } hook;
  for (int i = 0; i < 8; ++i) add(add(root_));
  hook.tasks = tasks_;
  RootTask::setSwapEndHook(&hook);
  frame(1.0f / 30.0f);
  frame(1.0f / 30.0f);
  RootTask::setSwapEndHook(nullptr);
  frame(1.0f / 30.0f);
  EXPECT_EQ(hook.calls, 2);
  // Frame 1 saw 16 swaps, frame 2 saw 32.
  EXPECT_EQ(hook.swapsSeen, 16 + 32);
  EXPECT_EQ(hook.thread, CountingTask::callerId);
}

TEST_F(RootTaskTest, DistributedPhaseSkipsUnqualifiedDirectChildrenButRunsTheirActiveChildren) {
  CountingTask* suspended = add(root_);
  CountingTask* underSuspended = add(suspended);
  CountingTask* inactive = add(root_, false);
  CountingTask* underInactive = add(inactive);
  CountingTask* parent = add(root_);
  CountingTask* suspendedBelow = add(parent);
  CountingTask* hiddenBelow = add(suspendedBelow);
  CountingTask* sibling = add(parent);
  CountingTask* dead = add(root_);
  CountingTask* underDead = add(dead);
  frame(0.1f);  // everything answers its query, except `inactive`
  suspended->suspend();
  suspendedBelow->suspend();
  dead->kill();
  for (CountingTask* task : tasks_) {
    task->draws = 0;
    task->swaps = 0;
    task->executes = 0;
  }
  frame(0.1f);

  struct Case {
    CountingTask* task;
    int draws;
    int executes;
  };
  const Case cases[] = {
      {suspended, 0, 0},      {underSuspended, 1, 0},  // in order, a suspended subtree is skipped
      {inactive, 0, 0},       {underInactive, 1, 0},
      {parent, 1, 1},         {suspendedBelow, 0, 0},  {hiddenBelow, 0, 0},  // below the direct children
      {sibling, 1, 1},        {dead, 0, 0},
      {underDead, 1, 0},  // a dead direct child is skipped when taken, its live children still run
  };
  for (const Case& c : cases) {
    const auto index = &c - cases;
    EXPECT_EQ(c.task->draws.load(), c.draws) << "case " << index;
    EXPECT_EQ(c.task->swaps.load(), c.draws) << "case " << index;
    EXPECT_EQ(c.task->executes, c.executes) << "case " << index;
  }
}

TEST_F(RootTaskTest, EmptyTreeStillRunsADistributedPhase) {
  for (int f = 0; f < 50; ++f) {
    EXPECT_TRUE(root_->controlDraw(0.1f));
    EXPECT_TRUE(root_->controlSwap(0.1f));
  }
  frame(0.1f);
  EXPECT_EQ(root_->parallelPhase(), TaskBase::kPhaseSwap);
}

// Two tasks whose draws wait for each other: they can only both finish when
// the two distribution threads run them at the same time.
class RendezvousTask : public TaskBase {
public:
  RendezvousTask(TaskBase* parent, thread::Event* mine, thread::Event* other)
      : TaskBase(parent, "RendezvousTask", 0, 0), mine_(mine), other_(other) {}
  void draw(float) override {
    slot = DrawHelper::threadSlot();
    other_->set();
    met = mine_->wait(10 * 1000 * 1000) == thread::Event::kSignalled;
  }
  std::atomic<std::uint32_t> slot{99};
  std::atomic<bool> met{false};

private:
  thread::Event* mine_;
  thread::Event* other_;
};

TEST_F(RootTaskTest, TwoDistributionThreadsRunSideBySideEachOnItsOwnDrawSlot) {
  thread::Event eventA(nullptr, true, false);
  thread::Event eventB(nullptr, true, false);
  auto* a = new ("RendezvousTask") RendezvousTask(root_, &eventA, &eventB);
  auto* b = new ("RendezvousTask") RendezvousTask(root_, &eventB, &eventA);
  root_->controlQuery();
  root_->controlDraw(0.1f);
  EXPECT_TRUE(a->met.load());
  EXPECT_TRUE(b->met.load());
  EXPECT_EQ(std::set<std::uint32_t>({a->slot.load(), b->slot.load()}), (std::set<std::uint32_t>{0, 1}));
}

// A swap that hands over the frame's number only once the later task has
// read (it runs beside this one) or waits for this swap to end.
class PublishingTask : public TaskBase {
public:
  PublishingTask(TaskBase* parent, std::atomic<int>* value, const std::atomic<bool>* read)
      : TaskBase(parent, "PublishingTask", 0, 0), value_(value), read_(read) {}
  bool query() override { return true; }
  void swap(float) override {
    while (!read_->load() && distributedItemsWaiting() == 0) std::this_thread::yield();
    value_->store(++frames_);
  }

private:
  std::atomic<int>* value_;
  const std::atomic<bool>* read_;
  int frames_ = 0;
};

// Reads in its swap what the earlier task's swap hands over.
class ReadingTask : public TaskBase {
public:
  ReadingTask(TaskBase* parent, const std::atomic<int>* value, std::atomic<bool>* read)
      : TaskBase(parent, "ReadingTask", kOptionSwapAfterEarlier, 0), value_(value), read_(read) {}
  bool query() override { return true; }
  void swap(float) override {
    seen.push_back(value_->load());
    read_->store(true);
  }
  std::vector<int> seen;

private:
  const std::atomic<int>* value_;
  std::atomic<bool>* read_;
};

TEST_F(RootTaskTest, ASwapAfterTheEarlierTasksReadsWhatTheirSwapsHandOverEveryFrame) {
  std::atomic<int> value{0};
  std::atomic<bool> read{false};
  new ("PublishingTask") PublishingTask(root_, &value, &read);
  auto* reader = new ("ReadingTask") ReadingTask(root_, &value, &read);
  root_->controlQuery();
  for (int f = 0; f < 3; ++f) {
    read.store(false);
    root_->controlSwap(0.1f);
    EXPECT_EQ(distributedItemsWaiting(), 0u);
  }
  EXPECT_EQ(reader->seen, (std::vector<int>{1, 2, 3}));
}

// Draws one value from the process-wide generator in its draw. The first
// of a pair lets the second draw first (it waits until the second has drawn
// or waits for it to end); the second draws as soon as it runs.
class RandomDrawTask : public TaskBase {
public:
  RandomDrawTask(TaskBase* parent, std::atomic<bool>* secondDrew, bool first)
      : TaskBase(parent, "RandomDrawTask", 0, 0), secondDrew_(secondDrew), first_(first) {}
  void draw(float) override {
    if (first_) {
      met = test::eventually([this] { return secondDrew_->load() || distributedItemsWaiting() > 0; });
      drawn = randomInt(1000);
    } else {
      drawn = randomInt(1000);
      secondDrew_->store(true);
    }
  }
  std::atomic<std::int32_t> drawn{-1};
  std::atomic<bool> met{true};

private:
  std::atomic<bool>* secondDrew_;
  bool first_;
};

// The draws of a distributed phase take the process-wide sequence in the
// serial walk's order whichever thread draws first, so what a frame draws
// does not follow the threads' timing: the second item, ready first, waits
// for the first to end.
TEST_F(RootTaskTest, DistributedItemsDrawFromTheSharedGeneratorInTheSerialWalksOrder) {
  std::atomic<bool> secondDrew{false};
  auto* first = new ("RandomDrawTask") RandomDrawTask(root_, &secondDrew, true);
  auto* second = new ("RandomDrawTask") RandomDrawTask(root_, &secondDrew, false);
  const std::uint32_t seedBefore = randomSeed.load();
  setRandomSeed(77);
  std::uint32_t state = 77;
  const std::int32_t expectedFirst = randomInt(&state, 1000);
  const std::int32_t expectedSecond = randomInt(&state, 1000);
  root_->controlQuery();
  root_->controlDraw(0.1f);
  EXPECT_TRUE(first->met.load());
  EXPECT_EQ(first->drawn.load(), expectedFirst);
  EXPECT_EQ(second->drawn.load(), expectedSecond);
  EXPECT_EQ(randomSeed.load(), state);
  randomSeed.store(seedBefore);
}

class DeletionWatch : public TaskBase {
public:
  DeletionWatch(TaskBase* parent, int* deletedInFrame, const int* frame)
      : TaskBase(parent, "DeletionWatch", 0, 0), deletedInFrame_(deletedInFrame), frame_(frame) {}
  ~DeletionWatch() override { *deletedInFrame_ = *frame_; }

private:
  int* deletedInFrame_;
  const int* frame_;
};

TEST_F(RootTaskTest, TaskKilledDuringAFrameIsDeletedTwoFramesLater) {
  int currentFrame = 0;
  int deletedInFrame = -1;
  auto* watched = new ("DeletionWatch") DeletionWatch(root_, &deletedInFrame, &currentFrame);
  frame(0.1f);
  currentFrame = 1;
  root_->controlQuery();
  root_->controlExecute(0.1f);
  watched->kill();  // during frame 1, before its delete pass
  root_->controlPostExecute(0.1f);
  root_->controlDraw(0.1f);
  root_->controlSwap(0.1f);
  root_->controlDeleteTask();
  for (currentFrame = 2; currentFrame <= 4 && deletedInFrame < 0; ++currentFrame) frame(0.1f);
  EXPECT_EQ(deletedInFrame, 3);
  EXPECT_EQ(root_->firstChild(), nullptr);
}

class CameraProbe final : public RootTask::CameraControllerHook {
public:
  explicit CameraProbe(CountingTask* watched) : watched_(watched) {}
  void updateFrame(float dt) override {
    ++updates;
    lastDt = dt;
    drawsBeforeUpdate = watched_->draws.load();
  }
  int updates = 0;
  float lastDt = 0.0f;
  int drawsBeforeUpdate = -1;

private:
  CountingTask* watched_;
};

TEST_F(RootTaskTest, CameraControllerUpdatesBeforeTheDrawPhaseWhileInstalled) {
  CountingTask* task = add(root_);
  CameraProbe camera(task);
  RootTask::setCameraController(&camera);
  EXPECT_EQ(RootTask::cameraController(), &camera);
  root_->controlDraw(0.25f);  // the root is not active yet: the camera still updates
  EXPECT_EQ(camera.updates, 1);
  frame(0.5f);
  EXPECT_EQ(camera.updates, 2);
  EXPECT_FLOAT_EQ(camera.lastDt, 0.5f);
  EXPECT_EQ(camera.drawsBeforeUpdate, 0);
  EXPECT_EQ(task->draws.load(), 1);
  RootTask::setCameraController(nullptr);
  frame(0.5f);
  EXPECT_EQ(camera.updates, 2);
}

TEST_F(RootTaskTest, PausedRootChildDrawsWithZeroDelta) {
  CountingTask* paused = add(root_);
  CountingTask* below = add(paused);
  frame(0.1f);
  paused->setFlag100(true);
  frame(0.1f);
  EXPECT_EQ(paused->lastDrawDt.load(), 0.0f);
  EXPECT_EQ(below->lastDrawDt.load(), 0.0f);
  EXPECT_EQ(paused->executes, 1);  // executePaused from the second frame on
  // The root's own pause mirror stops its execute and post-execute controls.
  root_->setFlags(TaskBase::kFlagPauseMirror);
  frame(0.1f);
  EXPECT_EQ(paused->postExecutes, 1);
  EXPECT_EQ(paused->draws.load(), 3);
}

// A task whose draw runs steps: each may wait for an event, draw a textured
// quad at key 5 (x tells the quads apart), close its thread's batches and
// set an event. Two such tasks waiting for each other's events run on both
// distribution threads at once, and the test orders their draws.
class SteppedDrawTask : public TaskBase {
public:
  struct Step {
    thread::Event* waitFor = nullptr;
    float x = 0.0f;  // 0: no quad
    bool flush = false;
    thread::Event* thenSet = nullptr;
  };
  SteppedDrawTask(TaskBase* parent, std::vector<Step> steps)
      : TaskBase(parent, "SteppedDrawTask", 0, 0), steps_(std::move(steps)) {}
  void draw(float) override {
    for (const Step& step : steps_) {
      if (step.waitFor && step.waitFor->wait(10 * 1000 * 1000) != thread::Event::kSignalled) met = false;
      if (step.x != 0.0f) drawQuad(step.x);
      if (step.flush) DrawHelper::getInstance()->flush(-1);
      if (step.thenSet) step.thenSet->set();
    }
  }
  static void drawQuad(float x) {
    DrawHelper::getInstance()->drawTexture(x, 0.0f, 5.0f, 8.0f, 8.0f, 0xFFFFFFFFu, nullptr, Draw2DOptions{}, nullptr);
  }
  std::atomic<bool> met{true};

private:
  std::vector<Step> steps_;
};

class DistributedDrawTest : public test::DrawTest {
protected:
  void SetUp() override {
    test::DrawTest::SetUp();
    setDepthMode(false);
    startTaskDistThreads();
    root_ = RootTask::create();
  }
  void TearDown() override {
    root_->destroyNow();
    releaseTaskDistThreads();
    test::DrawTest::TearDown();
  }
  // The quads of the 2D list in drawing order, by their x.
  std::vector<float> drawnXs() const {
    std::vector<float> out;
    for (const RenderCommand* e : entries(LayerManager::k2DObject)) {
      const auto* command = static_cast<const DrawHelper::ComDrawTexture*>(e->item);
      for (std::uint32_t i = 0; i < command->vertexCount_; i += 4) {
        out.push_back(static_cast<const ColorTexVertex*>(command->vertices_)[i].x);
      }
    }
    return out;
  }
  RootTask* root_ = nullptr;
};

// The draws of a distributed draw phase come out in the order of the serial
// walk (serial draws before the phase, the items in tree order, serial draws
// after), whichever thread runs which item and whenever their batches are
// queued: the second item's batch queued before the first item draws, or in
// the middle of the first item's batch, which could take it and the serial
// draw before the phase in (all share one GPU state).
TEST_F(DistributedDrawTest, DrawsComeOutInTheSerialWalksOrderWhateverTheThreadsTiming) {
  using Step = SteppedDrawTask::Step;
  thread::Event first(nullptr, true, false);
  thread::Event second(nullptr, true, false);
  struct Case {
    const char* name;
    std::vector<Step> a;  // the first child: work item 0
    std::vector<Step> b;  // the second: item 1
    std::vector<float> xs;
  };
  const std::vector<Case> cases = {
      {"the second item's batch queued first", {{&second, 1}}, {{nullptr, 2, true, &second}}, {0, 1, 2, 9}},
      {"queued inside the first item's batch",
       {{nullptr, 1, false, &first}, {&second, 2}},
       {{&first, 3, true, &second}},
       {0, 1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first.reset();
    second.reset();
    auto* a = new ("SteppedDrawTask") SteppedDrawTask(root_, c.a);
    auto* b = new ("SteppedDrawTask") SteppedDrawTask(root_, c.b);
    root_->controlQuery();
    SteppedDrawTask::drawQuad(0);  // this thread's batch stays open into the phase
    root_->controlDraw(0.1f);
    SteppedDrawTask::drawQuad(9);
    helper_->flushFrame();
    EXPECT_TRUE(a->met.load());
    EXPECT_TRUE(b->met.load());
    EXPECT_EQ(drawnXs(), c.xs);
    // A new tree for the next case.
    root_->destroyNow();
    root_ = RootTask::create();
    nextLists();
  }
}

TEST(TaskDistThreads, StopWakeAndJoinBeforeTheirEventsAreDestroyed) {
  releaseTaskDistThreads();  // nothing running: nothing to do
  EXPECT_FALSE(areTaskDistThreadsRunning());
  for (int cycle = 0; cycle < 30; ++cycle) {
    startTaskDistThreads();
    startTaskDistThreads();  // a second start keeps the running threads
    EXPECT_TRUE(areTaskDistThreadsRunning());
    RootTask* root = RootTask::create();
    auto* task = new ("CountingTask") CountingTask(root);
    root->controlQuery();
    if (cycle % 2) root->controlDraw(0.1f);  // some cycles stop threads that never ran a phase
    root->destroyNow();
    (void)task;
    releaseTaskDistThreads();
    EXPECT_FALSE(areTaskDistThreadsRunning());
  }
}

TEST(TaskDistThreads, WithoutThreadsADistributedPhaseRunsOnTheCaller) {
  ASSERT_FALSE(areTaskDistThreadsRunning());
  CountingTask::callerId = thread::currentThreadId();
  RootTask* root = RootTask::create();
  auto* task = new ("CountingTask") CountingTask(root);
  root->controlQuery();
  root->controlDraw(0.1f);
  root->controlSwap(0.1f);
  EXPECT_EQ(task->draws.load(), 1);
  EXPECT_EQ(task->swaps.load(), 1);
  EXPECT_EQ(task->drawThread.load(), CountingTask::callerId);
  root->destroyNow();
}

TEST(TaskDistThreads, ParallelMaskOnAnyTaskDistributesThatPhaseOfItsChildren) {
  CountingTask::callerId = thread::currentThreadId();
  startTaskDistThreads();
  RootTask* root = RootTask::create();
  auto* manager = new ("CountingTask") CountingTask(root);
  manager->setParallelMask(1u << TaskBase::kPhasePostExecute);
  auto* worker = new ("CountingTask") CountingTask(manager);
  auto* helper = new ("CountingTask") CountingTask(worker);
  root->controlQuery();
  root->controlExecute(0.1f);
  root->controlPostExecute(0.1f);
  EXPECT_EQ(manager->postExecutes, 1);  // in order on the caller
  EXPECT_EQ(worker->postExecutes, 1);   // distributed
  EXPECT_EQ(helper->postExecutes, 1);
  EXPECT_EQ(manager->parallelPhase(), TaskBase::kPhasePostExecute);
  EXPECT_TRUE(worker->executeOnCaller);
  root->destroyNow();
  releaseTaskDistThreads();
}

}  // namespace
}  // namespace ovn
