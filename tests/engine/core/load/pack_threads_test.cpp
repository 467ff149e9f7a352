// Pack archives under the loader's own threads: entries of a streamed pack
// and of a memory pack load on "LoaderThread" and "LoaderIO" while the main
// thread opens and releases pack references and runs the per-frame step,
// which unmounts the memory pack each time its last reference goes. Run
// under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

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
using PackThreads = test::LoaderFixture;

constexpr const char* kMemoryPath = "resource/common/pack/memory/t.pk";

struct Loop {
  bool (*step)() = nullptr;
  std::atomic<bool> running{true};

  static void run(void* self) {
    auto* loop = static_cast<Loop*>(self);
    while (loop->running.load()) {
      if (!loop->step()) thread::sleepMs(5);
    }
  }
};

std::string streamedName(int i) { return "resource/common/s" + std::to_string(i) + ".bin"; }
std::string memoryName(int i) { return "resource/common/m/m" + std::to_string(i) + ".bin"; }
std::string bytesFor(const std::string& name) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += name + ";";
  return text;
}
PackCompression compressionOf(int i) { return static_cast<PackCompression>(i % 3); }

// Spins the per-frame step until done() (bounded); the manual clock turns
// the loops' sleeps into yields.
template <class Done>
bool frameUntil(Loader& loader, Done done) {
  for (std::int64_t spin = 0; spin < 50000000; ++spin) {
    if (done()) return true;
    loader.updateFrame();
    std::this_thread::yield();
  }
  return done();
}

TEST_F(PackThreads, EntriesLoadWhileReferencesComeAndGo) {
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

  platform::clock::setManual(true);
  Loop passes;
  passes.step = &Loader::step;
  Loop io;
  io.step = &Loader::ioStep;
  loader_->setIoThreadPresent(true);
  thread::ThreadDescription passDescription;
  passDescription.entry = &Loop::run;
  passDescription.argument = &passes;
  thread::ThreadDescription ioDescription = passDescription;
  ioDescription.argument = &io;
  thread::Thread loaderThread("LoaderThread", passDescription);
  thread::Thread ioThread("LoaderIO", ioDescription);

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    PackRef ref;
    ref.open(kMemoryPath, true, false);  // the table arrives asynchronously
    ASSERT_NE(ref.pack(), nullptr);
    // Streamed entries are requested at once; memory entries once the
    // pack's table is parsed and its data is in.
    std::vector<LH_Binary> handles(kStreamed + kMemory);
    for (int i = round % 2; i < kStreamed; i += 2) handles[i].load(streamedName(i).c_str(), 0);
    ASSERT_TRUE(frameUntil(*loader_, [&] { return !ref.isBusy(); }));
    EXPECT_TRUE(ref.pack()->isDataReady());
    for (int i = 0; i < kMemory; ++i) handles[kStreamed + i].load(memoryName(i).c_str(), 0);
    ASSERT_TRUE(frameUntil(*loader_, [&] {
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
    ASSERT_TRUE(frameUntil(*loader_, [&] { return loader_->findMemoryPack(kMemoryPath) == nullptr; }));
  }

  passes.running.store(false);
  io.running.store(false);
  loaderThread.join();
  ioThread.join();
  platform::clock::setManual(false);
}

}  // namespace
}  // namespace ovn
