// The effect manager over loaded packages (memory files, the loader's passes
// run here): play requests with their serials and refusals, control by key,
// the package timeline with its loop and end, node attachment, and the
// frame passes the manager runs.
#include "engine/effect/effect_manager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <vector>
#include <string>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/diag/mindows.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_package.h"
#include "platform/file/file.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/effect_package_files.h"
#include "tests/support/error_notice.h"
#include "tests/support/mindows_reads.h"

namespace ovn {
namespace {

namespace m = math;
using test::EffectFileWriter;
using test::EfpNodeSpec;
using test::EfpPackageWriter;

// Drives the effect manager through whole frames and checks its requests and emitters. The fixture
// builds packages in memory, loads them with loader passes, and plays them with the test object as
// owner; a play returns a serial, and serial and node index together form the key that emittersOf
// counts by. update moves the timelines and postUpdate retires finished emitters, so tests that
// call update alone can still see emitters that ended in that step. The lock tests and the debug
// menu test run without the fixture.
constexpr float kFrame = 1.0f / 30.0f;
// Bits 39 to 43 of the selection mask, the five switches, so no emitter in these tests is left out
// for its flag1.
constexpr std::uint64_t kEverySwitch = std::uint64_t{0x1F} << 39;

// One emitter emitting one particle a frame for emitFrames frames; each
// particle lives 10 frames; the emitter keeps its place.
EffectFileWriter emittingEffect(std::int32_t emitFrames, std::int32_t count = 1) {
  EffectFileWriter w;
  w.addImage();
  test::addPlayableEpm(w)
      .f32s(offsetof(NB_EPM, emitterMoveMult), {1.0f, 1.0f, 1.0f})
      .i32(offsetof(NB_EPM, lifeFrames), 10)
      .i32(offsetof(NB_EPM, emitFrames), emitFrames)
      .i32(offsetof(NB_EPM, emitCount), count);
  return w;
}

// The default end of 2000 lies beyond the frames run by these tests, so such a node is not ended
// by its own end frame.
EfpNodeSpec node(const char* file, int start, int end = 2000) {
  EfpNodeSpec n;
  n.file = file;
  n.startFrame = start;
  n.endFrame = end;
  return n;
}

class EffectManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    mask_ = EffectEmitterSystem::selectionMask();
    EffectEmitterSystem::setSelectionMask(kEverySwitch);
    // The manager doubles these sizes: the limits become 2048 emitters, 8192 particles and 768
    // requests, as the first fixture test checks.
    EffectManager::create(1024, 4096, 384, false);
    effects_ = EffectManager::getInstance();
    ASSERT_NE(effects_, nullptr);
    test::addNodeEffectFile("spark.eff", emittingEffect(1).bytes());
    test::addNodeEffectFile("long.eff", emittingEffect(1000).bytes());
  }
  void TearDown() override {
    // Handles let go while the manager and the loader still exist.
    effectHandles_.clear();
    packages_.clear();
    EffectManager::destroyInstance();
    Loader::destroy();
    platform::file::clearMemoryFiles();
    EffectEmitterSystem::setSelectionMask(mask_);
    ErrorMessage::destroy();
  }

  // Runs loader passes until handle has loaded (bounded).
  template <class Handle>
  void settle(Handle& handle) {
    for (int pass = 0; pass < 1000 && handle.isLoading(); ++pass) loader_->update();
  }
  EfpHandle& load(const EfpPackageWriter& writer) {
    // The path is numbered before the handle is added, so the first package of a test is fx/p0.efp
    // and a later one never reuses its name.
    const std::string path = "fx/p" + std::to_string(packages_.size()) + ".efp";
    test::addPackageFile(path, writer);
    packages_.emplace_back();
    EfpHandle& handle = packages_.back();
    handle.load(path.c_str());
    settle(handle);
    EXPECT_NE(handle.data(), nullptr) << path;
    return handle;
  }
  EfpHandle& load(std::initializer_list<EfpNodeSpec> nodes) {
    EfpPackageWriter writer;
    writer.nodes = nodes;
    return load(writer);
  }
  EffectHandle& loadEffect(const char* name) {
    effectHandles_.emplace_back();
    EffectHandle& handle = effectHandles_.back();
    handle.load(test::nodeEffectPath(name).c_str());
    settle(handle);
    EXPECT_NE(handle.data(), nullptr) << name;
    return handle;
  }
  // The owner is always the test object, so id alone tells these requests apart. The two closing
  // -1 values mean no node filter and no detach frame. A return of 0 means the play was refused.
  std::uint32_t play(const EfpHandle& package, std::int32_t id, const void* model = nullptr,
                     const m::Matrix4* follow = nullptr) {
    return effects_->play(&package, model, follow, nullptr, nullptr, 1.0f, nullptr, 1, this, id, 0, -1, -1);
  }
  // The order matters: update may mark emitters finished, and postUpdate then takes them off the
  // live list.
  void frame(float dt = kFrame) {
    effects_->update(dt);
    effects_->postUpdate();
  }
  // Live emitters of a node key (finished ones too when asked).
  std::int32_t emittersOf(std::int32_t nodeKey, bool withFinished = false) const {
    // Finished emitters stay on the live list until the retire pass, so without the flag they are
    // skipped; with it the count shows starts that have already ended.
    std::int32_t n = 0;
    for (const EffectEmitter* e = effects_->emitterSystem().liveEmitters(); e; e = e->next) {
      if (e->nodeKey == nodeKey && (withFinished || !e->finished)) ++n;
    }
    return n;
  }
  static std::int32_t key(std::uint32_t serial, std::int32_t node) {
    // Serial 2 and node 1 give 2 * 65536 + 1 = 131073. The shift is done on the unsigned serial,
    // so serials from 32768 up set the sign bit and produce negative keys.
    return static_cast<std::int32_t>(serial << 16) + node;
  }
  EffectEmitter* first() const { return effects_->emitterSystem().liveEmitters(); }

  Loader* loader_ = nullptr;
  EffectManager* effects_ = nullptr;
  // A deque, because load returns references into it and tests load further packages while they
  // hold earlier ones; a vector would move its elements when it grows.
  std::deque<EfpHandle> packages_;
  std::deque<EffectHandle> effectHandles_;
  std::uint64_t mask_ = 0;
};

// ---- Requests ----

// The lock is re-entrant for its holder and excludes other threads: three
// threads that each take it twice (nested) around an unguarded increment
// lose no increment.
TEST(EffectManagerLockTest, NestedTakesAndThreeContendingThreads) {
  EffectManagerLock lock;
  // Neither atomic nor guarded otherwise, so an overlap of two holders can show as a total below 3
  // * 20000 = 60000.
  std::int64_t guarded = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      thread::ScopedLock outer(lock);
      // A lock that did not know its holder would block here for ever, as the same thread already
      // holds it.
      thread::ScopedLock inner(lock);
      ++guarded;
    }
  };
  std::thread a(work);
  std::thread b(work);
  work();
  a.join();
  b.join();
  EXPECT_EQ(guarded, 60000);
}

// A thread that finds the lock held sleeps until the holder lets go, and
// then takes it.
TEST(EffectManagerLockTest, ASleeperTakesItWhenTheHolderLetsGo) {
  // Shared with the waiter, so that a waiter a fault leaves asleep can be
  // let go of: the test then fails instead of hanging on its join.
  struct Shared {
    EffectManagerLock lock;
    std::atomic<bool> held{false};
  };
  const auto shared = std::make_shared<Shared>();
  const auto bound = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(60); };
  // Taken before the waiter starts, so the waiter cannot get in first and must go to sleep.
  shared->lock.lock();
  // The lambda copies the shared pointer, so the lock outlives this function if the waiter has to
  // be detached.
  std::thread waiter([shared] {
    thread::ScopedLock hold(shared->lock);
    shared->held = true;
  });
  // A deadline of 60 seconds replaces an endless wait. Once sleepers is not 0 the waiter is known
  // to be queued, and held must still be false.
  auto until = bound();
  while (shared->lock.sleepers() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_NE(shared->lock.sleepers(), 0);
  EXPECT_FALSE(shared->held.load());
  shared->lock.unlock();
  until = bound();
  while (!shared->held.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  if (!shared->held.load()) {
    // Destroying a joinable std::thread terminates the process, so the thread is detached before
    // FAIL leaves the function.
    waiter.detach();
    FAIL() << "the sleeper was not woken";
  }
  waiter.join();
  EXPECT_TRUE(shared->held.load());
  EXPECT_EQ(shared->lock.sleepers(), 0);
}

TEST_F(EffectManagerTest, TheApplicationsSizesAndTheRefusedPlays) {
  EXPECT_EQ(effects_->emitterSystem().maxEmitters(), 2048u);
  EXPECT_EQ(effects_->emitterSystem().maxParticles(), 8192u);
  EXPECT_EQ(effects_->maxRequests(), 768u);

  EfpHandle unloaded;
  // An unloaded handle and a null package are both refused with 0, and neither uses up a serial:
  // the first accepted play below still gets 2.
  EXPECT_EQ(play(unloaded, 1), 0u);
  EXPECT_EQ(effects_->play(nullptr, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, this, 1, 0, -1, -1), 0u);

  const EfpHandle& package = load({node("spark.eff", 5)});
  EXPECT_EQ(play(package, 1), 2u);
  // One request exists already, so starting at 1 fills the list to exactly 768; the next play
  // finds it full and returns 0.
  for (std::uint32_t i = 1; i < 768; ++i) ASSERT_NE(play(package, 1), 0u) << i;
  EXPECT_EQ(play(package, 1), 0u);
  EXPECT_EQ(effects_->requestCount(), 768u);
}

TEST_F(EffectManagerTest, RequestsAreFoundByTheirSerialAcrossTheWholeRange) {
  const EfpHandle& a = load({node("spark.eff", 5)});
  // Serials from 32768 up make a negative serial base; the lookup must still
  // find them, up to the wrap from 65535 to 1.
  for (std::uint32_t i = 0; i < 65533; ++i) {  // serials 2 to 65534
    ASSERT_NE(play(a, 1), 0u);
    // Stopping at once keeps the list nearly empty, so the loop can use up serials far beyond the
    // 768 requests that fit.
    effects_->stop(this, 1, false);
  }
  const float at[4] = {6.0f, 0.0f, 0.0f, 0.0f};
  const std::uint32_t last = play(a, 2);
  const std::uint32_t wrapped = effects_->play(&a, nullptr, nullptr, at, nullptr, 1.0f, nullptr, 1, this, 3, 0, -1, -1);
  EXPECT_EQ(last, 65535u);
  // After 65535 the serial goes to 1 and skips 0, which is the answer of a refused play.
  EXPECT_EQ(wrapped, 1u);
  // Flags are added to those already set, 0x10 and 0x100 making 0x110. For the categories, 0x1C
  // without 0x4 leaves 0x18.
  effects_->setRequestFlags(last, 0x10);
  effects_->setRequestFlags(last, 0x100);
  effects_->setRequestCategory(wrapped, 0x1C);
  effects_->clearRequestCategory(wrapped, 0x4);
  EXPECT_EQ(effects_->findRequest(this, 2)->flags, 0x110u);
  EXPECT_EQ(effects_->findRequest(this, 3)->flags, 0u);
  EXPECT_EQ(effects_->findRequest(this, 3)->categories, 0x18u);
  float position[4] = {};
  ASSERT_TRUE(effects_->getRequestPosition(wrapped, position));
  EXPECT_EQ(position[0], 6.0f);
  EXPECT_TRUE(effects_->hasRequest(last));
  EXPECT_TRUE(effects_->hasRequest(wrapped));
  // Not started until the frame step runs it; serial 0 and unknown serials
  // name nothing.
  EXPECT_EQ(effects_->getRequestTimer(last), -1.0f);
  // Serial 77 was handed out in the loop above and stopped, so it stands for a request that is
  // gone; setting flags on it must do nothing.
  for (std::uint32_t serial : {0u, 77u}) {
    effects_->setRequestFlags(serial, 4);
    EXPECT_EQ(effects_->getRequestTimer(serial), -1.0f);
    EXPECT_FALSE(effects_->getRequestPosition(serial, position));
    EXPECT_FALSE(effects_->isRequestAlive(serial));
    EXPECT_FALSE(effects_->hasRequest(serial));
  }
  effects_->stopRequest(last, false);
  EXPECT_FALSE(effects_->hasRequest(last));
}

TEST_F(EffectManagerTest, RequestFollowsItsMatrixBeforeItsModel) {
  const EfpHandle& a = load({node("spark.eff", 5)});
  // An address to follow and nothing more: no frame is run in this test, so the pointer is only
  // stored and compared.
  const int model = 0;
  m::Matrix4 follow = {};
  const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  struct Case {
    const void* model;
    const m::Matrix4* matrix;
    const void* target;
    std::uint32_t flags;
  };
  // When both are given the matrix wins and sets the follow flag; with a model alone the target is
  // the model and the flag stays clear.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 0},
      {&model, nullptr, &model, 0},
      {&model, &follow, &follow, EffectPlayRequest::kFlagFollowMatrix},
      {nullptr, &follow, &follow, EffectPlayRequest::kFlagFollowMatrix},
  };
  std::int32_t id = 0;
  for (const Case& c : cases) {
    ++id;
    ASSERT_NE(effects_->play(&a, c.model, c.matrix, nullptr, nullptr, 2.0f, half, 4, this, id, 1, 3, -1), 0u);
    const EffectPlayRequest* request = effects_->findRequest(this, id);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->target, c.target) << id;
    EXPECT_EQ(request->flags, c.flags) << id;
  }
  const EffectPlayRequest* request = effects_->findRequest(this, 1);
  EXPECT_EQ(request->cameraMask, 4);
  EXPECT_EQ(request->tag, 1);
  EXPECT_EQ(request->nodeFilter, 3);
  EXPECT_EQ(request->scale, 2.0f);
  EXPECT_EQ(request->position[0], 0.0f);
  EXPECT_EQ(request->color[3], 0.5f);
  // The accumulator starts with one whole tick in hand, so the first update runs the beginning at
  // frame 0 as well as the ticks of its own time.
  EXPECT_EQ(request->accumulator, 1.0f);
  EXPECT_TRUE(request->firstStep);
  ASSERT_NE(effects_->play(&a, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, this, 9, 0, -1, -1), 0u);
  // A play without a colour starts white, so later tints have 1 to work from.
  EXPECT_EQ(effects_->findRequest(this, 9)->color[0], 1.0f);
}

TEST_F(EffectManagerTest, AHardStopEndsEverythingAtOnceASoftOneWaitsForTheParticles) {
  const EfpHandle& package = load({node("spark.eff", 0)});
  // A second owner that uses the same id 1, so the stop below must go by the owner as well as by
  // the id.
  const int other = 0;
  play(package, 1);
  play(package, 2);
  effects_->play(&package, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, &other, 1, 0, -1, -1);
  frame();
  EXPECT_EQ(effects_->emitterSystem().liveEmitterCount(), 3u);
  EXPECT_TRUE(effects_->isPlaying(this, EffectManager::kAllIds));
  // id -1 matches only requests.
  EXPECT_FALSE(effects_->isPlaying(this, -1));

  // The requests leave the list at once, 3 down to 1, but their emitters are only marked finished
  // and stay until postUpdate retires them.
  effects_->stop(this, EffectManager::kAllIds, false);
  EXPECT_EQ(effects_->requestCount(), 1u);
  EXPECT_EQ(effects_->emitterSystem().liveEmitterCount(), 3u);  // until the retire pass
  effects_->postUpdate();
  EXPECT_EQ(effects_->emitterSystem().liveEmitterCount(), 1u);
  EXPECT_FALSE(effects_->isPlaying(this, EffectManager::kAllIds));

  // Soft: the request expires and goes at the first step that finds none of
  // its emitters alive; they end once their particle has died.
  const std::uint32_t soft = play(package, 5);
  frame();
  effects_->stop(this, 5, true);
  EXPECT_EQ(effects_->getRequestTimer(soft), EffectPlayRequest::kExpiring);
  int frames = 0;
  // Finished emitters are counted too, so the loop ends when they have left the list. The request
  // must still be found in each of these frames, which shows that a soft stop does not drop it
  // early.
  while (emittersOf(key(soft, 0), true) > 0 && frames < 100) {
    EXPECT_NE(effects_->findRequest(this, 5), nullptr) << frames;
    frame();
    ++frames;
  }
  EXPECT_GE(frames, 9);  // the particle lives 10 frames
  EXPECT_LT(frames, 100);
  // The request looks for its emitters during a step, so it takes one more frame after the last
  // has gone to remove it.
  frame();
  EXPECT_EQ(effects_->findRequest(this, 5), nullptr);
}

TEST_F(EffectManagerTest, SpeedSizeColourAndPauseReachRequestsAndEmitters) {
  const EfpHandle& package = load({node("long.eff", 0)});
  play(package, 1);
  frame();
  EffectEmitter* e = first();
  ASSERT_NE(e, nullptr);
  const float base = e->baseScale;

  effects_->setSpeed(this, 1, 3.0f);
  // Pausing writes speed 0 over the 3 set before. Unpausing writes 1; it does not bring the 3
  // back.
  effects_->setPaused(this, 1, true);
  EXPECT_EQ(effects_->findRequest(this, 1)->speed, 0.0f);
  EXPECT_EQ(e->speed, 0.0f);
  effects_->setPaused(this, 1, false);
  EXPECT_EQ(effects_->findRequest(this, 1)->speed, 1.0f);
  EXPECT_EQ(e->speed, 1.0f);

  // Setting the same size twice shows that it replaces and does not multiply: the request holds 2
  // and the emitter twice its base scale.
  effects_->setSize(this, 1, 2.0f);
  effects_->setSize(this, 1, 2.0f);
  EXPECT_EQ(effects_->findRequest(this, 1)->scale, 2.0f);
  EXPECT_EQ(e->scale, 2.0f * base);
  const float red[4] = {1.0f, 0.0f, 0.0f, 0.5f};
  effects_->setColor(this, 1, red);
  // Colours add up without a clamp at 1, so red becomes 1 + 1 = 2 and alpha 0.5 + 0.5 = 1. An
  // unknown id and a null colour change nothing.
  effects_->addColor(this, 1, red);
  effects_->addColor(this, 2, red);  // no such id
  effects_->addColor(this, 1, nullptr);
  EXPECT_EQ(effects_->findRequest(this, 1)->color[0], 2.0f);
  EXPECT_EQ(effects_->findRequest(this, 1)->color[1], 0.0f);
  EXPECT_EQ(effects_->findRequest(this, 1)->color[3], 1.0f);
  EXPECT_EQ(e->color.x, 2.0f);
  EXPECT_EQ(e->color.w, 1.0f);

  effects_->setSize(this, 1, 1.0f);
  effects_->scaleSize(this, 1, 2.0f);
  effects_->scaleSize(this, 1, 2.0f);
  // The request's scale compounds, 1 * 2 * 2 = 4, while the emitter's is taken from its base scale
  // on each call and so stays at twice the base.
  EXPECT_EQ(effects_->findRequest(this, 1)->scale, 4.0f);
  EXPECT_EQ(e->scale, 2.0f * base);
}

TEST_F(EffectManagerTest, KeyedControlsReachOnlyTheirOwnersRequests) {
  const EfpHandle& package = load({node("spark.eff", 5)});
  play(package, 1);
  play(package, 2);
  const int other = 0;
  effects_->play(&package, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, &other, 1, 0, -1, -1);

  effects_->setUserBit(this, 1, 3);
  effects_->setUserBit(this, 1, 35);  // bit 3 again: n mod 32
  effects_->setUserBit(this, 1, 31);
  // Bit 3 was set twice, as 3 and as 35, but it is a single bit and one clear removes it. Bit 31
  // alone is left, 0x80000000.
  effects_->clearUserBit(this, 1, 3);
  effects_->setSpeedFactor(this, EffectManager::kAllIds, 0.5f);
  // The call for one id comes after the one for all ids and replaces its value, so id 1 keeps 0.5
  // and id 2 ends with 0.25.
  effects_->setSpeedFactor(this, 2, 0.25f);
  effects_->setDepthBias(this, 2, 3.0f);
  // Setting and then adding gives (1, 2, 3) + (1, 0, 0) = (2, 2, 3); the rotation below likewise
  // becomes 0.5 + 0.25 = 0.75.
  effects_->setPositionOnly(this, 1, m::Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  effects_->addPosition(this, 1, m::Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  effects_->setRotationOnly(this, 2, m::Vector4{0.5f, 0.0f, 0.0f, 0.0f});
  effects_->addRotation(this, 2, m::Vector4{0.25f, 0.0f, 0.0f, 0.0f});
  effects_->setExtraVelocity(this, 2, m::Vector4{0.0f, 9.0f, 0.0f, 0.0f});
  m::Matrix4 placed = m::makeRotationFromAngles(m::Vector4{0.0f, 0.5f, 0.0f, 0.0f});
  placed.row[3] = m::Vector4{4.0f, 5.0f, 6.0f, 1.0f};
  // The matrix is split into a position and angles: row 3 gives (4, 5, 6) with w stored as 0, and
  // the yaw of 0.5 is recovered within rounding.
  effects_->setMatrix(&other, 1, placed);

  const EffectPlayRequest* first = effects_->findRequest(this, 1);
  EXPECT_EQ(first->skipMask, 0x80000000u);
  EXPECT_EQ(first->speedFactor, 0.5f);
  EXPECT_EQ(first->position[0], 2.0f);
  EXPECT_EQ(first->position[2], 3.0f);
  const EffectPlayRequest* second = effects_->findRequest(this, 2);
  EXPECT_EQ(second->speedFactor, 0.25f);
  EXPECT_EQ(second->depthBias, 3.0f);
  EXPECT_EQ(second->rotation[0], 0.75f);
  EXPECT_EQ(second->extraVelocity[1], 9.0f);
  const EffectPlayRequest* others = effects_->findRequest(&other, 1);
  EXPECT_EQ(others->skipMask, 0u);
  EXPECT_EQ(others->speedFactor, 1.0f);
  EXPECT_EQ(others->position[1], 5.0f);
  EXPECT_EQ(others->position[3], 0.0f);
  EXPECT_NEAR(others->rotation[1], 0.5f, 1e-6f);
}

// The owner index of the requests follows the list through removals at its
// head, in its middle and at its end and the plays after them: a keyed call
// reaches every request of its key and findRequest gives the first in list
// order.
TEST_F(EffectManagerTest, KeyedCallsFollowTheRequestListThroughRemovals) {
  const EfpHandle& package = load({node("spark.eff", 500)});  // nothing starts here
  const int owners[2] = {};
  std::vector<std::uint32_t> serials;
  const auto playFor = [&](int o, std::int32_t id) {
    // The tag is the play's index, so it names one request even where owner and id are the same
    // for several.
    const auto tag = static_cast<std::int32_t>(serials.size());
    serials.push_back(effects_->play(&package, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, &owners[o], id,
                                     tag, -1, -1));
    ASSERT_NE(serials.back(), 0u);
  };
  // Owner 0 gets tags 0 and 2 with id 0 and tags 4 and 6 with id 1; owner 1 gets the odd tags in
  // the same way. Each key therefore has two requests.
  for (int i = 0; i < 8; ++i) playFor(i % 2, i / 4);  // tags 0-3 id 0, 4-7 id 1; owners alternate
  // Tag 0 is the head of the list, 5 lies in the middle and 7 is the end. Removing 5 and 7 empties
  // the key of owner 1 and id 1, and 8 - 3 + 1 requests remain after the next play.
  effects_->stopRequest(serials[0], false);
  effects_->stopRequest(serials[5], false);
  effects_->stopRequest(serials[7], false);
  playFor(0, 0);  // tag 8
  EXPECT_EQ(effects_->requestCount(), 6u);

  // This must reach tags 2 and 8. Tag 8 can be seen through findRequest only once tag 2 is
  // removed, which is why its speed is checked further down.
  effects_->setSpeed(&owners[0], 0, 2.0f);
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  effects_->setColor(&owners[0], EffectManager::kAllIds, red);
  EXPECT_EQ(effects_->findRequest(&owners[0], 0)->tag, 2);
  EXPECT_EQ(effects_->findRequest(&owners[0], 1)->tag, 4);
  EXPECT_EQ(effects_->findRequest(&owners[1], 0)->tag, 1);
  EXPECT_EQ(effects_->findRequest(&owners[1], 1), nullptr);
  EXPECT_FALSE(effects_->isPlaying(&owners[1], 1));
  EXPECT_TRUE(effects_->isPlaying(&owners[1], EffectManager::kAllIds));
  EXPECT_EQ(effects_->findRequest(&owners[1], 0)->speed, 1.0f);
  EXPECT_EQ(effects_->findRequest(&owners[1], 0)->color[1], 1.0f);
  // The later requests of a key, one removal at a time.
  const auto expectFirst = [&](int o, std::int32_t id, std::int32_t tag, float speed, float green) {
    const EffectPlayRequest* r = effects_->findRequest(&owners[o], id);
    ASSERT_NE(r, nullptr) << tag;
    EXPECT_EQ(r->tag, tag);
    EXPECT_EQ(r->speed, speed) << tag;
    EXPECT_EQ(r->color[1], green) << tag;
  };
  effects_->stopRequest(serials[2], false);
  expectFirst(0, 0, 8, 2.0f, 0.0f);
  effects_->stopRequest(serials[4], false);
  // Tag 6 has the tint given to all ids of owner 0, but speed 1, because the speed call named id
  // 0.
  expectFirst(0, 1, 6, 1.0f, 0.0f);
  effects_->stop(&owners[0], EffectManager::kAllIds, false);
  EXPECT_FALSE(effects_->isPlaying(&owners[0], EffectManager::kAllIds));
  expectFirst(1, 0, 1, 1.0f, 1.0f);
  effects_->clearAll(true);
  EXPECT_FALSE(effects_->isPlaying(&owners[1], EffectManager::kAllIds));
  // After clearAll the index must accept a new entry for an owner it knew before; nine plays came
  // earlier, so this one has tag 9.
  playFor(1, 1);
  expectFirst(1, 1, 9, 1.0f, 1.0f);
}

// A full request list of 512 keys, half of them twice, in an index of 1,024
// buckets a chain: keys share buckets, and a call for one id reaches every
// request of its key, once, and nothing of another key (the added offset
// sums to exactly 1), and findRequest follows the list order through
// removals, while id -2 still reaches every id of its owner.
TEST_F(EffectManagerTest, KeyedCallsOverSharedBucketsReachOnlyTheirKeysInListOrder) {
  const EfpHandle& package = load({node("spark.eff", 500)});  // nothing starts here
  constexpr std::int32_t kKeys = 512, kIdsPerOwner = 8;
  // Owners scattered over a block, so that their buckets fall as a hash's
  // do at random (neighbouring addresses would spread without sharing).
  static const char block[1 << 16] = {};
  const char* owners[kKeys / kIdsPerOwner];
  // The 64 offsets differ: two owners o and p would meet only if (o - p) * (o + p + 7) were a
  // multiple of 65536, but one factor is odd and the other is far below that. The unsigned product
  // may wrap, and the mask keeps it inside the block.
  for (std::uint32_t o = 0; o < kKeys / kIdsPerOwner; ++o) owners[o] = &block[(o * 40503u * (o + 7u)) & 0xFFFFu];
  const auto ownerOf = [&](std::int32_t k) { return static_cast<const void*>(owners[k / kIdsPerOwner]); };
  std::vector<std::uint32_t> serials;
  for (std::int32_t i = 0; i < 768; ++i) {
    // Keys 0 to 255 are played twice, as request k and request k + 512, and keys 256 to 511 once:
    // 768 in all, a full list.
    const std::int32_t k = i % kKeys;
    serials.push_back(effects_->play(&package, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, ownerOf(k),
                                     k % kIdsPerOwner, i, -1, -1));
    ASSERT_NE(serials.back(), 0u) << i;
  }
  for (std::int32_t i = 0; i < 768; i += 7) effects_->stopRequest(serials[i], false);
  // 512 leaves 1 when divided by 7, so a key whose first request was removed keeps its second if
  // it had one: key 7 is then found as tag 519. Key 259 would need tag 771, which was never
  // played, so nothing is left of it.
  const auto firstLeft = [](std::int32_t k) { return k % 7 != 0 ? k : k + kKeys < 768 ? k + kKeys : -1; };
  for (std::int32_t k = 0; k < kKeys; ++k) {
    // One call per key adds exactly 1. A request reached twice, or through another key in the same
    // bucket, would end at 2, and a missed one at 0.
    effects_->addPosition(ownerOf(k), k % kIdsPerOwner, m::Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  }
  for (std::int32_t o = 0; o < kKeys / kIdsPerOwner; ++o) {
    // The factor is the owner's index, so a value that strays to another owner shows up in the
    // comparison with k / kIdsPerOwner.
    effects_->setSpeedFactor(owners[o], EffectManager::kAllIds, static_cast<float>(o));
  }
  const auto expectKeys = [&](const char* when) {
    for (std::int32_t k = 0; k < kKeys; ++k) {
      const EffectPlayRequest* r = effects_->findRequest(ownerOf(k), k % kIdsPerOwner);
      const std::int32_t tag = firstLeft(k);
      if (tag < 0) {
        EXPECT_EQ(r, nullptr) << when << k;
        continue;
      }
      ASSERT_NE(r, nullptr) << when << k;
      EXPECT_EQ(r->tag, tag) << when << k;
      EXPECT_EQ(r->position[0], 1.0f) << when << k;
      EXPECT_EQ(r->speedFactor, static_cast<float>(k / kIdsPerOwner)) << when << k;
    }
  };
  expectKeys("after the removals: ");
  // The first request of each doubled key removed: the second is found, with
  // what the calls gave it.
  for (std::int32_t k = 1; k < 768 - kKeys; k += 7) effects_->stopRequest(serials[k], false);
  for (std::int32_t k = 1; k < 768 - kKeys; k += 7) {
    const EffectPlayRequest* r = effects_->findRequest(ownerOf(k), k % kIdsPerOwner);
    ASSERT_NE(r, nullptr) << k;
    EXPECT_EQ(r->tag, k + kKeys);
    EXPECT_EQ(r->position[0], 1.0f) << k;
  }
  // A hard stop of one id leaves the owner's other ids.
  effects_->stop(owners[3], 2, false);
  EXPECT_FALSE(effects_->isPlaying(owners[3], 2));
  EXPECT_TRUE(effects_->isPlaying(owners[3], 1));
  EXPECT_TRUE(effects_->isPlaying(owners[3], EffectManager::kAllIds));
}

// ---- Timeline ----

TEST_F(EffectManagerTest, NodesStartWhenATickPassesTheirFrame) {
  const EfpHandle& package = load({node("long.eff", 0), node("long.eff", 1)});
  const std::uint32_t serial = play(package, 1);
  // Half frames: the first step begins at frame 0 and runs one more tick.
  frame(kFrame / 2.0f);
  // Time advances by the length of the update, half a frame here, so node 1 has to wait for the
  // tick that reaches 1.0.
  EXPECT_EQ(effects_->getRequestTimer(serial), 0.5f);
  EXPECT_EQ(emittersOf(key(serial, 0)), 1);
  EXPECT_EQ(emittersOf(key(serial, 1)), 0);
  frame(kFrame / 2.0f);
  EXPECT_EQ(effects_->getRequestTimer(serial), 1.0f);
  EXPECT_EQ(emittersOf(key(serial, 1)), 1);
  EXPECT_TRUE(effects_->isRequestAlive(serial));
}

TEST_F(EffectManagerTest, SpeedSetsTheTicksOfAnUpdate) {
  const EfpHandle& package = load({node("long.eff", 100)});
  // Each update adds the speed to the accumulator, which starts at 1, and whole units become
  // ticks. At 0.5 the sums are 1.5, 1.0, 0.5 and 1.0, so ticks run in updates 1, 2 and 4 and the
  // timers read 0, 1, 1, 2. At 2 the first update runs three ticks, for frames 0, 1 and 2.
  struct Case {
    float speed;
    float timers[4];
  } cases[] = {
      {0.5f, {0.0f, 1.0f, 1.0f, 2.0f}},
      {1.0f, {1.0f, 2.0f, 3.0f, 4.0f}},
      {2.0f, {2.0f, 4.0f, 6.0f, 8.0f}},
  };
  std::int32_t id = 0;
  for (const Case& c : cases) {
    const std::uint32_t serial = play(package, ++id);
    effects_->setSpeed(this, id, c.speed);
    for (int update = 0; update < 4; ++update) {
      effects_->update(kFrame);
      EXPECT_EQ(effects_->getRequestTimer(serial), c.timers[update]) << c.speed << " " << update;
    }
    effects_->stop(this, id, false);
  }
  // A forced step adds one tick whatever the speed (the first step runs
  // two: the beginning and one frame on).
  const std::uint32_t serial = play(package, 9);
  effects_->setSpeed(this, 9, 0.0f);
  // Speed 0 would hold the timeline still under update. Three forced steps run frames 0 and 1,
  // then 2, then 3.
  effects_->forwardFrames(this, 9, 3, kFrame);
  EXPECT_EQ(effects_->getRequestTimer(serial), 3.0f);
}

TEST_F(EffectManagerTest, ANodeEndingAtItsStartStartsAndStopsInOneTick) {
  const EfpHandle& package = load({node("long.eff", 2, 2), node("long.eff", 0, 3)});
  const std::uint32_t serial = play(package, 1);
  frame();  // frames 0 and 1
  EXPECT_EQ(emittersOf(key(serial, 0)), 0);
  // update is called without postUpdate, so the emitter that started and stopped within this tick
  // is still on the list to be counted.
  effects_->update(kFrame);  // frame 2
  // Started, stopped before it emitted: the step then found it empty.
  ASSERT_EQ(emittersOf(key(serial, 0), true), 1);
  EXPECT_EQ(emittersOf(key(serial, 0)), 0);
  for (const EffectEmitter* e = first(); e; e = e->next) {
    // The low seven bits are 0 for the stopped node and 1 for the other, whose end at frame 3 has
    // not come yet.
    EXPECT_EQ(e->emitting & 0x7F, e->nodeKey == key(serial, 0) ? 0 : 1) << e->nodeKey;
  }
}

TEST_F(EffectManagerTest, PassingTheLoopEndRestartsTheTimelineInTheSameUpdate) {
  // Playing begins at the loop start, so the first two ticks are frames 2 and 3 and not 0 and 1.
  EfpPackageWriter writer;
  writer.loop = true;
  writer.loopStart = 2;
  writer.loopEnd = 5;
  writer.nodes = {node("long.eff", 2), node("long.eff", 3), node("long.eff", 0)};
  const EfpHandle& package = load(writer);
  EXPECT_TRUE(package.data()->loopEnd == 5);
  const std::uint32_t serial = play(package, 1);
  frame();  // frames 2 and 3
  EXPECT_EQ(emittersOf(key(serial, 0)), 1);
  EXPECT_EQ(emittersOf(key(serial, 1)), 1);
  frame();  // 4
  // Without postUpdate the ended emitters stay listed: node 0 shows two, its first one finished
  // and the new one running, and node 1 shows none running, as frame 3 has not come round again.
  effects_->update(kFrame);  // 5: the loop end; then 2 again
  EXPECT_EQ(effects_->getRequestTimer(serial), 2.0f);
  // Every node's emitters ended; the node at the loop start began again;
  // the node before the window never starts.
  EXPECT_EQ(emittersOf(key(serial, 0), true), 2);
  EXPECT_EQ(emittersOf(key(serial, 0)), 1);
  EXPECT_EQ(emittersOf(key(serial, 1)), 0);
  EXPECT_EQ(emittersOf(key(serial, 2), true), 0);
}

TEST_F(EffectManagerTest, ALoopEndInTheRestartWindowRestartsOnceAnUpdate) {
  EfpPackageWriter writer;
  writer.loop = true;
  // Start and end on the same frame mean that a restart lands on the loop end at once. Unless
  // restarts are limited within an update, it would never finish.
  writer.loopStart = 4;
  writer.loopEnd = 4;
  writer.nodes = {node("long.eff", 4)};
  const EfpHandle& package = load(writer);
  const std::uint32_t serial = play(package, 1);
  for (int update = 0; update < 3; ++update) {
    effects_->update(kFrame);
    // One start (and its end) each update, not one per tick for ever.
    EXPECT_EQ(emittersOf(key(serial, 0), true), update + 1);
    EXPECT_EQ(emittersOf(key(serial, 0)), 0);
  }
}

TEST_F(EffectManagerTest, ARequestEndsAfterItsLastFrameOnceItsEmittersAreGone) {
  const EfpHandle& package = load({node("spark.eff", 0, 5)});
  ASSERT_EQ(package.data()->lastFrame, 5);
  const std::uint32_t serial = play(package, 1);
  int frames = 0;
  // The loop ends when the request is gone or at 100 frames, so a request that never ends fails
  // the check below instead of hanging.
  while (effects_->hasRequest(serial) && frames < 100) {
    frame();
    ++frames;
  }
  EXPECT_EQ(effects_->findRequest(this, 1), nullptr);
  // The particle of frame 0 lives 10 frames: the request outlives frame 5.
  EXPECT_GT(frames, 9);
  EXPECT_LT(frames, 100);
  EXPECT_FALSE(effects_->isRequestAlive(serial));
}

TEST_F(EffectManagerTest, AFrozenRequestNeverExpires) {
  const EfpHandle& package = load({node("spark.eff", 0, 1)});
  play(package, 1);
  // Frozen before its first step, the request ignores the soft stop for 20 frames. Once the flag
  // is cleared, a single frame finds no emitters and removes it.
  effects_->setFlags(this, 1, EffectPlayRequest::kFlagFrozen);
  effects_->stop(this, 1, true);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_NE(effects_->findRequest(this, 1), nullptr);
  effects_->clearFlags(this, 1, EffectPlayRequest::kFlagFrozen);
  frame();
  EXPECT_EQ(effects_->findRequest(this, 1), nullptr);
}

TEST_F(EffectManagerTest, SkippedNodesAndTheNodeFilterStartNothing) {
  const EfpHandle& package = load({node("long.eff", 0), node("long.eff", 0), node("long.eff", 0)});
  const std::uint32_t serial = play(package, 1);
  // User bits serve as the skip mask: bit 1 keeps node 1 from starting, while nodes 0 and 2 start
  // as usual.
  effects_->setUserBit(this, 1, 1);
  const std::uint32_t filtered =
      effects_->play(&package, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, this, 2, 0, 2, -1);
  frame();
  EXPECT_EQ(emittersOf(key(serial, 0)), 1);
  EXPECT_EQ(emittersOf(key(serial, 1)), 0);
  EXPECT_EQ(emittersOf(key(serial, 2)), 1);
  EXPECT_EQ(emittersOf(key(filtered, 0)) + emittersOf(key(filtered, 1)), 0);
  EXPECT_EQ(emittersOf(key(filtered, 2)), 1);
  effects_->stopRequest(filtered, false);
  // emittersOf skips finished emitters, so this holds straight after the hard stop, before a
  // retire pass has run.
  EXPECT_EQ(emittersOf(key(filtered, 2)), 0);
  EXPECT_EQ(effects_->findRequest(this, 2), nullptr);
}

// ---- Node placement and attachment ----

TEST_F(EffectManagerTest, NodesArePlacedInTheRequestsFrameAndCarryItsState) {
  EfpNodeSpec n = node("long.eff", 0);
  n.position[0] = 1.0f;
  n.scale = 3.0f;
  // The node's colour lists alpha first, whereas the request's red above the play call lists it
  // last. Both alphas multiply: 0.5 * 1 = 0.5 in the emitter's w.
  n.color[0] = 0.5f;  // alpha
  const EfpHandle& package = load({n});
  const float at[4] = {10.0f, 0.0f, 0.0f, 0.0f};
  const float turn[4] = {0.0f, 1.5707964f, 0.0f, 0.0f};  // yaw 90 degrees
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  effects_->play(&package, nullptr, nullptr, at, turn, 2.0f, red, 6, this, 1, 7, -1, -1);
  effects_->setExtraVelocity(this, 1, m::Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  effects_->setFlags(this, 1, 0x4);
  effects_->setDepthBias(this, 1, 0.25f);
  effects_->update(kFrame);
  const EffectEmitter* e = first();
  ASSERT_NE(e, nullptr);
  // (1, 0, 0) turned by yaw 90 degrees is (0, 0, -1), times 2, plus (10, 0, 0).
  EXPECT_NEAR(e->baseMatrix.row[3].x, 10.0f, 1e-5f);
  EXPECT_NEAR(e->baseMatrix.row[3].z, -2.0f, 1e-5f);
  // The node's scale 3 times the request's scale 2.
  EXPECT_EQ(e->baseScale, 6.0f);
  EXPECT_EQ(e->color.x, 1.0f);
  EXPECT_EQ(e->color.y, 0.0f);
  EXPECT_EQ(e->color.w, 0.5f);
  EXPECT_EQ(e->tag, 7);
  EXPECT_EQ(e->cameraMask, 6);
  EXPECT_EQ(e->extraVelocity.y, 1.0f);
  EXPECT_EQ(e->depthBias, 0.25f);
  // The request's flag 0x4 was set before the first step and reaches the emitter as kHidden when
  // the node starts.
  EXPECT_TRUE(e->flags & EffectEmitter::kHidden);
  EXPECT_EQ(e->owner, this);
  EXPECT_EQ(effects_->emitterSystem().currentOwner(), nullptr);  // the context is cleared
}

// The matrices have static lifetime because emitters keep the pointer as their target and the test
// compares addresses. The offsets differ, y 7 and z 3, so the two cannot be taken for each other.
const m::Matrix4 kBone = [] {
  m::Matrix4 bone = m::matrixIdentity();
  bone.row[3] = m::Vector4{0.0f, 7.0f, 0.0f, 1.0f};
  return bone;
}();
const m::Matrix4 kRoot = [] {
  m::Matrix4 root = m::matrixIdentity();
  root.row[3] = m::Vector4{0.0f, 0.0f, 3.0f, 1.0f};
  return root;
}();
// Bone 0x99 is missing.
const m::Matrix4* boneOf(const void* model, std::uint32_t bone, std::int32_t) {
  // A null model has no bones, and the missing bone lets the test reach the fallback for a bone
  // list that cannot be resolved fully.
  return model && bone != 0x99 ? &kBone : nullptr;
}
const m::Matrix4* rootOf(const void* model) { return model ? &kRoot : nullptr; }

TEST_F(EffectManagerTest, NodeKindsResolveAgainstTheRequestsTarget) {
  effects_->setModelCallbacks(&boneOf, &rootOf);
  const int model = 0;
  const m::Matrix4 follow = m::matrixIdentity();
  const auto kinds = [](int type, const char* hash, std::vector<std::string> bones = {}) {
    EfpNodeSpec n = node("long.eff", 0);
    n.parent = true;
    n.parentType = type;
    n.parentNode = hash;
    n.randomBones = std::move(bones);
    return n;
  };
  struct Case {
    EfpNodeSpec node;
    const void* model;
    const m::Matrix4* follow;
    std::int32_t kind;          // the emitter's kind after its start
    const m::Matrix4* target;   // what it follows (kinds 6)
  };
  const Case cases[] = {
      {kinds(3, "0x0"), nullptr, nullptr, 0, nullptr},        // no target: kinds 0 and 1 only
      {kinds(1, "0x0"), nullptr, nullptr, 1, nullptr},
      {kinds(0, "0x0"), &model, nullptr, 6, &kRoot},         // a model: the root
      {kinds(4, "0x12"), &model, nullptr, 6, &kBone},        // one bone
      {kinds(5, "0x0", {"0x12", "0x13"}), &model, nullptr, 5, nullptr},
      {kinds(5, "0x0", {"0x12", "0x99"}), &model, nullptr, 0, nullptr},  // a missing bone: in place
      {kinds(5, "0x0"), &model, nullptr, 6, &kRoot},         // an empty list
      {kinds(4, "0x12"), nullptr, &follow, 0, nullptr},      // a matrix has no bones
      {kinds(5, "0x0", {"0x12"}), nullptr, &follow, 6, &follow},  // a bone list follows the matrix
      {kinds(2, "0x0"), nullptr, &follow, 2, nullptr},
  };
  std::int32_t id = 0;
  for (const Case& c : cases) {
    // Emitters of earlier cases are still alive, so each case has its own id and the search below
    // picks its emitter by that id.
    ++id;
    const EfpHandle& package = load({c.node});
    play(package, id, c.model, c.follow);
    effects_->update(kFrame);
    const EffectEmitter* e = nullptr;
    for (const EffectEmitter* it = first(); it; it = it->next) {
      if (it->id == id) e = it;
    }
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->attachment.attachKind, c.kind) << id;
    // The target is compared only where a kind 6 attachment names one; the other cases leave it
    // unchecked.
    if (c.target) {
      EXPECT_EQ(e->attachment.target, c.target) << id;
    }
    if (c.kind == 5) {
      EXPECT_EQ(e->boneList.count(), 2u) << id;
    }
  }
}

// ---- Frame passes ----

TEST_F(EffectManagerTest, PausesAndTimeStopsHoldTheFrame) {
  const EfpHandle& package = load({node("long.eff", 0)});
  const std::uint32_t serial = play(package, 1);
  effects_->setPauseMode(true);
  frame();
  // The timer stays at -1, the value of a request that has not started, so the pause held back
  // even the first step.
  EXPECT_EQ(effects_->getRequestTimer(serial), -1.0f);
  effects_->setPauseMode(false);
  frame();
  const float started = effects_->getRequestTimer(serial);
  EXPECT_EQ(started, 1.0f);
  // The debug pause holds everything; a forward frame runs one frame.
  effects_->setDebugPause(true, false);
  frame();
  EXPECT_EQ(effects_->getRequestTimer(serial), started);
  // The forward request is used up by one frame: the timer moves from 1 to 2 and the next frame,
  // still paused, leaves it there.
  effects_->setDebugPause(true, true);
  frame();
  EXPECT_EQ(effects_->getRequestTimer(serial), started + 1.0f);
  frame();
  EXPECT_EQ(effects_->getRequestTimer(serial), started + 1.0f);
}

TEST_F(EffectManagerTest, ADetachedEmitterStaysWhereItsTargetLastPutIt) {
  EffectHandle& effect = loadEffect("long.eff");
  m::Matrix4 target = m::matrixIdentity();
  ASSERT_NE(effects_->playEffect(&effect, -1, 6, &target, nullptr, nullptr, 1.0f, nullptr, this, 1, 0, 0, 30), 0u);
  // The pointer is kept across 40 frames, which works because long.eff emits for 1000 frames and
  // its emitter is not retired meanwhile.
  const EffectEmitter* e = first();
  for (int i = 1; i <= 40; ++i) {
    target.row[3].x = static_cast<float>(i);
    frame();
    if (i < 30) {
      EXPECT_EQ(e->attachment.attachKind, 6) << i;
      EXPECT_EQ(e->parentMatrix.row[3].x, static_cast<float>(i)) << i;
    }
  }
  EXPECT_EQ(e->attachment.attachKind, 0);
  EXPECT_EQ(e->detachFrame, -1);
  // The target is moved before each frame and goes on to 40, but the parent matrix keeps the 30 it
  // took in the frame of the detach.
  EXPECT_EQ(e->parentMatrix.row[3].x, 30.0f);
}

TEST_F(EffectManagerTest, ParticleCountsAtTheDrawCapacitiesAreNoticedOnce) {
  EffectFileWriter sprites;
  sprites.addImage();
  test::addPlayableEpm(sprites).i32(offsetof(NB_EPM, lifeFrames), 10).i32(offsetof(NB_EPM, emitFrames), 1).i32(
      offsetof(NB_EPM, emitCount), EffectManager::kSpriteParticleCapacity);
  test::addNodeEffectFile("sprites.eff", sprites.bytes());
  EffectHandle& effect = loadEffect("sprites.eff");
  effects_->playEffect(&effect, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, this, 1, 0, 0, -1);
  frame();
  EXPECT_EQ(effects_->emitterSystem().counters().spriteParticles, EffectManager::kSpriteParticleCapacity);
  // The particles live 10 frames, so the count is still at the capacity in this second frame; the
  // notice must not be repeated.
  frame();
  EXPECT_EQ(test::countErrorNotices("Effect : Sprite Particle Over!!!"), 1);
  EXPECT_EQ(test::countErrorNotices("Effect : Model Particle Over!!!"), 0);

  // Particles of an effect-model image count as model particles.
  effects_->stop(this, 1, false);
  frame();  // the sprites go back to the pool
  EffectFileWriter models;
  models.addImage().i32(offsetof(NB_IMAGE, kind), 3);
  test::addPlayableEpm(models).i32(offsetof(NB_EPM, lifeFrames), 10).i32(offsetof(NB_EPM, emitFrames), 1).i32(
      offsetof(NB_EPM, emitCount), EffectManager::kModelParticleCapacity - 1);
  test::addNodeEffectFile("models.eff", models.bytes());
  EffectHandle& model = loadEffect("models.eff");
  effects_->playEffect(&model, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, this, 2, 0, 0, -1);
  frame();
  frame();
  EXPECT_EQ(effects_->emitterSystem().counters().modelParticles, EffectManager::kModelParticleCapacity - 1);
  EXPECT_EQ(test::countErrorNotices("Effect : Model Particle Over!!!"), 0);
  effects_->playEffect(&model, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, this, 2, 0, 0, -1);
  frame();
  EXPECT_EQ(test::countErrorNotices("Effect : Model Particle Over!!!"), 1);
}

TEST_F(EffectManagerTest, EveryIdOfAnOwnerIsNamedByMinusTwo) {
  const EfpHandle& a = load({node("spark.eff", 5)});
  play(a, 1);
  play(a, 2);
  const int other = 0;
  effects_->play(&a, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, &other, 1, 0, -1, -1);
  effects_->setFlags(this, EffectManager::kAllIds, 0x6);
  // Setting 0x6 and clearing 0x2 leaves 0x4 on both ids, while the other owner's request with id 1
  // keeps neither bit.
  effects_->clearFlags(this, EffectManager::kAllIds, 0x2);
  EXPECT_EQ(effects_->findRequest(this, 1)->flags & 0x6u, 0x4u);
  EXPECT_EQ(effects_->findRequest(this, 2)->flags & 0x6u, 0x4u);
  EXPECT_EQ(effects_->findRequest(&other, 1)->flags & 0x6u, 0u);
  effects_->stop(this, EffectManager::kAllIds, false);
  EXPECT_EQ(effects_->findRequest(this, 1), nullptr);
  EXPECT_EQ(effects_->findRequest(this, 2), nullptr);
  EXPECT_NE(effects_->findRequest(&other, 1), nullptr);
}

TEST(EffectManagerDebugItems, TheSettingsFolderExistsWhileTheManagerDoes) {
  // Without the debug menu nothing is registered.
  EffectManager::create(16, 16, 16, false);
  EXPECT_EQ(EffectManager::getInstance()->debugFolder(), nullptr);
  EffectManager::destroyInstance();

  // The menu must exist before the manager is created, since the manager adds its folder during
  // create; the first half shows that a manager made without a menu has none.
  Mindows::createInstance(true);
  MindowsFolder* root = Mindows::getInstance()->getRootFolder();
  EffectManager::create(16, 16, 16, false);
  EffectManager* effects = EffectManager::getInstance();
  ASSERT_EQ(test::childCount(root), 1u);
  MindowsFolder* folder = effects->debugFolder();
  ASSERT_EQ(test::childAt(root, 0), folder);
  EXPECT_STREQ(folder->name(), "Effect");
  const char* names[] = {"Pause",         "ForwardFrame", "ThresholdCPU",   "ThresholdGPU",
                         "ThresholdDraw", "LightEnable",  "LightDebugDraw", "SwitchEffectLoadForce"};
  ASSERT_EQ(test::childCount(folder), std::size(names));
  for (std::uint32_t i = 0; i < std::size(names); ++i) EXPECT_STREQ(test::childAt(folder, i)->name(), names[i]) << i;
  auto* threshold = static_cast<MindowsFloat*>(test::childNamed(folder, "ThresholdGPU"));
  // The cast above is unchecked, so the kind is tested before the limits are read.
  EXPECT_EQ(threshold->kind(), MindowsCommon::kFloat);
  EXPECT_EQ(threshold->maximum(), 1000.0f);
  EXPECT_EQ(threshold->step(), 1.0f);
  // The items edit the settings in place.
  test::childNamed(folder, "SwitchEffectLoadForce")->activate();
  EXPECT_TRUE(effects->switchLoadForce());
  // Activating a switch flips it: the light starts enabled and goes off, while the forced load
  // started off and is now on.
  test::childNamed(folder, "LightEnable")->activate();
  EXPECT_FALSE(effects->lightEnable());
  // The manager goes before the menu, because its destruction takes the folder out of the root,
  // which must still exist to be checked.
  EffectManager::destroyInstance();
  EXPECT_EQ(test::childCount(root), 0u);
  Mindows::destroyInstance();
}

}  // namespace
}  // namespace ovn
