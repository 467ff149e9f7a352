#include "engine/app/thread_manager.h"

#include <new>
#include <utility>

#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/text_util.h"
#include "engine/core/thread.h"
#include "engine/diag/crash_info.h"
#include "engine/diag/profiler.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/frame/render_manager.h"

namespace ovn {

struct ThreadManager::WorkerContext {
  thread::Thread* thread = nullptr;
  FrameFunction frame = nullptr;
  FrameFunction swap = nullptr;
  ThreadHookFunction init = nullptr;
  ThreadHookFunction exit = nullptr;
  char name[kNameSize] = {};
  std::atomic<std::uint8_t> running{1};
  // Set by start before the thread is resumed; a worker resumed only to be
  // shut down (its manager never started) runs no frame.
  std::atomic<std::uint8_t> started{0};
  // Released once per frame by run. Each worker has its own, so that every
  // worker runs exactly one frame per release: with one shared semaphore a
  // fast worker could take a second token meant for a slower one.
  thread::Sema start;
};

// The render thread's context: a worker's, and the flag the thread sets as
// its last act.
struct ThreadManager::RenderThreadContext : WorkerContext {
  std::atomic<std::uint8_t> finished{0};
};

struct ThreadManager::LoaderContext {
  thread::Thread* thread = nullptr;
  LoaderStepFunction step = nullptr;
  char name[kNameSize] = {};
  bool noIdleSleep = false;
  // The owner's stop request; the wake event cuts the thread's pause short
  // so that it sees the request at once.
  std::atomic<std::uint8_t> stopRequested{0};
  thread::Event wake{"LoaderWake", true, false};
};

namespace {

std::atomic<ThreadManager*> threadManagerInstance{nullptr};

// Process-wide: the workers' end of ThreadManager::run (N tokens). The start
// semaphores order the delta's write before the workers' reads; the render
// thread reads it without that ordering, hence the atomic.
thread::Sema endSema;
std::atomic<float> frameDeltaSeconds{0.0f};


// Tagged allocation and construction; null when memory is exhausted.
template <class T, class... Args>
T* createTagged(const char* tag, Args&&... args) {
  void* block = memory::allocateFrom(sizeof(T), tag, memory::getHeap(0));
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void destroyTagged(T* object) {
  if (!object) return;
  object->~T();
  memory::release(object);
}

thread::Thread* createThread(const char* name, thread::ThreadEntry entry, void* context, std::int32_t priority,
                             std::uint32_t affinity, std::int32_t startFlag) {
  thread::ThreadDescription description;
  description.entry = entry;
  description.argument = context;
  description.stackSize = ThreadManager::kStackSize;
  description.priority = priority;
  description.affinity = affinity;
  description.startFlag = startFlag;
  return createTagged<thread::Thread>("Thread", name, description);
}

// Stores the functions and the name of a worker or render context.
template <class Context>
void describe(Context* context, const char* name, FrameFunction frame, FrameFunction swap, ThreadHookFunction init,
              ThreadHookFunction exit) {
  context->frame = frame;
  context->swap = swap;
  context->init = init;
  context->exit = exit;
  copyTruncated(context->name, sizeof(context->name), name);
}

}  // namespace

// ---- Singleton ------------------------------------------------------------------------

ThreadManager::ThreadManager() { workers_.setAllocator(memory::getHeap(0)); }

ThreadManager* ThreadManager::create() {
  if (ThreadManager* existing = threadManagerInstance.load(std::memory_order_acquire)) return existing;
  void* block = memory::allocateFrom(sizeof(ThreadManager), "ThreadManager", memory::getHeap(0));
  ThreadManager* manager = block ? new (block) ThreadManager() : nullptr;
  threadManagerInstance.store(manager, std::memory_order_release);
  return manager;
}

void ThreadManager::destroy() {
  ThreadManager* manager = threadManagerInstance.load(std::memory_order_acquire);
  if (!manager) return;
  // The instance stays reachable while the workers run their last frame.
  manager->~ThreadManager();
  memory::release(manager);
  threadManagerInstance.store(nullptr, std::memory_order_release);
}

ThreadManager* ThreadManager::getInstance() { return threadManagerInstance.load(std::memory_order_acquire); }

float ThreadManager::frameDelta() { return frameDeltaSeconds.load(std::memory_order_relaxed); }

// ---- Threads --------------------------------------------------------------------------

thread::Thread* ThreadManager::addLoader(LoaderContext*& slot, const char* name, LoaderStepFunction step,
                                         std::int32_t priority, bool noIdleSleep) {
  if (slot) return slot->thread;
  LoaderContext* context = createTagged<LoaderContext>("context");
  if (!context) return nullptr;
  context->step = step;
  copyTruncated(context->name, sizeof(context->name), name);
  context->noIdleSleep = noIdleSleep;
  context->thread = createThread(name, &ThreadManager::loaderLoop, context, priority, 0xFFFFFFFFu, 0);
  if (!context->thread) {
    destroyTagged(context);
    return nullptr;
  }
  slot = context;
  return context->thread;
}

thread::Thread* ThreadManager::addLoaderThread(const char* name, LoaderStepFunction step) {
  return addLoader(loader_, name, step, 0, false);
}

thread::Thread* ThreadManager::addIoThread(const char* name, LoaderStepFunction step) {
  thread::Thread* thread = addLoader(ioLoader_, name, step, -1, true);
  // From now on the loader's passes leave the reads to this thread.
  Loader* loader = Loader::getInstance();
  if (thread && loader) loader->setIoThreadPresent(true);
  return thread;
}

thread::Thread* ThreadManager::addWorker(const char* name, FrameFunction frame, FrameFunction swap,
                                         std::uint32_t affinity, ThreadHookFunction init, ThreadHookFunction exit) {
  WorkerContext* context = createTagged<WorkerContext>("context");
  if (!context) return nullptr;
  describe(context, name, frame, swap, init, exit);
  context->thread = createThread(name, &ThreadManager::workerLoop, context, 1, affinity, 0);
  if (!context->thread) {
    destroyTagged(context);
    return nullptr;
  }
  workers_.push(context);
  return context->thread;
}

thread::Thread* ThreadManager::addRenderThread(const char* name, FrameFunction frame, FrameFunction swap,
                                               std::uint32_t affinity, ThreadHookFunction init,
                                               ThreadHookFunction exit) {
  if (render_) return render_->thread;
  RenderThreadContext* context = createTagged<RenderThreadContext>("context");
  if (!context) return nullptr;
  describe(context, name, frame, swap, init, exit);
  // The context is published before the thread can read it: the thread
  // starts at once.
  render_ = context;
  context->thread = createThread(name, &ThreadManager::renderLoop, context, 2, affinity, 1);
  if (!context->thread) {
    render_ = nullptr;
    destroyTagged(context);
    return nullptr;
  }
  return context->thread;
}

// ---- Frame ------------------------------------------------------------------------------

void ThreadManager::start() {
  const auto n = static_cast<std::int32_t>(workers_.count());
  for (WorkerContext* worker : workers_) {
    worker->start.create(1, 1);
    worker->start.wait(1);
  }
  endSema.create(n, n);
  endSema.wait(n);
  started_ = true;
  for (WorkerContext* worker : workers_) {
    worker->started.store(1, std::memory_order_release);
    worker->thread->resume();
  }
  if (loader_) loader_->thread->resume();
  if (ioLoader_) ioLoader_->thread->resume();
}

void ThreadManager::run(float dt) {
  const auto n = static_cast<std::int32_t>(workers_.count());
  frameDeltaSeconds.store(dt, std::memory_order_relaxed);
  for (WorkerContext* worker : workers_) worker->start.release(1);
  endSema.wait(n);
}

void ThreadManager::swap(float dt) {
  for (WorkerContext* worker : workers_) {
    if (worker->swap) worker->swap(dt);
  }
  if (render_ && render_->swap) render_->swap(dt);
}

void ThreadManager::stopRenderThread() {
  if (!render_) return;
  render_->running.store(0, std::memory_order_release);
  // One more submitted frame lets the thread leave its wait for a frame.
  if (RenderManager* manager = RenderManager::getInstance()) manager->submitFrame();
  // Joining waits for the thread's last act, setting the finished flag.
  render_->thread->join();
  destroyTagged(render_->thread);
  destroyTagged(render_);
  render_ = nullptr;
}

// ---- Shutdown -----------------------------------------------------------------------------

void ThreadManager::stopLoader(LoaderContext*& slot) {
  if (!slot) return;
  slot->stopRequested.store(1, std::memory_order_release);
  slot->wake.set();
  slot->thread->resume();  // a thread never started must run to see the request
  slot->thread->join();
  destroyTagged(slot->thread);
  destroyTagged(slot);
  slot = nullptr;
}

ThreadManager::~ThreadManager() {
  const std::uint32_t count = workers_.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    WorkerContext* worker = workers_[i];
    worker->running.store(0, std::memory_order_release);
    frameDeltaSeconds.store(0.0f, std::memory_order_relaxed);
    if (started_) {
      // Every worker still in its loop runs its frame function once more,
      // with delta 0; this one then leaves its loop. The workers stopped
      // before it have left already and are not waited for.
      for (std::uint32_t j = i; j < count; ++j) workers_[j]->start.release(1);
      endSema.wait(static_cast<std::int32_t>(count - i));
    } else {
      worker->thread->resume();  // it sees the cleared flag and ends at once
    }
    worker->thread->join();
    destroyTagged(worker->thread);
  }
  for (WorkerContext* worker : workers_) destroyTagged(worker);
  workers_.freeItems();
  stopLoader(loader_);
  if (ioLoader_) {
    stopLoader(ioLoader_);
    // Without the I/O thread the loader's own passes must do the reads
    // again, or a load made after this (a synchronous one at shutdown) would
    // never be read.
    if (Loader* loader = Loader::getInstance()) loader->setIoThreadPresent(false);
  }
  if (render_) stopRenderThread();
}

// ---- Thread bodies ---------------------------------------------------------------------------

void ThreadManager::workerLoop(void* raw) {
  auto* context = static_cast<WorkerContext*>(raw);
  COREDUMPED_INFO crashInfo;
  COREDUMPED_INFO::current.store(&crashInfo, std::memory_order_release);
  if (context->init) context->init(0);
  if (context->started.load(std::memory_order_acquire)) {
    for (;;) {
      context->start.wait(1);
      // The running flag is read after the release that follows its
      // clearing, never before the wait: a worker that tested it after its
      // previous frame could leave while its owner releases it for the last
      // frame and waits for that frame's end.
      const bool lastFrame = context->running.load(std::memory_order_acquire) == 0;
      if (context->frame) {
        Profiler::begin(nullptr, context->name);
        context->frame(frameDelta());
        Profiler::end(0);
      }
      endSema.release(1);
      if (lastFrame) break;
    }
  }
  if (context->exit) context->exit(0);
  COREDUMPED_INFO::current.store(nullptr, std::memory_order_release);
}

void ThreadManager::renderLoop(void* raw) {
  auto* context = static_cast<RenderThreadContext*>(raw);
  if (context->init) context->init(0);
  while (context->running.load(std::memory_order_acquire) && context->frame) {
    Profiler::begin(nullptr, context->name);
    context->frame(frameDelta());
    Profiler::end(0);
  }
  if (context->exit) context->exit(0);
  context->finished.store(1, std::memory_order_release);
}

void ThreadManager::loaderLoop(void* raw) {
  auto* context = static_cast<LoaderContext*>(raw);
  // The loader's steps end with the window: once the quit flag is set no
  // further pass runs.
  while (!context->stopRequested.load(std::memory_order_acquire) && !isQuitRequested()) {
    const LoaderStepFunction step = context->step;
    // Real-time pauses: with a test's manual clock the frame thread moves
    // time, and a synchronous load on it waits for these very loops.
    if (!step || !step()) {
      context->wake.waitRealTime(kLoaderIdleUs);
    } else if (!context->noIdleSleep) {
      context->wake.waitRealTime(kLoaderBusyUs);
    }
  }
}

}  // namespace ovn
