// The full-screen passes' span kernels draw the bytes of their pixel
// kernels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/value_packing.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;

class SpanKernelsTest : public PostFxTest {};

// A scene of every kind of colour (dark, bright, negative, above the bloom's
// threshold) in the scene colour; bloom (Gaussian) and luminance drawn with
// the span kernels, then without: every target's bytes alike.
TEST_F(SpanKernelsTest, BloomAndLuminanceDrawTheBytesOfTheirPixelKernels) {
  d3d::setExecution(device_, true, 2);
  Screen* screen = manager_->getScreen(0);
  ASSERT_NE(screen, nullptr);
  d3d::Resource* scene = nullptr;
  screen->getSubBufferView(1)->getResource(&scene);
  ASSERT_NE(scene, nullptr);
  d3d::Texture2DDesc desc;
  static_cast<d3d::Texture2D*>(scene)->getDesc(&desc);
  std::vector<std::uint16_t> halves(static_cast<std::size_t>(desc.width) * desc.height * 4);
  for (std::size_t i = 0; i < halves.size(); ++i) {
    const auto x = static_cast<float>((i / 4) % desc.width);
    const auto y = static_cast<float>((i / 4) / desc.width);
    const float v = (static_cast<int>(x + y) % 7 == 0) ? 9.0f : std::sin(x * 0.37f + y * 0.11f + static_cast<float>(i % 4));
    halves[i] = static_cast<std::uint16_t>(math::floatToHalf(i % 4 == 3 ? 1.0f : v * 3.0f));
  }
  immediate_->updateSubresource(scene, 0, nullptr, halves.data(), desc.width * 8, 0);
  scene->release();

  BloomShader* bloom = chain_->bloom_.shader();
  LuminanceShader* luminance = chain_->calcLuminance_.shader();
  ASSERT_NE(bloom, nullptr);
  ASSERT_NE(luminance, nullptr);
  bloom->bloomParam_[0] = 1.5f;
  bloom->bloomParam_[1] = 2.0f;
  bloom->gaussMode_ = true;
  bloom->variance_ = 12.0f;
  RenderContext context(immediate_, screen);
  context.reset();
  const auto draw = [&] {
    std::vector<std::vector<std::uint8_t>> bytes;
    bloom->render(context, screen->getSubBufferView(1));
    luminance->render(context, screen->getSubBufferView(1));
    for (std::uint32_t i = 0; i < BloomShader::kTargetCount; ++i) {
      bytes.push_back(d3d::readSubresource(bloom->target(i).resource_, 0));
    }
    for (std::uint32_t i = 0; i < luminance->levelCount(); ++i) {
      bytes.push_back(d3d::readSubresource(luminance->level(i).resource_, 0));
    }
    return bytes;
  };
  const std::uint64_t before = d3d::rasterStats(device_).pixels;
  const std::vector<std::vector<std::uint8_t>> spans = draw();
  EXPECT_GT(d3d::rasterStats(device_).pixels, before);
  const shaders::Shader withSpans[] = {shaders::Shader::BloomMaskPs,    shaders::Shader::BloomGaussVPs,
                                       shaders::Shader::BloomGaussHPs,  shaders::Shader::BloomResolvePs,
                                       shaders::Shader::LuminanceLogPs, shaders::Shader::LuminanceScalePs};
  std::vector<d3d::ShaderSpanKernel> kept;
  for (shaders::Shader s : withSpans) {
    kept.push_back(d3d::registerShaderSpanKernel(kernelIdOf(shaders::shaderBytecode(s)), nullptr));
    EXPECT_NE(kept.back(), nullptr);
  }
  const std::vector<std::vector<std::uint8_t>> pixels = draw();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    d3d::registerShaderSpanKernel(kernelIdOf(shaders::shaderBytecode(withSpans[i])), kept[i]);
  }
  ASSERT_EQ(spans.size(), pixels.size());
  for (std::size_t i = 0; i < spans.size(); ++i) {
    EXPECT_FALSE(spans[i].empty());
    EXPECT_TRUE(spans[i] == pixels[i]) << "target " << i;
  }
  d3d::setExecution(device_, false);
}

}  // namespace
}  // namespace ovn::test
