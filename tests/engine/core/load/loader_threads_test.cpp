// The loader on its own threads: "LoaderThread" running loader passes and
// "LoaderIO" running I/O steps, while the main thread requests, releases and
// collects. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/thread.h"
#include "platform/clock/clock.h"
#include "tests/engine/core/load/loader_fixture.h"

namespace ovn {
namespace {

using LoaderThreads = test::LoaderFixture;

// The thread manager's loader loop, stopped by a flag instead of the quit
// flag.
struct LoaderLoop {
  bool (*step)() = nullptr;
  bool noIdleSleep = false;
  std::atomic<bool> running{true};

  static void run(void* self) {
    auto* loop = static_cast<LoaderLoop*>(self);
    while (loop->running.load()) {
      if (!loop->step()) {
        thread::sleepMs(5);
      } else if (!loop->noIdleSleep) {
        thread::sleepUs(500);
      }
    }
  }
};

std::string fileName(int i) { return "files/f" + std::to_string(i) + ".bin"; }
std::string fileBytes(int i) { return "content of file " + std::to_string(i * 7919); }

TEST_F(LoaderThreads, FiveHundredFilesEndReadyOrFailed) {
  constexpr int kFiles = 500;
  for (int i = 0; i < kFiles; ++i) {
    if (i % 25 == 7) continue;  // missing: fails
    ASSERT_TRUE(write(fileName(i), fileBytes(i)));
  }
  platform::file::Fault slow;
  slow.pendingPolls = 3;
  platform::file::addFault("f1", slow);
  platform::file::Fault broken;
  broken.failRead = true;
  platform::file::addFault("f49", broken);  // f49.bin, f490 to f499

  platform::clock::setManual(true);  // the loops' sleeps do not wait
  LoaderLoop passes;
  passes.step = &Loader::step;
  LoaderLoop io;
  io.step = &Loader::ioStep;
  io.noIdleSleep = true;
  loader_->setIoThreadPresent(true);
  thread::ThreadDescription passDescription;
  passDescription.entry = &LoaderLoop::run;
  passDescription.argument = &passes;
  passDescription.stackSize = 0x160000;
  thread::ThreadDescription ioDescription = passDescription;
  ioDescription.argument = &io;
  ioDescription.priority = -1;
  thread::Thread loaderThread("LoaderThread", passDescription);
  thread::Thread ioThread("LoaderIO", ioDescription);

  // Every file requested once, every third one again through a second
  // handle, and every fifth released at once and requested again later.
  std::vector<LH_Binary> handles(kFiles);
  std::vector<LH_Binary> shared(kFiles);
  for (int i = 0; i < kFiles; ++i) {
    handles[i].load(fileName(i).c_str(), 0);
    if (i % 3 == 0) shared[i].load(fileName(i).c_str(), 0);
    if (i % 5 == 0) handles[i].release(i % 10 == 0);
    loader_->updateFrame();
  }
  for (int i = 0; i < kFiles; i += 5) handles[i].load(fileName(i).c_str(), 0);

  // Wait for every handle in turn, running the frame loop's per-frame step;
  // the manual clock makes the sleep a yield.
  for (int i = 0; i < kFiles; ++i) {
    for (std::int64_t spin = 0; spin < 100000000 && (handles[i].isLoading() || shared[i].isLoading()); ++spin) {
      loader_->updateFrame();
      std::this_thread::yield();
    }
  }
  passes.running.store(false);
  io.running.store(false);
  loaderThread.join();
  ioThread.join();
  platform::clock::setManual(false);

  for (int i = 0; i < kFiles; ++i) {
    const std::string name = fileName(i);
    const bool fails = i % 25 == 7 || name.find("f49") != std::string::npos;
    LoadState expected = fails ? LOAD_STATE_FAILED : LOAD_STATE_READY;
    ASSERT_EQ(handles[i].getState(), expected) << name;
    if (!fails) {
      EXPECT_EQ(bytesOf(handles[i]), fileBytes(i)) << name;
    }
    if (i % 3 == 0) {
      EXPECT_EQ(shared[i].getState(), expected) << name;
      EXPECT_EQ(shared[i].getData(), handles[i].getData()) << name;
    }
    if (fails) {
      EXPECT_TRUE(hasNotice("LoadError: " + name) || ErrorMessage::instance_->isFull()) << name;
    }
  }
  EXPECT_EQ(loader_->activeCount(), 0u);
  EXPECT_EQ(platform::file::openHandleCount(), 0);

  // Everything goes once released.
  handles.clear();
  shared.clear();
  for (int frame = 0; frame < 8; ++frame) loader_->updateFrame();
  EXPECT_EQ(loader_->loadedCount(), 0u);
}

}  // namespace
}  // namespace ovn
