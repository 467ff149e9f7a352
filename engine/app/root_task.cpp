#include "engine/app/root_task.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/queue_order.h"
#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "engine/diag/imgui_manager.h"
#include "engine/diag/profiler.h"
#include "engine/render/draw/draw_helper.h"

namespace ovn {

namespace {

constexpr std::uint32_t kDistThreadCount = 2;
constexpr std::uint32_t kDistThreadStack = 0x80000;
constexpr std::int32_t kDistThreadPriority = 2;  // highest

constexpr float kControlColor[4] = {1.0f, 0.5f, 0.0f, 1.0f};
constexpr float kPauseColor[4] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr float kDistColor[4] = {0.0f, 1.0f, 0.5f, 1.0f};

// One distribution thread and its events.
struct DistThreadRecord {
  std::int32_t index = 0;
  thread::Thread* thread = nullptr;
  thread::Event* wake = nullptr;
  thread::Event* finish = nullptr;
  char name[32] = {};
};

DistThreadRecord distThreads[kDistThreadCount];
std::atomic<bool> distThreadsRunning{false};
// Set before the stopping wake; a thread that wakes and sees it leaves.
std::atomic<bool> distStopRequested{false};

// Distribution work: written by the distributing thread before it sets the
// wake events, read by the distribution threads until both finish events are
// set. The wake and finish events order the accesses.
SimpleVector<TaskBase*> workList;
std::atomic<std::uint32_t> nextItem{0};
TaskBase* distributingTask = nullptr;
// The phase's queue-order epoch (engine/core/queue_order.h).
std::uint64_t workEpoch = 0;

// The distribution thread a thread is (-1: none) and the work item it runs.
thread_local std::int32_t tlsDistThread = -1;
thread_local std::uint32_t tlsDistItem = 0;

// By distribution thread: the item it runs, or, before it takes one, a bound
// at or below the item it takes next; kNoItem once the list is used up (and
// between phases). Items are taken in rising order, so a thread showing a
// value at or past k runs no item before k again in the phase. Each change
// is notified to waitForEarlierItems.
constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;
static_assert(kDistThreadCount == 2);
std::atomic<std::uint32_t> runningItem[kDistThreadCount] = {{kNoItem}, {kNoItem}};
std::atomic<std::uint32_t> itemsWaiting{0};

void showRunning(std::atomic<std::uint32_t>* running, std::uint32_t value) {
  if (!running) return;
  running->store(value);
  running->notify_all();
}

// On a distribution thread, before item runs: returns once every item
// listed before it has finished. Its own thread ran its earlier items
// already; the other runs at most one of them at a time, and a bound it
// shows was stored before it took its next item, so a value at or past
// item (or kNoItem) means that none is left there. (Sequentially consistent:
// a bound this load misses was stored after this item was taken, so it is
// past it.)
void waitForEarlierItems(std::uint32_t item) {
  bool counted = false;
  for (std::uint32_t t = 0; t < kDistThreadCount; ++t) {
    if (static_cast<std::int32_t>(t) == tlsDistThread) continue;
    for (std::uint32_t seen = runningItem[t].load(); seen < item; seen = runningItem[t].load()) {
      if (!counted) itemsWaiting.fetch_add(1);
      counted = true;
      runningItem[t].wait(seen);
    }
  }
  if (counted) itemsWaiting.fetch_sub(1);
}
// The queue order's wait (queue_order::waitForEarlierItems): on a
// distribution thread, for the items before the one it runs.
void waitForEarlierItemsOfThisThread() {
  if (tlsDistThread >= 0) waitForEarlierItems(tlsDistItem);
}

std::atomic<DistributionEndHook> distributionEndHook{nullptr};

std::atomic<RootTask*> rootInstance{nullptr};
std::atomic<RootTask::CameraControllerHook*> cameraHook{nullptr};
std::atomic<RootTask::SwapEndHook*> swapHook{nullptr};

// Runs the listed tasks' phase until the list is used up; the distribution
// threads and, without them, the distributing thread. What an item queues
// is tagged with its position, and its draw batches end with it: a batch
// holds one item's draws, so the layer lists can order the batches as the
// serial walk does, whichever thread ran which item.
void drainWorkList() {
  TaskBase* task = distributingTask;
  const std::uint32_t count = workList.count();
  DrawHelper* helper = DrawHelper::getInstance();
  // Without distribution threads the caller runs the items in order.
  std::atomic<std::uint32_t>* running = tlsDistThread >= 0 ? &runningItem[tlsDistThread] : nullptr;
  for (;;) {
    showRunning(running, nextItem.load());
    const std::uint32_t item = nextItem.fetch_add(1);
    if (item >= count) break;
    showRunning(running, item);
    tlsDistItem = item;
    queue_order::beginItem(workEpoch, item);
    TaskBase* child = workList[item];
    if (running && task->parallelPhase() == TaskBase::kPhaseSwap &&
        (child->options() & TaskBase::kOptionSwapAfterEarlier) != 0) {
      waitForEarlierItems(item);
    }
    TaskBase::runPhaseOnChild(task, child, task->parallelPhase(), task->parallelDt(), false);
    if (helper) helper->flushThread();
  }
  showRunning(running, kNoItem);
  queue_order::endItems();
}

void distThreadMain(void* argument) {
  auto* record = static_cast<DistThreadRecord*>(argument);
  DrawHelper::setThreadSlot(static_cast<std::uint32_t>(record->index));
  for (;;) {
    record->wake->wait(-1);
    if (distStopRequested.load(std::memory_order_acquire)) break;
    Profiler::begin(kDistColor, record->name);
    tlsDistThread = record->index;
    drainWorkList();
    tlsDistThread = -1;
    Profiler::end(0);
    record->wake->reset();
    record->finish->set();
  }
}

// Runs the work list for task's distributed phase on the distribution
// threads and waits for both to finish.
void distribute(TaskBase* task) {
  distributingTask = task;
  if (!distThreadsRunning.load(std::memory_order_acquire)) {
    // No distribution threads (tools, tests): the same list, in order here.
    drainWorkList();
    distributingTask = nullptr;
    return;
  }
  for (DistThreadRecord& record : distThreads) {
    record.finish->reset();
    record.wake->set();
  }
  for (DistThreadRecord& record : distThreads) record.finish->wait(-1);
  distributingTask = nullptr;
  if (DistributionEndHook hook = distributionEndHook.load(std::memory_order_acquire)) hook();
}

}  // namespace

// ---- Distributed phases ------------------------------------------------------------------

void TaskBase::collectActive(TaskBase* task) {
  workList.push(task);
  for (TaskBase* child = task->firstChild_; child; child = child->nextSibling_) {
    if (!child->isDead() && !child->isSuspended() && child->isActive()) collectActive(child);
  }
}

void TaskBase::runPhase(TaskBase* task, std::int32_t phase, float dt) {
  const bool distributed = phase >= 0 && phase < 32 && (task->parallelMask_ & (1u << phase)) != 0;
  if (!distributed) {
    for (TaskBase* child = task->firstChild_; child; child = child->nextSibling_) {
      runPhaseOnChild(task, child, phase, dt, true);
    }
    return;
  }
  workList.clear();
  workList.setGrowth(2.0f);
  nextItem.store(0, std::memory_order_relaxed);
  task->parallelPhase_ = phase;
  task->parallelDt_ = dt;
  // Direct children are listed whatever their state (a skipped child is
  // skipped when taken); below them only the qualifying subtrees.
  for (TaskBase* child = task->firstChild_; child; child = child->nextSibling_) collectActive(child);
  // The calling thread's batches hold serial draws from before the phase:
  // they are queued before the items run, so no item's draws join them.
  if (DrawHelper* helper = DrawHelper::getInstance()) helper->flushThread();
  workEpoch = queue_order::beginPhase();
  distribute(task);
}

void startTaskDistThreads() {
  if (distThreadsRunning.load(std::memory_order_acquire)) return;
  distStopRequested.store(false, std::memory_order_release);
  for (std::uint32_t i = 0; i < kDistThreadCount; ++i) {
    DistThreadRecord& record = distThreads[i];
    record.index = static_cast<std::int32_t>(i);
    char wakeName[32];
    char finishName[32];
    std::snprintf(wakeName, sizeof(wakeName), "TaskBaseWake%d", record.index);
    std::snprintf(finishName, sizeof(finishName), "TaskBaseFinish%d", record.index);
    std::snprintf(record.name, sizeof(record.name), "distThread%d", record.index);

    void* wakeBlock = memory::allocateOrDie(sizeof(thread::Event), alignof(thread::Event), "RootTaskEventWake", nullptr);
    record.wake = new (wakeBlock) thread::Event(wakeName, true, false);
    void* finishBlock =
        memory::allocateOrDie(sizeof(thread::Event), alignof(thread::Event), "RootTaskEventFinish", nullptr);
    record.finish = new (finishBlock) thread::Event(finishName, true, false);

    thread::ThreadDescription description;
    description.entry = distThreadMain;
    description.argument = &record;
    description.stackSize = kDistThreadStack;
    description.priority = kDistThreadPriority;
    description.affinity = 0xFFFFFFFFu;
    description.startFlag = 1;
    void* threadBlock = memory::allocateOrDie(sizeof(thread::Thread), alignof(thread::Thread), "RootTask", nullptr);
    record.thread = new (threadBlock) thread::Thread(record.name, description);
  }
  queue_order::setEarlierItemsWait(&waitForEarlierItemsOfThisThread);
  distThreadsRunning.store(true, std::memory_order_release);
}

void releaseTaskDistThreads() {
  if (!distThreadsRunning.exchange(false, std::memory_order_acq_rel)) return;
  queue_order::setEarlierItemsWait(nullptr);
  // Each thread is blocked on its wake event between phases: a wake with the
  // stop request set lets it leave its loop, so it can be joined before its
  // events are destroyed.
  distStopRequested.store(true, std::memory_order_release);
  for (DistThreadRecord& record : distThreads) record.wake->set();
  for (DistThreadRecord& record : distThreads) {
    record.thread->join();
    record.thread->~Thread();
    memory::release(record.thread);
    record.thread = nullptr;
    record.wake->reset();
    record.finish->reset();
    record.wake->~Event();
    memory::release(record.wake);
    record.wake = nullptr;
    record.finish->~Event();
    memory::release(record.finish);
    record.finish = nullptr;
  }
  distStopRequested.store(false, std::memory_order_release);
  // The list's storage is not kept past the threads.
  workList.clear();
}

bool areTaskDistThreadsRunning() { return distThreadsRunning.load(std::memory_order_acquire); }

std::int32_t currentDistThread() { return tlsDistThread; }
std::uint32_t currentDistWorkItem() { return tlsDistItem; }

std::uint32_t distributedItemsWaiting() { return itemsWaiting.load(); }

void setDistributionEndHook(DistributionEndHook hook) { distributionEndHook.store(hook, std::memory_order_release); }

// ---- RootTask -----------------------------------------------------------------------------

RootTask::RootTask() : TaskBase(nullptr, "RootTask", 0, kParallelMask) {}

RootTask::~RootTask() {
  RootTask* self = this;
  rootInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

RootTask* RootTask::create() {
  RootTask* existing = rootInstance.load(std::memory_order_acquire);
  if (existing) return existing;
  auto* root = new ("RootTask", 0) RootTask();
  rootInstance.store(root, std::memory_order_release);
  return root;
}

RootTask* RootTask::getInstance() { return rootInstance.load(std::memory_order_acquire); }

void RootTask::setCameraController(CameraControllerHook* controller) {
  cameraHook.store(controller, std::memory_order_release);
}

RootTask::CameraControllerHook* RootTask::cameraController() { return cameraHook.load(std::memory_order_acquire); }

void RootTask::setSwapEndHook(SwapEndHook* hook) { swapHook.store(hook, std::memory_order_release); }

RootTask::SwapEndHook* RootTask::swapEndHook() { return swapHook.load(std::memory_order_acquire); }

bool RootTask::controlQuery() {
  Profiler::begin(kControlColor, "controlQuery");
  if (!isActive() && query()) setFlags(kFlagActive);
  queryChildren();
  Profiler::end(0);
  return true;
}

bool RootTask::controlExecute(float dt) {
  Profiler::begin(kControlColor, "controlExecute");
  ImguiManager::beginFrame();
  if (isActive() && !hasFlags(kFlagPauseMirror)) {
    Profiler::begin(kPauseColor, "updatePauseFlag");
    updatePauseFlags(false);
    Profiler::end(0);
    execute(dt);
    setFlags(kFlagRootExecuted);
    runPhase(this, kPhaseExecute, dt);
  }
  Profiler::end(0);
  return true;
}

bool RootTask::controlPostExecute(float dt) {
  Profiler::begin(kControlColor, "controlPostExecute");
  if (isActive() && !hasFlags(kFlagPauseMirror)) {
    postExecute(dt);
    setFlags(kFlagRootExecuted);
    runPhase(this, kPhasePostExecute, dt);
  }
  Profiler::end(0);
  return true;
}

bool RootTask::controlDraw(float dt) {
  Profiler::begin(kControlColor, "controlDraw");
  if (CameraControllerHook* controller = cameraController()) controller->updateFrame(dt);
  if (isActive()) {
    draw(dt);
    runPhase(this, kPhaseDraw, dt);
  }
  ImguiManager::endFrame();
  ImguiManager::render();
  Profiler::end(0);
  return true;
}

bool RootTask::controlSwap(float dt) {
  Profiler::begin(kControlColor, "controlSwap");
  if (isActive()) swap(dt);
  runPhase(this, kPhaseSwap, dt);
  // Both distribution threads have finished: no swap runs from here on.
  if (SwapEndHook* hook = swapEndHook()) hook->afterSwap(dt);
  Profiler::end(0);
  return true;
}

bool RootTask::controlDeleteTask() {
  Profiler::begin(kControlColor, "controlDeleteTask");
  deleteDeadChildren();
  Profiler::end(0);
  return true;
}

}  // namespace ovn
