#include "engine/app/color_fade_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/frame_loop.h"
#include "engine/app/root_task.h"
#include "engine/app/thread_manager.h"
#include "engine/app/timer.h"
#include "engine/core/load/loader.h"
#include "engine/core/thread.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "engine/model/model_draw.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/raster.h"
#include "platform/file/file.h"
#include "tests/engine/app/task_frame.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/effect_package_files.h"
#include "tests/support/expected_image.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

constexpr float kFadeRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kFadeBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kFadeDegrees = 3.14159265358979f / 180.0f;

// The effect pool's side: every transition effect is resident, and playing
// queues a request of the one loaded package.
const EfpHandle* transitionPackage = nullptr;
struct FakeEffectPool {
  static bool ready() { return true; }
  static bool resident(std::uint32_t) { return true; }
  static bool play(std::uint32_t, const void* owner, std::int32_t id, const float position[4],
                   const float rotation[4], float scale) {
    const float white[4] = {1, 1, 1, 1};
    return EffectManager::getInstance()->play(transitionPackage, nullptr, nullptr, position, rotation, scale, white, 1,
                                              owner, id, 0, -1, -1) != 0;
  }
};
const ColorFadeTask::EffectSource kFakeEffectSource{&FakeEffectPool::ready, &FakeEffectPool::resident, &FakeEffectPool::play};

// What a channel queued on a layer of the frame being built: a colour fill
// or a textured quad over the whole screen.
struct QueuedFill {
  float key;
  std::uint32_t color;       // 0xAABBGGRR, as the vertices hold it
  const Texture* texture;    // null for a colour fill
  float left, top, right, bottom;
};

// The renderer set up as the application sets it up, the draw helper, and
// the services the fade calls.
class ColorFadeTaskTest : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    ErrorMessage::create();
    ModelDraw::create(false);
    PostEffect::create(-1);
    EffectManager::create(1024, 4096, 384, false);
    // A package of no nodes, loaded by the loader's passes here.
    Loader::create();
    // Paths as given (an application made before may have left its resolver).
    resolver_ = Loader::pathResolver();
    Loader::setPathResolver(nullptr);
    test::addPackageFile("fx/transition.efp", test::EfpPackageWriter{});
    package_.load("fx/transition.efp");
    for (int pass = 0; pass < 100 && package_.isLoading(); ++pass) Loader::getInstance()->update();
    ASSERT_NE(package_.data(), nullptr);
    transitionPackage = &package_;
    fade_ = ColorFadeTask::create(&parent_);
    ASSERT_NE(fade_, nullptr);
    ASSERT_EQ(ColorFadeTask::getInstance(), fade_);
  }
  void TearDown() override {
    parent_.destroyChildren();
    ColorFadeTask::setEffectSource(nullptr);
    transitionPackage = nullptr;
    package_.release();
    Loader::destroy();
    Loader::setPathResolver(resolver_);
    platform::file::clearMemoryFiles();
    EffectManager::destroyInstance();
    PostEffect::destroy();
    ModelDraw::destroy();
    ErrorMessage::destroy();
    writeSetting(GraphicsContext::getSettings().keepVsync, 0);
    DrawTest::TearDown();
  }
  // The fade's draw phase, then what it queued on layer.
  std::vector<QueuedFill> draw(std::int32_t layer) {
    nextLists();
    fade_->draw(0.0f);
    helper_->flush(-1);
    std::vector<QueuedFill> out;
    for (const RenderCommand* e : entries(layer)) {
      if (const auto* line = dynamic_cast<const DrawHelper::ComDrawLine*>(e->item)) {
        const ColorVertex* v = line->vertices_;
        out.push_back({e->key, v[0].color, nullptr, v[0].x, v[0].y, v[3].x, v[3].y});
      } else if (const auto* quad = dynamic_cast<const DrawHelper::ComDrawTexture*>(e->item)) {
        const auto* v = static_cast<const ColorTexVertex*>(quad->vertices_);
        out.push_back({e->key, v[0].color, quad->texture_, v[0].x, v[0].y, v[3].x, v[3].y});
      }
    }
    return out;
  }
  // The 2D layout with its letterbox bars: what a full-screen fill covers.
  void expectWholeScreen(const QueuedFill& fill) const {
    EXPECT_EQ(fill.left, -graphics_->letterboxX_);
    EXPECT_EQ(fill.top, -graphics_->letterboxY_);
    EXPECT_EQ(fill.right, static_cast<float>(graphics_->width2D_) + graphics_->letterboxX_);
    EXPECT_EQ(fill.bottom, static_cast<float>(graphics_->height2D_) + graphics_->letterboxY_);
  }
  // Steps of 1/8 s add up exactly.
  void run(float seconds, float step = 0.125f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) fade_->postExecute(step);
  }

  TaskBase parent_{nullptr, "parent", 0, 0};
  ColorFadeTask* fade_ = nullptr;
  EfpHandle package_;
  Loader::PathResolver resolver_ = nullptr;
};

TEST_F(ColorFadeTaskTest, RefusesChannelsAndTexturesOutsideItsTables) {
  for (std::int32_t channel : {-1, 3}) {
    EXPECT_FALSE(fade_->startFade(channel, false, kFadeRed, 0.5f, false));
    EXPECT_EQ(fade_->startFadeRange(channel, 0.0f, 1.0f, kFadeRed, 0.5f), ColorFadeTask::kIdle);
    EXPECT_EQ(fade_->startCaptureFade(channel, 0.5f), ColorFadeTask::kIdle);
    EXPECT_FALSE(fade_->isFading(channel));
    EXPECT_FALSE(fade_->isChannelIdle(channel));
    EXPECT_EQ(fade_->channelColor(channel), nullptr);
  }
  for (std::int32_t index : {5, -1, 99}) {
    const std::uint64_t before = ErrorMessage::instance_->count();
    fade_->startTextureFade(0.5f, index, kFadeRed, false);
    ASSERT_EQ(ErrorMessage::instance_->count(), before + 1);
    EXPECT_STREQ(ErrorMessage::instance_->entry(before)->text, "startTextureFade: out of index!!!");
    EXPECT_EQ(fade_->channel(0).mode, ColorFadeTask::kIdle);
    EXPECT_EQ(PostEffect::getInstance()->fadeTexture(), nullptr);
  }
}

TEST_F(ColorFadeTaskTest, CoversAndUncoversInTheDurationOnEachChannelsLayer) {
  struct Case {
    std::int32_t channel;
    std::int32_t layer;
    float depth;
  };
  const Case cases[] = {{0, 27, 9000.0f}, {1, 30, -1000.0f}, {2, 30, -10000.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_TRUE(fade_->isChannelIdle(c.channel));
    EXPECT_TRUE(fade_->startFade(c.channel, false, kFadeRed, 0.5f, false));
    EXPECT_FALSE(fade_->isChannelIdle(c.channel));
    ASSERT_NE(fade_->channelColor(c.channel), nullptr);
    EXPECT_EQ(fade_->channelColor(c.channel)[0], kFadeRed[0]);
    EXPECT_EQ(fade_->channelColor(c.channel)[3], kFadeRed[3]);
    run(0.25f);
    EXPECT_TRUE(fade_->isCovering(c.channel));
    EXPECT_TRUE(ColorFadeTask::isAnyFading());
    const std::vector<QueuedFill> fills = draw(c.layer);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].texture, nullptr);
    EXPECT_EQ(fills[0].key, c.depth);
    EXPECT_EQ(fills[0].color, 0x800000FFu);  // red at half strength
    expectWholeScreen(fills[0]);
    run(0.25f);
    EXPECT_EQ(fade_->channel(c.channel).cover, 1.0f);
    EXPECT_TRUE(fade_->isChannelIdle(c.channel));
    EXPECT_TRUE(fade_->isScreenCovered());
    EXPECT_FALSE(fade_->startFade(c.channel, true, kFadeRed, 0.5f, false));
    run(0.5f);
    EXPECT_EQ(fade_->channel(c.channel).cover, 0.0f);
    EXPECT_FALSE(fade_->isFading(c.channel));
  }
  EXPECT_FALSE(fade_->isScreenCovered());
  // A negative duration is 0: the fade lands at once.
  fade_->startFade(1, false, kFadeBlue, -3.0f, false);
  fade_->postExecute(0.0f);
  EXPECT_EQ(fade_->channel(1).cover, 1.0f);
}

TEST_F(ColorFadeTaskTest, CoveringAgainWhileCoveredBlendsColoursAndStaysOpaque) {
  fade_->startFade(0, false, kFadeRed, 0.0f, false);
  fade_->postExecute(0.1f);
  ASSERT_EQ(fade_->channel(0).cover, 1.0f);
  fade_->startFade(0, false, kFadeBlue, 1.0f, false);
  EXPECT_TRUE(fade_->channel(0).blend);
  run(0.5f);
  const std::vector<QueuedFill> fills = draw(27);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, 0xFF800080u);  // half red, half blue, opaque

  // The jump flag restarts from the end the fade leaves.
  fade_->startFade(1, false, kFadeRed, 1.0f, false);
  run(0.5f);
  fade_->startFade(1, true, kFadeRed, 1.0f, true);
  EXPECT_EQ(fade_->channel(1).cover, 1.0f);
  fade_->startFade(1, false, kFadeRed, 1.0f, true);
  EXPECT_EQ(fade_->channel(1).cover, 0.0f);
}

TEST_F(ColorFadeTaskTest, TextureFadeCoversAndStaysInItsMode) {
  fade_->startTextureFade(0.5f, 2, kFadeBlue, false);
  EXPECT_EQ(PostEffect::getInstance()->fadeTexture() != nullptr, true);
  EXPECT_TRUE(RenderConfig::getInstance()->postFx2DEnable_);
  run(0.25f);
  EXPECT_TRUE(fade_->isCovering(0));
  EXPECT_EQ(RenderConfig::getInstance()->transitionWeight, fade_->debugWeightScale() * 0.5f);
  EXPECT_EQ(RenderConfig::getInstance()->transitionColor[2], kFadeBlue[2]);
  run(0.5f);
  EXPECT_EQ(fade_->channel(0).mode, ColorFadeTask::kTextureCover);
  EXPECT_EQ(fade_->channel(0).cover, 1.0f);
  EXPECT_FALSE(fade_->isCovering(0));
  fade_->startTextureFade(0.5f, 2, kFadeBlue, true);
  run(0.6f);
  EXPECT_EQ(fade_->channel(0).mode, ColorFadeTask::kIdle);
  EXPECT_FALSE(RenderConfig::getInstance()->postFx2DEnable_);
}

TEST_F(ColorFadeTaskTest, EffectTransitionPlaysOnChannelTwoAndRemovesTheOutEffect) {
  ColorFadeTask::setEffectSource(&kFakeEffectSource);
  EffectManager* effects = EffectManager::getInstance();
  fade_->startEffectTransition(0.5f, false, kFadeRed, false);
  const EffectPlayRequest* out = effects->findRequest(fade_, ColorFadeTask::kEffectOutId);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->position[0], 480.0f);
  EXPECT_EQ(out->position[1], 272.0f);
  EXPECT_NEAR(out->rotation[2], -192.0f * kFadeDegrees, 1e-5f);
  EXPECT_EQ(out->scale, 2.0f);
  EXPECT_EQ(out->speed, 2.0f);
  EXPECT_EQ(out->drawLayer, 20);
  EXPECT_EQ(out->color[0], 1.0f);
  EXPECT_EQ(out->flags, 512u);
  EXPECT_TRUE(fade_->isCovering(2));
  EXPECT_TRUE(fade_->isFadeOut(2));
  run(0.5f);
  EXPECT_EQ(fade_->channel(2).cover, 1.0f);

  fade_->startEffectTransition(0.5f, true, kFadeRed, true);
  const EffectPlayRequest* in = effects->findRequest(fade_, ColorFadeTask::kEffectInId);
  ASSERT_NE(in, nullptr);
  EXPECT_NEAR(in->rotation[2], -12.0f * kFadeDegrees, 1e-5f);
  EXPECT_TRUE(fade_->isUncovering(2));
  fade_->postExecute(0.1f);
  EXPECT_NE(effects->findRequest(fade_, ColorFadeTask::kEffectOutId), nullptr);
  fade_->postExecute(0.1f);
  EXPECT_EQ(effects->findRequest(fade_, ColorFadeTask::kEffectOutId), nullptr);
  EXPECT_NE(effects->findRequest(fade_, ColorFadeTask::kEffectInId), nullptr);
}

TEST_F(ColorFadeTaskTest, CaptureFadeHoldsThenFadesTheCapturedScreen) {
  // The capture texture has the scene screen's size.
  ASSERT_TRUE(fade_->captureTexture().isReady());
  EXPECT_EQ(fade_->captureTexture().getSurface().getWidth(), 64u);
  EXPECT_EQ(fade_->captureTexture().getSurface().getHeight(), 36u);
  const std::uint32_t slot = manager_->frameSlot();
  fade_->captureScreen(1);
  EXPECT_EQ(fade_->channel(1).mode, ColorFadeTask::kCaptureHeld);
  EXPECT_TRUE(fade_->channel(1).captureRequested);
  // Channel 0 captures after the 3D finish (kind 1), the others after the 2D
  // layers (kind 2).
  fade_->captureScreen(0);
  ASSERT_EQ(manager_->getCaptureCount(slot), 2u);
  EXPECT_EQ(manager_->getCaptures(slot)[0].target, &fade_->captureTexture());
  EXPECT_EQ(manager_->getCaptures(slot)[0].kind, 2);
  EXPECT_EQ(manager_->getCaptures(slot)[1].kind, 1);
  fade_->captureScreen(1);
  EXPECT_EQ(manager_->getCaptureCount(slot), 2u);  // at most one request a frame
  fade_->postExecute(0.1f);
  EXPECT_FALSE(fade_->channel(1).captureRequested);
  // Fading a held capture away needs no new copy.
  EXPECT_EQ(fade_->startCaptureFade(1, 0.5f), ColorFadeTask::kCaptureHeld);
  EXPECT_EQ(manager_->getCaptureCount(slot), 2u);
  EXPECT_TRUE(fade_->isCaptureFading(1));
  run(0.25f);
  const std::vector<QueuedFill> fills = draw(30);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].texture, &fade_->captureTexture());
  EXPECT_EQ(fills[0].key, 10000.0f);
  EXPECT_EQ(fills[0].color, 0x80FFFFFFu);
  expectWholeScreen(fills[0]);
  run(0.25f);
  EXPECT_EQ(fade_->channel(1).mode, ColorFadeTask::kIdle);
}

// The fade is one task: a second create (a boot run twice, say) answers the
// one that exists instead of adding a task that also draws every channel.
TEST_F(ColorFadeTaskTest, ASecondCreateAnswersTheTaskThatExists) {
  EXPECT_EQ(ColorFadeTask::create(&parent_), fade_);
  EXPECT_EQ(ColorFadeTask::getInstance(), fade_);
  EXPECT_EQ(parent_.firstChild(), fade_);
  EXPECT_EQ(fade_->nextSibling(), nullptr);
}

// After a resize the capture texture takes the scene screen's new size at
// the next swap step (the render thread idle), unless a channel still shows
// the picture captured at the old size.
TEST_F(ColorFadeTaskTest, TheCaptureTextureFollowsTheSceneScreensSize) {
  Screen* screen = manager_->getSceneScreen();
  ASSERT_NE(screen, nullptr);
  const auto captureSize = [&] {
    const TextureSurface& surface = fade_->captureTexture().getSurface();
    return std::make_pair(surface.getWidth(), surface.getHeight());
  };
  ASSERT_EQ(captureSize(), std::make_pair(64u, 36u));
  fade_->captureScreen(1);
  screen->resize(80, 45, 80, 45);
  fade_->swap(0.0f);
  EXPECT_EQ(captureSize(), std::make_pair(64u, 36u));  // still held
  fade_->stopChannel(1, true);
  fade_->startFadeRange(1, 0.0f, 0.0f, kFadeRed, 0.0f);
  fade_->postExecute(0.1f);
  ASSERT_TRUE(fade_->isChannelIdle(1));
  fade_->swap(0.0f);
  EXPECT_EQ(captureSize(), std::make_pair(80u, 45u));
  EXPECT_TRUE(fade_->captureTexture().isReady());
  screen->resize(64, 36, 64, 36);
  fade_->swap(0.0f);
  EXPECT_EQ(captureSize(), std::make_pair(64u, 36u));
}

TEST_F(ColorFadeTaskTest, TheSwapStepPublishesWhetherAnyChannelFades) {
  GraphicsSettings& settings = GraphicsContext::getSettings();
  mainThreadSwap(0.0f);
  EXPECT_EQ(readSetting(settings.keepVsync), 0u);
  fade_->startFade(1, false, kFadeRed, 1.0f, false);
  mainThreadSwap(0.0f);
  EXPECT_EQ(readSetting(settings.keepVsync), 1u);
  run(1.0f);
  mainThreadSwap(0.0f);
  EXPECT_EQ(readSetting(settings.keepVsync), 0u);
}

// ---- In the frame loop --------------------------------------------------------------

// Frames are 1/32 s of the manual clock apart, so the fade's steps add up
// exactly.
constexpr std::int64_t kFrameNs = 31250000;
constexpr int kFadeFrames = 20;
constexpr int kMostFrames = 2000;

// Runs beside the boot's colour fade: moves the clock by a frame each
// frame, starts a fade to black over 0.5 s on channel 0 once the fade is
// active, and in the swap step (the render thread idle) notes the alpha of
// every fill of key 9000 on layer 27 of the frame being built (-1 for a
// frame with none, -2 for one with more than one).
//
// With a capture texture it waits for the boot's logos to end, draws a white
// screen behind the fade (key 9500 draws before the fade's 9000), asks for a
// copy of the screen after the 2D layers in the fade's eighth frame (0.25 s)
// and reads it back once that frame has been drawn.
// It reads the layer lists once the whole swap phase has finished (the swap
// end hook): closing every thread slot's batches is only safe while no
// distribution thread still runs a swap and flushes its own.
class FadeProbeTask : public TaskBase, public RootTask::SwapEndHook {
public:
  explicit FadeProbeTask(TaskBase* parent, ResolveTexture* capture = nullptr)
      : TaskBase(parent, "FadeProbeTask", 0, 0), capture_(capture) {
    RootTask::setSwapEndHook(this);
  }
  ~FadeProbeTask() override {
    if (RootTask::swapEndHook() == this) RootTask::setSwapEndHook(nullptr);
  }
  void execute(float) override {
    platform::clock::advanceNs(kFrameNs);
    ColorFadeTask* fade = ColorFadeTask::getInstance();
    if (!started_ && fade && fade->isActive() && (!capture_ || areLogosDone())) {
      const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      fade->startFade(0, false, black, 0.5f, false);
      started_ = true;
    }
    if (started_ && ++fadeFrames_ == 8 && capture_) RenderManager::getInstance()->requestCapture(capture_, 2);
    if (++frames_ >= kMostFrames) GraphicsDevice::getInstance()->quitRequested_.store(1);
  }
  void draw(float) override {
    if (!capture_) return;
    DrawHelper* helper = DrawHelper::getInstance();
    const float key = 9500.0f;
    const std::uint32_t white = 0xFFFFFFFFu;
    LayerListElement* previous = helper->setLayerIndex(27);
    helper->drawScreenRect(&key, &white, Draw2DOptions{}, nullptr);
    helper->setLayer(previous);
  }
  void afterSwap(float) override {
    if (!started_) return;
    // The stand-in draws from the fade's first frame on (the render thread
    // is idle here); the logos before it need no pixels.
    if (capture_ && alphas.empty()) d3d::setExecution(GraphicsContext::currentDevice(), true, 2);
    // Layer 27 is the draw helper's default layer, so the fill may still be
    // the open batch: close the batches as the swap step does next.
    DrawHelper::getInstance()->flushFrame();
    LayerManager* layers = RenderManager::getInstance()->getLayerManager();
    int alpha = -1;
    for (const RenderCommand* e = layers->getCommandList(layers->listSlot(), layers->getPosition(27)); e;
         e = e->next) {
      const auto* fill = dynamic_cast<const DrawHelper::ComDrawLine*>(e->item);
      if (!fill || e->key != 9000.0f) continue;
      alpha = alpha == -1 ? static_cast<int>(fill->vertices_[0].color >> 24) : -2;
    }
    alphas.push_back(alpha);
    if (capture_ && alphas.size() == 9) captured = test::pictureOfTexture(capture_->getSurface().resource_);
    if (alphas.size() == kFadeFrames) GraphicsDevice::getInstance()->quitRequested_.store(1);
  }

  std::vector<int> alphas;
  platform::window::Picture captured;

private:
  ResolveTexture* capture_;
  bool started_ = false;
  int fadeFrames_ = 0;
  int frames_ = 0;
};

// The renderer, the draw helper, the loader (with the fade's textures as
// files) and the timer as the application makes them; the boot, started
// with the system threads, creates the colour fade.
class ColorFadeFrameLoopTest : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    Loader::create();
    const std::vector<std::uint8_t> white = test::makeDds2D(4, 4, 1, 87).bytes();
    platform::file::addMemoryFile("sys_white.dds", white.data(), white.size());
    // A ".gxt" texture is read from the ".dds" file of its name.
    platform::file::addMemoryFile("haze.dds", white.data(), white.size());
    Timer::create(30);
    ColorFadeTask::setEffectSource(&kFakeEffectSource);
  }
  void TearDown() override {
    destroySystemThreads();
    ColorFadeTask::setEffectSource(nullptr);
    Timer::destroy();
    Loader::destroy();
    platform::file::clearMemoryFiles();
    resetBootFlags();
    DrawTest::TearDown();
  }
  // Starts the system threads with a probe beside the boot and runs the
  // frame loop until the probe ends it.
  FadeProbeTask* runWithProbe(ResolveTexture* capture = nullptr) {
    resetBootFlags();
    if (!createSystemThreads()) return nullptr;
    auto* probe = new ("FadeProbeTask") FadeProbeTask(RootTask::getInstance(), capture);
    ThreadManager::getInstance()->start();
    test::runFrameLoopThread();
    return probe;
  }
};

TEST_F(ColorFadeFrameLoopTest, AFadeToBlackFillsLayer27EachFrameAtItsCover) {
  FadeProbeTask* probe = runWithProbe();
  ASSERT_NE(probe, nullptr);

  // One fill a frame, its alpha the cover after k frames of 1/32 s: k / 16,
  // half at 0.25 s, and covered from 0.5 s on.
  ASSERT_EQ(probe->alphas.size(), static_cast<std::size_t>(kFadeFrames));
  for (int k = 1; k <= kFadeFrames; ++k) {
    const int expected = k >= 16 ? 255 : (255 * k + 8) / 16;
    EXPECT_EQ(probe->alphas[k - 1], expected) << "frame " << k;
  }
  EXPECT_EQ(probe->alphas[7], 128);
}

// Without the fade's texture files (a failed load) the fade still becomes
// active and plays: scenes wait for it.
TEST_F(ColorFadeFrameLoopTest, MissingTextureFilesDoNotHoldTheFadeBack) {
  platform::file::clearMemoryFiles();
  FadeProbeTask* probe = runWithProbe();
  ASSERT_NE(probe, nullptr);
  ASSERT_EQ(probe->alphas.size(), static_cast<std::size_t>(kFadeFrames)) << "the fade never became active";
  EXPECT_EQ(probe->alphas[7], 128);
  EXPECT_EQ(probe->alphas[kFadeFrames - 1], 255);
}

// The same fade with the device stand-in drawing: over a white screen, the
// frame at 0.25 s is half dark.
TEST_F(ColorFadeFrameLoopTest, TheFrameAtAQuarterSecondIsHalfDark) {
  ResolveTexture capture;
  ASSERT_TRUE(capture.create(64, 36, "FadeCapture", 0));
  FadeProbeTask* probe = runWithProbe(&capture);
  ASSERT_NE(probe, nullptr);
  ASSERT_EQ(probe->alphas.size(), static_cast<std::size_t>(kFadeFrames));
  EXPECT_EQ(probe->alphas[7], 128);
  const platform::window::Picture& picture = probe->captured;
  ASSERT_EQ(picture.width, 64u);
  ASSERT_EQ(picture.height, 36u);
  // White under black at 128/255: 127 in every colour channel.
  int off = 0;
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) off += std::abs(picture.rgba[i + c] - 127) > 1 ? 1 : 0;
  }
  EXPECT_EQ(off, 0);
  EXPECT_GT(d3d::rasterStats(device_).pixels, 0u);
}

}  // namespace
}  // namespace ovn
