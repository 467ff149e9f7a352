/*
 * Covers the haze effect, which draws a scrolling texture into a small map that the final
 * composite reads to shift its scene coordinates. The fixture tests check the map's size, that it
 * is drawn only once init has supplied a texture, and how frame time moves the scroll. The kernel
 * tests use textures that answer their own coordinates, so the output colour shows where a sample
 * was taken.
 */
#include "engine/postfx/post_fx_haze.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;

class HazeTest : public PostFxTest {};

TEST_F(HazeTest, TheMapIsASixteenthOfTheRenderSizeRoundedDown) {
  struct Case {
    std::uint32_t width, height, mapWidth, mapHeight;
  };
  // The division drops the remainder: 1080 / 16 = 67.5 gives 67, and 36 / 16 = 2.25 gives 2.
  const Case cases[] = {{1920, 1080, 120, 67}, {64, 36, 4, 2}, {1280, 720, 80, 45}};
  for (const Case& c : cases) {
    // setUp sizes the map from the render size held by the graphics context, so both values must
    // be stored before it runs.
    graphics_->renderWidth_.store(c.width);
    graphics_->renderHeight_.store(c.height);
    HazeShader haze;
    ASSERT_TRUE(haze.setUp()) << c.width;
    EXPECT_EQ(haze.target().getWidth(), c.mapWidth);
    EXPECT_EQ(haze.target().getHeight(), c.mapHeight);
  }
  // The render size belongs to the graphics context and not to the local shaders, so it is put
  // back once the cases are done.
  graphics_->renderWidth_.store(64);
  graphics_->renderHeight_.store(36);
}

TEST_F(HazeTest, WithoutATextureNothingIsDrawnAndASecondInitReplacesIt) {
  PostFxHaze& haze = chain_->haze();
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->hazeActive_, true);
  chain_->queueCommands();
  d3d::clearDrawLog(immediate_);
  frame();
  EXPECT_EQ(haze.getOutput(), nullptr);
  EXPECT_TRUE(d3d::drawsInMarker(immediate_, u"PostFxHaze").empty());

  // haze keeps the address passed to init, as texture() shows below, so both objects have to
  // outlive the frame drawn with them.
  const Texture first;
  const Texture second;
  EXPECT_TRUE(haze.init(&first));
  // The output is there right after init, before any frame is drawn: it depends on having a
  // texture, not on the map's contents.
  ASSERT_NE(haze.getOutput(), nullptr);
  EXPECT_EQ(haze.getOutput(), &haze.shader()->target());
  EXPECT_TRUE(haze.init(&second));
  EXPECT_EQ(haze.texture(), &second);
  EXPECT_NE(haze.getOutput(), nullptr);
  chain_->queueCommands();
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> passes = d3d::drawsInMarker(immediate_, u"PostFxHaze");
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].ps.kernelId, kernelIdOf(shaders::shaderBytecode(shaders::Shader::HazePs)));
  ASSERT_EQ(passes[0].renderTargets.size(), 1u);
  EXPECT_EQ(passes[0].renderTargets[0].second.id, d3d::objectId(haze.getOutput()->renderTargetView_));
  // The final composite reads the map.
  const std::vector<d3d::DrawRecord> composite = d3d::drawsInMarker(immediate_, u"PostFxFinal::Render()");
  ASSERT_FALSE(composite.empty());
  bool bound = false;
  for (const auto& [slot, view] : composite[0].ps.resources) {
    bound = bound || (slot == shaders::kFinalHazeTexture && view.id == d3d::objectId(haze.getOutput()->shaderResourceView_));
  }
  EXPECT_TRUE(bound);
}

TEST_F(HazeTest, TheMapScrollsOneTextureHeightASecondAndRestartsNearZero) {
  HazeShader& haze = *chain_->haze().shader();
  ASSERT_TRUE(haze.isSetUp());
  RenderContext context(immediate_, nullptr);
  struct Step {
    float frameTime, offset;
  };
  // The steps add up to 0.25, 0.75 and 1.0, and the next one would make 1.125 but gives 0.125. An
  // offset of exactly 1.0 is still kept, so the restart happens only beyond it.
  for (const Step& s : {Step{0.25f, 0.25f}, Step{0.5f, 0.75f}, Step{0.25f, 1.0f}, Step{0.125f, 0.125f}}) {
    haze.render(context, nullptr, s.frameTime);
    EXPECT_FLOAT_EQ(haze.gScaleScroll_[3], s.offset) << s.frameTime;
  }
  // The swap step's copy: a frame time that is no number does not move it.
  chain_->haze().init(nullptr);
  // prepareFrame keeps the frame time that Render uses later, hence this order. A NaN added to the
  // offset would stay in it for all later frames, so the old 0.125 must survive.
  chain_->haze().prepareFrame(NAN);
  chain_->haze().Render(context);
  EXPECT_FLOAT_EQ(haze.gScaleScroll_[3], 0.125f);
}

TEST(HazeKernels, TheMapSamplesTheTextureScaledAndScrolled) {
  FixedTextures textures;
  // Slot 0 returns its sample coordinates as the colour. The result is therefore uv x scale +
  // scroll: 0.5 x 2 + 0.25 = 1.25 and 0.5 x 0.5 + 0.75 = 1.0.
  textures.identitySlot = 0;
  Constants constants(16);
  constants.set(0, {2.0f, 0.5f, 0.25f, 0.75f});
  const F4 out = runKernel(shaders::shaderBytecode(shaders::Shader::HazePs), constants,
                           {F4{}, F4{0.5f, 0.5f, 0.5f, 0.5f}}, &textures);
  EXPECT_FLOAT_EQ(out.x, 1.25f);
  EXPECT_FLOAT_EQ(out.y, 1.0f);
}

// The composite shifts the coordinates by (map - 0.5) x weight: weight 0
// reads the scene where the map at 0.5 (no distortion) does.
TEST(HazeKernels, WeightZeroLeavesThePictureUnshifted) {
  const std::uint32_t variant = shaders::kFinalHaze;
  const shaders::FinalConstantLayout layout = shaders::finalConstantLayout(variant);
  const auto composite = [&](float map, float weight) {
    FixedTextures textures;
    // The scene answers its own coordinates, so a shifted read changes the output colour.
    textures.identitySlot = shaders::kFinalSceneTexture;
    textures.texel[shaders::kFinalHazeTexture] = F4{map, map, map, 1.0f};
    Constants constants(layout.size);
    constants.set(layout.offset[shaders::kHazeWeight], {weight});
    constants.set(layout.offset[shaders::kExposure], {1.0f, 1.0f, 1.0f, 1.0f});
    constants.set(layout.offset[shaders::kColorFilter], {1.0f, 1.0f, 1.0f});
    constants.set(layout.offset[shaders::kColorMatrix], {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    return runKernel(shaders::finalPixelShader(variant), constants, {F4{}, F4{0.3f, 0.4f, 0.3f, 0.4f}}, &textures);
  };
  // The three runs are compared with each other, which leaves tone mapping and gamma out of the
  // expected values. Their shifts are 0 x 0.3 = 0, 0.4 x 0 = 0 and 0.4 x 0.3 = 0.12.
  const F4 still = composite(0.5f, 0.3f);
  const F4 weightless = composite(0.9f, 0.0f);
  const F4 shifted = composite(0.9f, 0.3f);
  EXPECT_EQ(weightless.x, still.x);
  EXPECT_EQ(weightless.y, still.y);
  EXPECT_NE(shifted.x, still.x);
}

}  // namespace
}  // namespace ovn::test
