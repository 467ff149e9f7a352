/*
 * Follows the godray effect from its per-frame maths to its drawn passes. computeFrame derives the
 * target intensity and the blur constants from the camera and the settings, and update moves the
 * current intensity towards that target. The mask and blur kernels are run on single pixels. The
 * fixture test then draws whole frames, reads the targets back and checks that the final composite
 * binds the result.
 */
#include "engine/postfx/post_fx_godray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_camera.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;
namespace m = math;

// A camera at the origin whose view matrix is the identity and whose
// projection divides by the distance along -z (w = -z).
RenderCamera cameraLookingAt(const m::Vector4& target) {
  RenderCamera camera;
  camera.eye_ = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  camera.target_ = target;
  camera.viewMatrix_ = m::matrixIdentity();
  m::Matrix4 p = m::matrixIdentity();
  // For row vectors this column of -1 gives w = -z, so the direction (0.5, 0, -1) has w = 1 and a
  // normalised x of 0.5. Clearing row 3 removes the constant w that the identity would add.
  p.row[2] = m::Vector4{0.0f, 0.0f, 1.0f, -1.0f};
  p.row[3] = m::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
  camera.projMatrix_ = p;
  return camera;
}

TEST(GodrayFrame, TheIntensityIsHowDirectlyTheCameraLooksIntoTheLight) {
  struct Case {
    m::Vector4 target;
    float intensity;
  };
  GodraySettings settings;
  settings.direction = m::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  // The eye is at the origin, so the target is also the view direction. The expected value is the
  // dot product of the two unit directions, held at 0 from below: (0, 5, 0) gives 1 whatever its
  // length, (0, -1, 0) gives 0 in place of -1, and (1, 1, 0) gives 0.7071.
  const Case cases[] = {{{0, 5, 0, 1}, 1.0f}, {{0, -1, 0, 1}, 0.0f}, {{1, 0, 0, 1}, 0.0f}, {{1, 1, 0, 1}, std::sqrt(0.5f)}};
  for (const Case& c : cases) {
    GodrayShader shader;
    const RenderCamera camera = cameraLookingAt(c.target);
    shader.computeFrame(&camera, settings);
    EXPECT_NEAR(shader.targetIntensity(), c.intensity, 1e-6f) << c.target.x << " " << c.target.y;
  }
}

TEST(GodrayFrame, TheBlurCentreIsTheLightsScreenPointAddedToOneHalf) {
  struct Case {
    m::Vector4 direction;
    float u, v;
  };
  // u is 0.5 plus the normalised x, so 0.5 gives 1.0. v is 0.5 minus the normalised y, because v
  // runs downwards, so 0.25 gives 0.25. The last direction has z = 0 and thus w = 0, which cannot
  // be divided by.
  const Case cases[] = {
      {{0.0f, 0.0f, -1.0f, 0.0f}, 0.5f, 0.5f},  // straight ahead: the centre
      {{0.5f, 0.0f, -1.0f, 0.0f}, 1.0f, 0.5f},  // normalised x 0.5
      {{0.0f, 0.25f, -1.0f, 0.0f}, 0.5f, 0.25f},
      {{1.0f, 0.0f, 0.0f, 0.0f}, 1000.0f, 1000.0f},  // no finite screen point: far off
  };
  for (const Case& c : cases) {
    GodrayShader shader;
    GodraySettings settings;
    settings.direction = c.direction;
    settings.scale = -2.5f;
    settings.color[1] = 0.5f;
    // The target comes first and the current intensity second. It has to be set before
    // computeFrame, which multiplies the colour by the current value: 0.5 x 0.5 = 0.25.
    shader.setIntensities(0.0f, 0.5f);
    const RenderCamera camera = cameraLookingAt(m::Vector4{0, 0, -1, 1});
    shader.computeFrame(&camera, settings);
    EXPECT_NEAR(shader.gBlurCenter_[0], c.u, 1e-5f) << c.direction.x;
    EXPECT_NEAR(shader.gBlurCenter_[1], c.v, 1e-5f) << c.direction.y;
    EXPECT_EQ(shader.gBlurScale_[0], -2.5f);
    EXPECT_EQ(shader.gBlurColor_[1], 0.25f) << "the colour times the current intensity";
  }
}

TEST(GodrayFrame, TheCurrentIntensityMovesAtTheLerpSpeedWithoutOvershooting) {
  struct Case {
    float target, current, speed, dt, expected;
  };
  // One update moves the value by speed x dt: 1.0 - 2.0 x 0.1 = 0.8. From 0.1 the same step would
  // reach -0.1, so it stops at the target 0. A difference of 0.004 is left as it is and not
  // snapped to the target. A time step that is NaN or negative changes nothing.
  const Case cases[] = {
      {0.0f, 1.0f, 2.0f, 0.1f, 0.8f},    {1.0f, 0.0f, 1.0f, 0.25f, 0.25f}, {0.0f, 0.1f, 2.0f, 0.1f, 0.0f},
      {1.0f, 0.5f, 0.0f, 0.1f, 0.5f},    // speed 0 freezes it
      {0.5f, 0.504f, 2.0f, 0.1f, 0.504f},  // settled within 0.005
      {1.0f, 0.0f, 1.0f, NAN, 0.0f},     {1.0f, 0.0f, 1.0f, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    GodrayShader shader;
    shader.setIntensities(c.target, c.current);
    shader.update(c.dt, c.speed);
    EXPECT_FLOAT_EQ(shader.currentIntensity(), c.expected) << c.target << " " << c.current << " " << c.speed;
  }
}

TEST(GodrayFrame, SettingsThatAreNoNumberCountAsTheirDefaultsAndRangesHold) {
  RenderConfig::create();
  RenderConfig& c = *RenderConfig::getInstance();
  writeSetting(c.godrayScale, NAN);
  writeSetting(c.godrayLerpSpeed, 1000.0f);
  // Only this component is infinite. It falls back to 0 by itself, and the y component is expected
  // to read 1.
  writeSetting(c.godrayDir[2], INFINITY);
  writeSetting(c.godrayColor[0], NAN);
  GodraySettings s = GodraySettings::from(c);
  EXPECT_EQ(s.scale, 1.0f);
  EXPECT_EQ(s.lerpSpeed, 100.0f);
  EXPECT_EQ(s.direction.y, 1.0f);
  EXPECT_EQ(s.direction.z, 0.0f);
  EXPECT_EQ(s.color[0], 1.0f);
  writeSetting(c.godrayScale, -50.0f);
  writeSetting(c.godrayLerpSpeed, -1.0f);
  // The settings are a copy taken at the call, so from() has to run again to see the new values.
  // The scale is held to -10 and a negative speed to 0.
  s = GodraySettings::from(c);
  EXPECT_EQ(s.scale, -10.0f);
  EXPECT_EQ(s.lerpSpeed, 0.0f);
  RenderConfig::destroy();
}

// Only the depth of 1.0 lets colour through; 0.999 already counts as geometry and gives 0. At u =
// 1 the falloff leaves 0.8 x (1 - 0.25 x 0.25) = 0.75.
TEST(GodrayKernels, OnlySkyNearTheLightEntersTheMask) {
  struct Case {
    float depth;
    float u;
    float expected;  // red of a colour 0.8
  };
  // Centre (0.5, 0.5): d^2 = 0.25 at u = 1 gives 1 - 0.0625.
  const Case cases[] = {{1.0f, 0.5f, 0.8f}, {1.0f, 1.0f, 0.8f * 0.9375f}, {0.999f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}};
  for (const Case& c : cases) {
    FixedTextures textures;
    textures.texel[0] = F4{c.depth, 0.0f, 0.0f, 1.0f};
    Constants constants(32);
    // The colour fills the first 16-byte row and the light's centre starts the second.
    constants.set(0, {0.8f, 0.4f, 0.2f, 1.0f}).set(16, {0.5f, 0.5f});
    const F4 out = runKernel(shaders::shaderBytecode(shaders::Shader::GodrayMaskPs), constants,
                             {F4{}, F4{c.u, 0.5f, 0.0f, 0.0f}}, &textures);
    EXPECT_NEAR(out.x, c.expected, 1e-6f) << c.depth << " " << c.u;
  }
}

// With the same texel at each tap, the output equals that texel only if the tap weights add up to
// 1. Three pixels are tried because the jitter depends on the coordinates.
TEST(GodrayKernels, TheBlurOfAFlatPictureIsThatPictureWithAlphaOne) {
  for (const F4 uv : {F4{0.1f, 0.9f, 0, 0}, F4{0.5f, 0.5f, 0, 0}, F4{0.73f, 0.2f, 0, 0}}) {
    const float j = shaders::godrayJitter(uv.x, uv.y);
    EXPECT_GE(j, 0.0f);
    EXPECT_LT(j, 1.0f);
    FixedTextures textures;
    // The texel has alpha 0, so the alpha of 1 expected below must come from the kernel itself.
    textures.texel[0] = F4{0.25f, 0.5f, 0.75f, 0.0f};
    Constants constants(16);
    constants.set(0, {1.0f, 1.0f, 0.5f, 0.5f});
    const F4 out = runKernel(shaders::shaderBytecode(shaders::Shader::GodrayBlurPs), constants, {F4{}, uv}, &textures);
    EXPECT_NEAR(out.x, 0.25f, 1e-5f);
    EXPECT_NEAR(out.z, 0.75f, 1e-5f);
    EXPECT_EQ(out.w, 1.0f);
  }
}

class GodrayTest : public PostFxTest {};

TEST_F(GodrayTest, FourTargetsOf512AndALitLightRunsFourPassesTheCompositeAdds) {
  const GodrayShader& shader = *chain_->godray_.shader();
  ASSERT_TRUE(shader.isReady());
  for (std::uint32_t i = 0; i < GodrayShader::kTargetCount; ++i) {
    EXPECT_EQ(shader.target(i).getWidth(), 512u);
    EXPECT_EQ(shader.target(i).getHeight(), 512u);
  }
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->godrayEnable, true);
  // Execution is needed because this test reads texels back, beyond looking at the recorded draws.
  d3d::setExecution(device_, true, 2);
  // No intensity yet: the targets are cleared to what the passes would
  // write over a black light.
  chain_->queueCommands();
  d3d::clearDrawLog(immediate_);
  frame();
  EXPECT_TRUE(d3d::drawsInMarker(immediate_, u"PostFxGodray").empty());
  // The blur kernel writes alpha 1, so target 3 must be opaque black even though no pass ran.
  // Target 0 is expected with alpha 0.
  const std::vector<std::uint8_t> dark = texels(shader.target(3));
  ASSERT_GE(dark.size(), 4u);
  EXPECT_EQ(dark[0] + dark[1] + dark[2], 0);
  EXPECT_EQ(dark[3], 255);
  EXPECT_EQ(texels(shader.target(0))[3], 0);

  // Raising the current intensity along with the target makes the passes run in the next frame
  // without waiting for the fade.
  chain_->godray_.shader()->setIntensities(1.0f, 1.0f);
  chain_->queueCommands();
  d3d::clearDrawLog(immediate_);
  frame();
  d3d::setExecution(device_, false);
  const std::vector<d3d::DrawRecord> passes = d3d::drawsInMarker(immediate_, u"PostFxGodray");
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_EQ(passes[0].ps.kernelId, kernelIdOf(shaders::shaderBytecode(shaders::Shader::GodrayMaskPs)));
  EXPECT_EQ(passes[3].ps.kernelId, kernelIdOf(shaders::shaderBytecode(shaders::Shader::GodrayBlurPs)));
  const TextureSurface* output = chain_->godray_.getOutput();
  ASSERT_NE(output, nullptr);
  const std::vector<d3d::DrawRecord> composite = d3d::drawsInMarker(immediate_, u"PostFxFinal::Render()");
  ASSERT_FALSE(composite.empty());
  bool bound = false;
  for (const auto& [slot, view] : composite.back().ps.resources) {
    // Slot and view must match in the same entry; the right texture in another slot does not
    // count.
    bound = bound || (slot == shaders::kFinalGodrayTexture && view.id == d3d::objectId(output->shaderResourceView_));
  }
  EXPECT_TRUE(bound);
  // The chain's update fades the current intensity towards the target.
  chain_->godray_.shader()->setIntensities(1.0f, 0.0f);
  writeSetting(config_->godrayLerpSpeed, 2.0f);
  // The step is 2.0 x 0.25 = 0.5 from a current intensity of 0, half of the way to the target 1.
  chain_->update(0.25f);
  EXPECT_FLOAT_EQ(chain_->godray_.shader()->currentIntensity(), 0.5f);
}

}  // namespace
}  // namespace ovn::test
