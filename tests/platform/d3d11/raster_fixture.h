#pragma once
// Draw-execution tests of the device stand-in: a device that executes its
// draws, test kernels registered under their own ids, and helpers that
// draw vertices given in pixels into a small target and read it back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d11/raster.h"
#include "tests/support/raster_scene.h"
#include "tests/platform/d3d11/d3d11_fixture.h"

namespace d3d11_test {

using ovn::test::RasterVertex;
using namespace ovn::test;  // the raster scene's shaders and kernels

// The pixel shader of a full-screen pass with Kernel over two textures
// (slots 0 and 1, each with its sampler).
inline constexpr platform::d3d11::BindingDecl kTwoTextures[] = {
    platform::d3d11::sampler("samp0", 0), platform::d3d11::sampler("samp1", 1),
    platform::d3d11::texture("colorMap", 0), platform::d3d11::texture("secondMap", 1)};
template <std::uint32_t Kernel>
constexpr platform::d3d11::ShaderDecl kPassPs = platform::d3d11::graphicsShader(
    platform::d3d11::kStagePixel, Kernel, kRasterVaryings, kRasterTargets, {}, kTwoTextures);

// A device that executes its draws with `threads` threads, the test kernels
// and shaders, and a w x h colour target.
class RasterTest : public DeviceTest {
protected:
  explicit RasterTest(std::uint32_t threads = 2) : execution_(threads) {}

  void SetUp() override {
    registerRasterKernels(true);
    DeviceTest::SetUp();
    ASSERT_EQ(device_->createVertexShader(kPassVsBlob.data(), kPassVsBlob.size(), &vs_), kOk);
    ASSERT_EQ(device_->createPixelShader(kColorPsDeclBlob.data(), kColorPsDeclBlob.size(), &colorPs_), kOk);
    ASSERT_EQ(device_->createPixelShader(kTexturePsBlob.data(), kTexturePsBlob.size(), &texturePs_), kOk);
    ASSERT_EQ(device_->createPixelShader(kDepthPsBlob.data(), kDepthPsBlob.size(), &depthPs_), kOk);
    ASSERT_EQ(device_->createInputLayout(kRasterLayout, 3, kPassVsBlob.data(), kPassVsBlob.size(), &layout_), kOk);
    RasterizerDesc rd;
    rd.cullMode = kCullNone;
    ASSERT_EQ(device_->createRasterizerState(rd, &noCull_), kOk);
  }

  void TearDown() override {
    for (Unknown* o : owned_) o->release();
    owned_.clear();
    releaseAndNull(noCull_);
    releaseAndNull(layout_);
    releaseAndNull(depthPs_);
    releaseAndNull(texturePs_);
    releaseAndNull(colorPs_);
    releaseAndNull(vs_);
    DeviceTest::TearDown();
    registerRasterKernels(false);
  }

  template <class T>
  T* own(T* object) {
    owned_.push_back(object);
    return object;
  }

  // A w x h target of format, bound with a viewport over it (and depth when
  // given), cleared to clear.
  RenderTargetView* bindTarget(std::uint32_t w, std::uint32_t h, std::uint32_t format = kFormatR8G8B8A8Unorm,
                               DepthStencilView* depth = nullptr, const float* clear = nullptr) {
    target_ = own(makeTexture(w, h, format, kBindRenderTarget | kBindShaderResource));
    RenderTargetView* rtv = nullptr;
    EXPECT_EQ(device_->createRenderTargetView(target_, nullptr, &rtv), kOk);
    own(rtv);
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context_->clearRenderTargetView(rtv, clear != nullptr ? clear : black);
    context_->omSetRenderTargets(1, &rtv, depth);
    Viewport vp;
    vp.width = static_cast<float>(w);
    vp.height = static_cast<float>(h);
    context_->rsSetViewports(1, &vp);
    width_ = w;
    height_ = h;
    return rtv;
  }

  // Clip-space vertex of pixel position (x, y) on the bound target.
  RasterVertex at(double x, double y, float z = 0.5f, const float* color = nullptr, float u = 0.0f,
                  float v = 0.0f) const {
    static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float* c = color != nullptr ? color : white;
    return RasterVertex{static_cast<float>(x / width_ * 2.0 - 1.0), static_cast<float>(1.0 - y / height_ * 2.0),
                        z, 1.0f, c[0], c[1], c[2], c[3], u, v};
  }

  // Draws vertices with the given topology and pixel shader.
  void drawVertices(const std::vector<RasterVertex>& vertices, std::uint32_t topology = kTopologyTriangleList,
                    PixelShader* ps = nullptr) {
    Buffer* vb = own(makeBuffer(static_cast<std::uint32_t>(vertices.size() * sizeof(RasterVertex)), kUsageDefault,
                                kBindVertexBuffer, 0, vertices.data()));
    const std::uint32_t stride = sizeof(RasterVertex);
    const std::uint32_t offset = 0;
    context_->iaSetVertexBuffers(0, 1, &vb, &stride, &offset);
    context_->iaSetInputLayout(layout_);
    context_->iaSetPrimitiveTopology(topology);
    context_->vsSetShader(vs_);
    context_->psSetShader(ps != nullptr ? ps : colorPs_);
    if (!stateSet_) context_->rsSetState(noCull_);
    context_->draw(static_cast<std::uint32_t>(vertices.size()), 0);
  }

  // Two triangles covering [x0, x1) x [y0, y1) in pixels.
  std::vector<RasterVertex> quad(double x0, double y0, double x1, double y1, const float* color = nullptr,
                                 float z = 0.5f) const {
    return {at(x0, y0, z, color, 0, 0), at(x1, y0, z, color, 1, 0), at(x0, y1, z, color, 0, 1),
            at(x1, y0, z, color, 1, 0), at(x1, y1, z, color, 1, 1), at(x0, y1, z, color, 0, 1)};
  }

  // The bound target's texels as RGBA bytes (4 per pixel).
  std::vector<std::uint8_t> pixels(Texture2D* texture = nullptr) {
    std::vector<std::uint8_t> bytes = readSubresource(texture != nullptr ? texture : target_, 0);
    std::uint32_t pitch = 0;
    subresourcePitches(texture != nullptr ? texture : target_, 0, &pitch, nullptr);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
    for (std::uint32_t y = 0; y < height_ && !bytes.empty(); ++y) {
      std::memcpy(out.data() + static_cast<std::size_t>(y) * width_ * 4, bytes.data() + static_cast<std::size_t>(y) * pitch,
                  static_cast<std::size_t>(width_) * 4);
    }
    return out;
  }

  // A view of a w x h texture of format made from rows of pitch bytes at
  // data (the test owns both).
  ShaderResourceView* textureView(std::uint32_t w, std::uint32_t h, std::uint32_t format, const void* data,
                                  std::uint32_t pitch) {
    const SubresourceData init{data, pitch, 0};
    Texture2D* texture = own(makeTexture(w, h, format, kBindShaderResource, kUsageDefault, 0, &init));
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(texture, nullptr, &srv), kOk);
    return own(srv);
  }

  // Draws srv with filter over a size x size float target (uv from `from`
  // to `to`) and reads back its floats, four a pixel.
  std::vector<float> sampleToFloats(ShaderResourceView* srv, std::uint32_t size, std::uint32_t filter,
                                    float from = 0.0f, float to = 1.0f) {
    drawSampled(srv, size, kFormatR32G32B32A32Float, filter, from, to);
    const std::vector<std::uint8_t> bytes = readSubresource(target_, 0);
    std::uint32_t pitch = 0;
    subresourcePitches(target_, 0, &pitch, nullptr);
    std::vector<float> out(static_cast<std::size_t>(size) * size * 4);
    for (std::uint32_t y = 0; y < size && !bytes.empty(); ++y) {
      std::memcpy(&out[static_cast<std::size_t>(y) * size * 4], &bytes[static_cast<std::size_t>(y) * pitch],
                  static_cast<std::size_t>(size) * 16);
    }
    return out;
  }

  // The texture sampled over a size x size target of the format (target_).
  void drawSampled(ShaderResourceView* srv, std::uint32_t size, std::uint32_t format, std::uint32_t filter,
                   float from = 0.0f, float to = 1.0f) {
    bindTarget(size, size, format);
    SamplerDesc sd;
    sd.filter = filter;
    SamplerState* sampler = nullptr;
    EXPECT_EQ(device_->createSamplerState(sd, &sampler), kOk);
    own(sampler);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &sampler);
    std::vector<RasterVertex> q = quad(0, 0, size, size);
    for (RasterVertex& v : q) {
      v.u = from + v.u * (to - from);
      v.v = from + v.v * (to - from);
    }
    drawVertices(q, kTopologyTriangleList, texturePs_);
  }

  ExecutionScope execution_;
  VertexShader* vs_ = nullptr;
  PixelShader* colorPs_ = nullptr;
  PixelShader* texturePs_ = nullptr;
  PixelShader* depthPs_ = nullptr;
  InputLayout* layout_ = nullptr;
  RasterizerState* noCull_ = nullptr;
  Texture2D* target_ = nullptr;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  bool stateSet_ = false;
  std::vector<Unknown*> owned_;
};

}  // namespace d3d11_test
