/*
 * Drives the post-effect chain through the render settings and checks what comes out: the commands
 * queued in each layer with the flag word, the draws recorded for a frame, and the exposure,
 * targets and hooks left behind. The usual path is to set switches, call queueCommands(), compare
 * queued(), then let frame() use up the queue so that the next case starts from empty lists.
 * Render scale and size belong to the graphics context rather than the chain, so the tests that
 * change them put them back.
 */
#include "engine/postfx/post_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/relaxed_access.h"
#include "engine/model/model_draw.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/resource/resolve_texture.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

class PostEffectTest : public PostFxTest {
protected:
  float sceneExposure() const { return manager_->getScreen(0)->exposure_.load(); }
  // Post effects on, every switch the chain reads off (the settings' own
  // defaults have reflections and the silhouette on).
  void quiet() {
    // These two switches are the ones that start out on, so turning them off is enough on fresh
    // settings. It does not undo everything(): a test that has turned other switches on clears
    // them itself before relying on quiet() again.
    writeSetting(config_->enablePostFx, true);
    writeSetting(config_->sslrEnable, false);
    writeSetting(config_->silhouetteEnable, false);
  }
  // Every switch the chain reads on.
  void everything() {
    // enablePostFx is not in the list, so callers run quiet() first to have the chain queue at
    // all. ezdofWithEffect and fixedViewport_ are left out too, since they change where depth of
    // field goes and whether luminance is queued.
    RenderConfig& c = *config_;
    for (bool* on : {&c.bloomEnable, &c.hazeActive_, &c.damageActive_, &c.radialBlurEnable, &c.godrayEnable,
                     &c.hitBlurEnable, &c.ezdofEnable, &c.sslrEnable, &c.edgeBloomEnable, &c.silhouetteEnable,
                     &c.blur2DEnable, &c.autoExposure, &c.negaPosiEnable, &c.colorShiftEnable, &c.postFx2DEnable_}) {
      writeSetting(*on, true);
    }
    // Mode 1 is the one that sets bit 0x10; mode 2 queues the filter as well but leaves the flag
    // word alone.
    writeSetting(c.outlineMode_, 1);
  }
};

TEST_F(PostEffectTest, TheRendererCallsTheChainOnlyWhileItExists) {
  ASSERT_NE(GraphicsContext::resizeHooks.recreatePostEffectTargets, nullptr);
  ASSERT_NE(ResolveTexture::hooks.postEffectFlags, nullptr);
  ASSERT_NE(RenderConfig::hooks.resetExposure, nullptr);
  ASSERT_NE(RenderConfig::hooks.requestColorFilterClear, nullptr);
  ASSERT_NE(ModelDraw::outlineFilterRequested, nullptr);
  EXPECT_EQ(ResolveTexture::hooks.postEffectFlags(), 0u);
  EXPECT_FALSE(ModelDraw::outlineFilterRequested());
  // A request is any mode the filter is queued for, not just the one with a flag bit: mode 2 sets
  // no bit and still has to answer true here.
  writeSetting(config_->outlineMode_, 2);
  EXPECT_TRUE(ModelDraw::outlineFilterRequested());
  GraphicsContext::resizeHooks.recreatePostEffectTargets();
  EXPECT_NE(chain_->bloom_.getOutput(), nullptr);

  // A second create keeps the chain and only sends its commands to screen 0.
  chain_->screen_ = 3;
  // The changed screen number makes the second call visible: the pointer stays the same while
  // screen_ goes from 3 back to 0.
  EXPECT_EQ(PostEffect::create(-1), chain_);
  EXPECT_EQ(chain_->screen_, 0);

  // A hook someone else installed meanwhile is left alone.
  const auto other = +[] {};
  RenderConfig::hooks.requestColorFilterClear = other;
  PostEffect::destroy();
  EXPECT_EQ(GraphicsContext::resizeHooks.recreatePostEffectTargets, nullptr);
  EXPECT_EQ(ResolveTexture::hooks.postEffectFlags, nullptr);
  EXPECT_EQ(RenderConfig::hooks.resetExposure, nullptr);
  EXPECT_EQ(ModelDraw::outlineFilterRequested, nullptr);
  EXPECT_EQ(RenderConfig::hooks.requestColorFilterClear, other);
  // The hooks are static and outlive the chain, and destroy() has just left this one in place, so
  // the test removes it before later tests run.
  RenderConfig::hooks.requestColorFilterClear = nullptr;
}

// The renderer's resize path: the reflections' targets follow the new render
// size, the fixed-size targets come back at their own sizes with their views.
TEST_F(PostEffectTest, AResizeRemakesEveryEffectsTargets) {
  const std::uint32_t width = graphics_->renderWidth_.load();
  const std::uint32_t height = graphics_->renderHeight_.load();
  // 96 by 54 differs from the fixed sizes checked below, so a target that wrongly followed the
  // render size would show. The half stencil is expected at half of each side, 48 by 27.
  graphics_->renderWidth_.store(96);
  graphics_->renderHeight_.store(54);
  GraphicsContext::resizeHooks.recreatePostEffectTargets();
  const SSLRShader& sslr = *chain_->sslr_.shader();
  EXPECT_EQ(sslr.colorMips().getWidth(), 96u);
  EXPECT_EQ(sslr.colorMips().getHeight(), 54u);
  EXPECT_EQ(sslr.halfStencil().getWidth(), 48u);
  EXPECT_EQ(sslr.halfStencil().getHeight(), 27u);
  // A newly created texture has no defined contents, so remaking the stencil has to include
  // clearing it; the bytes are read back to prove that.
  const std::vector<std::uint8_t> stencil = d3d::readSubresource(sslr.halfStencil().resource_, 0);
  EXPECT_TRUE(std::all_of(stencil.begin(), stencil.end(), [](std::uint8_t b) { return b == 0; })) << "cleared again";
  struct Fixed {
    const char* what;
    const TextureSurface* surface;
    std::uint32_t width, height;
  };
  std::vector<Fixed> fixed;
  for (std::uint32_t i = 0; i < GodrayShader::kTargetCount; ++i) {
    fixed.push_back({"god rays", &chain_->godray_.shader()->target(i), 512, 512});
  }
  for (std::uint32_t i = 0; i < EdgeBloomShader::kTargetCount; ++i) {
    fixed.push_back({"edge bloom", &chain_->edgeBloom_.shader()->target(i), 1024, 512});
  }
  for (std::uint32_t i = 0; i < EzDofShader::kLevelCount; ++i) {
    fixed.push_back({"depth of field", &chain_->ezDof_.shader()->level(i), 960, 540});
  }
  for (const Fixed& f : fixed) {
    EXPECT_EQ(f.surface->getWidth(), f.width) << f.what;
    EXPECT_EQ(f.surface->getHeight(), f.height) << f.what;
    EXPECT_NE(f.surface->shaderResourceView_, nullptr) << f.what;
  }
  EXPECT_NE(chain_->edgeBloom_.shader()->unorderedView(3), nullptr);
  // Readers of the god rays take their source through getOutput(), so after the remake it still
  // has to name target 3.
  EXPECT_EQ(chain_->godray_.getOutput(), &chain_->godray_.shader()->target(3));
  // Restoring the numbers is not enough: the targets still have the small size until the hook
  // remakes them.
  graphics_->renderWidth_.store(width);
  graphics_->renderHeight_.store(height);
  GraphicsContext::resizeHooks.recreatePostEffectTargets();
}

TEST_F(PostEffectTest, WithPostEffectsOffNothingIsQueuedAndTheFlagWordStays) {
  quiet();
  everything();
  chain_->queueCommands();
  const std::uint32_t flags = chain_->flags();
  // All nine bits, 0x1 to 0x100, are set. Edge bloom, the silhouette and colour filter mode 1
  // share 0x10, so fifteen switches and a mode give nine bits.
  EXPECT_EQ(flags, 0x1FFu);
  frame();
  writeSetting(config_->enablePostFx, false);
  // Bloom goes off as well so that a recomputed word would differ: it would lose 0x1 and read
  // 0x1FE. Finding 0x1FF still there shows that queueCommands() returned before touching it.
  writeSetting(config_->bloomEnable, false);
  chain_->queueCommands();
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(chain_->flags(), flags);
}

// Each switch alone: what it queues where, and the bits it sets.
TEST_F(PostEffectTest, EachSwitchQueuesItsEffectAndSetsItsBits) {
  PostEffect& p = *chain_;
  RenderConfig& c = *config_;
  struct Case {
    const char* name;
    std::function<void()> set;
    std::uint32_t flags;
    std::vector<std::pair<const IRender*, std::int32_t>> effects;  // before the final composite
  };
  // Damage, radial blur, hit blur, the silhouette, negative and colour shift queue no pass of
  // their own and leave just a bit. Depth of field, reflections, luminance and the 2D passes do
  // the opposite: they queue a pass and set no bit.
  const Case cases[] = {
      {"nothing", [] {}, 0, {}},
      {"bloom", [&] { writeSetting(c.bloomEnable, true); }, 0x1, {{&p.bloom_, 24}}},
      {"haze", [&] { writeSetting(c.hazeActive_, true); }, 0x2, {{&p.haze_, 24}}},
      {"damage", [&] { writeSetting(c.damageActive_, true); }, 0x4, {}},
      {"radial blur", [&] { writeSetting(c.radialBlurEnable, true); }, 0x8, {}},
      {"colour filter 1", [&] { writeSetting(c.outlineMode_, 1); }, 0x10, {{&p.cFilter_, 24}}},
      {"colour filter 2", [&] { writeSetting(c.outlineMode_, 2); }, 0, {{&p.cFilter_, 24}}},
      {"god rays", [&] { writeSetting(c.godrayEnable, true); }, 0x20, {{&p.godray_, 24}}},
      {"hit blur", [&] { writeSetting(c.hitBlurEnable, true); }, 0x40, {}},
      {"depth of field", [&] { writeSetting(c.ezdofEnable, true); }, 0, {{&p.ezDof_, 15}}},
      {"depth of field with effects",
       [&] {
         // The second switch moves the one depth of field pass from layer 15 to layer 22; it does
         // not add another.
         writeSetting(c.ezdofEnable, true);
         writeSetting(c.ezdofWithEffect, true);
       },
       0,
       {{&p.ezDof_, 22}}},
      {"reflections", [&] { writeSetting(c.sslrEnable, true); }, 0, {{&p.sslr_, 16}}},
      {"edge bloom", [&] { writeSetting(c.edgeBloomEnable, true); }, 0x10, {{&p.edgeBloom_, 24}}},
      {"silhouette", [&] { writeSetting(c.silhouetteEnable, true); }, 0x10, {}},
      {"2D blur", [&] { writeSetting(c.blur2DEnable, true); }, 0, {{&p.blur_, 29}}},
      {"luminance", [&] { writeSetting(c.autoExposure, true); }, 0, {{&p.calcLuminance_, 24}}},
      {"luminance, fixed viewport",
       [&] {
         // A fixed viewport keeps the luminance pass out although automatic exposure is on, so
         // just the composite remains.
         writeSetting(c.autoExposure, true);
         writeSetting(c.fixedViewport_, true);
       },
       0,
       {}},
      {"negative", [&] { writeSetting(c.negaPosiEnable, true); }, 0x80, {}},
      {"colour shift", [&] { writeSetting(c.colorShiftEnable, true); }, 0x100, {}},
      {"2D pass", [&] { writeSetting(c.postFx2DEnable_, true); }, 0, {{&p.postFx2D_, 29}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    quiet();
    k.set();
    p.queueCommands();
    EXPECT_EQ(p.flags(), k.flags);
    std::vector<QueuedEffect> expected;
    for (const auto& [effect, layer] : k.effects) expected.push_back({effect, layer, 0.0f});
    // Layer 25 with this key is where the composite goes at a render scale of exactly 1, which
    // this test takes from the fixture without setting it.
    expected.push_back({&p.final_, 25, PostFxFinal::kFinalizeKey});
    // queued() walks the layers in rising order, so the 2D blur at 29 must come after the
    // composite at 25 although it was pushed first. No case has two entries in one layer, so it
    // does not matter that std::sort is not stable.
    std::sort(expected.begin(), expected.end(),
              [](const QueuedEffect& a, const QueuedEffect& b) { return a.layer < b.layer; });
    EXPECT_EQ(queued(), expected);
    frame();
    everything();
    // Reflections and the silhouette stay on, as in the default settings, for quiet() to switch
    // off in the next case. ezdofWithEffect and fixedViewport_ are listed because cases above set
    // them, and a leftover would shift the layer or drop the luminance pass of a later case.
    for (bool* off : {&c.bloomEnable, &c.hazeActive_, &c.damageActive_, &c.radialBlurEnable, &c.godrayEnable,
                      &c.hitBlurEnable, &c.ezdofEnable, &c.ezdofWithEffect, &c.edgeBloomEnable, &c.blur2DEnable,
                      &c.autoExposure, &c.fixedViewport_, &c.negaPosiEnable, &c.colorShiftEnable, &c.postFx2DEnable_}) {
      writeSetting(*off, false);
    }
    writeSetting(c.outlineMode_, 0);
  }
}

TEST_F(PostEffectTest, SuppressedEffectsAreDroppedAndTheRestRunInStepOrder) {
  PostEffect& p = *chain_;
  quiet();
  everything();
  writeSetting(config_->postFxSuppressed, true);
  // Below scale 1 the composite shares layer 24 with the other effects, which lets the lists below
  // check that it comes after them. At scale 1 it would sit alone in layer 25.
  graphics_->renderScale_ = 0.5f;
  p.queueCommands();
  // Bloom, god rays, hit blur, depth of field, reflections, edge bloom, 2D
  // blur and luminance go; the colour filter and the silhouette keep 0x10.
  EXPECT_EQ(p.flags(), 0x2u | 0x4u | 0x8u | 0x10u | 0x80u | 0x100u);
  // Entries in one layer have the same key, 0, so what is compared here is the order in which the
  // chain added them.
  EXPECT_EQ(queued(), (std::vector<QueuedEffect>{{&p.haze_, 24, 0.0f},
                                                  {&p.cFilter_, 24, 0.0f},
                                                  {&p.final_, 24, 0.0f},
                                                  {&p.postFx2D_, 29, 0.0f}}));
  // Bit 0x10 cannot tell which of its sources is active, so the composite keeps separate answers.
  // With edge bloom suppressed the bit survives through the filter and the silhouette, and this
  // source must read false.
  EXPECT_FALSE(p.final_.edgeBloomSource());
  EXPECT_TRUE(p.final_.silhouetteSource());
  frame();

  writeSetting(config_->postFxSuppressed, false);
  p.queueCommands();
  // The same switches without suppression bring back 0x1, 0x20 and 0x40: 0x19E becomes 0x1FF.
  EXPECT_EQ(p.flags(), 0x1FFu);
  EXPECT_TRUE(p.final_.edgeBloomSource());
  EXPECT_EQ(queued(), (std::vector<QueuedEffect>{{&p.ezDof_, 15, 0.0f},
                                                  {&p.sslr_, 16, 0.0f},
                                                  {&p.bloom_, 24, 0.0f},
                                                  {&p.haze_, 24, 0.0f},
                                                  {&p.cFilter_, 24, 0.0f},
                                                  {&p.godray_, 24, 0.0f},
                                                  {&p.edgeBloom_, 24, 0.0f},
                                                  {&p.calcLuminance_, 24, 0.0f},
                                                  {&p.final_, 24, 0.0f},
                                                  {&p.blur_, 29, 0.0f},
                                                  {&p.postFx2D_, 29, 0.0f}}));
  graphics_->renderScale_ = 1.0f;
}

TEST_F(PostEffectTest, OnlyARenderScaleOfExactlyOnePutsTheFinalCompositeInTheFinalizeLayer) {
  quiet();
  const float saved = graphics_->renderScale_;
  // 0.999 shows that the comparison has no tolerance: even a scale this close to 1 puts the
  // composite in layer 24 with key 0.
  for (const float scale : {1.0f, 0.5f, 0.999f}) {
    SCOPED_TRACE(scale);
    graphics_->renderScale_ = scale;
    chain_->queueCommands();
    const QueuedEffect expected =
        scale == 1.0f ? QueuedEffect{&chain_->final_, 25, 100000000.0f} : QueuedEffect{&chain_->final_, 24, 0.0f};
    EXPECT_EQ(queued(), std::vector<QueuedEffect>{expected});
    frame();
  }
  graphics_->renderScale_ = saved;
}

TEST_F(PostEffectTest, SwitchingAutomaticExposureResetsTheExposureOnlyOnAChange) {
  struct Case {
    bool autoExposure;  // before the switch
    bool suppressed;
    bool requested;
    bool reset;
  };
  // A reset is due when the effective old state, autoExposure and not suppressed, differs from the
  // request. For {true, true, true} the old state counts as off, so asking for on is a change and
  // resets; for {true, true, false} off meets off and the exposure stays.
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
    // 2.5 and 0.5 are values a reset would not leave, so going back to 1 can be told from nothing
    // having happened.
    manager_->getScreen(0)->exposure_.store(2.5f);
    for (int i = 0; i < 3; ++i) writeSetting(config_->colorFilterMultiply[i], 0.5f);
    config_->setAutoExposure(c.requested);
    EXPECT_EQ(sceneExposure(), c.reset ? 1.0f : 2.5f);
    EXPECT_EQ(readSetting(config_->colorFilterMultiply[1]), c.reset ? 1.0f : 0.5f);
    // The setting takes the requested value whether or not the exposure was reset.
    EXPECT_EQ(readSetting(config_->autoExposure), c.requested);
  }
}

// The final composite takes the scene to the final buffer: at render scale 1
// first in "3D Finalize" (the layer then leaves the copy to it), else in
// "LayerPostFx" onto the scene buffer, which "3D Finalize" copies; with post
// effects off the chain queues nothing and the layer copies.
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
  // Draw records name resources by id, so the ids of the buffers are taken once here and compared
  // with what each draw had bound.
  const std::uint64_t finalTarget = d3d::objectId(scene->getSubBufferTarget(Screen::kFinalBuffer));
  const std::uint64_t sceneTarget = d3d::objectId(scene->getSubBufferTarget(Screen::kSceneBuffer));
  const std::uint64_t sceneColour = d3d::objectId(scene->getSubBufferView(1));
  const std::uint64_t sceneBuffer = d3d::objectId(scene->getSubBufferView(Screen::kSceneBuffer));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.postFx << " " << c.renderScale);
    writeSetting(config_->enablePostFx, c.postFx);
    graphics_->renderScale_ = c.renderScale;
    chain_->queueCommands();
    // Clearing just before frame() limits the counts below to the draws of this case.
    d3d::clearDrawLog(immediate_);
    frame();
    int composites = 0, layerCopies = 0;
    for (const d3d::DrawRecord& draw : d3d::drawLog(immediate_)) {
      const bool intoFinal = !draw.renderTargets.empty() && draw.renderTargets[0].second.id == finalTarget;
      const bool composite = std::find(draw.markers.begin(), draw.markers.end(), u"PostFxFinal::Render()") != draw.markers.end();
      if (composite) {
        ++composites;
        ASSERT_GE(draw.markers.size(), 2u);
        // Markers run from the outermost inwards: the first is the layer being drawn, and the
        // composite's own marker lies inside it.
        EXPECT_EQ(draw.markers[0], c.compositeLayer);
        // The composite replaces what its target holds, so neither blending nor the depth test may
        // take part.
        EXPECT_FALSE(draw.blend.renderTarget[0].blendEnable);
        EXPECT_FALSE(draw.depthStencil.depthEnable);
        ASSERT_FALSE(draw.ps.resources.empty());
        EXPECT_EQ(draw.ps.resources[0].first, 0u);
        EXPECT_EQ(draw.ps.resources[0].second.id, sceneColour);
        ASSERT_FALSE(draw.renderTargets.empty());
        // At scale 1 the result goes straight to the final buffer. At 0.5 it goes to the scene
        // buffer, and the copy counted below has to bring it over.
        EXPECT_EQ(draw.renderTargets[0].second.id, c.renderScale == 1.0f ? finalTarget : sceneTarget);
      } else if (intoFinal) {
        // A draw into the final buffer counts as the layer's copy when it reads the scene buffer
        // from any slot; other draws into that buffer are ignored.
        for (const auto& view : draw.ps.resources) {
          if (view.second.id == sceneBuffer) ++layerCopies;
        }
      }
    }
    EXPECT_EQ(composites, c.compositeLayer ? 1 : 0);
    EXPECT_EQ(layerCopies, c.layerCopies);
  }
  graphics_->renderScale_ = savedScale;
}

// The frame loop's order with every effect on and the draws executed: the
// swap step updates and queues on this thread while the screen's threads
// record the frame before; every frame ends with the composite.
// 300 frames, 100 under the sanitizers: every effect's executed passes
// there would outrun the frame watchdog.
TEST_F(PostEffectTest, ManyFramesWithEveryEffectOn) {
  constexpr std::uint32_t kFrames = kSanitizedBuild ? 100 : 300;
  // Without execution the draws are just recorded; here the passes have to run, because the
  // luminance checked at the end is computed from their pixels.
  d3d::setExecution(device_, true, 2);
  quiet();
  everything();
  // With red, green and blue all 0.5, the average luminance of the cleared scene is 0.5 as well,
  // which is the value expected after the last frame.
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  for (int i = 0; i < 4; ++i) writeSetting(config_->clearColor[i], grey[i]);
  d3d::clearDrawLog(immediate_);
  for (std::uint32_t i = 0; i < kFrames; ++i) {
    // The haze is set again in the middle of the run too: at frames 0 and 50 of 100, or six times
    // in 300.
    if (i % 50 == 0) config_->setHazeEffect(true, 0.1f, 0.5f);
    chain_->update(1.0f / 30.0f);
    chain_->queueCommands();
    frame();
  }
  EXPECT_EQ(d3d::drawCountInMarker(immediate_, u"PostFxFinal::Render()"), kFrames);
  // Bloom takes eight draws a frame, so 300 frames give 2400 and 100 give 800. A dropped or
  // doubled frame would break the count.
  EXPECT_EQ(d3d::drawCountInMarker(immediate_, u"PostFxBloom::Render()"), kFrames * 8u);
  EXPECT_FLOAT_EQ(chain_->getCurrentLuminance(), 0.5f);
  d3d::setExecution(device_, false);
}

TEST_F(PostEffectTest, ResettingTheEffectsAsksTheColourFilterToClear) {
  CFilterShader& filter = *chain_->cFilter_.shader();
  RenderContext context(immediate_, nullptr);
  // The filter starts with a clear pending, and rendering uses it up. Without this step the final
  // check would pass even if resetEffects() did nothing.
  filter.render(context, nullptr);  // the set-up's clear
  EXPECT_FALSE(filter.clearPending());
  // The reset just marks the clear as pending; the filter carries it out the next time it renders.
  config_->resetEffects(false, false);
  EXPECT_TRUE(filter.clearPending());
}

}  // namespace
}  // namespace ovn::test
