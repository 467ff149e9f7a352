/*
 * Checks a screen-space reflection effect from single kernel to full frame. The march tests call
 * the pixel kernel directly: a SceneTextures scene and marchConstants go in, and the coordinate of
 * the hit comes back. Two tests cover target sizes and the clamping of settings. The render tests
 * upload a depth picture made by floorAndWall for squareCamera, run SSLRShader::render and read
 * the targets back as bytes; they need device execution switched on first and switch it off at the
 * end. The last test runs the post-effect chain for a frame and checks the order of its draws in
 * the log.
 */
#include "engine/postfx/post_fx_sslr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/core/value_packing.h"
#include "engine/render/device/render_context.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/reflection_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_camera.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;
using shaders::ReflectionShader;

// Slot 0 the normal-depth by coordinate, slot 1 the stencil, slot 2 the
// coarse pyramid level.
class SceneTextures final : public d3d::KernelTextures {
public:
  // Must be set before a march, since an empty std::function throws when slot 0 is sampled. It
  // returns the normal in x, y, z and the view-space z in w, negative in front of the camera.
  std::function<F4(float, float)> normalDepth;
  // Weighed against the threshold 0.4 in marchConstants: 0 lets the pixel march, 0.5 masks it.
  float stencil = 0.0f;
  float coarse = 0.0f;

protected:
  // Any slot other than 0 and 1 answers with the coarse value, and the unnamed number is ignored,
  // so the answer depends on the slot and, for slot 0, the coordinate.
  void sampleInto(std::uint32_t slot, float u, float v, float, F4* out) const override {
    *out = slot == 0 ? normalDepth(u, v) : slot == 1 ? F4{stencil, 0, 0, 1} : F4{coarse, 0, 0, 1};
  }
};

// Camera near 1, far 1000; a 64 x 36 colour target; projection and
// frustum scales 1.
Constants marchConstants(float maxSamples) {
  // The depth threshold 9.99 is one hundredth of the depth range 1000 - 1 = 999, the value
  // computeFrame yields for a depth setting of 1. The sample bound is the one constant that
  // differs between cases.
  Constants c(shaders::kRayConstantBytes);
  c.setInt(shaders::kRayFuncFlags, 7)
      .set(shaders::kRayScreenParam, {64.0f, 36.0f, 8.0f, 4.5f})
      .set(shaders::kRayCameraParams, {2000.0f, 1000.0f, 1000.0f, 999.0f})
      .set(shaders::kRayProjScale, {1.0f, 1.0f})
      .set(shaders::kRayFrustumCorner, {1.0f, 1.0f})
      .set(shaders::kRayViewFade, {0.2f})
      .set(shaders::kRayDepthThreshold, {9.99f})
      .set(shaders::kRayMaxSamples, {maxSamples})
      .set(shaders::kRayStencilThreshold, {0.4f});
  return c;
}

// Runs the ray march for one pixel at texture coordinate (u, v) and returns its first output: the
// hit coordinate in x and y and a strength in w, or zeros for a miss.
F4 march(const SceneTextures& textures, float u, float v, float maxSamples = 128.0f) {
  // The kernels have to be registered before the lookup by id, or findShaderKernel has nothing to
  // find.
  shaders::registerReflectionKernels();
  const ShaderBytecode code = shaders::reflectionShaderBytecode(ReflectionShader::RayMarchPs);
  const d3d::ShaderKernel kernel = d3d::findShaderKernel(kernelIdOf(code));
  const Constants constants = marchConstants(maxSamples);
  std::vector<F4> inputs = {F4{}, F4{u, v, 0, 0}};
  // The outputs start at -1, which is neither a miss (0) nor a valid hit, so a kernel that is not
  // found or writes nothing fails the test instead of passing as a miss.
  std::vector<F4> outputs(2, F4{-1, -1, -1, -1});
  d3d::KernelIo io;
  // The io block refers to the constants, inputs and outputs held above, so these locals must live
  // until the kernel has run.
  io.constants = constants.span();
  io.inputs = inputs;
  io.outputs = outputs;
  io.textures = &textures;
  if (kernel) kernel(io);
  return outputs[0];
}

// A surface at distance 10 whose normal (0, 0.8, 0.6) mirrors the view ray
// upwards and away; above the screen row wallV the scene lies at wallZ.
SceneTextures tiltedFloor(float wallV, float wallZ) {
  // For the centre pixel the view ray is d = (0, 0, -1) and d.n = -0.6, so the reflection d -
  // 2(d.n)n is (0, 0.96, -0.28): up the screen and further from the camera.
  SceneTextures t;
  // v grows downwards, so the wall fills the rows above wallV. With wallV 0 no row on the screen
  // is above it and the ray finds only the floor. The bounds are captured by value because the
  // lambda outlives this call.
  t.normalDepth = [wallV, wallZ](float, float v) {
    return v < wallV ? F4{0, 0, 1, wallZ} : F4{0, 0.8f, 0.6f, -10.0f};
  };
  t.coarse = 0.0f;  // the pyramid level sees everything close: coarse steps refine
  return t;
}

TEST(SSLRMarch, RaysThatLeaveFaceOrGrazeAddNothingAndHitsGiveTheirCoordinate) {
  struct Case {
    const char* what;
    SceneTextures textures;
    float u, v, maxSamples;
    bool hit;
    float wallV;  // a hit lies above this row
  };
  // With this normal d.n is -0.8 and the centre ray reflects to (0, 0.96, 0.28). The positive z
  // brings it back towards the camera, where the screen holds nothing for it to hit.
  SceneTextures facing = tiltedFloor(0.0f, 0.0f);
  facing.normalDepth = [](float, float) { return F4{0, 0.6f, 0.8f, -10.0f}; };
  // At u 0.95 the view ray is (0.9, 0, -1) before normalising and reflects to about (-1, 0,
  // -0.04). It still runs slightly away from the camera, so the fade has to reject it, not the
  // test for facing rays.
  SceneTextures grazing = tiltedFloor(0.0f, 0.0f);
  grazing.normalDepth = [](float, float) { return F4{0.9217f, 0, -0.388f, -10.0f}; };
  // The geometry is that of the hit case, so the stencil alone can turn this one into a miss.
  SceneTextures masked = tiltedFloor(0.45f, -10.5f);
  masked.stencil = 0.5f;
  // The two far-wall cases differ in the sample bound alone: the wall needs 22 samples, which fit
  // in 512 but not in 16.
  const Case cases[] = {
      {"hit", tiltedFloor(0.45f, -10.5f), 0.5f, 0.5f, 128.0f, true, 0.45f},
      {"leaves the screen", tiltedFloor(0.0f, -10.5f), 0.5f, 0.5f, 512.0f, false, 0.0f},
      {"faces the camera", facing, 0.5f, 0.5f, 128.0f, false, 0.0f},
      {"grazing (f^5 below 0.2)", grazing, 0.95f, 0.5f, 128.0f, false, 0.0f},
      {"masked by the stencil", masked, 0.5f, 0.5f, 128.0f, false, 0.0f},
      // The wall near the top of the screen lies 11 fine steps (22
      // samples, each fine step followed by a coarse one) away.
      {"far wall within 512 samples", tiltedFloor(0.2f, -12.0f), 0.5f, 0.5f, 512.0f, true, 0.2f},
      {"far wall past 16 samples", tiltedFloor(0.2f, -12.0f), 0.5f, 0.5f, 16.0f, false, 0.0f},
      {"a bound that is no number", tiltedFloor(0.45f, -10.5f), 0.5f, 0.5f, NAN, false, 0.0f},
  };
  for (const Case& c : cases) {
    const F4 out = march(c.textures, c.u, c.v, c.maxSamples);
    // A miss must be exactly zero in x, y and w, not merely small, so that it adds nothing when it
    // is used later. The z output is left unchecked.
    if (!c.hit) {
      EXPECT_EQ(out.x, 0.0f) << c.what;
      EXPECT_EQ(out.y, 0.0f) << c.what;
      EXPECT_EQ(out.w, 0.0f) << c.what;
      continue;
    }
    // The normal has no x part, so the ray stays in the plane x = 0 and its hit keeps u = 0.5.
    // Only v moves, to somewhere between the top of the screen and the lower edge of the wall.
    EXPECT_NEAR(out.x, 0.5f, 1e-6f) << c.what;
    EXPECT_GT(out.y, 0.0f) << c.what;
    EXPECT_LT(out.y, c.wallV) << c.what;
    EXPECT_GT(out.w, 0.0f) << c.what;
  }
}

class SSLRTest : public PostFxTest {};

TEST_F(SSLRTest, TargetsFollowTheRenderSize) {
  SSLRShader shader(1600, 900);
  ASSERT_TRUE(shader.setUp());
  EXPECT_EQ(shader.colorMipLevels(), 9u);
  // MaxMipCount is the index of the last level, one less than the count of nine.
  EXPECT_EQ(shader.MaxMipCount, 8.0f);
  EXPECT_EQ(shader.colorMips().getWidth(), 1600u);
  EXPECT_EQ(shader.sceneNormalDepth().getWidth(), 1600u);
  EXPECT_EQ(shader.sceneNormalDepth().getHeight(), 900u);
  for (const TextureSurface* half :
       {&shader.halfNormalDepth(), &shader.reflection(), &shader.halfStencil(), &shader.depthPyramid(),
        &shader.surfaceWeights()}) {
    EXPECT_EQ(half->getWidth(), 800u);
    EXPECT_EQ(half->getHeight(), 450u);
  }
  // The pyramid starts at half the render size and each level halves the one before, rounding
  // down: 225 rows become 112.
  const std::uint32_t sizes[3][2] = {{800, 450}, {400, 225}, {200, 112}};
  for (std::uint32_t level = 0; level < 3; ++level) {
    d3d::RenderTargetViewDesc desc;
    // Asserted rather than expected, because the next line calls through the pointer.
    ASSERT_NE(shader.pyramidLevel(level), nullptr);
    shader.pyramidLevel(level)->getDesc(&desc);
    EXPECT_EQ(desc.mipSlice, level);
    // R32_FLOAT: 4 bytes a texel.
    std::uint32_t rowPitch = 0, depthPitch = 0;
    d3d::subresourcePitches(shader.depthPyramid().resource_, level, &rowPitch, &depthPitch);
    const std::size_t bytes = d3d::readSubresource(shader.depthPyramid().resource_, level).size();
    EXPECT_EQ(rowPitch / 4, sizes[level][0]) << level;
    // The row count is the byte size over the row pitch. A pitch of 0 yields 0 rows and a failed
    // check instead of a division by zero.
    EXPECT_EQ(rowPitch ? bytes / rowPitch : 0, sizes[level][1]) << level;
  }
  // Nothing writes the stencil: it is cleared when made.
  const std::vector<std::uint8_t> stencil = d3d::readSubresource(shader.halfStencil().resource_, 0);
  EXPECT_TRUE(std::all_of(stencil.begin(), stencil.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(SSLRTest, TheSwapStepHoldsTheSettingsToTheirRangesAndTheThresholdScalesWithTheDepthRange) {
  struct Case {
    std::uint32_t maxSamples;
    float depthThr;
    std::uint32_t samples;
    float threshold;
  };
  // Samples are held to 16..512 and the depth setting to 0..2, with 1 standing in for NaN. The
  // threshold is the setting times 999 / 100: the setting 5 is cut to 2 and gives 19.98, and -1 is
  // raised to 0.
  const Case cases[] = {{128, 1.0f, 128, 9.99f}, {0, NAN, 16, 9.99f}, {100000, 5.0f, 512, 19.98f}, {16, -1.0f, 16, 0.0f}};
  RenderCamera camera;
  camera.near_ = 1.0f;
  camera.far_ = 1000.0f;
  // One shader serves all the cases without setUp, so computeFrame needs no targets and must
  // overwrite what the case before left behind.
  SSLRShader shader(64, 36);
  for (const Case& c : cases) {
    // The settings go into the config first, because SSLRSettings::from is what reads them and
    // applies the ranges.
    writeSetting(config_->sslrMaxSamples, c.maxSamples);
    writeSetting(config_->sslrDepthThr, c.depthThr);
    const SSLRSettings settings = SSLRSettings::from(*config_);
    EXPECT_EQ(settings.maxSamples, c.samples) << c.maxSamples;
    shader.computeFrame(&camera, settings);
    EXPECT_EQ(shader.g_rlrMaxSamples, static_cast<float>(c.samples));
    EXPECT_NEAR(shader.g_rlrDepthThreshold, c.threshold, 1e-4f) << c.depthThr;
  }
}

// A half float's value (normal numbers and zero).
float halfValue(std::uint16_t h) {
  // The layout is one sign bit, five exponent bits with a bias of 15 and ten mantissa bits. For
  // example 0x3800 has exponent 14 and mantissa 0, which gives 2^-1 = 0.5.
  const int exponent = (h >> 10) & 0x1F;
  const float mantissa = static_cast<float>(h & 0x3FF) / 1024.0f;
  const float value = exponent == 0 ? std::ldexp(mantissa, -14) : std::ldexp(1.0f + mantissa, exponent - 15);
  return (h & 0x8000) ? -value : value;
}

// A camera of a 90-degree square view, near 1 and far 1000, whose
// projection scales x and y by 1.
RenderCamera squareCamera() {
  RenderCamera camera;
  camera.near_ = 1.0f;
  camera.far_ = 1000.0f;
  // 90 degrees in radians. The tangent of half that angle is 1, which lets floorAndWall use the
  // screen position directly as the slope of the view ray.
  camera.fov_ = 1.5707964f;
  camera.aspect_ = 1.0f;
  return camera;
}

// The hardware depth (0 near, 1 far) of squareCamera's view of a floor one
// unit below the eye before a wall facing it at distance 8 (without the
// floor: the wall alone).
std::vector<float> floorAndWall(std::uint32_t w, std::uint32_t h, bool floor) {
  std::vector<float> depth(static_cast<std::size_t>(w) * h);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      // The slope at the pixel's centre, from nearly 1 in the top row to nearly -1 in the bottom
      // row. Distances here run along the view axis, not along the ray, so they depend on the row
      // alone.
      const float dirY = 1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
      float distance = 8.0f;
      // A downward ray meets the floor at 1 / -dirY; rays at or above the horizon are kept out of
      // the division. With h = 64, row 35 would meet it at 9.14, behind the wall, and row 36 at
      // 7.11, so the floor begins at row 36.
      if (floor && dirY < 0.0f) distance = std::min(distance, 1.0f / -dirY);
      // The wall at distance 8 gets (1000 - 125) / 999 = 0.8759, and the nearest floor row below
      // it about 0.860 at height 64. The tests tell the two apart at 0.874.
      depth[static_cast<std::size_t>(y) * w + x] = (1000.0f - 1000.0f / distance) / 999.0f;
    }
  }
  return depth;
}

// The scene's normals, weights and reflections come from its depth: a
// floor mirrors the bright wall behind it, at a weight that rises towards
// the horizon, while a wall facing the camera adds nothing at all.
TEST_F(SSLRTest, AFloorInTheDepthMirrorsTheWallAndAFacingWallAddsNothing) {
  constexpr std::uint32_t kSize = 64;
  d3d::setExecution(device_, true, 2);
  const RenderCamera camera = squareCamera();
  for (const bool floor : {true, false}) {
    TextureSurface source;
    TextureSurface target;
    TextureSurface depth;
    ASSERT_TRUE(source.createRenderTarget(kSize, kSize, SSLRShader::kNormalFormat, 1));
    ASSERT_TRUE(target.createRenderTarget(kSize, kSize, SSLRShader::kNormalFormat, 1));
    ASSERT_TRUE(depth.createRenderTarget(kSize, kSize, SSLRShader::kDepthFormat, 1));
    const std::vector<float> depths = floorAndWall(kSize, kSize, floor);
    // The wall white, the floor dark.
    std::vector<std::uint16_t> halves(kSize * kSize * 4);
    for (std::size_t i = 0; i < halves.size(); ++i) {
      const bool wall = depths[i / 4] > 0.874f;
      halves[i] = math::floatToHalf(i % 4 == 3 ? 1.0f : wall ? 1.0f : 0.1f);
    }
    // The row pitches are 4 bytes for one float of depth and 8 bytes for four half floats.
    immediate_->updateSubresource(depth.resource_, 0, nullptr, depths.data(), kSize * 4, 0);
    immediate_->updateSubresource(source.resource_, 0, nullptr, halves.data(), kSize * 8, 0);
    // The target starts as a copy of the source, so any difference read back afterwards is what
    // the reflection pass added.
    immediate_->updateSubresource(target.resource_, 0, nullptr, halves.data(), kSize * 8, 0);
    SSLRShader shader(kSize, kSize);
    ASSERT_TRUE(shader.setUp());
    RenderContext context(immediate_, nullptr);
    context.reset();
    shader.render(context, source.shaderResourceView_, depth.shaderResourceView_, &camera, SSLRSettings{},
                  target.renderTargetView_);
    const std::vector<std::uint8_t> after = d3d::readSubresource(target.resource_, 0);
    const std::vector<std::uint8_t> weights = d3d::readSubresource(shader.surfaceWeights().resource_, 0);
    // Reads the first of the four half floats of a texel, 8 bytes each. The copy through memcpy
    // avoids reading the byte buffer through a pointer of another type.
    const auto red = [&](std::uint32_t x, std::uint32_t y) {
      std::uint16_t half = 0;
      std::memcpy(&half, after.data() + (static_cast<std::size_t>(y) * kSize + x) * 8, 2);
      return halfValue(half);
    };
    if (!floor) {
      // Compared byte for byte: the wall's rays come straight back, so even the smallest addition
      // counts as a failure.
      EXPECT_TRUE(std::equal(after.begin(), after.end(), reinterpret_cast<const std::uint8_t*>(halves.data())));
      // Seen head-on, the wall weighs the least a surface weighs.
      EXPECT_NEAR(weights[(16 * 32 + 16) * 4] / 255.0f, shaders::kSurfaceReflectance, 1.0f / 255.0f);
      EXPECT_EQ(weights[(16 * 32 + 16) * 4 + 3], 255);
    } else {
      // Every wall pixel keeps its colour; the floor just below the wall's
      // foot gains some of the wall's, more than the floor at the bottom.
      for (std::uint32_t y = 0; y < kSize; ++y) {
        // The depth is the same along a row, so the first column tells whether the whole row is
        // wall.
        if (depths[y * kSize] > 0.874f) {
          EXPECT_EQ(red(kSize / 2, y), 1.0f) << y;
        }
      }
      const std::uint32_t foot = 38;  // the floor begins at row 36
      // The floor's own red is 0.1, so a value above 0.15 must include some of the mirrored wall.
      EXPECT_GT(red(kSize / 2, foot), 0.15f);
      EXPECT_LT(red(kSize / 2, foot), 1.0f);
      const std::size_t halfRow = kSize / 2;
      // The weights are at half size, so row 38 is read from row 19 and compared with the bottom
      // row, 31. The view is flatter near the horizon, which must give the larger weight.
      EXPECT_GT(weights[((foot / 2) * halfRow + 16) * 4], weights[((kSize / 2 - 1) * halfRow + 16) * 4]);
    }
    source.release();
    target.release();
    depth.release();
  }
  d3d::setExecution(device_, false);
}

// The normal-depth, pyramid and march passes draw through their span
// kernels the bytes of their pixel kernels, over a scene of tilted normals
// at varied depths whose rays hit it and leave it.
TEST_F(SSLRTest, SpanKernelsDrawTheBytesOfTheirPixelKernels) {
  constexpr std::uint32_t kW = 150;  // spans of 64 and less in the half-size targets
  constexpr std::uint32_t kH = 84;
  d3d::setExecution(device_, true, 2);
  TextureSurface source;
  TextureSurface target;
  ASSERT_TRUE(source.createRenderTarget(kW, kH, SSLRShader::kNormalFormat, 1));
  ASSERT_TRUE(target.createRenderTarget(kW, kH, SSLRShader::kNormalFormat, 1));
  std::vector<std::uint16_t> halves(kW * kH * 4);
  for (std::size_t i = 0; i < halves.size(); ++i) {
    const auto x = static_cast<float>(i / 4 % kW);
    const auto y = static_cast<float>(i / 4 / kW);
    const float normal[3] = {std::sin(x * 0.05f) * 0.5f, 0.6f + std::cos(y * 0.07f) * 0.3f, 0.6f};
    // The fourth channel runs from -2 to -7 in steps of 0.5: at x = 3, y = 1 the remainder is 14
    // mod 11 = 3, which gives -3.5. The other three form a normal that varies slowly over the
    // picture.
    halves[i] = math::floatToHalf(i % 4 == 3 ? -(2.0f + std::fmod(x * 3.0f + y * 5.0f, 11.0f) * 0.5f) : normal[i % 4]);
  }
  immediate_->updateSubresource(source.resource_, 0, nullptr, halves.data(), kW * 8, 0);
  TextureSurface depth;
  ASSERT_TRUE(depth.createRenderTarget(kW, kH, SSLRShader::kDepthFormat, 1));
  const std::vector<float> depths = floorAndWall(kW, kH, true);
  immediate_->updateSubresource(depth.resource_, 0, nullptr, depths.data(), kW * 4, 0);
  const RenderCamera camera = squareCamera();
  const ReflectionShader withSpans[] = {ReflectionShader::NormalDepthPs, ReflectionShader::DepthMaxPs,
                                        ReflectionShader::RayMarchPs, ReflectionShader::SurfaceNormalDepthPs,
                                        ReflectionShader::SurfaceWeightPs};
  // Renders from a fresh shader and a reset target, so two calls differ only in the kernels
  // registered at the time. The copies come back in a fixed order, with the march's reflection at
  // index 1.
  const auto draw = [&] {
    immediate_->updateSubresource(target.resource_, 0, nullptr, halves.data(), kW * 8, 0);
    SSLRShader shader(kW, kH);
    EXPECT_TRUE(shader.setUp());
    RenderContext context(immediate_, nullptr);
    context.reset();
    shader.render(context, source.shaderResourceView_, depth.shaderResourceView_, &camera, SSLRSettings{},
                  target.renderTargetView_);
    return std::vector<std::vector<std::uint8_t>>{d3d::readSubresource(shader.halfNormalDepth().resource_, 0),
                                                  d3d::readSubresource(shader.reflection().resource_, 0),
                                                  d3d::readSubresource(target.resource_, 0),
                                                  d3d::readSubresource(shader.sceneNormalDepth().resource_, 0),
                                                  d3d::readSubresource(shader.surfaceWeights().resource_, 0)};
  };
  const std::vector<std::vector<std::uint8_t>> spans = draw();
  std::vector<d3d::ShaderSpanKernel> kept;
  for (ReflectionShader r : withSpans) {
    // Registering null takes the span kernel away and returns the one that was there. It is kept
    // for putting back, and a null here means that the shader had no span kernel to compare.
    kept.push_back(d3d::registerShaderSpanKernel(kernelIdOf(shaders::reflectionShaderBytecode(r)), nullptr));
    EXPECT_NE(kept.back(), nullptr);
  }
  const std::vector<std::vector<std::uint8_t>> pixels = draw();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // The span kernels go back before any assertion can end the test, because the registry is
    // shared with code that runs later.
    d3d::registerShaderSpanKernel(kernelIdOf(shaders::reflectionShaderBytecode(withSpans[i])), kept[i]);
  }
  ASSERT_EQ(spans.size(), pixels.size());
  for (std::size_t i = 0; i < spans.size(); ++i) EXPECT_TRUE(spans[i] == pixels[i]) << "target " << i;
  // Some rays hit: the march's result is not all zeros.
  EXPECT_NE(std::count(spans[1].begin(), spans[1].end(), std::uint8_t{0}), static_cast<std::ptrdiff_t>(spans[1].size()));
  source.release();
  target.release();
  depth.release();
  d3d::setExecution(device_, false);
}

TEST_F(SSLRTest, TheChainRunsItsPassesAndBlendsOntoSubBufferFour) {
  d3d::setExecution(device_, true, 2);
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->sslrEnable, true);
  // The colours step through 0 to 0.8 from pixel to pixel, with alpha 1.
  ASSERT_TRUE(writeScene([](std::uint32_t x, std::uint32_t y, std::uint32_t c) {
    return c == 3 ? 1.0f : static_cast<float>((x + y + c) % 5) * 0.2f;
  }));
  Screen* screen = manager_->getScreen(0);
  chain_->queueCommands();
  // Cleared after the scene is written, so that the log holds only draws made from here on.
  d3d::clearDrawLog(immediate_);
  d3d::Resource* scene = nullptr;
  screen->getSubBufferTarget(Screen::kSceneBuffer)->getResource(&scene);
  frame();
  const std::vector<d3d::DrawRecord> passes = d3d::drawsInMarker(immediate_, u"PostFxSSLR");
  const SSLRShader& shader = *chain_->sslr_.shader();
  // The order matters as much as the set: the surface's normal-depth comes first, the pyramid goes
  // from its largest level down, and the march follows it, before the result reaches the scene
  // buffer.
  const std::vector<d3d::RenderTargetView*> targets = {shader.sceneNormalDepth().renderTargetView_,
                                                       shader.colorMips().renderTargetView_,
                                                       shader.halfNormalDepth().renderTargetView_,
                                                       shader.surfaceWeights().renderTargetView_,
                                                       shader.pyramidLevel(0),
                                                       shader.pyramidLevel(1),
                                                       shader.pyramidLevel(2),
                                                       shader.reflection().renderTargetView_,
                                                       screen->getSubBufferTarget(Screen::kSceneBuffer)};
  // The loop below indexes both lists with i, and the checks after it use the last pass, so the
  // counts must agree first.
  ASSERT_EQ(passes.size(), targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    ASSERT_EQ(passes[i].renderTargets.size(), 1u) << i;
    // The log records object ids, not pointers, so the expected views are turned into ids as well.
    EXPECT_EQ(passes[i].renderTargets[0].second.id, d3d::objectId(targets[i])) << i;
  }
  // A destination factor of one keeps the scene's colour in full and adds the reflection to it.
  EXPECT_TRUE(passes.back().blend.renderTarget[0].blendEnable);
  EXPECT_EQ(passes.back().blend.renderTarget[0].destBlend, d3d::kBlendOne);
  if (scene) scene->release();
  d3d::setExecution(device_, false);
}

}  // namespace
}  // namespace ovn::test
