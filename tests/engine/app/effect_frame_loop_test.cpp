// Effects in the application's frame loop: the boot's collision-parallel
// task steps the effect manager in its draw phase and closes the frame in
// its swap phase, the render thread's layer threads draw the effect layers,
// and four tasks whose execute phases run side by side on the distribution
// threads play, move and stop a writer-made package and plain effects (a
// trail among them, and effects of the 2D draw layers).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/color_fade_task.h"
#include "engine/app/frame_loop.h"
#include "engine/app/root_task.h"
#include "engine/app/thread_manager.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/thread.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_resource_manager.h"
#include "platform/file/file.h"
#include "tests/engine/app/task_frame.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/effect_package_files.h"

namespace ovn {
namespace {

constexpr int kPlayers = 4;

// What the players saw, each counter written by one thread at a time or
// atomically.
struct LoopRecord {
  int loopFrames = 1000;
  // Each player plays in a draw layer of its own: 0, the trail's, 21, 16.
  bool drawLayers = false;
  std::atomic<int> frames{0};
  std::atomic<int> plays{0};
  std::atomic<int> refusedPlays{0};
  std::atomic<int> framesWithEmitters{0};
  std::atomic<int> timerSteps{0};
};
LoopRecord* record = nullptr;
const EfpHandle* loopPackage = nullptr;
EffectHandle* loopEffect = nullptr;
EffectHandle* loopTrail = nullptr;
EffectHandle* loopGpu = nullptr;

bool alwaysReady() { return true; }
bool neverResident(std::uint32_t) { return false; }
const ColorFadeTask::EffectSource kNoTransitions{&alwaysReady, &neverResident, nullptr};

// Plays the package (and, for odd players, the plain effect) every 40
// frames from its own phase, moves what it plays every frame, stops it
// softly or at once every 25 frames. Player 0 also paces the clock, ends the
// loop and looks at the emitters under the manager's lock.
class EffectPlayerTask : public TaskBase {
public:
  EffectPlayerTask(TaskBase* parent, std::int32_t index)
      : TaskBase(parent, "EffectPlayerTask", 0, 0), index_(index) {}

  void execute(float) override {
    EffectManager* effects = EffectManager::getInstance();
    const int frame = ++frame_;
    if (index_ == 0) {
      platform::clock::advanceNs(33333333);
      record->frames.fetch_add(1);
      if (frame == record->loopFrames) GraphicsDevice::getInstance()->quitRequested_.store(1);
      look(*effects);
    }
    const float at[4] = {static_cast<float>(index_), 0.0f, static_cast<float>(frame % 7), 0.0f};
    if ((frame + index_ * 10) % 40 == 1) {
      serial_ = effects->play(loopPackage, nullptr, nullptr, at, nullptr, 1.0f, nullptr, 1, this, 1, 0, -1, -1);
      (serial_ != 0 ? record->plays : record->refusedPlays).fetch_add(1);
      if (record->drawLayers) {
        EffectHandle* effect = index_ == 1 ? loopTrail : (index_ == 0 ? loopGpu : loopEffect);
        effects->playEffect(effect, -1, 0, nullptr, at, nullptr, 1.0f, nullptr, this, 2, 0, 0, -1);
        static constexpr std::int32_t kDrawLayers[kPlayers] = {0, 0, 21, 16};
        effects->setDrawLayer(this, EffectManager::kAllIds, kDrawLayers[index_]);
      } else if (index_ % 2 == 1) {
        effects->playEffect(loopEffect, -1, 0, nullptr, at, nullptr, 1.0f, nullptr, this, 2, 0, 0, -1);
      }
    }
    effects->setPosition(this, EffectManager::kAllIds, math::Vector4{at[0], at[1], at[2], 0.0f});
    effects->addRotation(this, 1, math::Vector4{0.0f, 0.01f, 0.0f, 0.0f});
    const float timer = effects->getRequestTimer(serial_);
    if (timer > lastTimer_) record->timerSteps.fetch_add(1);
    lastTimer_ = timer;
    if ((frame + index_ * 7) % 25 == 0) effects->stop(this, EffectManager::kAllIds, (frame / 25) % 2 == 0);
  }

private:
  static void look(EffectManager& effects) {
    thread::ScopedLock hold(effects.lock());
    if (effects.emitterSystem().liveEmitters()) record->framesWithEmitters.fetch_add(1);
  }

  std::int32_t index_;
  int frame_ = 0;
  std::uint32_t serial_ = 0;
  float lastTimer_ = -1.0f;
};

// Parent of the players: their execute phases run on the distribution
// threads.
class PlayerHostTask : public TaskBase {
public:
  explicit PlayerHostTask(TaskBase* parent) : TaskBase(parent, "PlayerHostTask", 0, 1u << kPhaseExecute) {
    for (std::int32_t i = 0; i < kPlayers; ++i) new ("EffectPlayerTask") EffectPlayerTask(this, i);
  }
};

class EffectFrameLoopTest : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    // Paths as given (an application made before may have left its resolver).
    resolver_ = Loader::pathResolver();
    Loader::setPathResolver(nullptr);
    const std::vector<std::uint8_t> white = test::makeDds2D(4, 4, 1, 87).bytes();
    platform::file::addMemoryFile("sys_white.dds", white.data(), white.size());
    platform::file::addMemoryFile("haze.dds", white.data(), white.size());
    Timer::create(30);
    ColorFadeTask::setEffectSource(&kNoTransitions);
    mask_ = EffectEmitterSystem::selectionMask();
    EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    EffectManager::create(1024, 4096, 384, false);
    effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0);

    // No fade distances: the camera stands close.
    test::EffectFileWriter w;
    w.params[0] = w.params[1] = w.params[2] = w.params[3] = 0.0f;
    w.addImage();
    test::addPlayableEpm(w)
        .f32s(offsetof(NB_EPM, emitterMoveMult), {1.0f, 1.0f, 1.0f})
        .i32(offsetof(NB_EPM, lifeFrames), 10)
        .i32(offsetof(NB_EPM, emitFrames), 30);
    test::addNodeEffectFile("spark.eff", w.bytes());
    // A trail: flag1 bits 17 (trail) and 30 (line trail), moving, with ten
    // frames of history.
    test::EffectFileWriter t;
    t.params[0] = t.params[1] = t.params[2] = t.params[3] = 0.0f;
    t.addImage();
    test::addPlayableEpm(t, (std::uint64_t{1} << 17) | (std::uint64_t{1} << 30))
        .f32s(offsetof(NB_EPM, emitterMoveMult), {1.0f, 1.0f, 1.0f})
        .f32s(offsetof(NB_EPM, scale), {1.0f, 10.0f, 2.0f})
        .f32s(offsetof(NB_EPM, speed), {0.5f, 0.2f, 0.0f})
        .i32(offsetof(NB_EPM, lifeFrames), 20)
        .i32(offsetof(NB_EPM, emitFrames), 30);
    test::addNodeEffectFile("trail.eff", t.bytes());
    // GPU particles: 64 slots.
    test::EffectFileWriter g;
    g.params[0] = g.params[1] = g.params[2] = g.params[3] = 0.0f;
    g.addImage();
    test::addPlayableEpm(g, std::uint64_t{1} << 58)
        .i32(offsetof(NB_EPM, dataSize), 64)
        .i32(offsetof(NB_EPM, lifeFrames), 20)
        .i32(offsetof(NB_EPM, emitFrames), 30);
    test::addNodeEffectFile("gpu.eff", g.bytes());
    test::EfpPackageWriter writer;
    writer.nodes.resize(2);
    writer.nodes[0].file = "spark.eff";
    writer.nodes[1].file = "spark.eff";
    writer.nodes[1].startFrame = 10;
    writer.nodes[1].endFrame = 20;
    test::addPackageFile("fx/loop.efp", writer);
    package_.load("fx/loop.efp");
    effect_.load(test::nodeEffectPath("spark.eff").c_str());
    trail_.load(test::nodeEffectPath("trail.eff").c_str());
    gpu_.load(test::nodeEffectPath("gpu.eff").c_str());
    for (int pass = 0;
         pass < 1000 && (package_.isLoading() || effect_.isLoading() || trail_.isLoading() || gpu_.isLoading());
         ++pass) {
      Loader::getInstance()->update();
    }
    ASSERT_NE(package_.data(), nullptr);
    ASSERT_NE(effect_.data(), nullptr);
    ASSERT_NE(trail_.data(), nullptr);
    ASSERT_NE(gpu_.data(), nullptr);
    loopPackage = &package_;
    loopEffect = &effect_;
    loopTrail = &trail_;
    loopGpu = &gpu_;
    record = &record_;
  }
  void TearDown() override {
    destroySystemThreads();
    package_.release();
    effect_.release();
    trail_.release();
    gpu_.release();
    loopPackage = nullptr;
    loopEffect = nullptr;
    loopTrail = nullptr;
    loopGpu = nullptr;
    record = nullptr;
    effect::EffectResourceManager::destroyInstance();
    EffectManager::destroyInstance();
    EffectEmitterSystem::setSelectionMask(mask_);
    ColorFadeTask::setEffectSource(nullptr);
    Timer::destroy();
    Loader::destroy();
    Loader::setPathResolver(resolver_);
    platform::file::clearMemoryFiles();
    resetBootFlags();
    ErrorMessage::destroy();
    DrawTest::TearDown();
  }

  // Whether a draw (of instances instances) was recorded inside the layer
  // named layer.
  bool drewIn(const char16_t* layer, std::uint32_t instances = 1) const {
    for (const d3d::DrawRecord& draw : d3d::drawLog(immediate_)) {
      if (draw.instanceCount == instances &&
          std::find(draw.markers.begin(), draw.markers.end(), layer) != draw.markers.end()) {
        return true;
      }
    }
    return false;
  }

  LoopRecord record_;
  EfpHandle package_;
  EffectHandle effect_;
  EffectHandle trail_;
  EffectHandle gpu_;
  std::uint64_t mask_ = 0;
  Loader::PathResolver resolver_ = nullptr;
};

TEST_F(EffectFrameLoopTest, FourTasksPlayMoveAndStopWhileTheFrameLoopRunsTheEffects) {
  resetBootFlags();
  ASSERT_TRUE(createSystemThreads());
  new ("PlayerHostTask") PlayerHostTask(RootTask::getInstance());
  ThreadManager::getInstance()->start();
  test::runFrameLoopThread();

  const int frames = record_.loopFrames;
  EXPECT_EQ(record_.frames.load(), frames);
  // Every play was taken: the requests end and leave room.
  EXPECT_GT(record_.plays.load(), kPlayers * (frames / 40 - 1));
  EXPECT_EQ(record_.refusedPlays.load(), 0);
  // The timelines moved in the collision-parallel task's draw phase, the
  // emitters lived, and the render thread's effect layers drew them.
  EXPECT_GT(record_.timerSteps.load(), frames / 2);
  EXPECT_GT(record_.framesWithEmitters.load(), frames / 2);
  const std::vector<std::u16string> markers = beginMarkers();
  EXPECT_NE(std::find(markers.begin(), markers.end(), u"DrawEffDirector"), markers.end());

  destroySystemThreads();
  // Stopped at once, the emitters are returned by the next swap step.
  EffectManager* effects = EffectManager::getInstance();
  effects->clearAll(true);
  effects->postUpdate();
  EXPECT_EQ(effects->emitterSystem().liveEmitterCount(), 0u);
  EXPECT_EQ(effects->requestCount(), 0u);
}

TEST_F(EffectFrameLoopTest, EffectsDrawInTheirLayersFromTheLayerThreads) {
  record_.loopFrames = 300;
  record_.drawLayers = true;
  resetBootFlags();
  ASSERT_TRUE(createSystemThreads());
  new ("PlayerHostTask") PlayerHostTask(RootTask::getInstance());
  ThreadManager::getInstance()->start();
  test::runFrameLoopThread();
  destroySystemThreads();

  EXPECT_GE(record_.frames.load(), 300);
  EXPECT_EQ(record_.refusedPlays.load(), 0);
  // Sprites in the effect layer, GPU particles there too (every slot one
  // instance), the trail in the EffectEx layer, the 2D draw layers 21 and
  // 16 in "2D Object" and "2D 3D Object".
  EXPECT_TRUE(drewIn(u"Effect"));
  EXPECT_TRUE(drewIn(u"Effect", 64));
  EXPECT_TRUE(drewIn(u"EffectEx"));
  EXPECT_TRUE(drewIn(u"2D Object"));
  EXPECT_TRUE(drewIn(u"2D 3D Object"));
}

}  // namespace
}  // namespace ovn
