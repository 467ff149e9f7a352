#include "engine/postfx/post_effect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/relaxed_access.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/resource/resolve_texture.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn::test {
namespace {

// The chain over the renderer as the application sets it up.
class PostEffectTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    chain_ = PostEffect::create();
    ASSERT_NE(chain_, nullptr);
  }
  void TearDown() override {
    PostEffect::destroy();
    FrameTest::TearDown();
  }
  float sceneExposure() const { return manager_->getScreen(0)->exposure_.load(); }

  PostEffect* chain_ = nullptr;
};

TEST_F(PostEffectTest, TheRendererCallsTheChainOnlyWhileItExists) {
  ASSERT_NE(GraphicsContext::resizeHooks.recreatePostEffectTargets, nullptr);
  ASSERT_NE(ResolveTexture::hooks.postEffectFlags, nullptr);
  ASSERT_NE(RenderConfig::hooks.resetExposure, nullptr);
  ASSERT_NE(RenderConfig::hooks.requestColorFilterClear, nullptr);
  // No effect is queued yet: the flag word stays 0, so resolves make their
  // copies opaque.
  EXPECT_EQ(ResolveTexture::hooks.postEffectFlags(), 0u);
  GraphicsContext::resizeHooks.recreatePostEffectTargets();

  // A hook someone else installed meanwhile is left alone.
  const auto other = +[] {};
  RenderConfig::hooks.requestColorFilterClear = other;
  PostEffect::destroy();
  EXPECT_EQ(GraphicsContext::resizeHooks.recreatePostEffectTargets, nullptr);
  EXPECT_EQ(ResolveTexture::hooks.postEffectFlags, nullptr);
  EXPECT_EQ(RenderConfig::hooks.resetExposure, nullptr);
  EXPECT_EQ(RenderConfig::hooks.requestColorFilterClear, other);
  RenderConfig::hooks.requestColorFilterClear = nullptr;
}

TEST_F(PostEffectTest, SwitchingAutomaticExposureResetsTheExposureOnlyOnAChange) {
  struct Case {
    bool autoExposure;  // before the switch
    bool suppressed;
    bool requested;
    bool reset;
  };
  const Case cases[] = {{false, false, true, true},
                        {true, false, false, true},
                        {true, false, true, false},
                        {false, false, false, false},
                        // Suppressed post effects count as automatic exposure off.
                        {true, true, true, true},
                        {true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoExposure << c.suppressed << c.requested);
    writeSetting(config_->autoExposure, c.autoExposure);
    writeSetting(config_->postFxSuppressed, c.suppressed);
    manager_->getScreen(0)->exposure_.store(2.5f);
    for (int i = 0; i < 3; ++i) writeSetting(config_->colorFilterMultiply[i], 0.5f);
    config_->setAutoExposure(c.requested);
    EXPECT_EQ(sceneExposure(), c.reset ? 1.0f : 2.5f);
    EXPECT_EQ(readSetting(config_->colorFilterMultiply[1]), c.reset ? 1.0f : 0.5f);
    EXPECT_EQ(readSetting(config_->autoExposure), c.requested);
  }
  writeSetting(config_->autoExposure, false);
  writeSetting(config_->postFxSuppressed, false);
}

// The final composite takes the scene to the final buffer: at render scale 1
// first in "3D Finalize" (the layer then leaves the copy to it), else in
// "LayerPostFx" (the layer copies); with post effects off the chain queues
// nothing and the layer copies.
TEST_F(PostEffectTest, TheFinalCompositeCarriesTheSceneToTheFinalBuffer) {
  struct Case {
    bool postFx;
    float renderScale;
    const char16_t* compositeLayer;  // null: no composite
    int layerCopies;
  };
  const Case cases[] = {{true, 1.0f, u"3D Finalize", 0}, {true, 0.5f, u"LayerPostFx", 1}, {false, 1.0f, nullptr, 1}};
  const float savedScale = graphics_->renderScale_;
  Screen* scene = manager_->getScreen(0);
  const std::uint64_t finalTarget = d3d::objectId(scene->getSubBufferTarget(Screen::kFinalBuffer));
  const std::uint64_t sceneColour = d3d::objectId(scene->getSubBufferView(1));
  const std::uint64_t sceneBuffer = d3d::objectId(scene->getSubBufferView(Screen::kSceneBuffer));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.postFx << " " << c.renderScale);
    writeSetting(config_->enablePostFx, c.postFx);
    graphics_->renderScale_ = c.renderScale;
    chain_->queueCommands();
    d3d::clearDrawLog(immediate_);
    frame();
    int composites = 0, layerCopies = 0;
    for (const d3d::DrawRecord& draw : d3d::drawLog(immediate_)) {
      const bool intoFinal = !draw.renderTargets.empty() && draw.renderTargets[0].second.id == finalTarget;
      const bool composite = std::find(draw.markers.begin(), draw.markers.end(), u"PostFxFinal::Render()") != draw.markers.end();
      if (composite) {
        ++composites;
        ASSERT_GE(draw.markers.size(), 2u);
        EXPECT_EQ(draw.markers[0], c.compositeLayer);
        EXPECT_FALSE(draw.blend.renderTarget[0].blendEnable);
        EXPECT_FALSE(draw.depthStencil.depthEnable);
        ASSERT_EQ(draw.ps.resources.size(), 1u);
        EXPECT_EQ(draw.ps.resources[0].second.id, sceneColour);
        if (c.renderScale == 1.0f) {
          EXPECT_TRUE(intoFinal);
        }
      } else if (intoFinal) {
        for (const auto& view : draw.ps.resources) {
          if (view.second.id == sceneBuffer) ++layerCopies;
        }
      }
    }
    EXPECT_EQ(composites, c.compositeLayer ? 1 : 0);
    EXPECT_EQ(layerCopies, c.layerCopies);
  }
  graphics_->renderScale_ = savedScale;
  writeSetting(config_->enablePostFx, false);
}

TEST_F(PostEffectTest, ResettingTheEffectsAsksTheColourFilterToClear) {
  EXPECT_FALSE(chain_->colorFilterClearPending());
  config_->resetEffects(false, false);
  EXPECT_TRUE(chain_->colorFilterClearPending());
}

}  // namespace
}  // namespace ovn::test
