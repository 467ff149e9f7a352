// A draw whose kernel reads a source only where it draws (KernelTraits::
// drawnSlots) over a chain of kept draws: the chain runs only over what the
// drawn pixels' taps reach, back through each pass's reach, and every
// reader (the draw, then whole reads of each level) sees the bytes of the
// chain run whole, with one thread or four.

#include <atomic>
#include <initializer_list>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "tests/platform/d3d11/raster_fixture.h"

namespace d3d11_test {
namespace {

namespace rd = platform::d3d11;
using F4 = KernelFloat4;

constexpr std::uint32_t kLevelWidth = 200;  // the chain's levels: tiles of 64, three whole and a part each way
constexpr std::uint32_t kLevelHeight = 150;
constexpr std::uint32_t kWidth = 360;  // the composite's target
constexpr std::uint32_t kHeight = 270;
constexpr std::uint32_t kLevels = 3;

constexpr std::uint32_t kBoxKernel = 0x9401;        // the chain: four taps a texel away
constexpr std::uint32_t kCompositeKernel = 0x9402;  // t0 where t1 is red, else discarded
constexpr std::uint32_t kPlainKernel = 0x9403;      // the same without the promise
constexpr std::uint32_t kLowKernel = 0x9404;        // the composite, saying t1's low texels draw nothing

// The chain's pixels shaded so far, and the discard kernel's.
std::atomic<std::uint64_t> gBoxPixels{0};
std::atomic<std::uint64_t> gDrawnPixels{0};

const F4& coordinate(const KernelIo& io) { return io.inputs[2]; }
F4 texel(const KernelIo& io, std::uint32_t slot, float u, float v) { return io.textures->sample(slot, u, v, 0.0f); }

bool boxPs(KernelIo& io) {
  gBoxPixels.fetch_add(1, std::memory_order_relaxed);
  const F4 uv = coordinate(io);
  const float du = 1.0f / kLevelWidth;
  const float dv = 1.0f / kLevelHeight;
  const F4 a = texel(io, 0, uv.x - du, uv.y);
  const F4 b = texel(io, 0, uv.x + du, uv.y);
  const F4 c = texel(io, 0, uv.x, uv.y - dv);
  const F4 d = texel(io, 0, uv.x, uv.y + dv);
  io.outputs[0] = F4{(a.x + b.x + c.x + d.x) * 0.25f, (a.y + b.y + c.y + d.y) * 0.25f,
                     (a.z + b.z + c.z + d.z) * 0.25f, (a.w + b.w + c.w + d.w) * 0.25f};
  return true;
}

bool drawnPs(KernelIo& io) { return texel(io, 1, coordinate(io).x, coordinate(io).y).x > 0.5f; }

bool countedDrawnPs(KernelIo& io) {
  gDrawnPixels.fetch_add(1, std::memory_order_relaxed);
  return drawnPs(io);
}

// drawnPs discards every pixel whose t1 is at most 0.5, and keeps the others.
bool noneDrawnUpTo(std::span<const std::uint8_t>, float high) { return high <= 0.5f; }
bool allDrawnWithin(std::span<const std::uint8_t>, float low, float) { return low > 0.5f; }

bool compositePs(KernelIo& io) {
  if (!drawnPs(io)) return false;
  io.outputs[0] = texel(io, 0, coordinate(io).x, coordinate(io).y);
  return true;
}

// The composite's spans whose mask (t1) the source said holds one value
// over them, and those of them where a tap of it was another value
// (counted by every drawing thread).
std::atomic<std::uint64_t> gMaskHeld{0};
std::atomic<std::uint64_t> gMaskHeldOtherwise{0};

void compositeSpan(KernelSpanIo& io) {
  float u[kKernelSpanPixels];
  float v[kKernelSpanPixels];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    u[i] = io.inputs[2][i].x;
    v[i] = io.inputs[2][i].y;
  }
  F4 mask[kKernelSpanPixels];
  F4 colour[kKernelSpanPixels];
  io.textures->sampleSpan(1, u, v, io.count, mask);
  io.textures->sampleSpan(0, u, v, io.count, colour);
  if (F4 held; io.textures->heldValue(1, &held)) {
    gMaskHeld.fetch_add(1, std::memory_order_relaxed);
    for (std::uint32_t i = 0; i < io.count; ++i) {
      if (std::memcmp(&mask[i], &held, sizeof held) != 0) {
        gMaskHeldOtherwise.fetch_add(1, std::memory_order_relaxed);
        break;
      }
    }
  }
  for (std::uint32_t i = 0; i < io.count; ++i) {
    if (mask[i].x > 0.5f) {
      io.outputs[0][i] = colour[i];
    } else {
      io.discarded |= std::uint64_t{1} << i;
    }
  }
}

constexpr auto kBoxBlob = rd::compileShaderBlob<kPassPs<kBoxKernel>>();
constexpr auto kCompositeBlob = rd::compileShaderBlob<kPassPs<kCompositeKernel>>();
constexpr auto kPlainBlob = rd::compileShaderBlob<kPassPs<kPlainKernel>>();
constexpr auto kLowBlob = rd::compileShaderBlob<kPassPs<kLowKernel>>();

// A region of the composite's target where it draws: [x0, x1) x [y0, y1).
struct Region {
  std::int32_t x0, y0, x1, y1;
};

struct Case {
  const char* name;
  std::vector<Region> draws;  // a composite for each, one after the other
  bool chainRunsAtAll;        // whether any of the chain's pixels runs before the whole reads
};

const Case kCases[] = {
    {"a small region", {{170, 120, 190, 140}}, true},
    {"nothing drawn", {}, false},
    {"two regions, the second growing the first's tiles", {{150, 100, 170, 115}, {160, 110, 230, 180}}, true},
    {"the target's corner", {{0, 0, 8, 6}}, true},
    {"a tile's inner columns", {{67, 70, 125, 75}}, true},
    {"the far corner, in a tile of part", {{351, 262, 360, 270}}, true},
};

class RasterDemandTest : public RasterTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
  RasterDemandTest() : RasterTest(GetParam()) {}

  void SetUp() override {
    RasterTest::SetUp();
    registerShaderKernel(kBoxKernel, &boxPs);
    registerShaderKernel(kCompositeKernel, &compositePs);
    registerShaderKernel(kPlainKernel, &compositePs);
    registerShaderKernel(kLowKernel, &compositePs);
    KernelTraits box;
    box.neverDiscards = true;
    box.uniformOverSources = true;
    box.sourceSlots = 0x1;
    box.valueInputs = 1u << 1;
    box.reachTexels = 1;
    registerShaderKernelTraits(kBoxKernel, box);
    KernelTraits composite;
    composite.uniformOverSources = true;
    composite.sourceSlots = 0x3;
    composite.valueInputs = 1u << 1;
    composite.reachTexels = 0;
    composite.drawnSlots = 0x1;
    composite.discards = &countedDrawnPs;
    registerShaderKernelTraits(kCompositeKernel, composite);
    composite.lowSlot = 1;
    composite.noneDrawnUpTo = &noneDrawnUpTo;
    composite.allDrawnWithin = &allDrawnWithin;
    registerShaderKernelTraits(kLowKernel, composite);
    ASSERT_EQ(device_->createPixelShader(kBoxBlob.data(), kBoxBlob.size(), &boxPs_), kOk);
    ASSERT_EQ(device_->createPixelShader(kCompositeBlob.data(), kCompositeBlob.size(), &compositePs_), kOk);
    ASSERT_EQ(device_->createPixelShader(kPlainBlob.data(), kPlainBlob.size(), &plainPs_), kOk);
    own(boxPs_);
    own(compositePs_);
    own(plainPs_);
    ASSERT_EQ(device_->createPixelShader(kLowBlob.data(), kLowBlob.size(), &lowPs_), kOk);
    own(lowPs_);
    SamplerDesc sd;
    sd.filter = kFilterMinMagMipLinear;
    ASSERT_EQ(device_->createSamplerState(sd, &linear_), kOk);
    own(linear_);
  }
  void TearDown() override {
    for (std::uint32_t k : {kBoxKernel, kCompositeKernel, kPlainKernel, kLowKernel}) {
      registerShaderKernel(k, nullptr);
      registerShaderKernelTraits(k, KernelTraits{});
    }
    RasterTest::TearDown();
  }

  Texture2D* texture(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>* texels = nullptr) {
    const SubresourceData init{texels != nullptr ? texels->data() : nullptr, w * 4, 0};
    return own(makeTexture(w, h, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource, kUsageDefault, 0,
                           texels != nullptr ? &init : nullptr));
  }
  ShaderResourceView* view(Texture2D* t) {
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(t, nullptr, &srv), kOk);
    return own(srv);
  }

  // A full-screen pass of ps reading sources into target.
  void pass(Texture2D* target, std::uint32_t w, std::uint32_t h, PixelShader* ps,
            std::initializer_list<ShaderResourceView*> sources) {
    RenderTargetView* rtv = nullptr;
    EXPECT_EQ(device_->createRenderTargetView(target, nullptr, &rtv), kOk);
    own(rtv);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    Viewport vp;
    vp.width = static_cast<float>(w);
    vp.height = static_cast<float>(h);
    context_->rsSetViewports(1, &vp);
    width_ = w;
    height_ = h;
    std::vector<ShaderResourceView*> views(sources);
    context_->psSetShaderResources(0, static_cast<std::uint32_t>(views.size()), views.data());
    SamplerState* samplers[2] = {linear_, linear_};
    context_->psSetSamplers(0, 2, samplers);
    drawVertices(quad(0, 0, w, h), kTopologyTriangleList, ps);
    std::vector<ShaderResourceView*> none(views.size(), nullptr);
    context_->psSetShaderResources(0, static_cast<std::uint32_t>(none.size()), none.data());
    context_->omSetRenderTargets(0, nullptr, nullptr);
  }

  // The scene the chain starts from: many colours, seed picking them.
  static std::vector<std::uint8_t> scene(std::uint32_t seed) {
    std::vector<std::uint8_t> texels(kLevelWidth * kLevelHeight * 4);
    for (std::uint32_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>((i * 37u + seed * 101u) >> 2);
    return texels;
  }
  // The mask as 24-bit depth: just above a half over region, just below
  // elsewhere.
  ShaderResourceView* depthMask(const Region& r) {
    std::vector<std::uint8_t> texels(kWidth * kHeight * 4);
    for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) {
      const std::int32_t x = static_cast<std::int32_t>(i % kWidth);
      const std::int32_t y = static_cast<std::int32_t>(i / kWidth);
      const std::uint32_t code = (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1 ? 0x800040u : 0x7FFF00u) | 0x5A000000u;
      std::memcpy(&texels[std::size_t{i} * 4], &code, 4);
    }
    const SubresourceData init{texels.data(), kWidth * 4, 0};
    Texture2D* t = own(makeTexture(kWidth, kHeight, kFormatR24G8Typeless, kBindDepthStencil | kBindShaderResource,
                                   kUsageDefault, 0, &init));
    ShaderResourceViewDesc d;
    d.format = kFormatR24UnormX8Typeless;
    d.viewDimension = kSrvDimensionTexture2D;
    d.mipLevels = 1;
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(t, &d, &srv), kOk);
    return own(srv);
  }
  // The composite's mask: red over region, black elsewhere.
  static std::vector<std::uint8_t> mask(const Region& r) {
    std::vector<std::uint8_t> texels(kWidth * kHeight * 4, 0);
    for (std::int32_t y = r.y0; y < r.y1; ++y) {
      for (std::int32_t x = r.x0; x < r.x1; ++x) texels[(static_cast<std::size_t>(y) * kWidth + x) * 4] = 255;
    }
    return texels;
  }

  // The chain over the scene, the composites of c over a grey target, then
  // the target and each level read whole. kept: the chain's passes kept,
  // the composites by the promising kernel; else the chain is read whole
  // after each pass and the composite does not promise.
  struct Result {
    std::vector<std::uint8_t> target;
    std::vector<std::vector<std::uint8_t>> levels;
    std::uint64_t beforeWhole = 0;  // the chain's pixels shaded before the whole reads
    std::uint64_t drawnPixels = 0;  // the discard kernel's
    std::uint64_t pixels = 0;       // the composites' (RasterStats::pixels)
    std::vector<std::uint8_t> copy;  // a whole copy of the target made before the composites
  };
  // composite: another kernel for the composites, with the mask as depth.
  // fromTarget: the chain starts from the composites' target itself.
  // copied: a whole copy of the target is made before the composites.
  Result run(const Case& c, std::uint32_t seed, bool kept, PixelShader* composite = nullptr, bool fromTarget = false,
             bool copied = false) {
    const std::vector<std::uint8_t> texels = scene(seed);
    std::vector<std::uint8_t> grey(kWidth * kHeight * 4, 128);
    for (std::size_t i = 0; i < grey.size(); i += 7) grey[i] = static_cast<std::uint8_t>(i * 13 + seed);
    Texture2D* target = texture(kWidth, kHeight, &grey);
    Texture2D* source = fromTarget ? target : texture(kLevelWidth, kLevelHeight, &texels);
    std::vector<Texture2D*> levels;
    std::vector<ShaderResourceView*> views;
    ShaderResourceView* from = view(source);
    gBoxPixels = 0;
    for (std::uint32_t l = 0; l < kLevels; ++l) {
      levels.push_back(texture(kLevelWidth, kLevelHeight));
      pass(levels.back(), kLevelWidth, kLevelHeight, boxPs_, {from});
      if (!kept) readSubresource(levels.back(), 0);
      from = view(levels.back());
    }
    Texture2D* copy = copied ? texture(kWidth, kHeight) : nullptr;
    if (copy != nullptr) context_->copyResource(copy, target);
    gDrawnPixels = 0;
    const std::uint64_t pixelsBefore = rasterStats(device_).pixels;
    for (const Region& r : c.draws) {
      const std::vector<std::uint8_t> m = mask(r);
      if (composite != nullptr) {
        pass(target, kWidth, kHeight, composite, {from, depthMask(r)});
      } else {
        pass(target, kWidth, kHeight, kept ? compositePs_ : plainPs_, {from, view(texture(kWidth, kHeight, &m))});
      }
    }
    Result out;
    out.pixels = rasterStats(device_).pixels - pixelsBefore;
    out.drawnPixels = gDrawnPixels.load();
    out.beforeWhole = gBoxPixels.load();
    out.target = readSubresource(target, 0);
    if (copy != nullptr) out.copy = readSubresource(copy, 0);
    for (Texture2D* l : levels) out.levels.push_back(readSubresource(l, 0));
    return out;
  }

  PixelShader* boxPs_ = nullptr;
  PixelShader* compositePs_ = nullptr;
  PixelShader* plainPs_ = nullptr;
  PixelShader* lowPs_ = nullptr;
  SamplerState* linear_ = nullptr;
};

TEST_P(RasterDemandTest, AChainReadInPartThenWholeHoldsTheBytesOfItsWholeRun) {
  constexpr std::uint64_t kWhole = std::uint64_t{kLevels} * kLevelWidth * kLevelHeight;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t seed = 7 + static_cast<std::uint32_t>(&c - kCases) * 16;
    const Result demanded = run(c, seed, true);
    const Result whole = run(c, seed, false);
    EXPECT_EQ(whole.beforeWhole, kWhole);
    // Only the drawn pixels' reach ran, less than a level's worth for the
    // small regions; nothing at all for a composite that draws nothing.
    if (c.chainRunsAtAll) {
      EXPECT_GT(demanded.beforeWhole, 0u);
      EXPECT_LT(demanded.beforeWhole, kWhole / 2);
    } else {
      EXPECT_EQ(demanded.beforeWhole, 0u);
    }
    EXPECT_EQ(demanded.target, whole.target);
    ASSERT_EQ(demanded.levels.size(), whole.levels.size());
    for (std::size_t l = 0; l < whole.levels.size(); ++l) EXPECT_EQ(demanded.levels[l], whole.levels[l]) << "level " << l;
  }
}

// A composite whose low texels of t1 tell that it draws nothing, and whose
// high ones that it draws every pixel: its discard kernel runs only in
// tiles whose taps reach texels of both, and the picture, the chain and the
// pixels counted are those of the composite without the promises.
TEST_P(RasterDemandTest, TilesWhoseTapsReachOnlyLowOrOnlyHighTexelsAreNotLookedIn) {
  std::vector<Case> cases(std::begin(kCases), std::end(kCases));
  // Twelve tiles inside (their taps too), eighteen on its edges.
  cases.push_back({"most of the target", {{20, 10, 350, 260}}, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t seed = 5 + static_cast<std::uint32_t>(&c - cases.data()) * 16;
    const Result low = run(c, seed, true, lowPs_);
    const Result plain = run(c, seed, true, compositePs_);
    EXPECT_EQ(plain.drawnPixels, c.draws.size() * kWidth * kHeight);
    // A region's edge tiles and their neighbours whose taps reach it, at most.
    EXPECT_LE(low.drawnPixels, c.draws.size() * (&c == &cases.back() ? 18 : 9) * 64 * 64);
    EXPECT_EQ(low.drawnPixels == 0, c.draws.empty());
    EXPECT_EQ(low.pixels, plain.pixels);
    EXPECT_EQ(low.beforeWhole, plain.beforeWhole);
    EXPECT_EQ(low.target, plain.target);
    ASSERT_EQ(low.levels.size(), plain.levels.size());
    for (std::size_t l = 0; l < low.levels.size(); ++l) EXPECT_EQ(low.levels[l], plain.levels[l]) << "level " << l;
  }
}

// A chain that starts from the composite's own target. Before the
// composite writes the target, its first pass (run in part for the drawn
// pixels) runs only those of its tiles whose reads meet the texels the
// composite writes: the target is written in place, and what is left of
// the pass runs when a reader wants it. Where a whole copy of the target
// shares its bytes too, the pass runs to its end first and the copy keeps
// the bytes it took. Either way every reader sees the bytes of the chain
// run whole.
TEST_P(RasterDemandTest, AChainPassReadingTheTargetRunsBeforeTheTargetIsWrittenWhereItReadsWhatIsWritten) {
  constexpr std::uint64_t kLevel = std::uint64_t{kLevelWidth} * kLevelHeight;
  for (const bool copied : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << c.name << (copied ? ", the target copied" : ""));
      const std::uint32_t seed = 9 + static_cast<std::uint32_t>(&c - kCases) * 16;
      const Result demanded = run(c, seed, true, nullptr, true, copied);
      const Result whole = run(c, seed, false, nullptr, true, copied);
      if (!c.chainRunsAtAll) {
        EXPECT_EQ(demanded.beforeWhole, 0u);
      } else if (copied) {
        EXPECT_GE(demanded.beforeWhole, kLevel);
        EXPECT_LT(demanded.beforeWhole, kLevels * kLevel);
      } else {
        EXPECT_GT(demanded.beforeWhole, 0u);
        EXPECT_LT(demanded.beforeWhole, kLevel);
      }
      EXPECT_EQ(demanded.target, whole.target);
      EXPECT_EQ(demanded.copy, whole.copy);
      ASSERT_EQ(demanded.levels.size(), whole.levels.size());
      for (std::size_t l = 0; l < whole.levels.size(); ++l) EXPECT_EQ(demanded.levels[l], whole.levels[l]) << "level " << l;
    }
  }
}

// A composite over a kept chain whose mask is cleared red (drawn) with a
// black hole drawn in it: the mask's tiles are known, the chain's are not,
// so no tile is planned, yet the tiles whose taps reach only the clear
// give the composite's spans its value, and the picture and the chain are
// those of the composite's pixel kernel.
TEST_P(RasterDemandTest, AMasksOneColourTilesAreHeldWhereTheCompositeDrawsAroundItsDrawnPixels) {
  const Region hole{150, 100, 230, 180};
  const auto run = [&](bool spans) {
    registerShaderSpanKernel(kCompositeKernel, spans ? &compositeSpan : nullptr);
    Texture2D* mask = texture(kWidth, kHeight);
    RenderTargetView* rtv = nullptr;
    EXPECT_EQ(device_->createRenderTargetView(mask, nullptr, &rtv), kOk);
    own(rtv);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    context_->clearRenderTargetView(rtv, red);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    Viewport vp;
    vp.width = static_cast<float>(kWidth);
    vp.height = static_cast<float>(kHeight);
    context_->rsSetViewports(1, &vp);
    width_ = kWidth;
    height_ = kHeight;
    drawVertices(quad(hole.x0, hole.y0, hole.x1, hole.y1, black), kTopologyTriangleList, colorPs_);
    context_->omSetRenderTargets(0, nullptr, nullptr);
    const std::vector<std::uint8_t> texels = scene(3);
    std::vector<std::uint8_t> grey(kWidth * kHeight * 4, 128);
    Texture2D* target = texture(kWidth, kHeight, &grey);
    ShaderResourceView* from = view(texture(kLevelWidth, kLevelHeight, &texels));
    for (std::uint32_t l = 0; l < kLevels; ++l) {
      Texture2D* level = texture(kLevelWidth, kLevelHeight);
      pass(level, kLevelWidth, kLevelHeight, boxPs_, {from});
      from = view(level);
    }
    gMaskHeld = 0;
    gMaskHeldOtherwise = 0;
    pass(target, kWidth, kHeight, compositePs_, {from, view(mask)});
    registerShaderSpanKernel(kCompositeKernel, nullptr);
    return readSubresource(target, 0);
  };
  const std::vector<std::uint8_t> pixelKernel = run(false);
  const std::vector<std::uint8_t> spanKernel = run(true);
  EXPECT_EQ(spanKernel, pixelKernel);
  EXPECT_GT(gMaskHeld.load(), 0u);
  EXPECT_EQ(gMaskHeldOtherwise.load(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Threads, RasterDemandTest, ::testing::Values(1u, 4u));

}  // namespace
}  // namespace d3d11_test
