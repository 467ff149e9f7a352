// Volume textures: 8-bit texels filtered linearly between eight texels,
// each decoded as its code / 255, through the address modes, by the pixel
// kernels' samples and by the span kernels' samples of a span.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/d3d11/raster_fixture.h"

namespace d3d11_test {
namespace {

namespace rd = platform::d3d11;

constexpr std::uint32_t kVolumePsKernel = 0x9201;
constexpr std::uint32_t kTarget = 8;

inline constexpr rd::BindingDecl kVolumeBindings[] = {rd::sampler("samp0", 0),
                                                      rd::texture("volume", 0, rd::kSrvDimensionTexture3D)};
inline constexpr rd::ShaderDecl kVolumePs =
    rd::graphicsShader(rd::kStagePixel, kVolumePsKernel, kRasterVaryings, kRasterTargets, {}, kVolumeBindings);
inline constexpr auto kVolumePsBlob = rd::compileShaderBlob<kVolumePs>();

// Where above 0, u is held in steps of 1 / gSteps: runs of equal
// coordinates along a row, of several lengths and starts; with gSpread 1
// or 2, what u lost is added to v or w, so only u is held.
float gSteps = 0.0f;
int gSpread = 0;

KernelFloat4 stepped(float u, float v, float w) {
  if (gSteps <= 0.0f) return KernelFloat4{u, v, w, 0.0f};
  const float held = std::floor(u * gSteps) / gSteps;
  const float lost = u - held;
  return KernelFloat4{held, gSpread == 1 ? v + lost : v, gSpread == 2 ? w + lost : w, 0.0f};
}

// Target 0: the volume at (u, v, red); target 1: the coordinates it read.
bool volumePs(KernelIo& io) {
  const KernelFloat4 c = stepped(io.inputs[2].x, io.inputs[2].y, io.inputs[1].x);
  io.outputs[0] = io.textures->sample(0, c.x, c.y, c.z);
  io.outputs[1] = c;
  return true;
}

std::int64_t addressed(std::int64_t i, std::int64_t size, std::uint32_t mode) {
  if (i >= 0 && i < size) return i;
  if (mode == kAddressWrap) return ((i % size) + size) % size;
  return i < 0 ? 0 : size - 1;  // clamp
}

struct Lanes {
  float c[4];
};
Lanes lerp(const Lanes& a, const Lanes& b, float t) {
  Lanes r;
  for (int k = 0; k < 4; ++k) r.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
  return r;
}

// volumePs over a span: the volume's taps of all its pixels in one call.
void volumeSpanPs(KernelSpanIo& io) {
  float u[kKernelSpanPixels];
  float v[kKernelSpanPixels];
  float w[kKernelSpanPixels];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    const KernelFloat4 c = stepped(io.inputs[2][i].x, io.inputs[2][i].y, io.inputs[1][i].x);
    u[i] = c.x;
    v[i] = c.y;
    w[i] = c.z;
    io.outputs[1][i] = c;
  }
  io.textures->sampleSpan(0, u, v, w, io.count, io.outputs[0]);
}

class RasterVolumeTest : public RasterTest {
protected:
  void SetUp() override {
    RasterTest::SetUp();
    registerShaderKernel(kVolumePsKernel, &volumePs);
    ASSERT_EQ(device_->createPixelShader(kVolumePsBlob.data(), kVolumePsBlob.size(), &volumePs_), kOk);
    own(volumePs_);
  }
  void TearDown() override {
    gSteps = 0.0f;
    gSpread = 0;
    registerShaderKernel(kVolumePsKernel, nullptr);
    registerShaderSpanKernel(kVolumePsKernel, nullptr);
    RasterTest::TearDown();
  }
  PixelShader* volumePs_ = nullptr;
};

// Over and past the volume in u and v, at depths inside and past it, for
// both 8-bit layouts and two address modes: what a trilinear filter of the
// decoded texels gives at the coordinates the kernel read, to the bit,
// sampled pixel by pixel and a span at a time. The small target's rows are
// short spans; the wide one's are whole ones, over the volume and also
// reaching millions of texels past it; and rows of runs of equal
// coordinates, short and longer than eight samples.
TEST_F(RasterVolumeTest, EightBitVolumesFilterBetweenEightDecodedTexels) {
  struct Sweep {
    std::uint32_t target;
    float reach;  // uv from -0.3 to reach - 0.3
    float steps;  // gSteps
    int spread;   // gSpread
  };
  for (const Sweep sweep : {Sweep{kTarget, 1.6f, 0.0f, 0}, Sweep{67, 1.6f, 0.0f, 0}, Sweep{67, 4.0e5f, 0.0f, 0},
                            Sweep{67, 1.6f, 9.0f, 0}, Sweep{67, 1.6f, 1.7f, 0}, Sweep{67, 1.6f, 9.0f, 1},
                            Sweep{67, 1.6f, 9.0f, 2}}) {
    const std::uint32_t target = sweep.target;
    gSteps = sweep.steps;
    gSpread = sweep.spread;
    // A small volume, one of a grading table's usual 16^3 texels (the most
    // of the decoded entries a span's samples take), and one of more
    // texels than they decode for a tile.
    for (const std::uint32_t side : {4u, 16u, 17u}) {
      std::vector<std::uint8_t> texels(side * side * side * 4);
      for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i * 37 + 11);
      for (const bool spans : {false, true}) {
        registerShaderSpanKernel(kVolumePsKernel, spans ? &volumeSpanPs : nullptr);
        for (const std::uint32_t format : {kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm}) {
          for (const std::uint32_t mode : {kAddressClamp, kAddressWrap}) {
            for (const float depth : {0.3f, 0.9f, -0.2f, 1.15f}) {
              SCOPED_TRACE(testing::Message() << side << " " << format << " " << mode << " " << depth
                                              << (spans ? " spans" : "") << " target " << target << " reach "
                                              << sweep.reach << " steps " << sweep.steps << " spread " << sweep.spread);
              Texture3DDesc td;
              td.width = td.height = td.depth = side;
              td.format = format;
              td.bindFlags = kBindShaderResource;
              const SubresourceData init{texels.data(), side * 4, side * side * 4};
              Texture3D* volume = nullptr;
              ASSERT_EQ(device_->createTexture3D(td, &init, &volume), kOk);
              own(volume);
              ShaderResourceView* srv = nullptr;
              ASSERT_EQ(device_->createShaderResourceView(volume, nullptr, &srv), kOk);
              own(srv);
              SamplerDesc sd;
              sd.filter = kFilterMinMagMipLinear;
              sd.addressU = sd.addressV = sd.addressW = mode;
              SamplerState* sampler = nullptr;
              ASSERT_EQ(device_->createSamplerState(sd, &sampler), kOk);
              own(sampler);

              bindTarget(target, target, kFormatR32G32B32A32Float);
              Texture2D* sampled = target_;
              Texture2D* coordinates = own(makeTexture(target, target, kFormatR32G32B32A32Float, kBindRenderTarget));
              RenderTargetView* views[2] = {nullptr, nullptr};
              ASSERT_EQ(device_->createRenderTargetView(sampled, nullptr, &views[0]), kOk);
              ASSERT_EQ(device_->createRenderTargetView(coordinates, nullptr, &views[1]), kOk);
              own(views[0]);
              own(views[1]);
              context_->omSetRenderTargets(2, views, nullptr);
              context_->psSetShaderResources(0, 1, &srv);
              context_->psSetSamplers(0, 1, &sampler);
              const float red[4] = {depth, 0.0f, 0.0f, 1.0f};
              width_ = height_ = target;
              std::vector<RasterVertex> q = quad(0, 0, target, target, red);
              for (RasterVertex& v : q) {
                v.u = -0.3f + v.u * sweep.reach;
                v.v = -0.3f + v.v * sweep.reach;
              }
              drawVertices(q, kTopologyTriangleList, volumePs_);

              const std::vector<std::uint8_t> got = readSubresource(sampled, 0);
              const std::vector<std::uint8_t> at = readSubresource(coordinates, 0);
              std::uint32_t pitch = 0;
              subresourcePitches(sampled, 0, &pitch, nullptr);
              ASSERT_FALSE(got.empty());
              const auto texel = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
                const std::uint8_t* p = &texels[((addressed(z, side, mode) * side + addressed(y, side, mode)) * side +
                                                 addressed(x, side, mode)) * 4];
                const bool bgra = format == kFormatB8G8R8A8Unorm;
                const int order[4] = {bgra ? 2 : 0, 1, bgra ? 0 : 2, 3};
                Lanes l;
                for (int k = 0; k < 4; ++k) l.c[k] = static_cast<float>(p[order[k]]) * (1.0f / 255.0f);
                return l;
              };
              for (std::uint32_t py = 0; py < target; ++py) {
                for (std::uint32_t px = 0; px < target; ++px) {
                  float c[4];
                  float s[4];
                  std::memcpy(c, &at[py * pitch + px * 16], 16);
                  std::memcpy(s, &got[py * pitch + px * 16], 16);
                  const double x = static_cast<double>(c[0]) * side - 0.5;
                  const double y = static_cast<double>(c[1]) * side - 0.5;
                  const double z = static_cast<double>(c[2]) * side - 0.5;
                  const auto x0 = static_cast<std::int64_t>(std::floor(x));
                  const auto y0 = static_cast<std::int64_t>(std::floor(y));
                  const auto z0 = static_cast<std::int64_t>(std::floor(z));
                  const auto ax = static_cast<float>(x - static_cast<double>(x0));
                  const auto ay = static_cast<float>(y - static_cast<double>(y0));
                  const auto az = static_cast<float>(z - static_cast<double>(z0));
                  float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                  for (int k = 0; k < 2; ++k) {
                    const Lanes top = lerp(texel(x0, y0, z0 + k), texel(x0 + 1, y0, z0 + k), ax);
                    const Lanes bottom = lerp(texel(x0, y0 + 1, z0 + k), texel(x0 + 1, y0 + 1, z0 + k), ax);
                    const Lanes mixed = lerp(top, bottom, ay);
                    for (int ch = 0; ch < 4; ++ch) sum[ch] = sum[ch] + mixed.c[ch] * (k == 0 ? 1.0f - az : az);
                  }
                  for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(s[ch], sum[ch]) << px << ", " << py << " channel " << ch;
                }
              }
            }
          }
        }
      }
    }
  }
}

// A volume written again between draws is read as it is now: the span
// samples' decoded texels of a small volume stand for its bytes only while
// they hold the same codes.
TEST_F(RasterVolumeTest, AVolumeWrittenAgainIsReadWithItsNewTexels) {
  constexpr std::uint32_t kSmall = 4;
  std::vector<std::uint8_t> before(kSmall * kSmall * kSmall * 4);
  std::vector<std::uint8_t> after(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    before[i] = static_cast<std::uint8_t>(i * 37 + 11);
    after[i] = static_cast<std::uint8_t>(i * 53 + 5);
  }
  registerShaderSpanKernel(kVolumePsKernel, &volumeSpanPs);
  SamplerDesc sd;
  sd.filter = kFilterMinMagMipLinear;
  sd.addressU = sd.addressV = sd.addressW = kAddressClamp;
  SamplerState* sampler = nullptr;
  ASSERT_EQ(device_->createSamplerState(sd, &sampler), kOk);
  own(sampler);
  const auto volumeOf = [&](const std::vector<std::uint8_t>& texels) {
    Texture3DDesc td;
    td.width = td.height = td.depth = kSmall;
    td.format = kFormatR8G8B8A8Unorm;
    td.bindFlags = kBindShaderResource;
    const SubresourceData init{texels.data(), kSmall * 4, kSmall * kSmall * 4};
    Texture3D* volume = nullptr;
    EXPECT_EQ(device_->createTexture3D(td, &init, &volume), kOk);
    return own(volume);
  };
  const auto draw = [&](Texture3D* volume) {
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(volume, nullptr, &srv), kOk);
    own(srv);
    bindTarget(kTarget, kTarget, kFormatR32G32B32A32Float);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &sampler);
    const float red[4] = {0.4f, 0.0f, 0.0f, 1.0f};
    drawVertices(quad(0, 0, kTarget, kTarget, red), kTopologyTriangleList, volumePs_);
    return readSubresource(target_, 0);
  };
  Texture3D* volume = volumeOf(before);
  const std::vector<std::uint8_t> first = draw(volume);
  context_->updateSubresource(volume, 0, nullptr, after.data(), kSmall * 4, kSmall * kSmall * 4);
  const std::vector<std::uint8_t> again = draw(volume);
  const std::vector<std::uint8_t> fresh = draw(volumeOf(after));
  ASSERT_FALSE(fresh.empty());
  EXPECT_NE(first, fresh);
  EXPECT_EQ(again, fresh);
}

}  // namespace
}  // namespace d3d11_test
