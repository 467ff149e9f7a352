#include "engine/app/color_fade_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "engine/model/model_draw.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/device/graphics_context.h"

namespace ovn {
namespace {

constexpr float kFadeRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kFadeBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kFadeDegrees = 3.14159265358979f / 180.0f;

// The effect pool's side: every transition effect is resident, and playing
// queues a request with a stand-in package.
struct FakeEffectPool {
  static bool ready() { return true; }
  static bool resident(std::uint32_t) { return true; }
  static bool play(std::uint32_t, const void* owner, std::int32_t id, const float position[4],
                   const float rotation[4], float scale) {
    static const int package = 0;
    const float white[4] = {1, 1, 1, 1};
    return EffectManager::getInstance()->play(reinterpret_cast<const EfpHandle*>(&package), nullptr, nullptr, position,
                                              rotation, scale, white, 1, owner, id, 0, -1, -1) != 0;
  }
};
const ColorFadeTask::EffectSource kFakeEffectSource{&FakeEffectPool::ready, &FakeEffectPool::resident, &FakeEffectPool::play};

class ColorFadeTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    ModelDraw::create(false);
    PostEffect::create();
    EffectManager::create(1024, 4096, 384, false);
    fade_ = ColorFadeTask::create(&parent_);
    ASSERT_NE(fade_, nullptr);
    ASSERT_EQ(ColorFadeTask::getInstance(), fade_);
  }
  void TearDown() override {
    parent_.destroyChildren();
    ColorFadeTask::setEffectSource(nullptr);
    EffectManager::destroyInstance();
    PostEffect::destroy();
    ModelDraw::destroy();
    ErrorMessage::destroy();
    writeSetting(GraphicsContext::getSettings().keepVsync, 0);
  }
  // Steps of 1/8 s add up exactly.
  void run(float seconds, float step = 0.125f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) fade_->postExecute(step);
  }

  TaskBase parent_{nullptr, "parent", 0, 0};
  ColorFadeTask* fade_ = nullptr;
};

TEST_F(ColorFadeTaskTest, RefusesChannelsAndTexturesOutsideItsTables) {
  for (std::int32_t channel : {-1, 3}) {
    EXPECT_FALSE(fade_->startFade(channel, false, kFadeRed, 0.5f, false));
    EXPECT_EQ(fade_->startFadeRange(channel, 0.0f, 1.0f, kFadeRed, 0.5f), ColorFadeTask::kIdle);
    EXPECT_EQ(fade_->startCaptureFade(channel, 0.5f), ColorFadeTask::kIdle);
    EXPECT_FALSE(fade_->isFading(channel));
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
    EXPECT_TRUE(fade_->startFade(c.channel, false, kFadeRed, 0.5f, false));
    run(0.25f);
    EXPECT_TRUE(fade_->isCovering(c.channel));
    EXPECT_TRUE(ColorFadeTask::isAnyFading());
    fade_->draw(0.1f);
    const ColorFadeTask::Fill& fill = fade_->lastFill(c.channel);
    EXPECT_TRUE(fill.drawn);
    EXPECT_EQ(fill.layer, c.layer);
    EXPECT_EQ(fill.depth, c.depth);
    EXPECT_EQ(fill.color[3], 0.5f);
    run(0.25f);
    EXPECT_EQ(fade_->channel(c.channel).cover, 1.0f);
    EXPECT_EQ(fade_->channel(c.channel).mode, ColorFadeTask::kIdle);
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
  fade_->draw(0.1f);
  const ColorFadeTask::Fill& fill = fade_->lastFill(0);
  EXPECT_NEAR(fill.color[0], 0.5f, 1e-5f);
  EXPECT_NEAR(fill.color[2], 0.5f, 1e-5f);
  EXPECT_EQ(fill.color[3], 1.0f);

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
  EXPECT_TRUE(ModelDraw::getInstance()->textureFadeEnabled_);
  run(0.25f);
  EXPECT_TRUE(fade_->isCovering(0));
  EXPECT_EQ(ModelDraw::getInstance()->textureFadeWeight_, fade_->debugWeightScale() * 0.5f);
  run(0.5f);
  EXPECT_EQ(fade_->channel(0).mode, ColorFadeTask::kTextureCover);
  EXPECT_EQ(fade_->channel(0).cover, 1.0f);
  EXPECT_FALSE(fade_->isCovering(0));
  fade_->startTextureFade(0.5f, 2, kFadeBlue, true);
  run(0.6f);
  EXPECT_EQ(fade_->channel(0).mode, ColorFadeTask::kIdle);
  EXPECT_FALSE(ModelDraw::getInstance()->textureFadeEnabled_);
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
  fade_->captureScreen(1);
  EXPECT_EQ(fade_->channel(1).mode, ColorFadeTask::kCaptureHeld);
  EXPECT_TRUE(fade_->channel(1).captureRequested);
  fade_->postExecute(0.1f);
  EXPECT_FALSE(fade_->channel(1).captureRequested);  // at most one request a frame
  EXPECT_EQ(fade_->startCaptureFade(1, 0.5f), ColorFadeTask::kCaptureHeld);
  EXPECT_TRUE(fade_->isCaptureFading(1));
  run(0.25f);
  fade_->draw(0.1f);
  EXPECT_TRUE(fade_->lastFill(1).captureTexture);
  EXPECT_EQ(fade_->lastFill(1).depth, 10000.0f);
  EXPECT_EQ(fade_->lastFill(1).color[3], 0.5f);
  run(0.25f);
  EXPECT_EQ(fade_->channel(1).mode, ColorFadeTask::kIdle);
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

}  // namespace
}  // namespace ovn
