#pragma once
// ThreadManager: owns the application's worker threads and runs their frames.
//
// Threads it owns:
// - workers ("MainThread"): each runs its frame function once per frame,
//   released by ThreadManager::run through its own start semaphore, and
//   reports the end through one end semaphore shared by all workers;
// - the render thread ("RenderThread"): loops on its frame function, paced
//   by the render manager's frame counters rather than by the semaphores;
// - the loader thread ("LoaderThread") and the I/O loader thread
//   ("LoaderIO"): loop over their step function on their own.
// The swap functions of the workers and of the render thread run on the
// thread that calls ThreadManager::swap (the frame loop's), while the workers
// are parked.
//
// Lifetime: create on the first thread during start-up, add the threads,
// start; the frame loop calls run and swap once per frame; at shutdown call
// stopRenderThread, then destroy, which runs each worker's frame function
// one last time with delta 0, and stops, wakes and joins the loader threads.
// A loader thread also ends on its own once the graphics device's quit flag
// is set.
//
// Memory: the manager is allocated under the tag "ThreadManager", each
// context under "context"; heap 0 when it exists, else the current allocator.

#include <atomic>
#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

namespace thread {
class Thread;
}  // namespace thread

// Frame and swap functions receive the frame's delta in seconds.
using FrameFunction = void (*)(float dt);
// Init and exit functions of a worker, called with 0 on the worker's thread.
using ThreadHookFunction = void (*)(std::int32_t);
// One pass of a loader thread; true when it did some work.
using LoaderStepFunction = bool (*)();

class ThreadManager {
public:
  static constexpr std::uint32_t kStackSize = 0x160000;
  static constexpr std::uint32_t kNameSize = 64;
  // Pause of a loader thread after a pass that did nothing, microseconds.
  static constexpr std::int64_t kLoaderIdleUs = 5000;
  // Pause of "LoaderThread" after a pass that did work, microseconds
  // (rounded up to 1 ms); "LoaderIO" goes straight on.
  static constexpr std::int64_t kLoaderBusyUs = 500;

  // Allocates the manager once; a second call returns the existing one.
  // Null when the allocation fails.
  static ThreadManager* create();
  // Destroys the manager (see ~ThreadManager); nothing when absent.
  static void destroy();
  static ThreadManager* getInstance();

  // Each creates the one thread of its kind, suspended, or returns the
  // existing one; null when the thread object could not be allocated.
  // addIoThread's thread does not pause after a productive pass; it also
  // tells the loader (when it exists) that an I/O thread does its reads.
  thread::Thread* addLoaderThread(const char* name, LoaderStepFunction step);
  thread::Thread* addIoThread(const char* name, LoaderStepFunction step);
  // Appends a worker, created suspended with priority 1 (above normal).
  // init and exit may be null.
  thread::Thread* addWorker(const char* name, FrameFunction frame, FrameFunction swap, std::uint32_t affinity,
                            ThreadHookFunction init, ThreadHookFunction exit);
  // Creates the render thread, running at once with priority 2 (highest), or
  // returns the existing one. init and exit may be null.
  thread::Thread* addRenderThread(const char* name, FrameFunction frame, FrameFunction swap, std::uint32_t affinity,
                                  ThreadHookFunction init, ThreadHookFunction exit);

  // Creates each worker's start semaphore (one token) and the end semaphore
  // (N tokens, N workers), takes every token, then resumes the workers, the
  // loader and the I/O loader.
  void start();
  // Stores dt as the frame's delta, releases the N workers and waits until
  // each has finished this frame's frame function.
  void run(float dt);
  // On the calling thread: each worker's swap function in worker order, then
  // the render thread's.
  void swap(float dt);
  // Clears the render thread's running flag, submits one more frame to the
  // render manager so that the thread leaves its wait, joins it and deletes
  // it. Nothing when there is no render thread.
  void stopRenderThread();

  // The frame's delta: written by run (and 0 at shutdown) on the frame
  // loop's thread, read by the workers and the render thread.
  static float frameDelta();

  std::uint32_t workerCount() const { return workers_.count(); }

private:
  struct WorkerContext;
  struct RenderThreadContext;
  struct LoaderContext;

  ThreadManager();
  // Stops each worker in order (running flag cleared; it and every worker
  // after it run their frame once more with delta 0; joined), then stops,
  // wakes and joins the loader threads (the loader does its own reads
  // again); frees every context and the worker array.
  ~ThreadManager();
  ThreadManager(const ThreadManager&) = delete;
  ThreadManager& operator=(const ThreadManager&) = delete;

  thread::Thread* addLoader(LoaderContext*& slot, const char* name, LoaderStepFunction step, std::int32_t priority,
                            bool noIdleSleep);
  void stopLoader(LoaderContext*& slot);

  static void workerLoop(void* context);
  static void renderLoop(void* context);
  static void loaderLoop(void* context);

  SimpleVector<WorkerContext*> workers_;
  LoaderContext* loader_ = nullptr;
  LoaderContext* ioLoader_ = nullptr;
  RenderThreadContext* render_ = nullptr;
  bool started_ = false;
};

}  // namespace ovn
