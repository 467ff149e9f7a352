#include "engine/app/thread_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "engine/core/thread.h"
#include "engine/diag/crash_info.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/frame/render_manager.h"

namespace ovn {
namespace {

// Frame functions are plain function pointers, so what they observe goes
// through globals. Each test resets them; the ThreadManager's semaphores order
// the workers' writes before the test thread reads them.
struct WorkerLog {
  std::string calls;
  float lastDt = -1.0f;
  int frames = 0;
  bool sawCrashRecord = false;
};
WorkerLog logA;
WorkerLog logB;
std::string swapOrder;
std::atomic<int> inits{0};
std::atomic<int> exits{0};

void frameA(float dt) {
  ++logA.frames;
  logA.lastDt = dt;
  COREDUMPED_INFO* info = COREDUMPED_INFO::current.load();
  logA.sawCrashRecord = info && std::strcmp(info->tag, "COREDUMPED_INFO") == 0;
}
void frameB(float dt) {
  ++logB.frames;
  logB.lastDt = dt;
}
void swapA(float) { swapOrder += 'A'; }
void swapB(float) { swapOrder += 'B'; }
void swapRender(float) { swapOrder += 'R'; }
void countInit(std::int32_t) { inits.fetch_add(1); }
void countExit(std::int32_t) { exits.fetch_add(1); }

void resetLogs() {
  logA = WorkerLog();
  logB = WorkerLog();
  swapOrder.clear();
  inits.store(0);
  exits.store(0);
}

TEST(ThreadManager, CreateReturnsTheOneInstance) {
  ThreadManager* manager = ThreadManager::create();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(ThreadManager::create(), manager);
  EXPECT_EQ(ThreadManager::getInstance(), manager);
  ThreadManager::destroy();
  EXPECT_EQ(ThreadManager::getInstance(), nullptr);
  ThreadManager::destroy();  // nothing left to destroy
}

TEST(ThreadManager, UnstartedManagerShutsDownItsSuspendedThreads) {
  resetLogs();
  ThreadManager* manager = ThreadManager::create();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->addWorker("MainThread", &frameA, &swapA, 0xFFFFFFFFu, &countInit, &countExit), nullptr);
  ASSERT_NE(manager->addLoaderThread("LoaderThread", nullptr), nullptr);
  ThreadManager::destroy();
  EXPECT_EQ(logA.frames, 0);
  EXPECT_EQ(inits.load(), 1);
  EXPECT_EQ(exits.load(), 1);
}

TEST(ThreadManager, RunReleasesEachWorkerOncePerFrameAndSwapRunsInWorkerOrder) {
  resetLogs();
  ThreadManager* manager = ThreadManager::create();
  ASSERT_NE(manager, nullptr);
  manager->addWorker("WorkerA", &frameA, &swapA, 0xFFFFFFFFu, &countInit, &countExit);
  manager->addWorker("WorkerB", &frameB, &swapB, 0xFFFFFFFFu, nullptr, nullptr);
  // A render thread without a frame function ends at once; its swap still
  // runs after the workers'.
  manager->addRenderThread("RenderThread", nullptr, &swapRender, 0xFFFFFFFFu, nullptr, nullptr);
  manager->start();
  for (int frame = 1; frame <= 5; ++frame) {
    manager->run(0.25f * static_cast<float>(frame));
    // run returns only after both workers have finished this frame.
    EXPECT_EQ(logA.frames, frame);
    EXPECT_EQ(logB.frames, frame);
    EXPECT_FLOAT_EQ(logA.lastDt, 0.25f * static_cast<float>(frame));
    manager->swap(0.0f);
  }
  EXPECT_EQ(swapOrder, "ABRABRABRABRABR");
  EXPECT_TRUE(logA.sawCrashRecord);

  manager->stopRenderThread();
  ThreadManager::destroy();
  // Shutdown runs each remaining worker's frame once more per stopped
  // worker, with delta 0, and does not hang with more than one worker.
  EXPECT_EQ(logA.frames, 6);
  EXPECT_EQ(logB.frames, 7);
  EXPECT_EQ(logA.lastDt, 0.0f);
  EXPECT_EQ(logB.lastDt, 0.0f);
  EXPECT_EQ(exits.load(), 1);
  EXPECT_EQ(COREDUMPED_INFO::current.load(), nullptr);
}

// ---- Render thread ------------------------------------------------------------------

std::atomic<int> renderFrames{0};

void renderFrame(float) {
  RenderManager* manager = RenderManager::getInstance();
  manager->waitForSubmit();
  renderFrames.fetch_add(1);
  manager->Render();
}

TEST(ThreadManager, StopRenderThreadReleasesAThreadWaitingForAFrame) {
  RenderManager::create();
  ThreadManager* manager = ThreadManager::create();
  ASSERT_NE(manager, nullptr);
  thread::Thread* render = manager->addRenderThread("RenderThread", &renderFrame, nullptr, 0xFFFFFFFFu, nullptr,
                                                    nullptr);
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(manager->addRenderThread("RenderThread", &renderFrame, nullptr, 0xFFFFFFFFu, nullptr, nullptr), render);
  RenderManager::getInstance()->submitFrame();
  RenderManager::getInstance()->waitForRenderIdle();
  EXPECT_GE(renderFrames.load(), 1);
  // The thread now waits for a frame that never comes; stopping it submits
  // one more so that it can leave.
  manager->stopRenderThread();
  ThreadManager::destroy();
  RenderManager::destroy();
}

// ---- Loader threads -------------------------------------------------------------------

// Released by each pass of the step functions below.
thread::Sema idlePasses;
thread::Sema busyPasses;

bool idleStep() {
  idlePasses.release(1);
  return false;
}
bool busyStep() {
  busyPasses.release(1);
  return true;
}

void openPasses() {
  idlePasses.create(0, 1 << 30);
  busyPasses.create(0, 1 << 30);
}
void closePasses() {
  idlePasses.close();
  busyPasses.close();
}

TEST(ThreadManager, LoaderThreadsStopOnRequestWithoutTheQuitFlag) {
  openPasses();
  ThreadManager* manager = ThreadManager::create();
  ASSERT_NE(manager, nullptr);
  thread::Thread* loader = manager->addLoaderThread("LoaderThread", &idleStep);
  thread::Thread* io = manager->addIoThread("LoaderIO", &busyStep);
  ASSERT_NE(loader, nullptr);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(manager->addLoaderThread("LoaderThread", &busyStep), loader);
  EXPECT_EQ(manager->addIoThread("LoaderIO", &idleStep), io);
  EXPECT_EQ(loader->description().priority, 0);
  EXPECT_EQ(io->description().priority, -1);
  EXPECT_EQ(loader->state(), thread::Thread::kSuspended);
  manager->start();
  // Both loops run their steps...
  idlePasses.wait(1);
  busyPasses.wait(1);
  // ...and with no graphics device there is no quit flag: the idle loader
  // is in its 5 ms pause and the I/O loader goes straight on; the stop
  // request wakes and joins both.
  ThreadManager::destroy();
  EXPECT_EQ(ThreadManager::getInstance(), nullptr);
  closePasses();
}

TEST(ThreadManager, LoaderThreadsEndOnceTheQuitFlagIsSet) {
  openPasses();
  GraphicsDevice::create();
  ThreadManager* manager = ThreadManager::create();
  ASSERT_NE(manager, nullptr);
  thread::Thread* loader = manager->addLoaderThread("LoaderThread", &idleStep);
  thread::Thread* io = manager->addIoThread("LoaderIO", &busyStep);
  manager->start();
  idlePasses.wait(1);
  busyPasses.wait(1);
  GraphicsDevice::getInstance()->quitRequested_.store(1);
  // Both end by themselves at their next pass.
  loader->join();
  io->join();
  EXPECT_EQ(loader->state(), thread::Thread::kFinished);
  EXPECT_EQ(io->state(), thread::Thread::kFinished);
  ThreadManager::destroy();
  GraphicsDevice::destroy();
  closePasses();
}

}  // namespace
}  // namespace ovn
