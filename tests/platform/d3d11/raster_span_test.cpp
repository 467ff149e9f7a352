// Span kernels and the rasteriser's span path: a span kernel draws the
// bytes its pixel kernel draws (coverage, interpolated inputs, positions,
// taps through every texture path, the targets' writers), and 16-bit float
// targets are written as the codec encodes.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/raster_impl.h"
#include "tests/platform/d3d11/raster_fixture.h"

namespace d3d11_test {
namespace {

constexpr std::uint32_t kTapsPsKernel = 0x9181;
constexpr rd::ShaderDecl kTapsPs =
    rd::graphicsShader(rd::kStagePixel, kTapsPsKernel, kRasterVaryings, kRasterTargets, {}, kRasterTexture);
constexpr auto kTapsPsBlob = rd::compileShaderBlob<kTapsPs>();

// Five taps around uv (reaching past the texture's edges near them and
// over five rows), summed, plus a little of the pixel's position.
constexpr float kStep = 1.0f / 16.0f;
constexpr float kTaps[5][2] = {{0.0f, 0.0f}, {-1.5f, 0.0f}, {2.25f, 0.0f}, {0.0f, -3.0f}, {0.0f, 0.75f}};

KernelFloat4 finish(KernelFloat4 sum, const KernelFloat4& position) {
  sum.x += position.x * 0.001f;
  sum.y += position.y * 0.001f;
  sum.z += position.z;
  sum.w += position.w;
  return sum;
}

bool tapsPs(KernelIo& io) {
  const KernelFloat4 uv = io.inputs[2];
  KernelFloat4 sum{};
  for (const auto& tap : kTaps) {
    const KernelFloat4 t = io.textures->sample(0, uv.x + tap[0] * kStep, uv.y + tap[1] * kStep, 0.0f);
    sum = KernelFloat4{sum.x + t.x, sum.y + t.y, sum.z + t.z, sum.w + t.w};
  }
  io.outputs[0] = finish(sum, io.inputs[0]);
  return true;
}

std::atomic<std::uint64_t> spanPixels{0};

// The taps at position 0, for a kernel whose traits say its span kernel
// leaves the position register unread.
bool tapsUnplacedPs(KernelIo& io) {
  std::vector<KernelFloat4> inputs(io.inputs.begin(), io.inputs.end());
  inputs[0] = KernelFloat4{};
  KernelIo unplaced = io;
  unplaced.inputs = inputs;
  return tapsPs(unplaced);
}

void tapsSpan(KernelSpanIo& io) {
  float u[kKernelSpanPixels];
  float v[kKernelSpanPixels];
  KernelFloat4 t[kKernelSpanPixels];
  KernelFloat4* out = io.outputs[0];
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = KernelFloat4{};
  for (const auto& tap : kTaps) {
    for (std::uint32_t i = 0; i < io.count; ++i) {
      u[i] = io.inputs[2][i].x + tap[0] * kStep;
      v[i] = io.inputs[2][i].y + tap[1] * kStep;
    }
    io.textures->sampleSpan(0, u, v, io.count, t);
    for (std::uint32_t i = 0; i < io.count; ++i) {
      out[i] = KernelFloat4{out[i].x + t[i].x, out[i].y + t[i].y, out[i].z + t[i].z, out[i].w + t[i].w};
    }
  }
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = finish(out[i], io.inputs[0][i]);
  spanPixels += io.count;
}

// The taps' red and green only: blue and alpha are what the rasteriser
// left in the outputs.
bool tapsRedGreenPs(KernelIo& io) {
  KernelFloat4 sum[1];
  KernelIo whole = io;
  whole.outputs = sum;
  tapsPs(whole);
  io.outputs[0].x = sum[0].x;
  io.outputs[0].y = sum[0].y;
  return true;
}

void tapsRedGreenSpan(KernelSpanIo& io) {
  KernelFloat4 sums[kKernelSpanPixels];
  KernelFloat4* outputs[1] = {sums};
  KernelSpanIo whole = io;
  whole.outputs = outputs;
  tapsSpan(whole);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    io.outputs[0][i].x = sums[i].x;
    io.outputs[0][i].y = sums[i].y;
  }
}

void tapsUnplacedSpan(KernelSpanIo& io) {
  static constexpr KernelFloat4 kNowhere[kKernelSpanPixels] = {};
  std::vector<const KernelFloat4*> inputs(io.inputs, io.inputs + io.inputRegisters);
  inputs[0] = kNowhere;
  KernelSpanIo unplaced = io;
  unplaced.inputs = inputs.data();
  tapsSpan(unplaced);
  io.discarded = unplaced.discarded;
}

// The taps kernel that discards the pixels whose sum's red falls below a
// level: the span kernel marks them.
constexpr float kDiscardBelow = 1.0f;

bool tapsOrDiscardPs(KernelIo& io) { return tapsPs(io) && io.outputs[0].x >= kDiscardBelow; }

void tapsOrDiscardSpan(KernelSpanIo& io) {
  tapsSpan(io);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    if (!(io.outputs[0][i].x >= kDiscardBelow)) io.discarded |= std::uint64_t{1} << i;
  }
}

// Taps at the four corners of a cell around uv (the colour input: its two
// u offsets, then its two v offsets, in steps), weighed apart.
KernelFloat4 weighCorners(const KernelFloat4 (&t)[4], const KernelFloat4& position) {
  KernelFloat4 sum{};
  for (std::uint32_t k = 0; k < 4; ++k) {
    const float w = static_cast<float>(1u << k);
    sum = KernelFloat4{sum.x + t[k].x * w, sum.y + t[k].y * w, sum.z + t[k].z * w, sum.w + t[k].w * w};
  }
  return finish(sum, position);
}

bool cornersPs(KernelIo& io) {
  const KernelFloat4 uv = io.inputs[2];
  const float cell[4] = {io.inputs[1].x, io.inputs[1].y, io.inputs[1].z, io.inputs[1].w};
  KernelFloat4 t[4];
  for (std::uint32_t k = 0; k < 4; ++k) {
    t[k] = io.textures->sample(0, uv.x + cell[k & 1u] * kStep, uv.y + cell[2 + (k >> 1)] * kStep, 0.0f);
  }
  io.outputs[0] = weighCorners(t, io.inputs[0]);
  return true;
}

std::atomic<std::uint64_t> alikePixels{0};
std::atomic<std::uint64_t> summedPixels{0};
std::atomic<std::uint64_t> summedDiffering{0};

// The box sum of a pixel's four corner taps, ((((0 + t0) + t1) + t2) + t3)
// * 0.25, against the source's (every NaN alike); a differing channel is
// counted.
void checkSum(const KernelFloat4* const t[4], std::uint32_t i, const KernelFloat4& sum) {
  const auto channels = [](const KernelFloat4& p) { return std::array<float, 4>{p.x, p.y, p.z, p.w}; };
  std::array<float, 4> want = channels(KernelFloat4{});
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::array<float, 4> tap = channels(t[k][i]);
    for (std::uint32_t c = 0; c < 4; ++c) want[c] = want[c] + tap[c];
  }
  const std::array<float, 4> got = channels(sum);
  for (std::uint32_t c = 0; c < 4; ++c) {
    const float w = want[c] * 0.25f;
    if (!(std::isnan(w) && std::isnan(got[c])) && std::memcmp(&w, &got[c], 4) != 0) ++summedDiffering;
  }
}

// cornersPs's taps over a span; where ask, the span asks which pixels'
// four taps are one value: their other three taps, left poisoned, take
// the first's. Where sum, it also asks the source for the taps' box sums
// and checks them (checkSum).
void cornerTapsSpan(KernelSpanIo& io, bool ask, bool sum = false) {
  float u[2][kKernelSpanPixels];
  float v[2][kKernelSpanPixels];
  KernelFloat4 t[4][kKernelSpanPixels];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    const float cell[4] = {io.inputs[1][i].x, io.inputs[1][i].y, io.inputs[1][i].z, io.inputs[1][i].w};
    for (std::uint32_t s = 0; s < 2; ++s) {
      u[s][i] = io.inputs[2][i].x + cell[s] * kStep;
      v[s][i] = io.inputs[2][i].y + cell[2 + s] * kStep;
    }
    for (std::uint32_t k = 1; k < 4; ++k) t[k][i] = KernelFloat4{4321.0f, 4321.0f, 4321.0f, 4321.0f};
  }
  const float* const us[2] = {u[0], u[1]};
  const float* const vs[2] = {v[0], v[1]};
  KernelFloat4* const taps[4] = {t[0], t[1], t[2], t[3]};
  std::uint64_t alike = ~std::uint64_t{0};
  if (ask) {
    io.textures->sampleSpanCorners(0, us, vs, io.count, taps, &alike);
    if (io.count < 64) alike &= (std::uint64_t{1} << io.count) - 1;
    alikePixels += static_cast<std::uint64_t>(std::popcount(alike));
  } else {
    io.textures->sampleSpanCorners(0, us, vs, io.count, taps);
    alike = 0;
  }
  KernelFloat4 sums[kKernelSpanPixels];
  if (sum && io.textures->sampleSpanCornersSum(0, us, vs, 0.25f, io.count, sums)) {
    summedPixels += io.count;
    for (std::uint32_t i = 0; i < io.count; ++i) checkSum(taps, i, sums[i]);
  }
  for (std::uint32_t i = 0; i < io.count; ++i) {
    if ((alike >> i) & 1u) {
      for (std::uint32_t k = 1; k < 4; ++k) t[k][i] = t[0][i];
    }
    const KernelFloat4 pixel[4] = {t[0][i], t[1][i], t[2][i], t[3][i]};
    io.outputs[0][i] = weighCorners(pixel, io.inputs[0][i]);
  }
  spanPixels += io.count;
}

void cornersSpan(KernelSpanIo& io) { cornerTapsSpan(io, false); }
void alikeCornersSpan(KernelSpanIo& io) { cornerTapsSpan(io, true); }
void summedCornersSpan(KernelSpanIo& io) { cornerTapsSpan(io, false, true); }

// The values of two targets' bytes that differ: 32-bit float targets
// value by value with every NaN alike (which of two NaNs a sum keeps is
// the compiler's choice of operand order), others byte by byte.
std::size_t differingValues(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                            std::uint32_t target) {
  const std::size_t unit = target == kFormatR32G32B32A32Float ? 4 : 1;
  std::size_t differ = 0;
  for (std::size_t i = 0; i + unit <= a.size() && i + unit <= b.size(); i += unit) {
    if (unit == 4) {
      float x = 0.0f;
      float y = 0.0f;
      std::memcpy(&x, &a[i], 4);
      std::memcpy(&y, &b[i], 4);
      if (std::isnan(x) && std::isnan(y)) continue;
    }
    differ += std::memcmp(&a[i], &b[i], unit) != 0 ? 1 : 0;
  }
  return differ;
}

class RasterSpanTest : public RasterTest {
protected:
  explicit RasterSpanTest(std::uint32_t threads = 2) : RasterTest(threads) {}

  void SetUp() override {
    RasterTest::SetUp();
    registerShaderKernel(kTapsPsKernel, &tapsPs);
    ASSERT_EQ(device_->createPixelShader(kTapsPsBlob.data(), kTapsPsBlob.size(), &tapsPs_), kOk);
    own(tapsPs_);
  }
  void TearDown() override {
    registerShaderSpanKernel(kTapsPsKernel, nullptr);
    registerShaderKernel(kTapsPsKernel, nullptr);
    RasterTest::TearDown();
  }

  // The target's bytes after drawing vertices with the taps shader over a
  // w x h target of format, texture srv through sampler.
  std::vector<std::uint8_t> drawTaps(ShaderResourceView* srv, SamplerState* sampler, std::uint32_t w, std::uint32_t h,
                                     std::uint32_t format, const std::vector<RasterVertex>& vertices) {
    bindTarget(w, h, format);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &sampler);
    drawVertices(vertices, kTopologyTriangleList, tapsPs_);
    return readSubresource(target_, 0);
  }

  SamplerState* sampler(std::uint32_t filter, std::uint32_t address = kAddressClamp) {
    SamplerDesc sd;
    sd.filter = filter;
    sd.addressU = sd.addressV = sd.addressW = address;
    SamplerState* state = nullptr;
    EXPECT_EQ(device_->createSamplerState(sd, &state), kOk);
    return own(state);
  }

  // A depth texture (R24G8) of w x h read as its depth.
  ShaderResourceView* depthView(std::uint32_t w, std::uint32_t h, const void* data) {
    const SubresourceData init{data, w * 4, 0};
    Texture2D* texture = own(makeTexture(w, h, kFormatR24G8Typeless, kBindShaderResource, kUsageDefault, 0, &init));
    ShaderResourceViewDesc desc;
    desc.format = kFormatR24UnormX8Typeless;
    desc.viewDimension = kSrvDimensionTexture2D;
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(texture, &desc, &srv), kOk);
    return own(srv);
  }

  // A full-target quad of w x h with uv past 0 and 1, and a slanted
  // triangle at sub-pixel corners (its spans start and end along its
  // edges), uv scaled by repeats.
  std::vector<RasterVertex> quadAndTriangle(std::uint32_t w, std::uint32_t h, float repeats) {
    width_ = w;
    height_ = h;
    std::vector<RasterVertex> vertices = quad(0, 0, w, h);
    for (RasterVertex& v : vertices) {
      v.u = -0.3f + v.u * 1.5f;
      v.v = -0.2f + v.v * 1.4f;
    }
    vertices.push_back(at(3.3, 2.7, 0.25f, nullptr, 0.1f, 0.9f));
    vertices.push_back(at(127.6, 30.1, 0.25f, nullptr, 1.1f, 0.2f));
    vertices.push_back(at(40.2, 68.9, 0.25f, nullptr, -0.1f, 0.5f));
    for (RasterVertex& v : vertices) {
      v.u *= repeats;
      v.v *= repeats;
    }
    return vertices;
  }

  PixelShader* tapsPs_ = nullptr;
};

// Texels of every kind of value: negative, above 1, small, across the
// texture's width and height; raw: 16-bit float texels of every kind of
// half (subnormals, infinities, quiet and signalling NaNs).
std::vector<std::uint8_t> texels(std::uint32_t w, std::uint32_t h, std::uint32_t format, bool raw) {
  std::vector<std::uint8_t> bytes;
  if (format == kFormatR24UnormX8Typeless) {
    // Depth codes of every size, with bits in the stencil's byte.
    for (std::uint32_t i = 0; i < w * h; ++i) {
      const std::uint32_t code = i * 2654435761u;
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(code >> (8 * k)));
    }
    return bytes;
  }
  if (raw) {
    for (std::uint32_t i = 0; i < w * h * 4; ++i) {
      const auto half = static_cast<std::uint16_t>(i % 4 == 3 ? 0x7C01 + i : i * 7919u + i / 4);
      bytes.push_back(static_cast<std::uint8_t>(half & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(half >> 8));
    }
    return bytes;
  }
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const float value[4] = {static_cast<float>(x) / static_cast<float>(w) * 3.0f - 1.0f,
                              static_cast<float>((x * 7 + y * 13) % 17) / 16.0f,
                              static_cast<float>(y) / static_cast<float>(h) * 0.01f, (x + y) % 2 ? 1.0f : 0.25f};
      codec::TexelPattern pattern;
      EXPECT_TRUE(codec::encodeColor(format, value, nullptr, &pattern));
      bytes.insert(bytes.end(), pattern.value, pattern.value + pattern.bytes);
    }
  }
  return bytes;
}

// Every 24-bit depth code, under stencil bits, reads in the spans' rows as
// the code over 2^24 - 1 rounded from the double quotient, which is what
// the codec decodes (compared on every 4099th code).
TEST(RasterDepthCodes, EveryCodeReadsAsTheCodecDecodesIt) {
  std::uint32_t differ = 0;
  for (std::uint32_t code = 0; code < (1u << 24); code += 2) {
    const std::uint32_t texels[2] = {code | 0xA5000000u, (code + 1) | 0x5A000000u};
    __m128i codes;
    std::memcpy(&codes, texels, sizeof texels);
    alignas(16) float depths[4];
    _mm_store_ps(depths, platform::d3d11::impl::depthsOfCodes(codes));
    for (std::uint32_t k = 0; k < 2; ++k) {
      const float quotient = static_cast<float>(static_cast<double>(code + k) / 16777215.0);
      differ += std::memcmp(&depths[k], &quotient, 4) != 0 ? 1u : 0u;
      if ((code + k) % 4099 == 0) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &texels[k], 4);
        float decoded[4];
        ASSERT_TRUE(codec::decodeColor(kFormatR24UnormX8Typeless, bytes, decoded));
        differ += std::memcmp(&depths[k], &decoded[0], 4) != 0 ? 1u : 0u;
      }
    }
  }
  EXPECT_EQ(differ, 0u);
}

TEST_F(RasterSpanTest, SpanKernelsDrawTheBytesOfTheirPixelKernels) {
  struct Case {
    std::uint32_t texture;
    std::uint32_t filter;
    std::uint32_t address;
    std::uint32_t target;
    bool raw = false;
    float repeats = 1.0f;  // uv scaled: a wrapped texture many times over a span
  };
  // The 16-bit float and 8-bit textures filtered linearly, clamped or
  // wrapped (spans across the seam, and over many repeats), take the span
  // path's rows; the others its sample-by-sample fallback.
  const Case cases[] = {
      {kFormatR16G16B16A16Float, kFilterMinMagMipLinear, kAddressClamp, kFormatR32G32B32A32Float},
      {kFormatR16G16B16A16Float, kFilterMinMagMipLinear, kAddressClamp, kFormatR16G16B16A16Float},
      {kFormatR16G16B16A16Float, kFilterMinMagMipLinear, kAddressClamp, kFormatR32G32B32A32Float, true},
      {kFormatR16Float, kFilterMinMagMipLinear, kAddressClamp, kFormatR16Float},
      {kFormatR16Float, kFilterMinMagMipLinear, kAddressClamp, kFormatR32G32B32A32Float},
      {kFormatR8G8Unorm, kFilterMinMagMipLinear, kAddressClamp, kFormatR32G32B32A32Float},
      {kFormatB8G8R8X8Unorm, kFilterMinMagMipLinear, kAddressClamp, kFormatR32G32B32A32Float},
      {kFormatR24UnormX8Typeless, kFilterMinMagMipLinear, kAddressClamp, kFormatR32G32B32A32Float},
      {kFormatR24UnormX8Typeless, kFilterMinMagMipLinear, kAddressWrap, kFormatR32G32B32A32Float},
      {kFormatR16G16B16A16Float, kFilterMinMagMipPoint, kAddressClamp, kFormatR32G32B32A32Float},
      {kFormatR16G16B16A16Float, kFilterMinMagMipLinear, kAddressWrap, kFormatR32G32B32A32Float},
      {kFormatR8G8B8A8Unorm, kFilterMinMagMipLinear, kAddressClamp, kFormatR8G8B8A8Unorm},
      {kFormatR8G8B8A8Unorm, kFilterMinMagMipLinear, kAddressClamp, kFormatR32G32B32A32Float},
      {kFormatB8G8R8A8Unorm, kFilterMinMagMipLinear, kAddressClamp, kFormatR32G32B32A32Float},
      {kFormatB8G8R8A8Unorm, kFilterMinMagMipLinear, kAddressWrap, kFormatR32G32B32A32Float},
      {kFormatR8G8B8A8Unorm, kFilterMinMagMipLinear, kAddressWrap, kFormatR8G8B8A8Unorm, false, 9.0f},
      {kFormatR16G16B16A16Float, kFilterMinMagMipLinear, kAddressWrap, kFormatR32G32B32A32Float, true, 9.0f},
      {kFormatR8G8Unorm, kFilterMinMagMipLinear, kAddressWrap, kFormatR32G32B32A32Float, false, -5.0f},
      {kFormatB8G8R8A8Unorm, kFilterMinMagMipLinear, kAddressWrap, kFormatR32G32B32A32Float, false, 20.0f},
      {kFormatR32G32B32A32Float, kFilterMinMagMipLinear, kAddressMirror, kFormatR32G32B32A32Float},
  };
  // Odd sizes: spans end inside tiles, and the texture is not a power of two.
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 71;
  constexpr std::uint32_t kTexW = 37;
  constexpr std::uint32_t kTexH = 23;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "texture " << c.texture << " filter " << c.filter << " address " << c.address
                                    << " target " << c.target << " raw " << c.raw << " repeats " << c.repeats);
    const std::vector<std::uint8_t> data = texels(kTexW, kTexH, c.texture, c.raw);
    ShaderResourceView* srv =
        c.texture == kFormatR24UnormX8Typeless
            ? depthView(kTexW, kTexH, data.data())
            : textureView(kTexW, kTexH, c.texture, data.data(), static_cast<std::uint32_t>(data.size() / kTexH));
    SamplerState* state = sampler(c.filter, c.address);
    const std::vector<RasterVertex> vertices = quadAndTriangle(kW, kH, c.repeats);

    const std::uint64_t before = spanPixels;
    registerShaderSpanKernel(kTapsPsKernel, &tapsSpan);
    const std::vector<std::uint8_t> spans = drawTaps(srv, state, kW, kH, c.target, vertices);
    const std::uint64_t spanDrawn = spanPixels - before;
    registerShaderSpanKernel(kTapsPsKernel, nullptr);
    const std::vector<std::uint8_t> pixels = drawTaps(srv, state, kW, kH, c.target, vertices);
    ASSERT_FALSE(pixels.empty());
    ASSERT_EQ(spans.size(), pixels.size());
    EXPECT_GT(spanDrawn, std::uint64_t{kW} * kH);  // every pixel through the span kernel, the triangle's too
    EXPECT_EQ(differingValues(spans, pixels, c.target), 0u);
  }
}

// Depth read by a full-screen pass at the depth's own size, at half its size
// and at a fraction of it (full target quads, uv 0 to 1: each row of spans
// one v, the taps at about one, two and four texels a pixel), and by the
// slanted quad and triangle: the span kernel gives the pixel kernel's bytes.
TEST_F(RasterSpanTest, DepthTapsOfFullScreenPassesGiveTheBytesOfTheirSamples) {
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 71;
  const std::uint32_t sizes[][2] = {{kW, kH}, {2 * kW, 2 * kH}, {4 * kW + 3, 4 * kH + 1}, {kW - 2, kH + 3}};
  SamplerState* state = sampler(kFilterMinMagMipLinear, kAddressClamp);
  for (const auto& size : sizes) {
    const std::vector<std::uint8_t> data = texels(size[0], size[1], kFormatR24UnormX8Typeless, false);
    ShaderResourceView* srv = depthView(size[0], size[1], data.data());
    for (const bool slanted : {false, true}) {
      SCOPED_TRACE(testing::Message() << "depth " << size[0] << " x " << size[1] << " slanted " << slanted);
      width_ = kW;
      height_ = kH;
      const std::vector<RasterVertex> vertices = slanted ? quadAndTriangle(kW, kH, 1.0f) : quad(0, 0, kW, kH);
      const std::uint64_t before = spanPixels;
      registerShaderSpanKernel(kTapsPsKernel, &tapsSpan);
      const std::vector<std::uint8_t> spans = drawTaps(srv, state, kW, kH, kFormatR32G32B32A32Float, vertices);
      const std::uint64_t spanDrawn = spanPixels - before;
      registerShaderSpanKernel(kTapsPsKernel, nullptr);
      const std::vector<std::uint8_t> pixels = drawTaps(srv, state, kW, kH, kFormatR32G32B32A32Float, vertices);
      ASSERT_FALSE(pixels.empty());
      ASSERT_EQ(spans.size(), pixels.size());
      EXPECT_GE(spanDrawn, std::uint64_t{kW} * kH);
      EXPECT_EQ(differingValues(spans, pixels, kFormatR32G32B32A32Float), 0u);
    }
  }
}

// A cell's four corner taps taken at once give the bytes of four samples:
// rows of taps one, two or more texel rows apart (and on one row where the
// cell leaves the texture), for the formats whose rows are read straight
// and, through the sampler's other paths, those that are not.
TEST_F(RasterSpanTest, CornerTapsOfSpansGiveTheBytesOfTheirSamples) {
  struct Case {
    std::uint32_t texture;
    std::uint32_t address;
    bool raw;
  };
  const Case cases[] = {
      {kFormatR16G16B16A16Float, kAddressClamp, false}, {kFormatR16G16B16A16Float, kAddressClamp, true},
      {kFormatR8G8B8A8Unorm, kAddressClamp, false},     {kFormatB8G8R8A8Unorm, kAddressClamp, false},
      {kFormatR8G8Unorm, kAddressClamp, false},         {kFormatR16G16B16A16Float, kAddressWrap, false},
  };
  // The offsets of the corners in steps (a step is 23 / 16 texel rows):
  // rows of taps 0, 0.7, 1.4 and 7.2 texel rows apart.
  const float cells[][4] = {{-0.4f, 0.6f, 0.3f, 0.3f}, {0.0f, 0.5f, 0.0f, 0.487f}, {-1.0f, 1.0f, -0.5f, 0.5f},
                            {0.25f, 0.75f, -2.0f, 3.0f}};
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 71;
  constexpr std::uint32_t kTexW = 37;
  constexpr std::uint32_t kTexH = 23;
  registerShaderKernel(kTapsPsKernel, &cornersPs);
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> data = texels(kTexW, kTexH, c.texture, c.raw);
    ShaderResourceView* srv =
        textureView(kTexW, kTexH, c.texture, data.data(), static_cast<std::uint32_t>(data.size() / kTexH));
    SamplerState* state = sampler(kFilterMinMagMipLinear, c.address);
    for (const auto& cell : cells) {
      SCOPED_TRACE(testing::Message() << "texture " << c.texture << " address " << c.address << " raw " << c.raw
                                      << " rows " << cell[2] << " to " << cell[3]);
      std::vector<RasterVertex> vertices = quadAndTriangle(kW, kH, 1.0f);
      for (RasterVertex& v : vertices) {
        v.r = cell[0];
        v.g = cell[1];
        v.b = cell[2];
        v.a = cell[3];
      }
      const std::uint64_t before = spanPixels;
      registerShaderSpanKernel(kTapsPsKernel, &cornersSpan);
      const std::vector<std::uint8_t> spans = drawTaps(srv, state, kW, kH, kFormatR32G32B32A32Float, vertices);
      const std::uint64_t spanDrawn = spanPixels - before;
      registerShaderSpanKernel(kTapsPsKernel, nullptr);
      const std::vector<std::uint8_t> pixels = drawTaps(srv, state, kW, kH, kFormatR32G32B32A32Float, vertices);
      ASSERT_FALSE(pixels.empty());
      ASSERT_EQ(spans.size(), pixels.size());
      EXPECT_GT(spanDrawn, std::uint64_t{kW} * kH);
      EXPECT_EQ(differingValues(spans, pixels, kFormatR32G32B32A32Float), 0u);
    }
  }
}

// Blocks of one texel each over a texture's rows 2 to h - 3: ordinary
// values, both zeros, the least subnormal, the largest half, a block with
// single texels a bit apart on three rows, and infinities and NaN (which
// blend to NaN).
void writeTexelBlocks(std::vector<std::uint8_t>& data, std::uint32_t w, std::uint32_t h) {
  struct Block {
    std::uint32_t from, to;  // columns
    std::uint16_t half[4];
  };
  const Block blocks[] = {{3, 30, {0x3600, 0x3A00, 0xB400, 0x3C00}}, {30, 41, {0x8000, 0x8000, 0x0000, 0x8000}},
                          {41, 54, {0x0001, 0x8001, 0x0001, 0x3C00}}, {54, 69, {0x7BFF, 0xFBFF, 0x7BFF, 0x3C00}},
                          {69, 80, {0x7C00, 0x3C00, 0x3C00, 0x3C00}}, {80, 91, {0x7E00, 0x3C00, 0x3C00, 0x3C00}},
                          {91, 128, {0x3555, 0x2AAA, 0x3000, 0x3C00}}};
  for (const Block& b : blocks) {
    for (std::uint32_t y = 2; y + 2 < h; ++y) {
      for (std::uint32_t x = b.from; x < b.to && x < w; ++x) std::memcpy(&data[(y * w + x) * 8], b.half, 8);
    }
  }
  for (const auto& [x, y, channel] : {std::array<std::uint32_t, 3>{100, 10, 0}, {106, 11, 3}, {113, 12, 1}}) {
    data[(y * w + x) * 8 + channel * 2] ^= 1u;
  }
}

// Corner taps half a texel either side of the pixel's centre over a 16-bit
// float texture as wide as the target (each pixel's taps a texel on from
// the last's, the second column's a texel on from the first's, or some
// texels on as a box blur's), on rows of taps one and two rows apart and on
// one row: a full-target quad (spans of whole tiles, clamped at the edges)
// and a slanted triangle over it (spans of odd lengths) give the bytes of
// four samples, also where the span asks which pixels' taps are one value
// (over blocks of one texel: with the corners a texel apart many are, and
// theirs are that value), and the source's box sums of the four are theirs
// (the spans not clamped at an edge are made so).
TEST_F(RasterSpanTest, CornerTapsATexelApartAtATexelAPixelGiveTheBytesOfTheirSamples) {
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 37;
  width_ = kW;
  height_ = kH;
  // The offsets in steps of half a texel (u) and of rows (v).
  const float half = 0.5f / static_cast<float>(kW) / kStep;
  const float row = 1.0f / static_cast<float>(kH) / kStep;
  // (The last two: a box blur's taps, the sets 2.124 and 14.868 texels
  // apart, the rows apart and near.)
  const float cells[][4] = {{-half, half, -0.5f * row, 0.5f * row},
                            {-half, half, 0.1f * row, 0.2f * row},
                            {-half, half, -1.2f * row, 1.3f * row},
                            {-2.124f * half, 2.124f * half, -1.062f * row, 1.062f * row},
                            {-14.868f * half, 14.868f * half, -0.3f * row, 0.6f * row}};
  SamplerState* state = sampler(kFilterMinMagMipLinear, kAddressClamp);
  registerShaderKernel(kTapsPsKernel, &cornersPs);
  // uv of a point of the target: a third of a texel off its texel's centre.
  const auto uvAt = [&](double x, double y, float* u, float* v) {
    *u = static_cast<float>((x + 0.33) / kW);
    *v = static_cast<float>((y + 0.33) / kH);
  };
  for (const int kind : {0, 1, 2}) {  // texels, raw texels, blocks
    std::vector<std::uint8_t> data = texels(kW, kH, kFormatR16G16B16A16Float, kind == 1);
    if (kind == 2) writeTexelBlocks(data, kW, kH);
    ShaderResourceView* srv = textureView(kW, kH, kFormatR16G16B16A16Float, data.data(), kW * 8);
    for (const auto& cell : cells) {
      // (The second kernel's draws at another depth: the stand-in leaves
      // out a draw whose work's signature its target already bears.)
      for (const ShaderSpanKernel span : {&cornersSpan, &alikeCornersSpan, &summedCornersSpan}) {
        SCOPED_TRACE(testing::Message() << "texels " << kind << " rows " << cell[2] / row << " to " << cell[3] / row
                                        << " asking " << (span == &alikeCornersSpan) << " summing "
                                        << (span == &summedCornersSpan));
        const float z = span == &cornersSpan ? 0.5f : span == &alikeCornersSpan ? 0.25f : 0.125f;
        std::vector<RasterVertex> vertices;
        const double corners[][2] = {{0, 0}, {kW, 0}, {0, kH}, {kW, 0}, {kW, kH}, {0, kH}, {3.3, 2.7}, {127.6, 30.1},
                                     {40.2, 35.9}};
        for (const auto& c : corners) {
          float u = 0.0f;
          float v = 0.0f;
          uvAt(c[0], c[1], &u, &v);
          vertices.push_back(at(c[0], c[1], z, cell, u, v));
        }
        const std::uint64_t before = spanPixels;
        const std::uint64_t alikeBefore = alikePixels;
        const std::uint64_t summedBefore = summedPixels;
        const std::uint64_t differingBefore = summedDiffering;
        registerShaderSpanKernel(kTapsPsKernel, span);
        const std::vector<std::uint8_t> spans = drawTaps(srv, state, kW, kH, kFormatR32G32B32A32Float, vertices);
        registerShaderSpanKernel(kTapsPsKernel, nullptr);
        EXPECT_GT(spanPixels - before, std::uint64_t{kW} * kH);
        if (span == &alikeCornersSpan && kind == 2 && cell[1] == half) {
          EXPECT_GT(alikePixels - alikeBefore, std::uint64_t{kW} * kH / 4);
        }
        if (span == &summedCornersSpan) {
          EXPECT_GT(summedPixels - summedBefore, std::uint64_t{kW} * kH / 8);
          EXPECT_EQ(summedDiffering - differingBefore, 0u);
        }
        const std::vector<std::uint8_t> pixels = drawTaps(srv, state, kW, kH, kFormatR32G32B32A32Float, vertices);
        ASSERT_FALSE(pixels.empty());
        ASSERT_EQ(spans.size(), pixels.size());
        EXPECT_EQ(differingValues(spans, pixels, kFormatR32G32B32A32Float), 0u);
      }
    }
  }
}

// A full-target quad over 16-bit float textures as wide as the target, about
// twice as wide, about half, a quarter and an eighth as wide, a third of a
// texel off: spans whose pixels each take the texel after the last one's,
// every other one, or one texel for several, with clamped taps at the edges.
TEST_F(RasterSpanTest, FullTargetSpansOfHalfFloatTexturesDrawTheBytesOfThePixelKernel) {
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 37;
  const std::uint32_t widths[] = {kW, 2 * kW + 1, kW / 2, kW / 4, kW / 8};
  SamplerState* state = sampler(kFilterMinMagMipLinear, kAddressClamp);
  width_ = kW;
  height_ = kH;
  for (const std::uint32_t texW : widths) {
    for (const bool raw : {false, true}) {
      SCOPED_TRACE(testing::Message() << "texture width " << texW << " raw " << raw);
      const std::vector<std::uint8_t> data = texels(texW, kH, kFormatR16G16B16A16Float, raw);
      ShaderResourceView* srv = textureView(texW, kH, kFormatR16G16B16A16Float, data.data(), texW * 8);
      std::vector<RasterVertex> vertices = quad(0, 0, kW, kH);
      for (RasterVertex& v : vertices) {
        v.u += 0.33f / static_cast<float>(texW);
        v.v += 0.33f / static_cast<float>(kH);
      }
      registerShaderSpanKernel(kTapsPsKernel, &tapsSpan);
      const std::vector<std::uint8_t> spans = drawTaps(srv, state, kW, kH, kFormatR32G32B32A32Float, vertices);
      registerShaderSpanKernel(kTapsPsKernel, nullptr);
      const std::vector<std::uint8_t> pixels = drawTaps(srv, state, kW, kH, kFormatR32G32B32A32Float, vertices);
      ASSERT_EQ(spans.size(), pixels.size());
      std::size_t differ = 0;
      for (std::size_t i = 0; i + 4 <= spans.size(); i += 4) {
        float a = 0.0f;
        float b = 0.0f;
        std::memcpy(&a, &spans[i], 4);
        std::memcpy(&b, &pixels[i], 4);
        if (std::isnan(a) && std::isnan(b)) continue;
        differ += std::memcmp(&a, &b, 4) != 0 ? 1 : 0;
      }
      EXPECT_EQ(differ, 0u);
    }
  }
}

// Triangles in perspective over a depth target take the span kernel: the
// pixels behind what the target holds are left out of its spans, and the
// colours and depths are those the pixel kernel writes, for each depth
// function (the front triangle drawn again at its own depth, with other
// colours: the functions that pass on equal depths show it).
TEST_F(RasterSpanTest, PerspectiveAndDepthTestedSpansDrawTheBytesOfThePixelKernel) {
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 71;
  const std::vector<std::uint8_t> data = texels(37, 23, kFormatR8G8B8A8Unorm, false);
  ShaderResourceView* srv = textureView(37, 23, kFormatR8G8B8A8Unorm, data.data(), 37 * 4);
  SamplerState* linear = sampler(kFilterMinMagMipLinear, kAddressWrap);
  width_ = kW;
  height_ = kH;
  // In front: a triangle at depth 0.4; then a quad leaning from 0.1 to 0.7
  // in perspective (w 1 to 3), partly behind it.
  std::vector<RasterVertex> vertices = {at(10.5, 3.2, 0.4f), at(120.7, 20.3, 0.4f), at(30.1, 66.6, 0.4f)};
  std::vector<RasterVertex> leaning = quad(0, 0, kW, kH);
  for (std::size_t i = 0; i < leaning.size(); ++i) {
    RasterVertex& v = leaning[i];
    const float w = 1.0f + 2.0f * v.u;
    v.z = 0.1f + 0.6f * v.u;
    v.u = v.u * 2.5f - 0.3f;
    v.x *= w;
    v.y *= w;
    v.z *= w;
    v.w = w;
  }
  vertices.insert(vertices.end(), leaning.begin(), leaning.end());
  for (std::size_t i = 0; i < 3; ++i) {
    RasterVertex again = vertices[i];
    again.u += 0.25f;
    vertices.push_back(again);
  }
  DepthStencilState* state = nullptr;
  // Cleared to the far end, or to the near one for the functions that pass
  // farther depths: either way the draws pass, fail and meet equal depths.
  float cleared = 1.0f;
  ShaderSpanKernel spanKernel = &tapsSpan;
  const auto draw = [&](bool spans, std::vector<std::uint8_t>* depthBytes) {
    registerShaderSpanKernel(kTapsPsKernel, spans ? spanKernel : nullptr);
    Texture2D* depth = nullptr;
    DepthStencilView* dsv = own(makeDepthTarget(kW, kH, &depth));
    own(depth);
    bindTarget(kW, kH, kFormatR32G32B32A32Float, dsv);
    // A stencil value the depth writes keep.
    context_->clearDepthStencilView(dsv, kClearDepth | kClearStencil, cleared, 0x5A);
    context_->omSetDepthStencilState(state, 0);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &linear);
    drawVertices(vertices, kTopologyTriangleList, tapsPs_);
    *depthBytes = readSubresource(depth, 0);
    return readSubresource(target_, 0);
  };
  for (const std::uint32_t func : {kComparisonLessEqual, kComparisonEqual, kComparisonGreater, kComparisonNotEqual,
                                   kComparisonGreaterEqual, kComparisonNever, kComparisonAlways}) {
    SCOPED_TRACE(testing::Message() << "depth function " << func);
    DepthStencilDesc desc;
    desc.depthFunc = func;
    cleared = func == kComparisonGreater || func == kComparisonGreaterEqual ? 0.0f : 1.0f;
    ASSERT_EQ(device_->createDepthStencilState(desc, &state), kOk);
    own(state);
    std::vector<std::uint8_t> spanDepth;
    std::vector<std::uint8_t> pixelDepth;
    const std::vector<std::uint8_t> spans = draw(true, &spanDepth);
    const std::vector<std::uint8_t> pixels = draw(false, &pixelDepth);
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(spans == pixels);
    EXPECT_TRUE(spanDepth == pixelDepth);
  }
  // The default state (less): what each draw kept.
  state = nullptr;
  cleared = 1.0f;
  std::vector<std::uint8_t> spanDepth;
  std::vector<std::uint8_t> pixelDepth;
  const std::uint64_t before = spanPixels;
  const std::vector<std::uint8_t> spans = draw(true, &spanDepth);
  const std::uint64_t spanDrawn = spanPixels - before;
  const std::vector<std::uint8_t> pixels = draw(false, &pixelDepth);
  ASSERT_FALSE(pixels.empty());
  // Every pixel once, but those of the quad behind the triangle.
  EXPECT_GT(spanDrawn, std::uint64_t{kW} * kH / 2);
  EXPECT_LT(spanDrawn, std::uint64_t{kW} * kH * 3 / 2);
  EXPECT_TRUE(spans == pixels);
  EXPECT_TRUE(spanDepth == pixelDepth);
  // The depths written vary across the quad, and the triangle's stayed;
  // every stencil byte kept its value.
  EXPECT_NE(std::memcmp(&spanDepth[0], &spanDepth[(kW - 4) * 4], 3), 0);
  for (std::size_t i = 3; i < spanDepth.size(); i += 4) ASSERT_EQ(spanDepth[i], 0x5A) << i / 4;

  // A span kernel that leaves the position unread and writes its outputs
  // whole (as its traits say) gets the depths its test needs all the same:
  // the bytes and depths of its pixel kernel, in both kinds of triangle.
  KernelTraits unplaced;
  unplaced.spanPositionUnread = true;
  unplaced.spanWritesOutputs = true;
  registerShaderKernelTraits(kTapsPsKernel, unplaced);
  registerShaderKernel(kTapsPsKernel, &tapsUnplacedPs);
  spanKernel = &tapsUnplacedSpan;
  const std::vector<std::uint8_t> unplacedSpans = draw(true, &spanDepth);
  const std::vector<std::uint8_t> unplacedPixels = draw(false, &pixelDepth);
  registerShaderKernelTraits(kTapsPsKernel, KernelTraits{});
  ASSERT_FALSE(unplacedPixels.empty());
  EXPECT_TRUE(unplacedSpans == unplacedPixels);
  EXPECT_TRUE(spanDepth == pixelDepth);
  EXPECT_FALSE(unplacedSpans == spans);
}

// A span kernel that writes part of its outputs finds the rest zero, as
// the pixel kernel does, whatever the spans before it wrote there.
TEST_F(RasterSpanTest, OutputsASpanKernelLeavesUnwrittenAreZero) {
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 71;
  const std::vector<std::uint8_t> data = texels(37, 23, kFormatR8G8B8A8Unorm, false);
  ShaderResourceView* srv = textureView(37, 23, kFormatR8G8B8A8Unorm, data.data(), 37 * 4);
  SamplerState* linear = sampler(kFilterMinMagMipLinear, kAddressWrap);
  const auto draw = [&](ShaderSpanKernel span, float repeats = 1.0f) {
    registerShaderSpanKernel(kTapsPsKernel, span);
    return drawTaps(srv, linear, kW, kH, kFormatR32G32B32A32Float, quadAndTriangle(kW, kH, repeats));
  };
  // Every output's four components written first, by the whole taps (other
  // work: the draws after it are not taken for a repeat of it).
  const std::vector<std::uint8_t> whole = draw(&tapsSpan, 2.0f);
  registerShaderKernel(kTapsPsKernel, &tapsRedGreenPs);
  const std::vector<std::uint8_t> spans = draw(&tapsRedGreenSpan);
  const std::vector<std::uint8_t> pixels = draw(nullptr);
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(spans == pixels);
  EXPECT_FALSE(whole.empty());
}

// Spans blended into 8-bit and 16-bit float targets (the common blends,
// written a span at a time) give the bytes of the pixel kernel's quads.
// Byte for byte, except that two NaN halves of a float target count as the
// same: which NaN's sign a blend over NaNs keeps follows the order the
// compiler gave the operations (a sanitizer build differs), not a colour.
bool sameBlendedTexels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::uint32_t format) {
  if (a.size() != b.size()) return false;
  if (format != kFormatR16G16B16A16Float) return a == b;
  const auto isNan = [](std::uint16_t h) { return (h & 0x7C00u) == 0x7C00u && (h & 0x03FFu) != 0; };
  for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
    const auto ha = static_cast<std::uint16_t>(a[i] | a[i + 1] << 8);
    const auto hb = static_cast<std::uint16_t>(b[i] | b[i + 1] << 8);
    if (ha != hb && !(isNan(ha) && isNan(hb))) return false;
  }
  return true;
}

TEST_F(RasterSpanTest, BlendedSpansWriteTheBytesOfThePixelKernel) {
  struct Case {
    std::uint32_t target;
    std::uint32_t src, dest, srcAlpha, destAlpha;
    // Texels of every bit pattern (infinities and NaNs in alpha), drawn
    // twice: the second draw blends over the NaNs the first wrote.
    bool raw = false;
  };
  const Case cases[] = {
      {kFormatR8G8B8A8Unorm, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendZero, kBlendOne},
      {kFormatB8G8R8A8Unorm, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendZero},
      {kFormatR16G16B16A16Float, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendZero, kBlendOne},
      {kFormatR16G16B16A16Float, kBlendSrcAlpha, kBlendOne, kBlendZero, kBlendOne},
      {kFormatR8G8B8A8Unorm, kBlendSrcAlpha, kBlendOne, kBlendOne, kBlendInvSrcAlpha},
      {kFormatR16G16B16A16Float, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendInvSrcAlpha, true},
      {kFormatB8G8R8A8Unorm, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendZero, true},
      {kFormatB8G8R8A8Unorm, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendSrcAlpha, kBlendInvSrcAlpha},
  };
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 71;
  const std::vector<std::uint8_t> data = texels(37, 23, kFormatR16G16B16A16Float, false);
  ShaderResourceView* plain = textureView(37, 23, kFormatR16G16B16A16Float, data.data(), 37 * 8);
  const std::vector<std::uint8_t> rawData = texels(37, 23, kFormatR16G16B16A16Float, true);
  ShaderResourceView* raw = textureView(37, 23, kFormatR16G16B16A16Float, rawData.data(), 37 * 8);
  SamplerState* linear = sampler(kFilterMinMagMipLinear, kAddressClamp);
  width_ = kW;
  height_ = kH;
  std::vector<RasterVertex> vertices = quad(0, 0, kW, kH);
  const float under[4] = {0.3f, 0.6f, 0.9f, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << " blend " << c.src << " " << c.dest << " alpha "
                                    << c.srcAlpha << " " << c.destAlpha);
    BlendDesc bd;
    bd.renderTarget[0] = RenderTargetBlendDesc{true, c.src, c.dest, kBlendOpAdd, c.srcAlpha, c.destAlpha, kBlendOpAdd, 0xF};
    BlendState* blend = nullptr;
    ASSERT_EQ(device_->createBlendState(bd, &blend), kOk);
    own(blend);
    const auto draw = [&](bool spans) {
      registerShaderSpanKernel(kTapsPsKernel, spans ? &tapsSpan : nullptr);
      bindTarget(kW, kH, c.target, nullptr, under);
      context_->omSetBlendState(blend, nullptr, 0xFFFFFFFFu);
      ShaderResourceView* srv = c.raw ? raw : plain;
      context_->psSetShaderResources(0, 1, &srv);
      context_->psSetSamplers(0, 1, &linear);
      for (int pass = 0; pass < (c.raw ? 2 : 1); ++pass) drawVertices(vertices, kTopologyTriangleList, tapsPs_);
      context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
      return readSubresource(target_, 0);
    };
    const std::uint64_t before = spanPixels;
    const std::vector<std::uint8_t> spans = draw(true);
    EXPECT_EQ(spanPixels - before, std::uint64_t{kW} * kH * (c.raw ? 2 : 1));
    const std::vector<std::uint8_t> pixels = draw(false);
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(sameBlendedTexels(spans, pixels, c.target));
  }
}

// A span kernel that discards some of its pixels leaves them as the
// target and the depth target held, as the pixel kernel does, and an
// occlusion query counts only the pixels kept.
TEST_F(RasterSpanTest, DiscardedSpanPixelsLeaveTheTargetsAsThePixelKernelDoes) {
  constexpr std::uint32_t kW = 131;
  constexpr std::uint32_t kH = 71;
  const std::vector<std::uint8_t> data = texels(37, 23, kFormatR16G16B16A16Float, false);
  ShaderResourceView* srv = textureView(37, 23, kFormatR16G16B16A16Float, data.data(), 37 * 8);
  SamplerState* linear = sampler(kFilterMinMagMipLinear, kAddressClamp);
  width_ = kW;
  height_ = kH;
  std::vector<RasterVertex> vertices = quad(0, 0, kW, kH);
  for (RasterVertex& v : vertices) v.z = 0.3f;
  registerShaderKernel(kTapsPsKernel, &tapsOrDiscardPs);
  const float grey[4] = {0.5f, 0.25f, 0.125f, 1.0f};
  const auto draw = [&](bool spans, std::vector<std::uint8_t>* depthBytes, std::uint64_t* samples) {
    registerShaderSpanKernel(kTapsPsKernel, spans ? &tapsOrDiscardSpan : nullptr);
    Texture2D* depth = nullptr;
    DepthStencilView* dsv = own(makeDepthTarget(kW, kH, &depth));
    own(depth);
    bindTarget(kW, kH, kFormatR8G8B8A8Unorm, dsv, grey);
    context_->clearDepthStencilView(dsv, kClearDepth | kClearStencil, 1.0f, 0);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &linear);
    Query* query = nullptr;
    QueryDesc qd;
    qd.query = kQueryOcclusion;
    EXPECT_EQ(device_->createQuery(qd, &query), kOk);
    own(query);
    context_->begin(query);
    drawVertices(vertices, kTopologyTriangleList, tapsPs_);
    context_->end(query);
    EXPECT_EQ(context_->getData(query, samples, sizeof(*samples), 0), kOk);
    *depthBytes = readSubresource(depth, 0);
    return readSubresource(target_, 0);
  };
  std::vector<std::uint8_t> spanDepth;
  std::vector<std::uint8_t> pixelDepth;
  std::uint64_t spanSamples = 0;
  std::uint64_t pixelSamples = 0;
  const std::uint64_t before = spanPixels;
  const std::vector<std::uint8_t> spans = draw(true, &spanDepth, &spanSamples);
  EXPECT_EQ(spanPixels - before, std::uint64_t{kW} * kH);
  const std::vector<std::uint8_t> pixels = draw(false, &pixelDepth, &pixelSamples);
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(spans == pixels);
  EXPECT_TRUE(spanDepth == pixelDepth);
  EXPECT_EQ(spanSamples, pixelSamples);
  // Some pixels of the target were kept and some discarded.
  EXPECT_GT(pixelSamples, 0u);
  EXPECT_LT(pixelSamples, std::uint64_t{kW} * kH);
  registerShaderKernel(kTapsPsKernel, &tapsPs);
}

// The scene's texturePs span kernel, counted, for the targets' span writers.
void texturePsSpan(KernelSpanIo& io) {
  ovn::test::texturePsSpan(io);
  spanPixels += io.count;
}

float fromBits(std::uint32_t bits) {
  float f = 0.0f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Every channel of a 16-bit float target (RGBA and R) as
// codec::halfFromFloat encodes it, pixel after pixel and through the span
// writers: halves, values between two (rounded to even), subnormals,
// overflow, infinities, NaNs with and without payloads, signed zeros.
TEST_F(RasterSpanTest, HalfFloatTargetsWriteAsTheCodecDoes) {
  std::vector<float> values;
  for (std::uint32_t h = 0; h < 0x10000; h += 7) {
    const float f = codec::floatFromHalf(h);
    values.push_back(f);
    values.push_back(std::nextafter(f, std::numeric_limits<float>::infinity()));
    values.push_back(f * 1.00048828125f);  // half an ulp of a half up
  }
  for (float f : {0.0f, -0.0f, 65504.0f, 65519.99f, 65520.0f, 1e30f, -1e30f, 5.96e-8f, 2.98e-8f, 2.99e-8f, 1e-30f,
                  std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                  fromBits(0x7F800001u), fromBits(0x7FC12345u), fromBits(0xFFA00000u), fromBits(0xFFFFFFFFu)}) {
    values.push_back(f);
  }
  // One value a pixel too, so that the R target sees every value.
  const std::size_t each = values.size();
  for (std::size_t i = 0; i < each; ++i) {
    for (int k = 0; k < 4; ++k) values.push_back(values[i]);
  }
  constexpr std::uint32_t kSize = 250;  // rows end inside a span
  values.resize(((values.size() + 4 * kSize - 1) / (4 * kSize)) * 4 * kSize, 0.5f);
  const auto rows = static_cast<std::uint32_t>(values.size() / (4 * kSize));
  width_ = kSize;
  height_ = rows;
  ShaderResourceView* source = textureView(kSize, rows, kFormatR32G32B32A32Float, values.data(), kSize * 16);
  SamplerState* point = sampler(kFilterMinMagMipPoint);
  for (const std::uint32_t format : {kFormatR16G16B16A16Float, kFormatR16Float}) {
    for (const bool spans : {false, true}) {
      SCOPED_TRACE(testing::Message() << "format " << format << " spans " << spans);
      registerShaderSpanKernel(kTexturePsKernel, spans ? &texturePsSpan : nullptr);
      const std::uint64_t before = spanPixels;
      bindTarget(kSize, rows, format);
      context_->psSetShaderResources(0, 1, &source);
      context_->psSetSamplers(0, 1, &point);
      drawVertices(quad(0, 0, kSize, rows), kTopologyTriangleList, texturePs_);
      registerShaderSpanKernel(kTexturePsKernel, nullptr);
      EXPECT_EQ(spanPixels - before, spans ? std::uint64_t{kSize} * rows : 0u);
      const std::vector<std::uint8_t> bytes = readSubresource(target_, 0);
      std::uint32_t pitch = 0;
      subresourcePitches(target_, 0, &pitch, nullptr);
      ASSERT_FALSE(bytes.empty());
      const std::uint32_t channels = format == kFormatR16Float ? 1 : 4;
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i % 4 >= channels) continue;
        const std::size_t pixel = i / 4;
        std::uint16_t written = 0;
        std::memcpy(&written, &bytes[(pixel / kSize) * pitch + (pixel % kSize) * channels * 2 + (i % 4) * 2], 2);
        ASSERT_EQ(written, codec::halfFromFloat(values[i])) << "value " << i << " " << values[i];
      }
    }
  }
}

// A 2D texture of one level held in memory, sampled straight through the
// sampler's functions (no device): the texels and the slot that reads them.
class HeldTexture {
public:
  HeldTexture(std::uint32_t w, std::uint32_t h, std::uint32_t format, std::uint32_t address, bool raw = false)
      : bytes_(texels(w, h, format, raw)) {
    const std::uint32_t pitch = static_cast<std::uint32_t>(bytes_.size() / h);
    core_.format = format;
    core_.width = w;
    core_.height = h;
    core_.layouts.push_back(impl::SubresourceLayout{0, w, h, 1, pitch, h, pitch * h, bytes_.size()});
    slot_.bytes = bytes_.data();
    slot_.core = &core_;
    slot_.format = format;
    slot_.texelBytes = pitch / w;
    slot_.viewDimension = kSrvDimensionTexture2D;
    slot_.baseWidth = static_cast<float>(w);
    slot_.baseHeight = static_cast<float>(h);
    slot_.sampler.addressU = slot_.sampler.addressV = slot_.sampler.addressW = address;
    impl::prepareTextureSlot(slot_);
  }
  const impl::TextureSlot& slot() const { return slot_; }
  // Other texels of the same size in place (a later draw's contents).
  void rewrite(const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(bytes.size(), bytes_.size());
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
  }

private:
  struct Core final : impl::ResourceCore {
    Resource* asResource() override { return nullptr; }
  };
  std::vector<std::uint8_t> bytes_;
  Core core_;
  impl::TextureSlot slot_;
};

// Whether a tap holds the bits of a sample's four channels, with every NaN
// alike: which of two NaN texels a filter's sum keeps is the compiler's
// choice of operand order (a clang build keeps the other one), not a colour.
bool sameChannels(__m128 sample, const KernelFloat4& tap) {
  alignas(16) float want[4];
  _mm_store_ps(want, sample);
  float got[4];
  std::memcpy(got, &tap, sizeof got);
  bool same = true;
  for (int k = 0; k < 4; ++k) {
    same = same && ((std::isnan(want[k]) && std::isnan(got[k])) || std::memcmp(&want[k], &got[k], 4) == 0);
  }
  return same;
}

// How many of taps[0 .. count) differ in their bits from the sampler's own
// sample of the slot at (u[i], v[i]) (sameChannels).
std::uint32_t differingSamples(const impl::TextureSlot& t, const float* u, const float* v, std::uint32_t count,
                               const KernelFloat4* taps) {
  std::uint32_t differ = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const __m128 sample = impl::sampleTexture(t, u[i], v[i], 0.0f, std::numeric_limits<float>::quiet_NaN());
    differ += sameChannels(sample, taps[i]) ? 0u : 1u;
  }
  return differ;
}

// Coordinates whose place in texels (less half a texel) lies on a whole
// number, an ulp either side of it and three ulps above, at 0 and 1, far
// outside the texture (within and past 2^21 texels, past 1e9), not finite,
// and of every sign of zero and tiny value: the span's steps along each
// axis (of eight coordinates at a time, and their last four) are the
// sampler's, through a texture of each size and each span length.
TEST(RasterSpanSteps, CoordinatesOnAndAboutTexelEdgesAndFarOutsideStepAsTheSamplerSteps) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const std::uint32_t size : {7u, 200u, 1600u}) {
    std::vector<float> edge;
    const float n = static_cast<float>(size);
    for (const float texel : {0.0f, 1.0f, 3.0f, n - 2.0f, n - 1.0f, n, -1.0f, -2.0f, 2.0f * n + 1.0f}) {
      const float c = (texel + 0.5f) / n;
      edge.insert(edge.end(), {c, std::nextafter(c, inf), std::nextafter(c, -inf),
                               std::nextafter(std::nextafter(std::nextafter(c, inf), inf), inf)});
    }
    const float far = 2097152.0f / n;  // 2^21 texels
    edge.insert(edge.end(), {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 2.0f), 1e-40f, -1e-40f, 1e-30f, far,
                             std::nextafter(far, inf), -far, std::nextafter(-far, -inf), 4194304.5f / n, 1e5f, -1e5f,
                             1e9f / n, 2e9f / n, -3e9f / n, 1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                             0.4999f / n, 0.5001f / n});
    ASSERT_LE(edge.size(), kKernelSpanPixels);
    const float inside[] = {0.3f, 0.71f};
    const auto rows = std::make_unique<impl::SpanRows>();
    for (const std::uint32_t format : {kFormatR16G16B16A16Float, kFormatR8G8Unorm}) {
      const HeldTexture texture(size, size, format, kAddressClamp);
      for (const std::uint32_t count : {static_cast<std::uint32_t>(edge.size()), 61u, 16u, 13u}) {
        for (const bool acrossU : {true, false}) {
          SCOPED_TRACE(testing::Message() << "size " << size << " format " << format << " count " << count
                                          << (acrossU ? " along u" : " along v"));
          // Along u on one row; along v over one column (the pixels' rows).
          std::vector<float> u(count);
          std::vector<float> v(count);
          for (std::uint32_t i = 0; i < count; ++i) {
            const float c = edge[(i * 7) % edge.size()];
            u[i] = acrossU ? c : inside[0];
            v[i] = acrossU ? inside[1] : c;
          }
          std::vector<KernelFloat4> taps(count);
          impl::sampleTextureSpan(texture.slot(), u.data(), v.data(), count, taps.data(), *rows);
          EXPECT_EQ(differingSamples(texture.slot(), u.data(), v.data(), count, taps.data()), 0u);
        }
      }
    }
  }
}

// Taps of several textures at the same coordinates, taken together, are
// each texture's own samples: textures of one size (the steps made for the
// first serve the others) in each format and of other heights, widths and
// address modes (wrapped ones inside the texture and across its seam), over
// spans of one row (a full-screen pass's) and of leaning coordinates, of
// every length up to and past a kernel span.
TEST(RasterSpanSteps, TapsOfSeveralTexturesAtOnePlaceAreEachTexturesSamples) {
  const HeldTexture textures[] = {
      {200, 112, kFormatR16G16B16A16Float, kAddressClamp},
      {400, 225, kFormatR16G16B16A16Float, kAddressClamp, true},
      {200, 112, kFormatR16G16B16A16Float, kAddressClamp, true},
      {200, 113, kFormatR16G16B16A16Float, kAddressClamp},
      {200, 112, kFormatR8G8Unorm, kAddressClamp},
      {200, 112, kFormatR8G8B8A8Unorm, kAddressClamp},
      {200, 112, kFormatR16G16B16A16Float, kAddressWrap},
      {1600, 900, kFormatR16G16B16A16Float, kAddressClamp},
      {1600, 900, kFormatR16G16B16A16Float, kAddressWrap, true},
      {200, 112, kFormatR8G8B8A8Unorm, kAddressWrap},
  };
  constexpr std::uint32_t kSlots = sizeof textures / sizeof textures[0];
  const impl::TextureSlot* slots[kSlots];
  for (std::uint32_t k = 0; k < kSlots; ++k) slots[k] = &textures[k].slot();
  const auto rows = std::make_unique<impl::SpanRows>();
  for (const std::uint32_t count : {1u, 7u, 64u, 100u}) {
    for (const bool leaning : {false, true}) {
      for (const float x0 : {0.0f, 0.37f, 0.98f}) {
        SCOPED_TRACE(testing::Message() << "count " << count << " leaning " << leaning << " from " << x0);
        std::vector<float> u(count);
        std::vector<float> v(count);
        for (std::uint32_t i = 0; i < count; ++i) {
          u[i] = x0 + (static_cast<float>(i) + 0.5f) / 1600.0f;
          v[i] = leaning ? 0.2f + static_cast<float>(i) * 0.013f : 0.4391f;
        }
        std::vector<std::vector<KernelFloat4>> taps(kSlots, std::vector<KernelFloat4>(count));
        KernelFloat4* out[kSlots];
        for (std::uint32_t k = 0; k < kSlots; ++k) out[k] = taps[k].data();
        impl::sampleTextureSpans(slots, kSlots, u.data(), v.data(), count, out, *rows);
        for (std::uint32_t k = 0; k < kSlots; ++k) {
          EXPECT_EQ(differingSamples(*slots[k], u.data(), v.data(), count, out[k]), 0u) << "slot " << k;
        }
      }
    }
  }
}

// A span's depth taps read one channel alone: along one row of a clamped
// depth texture at its texels' centres (a pass over a target of its size,
// from the row's start or ending past its last texel), each tap's x is the
// sampler's, with the stencil's bits set under every code. Between the
// centres, between two rows, down a slant and wrapped, the source says it
// does not read them so and writes nothing.
TEST(RasterSpanSteps, DepthSpansReadOneChannelAtTexelCentresAsTheSamplerReadsThem) {
  const HeldTexture clamped{1600, 900, kFormatR24UnormX8Typeless, kAddressClamp};
  const HeldTexture wrapped{1600, 900, kFormatR24UnormX8Typeless, kAddressWrap};
  struct Shape {
    const char* name;
    float x0;   // the first tap, in texels
    float du;   // texels a pixel
    float row;  // texels down (at a centre: a whole number)
    bool leaning;
    bool wrap;
    int reads;  // 1 read alone, 0 not, -1 either
  };
  const Shape shapes[] = {
      {"centres from the row's start", 0.0f, 1.0f, 0.0f, false, false, 1},
      {"centres of a middle row", 700.0f, 1.0f, 451.0f, false, false, 1},
      {"centres past the row's end", 1570.0f, 1.0f, 899.0f, false, false, -1},
      {"between centres", 700.3f, 1.0f, 451.0f, false, false, 0},
      {"half a texel a pixel", 700.0f, 0.5f, 451.0f, false, false, 0},
      {"between two rows", 700.0f, 1.0f, 451.25f, false, false, 0},
      {"down a slant", 700.0f, 1.0f, 451.0f, true, false, 0},
      {"wrapped", 700.0f, 1.0f, 451.0f, false, true, 0},
  };
  const auto rows = std::make_unique<impl::SpanRows>();
  std::uint32_t alone = 0;
  for (const Shape& shape : shapes) {
    for (const std::uint32_t count : {1u, 7u, 64u}) {
      SCOPED_TRACE(testing::Message() << shape.name << ", " << count << " pixels");
      const impl::TextureSlot& t = shape.wrap ? wrapped.slot() : clamped.slot();
      std::vector<float> u(count);
      std::vector<float> v(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        u[i] = (shape.x0 + static_cast<float>(i) * shape.du + 0.5f) / 1600.0f;
        v[i] = (shape.row + (shape.leaning ? static_cast<float>(i) : 0.0f) + 0.5f) / 900.0f;
      }
      std::vector<float> out(count, -7.0f);
      const bool read = impl::sampleTextureSpanFirstChannel(t, u.data(), v.data(), count, out.data(), *rows);
      // (A span of one pixel at a centre is a row of centres.)
      const bool one = count == 1 && !shape.wrap && shape.x0 == std::floor(shape.x0) && shape.row == std::floor(shape.row);
      const int reads = one && shape.reads == 0 ? 1 : shape.reads;
      if (reads >= 0) {
        EXPECT_EQ(read, reads == 1);
      }
      std::uint32_t differ = 0;
      for (std::uint32_t i = 0; i < count; ++i) {
        alignas(16) float want[4];
        _mm_store_ps(want, impl::sampleTexture(t, u[i], v[i], 0.0f, std::numeric_limits<float>::quiet_NaN()));
        // (Not read: left as it was.)
        differ += (read ? std::memcmp(&want[0], &out[i], 4) == 0 : out[i] == -7.0f) ? 0u : 1u;
      }
      EXPECT_EQ(differ, 0u);
      alone += read ? 1u : 0u;
    }
  }
  EXPECT_GE(alone, 6u);
}

// Spans of a full-screen pass row after row down the screen, over 16-bit
// float textures magnified eight times (the rows of eight spans read the
// same two texel rows), at a texel a pixel and a little under (each span's
// upper row the last one's lower): every span's taps are its samples,
// with two textures of one size and other texels taken at the same steps,
// taps of other coordinates between the rows, and once the textures' texels
// change for a new tile's draw, the new ones.
TEST(RasterSpanSteps, RowsOfSpansDownAPassAreEachRowsSamples) {
  HeldTexture textures[] = {
      {200, 112, kFormatR16G16B16A16Float, kAddressClamp},
      {200, 112, kFormatR16G16B16A16Float, kAddressClamp, true},
      {1600, 900, kFormatR16G16B16A16Float, kAddressClamp},
      {1920, 1080, kFormatR16G16B16A16Float, kAddressWrap},
  };
  constexpr std::uint32_t kSlots = sizeof textures / sizeof textures[0];
  const auto rows = std::make_unique<impl::SpanRows>();
  for (const bool changed : {false, true}) {
    if (changed) {
      textures[0].rewrite(texels(200, 112, kFormatR16G16B16A16Float, true));
      textures[3].rewrite(texels(1920, 1080, kFormatR16G16B16A16Float, true));
      rows->forget();
    }
    // (The changed texels' rows start where the others' ended: with the
    // steps and rows those kept.)
    for (std::uint32_t c = 0; c < 2; ++c) {
      const std::uint32_t count = (c == 0) != changed ? 64u : 37u;
      for (std::uint32_t row = 0; row < 20; ++row) {
        const std::uint32_t y = changed ? 899 - row : 880 + row;
        SCOPED_TRACE(testing::Message() << "changed " << changed << " count " << count << " row " << y);
        std::vector<float> u(count);
        std::vector<float> v(count, (static_cast<float>(y) + 0.5f) / 900.0f);
        for (std::uint32_t i = 0; i < count; ++i) u[i] = (1536.0f + static_cast<float>(i) + 0.5f) / 1600.0f;
        for (std::uint32_t k = 0; k < kSlots; ++k) {
          const impl::TextureSlot* slots[2] = {&textures[k].slot(), &textures[(k + 1) % kSlots].slot()};
          std::vector<KernelFloat4> taps[2] = {std::vector<KernelFloat4>(count), std::vector<KernelFloat4>(count)};
          KernelFloat4* out[2] = {taps[0].data(), taps[1].data()};
          impl::sampleTextureSpans(slots, 2, u.data(), v.data(), count, out, *rows);
          EXPECT_EQ(differingSamples(*slots[0], u.data(), v.data(), count, out[0]), 0u) << "slot " << k;
          EXPECT_EQ(differingSamples(*slots[1], u.data(), v.data(), count, out[1]), 0u) << "slot " << k + 1;
        }
        // Taps a third of a pixel over, on the same rows.
        std::vector<float> over(u);
        for (float& x : over) x += 0.33f / 1600.0f;
        std::vector<KernelFloat4> taps(count);
        impl::sampleTextureSpan(textures[y % kSlots].slot(), over.data(), v.data(), count, taps.data(), *rows);
        EXPECT_EQ(differingSamples(textures[y % kSlots].slot(), over.data(), v.data(), count, taps.data()), 0u);
      }
    }
  }
}

// Spans whose coordinates differ from ones sampled before only at one
// pixel (its last, one of the last few past a group of eight, its first),
// along u on one row or along v, more of them than the steps kept, taken
// in orders that change from row to row (the steps looked for where the
// last row's order put them, and elsewhere): every span's taps are its
// own samples, never another span's steps or rows.
TEST(RasterSpanSteps, SpansDifferingAtOnePixelFromOnesBeforeAreEachSpansSamples) {
  const HeldTexture texture(1600, 900, kFormatR16G16B16A16Float, kAddressClamp);
  const auto rows = std::make_unique<impl::SpanRows>();
  for (const std::uint32_t count : {62u, 64u, 9u, 5u}) {
    std::vector<std::uint32_t> places = {0u, count - 1, count - 2, count - 3};
    if (count > 8) places.push_back(count - 6);
    constexpr std::uint32_t kNone = ~0u;
    // (Each changed place along u, then along v; kNone: the span unchanged.)
    std::vector<std::uint32_t> sets = {kNone};
    for (const std::uint32_t at : places) sets.push_back(at);
    for (const std::uint32_t at : places) sets.push_back(at | 0x80000000u);
    ASSERT_GT(sets.size(), impl::SpanRows::kSteps);
    for (std::uint32_t row = 0; row < 6; ++row) {
      const float rowV = (300.0f + static_cast<float>(row / 2) + 0.5f) / 900.0f;
      for (std::uint32_t n = 0; n < sets.size(); ++n) {
        // Forward, backward, then by a stride of three.
        const std::size_t k = row % 3 == 0 ? n : row % 3 == 1 ? sets.size() - 1 - n : (n * 3) % sets.size();
        const std::uint32_t set = sets[k];
        std::vector<float> u(count);
        std::vector<float> v(count, rowV);
        for (std::uint32_t i = 0; i < count; ++i) u[i] = (1500.0f + static_cast<float>(i) + 0.5f) / 1600.0f;
        if (set != kNone && (set & 0x80000000u) == 0) u[set] += 1.0f / 1600.0f;
        if (set != kNone && (set & 0x80000000u) != 0) v[set & 0x7FFFFFFFu] += 1.0f / 900.0f;
        SCOPED_TRACE(testing::Message() << "count " << count << " row " << row << " set " << set);
        std::vector<KernelFloat4> taps(count);
        impl::sampleTextureSpan(texture.slot(), u.data(), v.data(), count, taps.data(), *rows);
        EXPECT_EQ(differingSamples(texture.slot(), u.data(), v.data(), count, taps.data()), 0u);
      }
    }
  }
}

// The rows of a triangle narrowing towards its far edge, span after span
// from one first coordinate over fewer pixels (and once more over all):
// every span's taps are its samples, where the longer spans' texels clamp
// at the texture's edge or leave its texels' centres and the shorter ones'
// do not, and where a span of other coordinates from the same first one
// comes between.
TEST(RasterSpanSteps, SpansNarrowingFromOneFirstCoordinateAreEachSpansSamples) {
  struct Case {
    std::uint32_t width, height, format;
    float first, step;  // u of pixel i: (first + i step) / width
  };
  const Case cases[] = {
      {1600, 900, kFormatR16G16B16A16Float, 1560.5f, 1.0f},   // centred, clamped past 39 pixels
      {1600, 900, kFormatR16G16B16A16Float, 1570.25f, 0.5f},  // magnified, clamped past 59
      {64, 64, kFormatR8G8B8A8Unorm, 40.5f, 2.0f},            // minified, clamped past 11
      {64, 64, kFormatR8G8B8A8Unorm, 50.0f, 1.0f / 11.0f},    // a HUD's texel over 11 pixels
  };
  for (const Case& c : cases) {
    const HeldTexture texture(c.width, c.height, c.format, kAddressClamp);
    const auto rows = std::make_unique<impl::SpanRows>();
    const std::uint32_t counts[] = {64, 63, 40, 39, 33, 12, 0, 11, 9, 2, 1, 64, 62};
    for (std::uint32_t row = 0; row < sizeof counts / sizeof counts[0]; ++row) {
      // (0: a span of other coordinates from the same first one.)
      const std::uint32_t count = counts[row] == 0 ? 20u : counts[row];
      const float step = counts[row] == 0 ? c.step * 1.5f : c.step;
      std::vector<float> u(count);
      std::vector<float> v(count, (static_cast<float>(row) + 0.5f) / static_cast<float>(c.height));
      for (std::uint32_t i = 0; i < count; ++i) {
        u[i] = (c.first + static_cast<float>(i) * step) / static_cast<float>(c.width);
      }
      SCOPED_TRACE(testing::Message() << "format " << c.format << " first " << c.first << " row " << row);
      std::vector<KernelFloat4> taps(count);
      impl::sampleTextureSpan(texture.slot(), u.data(), v.data(), count, taps.data(), *rows);
      EXPECT_EQ(differingSamples(texture.slot(), u.data(), v.data(), count, taps.data()), 0u);
    }
  }
}

// A HUD's small 8-bit textures drawn large (11 and 40 pixels a texel, as a
// 64 x 64 and an 8 x 8 one over a 1600 x 900 screen), span after span down
// the rows of a quad, over its clamped edges, past them and inside a
// wrapped texture: every span's taps are its samples, with the same bytes
// read as RGBA and as BGRA at the same steps and rows (two formats' codes
// kept side by side), taps of other coordinates between the rows, and once
// the texels change for a new tile's draw, the new ones.
TEST(RasterSpanSteps, RowsOfSpansOverMagnifiedEightBitTexturesAreEachRowsSamples) {
  HeldTexture textures[] = {
      {64, 64, kFormatR8G8B8A8Unorm, kAddressClamp},
      {8, 8, kFormatB8G8R8A8Unorm, kAddressClamp},
      {8, 8, kFormatR8G8B8A8Unorm, kAddressWrap},
  };
  constexpr std::uint32_t kSlots = sizeof textures / sizeof textures[0];
  const float perTexel[kSlots] = {11.1f, 40.0f, 40.0f};
  const auto codes = [](std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 2654435761u + seed) >> 13);
    return bytes;
  };
  for (std::uint32_t k = 0; k < kSlots; ++k) textures[k].rewrite(codes(k == 0 ? 64 : 8, k == 0 ? 64 : 8, k));
  // The first texture's bytes read as BGRA.
  impl::TextureSlot swapped = textures[0].slot();
  swapped.format = kFormatB8G8R8A8Unorm;
  impl::prepareTextureSlot(swapped);
  const auto rows = std::make_unique<impl::SpanRows>();
  for (const bool changed : {false, true}) {
    if (changed) {
      for (std::uint32_t k = 0; k < kSlots; ++k) textures[k].rewrite(codes(k == 0 ? 64 : 8, k == 0 ? 64 : 8, 99 + k));
      rows->forget();
    }
    // Spans at the quad's left edge, inside it, at its right edge and past it.
    for (const float x0 : {-20.0f, 300.0f, 690.0f, 2000.0f}) {
      for (std::uint32_t row = 0; row < 48; ++row) {
        for (std::uint32_t k = 0; k < kSlots; ++k) {
          const std::uint32_t count = row % 7 == 3 ? 37u : 64u;
          const float scale = 1.0f / (perTexel[k] * (k == 0 ? 64.0f : 8.0f));
          std::vector<float> u(count);
          std::vector<float> v(count, (static_cast<float>(row) + 0.5f - 6.0f) * scale + (k == 2 ? 0.6f : 0.0f));
          for (std::uint32_t i = 0; i < count; ++i) u[i] = (x0 + static_cast<float>(i) + 0.5f) * scale;
          SCOPED_TRACE(testing::Message() << "changed " << changed << " from " << x0 << " row " << row << " slot " << k);
          std::vector<KernelFloat4> taps(count);
          impl::sampleTextureSpan(textures[k].slot(), u.data(), v.data(), count, taps.data(), *rows);
          EXPECT_EQ(differingSamples(textures[k].slot(), u.data(), v.data(), count, taps.data()), 0u);
          if (k == 0) {
            impl::sampleTextureSpan(swapped, u.data(), v.data(), count, taps.data(), *rows);
            EXPECT_EQ(differingSamples(swapped, u.data(), v.data(), count, taps.data()), 0u) << "as BGRA";
          }
          // Taps a third of a pixel over, on the same rows.
          std::vector<float> over(u);
          for (float& x : over) x += 0.33f * scale;
          impl::sampleTextureSpan(textures[k].slot(), over.data(), v.data(), count, taps.data(), *rows);
          EXPECT_EQ(differingSamples(textures[k].slot(), over.data(), v.data(), count, taps.data()), 0u) << "over";
        }
      }
    }
  }
}

// A bloom's levels (one 4x, five 8x magnified, some of every kind of half)
// summed in registers over the rows of a pass, each group of taps added
// left to right and weighed: the bits of the sampler's own taps summed so
// (NaNs alike), with the rows' blends kept from span to span and forgotten
// when the texels change; a wrapped level inside its seam likewise. Taps
// that are not all magnified one-row spans read straight from half-float
// rows are not summed there: nothing is written.
TEST(RasterSpanSteps, LevelsSummedInRegistersAreTheSumsOfTheirTaps) {
  HeldTexture textures[] = {
      {400, 225, kFormatR16G16B16A16Float, kAddressClamp},       {200, 112, kFormatR16G16B16A16Float, kAddressClamp, true},
      {200, 112, kFormatR16G16B16A16Float, kAddressClamp},       {200, 112, kFormatR16G16B16A16Float, kAddressClamp, true},
      {200, 112, kFormatR16G16B16A16Float, kAddressClamp},       {200, 112, kFormatR16G16B16A16Float, kAddressClamp},
  };
  HeldTexture full(1600, 900, kFormatR16G16B16A16Float, kAddressClamp);
  HeldTexture wrapped(200, 112, kFormatR16G16B16A16Float, kAddressWrap, true);
  const auto rows = std::make_unique<impl::SpanRows>();
  const auto tap = [](const impl::TextureSlot& t, float u, float v) {
    return _mm_add_ps(_mm_setzero_ps(), impl::sampleTexture(t, u, v, 0.0f, std::numeric_limits<float>::quiet_NaN()));
  };
  // Pixels whose sums differ from the taps' (summed in the kernel's order).
  const auto differing = [&](const impl::TextureSlot* const* slots, std::uint32_t even, std::uint32_t odd, float w,
                             float scale, const std::vector<float>& u, const std::vector<float>& v,
                             const std::vector<KernelFloat4>& out) {
    std::uint32_t differ = 0;
    for (std::uint32_t i = 0; i < out.size(); ++i) {
      __m128 sum = tap(*slots[0], u[i], v[i]);
      for (std::uint32_t k = 1; k < even; ++k) sum = _mm_add_ps(sum, tap(*slots[k], u[i], v[i]));
      if (odd != 0) {
        __m128 rest = tap(*slots[even], u[i], v[i]);
        for (std::uint32_t k = even + 1; k < even + odd; ++k) rest = _mm_add_ps(rest, tap(*slots[k], u[i], v[i]));
        sum = _mm_add_ps(sum, _mm_mul_ps(rest, _mm_set1_ps(w)));
      }
      differ += sameChannels(_mm_mul_ps(sum, _mm_set1_ps(scale)), out[i]) ? 0u : 1u;
    }
    return differ;
  };
  constexpr std::uint32_t kOrder[6] = {0, 2, 4, 1, 3, 5};
  const impl::TextureSlot* slots[6];
  for (std::uint32_t k = 0; k < 6; ++k) slots[k] = &textures[kOrder[k]].slot();
  for (const bool changed : {false, true}) {
    if (changed) {
      textures[2].rewrite(texels(200, 112, kFormatR16G16B16A16Float, true));
      textures[1].rewrite(texels(200, 112, kFormatR16G16B16A16Float, false));
      rows->forget();
    }
    for (const std::uint32_t count : {64u, 37u}) {
      for (std::uint32_t row = 0; row < 12; ++row) {
        const std::uint32_t y = changed ? 899 - row : 440 + row;
        const float x0 = changed ? 64.0f : 768.0f;
        std::vector<float> u(count);
        std::vector<float> v(count, (static_cast<float>(y) + 0.5f) / 900.0f);
        for (std::uint32_t i = 0; i < count; ++i) u[i] = (x0 + static_cast<float>(i) + 0.5f) / 1600.0f;
        for (const std::uint32_t odd : {0u, 3u}) {
          SCOPED_TRACE(testing::Message() << "changed " << changed << " count " << count << " row " << y << " odd " << odd);
          const float w = odd != 0 ? 0.75f : 0.0f;
          const float scale = odd != 0 ? 1.0f / (3.0f + 3.0f * w) : 1.0f / 3.0f;
          std::vector<KernelFloat4> out(count);
          ASSERT_TRUE(impl::sampleTextureSpansSum(slots, 3, odd, w, scale, u.data(), v.data(), count, out.data(), *rows));
          EXPECT_EQ(differing(slots, 3, odd, w, scale, u, v, out), 0u);
        }
      }
    }
  }
  std::vector<float> u(64);
  std::vector<float> v(64, 0.5f);
  for (std::uint32_t i = 0; i < 64; ++i) u[i] = (768.0f + static_cast<float>(i) + 0.5f) / 1600.0f;
  const impl::TextureSlot* inside[2] = {&textures[0].slot(), &wrapped.slot()};
  std::vector<KernelFloat4> out(64);
  ASSERT_TRUE(impl::sampleTextureSpansSum(inside, 1, 1, 0.5f, 0.25f, u.data(), v.data(), 64, out.data(), *rows));
  EXPECT_EQ(differing(inside, 1, 1, 0.5f, 0.25f, u, v, out), 0u);
  // Not summed: a level read a texel a pixel, a span over several rows,
  // taps clamped at the row's last texel, a wrapped level's taps across
  // its seam.
  std::vector<float> slanted(v);
  for (std::uint32_t i = 0; i < 64; ++i) slanted[i] += static_cast<float>(i) / 900.0f;
  std::vector<float> edge(64);
  for (std::uint32_t i = 0; i < 64; ++i) edge[i] = (1536.0f + static_cast<float>(i) + 0.5f) / 1600.0f;
  const KernelFloat4 unset{-7.0f, -7.0f, -7.0f, -7.0f};
  struct Case {
    const impl::TextureSlot* second;
    const float* u;
    const float* v;
  };
  const Case cases[] = {{&full.slot(), u.data(), v.data()},
                        {&textures[1].slot(), u.data(), slanted.data()},
                        {&textures[1].slot(), edge.data(), v.data()},
                        {&wrapped.slot(), edge.data(), v.data()}};
  for (const Case& c : cases) {
    const impl::TextureSlot* pair[2] = {c.second, &textures[0].slot()};
    std::vector<KernelFloat4> kept(64, unset);
    EXPECT_FALSE(impl::sampleTextureSpansSum(pair, 1, 1, 0.5f, 0.25f, c.u, c.v, 64, kept.data(), *rows));
    EXPECT_EQ(std::memcmp(&kept[0], &unset, sizeof unset), 0);
  }
}

// A linear tap at a texel's centre (exactly, an ulp off, or within the
// reach either side) is the texel alone along that axis, and the other
// axis's weighing as the sampler's steps make it: a + (b - a) w over the
// codes, then scaled. Inside the texture and at its last texels, of both
// 8-bit orders.
TEST(RasterSpanSteps, TapsAtTexelCentresReadTheTexelAsTheSamplerSteps) {
  constexpr std::uint32_t kSize = 16;
  for (const std::uint32_t format : {kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm}) {
    HeldTexture texture(kSize, kSize, format, kAddressClamp);
    const impl::TextureSlot& t = texture.slot();
    std::vector<std::uint8_t> bytes(t.bytes, t.bytes + kSize * kSize * 4);
    // The codes of texel (x, y) in RGBA order.
    const auto codes = [&](std::int64_t x, std::int64_t y) {
      x = std::clamp<std::int64_t>(x, 0, kSize - 1);
      y = std::clamp<std::int64_t>(y, 0, kSize - 1);
      const std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
      std::array<float, 4> c = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                                static_cast<float>(p[3])};
      if (format == kFormatB8G8R8A8Unorm) std::swap(c[0], c[2]);
      return c;
    };
    // One axis's place: the texel whose centre it is taken to (or the floor)
    // and its weight, as the sampler takes them.
    struct Step {
      std::int64_t texel;
      float weight;
    };
    const auto step = [](float coordinate) {
      const double x = static_cast<double>(coordinate) * kSize - 0.5;
      auto floor = static_cast<std::int64_t>(std::floor(x));
      float weight = static_cast<float>(x - static_cast<double>(floor));
      if (weight > 1.0f - impl::kTexelCentreReach) {
        ++floor;
        weight = 0.0f;
      } else if (weight < impl::kTexelCentreReach) {
        weight = 0.0f;
      }
      return Step{floor, weight};
    };
    std::vector<float> places;
    for (const std::uint32_t texel : {0u, 5u, kSize - 2, kSize - 1}) {
      const float centre = (static_cast<float>(texel) + 0.5f) / kSize;
      const float reach = impl::kTexelCentreReach * 0.5f / kSize;
      for (const float place : {centre, std::nextafter(centre, 0.0f), std::nextafter(centre, 1.0f), centre - reach,
                                centre + reach, centre + 0.3f / kSize}) {
        places.push_back(place);
      }
    }
    for (const float u : places) {
      for (const float v : places) {
        const Step x = step(u);
        const Step y = step(v);
        alignas(16) float got[4];
        _mm_store_ps(got, impl::sampleTexture(t, u, v, 0.0f, std::numeric_limits<float>::quiet_NaN()));
        const std::array<float, 4> a = codes(x.texel, y.texel);
        const std::array<float, 4> b = codes(x.texel + 1, y.texel);
        const std::array<float, 4> c = codes(x.texel, y.texel + 1);
        const std::array<float, 4> d = codes(x.texel + 1, y.texel + 1);
        for (int k = 0; k < 4; ++k) {
          const float top = a[k] + (b[k] - a[k]) * x.weight;
          const float bottom = c[k] + (d[k] - c[k]) * x.weight;
          const float want = (top + (bottom - top) * y.weight) * (1.0f / 255.0f);
          ASSERT_EQ(std::bit_cast<std::uint32_t>(got[k]), std::bit_cast<std::uint32_t>(want))
              << "format " << format << " at " << u * kSize << ", " << v * kSize << " channel " << k;
        }
      }
    }
  }
}

// The nearest level of a mip chain, taken linearly: nearestLevel's level,
// where it answers, has the taps levelTaps takes at the level of detail of the
// same differences, over scales from magnified to past the smallest level,
// those at and an ulp about every power of two and every step of the level
// included; and it leaves the differences about a step to the level of
// detail.
TEST(RasterSpanSteps, TheNearestLevelFromTheDifferencesIsTheLevelOfTheirDetail) {
  constexpr std::uint32_t kSize = 64;
  std::vector<std::uint8_t> bytes;
  struct Core final : impl::ResourceCore {
    Resource* asResource() override { return nullptr; }
  } core;
  core.format = kFormatR8G8B8A8Unorm;
  core.width = core.height = kSize;
  for (std::uint32_t size = kSize; size >= 1; size /= 2) {
    core.layouts.push_back(impl::SubresourceLayout{bytes.size(), size, size, 1, size * 4, size, size * size * 4,
                                                   static_cast<std::uint64_t>(size) * size * 4});
    for (std::uint32_t i = 0; i < size * size * 4; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37 + size));
  }
  core.mipLevels = static_cast<std::uint32_t>(core.layouts.size());
  impl::TextureSlot t;
  t.bytes = bytes.data();
  t.core = &core;
  t.format = kFormatR8G8B8A8Unorm;
  t.texelBytes = 4;
  t.viewDimension = kSrvDimensionTexture2D;
  t.mipCount = core.mipLevels;
  t.baseWidth = t.baseHeight = static_cast<float>(kSize);
  t.sampler.filter = kFilterMinMagLinearMipPoint;
  impl::prepareTextureSlot(t);
  ASSERT_TRUE(impl::takesNearestLevel(t));
  std::vector<float> scales;
  for (int e = -12; e <= 12; ++e) {
    // Scales at and about 2^e, where q is an even power of two, and about
    // 2^e x sqrt(2), where it is an odd one and the level steps.
    const float power = std::ldexp(1.0f, e);
    const float step = power * 1.41421356f;
    for (const float s : {power, std::nextafter(power, 0.0f), std::nextafter(power, 1e9f), power * 1.0005f,
                          power * 0.9995f, power * 1.3f, step, std::nextafter(step, 0.0f), std::nextafter(step, 1e9f),
                          step * 1.002f, step * 0.998f}) {
      scales.push_back(s / kSize);
    }
  }
  std::uint32_t answered = 0;
  std::uint32_t left = 0;
  for (const float across : scales) {
    for (const float down : {across, across * 0.5f, 0.0f}) {
      const float ddx[3] = {across, 0.0f, 0.0f};
      const float ddy[3] = {0.0f, down, 0.0f};
      const std::int32_t known = impl::nearestLevel(t, ddx, ddy);
      if (known < 0) {
        ++left;
        continue;
      }
      ++answered;
      impl::LevelTaps fast;
      const bool tapped = impl::levelTapsAt(t, static_cast<std::uint32_t>(known), &fast);
      impl::LevelTaps slow;
      const bool level = impl::levelTaps(t, impl::textureLod(t, ddx, ddy), &slow);
      ASSERT_EQ(tapped, level) << across * kSize << " x " << down * kSize;
      if (!level) continue;
      EXPECT_EQ(fast.texels, slow.texels) << across * kSize << " x " << down * kSize;
      EXPECT_EQ(fast.width, slow.width);
      EXPECT_EQ(fast.pitch, slow.pitch);
    }
  }
  EXPECT_GT(answered, scales.size());  // at least one difference in each scale's three
  EXPECT_GT(left, 0u);
  // Another filter, a bias, or a clamp inside the chain is left to the
  // level of detail.
  impl::TextureSlot biased = t;
  biased.sampler.mipLodBias = 0.5f;
  impl::TextureSlot blended = t;
  blended.sampler.filter = kFilterMinMagMipLinear;
  impl::TextureSlot clamped = t;
  clamped.sampler.maxLod = 2.0f;
  for (const impl::TextureSlot* other : {&biased, &blended, &clamped}) EXPECT_FALSE(impl::takesNearestLevel(*other));
}

// A linear tap of a chain's level where its texels leave the level (either
// edge, past it, far outside) comes to the sampler's own tap at a level of
// detail that selects that level, bit for bit, under each address mode (the
// border's colour, and wrapped, clamped and mirrored texels) and both 8-bit
// orders; coordinates the sampler tames are left to it.
TEST(RasterSpanSteps, TapsAtALevelsEdgesTakeTheAddressModesAsTheSamplerDoes) {
  constexpr std::uint32_t kSize = 16;
  std::vector<std::uint8_t> bytes;
  struct Core final : impl::ResourceCore {
    Resource* asResource() override { return nullptr; }
  } core;
  core.width = core.height = kSize;
  for (std::uint32_t size = kSize; size >= 1; size /= 2) {
    core.layouts.push_back(impl::SubresourceLayout{bytes.size(), size, size, 1, size * 4, size, size * size * 4,
                                                   static_cast<std::uint64_t>(size) * size * 4});
    for (std::uint32_t i = 0; i < size * size * 4; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 53 + size * 7));
  }
  core.mipLevels = static_cast<std::uint32_t>(core.layouts.size());
  const float inf = std::numeric_limits<float>::infinity();
  std::uint32_t compared = 0;
  for (const std::uint32_t format : {kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm}) {
    for (const std::uint32_t mode : {kAddressWrap, kAddressMirror, kAddressClamp, kAddressBorder, kAddressMirrorOnce}) {
      core.format = format;
      impl::TextureSlot t;
      t.bytes = bytes.data();
      t.core = &core;
      t.format = format;
      t.texelBytes = 4;
      t.viewDimension = kSrvDimensionTexture2D;
      t.mipCount = core.mipLevels;
      t.baseWidth = t.baseHeight = static_cast<float>(kSize);
      t.sampler.filter = kFilterMinMagLinearMipPoint;
      t.sampler.addressU = t.sampler.addressV = mode;
      const float border[4] = {0.25f, 0.5f, 1.0f, 0.75f};
      std::memcpy(t.sampler.borderColor, border, sizeof border);
      impl::prepareTextureSlot(t);
      ASSERT_TRUE(t.topTaps);
      for (std::uint32_t level = 0; level + 1 < core.mipLevels; ++level) {
        impl::LevelTaps taps;
        ASSERT_TRUE(impl::levelTapsAt(t, level, &taps));
        const float n = static_cast<float>(kSize >> level);
        std::vector<float> places;
        for (const float texels : {-0.3f, 0.0f, 0.2f, 0.5f, 0.5f + 0.5f * impl::kTexelCentreReach, 1.1f, n - 1.1f,
                                   n - 0.5f, n - 0.5f - 0.5f * impl::kTexelCentreReach, n - 0.2f, n, n + 0.3f,
                                   3.7f * n, -2.2f * n}) {
          places.push_back(texels / n);
        }
        for (const float u : places) {
          for (const float v : places) {
            __m128 tap;
            ASSERT_TRUE(impl::tapLevelEdges8(t, taps, u, v, &tap));
            alignas(16) float got[4];
            alignas(16) float want[4];
            _mm_store_ps(got, tap);
            _mm_store_ps(want, impl::sampleTexture(t, u, v, 0.0f, static_cast<float>(level)));
            for (int k = 0; k < 4; ++k) {
              ASSERT_EQ(std::bit_cast<std::uint32_t>(got[k]), std::bit_cast<std::uint32_t>(want[k]))
                  << "format " << format << " mode " << mode << " level " << level << " at " << u * n << ", "
                  << v * n << " channel " << k;
            }
            ++compared;
          }
        }
        __m128 tap;
        for (const float far : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1.0e9f}) {
          EXPECT_FALSE(impl::tapLevelEdges8(t, taps, far, 0.5f, &tap)) << far;
          EXPECT_FALSE(impl::tapLevelEdges8(t, taps, 0.5f, far, &tap)) << far;
        }
      }
    }
  }
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace d3d11_test

namespace d3d11_test {
namespace {

std::atomic<std::uint64_t> colourSpans{0};

// The colour kernel's target 0 over a span: its colour input, copied.
void colourSpan(KernelSpanIo& io) {
  for (std::uint32_t i = 0; i < io.count; ++i) io.outputs[0][i] = io.inputs[1][i];
  ++colourSpans;
}

class RasterSpanPassOnTest : public RasterSpanTest, public testing::WithParamInterface<std::uint32_t> {
protected:
  RasterSpanPassOnTest() : RasterSpanTest(GetParam()) {}
};

// A span kernel whose traits say it passes an input on as its output is not
// run: its spans write that input's row, the bytes and depths of the pixel
// kernel and of the span kernel run, through the mesh's blend into a half
// float target and the depth keys of the D24S8 test (runs that start past
// a span's first pixel where nearer triangles hide its start).
TEST_P(RasterSpanPassOnTest, APassedOnInputWritesTheBytesOfTheKernel) {
  constexpr std::uint32_t kW = 157;
  constexpr std::uint32_t kH = 83;
  width_ = kW;
  height_ = kH;
  const float warm[4] = {1.75f, 0.5f, -0.25f, 0.9f};
  const float cold[4] = {0.125f, 3.0f, 0.75f, 0.3f};
  const float under[4] = {0.05f, 0.08f, 0.15f, 1.0f};
  // Narrow triangles in front (depth 0.3), then a quad leaning from 0.1 to
  // 0.7 in perspective (w 1 to 3) with colours that vary along it.
  std::vector<RasterVertex> vertices;
  for (int k = 0; k < 5; ++k) {
    const double x = 12.3 + 29.0 * k;
    for (const RasterVertex& v :
         {at(x, 2.5, 0.3f, warm), at(x + 9.7, 4.1, 0.3f, warm), at(x + 3.2, 80.2, 0.3f, warm)}) {
      vertices.push_back(v);
    }
  }
  std::vector<RasterVertex> leaning = quad(0, 0, kW, kH, cold);
  for (RasterVertex& v : leaning) {
    const float w = 1.0f + 2.0f * v.u;
    v.z = (0.1f + 0.6f * v.u) * w;
    v.r += 2.0f * v.v;
    v.a = 0.2f + 0.7f * v.u;
    v.x *= w;
    v.y *= w;
    v.w = w;
  }
  vertices.insert(vertices.end(), leaning.begin(), leaning.end());
  BlendDesc bd;
  bd.renderTarget[0] = RenderTargetBlendDesc{true,      kBlendSrcAlpha,    kBlendInvSrcAlpha, kBlendOpAdd,
                                             kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd,       0xF};
  BlendState* blend = nullptr;
  ASSERT_EQ(device_->createBlendState(bd, &blend), kOk);
  own(blend);
  const auto draw = [&](ShaderSpanKernel span, std::int32_t passedOn, std::vector<std::uint8_t>* depthBytes) {
    KernelTraits traits;
    traits.spanPositionUnread = true;
    traits.spanWritesOutputs = true;
    traits.spanOutputIsInput = passedOn;
    registerShaderKernelTraits(kColorPsKernel, traits);
    registerShaderSpanKernel(kColorPsKernel, span);
    Texture2D* depth = nullptr;
    DepthStencilView* dsv = own(makeDepthTarget(kW, kH, &depth));
    own(depth);
    bindTarget(kW, kH, kFormatR16G16B16A16Float, dsv, under);
    context_->clearDepthStencilView(dsv, kClearDepth | kClearStencil, 1.0f, 0xA5);
    context_->omSetBlendState(blend, nullptr, 0xFFFFFFFFu);
    drawVertices(vertices, kTopologyTriangleList, colorPs_);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    *depthBytes = readSubresource(depth, 0);
    std::vector<std::uint8_t> bytes = readSubresource(target_, 0);
    registerShaderSpanKernel(kColorPsKernel, nullptr);
    registerShaderKernelTraits(kColorPsKernel, KernelTraits{});
    return bytes;
  };
  std::vector<std::uint8_t> pixelDepth, runDepth, passedDepth;
  const std::vector<std::uint8_t> pixels = draw(nullptr, -1, &pixelDepth);
  colourSpans = 0;
  const std::vector<std::uint8_t> run = draw(&colourSpan, -1, &runDepth);
  EXPECT_GT(colourSpans.load(), 0u);
  colourSpans = 0;
  const std::vector<std::uint8_t> passed = draw(&colourSpan, 1, &passedDepth);
  EXPECT_EQ(colourSpans.load(), 0u);
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(run == pixels);
  EXPECT_TRUE(passed == pixels);
  EXPECT_TRUE(runDepth == pixelDepth);
  EXPECT_TRUE(passedDepth == pixelDepth);
  // The draw blends and depth-tests: the front triangles hide parts of the
  // quad's rows, and the quad's colours reach the target.
  EXPECT_NE(std::memcmp(&passedDepth[0], &passedDepth[(kW - 4) * 4], 3), 0);
  EXPECT_NE(std::memcmp(&passed[0], &passed[(kW - 4) * 8], 8), 0);
  // The depth writes keep every stencil byte.
  for (std::size_t i = 3; i < passedDepth.size(); i += 4) ASSERT_EQ(passedDepth[i], 0xA5) << i / 4;
}

INSTANTIATE_TEST_SUITE_P(Threads, RasterSpanPassOnTest, testing::Values(1u, 4u));

std::atomic<std::uint64_t> texturedSpanPixels{0};

// The texture kernel over a span, counting the pixels it is run over.
void countedTextureSpan(KernelSpanIo& io) {
  texturedSpanPixels += io.count;
  ovn::test::texturePsSpan(io);
}

class RasterSpanClearTest : public RasterSpanTest, public testing::WithParamInterface<std::uint32_t> {
protected:
  RasterSpanClearTest() : RasterSpanTest(GetParam()) {}
};

// A HUD's panel: a small texture, clear (alpha 0 under colours) but for its
// right and bottom edges and two lone texels, drawn large from a little
// outside its clamped edges over an 8-bit target holding a picture, through
// a kernel whose traits promise an output alpha not above 0 over clear
// texels. Under each blend that keeps a texel under such a source, the
// spans whose taps read only clear texels are not run, and the target comes
// out as the pixel kernel and the span kernel run everywhere leave it (NaN
// and infinite colour alphas too), also where the spans' depths are tested
// first; a blend that takes the source's alpha, or a draw that writes
// depth, runs every span.
TEST_P(RasterSpanClearTest, SpansOverClearTexelsLeaveTheTargetAsTheKernelDoes) {
  constexpr std::uint32_t kW = 190;
  constexpr std::uint32_t kH = 150;
  constexpr std::uint32_t kT = 16;
  std::vector<std::uint8_t> data(kT * kT * 4);
  for (std::uint32_t y = 0; y < kT; ++y) {
    for (std::uint32_t x = 0; x < kT; ++x) {
      std::uint8_t* t = &data[(y * kT + x) * 4];
      t[0] = static_cast<std::uint8_t>(x * 16 + 3);
      t[1] = static_cast<std::uint8_t>(y * 16 + 5);
      t[2] = static_cast<std::uint8_t>((x * y) | 1);
      const bool opaque = x >= 13 || y >= 14 || (x == 3 && y == 4) || (x == 7 && y == 10);
      t[3] = opaque ? static_cast<std::uint8_t>(40 + x * 10) : 0;
    }
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  enum class Depth { None, Tested, Written };
  struct Case {
    std::uint32_t target;
    std::uint32_t srcAlpha, destAlpha;
    float alpha;
    Depth depth;
    bool skips;
  };
  const Case cases[] = {
      {kFormatR8G8B8A8Unorm, kBlendZero, kBlendOne, 0.8f, Depth::None, true},
      {kFormatB8G8R8A8Unorm, kBlendSrcAlpha, kBlendInvSrcAlpha, 1.0f, Depth::None, true},
      {kFormatR8G8B8A8Unorm, kBlendOne, kBlendInvSrcAlpha, nan, Depth::None, true},
      {kFormatR8G8B8A8Unorm, kBlendZero, kBlendOne, inf, Depth::None, true},
      {kFormatR8G8B8A8Unorm, kBlendZero, kBlendOne, 0.8f, Depth::Tested, true},
      {kFormatR8G8B8A8Unorm, kBlendOne, kBlendZero, 0.8f, Depth::None, false},
      {kFormatR8G8B8A8Unorm, kBlendZero, kBlendOne, 0.8f, Depth::Written, false},
  };
  width_ = kW;
  height_ = kH;
  SamplerState* linear = sampler(kFilterMinMagMipLinear, kAddressClamp);
  std::vector<RasterVertex> picture = quad(0, 0, kW, kH);
  for (RasterVertex& v : picture) {
    v.r = v.u;
    v.g = 1.0f - v.v;
    v.a = 0.3f + 0.5f * v.v;
  }
  const float clearColour[4] = {0.2f, 0.4f, 0.6f, 0.5f};
  DepthStencilDesc testOnlyDesc;
  testOnlyDesc.depthWriteMask = kDepthWriteMaskZero;
  DepthStencilState* testOnly = nullptr;
  ASSERT_EQ(device_->createDepthStencilState(testOnlyDesc, &testOnly), kOk);
  own(testOnly);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << " alpha blend " << c.srcAlpha << " " << c.destAlpha
                                    << " colour alpha " << c.alpha << " depth " << static_cast<int>(c.depth));
    const float colour[4] = {0.9f, 0.7f, 1.0f, c.alpha};
    // 11.3 pixels a texel, from a little left of and above the texture.
    std::vector<RasterVertex> panel = quad(3.5, 2.25, 184.5, 147.25, colour, 0.25f);
    for (RasterVertex& v : panel) {
      v.u = -0.02f + v.u * 1.03f;
      v.v = -0.01f + v.v * 1.02f;
    }
    // And within one tile, a quad over texels 0-4 x 6-9 alone, whose every
    // tap there reads clear texels.
    std::vector<RasterVertex> inTile = quad(128, 70, 184, 125, colour, 0.2f);
    for (RasterVertex& v : inTile) {
      v.u *= 0.25f;
      v.v = 0.42f + v.v * 0.14f;
    }
    panel.insert(panel.end(), inTile.begin(), inTile.end());
    BlendDesc bd;
    bd.renderTarget[0] =
        RenderTargetBlendDesc{true, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, c.srcAlpha, c.destAlpha, kBlendOpAdd, 0xF};
    BlendState* blend = nullptr;
    ASSERT_EQ(device_->createBlendState(bd, &blend), kOk);
    own(blend);
    std::uint64_t samples = 0;
    const auto draw = [&](ShaderSpanKernel span, bool promise) {
      KernelTraits traits;
      traits.spanPositionUnread = true;
      traits.spanWritesOutputs = true;
      if (promise) {
        traits.spanClearSlot = 0;
        traits.spanClearCoordinates = 2;
      }
      registerShaderKernelTraits(kTexturePsKernel, traits);
      registerShaderSpanKernel(kTexturePsKernel, span);
      ShaderResourceView* srv = textureView(kT, kT, kFormatR8G8B8A8Unorm, data.data(), kT * 4);
      DepthStencilView* dsv = nullptr;
      if (c.depth != Depth::None) {
        Texture2D* depth = nullptr;
        dsv = own(makeDepthTarget(kW, kH, &depth));
        own(depth);
      }
      bindTarget(kW, kH, c.target, dsv, clearColour);
      if (dsv != nullptr) context_->clearDepthStencilView(dsv, kClearDepth, 1.0f, 0);
      drawVertices(picture, kTopologyTriangleList, colorPs_);
      // (The picture's depth, 0.5, passes the panel's 0.25.)
      if (c.depth == Depth::Tested) context_->omSetDepthStencilState(testOnly, 0);
      context_->omSetBlendState(blend, nullptr, 0xFFFFFFFFu);
      context_->psSetShaderResources(0, 1, &srv);
      context_->psSetSamplers(0, 1, &linear);
      Query* query = nullptr;
      QueryDesc qd;
      qd.query = kQueryOcclusion;
      EXPECT_EQ(device_->createQuery(qd, &query), kOk);
      own(query);
      context_->begin(query);
      drawVertices(panel, kTopologyTriangleList, texturePs_);
      context_->end(query);
      EXPECT_EQ(context_->getData(query, &samples, sizeof samples, 0), kOk);
      context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
      context_->omSetDepthStencilState(nullptr, 0);
      std::vector<std::uint8_t> bytes = readSubresource(target_, 0);
      registerShaderSpanKernel(kTexturePsKernel, nullptr);
      registerShaderKernelTraits(kTexturePsKernel, KernelTraits{});
      return bytes;
    };
    // (The promise first: the same work seen again would take the bytes it
    // made before.)
    texturedSpanPixels = 0;
    const std::vector<std::uint8_t> promised = draw(&countedTextureSpan, true);
    const std::uint64_t ran = texturedSpanPixels.exchange(0);
    const std::uint64_t promisedSamples = samples;
    const std::vector<std::uint8_t> run = draw(&countedTextureSpan, false);
    const std::uint64_t all = texturedSpanPixels.load();
    ASSERT_FALSE(run.empty());
    EXPECT_TRUE(promised == run);
    EXPECT_EQ(all, std::uint64_t{181} * 145 + 56 * 55);
    // Spans not run pass their samples all the same.
    EXPECT_EQ(promisedSamples, samples);
    EXPECT_EQ(samples, all);
    if (c.skips) {
      EXPECT_GT(ran, all / 4);
      EXPECT_LT(ran, all * 3 / 4);
    } else {
      EXPECT_EQ(ran, all);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, RasterSpanClearTest, testing::Values(1u, 4u));

std::atomic<std::uint64_t> colourSpanPixels{0};

// The colour kernel over a span (its colour input passed on), counting the
// pixels it is run over.
void countedColourSpan(KernelSpanIo& io) {
  colourSpanPixels += io.count;
  for (std::uint32_t i = 0; i < io.count; ++i) io.outputs[0][i] = io.inputs[1][i];
}

class RasterSpanUniformTest : public RasterSpanTest, public testing::WithParamInterface<std::uint32_t> {
protected:
  RasterSpanUniformTest() : RasterSpanTest(GetParam()) {}
};

// A backdrop's panel: a small texture of one value inside a ring of other
// texels (and a lone other texel inside), drawn large over an 8-bit target
// holding a picture, under a colour, through a kernel whose traits promise
// one colour wherever its taps read texels of one value under one colour.
// Clamped and wrapped (its coordinates reaching past two of the texture's
// edges, and across the seam of one 64 texels wide),
// under each common blend and none, the target comes out as the kernel run
// at every pixel leaves it, while the kernel runs over few pixels; a colour
// that changes across the panel runs it everywhere. A kernel of the colour
// alone, under a flat colour, runs over few pixels too.
TEST_P(RasterSpanUniformTest, SpansOverTexelsOfOneValueWriteTheBytesOfTheKernel) {
  constexpr std::uint32_t kW = 190;
  constexpr std::uint32_t kH = 150;
  const auto panelTexels = [](std::uint32_t size) {
    std::vector<std::uint8_t> data(size * size * 4);
    for (std::uint32_t y = 0; y < size; ++y) {
      for (std::uint32_t x = 0; x < size; ++x) {
        std::uint8_t* t = &data[(y * size + x) * 4];
        const bool ring = x == 0 || y == 0 || x == size - 1 || y == size - 1;
        const bool lone = x == 5 && y == 9;
        t[0] = ring ? static_cast<std::uint8_t>(x * 16 + 3) : lone ? 200 : 24;
        t[1] = ring ? static_cast<std::uint8_t>(y * 16 + 5) : 34;
        t[2] = ring ? 175 : 62;
        t[3] = ring ? 230 : 48;
      }
    }
    return data;
  };
  struct Case {
    std::uint32_t target;
    bool blend;
    std::uint32_t destBlend, srcAlpha, destAlpha;
    std::uint32_t address;
    bool flat;
    // u crosses the seam of a wrapped texture as wide as a row of the
    // uniform check's bits, spans starting at its last column.
    bool seam = false;
  };
  const Case cases[] = {
      {kFormatR8G8B8A8Unorm, true, kBlendInvSrcAlpha, kBlendOne, kBlendZero, kAddressClamp, true},
      {kFormatB8G8R8A8Unorm, true, kBlendInvSrcAlpha, kBlendSrcAlpha, kBlendInvSrcAlpha, kAddressWrap, true},
      {kFormatR8G8B8A8Unorm, true, kBlendOne, kBlendZero, kBlendOne, kAddressWrap, true},
      {kFormatR8G8B8A8Unorm, false, kBlendZero, kBlendOne, kBlendZero, kAddressClamp, true},
      {kFormatR8G8B8A8Unorm, true, kBlendInvSrcAlpha, kBlendOne, kBlendZero, kAddressClamp, false},
      {kFormatB8G8R8A8Unorm, true, kBlendInvSrcAlpha, kBlendSrcAlpha, kBlendInvSrcAlpha, kAddressWrap, true, true},
  };
  width_ = kW;
  height_ = kH;
  std::vector<RasterVertex> picture = quad(0, 0, kW, kH);
  for (RasterVertex& v : picture) {
    v.r = v.u;
    v.g = 1.0f - v.v;
    v.a = 0.3f + 0.5f * v.v;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << " blend " << c.blend << " " << c.destBlend << " "
                                    << c.srcAlpha << " " << c.destAlpha << " address " << c.address << " flat "
                                    << c.flat << " seam " << c.seam);
    const std::uint32_t kT = c.seam ? 64 : 16;
    const std::vector<std::uint8_t> data = panelTexels(kT);
    SamplerState* linear = sampler(kFilterMinMagMipLinear, c.address);
    const float colour[4] = {0.9f, 0.7f, 1.0f, 0.75f};
    std::vector<RasterVertex> panel = quad(3.5, 2.25, 184.5, 147.25, colour);
    for (RasterVertex& v : panel) {
      if (!c.flat) v.g = 0.2f + 0.6f * v.u;
      v.u = (c.seam ? 0.97f : 0.2f) + v.u * (c.seam ? 0.2f : 0.6f);
      v.v = -0.1f + v.v * 1.2f;
    }
    // A flat colour over part of the target, through the colour kernel.
    const float shade[4] = {0.1f, 0.3f, 0.2f, 0.5f};
    std::vector<RasterVertex> rect = quad(20, 30, 170, 120, shade);
    BlendDesc bd;
    bd.renderTarget[0] =
        RenderTargetBlendDesc{c.blend, kBlendSrcAlpha, c.destBlend, kBlendOpAdd, c.srcAlpha, c.destAlpha, kBlendOpAdd, 0xF};
    BlendState* blend = nullptr;
    ASSERT_EQ(device_->createBlendState(bd, &blend), kOk);
    own(blend);
    const auto draw = [&](bool promise) {
      KernelTraits traits;
      traits.neverDiscards = true;
      traits.spanPositionUnread = true;
      traits.spanWritesOutputs = true;
      traits.uniformOverSources = promise;
      traits.sourceSlots = 0x1;
      traits.valueInputs = 1u << 1;
      traits.spanClearSlot = 0;
      traits.spanClearCoordinates = 2;
      traits.spanUniformOverTexels = promise;
      registerShaderKernelTraits(kTexturePsKernel, traits);
      registerShaderSpanKernel(kTexturePsKernel, &countedTextureSpan);
      KernelTraits colourTraits;
      colourTraits.neverDiscards = true;
      colourTraits.spanPositionUnread = true;
      colourTraits.spanWritesOutputs = true;
      colourTraits.uniformOverSources = promise;
      colourTraits.valueInputs = 1u << 1;
      registerShaderKernelTraits(kColorPsKernel, colourTraits);
      ShaderResourceView* srv = textureView(kT, kT, kFormatR8G8B8A8Unorm, data.data(), kT * 4);
      bindTarget(kW, kH, c.target);
      drawVertices(picture, kTopologyTriangleList, colorPs_);
      registerShaderSpanKernel(kColorPsKernel, &countedColourSpan);
      context_->omSetBlendState(blend, nullptr, 0xFFFFFFFFu);
      context_->psSetShaderResources(0, 1, &srv);
      context_->psSetSamplers(0, 1, &linear);
      drawVertices(panel, kTopologyTriangleList, texturePs_);
      drawVertices(rect, kTopologyTriangleList, colorPs_);
      context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
      std::vector<std::uint8_t> bytes = readSubresource(target_, 0);
      registerShaderSpanKernel(kColorPsKernel, nullptr);
      registerShaderSpanKernel(kTexturePsKernel, nullptr);
      registerShaderKernelTraits(kColorPsKernel, KernelTraits{});
      registerShaderKernelTraits(kTexturePsKernel, KernelTraits{});
      return bytes;
    };
    // (The promise first: the same work seen again would take the bytes it
    // made before.)
    texturedSpanPixels = 0;
    colourSpanPixels = 0;
    const std::vector<std::uint8_t> promised = draw(true);
    const std::uint64_t ran = texturedSpanPixels.exchange(0);
    const std::uint64_t colourRan = colourSpanPixels.exchange(0);
    const std::vector<std::uint8_t> run = draw(false);
    const std::uint64_t all = texturedSpanPixels.load();
    ASSERT_FALSE(run.empty());
    EXPECT_TRUE(promised == run);
    EXPECT_EQ(all, std::uint64_t{181} * 145);
    EXPECT_EQ(colourSpanPixels.load(), std::uint64_t{150} * 90);
    EXPECT_LT(colourRan, std::uint64_t{150} * 90 / 20);
    if (c.seam) {
      EXPECT_LT(ran, all);
    } else if (c.flat) {
      EXPECT_LT(ran, all / 2);
    } else {
      EXPECT_EQ(ran, all);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, RasterSpanUniformTest, testing::Values(1u, 4u));

// Taps near a texel's centre, where a pass over a target of its source's
// size lands them (some hundred-thousandths of a texel off): within 2^-13
// of a texel along an axis they are taken on it (the neighbour's weight
// 0), each within 2^-13 of the texels' spread of the exact bilinear blend
// along each axis; past that reach they blend. Where both axes are on a
// centre, a tap is the texel itself, unless a texel it weighs is an
// infinity or NaN, which still reaches it as its weight of 0 takes it.
// Texels of every kind of half (zeros, subnormals, the largest,
// infinities, NaNs), one texel a pixel and every other texel, through
// spans and sample by sample, bit for bit.
TEST(RasterSpanSteps, TapsNearATexelsCentreAreTakenOnItWithinAFractionOfTheBlend) {
  constexpr std::uint32_t kWide = 80;
  constexpr std::uint32_t kHigh = 4;
  const std::uint16_t kinds[] = {0x0000, 0x8000, 0x0001, 0x83FF, 0x0400, 0x3C00, 0xBC00, 0x7BFF,
                                 0xFBFF, 0x7C00, 0xFC00, 0x7E00, 0x7C01, 0x3555, 0x1234, 0xC800};
  constexpr std::uint32_t kKinds = sizeof kinds / sizeof kinds[0];
  // Rows 0 and 1 of every kind; rows 2 and 3 finite (where the texel
  // alone is the tap).
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t y = 0; y < kHigh; ++y) {
    for (std::uint32_t x = 0; x < kWide; ++x) {
      for (std::uint32_t c = 0; c < 4; ++c) {
        std::uint16_t half = kinds[(x * 5 + y * 3 + c * 7) % kKinds];
        if (y >= 2 && (half & 0x7C00) == 0x7C00) half = static_cast<std::uint16_t>(0x3800 + x);
        bytes.push_back(static_cast<std::uint8_t>(half & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(half >> 8));
      }
    }
  }
  HeldTexture texture(kWide, kHigh, kFormatR16G16B16A16Float, kAddressClamp);
  texture.rewrite(bytes);
  const auto value = [&](std::int64_t x, std::int64_t y, std::uint32_t c) {
    const std::int64_t cx = std::clamp<std::int64_t>(x, 0, kWide - 1);
    const std::int64_t cy = std::clamp<std::int64_t>(y, 0, kHigh - 1);
    const std::size_t at = (static_cast<std::size_t>(cy) * kWide + static_cast<std::size_t>(cx)) * 8 + c * 2;
    return static_cast<double>(codec::floatFromHalf(static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8)));
  };
  constexpr double kReach = 1.0 / 8192.0;
  const auto rows = std::make_unique<impl::SpanRows>();
  const auto atCentre = [&](double fraction) {
    const auto f = static_cast<float>(fraction);
    return f < static_cast<float>(kReach) || f > 1.0f - static_cast<float>(kReach);
  };
  std::uint32_t alone = 0;
  std::uint32_t blended = 0;
  // Offsets from the centres in texels: on them, what the coordinates'
  // rounding leaves, just inside the reach, and twice past it.
  for (const double off : {0.0, 4.1e-5, -2.4e-7, 0.9 * kReach, -0.9 * kReach, 2.0 * kReach, -2.0 * kReach}) {
    for (const std::uint32_t stride : {1u, 2u}) {
      for (const std::uint32_t row : {0u, 1u, 2u, kHigh - 1}) {
        SCOPED_TRACE(testing::Message() << "offset " << off << " stride " << stride << " row " << row);
        const std::uint32_t count = kKernelSpanPixels / stride - 3;
        std::vector<float> u(count);
        std::vector<float> v(count, static_cast<float>((row + 0.5 + off) / kHigh));
        for (std::uint32_t i = 0; i < count; ++i) u[i] = static_cast<float>((3 + i * stride + 0.5 + off) / kWide);
        std::vector<KernelFloat4> taps(count);
        impl::sampleTextureSpan(texture.slot(), u.data(), v.data(), count, taps.data(), *rows);
        EXPECT_EQ(differingSamples(texture.slot(), u.data(), v.data(), count, taps.data()), 0u);
        for (std::uint32_t i = 0; i < count; ++i) {
          const double x = static_cast<double>(u[i]) * kWide - 0.5;
          const double y = static_cast<double>(v[i]) * kHigh - 0.5;
          const auto x0 = static_cast<std::int64_t>(std::floor(x));
          const auto y0 = static_cast<std::int64_t>(std::floor(y));
          const double wx = x - static_cast<double>(x0);
          const double wy = y - static_cast<double>(y0);
          // (As the sampler takes them: the fractions rounded to float.)
          const bool pointX = atCentre(wx);
          const bool pointY = atCentre(wy);
          (pointX && pointY ? alone : blended) += 1;
          const std::int64_t fx = pointX ? std::llround(x) : x0;
          const std::int64_t fy = pointY ? std::llround(y) : y0;
          const float got[4] = {taps[i].x, taps[i].y, taps[i].z, taps[i].w};
          for (std::uint32_t c = 0; c < 4; ++c) {
            const double corners[4] = {value(x0, y0, c), value(x0 + 1, y0, c), value(x0, y0 + 1, c),
                                       value(x0 + 1, y0 + 1, c)};
            const double taken[4] = {value(fx, fy, c), value(fx + 1, fy, c), value(fx, fy + 1, c),
                                     value(fx + 1, fy + 1, c)};
            const auto bilinear = [](const double k[4], double ax, double ay) {
              const double top = k[0] + (k[1] - k[0]) * ax;
              const double bottom = k[2] + (k[3] - k[2]) * ax;
              return top + (bottom - top) * ay;
            };
            const double ruled = bilinear(taken, pointX ? 0.0 : wx, pointY ? 0.0 : wy);
            if (std::isnan(ruled)) {
              ASSERT_TRUE(std::isnan(got[c])) << i << " channel " << c;
              continue;
            }
            if (pointX && pointY) {
              // The texel itself (-0 as +0).
              const auto want = static_cast<float>(taken[0] + 0.0);
              ASSERT_EQ(std::memcmp(&got[c], &want, 4), 0) << i << " channel " << c << " texel " << taken[0];
            }
            bool finite = true;
            double low = corners[0];
            double high = corners[0];
            for (const double k : corners) {
              finite = finite && std::isfinite(k);
              low = std::min(low, k);
              high = std::max(high, k);
            }
            if (!finite) continue;
            // The rule's blend to float rounding, within 2^-13 of the
            // texels' spread along each axis of the exact blend.
            const double rounding = 1e-6 * (std::fabs(high) + std::fabs(low));
            ASSERT_LE(std::fabs(static_cast<double>(got[c]) - ruled), rounding) << i << " channel " << c;
            ASSERT_LE(std::fabs(static_cast<double>(got[c]) - bilinear(corners, wx, wy)),
                      2.0 * kReach * (high - low) + rounding)
                << i << " channel " << c;
          }
        }
      }
    }
  }
  EXPECT_GT(alone, 0u);
  EXPECT_GT(blended, 0u);
  // Formats of finite texels only, read through converted rows: the same
  // taps are the sampler's own, one texel a pixel and every other texel.
  for (const std::uint32_t format : {kFormatR8G8Unorm, kFormatR24UnormX8Typeless}) {
    const HeldTexture unorm(kWide, kHigh, format, kAddressClamp);
    for (const double off : {0.0, 4.1e-5, -0.9 * kReach, 2.0 * kReach}) {
      for (const std::uint32_t stride : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "format " << format << " offset " << off << " stride " << stride);
        const std::uint32_t count = kKernelSpanPixels / stride - 3;
        std::vector<float> u(count);
        std::vector<float> v(count, static_cast<float>((1 + 0.5 + off) / kHigh));
        for (std::uint32_t i = 0; i < count; ++i) u[i] = static_cast<float>((3 + i * stride + 0.5 + off) / kWide);
        std::vector<KernelFloat4> taps(count);
        impl::sampleTextureSpan(unorm.slot(), u.data(), v.data(), count, taps.data(), *rows);
        EXPECT_EQ(differingSamples(unorm.slot(), u.data(), v.data(), count, taps.data()), 0u);
      }
    }
  }
}

constexpr std::uint32_t kTapPsKernel = 0x9185;
constexpr std::uint32_t kTapAlphaPsKernel = 0x9186;
constexpr rd::ShaderDecl kTapPs =
    rd::graphicsShader(rd::kStagePixel, kTapPsKernel, kRasterVaryings, kRasterTargets, {}, kRasterTexture);
constexpr rd::ShaderDecl kTapAlphaPs =
    rd::graphicsShader(rd::kStagePixel, kTapAlphaPsKernel, kRasterVaryings, kRasterTargets, {}, kRasterTexture);
constexpr auto kTapPsBlob = rd::compileShaderBlob<kTapPs>();
constexpr auto kTapAlphaPsBlob = rd::compileShaderBlob<kTapAlphaPs>();

float constantAlpha(std::span<const std::uint8_t> constants) {
  float alpha = 0.0f;
  if (constants.size() >= 4) std::memcpy(&alpha, constants.data(), 4);
  return alpha;
}

// The tap of t0 at register 2; the alpha kernel's alpha the float at byte
// 0 of its constants.
template <bool Alpha>
bool tapPs(KernelIo& io) {
  KernelFloat4 t = io.textures->sample(0, io.inputs[2].x, io.inputs[2].y, 0.0f);
  if (Alpha) t.w = constantAlpha(io.constants);
  io.outputs[0] = t;
  return true;
}

std::atomic<std::uint64_t> tapSpanPixels{0};

template <bool Alpha>
void tapSpan(KernelSpanIo& io) {
  tapSpanPixels += io.count;
  io.textures->sampleSpanAt(0, io.inputs[2], io.count, io.outputs[0]);
  if (Alpha) {
    for (std::uint32_t i = 0; i < io.count; ++i) io.outputs[0][i].w = constantAlpha(io.constants);
  }
}

// A pass's tap of an 8-bit texture written into an 8-bit target, as the
// kernel's traits promise (KernelTraits::spanTapSlot), against the same
// draw without the promise, where the kernel and the float writers run:
// magnified, minified and odd-sized textures, clamped and wrapped, from
// outside their edges, with texels of alpha 0 and 255, unblended and
// blended by alphas of 0, 1, between them and outside them, into RGBA and
// BGRA targets holding a picture. Every channel lies within one code of the
// float path's, few differ, and the kernel runs only where the promise is
// not taken: a slanted triangle's spans (their taps change row along the
// span) and a bordered texture's, whose bytes are then the float path's.
TEST_F(RasterSpanTest, PromisedTapsWriteWithinACodeOfTheKernelAndFloatWriters) {
  constexpr std::uint32_t kW = 190;
  constexpr std::uint32_t kH = 150;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::uint32_t tw, th;
    std::uint32_t texture, target;
    std::uint32_t address;
    bool blend;
    float alpha;
    float from, to;  // uv along both axes
    bool taken;
  };
  const Case cases[] = {
      {48, 40, kFormatB8G8R8A8Unorm, kFormatR8G8B8A8Unorm, kAddressClamp, true, 0.5f, -0.1f, 1.1f, true},
      {7, 5, kFormatR8G8B8A8Unorm, kFormatR8G8B8A8Unorm, kAddressWrap, true, 0.3f, -1.3f, 2.4f, true},
      {37, 23, kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm, kAddressClamp, false, 0.0f, 0.0f, 1.0f, true},
      {301, 203, kFormatB8G8R8A8Unorm, kFormatB8G8R8A8Unorm, kAddressWrap, false, 0.0f, -0.2f, 1.3f, true},
      {301, 203, kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm, kAddressClamp, true, 0.75f, 0.0f, 1.0f, true},
      {48, 40, kFormatR8G8B8A8Unorm, kFormatR8G8B8A8Unorm, kAddressClamp, true, 0.0f, -0.1f, 1.1f, true},
      {48, 40, kFormatR8G8B8A8Unorm, kFormatR8G8B8A8Unorm, kAddressClamp, true, 1.0f, -0.1f, 1.1f, true},
      {48, 40, kFormatR8G8B8A8Unorm, kFormatR8G8B8A8Unorm, kAddressClamp, true, 2.5f, -0.1f, 1.1f, true},
      {48, 40, kFormatR8G8B8A8Unorm, kFormatR8G8B8A8Unorm, kAddressClamp, true, nan, -0.1f, 1.1f, true},
      {48, 40, kFormatR8G8B8A8Unorm, kFormatR8G8B8A8Unorm, kAddressBorder, true, 0.5f, -0.1f, 1.1f, false},
  };
  PixelShader* tap = nullptr;
  PixelShader* tapAlpha = nullptr;
  ASSERT_EQ(device_->createPixelShader(kTapPsBlob.data(), kTapPsBlob.size(), &tap), kOk);
  own(tap);
  ASSERT_EQ(device_->createPixelShader(kTapAlphaPsBlob.data(), kTapAlphaPsBlob.size(), &tapAlpha), kOk);
  own(tapAlpha);
  registerShaderKernel(kTapPsKernel, &tapPs<false>);
  registerShaderKernel(kTapAlphaPsKernel, &tapPs<true>);
  registerShaderSpanKernel(kTapPsKernel, &tapSpan<false>);
  registerShaderSpanKernel(kTapAlphaPsKernel, &tapSpan<true>);
  width_ = kW;
  height_ = kH;
  std::vector<RasterVertex> picture = quad(0, 0, kW, kH);
  for (RasterVertex& v : picture) {
    v.r = v.u;
    v.g = 1.0f - v.v;
    v.b = 0.5f * v.u + 0.3f;
    v.a = 0.3f + 0.5f * v.v;
  }
  BlendDesc bd;
  bd.renderTarget[0] = RenderTargetBlendDesc{true,       kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd,
                                             kBlendZero, kBlendOne,      kBlendOpAdd,       0xF};
  BlendState* blend = nullptr;
  ASSERT_EQ(device_->createBlendState(bd, &blend), kOk);
  own(blend);
  std::uint64_t compared = 0;
  std::uint64_t differing = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "texture " << c.tw << " x " << c.th << " format " << c.texture << " target "
                                    << c.target << " address " << c.address << " blend " << c.blend << " alpha "
                                    << c.alpha);
    // Codes of every size; alpha 0 and 255 among the others.
    std::vector<std::uint8_t> data(std::size_t{4} * c.tw * c.th);
    for (std::uint32_t i = 0; i < c.tw * c.th; ++i) {
      data[4 * i] = static_cast<std::uint8_t>(i * 37u + i / c.tw * 11u);
      data[4 * i + 1] = static_cast<std::uint8_t>(255u - (i * 13u) % 256u);
      data[4 * i + 2] = static_cast<std::uint8_t>((i % 3) * 127u);
      data[4 * i + 3] = static_cast<std::uint8_t>(i % 4 == 0 ? 0u : i % 4 == 1 ? 255u : i * 29u);
    }
    std::vector<RasterVertex> pass = quad(0, 0, kW, kH);
    for (RasterVertex& v : pass) {
      v.u = c.from + v.u * (c.to - c.from);
      v.v = c.from + v.v * (c.to - c.from);
    }
    pass.push_back(at(3.3, 2.7, 0.5f, nullptr, 0.1f, 0.9f));
    pass.push_back(at(127.6, 30.1, 0.5f, nullptr, 1.1f, 0.2f));
    pass.push_back(at(40.2, 68.9, 0.5f, nullptr, -0.1f, 0.5f));
    const std::uint32_t kernel = c.blend ? kTapAlphaPsKernel : kTapPsKernel;
    const auto draw = [&](bool promise) {
      KernelTraits traits;
      traits.neverDiscards = true;
      traits.spanPositionUnread = true;
      traits.spanWritesOutputs = true;
      if (promise) {
        traits.spanTapSlot = 0;
        traits.spanTapCoordinates = 2;
        traits.spanTapAlpha = c.blend ? 0 : -1;
      }
      registerShaderKernelTraits(kernel, traits);
      ShaderResourceView* srv = textureView(c.tw, c.th, c.texture, data.data(), c.tw * 4);
      SamplerState* linear = sampler(kFilterMinMagMipLinear, c.address);
      bindTarget(kW, kH, c.target);
      drawVertices(picture, kTopologyTriangleList, colorPs_);
      const float constants[4] = {c.alpha, 0.0f, 0.0f, 0.0f};
      Buffer* cb = own(makeBuffer(16, kUsageDefault, kBindConstantBuffer, 0, constants));
      context_->psSetConstantBuffers(0, 1, &cb);
      if (c.blend) context_->omSetBlendState(blend, nullptr, 0xFFFFFFFFu);
      context_->psSetShaderResources(0, 1, &srv);
      context_->psSetSamplers(0, 1, &linear);
      drawVertices(pass, kTopologyTriangleList, c.blend ? tapAlpha : tap);
      context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
      registerShaderKernelTraits(kernel, KernelTraits{});
      return pixels();
    };
    tapSpanPixels = 0;
    const std::vector<std::uint8_t> promised = draw(true);
    const std::uint64_t ran = tapSpanPixels.exchange(0);
    const std::vector<std::uint8_t> run = draw(false);
    const std::uint64_t all = tapSpanPixels.load();
    ASSERT_EQ(promised.size(), run.size());
    ASSERT_FALSE(run.empty());
    std::uint32_t worst = 0;
    std::uint64_t off = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
      const auto d = static_cast<std::uint32_t>(std::abs(int{promised[i]} - int{run[i]}));
      worst = std::max(worst, d);
      off += d != 0 ? 1 : 0;
    }
    EXPECT_LE(worst, 1u);
    const bool keeps = c.blend && !(c.alpha > 0.0f);
    if (!c.taken || keeps) {
      EXPECT_EQ(off, 0u);
    } else {
      compared += run.size();
      differing += off;
    }
    EXPECT_GT(all, std::uint64_t{kW} * kH);
    if (c.taken) {
      // Only the triangle's spans run the kernel.
      EXPECT_GT(ran, 0u);
      EXPECT_LT(ran, all / 8);
    } else {
      EXPECT_EQ(ran, all);
    }
  }
  EXPECT_LT(differing, compared / 50);
  registerShaderSpanKernel(kTapPsKernel, nullptr);
  registerShaderSpanKernel(kTapAlphaPsKernel, nullptr);
  registerShaderKernel(kTapPsKernel, nullptr);
  registerShaderKernel(kTapAlphaPsKernel, nullptr);
}

}  // namespace
}  // namespace d3d11_test
