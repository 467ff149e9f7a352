// Draws whose kernel promises one colour (KernelTraits) over a whole target
// are written as a clear of it: the bytes are those the pixels would get,
// and draws the promise does not cover are shaded as before.

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/d3d11/raster_fixture.h"

namespace d3d11_test {
namespace {

constexpr std::uint32_t kSize = 48;  // a tile and a part of the next

// colour x texture 0 is one colour when texture 0 is and the colour is flat.
class RasterFillTest : public RasterTest {
protected:
  void SetUp() override {
    RasterTest::SetUp();
    KernelTraits traits;
    traits.neverDiscards = true;
    traits.uniformOverSources = true;
    traits.sourceSlots = 0x1;
    traits.valueInputs = 1u << 1;
    registerShaderKernelTraits(kTexturePsKernel, traits);
  }
  void TearDown() override {
    registerShaderKernelTraits(kTexturePsKernel, KernelTraits{});
    RasterTest::TearDown();
  }

  // A kSize x kSize RGBA8 texture: cleared to colour (its bytes waiting as
  // a clear), or holding those same bytes written (or a gradient) as data.
  ShaderResourceView* source(const std::uint8_t* colour, bool cleared, bool gradient = false) {
    std::vector<std::uint8_t> texels(kSize * kSize * 4);
    for (std::uint32_t i = 0; i < kSize * kSize; ++i) {
      for (std::uint32_t c = 0; c < 4; ++c) texels[i * 4 + c] = gradient ? static_cast<std::uint8_t>(i * 7 + c) : colour[c];
    }
    const SubresourceData init{texels.data(), kSize * 4, 0};
    Texture2D* texture = own(makeTexture(kSize, kSize, kFormatR8G8B8A8Unorm, kBindShaderResource | kBindRenderTarget,
                                         kUsageDefault, 0, cleared ? nullptr : &init));
    if (cleared) {
      RenderTargetView* rtv = nullptr;
      EXPECT_EQ(device_->createRenderTargetView(texture, nullptr, &rtv), kOk);
      own(rtv);
      const float rgba[4] = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f};
      context_->clearRenderTargetView(rtv, rgba);
    }
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(texture, nullptr, &srv), kOk);
    return own(srv);
  }

  void bindSource(ShaderResourceView* srv, std::uint32_t address) {
    SamplerDesc sd;
    sd.filter = kFilterMinMagMipLinear;
    sd.addressU = sd.addressV = sd.addressW = address;
    SamplerState* sampler = nullptr;
    EXPECT_EQ(device_->createSamplerState(sd, &sampler), kOk);
    own(sampler);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &sampler);
  }

  void bindAlphaBlend() {
    BlendDesc bd;
    bd.renderTarget[0] =
        RenderTargetBlendDesc{true, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne, kBlendInvSrcAlpha,
                              kBlendOpAdd, 0xF};
    BlendState* state = nullptr;
    ASSERT_EQ(device_->createBlendState(bd, &state), kOk);
    own(state);
    context_->omSetBlendState(state, nullptr, 0xFFFFFFFFu);
  }
};

struct FillCase {
  const char* name;
  bool sourceCleared;  // the source waits as a clear (else the same bytes as data)
  bool gradientSource;
  bool blend;          // alpha blending over the target's clear
  bool halfViewport;
  bool vertexGradient;
  bool border;
  bool fills;  // with the source cleared, whether the draw is a fill
};

// Each case drawn twice, over a source cleared to one colour and over one
// holding the same bytes as data (always shaded): the targets agree to the
// byte, and only the cases the promise covers are fills.
TEST_F(RasterFillTest, OneColourDrawsOverWholeTargetsAreClearsOfWhatThePixelsGet) {
  const FillCase cases[] = {
      {"copy", true, false, false, false, false, false, true},
      {"blended over the target's clear", true, false, true, false, false, false, true},
      {"part of the target", true, false, false, true, false, false, false},
      {"colours differing over the quad", true, false, false, false, true, false, false},
      {"border addressing", true, false, false, false, false, true, false},
      {"a source of many colours", false, true, false, false, false, false, false},
  };
  const std::uint8_t texel[4] = {51, 102, 204, 153};
  const float targetClear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> result[2];
    for (int cleared = 0; cleared < 2; ++cleared) {
      if (cleared == 1 && !c.sourceCleared) continue;
      bindTarget(kSize, kSize, kFormatR8G8B8A8Unorm, nullptr, targetClear);
      if (c.halfViewport) {
        Viewport vp;
        vp.width = kSize / 2.0f;
        vp.height = kSize;
        context_->rsSetViewports(1, &vp);
      }
      context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
      if (c.blend) bindAlphaBlend();
      bindSource(source(texel, cleared == 1, c.gradientSource), c.border ? kAddressBorder : kAddressClamp);
      const float colour[4] = {0.9f, 0.7f, 0.5f, 0.6f};
      std::vector<RasterVertex> q = quad(0, 0, kSize, kSize, colour);
      if (c.vertexGradient) q[4].r = 0.1f;
      const RasterStats before = rasterStats(device_);
      drawVertices(q, kTopologyTriangleList, texturePs_);
      const RasterStats after = rasterStats(device_);
      EXPECT_EQ(after.fills - before.fills, cleared == 1 && c.fills ? 1u : 0u);
      EXPECT_EQ(after.draws - before.draws, 1u);
      result[cleared] = pixels();
    }
    if (c.sourceCleared) {
      EXPECT_TRUE(result[0] == result[1]);
    }
  }
}

// A full-screen triangle is a full cover as the two halves of a quad are;
// the next draw reads the filled target as the colour it holds, and a fill
// of a target that is then drawn over in part keeps the rest.
TEST_F(RasterFillTest, FilledTargetsFeedTheNextPassAndTakePartialDrawsOver) {
  const std::uint8_t texel[4] = {10, 200, 30, 255};
  RenderTargetView* first = bindTarget(kSize, kSize, kFormatR8G8B8A8Unorm);
  Texture2D* firstTexture = target_;
  bindSource(source(texel, true), kAddressClamp);
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  drawVertices({at(0, 0, 0.5f, white, 0, 0), at(2 * kSize, 0, 0.5f, white, 2, 0), at(0, 2 * kSize, 0.5f, white, 0, 2)},
               kTopologyTriangleList, texturePs_);
  EXPECT_EQ(rasterStats(device_).fills, 1u);
  (void)first;
  ShaderResourceView* firstView = nullptr;
  ASSERT_EQ(device_->createShaderResourceView(firstTexture, nullptr, &firstView), kOk);
  own(firstView);
  bindTarget(kSize, kSize, kFormatR8G8B8A8Unorm);
  bindSource(firstView, kAddressClamp);
  const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  drawVertices(quad(0, 0, kSize, kSize, half), kTopologyTriangleList, texturePs_);
  EXPECT_EQ(rasterStats(device_).fills, 2u);
  // Then a quad over the left half, with colours differing: shaded.
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  std::vector<RasterVertex> left = quad(0, 0, kSize / 2, kSize, red);
  left[1].g = 1.0f;
  drawVertices(left, kTopologyTriangleList, colorPs_);
  EXPECT_EQ(rasterStats(device_).fills, 2u);
  const std::vector<std::uint8_t> p = pixels();
  const std::uint8_t expected[4] = {5, 100, 15, 128};  // the first fill's texel x 0.5
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = kSize / 2; x < kSize; ++x) {
      for (std::uint32_t ch = 0; ch < 4; ++ch) {
        ASSERT_NEAR(p[(y * kSize + x) * 4 + ch], expected[ch], 1) << x << ", " << y;
      }
    }
    EXPECT_EQ(p[y * kSize * 4], 255);  // the left half red
  }
}

// A cleared source that a shaded draw has read (its clear written into its
// bytes) is read from its bytes from then on: the next whole draw over it is
// shaded, and a changed texel shows.
TEST_F(RasterFillTest, ASourceReadByAShadedDrawIsShadedFromItsBytesAfter) {
  const std::uint8_t texel[4] = {51, 102, 204, 153};
  const float colour[4] = {0.9f, 0.7f, 0.5f, 0.6f};
  ShaderResourceView* srv = source(texel, true);
  std::uint64_t fills = rasterStats(device_).fills;
  bindTarget(kSize, kSize, kFormatR8G8B8A8Unorm);
  Viewport vp;
  vp.width = kSize / 2.0f;
  vp.height = kSize;
  context_->rsSetViewports(1, &vp);
  bindSource(srv, kAddressClamp);
  drawVertices(quad(0, 0, kSize, kSize, colour), kTopologyTriangleList, texturePs_);
  EXPECT_EQ(rasterStats(device_).fills, fills);
  bindTarget(kSize, kSize, kFormatR8G8B8A8Unorm);
  bindSource(srv, kAddressClamp);
  drawVertices(quad(0, 0, kSize, kSize, colour), kTopologyTriangleList, texturePs_);
  EXPECT_EQ(rasterStats(device_).fills, fills);
  const std::vector<std::uint8_t> filled = pixels();
  // One texel changed: shaded, and the changed texel shows.
  Resource* resource = nullptr;
  srv->getResource(&resource);
  ASSERT_NE(resource, nullptr);
  const Box box{0, 0, 0, 1, 1, 1};
  const std::uint8_t white[4] = {255, 255, 255, 255};
  context_->updateSubresource(resource, 0, &box, white, 4, 0);
  resource->release();
  bindTarget(kSize, kSize, kFormatR8G8B8A8Unorm);
  bindSource(srv, kAddressClamp);
  drawVertices(quad(0, 0, kSize, kSize, colour), kTopologyTriangleList, texturePs_);
  EXPECT_EQ(rasterStats(device_).fills, fills);
  const std::vector<std::uint8_t> shaded = pixels();
  EXPECT_NE(shaded[0], filled[0]);
  EXPECT_EQ(shaded[(kSize * kSize - 1) * 4], filled[(kSize * kSize - 1) * 4]);
}

// A texture created without initial data holds zeros: a whole draw over it
// is a fill, of the bytes a source of zeros given as data draws.
TEST_F(RasterFillTest, ATextureCreatedWithoutDataFillsAsZeros) {
  const float colour[4] = {0.9f, 0.7f, 0.5f, 0.6f};
  std::vector<std::uint8_t> result[2];
  for (int fresh = 0; fresh < 2; ++fresh) {
    const std::vector<std::uint8_t> zeros(kSize * kSize * 4, 0);
    const SubresourceData init{zeros.data(), kSize * 4, 0};
    Texture2D* texture = own(makeTexture(kSize, kSize, kFormatR8G8B8A8Unorm, kBindShaderResource, kUsageDefault, 0,
                                         fresh == 1 ? nullptr : &init));
    ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device_->createShaderResourceView(texture, nullptr, &srv), kOk);
    own(srv);
    bindTarget(kSize, kSize, kFormatR8G8B8A8Unorm);
    bindSource(srv, kAddressClamp);
    const std::uint64_t fills = rasterStats(device_).fills;
    drawVertices(quad(0, 0, kSize, kSize, colour), kTopologyTriangleList, texturePs_);
    EXPECT_EQ(rasterStats(device_).fills - fills, fresh == 1 ? 1u : 0u);
    result[fresh] = pixels();
  }
  EXPECT_TRUE(result[0] == result[1]);
}

}  // namespace
}  // namespace d3d11_test
