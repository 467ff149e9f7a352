// Load cores, load handles and the loader's requests, passes and collection,
// with loose files read on the test's thread.
#include "engine/core/load/loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/load_thread.h"
#include "engine/core/name_id.h"
#include "tests/support/error_notice.h"
#include "tests/engine/core/load/loader_fixture.h"

namespace ovn {
namespace {

using test::CountingCore;
using test::LH_Counting;
using LoadCores = test::LoaderFixture;
using LoadHandles = test::LoaderFixture;
using LoaderRequests = test::LoaderFixture;
using LoaderCollection = test::LoaderFixture;

// A core whose constructor switches its path to another extension, as a
// texture core does.
struct DdsCore : LoadCore {
  explicit DdsCore(const char* path) : LoadCore(path) { changed = changeExtension("dds"); }
  bool changed = false;
};

// ---- invalid input ----

TEST_F(LoadHandles, EmptyHandleGivesNeutralValues) {
  LH_Binary handle;
  EXPECT_EQ(handle.getState(), LOAD_STATE_NONE);
  EXPECT_FALSE(handle.isLoading());
  EXPECT_FALSE(handle.isReady());
  EXPECT_EQ(handle.getData(), nullptr);
  EXPECT_EQ(handle.getSize(), 0u);
  EXPECT_EQ(handle.getPath(), nullptr);
  EXPECT_EQ(handle.getPathId(), 0u);
  handle.release(true);
  EXPECT_EQ(handle.core(), nullptr);
  EXPECT_EQ(loader_->activeCount(), 0u);
}

// An owner's destructor releases its member through destroyLoadHandle; the
// member's own destruction after it releases nothing more.
TEST_F(LoadHandles, DestroyLoadHandleReleasesOnceAndLeavesTheHandleEmpty) {
  ASSERT_TRUE(write("a.bin", "abc"));
  {
    LH_Counting handle;
    ASSERT_EQ(handle.loadSync("a.bin", 0), LOAD_STATE_READY);
    LH_Counting sharer;
    sharer.assign(handle);
    destroyLoadHandle(handle);
    EXPECT_EQ(handle.core(), nullptr);
    EXPECT_EQ(handle.getState(), LOAD_STATE_NONE);
    destroyLoadHandle(handle);  // an empty handle: nothing
    EXPECT_TRUE(sharer.isReady());
  }
  for (int pass = 0; pass < 8; ++pass) loader_->updateFrame();
  EXPECT_EQ(CountingCore::destroyed.load(), 1);
}

TEST_F(LoaderRequests, PathLongerThan255IsRefusedNotCut) {
  const std::string tooLong(256, 'a');
  ASSERT_TRUE(write(std::string(255, 'a'), "cut"));  // the file a cut path would read
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync(tooLong.c_str(), 0), LOAD_STATE_NONE);
  EXPECT_EQ(handle.core(), nullptr);
  EXPECT_EQ(loader_->activeCount(), 0u);
  EXPECT_TRUE(hasNotice("LoadError: " + tooLong.substr(0, 243)));

  // 255 characters fit, also after one leading '/' is dropped.
  for (const std::string& path : {std::string(255, 'a'), "/" + std::string(255, 'a')}) {
    LH_Binary fits;
    EXPECT_EQ(fits.loadSync(path.c_str(), 0), LOAD_STATE_READY);
    EXPECT_EQ(std::strlen(fits.getPath()), 255u);
    EXPECT_EQ(bytesOf(fits), "cut");
  }
}

TEST_F(LoaderRequests, MissingFileFailsWithLoadErrorNotice) {
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync("missing.bin", 0), LOAD_STATE_FAILED);
  EXPECT_TRUE(hasNotice("LoadError: missing.bin"));
  EXPECT_EQ(handle.getData(), nullptr);
  EXPECT_FALSE(handle.isLoading());

  // Filed while referenced: a second request gets the failed core at once.
  bool shared = false;
  LoadCore* again = loader_->request<LoadCore>("missing.bin", true, &shared);
  EXPECT_TRUE(shared);
  EXPECT_EQ(again, handle.core());
  EXPECT_EQ(again->state(), LOAD_STATE_FAILED);
  again->release(false);
}

TEST_F(LoaderRequests, EmptyFileFails) {
  ASSERT_TRUE(write("empty.bin", ""));
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync("empty.bin", 0), LOAD_STATE_FAILED);
  EXPECT_TRUE(hasNotice("LoadError: empty.bin"));
}

// No path names no file: a null path gives no core, an empty one a core
// failed at the request, before anything is read; both report "(NULL)".
TEST_F(LoadCores, RequestsWithoutAPathFailAtOnceAndReportNull) {
  EXPECT_EQ(loader_->request<LoadCore>(nullptr, false, nullptr), nullptr);
  EXPECT_TRUE(hasNotice("LoadError: (NULL)"));
  test::clearErrorNotices();
  LoadCore* core = loader_->request<LoadCore>("", false, nullptr);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->state(), LOAD_STATE_FAILED);
  EXPECT_TRUE(hasNotice("LoadError: (NULL)"));
  settle();
  EXPECT_EQ(core->state(), LOAD_STATE_FAILED);
  EXPECT_EQ(core->data(), nullptr);
  core->release(true);
}

TEST_F(LoadCores, ChangeExtensionThatWouldNotFitFailsTheCore) {
  const std::string path(254, 'p');  // no '.': 254 + ".dds" is 258
  LoadCore* core = loader_->request<DdsCore>(path.c_str(), true, nullptr);
  ASSERT_NE(core, nullptr);
  EXPECT_FALSE(static_cast<DdsCore*>(core)->changed);
  EXPECT_EQ(core->path(), path);
  EXPECT_EQ(core->state(), LOAD_STATE_FAILED);
  EXPECT_EQ(loader_->loadThread()->readQueueSize(), 0u);  // nothing to read
  settle();
  EXPECT_EQ(loader_->loadedCount(), 1u);
  core->release(true);
  loader_->updateFrame();
  EXPECT_EQ(loader_->loadedCount(), 0u);
}

// ---- stated values ----

TEST_F(LoaderRequests, RequestPathIsNormalisedAndLocalised) {
  struct Case {
    const char* request;
    std::int32_t language;
    const char* path;
  };
  const Case cases[] = {
      {"/Resource\\Common\\X.BIN", 0, "Resource/Common/X.BIN"},
      {"//a/b.bin", 0, "/a/b.bin"},
      {"sound/xx/voice_xx.acb", 1, "sound/us/voice_us.acb"},
      {"a/xx/b/xx/c", 1, "a/xx/b/us/c"},
      {"dir_xx/name_xx.bin", 13, "dir_xx/name_cn.bin"},
      {"ui/yy/t_yy.dds", 0, "ui/jp/t_jp.dds"},
      {"ui/yy/t_yy.dds", 3, "ui/os/t_os.dds"},
  };
  for (const Case& c : cases) {
    setLanguageIndex(static_cast<std::uint32_t>(c.language));
    LH_Binary handle;
    handle.load(c.request, 0);
    ASSERT_NE(handle.core(), nullptr) << c.request;
    EXPECT_STREQ(handle.getPath(), c.path) << c.request;
    EXPECT_EQ(handle.getPathId(), crc32String(c.path)) << c.request;
  }
}

TEST_F(LoadCores, ChangeExtensionUsesThePathResolver) {
  struct Case {
    const char* request;
    bool resolver;
    const char* path;
  };
  const Case cases[] = {
      {"tex/a.mds", false, "tex/a.dds"},
      {"tex/a", false, "tex/a.dds"},
      {"a.b/c", false, "a.dds"},
      {"tex/a.mds", true, "resource/target/win/texture/a.dds"},
  };
  for (const Case& c : cases) {
    Loader::setPathResolver(c.resolver ? +[](char* out, const char* path) -> std::int32_t {
      const char* name = std::strrchr(path, '/');
      std::snprintf(out, 256, "resource/target/win/texture/%s", name ? name + 1 : path);
      return 0;
    }
                                       : nullptr);
    LoadCore* core = loader_->request<DdsCore>(c.request, false, nullptr);
    ASSERT_NE(core, nullptr);
    EXPECT_STREQ(core->path(), c.path) << c.request;
    EXPECT_EQ(core->pathId(), crc32String(c.path)) << c.request;
    core->release(true);
  }
  settle();
}

TEST_F(LoadCores, PathTheResolverCannotPlaceFailsTheCore) {
  Loader::setPathResolver(+[](char* out, const char*) -> std::int32_t {
    out[0] = '\0';
    return -1;
  });
  LoadCore* core = loader_->request<DdsCore>("tex/a.mds", false, nullptr);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->state(), LOAD_STATE_FAILED);
  Loader::setPathResolver(nullptr);
  core->release(true);
  settle();
}

TEST_F(LoaderRequests, TextFileGetsItsSizeAndATerminatingZero) {
  ASSERT_TRUE(write("dir/text.txt", "hello"));
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync("dir/text.txt", 0), LOAD_STATE_READY);
  EXPECT_TRUE(handle.isReady());
  ASSERT_EQ(handle.getSize(), 5u);
  EXPECT_EQ(bytesOf(handle), "hello");
  EXPECT_EQ(handle.getData()[5], 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handle.getData()) % 32, 0u);
}

// ---- scenarios ----

TEST_F(LoaderRequests, SharedRequestsOfOnePathShareOneCore) {
  ASSERT_TRUE(write("a.bin", "abc"));
  const std::int64_t opens = platform::file::openCount();
  LH_Binary first;
  LH_Binary second;
  first.load("a.bin", 0);
  bool shared = false;
  LoadCore* core = loader_->request<LoadCore>("/a.bin", true, &shared);  // same path, other spelling
  second.assign(first);
  core->release(false);
  EXPECT_TRUE(shared);
  EXPECT_EQ(core, first.core());
  EXPECT_EQ(first.core(), second.core());
  EXPECT_EQ(first.core()->refCount(), 2);

  settle();
  EXPECT_EQ(platform::file::openCount() - opens, 1);
  first.release(false);
  EXPECT_EQ(second.core()->refCount(), 1);
  EXPECT_EQ(bytesOf(second), "abc");

  // Assigning from an empty handle leaves this one empty.
  LH_Binary empty;
  second.assign(empty);
  EXPECT_EQ(second.core(), nullptr);
}

TEST_F(LoaderRequests, NonSharedRequestMakesASecondCoreAndRead) {
  ASSERT_TRUE(write("a.bin", "abc"));
  const std::int64_t opens = platform::file::openCount();
  LoadCore* first = loader_->request<LoadCore>("a.bin", true, nullptr);
  bool shared = true;
  LoadCore* second = loader_->request<LoadCore>("a.bin", false, &shared);
  EXPECT_FALSE(shared);
  EXPECT_NE(first, second);
  settle();
  EXPECT_EQ(platform::file::openCount() - opens, 2);
  EXPECT_EQ(first->state(), LOAD_STATE_READY);
  EXPECT_EQ(second->state(), LOAD_STATE_READY);
  // Both are filed and both are collected once released.
  EXPECT_EQ(loader_->loadedCount(), 2u);
  first->release(true);
  second->release(true);
  loader_->updateFrame();
  EXPECT_EQ(loader_->loadedCount(), 0u);
}

TEST_F(LoaderRequests, UpdateWithNothingQueuedIsIdle) {
  EXPECT_FALSE(loader_->update());
  ASSERT_TRUE(write("a.bin", "abc"));
  LH_Binary handle;
  handle.load("a.bin", 0);
  EXPECT_TRUE(loader_->update());
  settle();
  EXPECT_FALSE(loader_->update());
}

TEST_F(LoaderCollection, ReleasedCoreIsDestroyedOnTheSixthPass) {
  ASSERT_TRUE(write("a.bin", "abc"));
  LH_Counting handle;
  ASSERT_EQ(handle.loadSync("a.bin", 0), LOAD_STATE_READY);
  EXPECT_EQ(loader_->loadedCount(), 1u);
  handle.release(false);
  for (int pass = 1; pass <= 5; ++pass) {
    loader_->updateFrame();
    EXPECT_EQ(CountingCore::destroyed.load(), 0) << pass;
  }
  loader_->updateFrame();
  EXPECT_EQ(CountingCore::destroyed.load(), 1);
  EXPECT_EQ(loader_->loadedCount(), 0u);
  loader_->updateFrame();  // nothing left to do
}

TEST_F(LoaderCollection, DiscardNowDestroysOnTheNextPass) {
  ASSERT_TRUE(write("a.bin", "abc"));
  LH_Counting handle;
  ASSERT_EQ(handle.loadSync("a.bin", 0), LOAD_STATE_READY);
  handle.release(true);
  loader_->updateFrame();
  EXPECT_EQ(CountingCore::destroyed.load(), 1);
}

TEST_F(LoaderCollection, ReleasedPathIsReadAfreshWhileItsOldCoreWaitsForCollection) {
  ASSERT_TRUE(write("a.bin", "abc"));
  LH_Counting handle;
  ASSERT_EQ(handle.loadSync("a.bin", 0), LOAD_STATE_READY);
  LoadCore* old = handle.core();
  handle.release(false);
  loader_->updateFrame();

  // The file changes within the old core's keep period.
  ASSERT_TRUE(write("a.bin", "changed"));
  const std::int64_t opens = platform::file::openCount();
  ASSERT_EQ(handle.loadSync("a.bin", 0), LOAD_STATE_READY);
  EXPECT_NE(handle.core(), old);
  EXPECT_EQ(bytesOf(handle), "changed");
  EXPECT_EQ(platform::file::openCount(), opens + 1);
  // Held cores are still shared.
  LH_Counting second;
  second.load("a.bin", 0);
  EXPECT_EQ(second.core(), handle.core());

  // The old core goes after its passes; the held one stays.
  for (int pass = 0; pass < 6; ++pass) loader_->updateFrame();
  EXPECT_EQ(CountingCore::destroyed.load(), 1);
  EXPECT_EQ(loader_->loadedCount(), 1u);
}

TEST_F(LoaderCollection, CoreReleasedWhileReadingIsDestroyedWhenItFinishes) {
  ASSERT_TRUE(write("slow.bin", "abc"));
  platform::file::Fault slow;
  slow.pendingPolls = 5;
  platform::file::addFault("slow.bin", slow);
  LH_Counting handle;
  handle.load("slow.bin", 0);
  loader_->update();
  handle.release(false);
  EXPECT_EQ(CountingCore::destroyed.load(), 0);
  settle();
  EXPECT_EQ(CountingCore::destroyed.load(), 1);
  EXPECT_EQ(loader_->loadedCount(), 0u);
  EXPECT_EQ(platform::file::openHandleCount(), 0);
}

TEST_F(LoaderCollection, ProcessMayLoadSyncADependentFile) {
  // A core that, while processing, loads another file synchronously: the
  // nested passes run on the same thread and must not pull cores from under
  // the outer pass.
  struct Outer : LoadCore {
    explicit Outer(const char* path) : LoadCore(path) {}
    LoadState process() override {
      if (state() != LOAD_STATE_READ) return state();
      LH_Binary dependent;
      dependentState = dependent.loadSync("dep.bin", 0);
      dependentBytes = dependent.getSize();
      return setState(dependentState == LOAD_STATE_READY ? LOAD_STATE_READY : LOAD_STATE_FAILED);
    }
    LoadState dependentState = 0;
    std::uint32_t dependentBytes = 0;
  };
  ASSERT_TRUE(write("outer.bin", "o"));
  ASSERT_TRUE(write("dep.bin", "dependent"));
  ASSERT_TRUE(write("other.bin", "x"));
  // Both read before one pass, the other file first and no longer wanted.
  LH_Counting finished;
  finished.load("other.bin", 0);
  LoadCore* outer = loader_->request<Outer>("outer.bin", true, nullptr);
  loader_->setIoThreadPresent(true);
  for (int step = 0; step < 100 && outer->state() != LOAD_STATE_READ; ++step) loader_->loadThread()->ioStep();
  ASSERT_EQ(finished.getState(), LOAD_STATE_READ);
  ASSERT_EQ(outer->state(), LOAD_STATE_READ);
  finished.release(false);
  loader_->setIoThreadPresent(false);

  loader_->update();
  EXPECT_EQ(outer->state(), LOAD_STATE_READY);
  EXPECT_EQ(static_cast<Outer*>(outer)->dependentBytes, 9u);
  EXPECT_EQ(CountingCore::destroyed.load(), 1);
  outer->release(true);
  loader_->updateFrame();
  EXPECT_EQ(loader_->loadedCount(), 0u);
}

TEST_F(LoaderCollection, LoaderEndFreesTheLoadsOfACoreReleasedWhileItProcesses) {
  // A core that asks for a dependent file while it processes and is still
  // processing when it is released and the loader ends (a model waiting for
  // its shader packs at shutdown): the dependency it held goes with it,
  // whether still loading or already filed as loaded.
  struct Waiting : LoadCore {
    explicit Waiting(const char* path) : LoadCore(path) {}
    LoadState process() override {
      if (state() == LOAD_STATE_READ && !dependency.core()) dependency.load("dep.bin", 0);
      return state();
    }
    LH_Counting dependency;
  };
  ASSERT_TRUE(write("waiting.bin", "w"));
  ASSERT_TRUE(write("dep.bin", "dependent"));
  for (const bool dependencyLoaded : {false, true}) {
    SCOPED_TRACE(dependencyLoaded ? "dependency loaded" : "dependency loading");
    if (!Loader::getInstance()) Loader::create();
    loader_ = Loader::getInstance();
    CountingCore::destroyed.store(0);
    LoadCore* waiting = loader_->request<Waiting>("waiting.bin", true, nullptr);
    ASSERT_NE(waiting, nullptr);
    const LH_Counting& dependency = static_cast<Waiting*>(waiting)->dependency;
    for (int pass = 0; pass < 100 && !dependency.core(); ++pass) loader_->update();
    ASSERT_NE(dependency.core(), nullptr);
    for (int pass = 0; dependencyLoaded && pass < 100 && dependency.isLoading(); ++pass) loader_->update();
    EXPECT_EQ(dependency.getState(), dependencyLoaded ? LOAD_STATE_READY : LOAD_STATE_QUEUED);
    waiting->release(false);
    Loader::destroy();
    EXPECT_EQ(CountingCore::destroyed.load(), 1);
  }
}

// A handle that outlives its loader (a task tree torn down after it) still
// frees its core: loaded, still queued, or shared by two handles.
TEST_F(LoaderCollection, ACoreHeldPastTheLoadersEndGoesWithItsLastHandle) {
  ASSERT_TRUE(write("a.bin", "abc"));
  ASSERT_TRUE(write("b.bin", "def"));
  LH_Counting loaded;
  LH_Counting sharing;
  LH_Counting queued;
  ASSERT_EQ(loaded.loadSync("a.bin", 0), LOAD_STATE_READY);
  sharing.load("a.bin", 0);
  ASSERT_EQ(sharing.core(), loaded.core());
  queued.load("b.bin", 0);
  ASSERT_EQ(queued.getState(), LOAD_STATE_QUEUED);
  Loader::destroy();
  loader_ = nullptr;
  EXPECT_EQ(CountingCore::destroyed.load(), 0);
  EXPECT_EQ(bytesOf(loaded), "abc");  // the bytes stay usable meanwhile
  loaded.release(false);
  EXPECT_EQ(CountingCore::destroyed.load(), 0);  // still shared
  sharing.release(false);
  EXPECT_EQ(CountingCore::destroyed.load(), 1);
  queued.release(false);
  EXPECT_EQ(CountingCore::destroyed.load(), 2);
  // A later loader has nothing of the old one's to collect.
  Loader::create();
  loader_ = Loader::getInstance();
  loader_->updateFrame();
  EXPECT_EQ(CountingCore::destroyed.load(), 2);
}

// ---- loads that would wait on themselves ----

// A core whose file names another file of its kind ("end": none), which it
// loads while it processes and waits for; its own state says nothing of the
// dependency's.
struct ChainCore : LoadCore {
  explicit ChainCore(const char* path) : LoadCore(path) {}
  LoadState process() override;
  LoadHandle* dependency = nullptr;
  ~ChainCore() override;
};

class LH_Chain : public LoadHandle {
public:
  void load(const char* path, std::int32_t = 0) override {
    release(false);
    if (Loader* loader = Loader::getInstance()) take(loader->request<ChainCore>(path, true, nullptr));
  }
};

LoadState ChainCore::process() {
  if (state() != LOAD_STATE_READ) return state();
  if (!dependency) {
    dependency = new LH_Chain;
    const std::string named(reinterpret_cast<const char*>(data()), size());
    if (named != "end") dependency->load(named.c_str(), 0);
    return state();
  }
  if (dependency->isLoading()) return state();
  return setState(LOAD_STATE_READY);
}

ChainCore::~ChainCore() { delete dependency; }

TEST_F(LoaderRequests, LoadThatWouldWaitOnItselfFailsAtOnce) {
  ASSERT_TRUE(write("self.txt", "self.txt"));
  ASSERT_TRUE(write("a.txt", "b.txt"));
  ASSERT_TRUE(write("b.txt", "a.txt"));
  ASSERT_TRUE(write("c.txt", "d.txt"));
  ASSERT_TRUE(write("d.txt", "end"));
  LH_Chain self;
  LH_Chain a;
  LH_Chain c;
  // Bounded passes: a load waiting on itself would never end.
  self.load("self.txt", 0);
  a.load("a.txt", 0);
  c.load("c.txt", 0);
  settle();
  ASSERT_EQ(self.getState(), LOAD_STATE_READY);
  ASSERT_EQ(a.getState(), LOAD_STATE_READY);
  ASSERT_EQ(c.getState(), LOAD_STATE_READY);

  auto dependencyOf = [](const LoadHandle& handle) { return static_cast<ChainCore*>(handle.core())->dependency; };
  EXPECT_EQ(dependencyOf(self)->core(), nullptr);
  EXPECT_TRUE(hasNotice("LoadError: self.txt (names itself)"));
  // a waits on b, which names a.
  const LoadHandle* b = dependencyOf(a);
  ASSERT_EQ(b->getState(), LOAD_STATE_READY);
  EXPECT_EQ(dependencyOf(*b)->core(), nullptr);
  EXPECT_TRUE(hasNotice("LoadError: a.txt (named by b.txt, which it waits on)"));
  // A chain without a loop loads whole.
  EXPECT_EQ(dependencyOf(c)->getState(), LOAD_STATE_READY);
  // A file asked for again outside any load is shared as before.
  LH_Chain again;
  again.load("b.txt", 0);
  EXPECT_EQ(again.core(), b->core());
}

// ---- lockstep ----

using LoaderLockstep = test::LoaderFixture;

TEST_F(LoaderLockstep, TheLoaderThreadsWaitAndSettleLoadsAChainWhole) {
  ASSERT_TRUE(write("a.txt", "b.txt"));
  ASSERT_TRUE(write("b.txt", "c.txt"));
  ASSERT_TRUE(write("c.txt", "end"));
  loader_->setIoThreadPresent(true);
  loader_->setLockstep(true);
  LH_Chain a;
  a.load("a.txt", 0);
  // What the two loader threads run does nothing.
  for (int step = 0; step < 10; ++step) {
    EXPECT_FALSE(Loader::ioStep());
    EXPECT_FALSE(Loader::step());
  }
  EXPECT_EQ(a.getState(), LOAD_STATE_QUEUED);
  // One settle: a, then b and c that a's and b's processing ask for.
  EXPECT_TRUE(loader_->settle());
  EXPECT_EQ(a.getState(), LOAD_STATE_READY);
  EXPECT_EQ(loader_->activeCount(), 0u);
  // A load made in a frame needs no loader thread either.
  ASSERT_TRUE(write("sync.bin", "now"));
  LH_Binary sync;
  EXPECT_EQ(sync.loadSync("sync.bin", 0), LOAD_STATE_READY);
  EXPECT_EQ(bytesOf(sync), "now");
  EXPECT_TRUE(loader_->settle());
}

// A core that stays read until it may go on (something outside the loader).
std::atomic<bool> waitingMayGo{false};
struct WaitingCore : LoadCore {
  explicit WaitingCore(const char* path) : LoadCore(path) {}
  LoadState process() override {
    if (state() != LOAD_STATE_READ || !waitingMayGo.load()) return state();
    return setState(LOAD_STATE_READY);
  }
};

TEST_F(LoaderLockstep, SettleGivesUpOnALoadThatWaitsOnSomethingElse) {
  waitingMayGo.store(false);
  ASSERT_TRUE(write("wait.bin", "w"));
  ASSERT_TRUE(write("other.bin", "o"));
  loader_->setLockstep(true);
  LoadCore* waiting = loader_->request<WaitingCore>("wait.bin", true, nullptr);
  LH_Binary other;
  other.load("other.bin", 0);
  EXPECT_FALSE(loader_->settle());
  EXPECT_EQ(waiting->state(), LOAD_STATE_READ);
  EXPECT_EQ(other.getState(), LOAD_STATE_READY);
  waitingMayGo.store(true);
  EXPECT_TRUE(loader_->settle());
  EXPECT_EQ(waiting->state(), LOAD_STATE_READY);
  waiting->release(true);
}

TEST_F(LoaderRequests, SharedCoreOfAnotherKindIsRefusedNamingBoth) {
  ASSERT_TRUE(write("a.bin", "abc"));
  LH_Binary plain;
  ASSERT_EQ(plain.loadSync("a.bin", 0), LOAD_STATE_READY);
  LH_Counting counting;
  counting.load("a.bin", 0);
  EXPECT_EQ(counting.core(), nullptr);
  EXPECT_TRUE(hasNotice("LoadError: a.bin (loaded as ovn::LoadCore, asked for as ovn::test::CountingCore)"));
  EXPECT_EQ(plain.core()->refCount(), 1);
  // Without sharing, each kind reads its own core.
  LoadCore* own = loader_->request<CountingCore>("a.bin", false, nullptr);
  ASSERT_NE(own, nullptr);
  own->release(true);
}

}  // namespace
}  // namespace ovn
