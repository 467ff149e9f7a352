// The loader on the threads the thread manager gives it, started as the
// application starts them: "LoaderThread" running loader passes and
// "LoaderIO" running I/O steps, while the test's thread requests, releases,
// opens pack references and runs the per-frame step. Run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/thread_manager.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"
#include "engine/core/load/pack_archive.h"
#include "engine/core/load/pack_ref.h"
#include "engine/core/thread.h"
#include "platform/clock/clock.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/pack_archive_writer.h"

namespace ovn {
namespace {

using test::PackArchiveWriter;
using test::PackCompression;

class LoaderThreads : public test::LoaderFixture {
protected:
  void TearDown() override {
    // Stops, wakes and joins the loader threads before the loader goes.
    ThreadManager::destroy();
    test::LoaderFixture::TearDown();
  }

  // The loader threads of the application's start-up, running at once.
  void startLoaderThreads() {
    ThreadManager* threads = ThreadManager::create();
    ASSERT_NE(threads, nullptr);
    ASSERT_NE(threads->addLoaderThread("LoaderThread", &Loader::step), nullptr);
    ASSERT_NE(threads->addIoThread("LoaderIO", &Loader::ioStep), nullptr);
    ASSERT_TRUE(loader_->ioThreadPresent());
    threads->start();
  }

  // Runs the frame loop's per-frame step until done() holds, pausing until
  // the loader moves (at most 1 ms) between steps; false when the bound runs
  // out first.
  template <class Done>
  bool frameUntil(Done done) {
    for (int frame = 0; frame < 30000; ++frame) {
      if (done()) return true;
      loader_->updateFrame();
      loader_->waitForProgress(1000);
    }
    return done();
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
  startLoaderThreads();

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

  // What the loader promises: every handle reaches its final state, and a
  // later pass files every finished core, leaving none active.
  const bool settled = frameUntil([&] {
    for (int i = 0; i < kFiles; ++i) {
      if (handles[i].isLoading() || shared[i].isLoading()) return false;
    }
    return loader_->activeCount() == 0;
  });
  ASSERT_TRUE(settled) << "the loader threads did not finish the requests";
  ThreadManager::destroy();
  EXPECT_FALSE(loader_->ioThreadPresent());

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

constexpr const char* kMemoryPath = "resource/common/pack/memory/t.pk";

std::string streamedName(int i) { return "resource/common/s" + std::to_string(i) + ".bin"; }
std::string memoryName(int i) { return "resource/common/m/m" + std::to_string(i) + ".bin"; }
std::string bytesFor(const std::string& name) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += name + ";";
  return text;
}
PackCompression compressionOf(int i) { return static_cast<PackCompression>(i % 3); }

TEST_F(LoaderThreads, PackEntriesLoadWhileReferencesComeAndGo) {
  constexpr int kStreamed = 60;
  constexpr int kMemory = 20;
  constexpr int kRounds = 8;
  PackArchiveWriter streamed;
  for (int i = 0; i < kStreamed; ++i) streamed.add(streamedName(i), bytesFor(streamedName(i)), compressionOf(i));
  ASSERT_TRUE(test::writePackArchive("resource/pack/archive.pk", "resource/pack/archive.pkh", streamed.build()));
  PackArchiveWriter memory;
  for (int i = 0; i < kMemory; ++i) memory.add(memoryName(i), bytesFor(memoryName(i)), compressionOf(i));
  ASSERT_TRUE(test::writePackArchive(kMemoryPath, std::string(kMemoryPath) + "h", memory.build()));
  ASSERT_NE(loader_->mountPack("resource/pack/archive.pk", "resource/pack/archive.pkh"), nullptr);

  startLoaderThreads();

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    PackRef ref;
    ref.open(kMemoryPath, true, false);  // the table arrives asynchronously
    ASSERT_NE(ref.pack(), nullptr);
    // Streamed entries are requested at once; memory entries once the
    // pack's table is parsed and its data is in.
    std::vector<LH_Binary> handles(kStreamed + kMemory);
    for (int i = round % 2; i < kStreamed; i += 2) handles[i].load(streamedName(i).c_str(), 0);
    ASSERT_TRUE(frameUntil([&] { return !ref.isBusy(); }));
    EXPECT_TRUE(ref.pack()->isDataReady());
    for (int i = 0; i < kMemory; ++i) handles[kStreamed + i].load(memoryName(i).c_str(), 0);
    ASSERT_TRUE(frameUntil([&] {
      for (const LH_Binary& handle : handles) {
        if (handle.isLoading()) return false;
      }
      return true;
    }));
    for (int i = 0; i < kStreamed + kMemory; ++i) {
      if (!handles[i].core()) continue;
      const std::string name = i < kStreamed ? streamedName(i) : memoryName(i - kStreamed);
      ASSERT_EQ(handles[i].getState(), LOAD_STATE_READY) << name;
      EXPECT_EQ(bytesOf(handles[i]), bytesFor(name)) << name;
    }
    // The last reference goes: the next per-frame step unmounts the pack.
    ref.release();
    ASSERT_TRUE(frameUntil([&] { return loader_->findMemoryPack(kMemoryPath) == nullptr; }));
  }
}

// The game's tests hold the clock still and move it a frame at a time from
// the frame thread; a synchronous load on that thread waits for the I/O
// loop, so the loop's pause (and the load's own) must end in real time.
TEST_F(LoaderThreads, ASynchronousLoadEndsWhileTheManualClockHoldsStill) {
  ASSERT_TRUE(write("sync.bin", "bytes read while nobody moves the clock"));
  platform::clock::setManual(true);
  startLoaderThreads();
  // The I/O loop has found nothing to do and is in its pause.
  auto ioWaits = [] {
    for (const thread::RunningThread& t : thread::runningThreads())
      if (std::strcmp(t.name, "LoaderIO") == 0) return t.waiting;
    return false;
  };
  while (!ioWaits()) std::this_thread::yield();
  auto load = std::async(std::launch::async, [] {
    LH_Binary file;
    return file.loadSync("sync.bin", 0) == LOAD_STATE_READY && file.getSize() == 39;
  });
  const bool ended = load.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // A load that hangs is released by the clock, so the test ends either way.
  while (load.wait_for(std::chrono::seconds(0)) != std::future_status::ready) platform::clock::advanceNs(1000000000);
  platform::clock::setManual(false);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(load.get());
}

}  // namespace
}  // namespace ovn
