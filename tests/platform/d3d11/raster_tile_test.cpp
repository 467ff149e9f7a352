// Full-screen passes over sources of one colour but in a few drawn places
// (KernelTraits::reachTexels): the tiles whose taps reach only one-colour
// texels are fills, the rest is shaded, and the bytes are those of the
// same passes shaded at every pixel, with one thread or four.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/d3d11/raster_fixture.h"

namespace d3d11_test {
namespace {

namespace rd = platform::d3d11;
using F4 = KernelFloat4;

constexpr std::uint32_t kWidth = 200;  // tiles of 64: three whole and a part, each way
constexpr std::uint32_t kHeight = 150;
constexpr float kTexelU = 1.0f / kWidth;
constexpr float kTexelV = 1.0f / kHeight;
constexpr std::int32_t kTile = 64;  // the rasteriser's tiles

constexpr std::uint32_t kNearKernel = 0x9301;      // taps at the coordinate
constexpr std::uint32_t kNeighbourKernel = 0x9302;  // taps a texel away
constexpr std::uint32_t kFarKernel = 0x9303;       // a tap 80 texels to the left, past the next tile
constexpr std::uint32_t kPlaceKernel = 0x9304;     // adds the coordinate itself
constexpr std::uint32_t kDiscardKernel = 0x9305;   // discards where the source is red
constexpr std::uint32_t kDepthKernel = 0x9306;     // colour from t0, alpha from the depth at t1
constexpr std::uint32_t kSumKernel = 0x9307;       // t0 and t1 added

F4 texel(const KernelIo& io, std::uint32_t slot, float u, float v) { return io.textures->sample(slot, u, v, 0.0f); }
const F4& coordinate(const KernelIo& io) { return io.inputs[2]; }

bool nearPs(KernelIo& io) {
  const F4 t = texel(io, 0, coordinate(io).x, coordinate(io).y);
  const F4 c = io.inputs[1];
  io.outputs[0] = F4{t.x * c.x, t.y * c.y, t.z * c.z, t.w * c.w};
  return true;
}

bool neighbourPs(KernelIo& io) {
  const F4 uv = coordinate(io);
  const F4 a = texel(io, 0, uv.x - kTexelU, uv.y);
  const F4 b = texel(io, 0, uv.x + kTexelU, uv.y);
  const F4 c = texel(io, 0, uv.x, uv.y + kTexelV);
  io.outputs[0] = F4{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f, (a.w + b.w + c.w) / 3.0f};
  return true;
}

bool farPs(KernelIo& io) {
  const F4 uv = coordinate(io);
  const F4 a = texel(io, 0, uv.x, uv.y);
  const F4 b = texel(io, 0, uv.x - 80.0f * kTexelU, uv.y);
  io.outputs[0] = F4{a.x * 0.5f + b.x * 0.5f, a.y * 0.5f + b.y * 0.5f, a.z * 0.5f + b.z * 0.5f, a.w};
  return true;
}

bool placePs(KernelIo& io) {
  const F4 uv = coordinate(io);
  const F4 t = texel(io, 0, uv.x, uv.y);
  io.outputs[0] = F4{t.x + uv.x * 0.25f, t.y, t.z, t.w};
  return true;
}

bool discardPs(KernelIo& io) {
  const F4 t = texel(io, 0, coordinate(io).x, coordinate(io).y);
  if (t.x > 0.9f) return false;
  io.outputs[0] = t;
  return true;
}

bool depthPs(KernelIo& io) {
  const F4 t = texel(io, 0, coordinate(io).x, coordinate(io).y);
  const F4 d = texel(io, 1, coordinate(io).x, coordinate(io).y);
  io.outputs[0] = F4{t.x, t.y, t.z, d.x};
  return true;
}

bool sumPs(KernelIo& io) {
  const F4 a = texel(io, 0, coordinate(io).x, coordinate(io).y);
  const F4 b = texel(io, 1, coordinate(io).x, coordinate(io).y);
  io.outputs[0] = F4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  return true;
}

// The spans whose source said its taps hold one value (heldValue), and
// those of them where a tap was another value.
// Counted by the pool's threads at once.
std::atomic<std::uint64_t> spansHeld{0};
std::atomic<std::uint64_t> spansHeldOtherwise{0};

void sumSpan(KernelSpanIo& io) {
  float u[kKernelSpanPixels];
  float v[kKernelSpanPixels];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    u[i] = io.inputs[2][i].x;
    v[i] = io.inputs[2][i].y;
  }
  F4 a[kKernelSpanPixels];
  F4 b[kKernelSpanPixels];
  io.textures->sampleSpan(0, u, v, io.count, a);
  io.textures->sampleSpan(1, u, v, io.count, b);
  for (const F4* taps : {static_cast<const F4*>(a), static_cast<const F4*>(b)}) {
    F4 held;
    if (!io.textures->heldValue(taps == a ? 0 : 1, &held)) continue;
    spansHeld += 1;
    for (std::uint32_t i = 0; i < io.count; ++i) {
      if (std::memcmp(&taps[i], &held, sizeof held) != 0) {
        spansHeldOtherwise += 1;
        break;
      }
    }
  }
  for (std::uint32_t i = 0; i < io.count; ++i) {
    io.outputs[0][i] = F4{a[i].x + b[i].x, a[i].y + b[i].y, a[i].z + b[i].z, a[i].w + b[i].w};
  }
}

struct Pass {
  const char* name;
  std::uint32_t kernel;
  std::span<const std::uint8_t> blob;
  bool (*ps)(KernelIo&);
  std::int32_t reach;
  bool positionDependent;
  bool neverDiscards;
};

constexpr auto kNearBlob = rd::compileShaderBlob<kPassPs<kNearKernel>>();
constexpr auto kNeighbourBlob = rd::compileShaderBlob<kPassPs<kNeighbourKernel>>();
constexpr auto kFarBlob = rd::compileShaderBlob<kPassPs<kFarKernel>>();
constexpr auto kPlaceBlob = rd::compileShaderBlob<kPassPs<kPlaceKernel>>();
constexpr auto kDiscardBlob = rd::compileShaderBlob<kPassPs<kDiscardKernel>>();
constexpr auto kDepthBlob = rd::compileShaderBlob<kPassPs<kDepthKernel>>();
constexpr auto kSumBlob = rd::compileShaderBlob<kPassPs<kSumKernel>>();

const Pass kPasses[] = {
    {"reach 0", kNearKernel, kNearBlob, &nearPs, 0, false, true},
    {"reach 1", kNeighbourKernel, kNeighbourBlob, &neighbourPs, 1, false, true},
    {"reach past the next tile", kFarKernel, kFarBlob, &farPs, 80, false, true},
    {"position-dependent", kPlaceKernel, kPlaceBlob, &placePs, 0, true, true},
    {"discards", kDiscardKernel, kDiscardBlob, &discardPs, 0, false, false},
    {"colour and depth", kDepthKernel, kDepthBlob, &depthPs, 0, false, true},
};

struct Case {
  const char* name;
  std::uint32_t source;  // the source's format
  std::uint32_t size;    // the pass's target is size / 2 of the source (2: the same)
  bool blend;            // alpha blending over a target with one drawn tile
  float uvTo;            // the pass reads the source from 0 to uvTo
};

class RasterTileTest : public RasterTest {
protected:
  RasterTileTest() : RasterTest(1) {}

  void SetUp() override {
    RasterTest::SetUp();
    for (const Pass& p : kPasses) registerShaderKernel(p.kernel, p.ps);
  }
  void TearDown() override {
    for (const Pass& p : kPasses) {
      registerShaderKernel(p.kernel, nullptr);
      registerShaderKernelTraits(p.kernel, KernelTraits{});
    }
    RasterTest::TearDown();
  }

  void promise(const Pass& p, bool on) {
    KernelTraits traits;
    if (on) {
      traits.neverDiscards = p.neverDiscards;
      traits.uniformOverSources = true;
      traits.sourceSlots = 0x3;
      traits.valueInputs = 1u << 1;
      traits.reachTexels = p.reach;
      traits.positionDependent = p.positionDependent;
    }
    registerShaderKernelTraits(p.kernel, traits);
  }

  Texture2D* texture(std::uint32_t w, std::uint32_t h, std::uint32_t format) {
    return own(makeTexture(w, h, format, kBindRenderTarget | kBindShaderResource));
  }
  RenderTargetView* targetView(Texture2D* t) {
    RenderTargetView* rtv = nullptr;
    EXPECT_EQ(device_->createRenderTargetView(t, nullptr, &rtv), kOk);
    return own(rtv);
  }
  ShaderResourceView* sourceView(Texture2D* t, std::uint32_t format = kFormatUnknown) {
    ShaderResourceViewDesc d;
    d.format = format;
    d.viewDimension = kSrvDimensionTexture2D;
    d.mipLevels = 1;
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(t, format == kFormatUnknown ? nullptr : &d, &srv), kOk);
    return own(srv);
  }
  void viewport(std::uint32_t w, std::uint32_t h) {
    Viewport vp;
    vp.width = static_cast<float>(w);
    vp.height = static_cast<float>(h);
    context_->rsSetViewports(1, &vp);
    width_ = w;
    height_ = h;
  }

  // A target cleared to clear with a quad of many colours over
  // [x0, x1) x [y0, y1), and the depth there 0.25 (1 elsewhere) when given.
  void clearAndDraw(Texture2D* t, const float* clear, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    DepthStencilView* depth = nullptr) {
    RenderTargetView* rtv = targetView(t);
    context_->clearRenderTargetView(rtv, clear);
    context_->omSetRenderTargets(1, &rtv, depth);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    Texture2DDesc desc;
    t->getDesc(&desc);
    viewport(desc.width, desc.height);
    if (depth != nullptr) {
      context_->clearDepthStencilView(depth, kClearDepth | kClearStencil, 1.0f, 0);
      DepthStencilDesc dd;
      dd.depthEnable = true;
      DepthStencilState* state = nullptr;
      EXPECT_EQ(device_->createDepthStencilState(dd, &state), kOk);
      own(state);
      context_->omSetDepthStencilState(state, 0);
    }
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    std::vector<RasterVertex> q = quad(x0, y0, x1, y1, red, 0.25f);
    q[1].g = 1.0f;
    q[4].b = 1.0f;
    drawVertices(q, kTopologyTriangleList, colorPs_);
    context_->omSetDepthStencilState(nullptr, 0);
    context_->omSetRenderTargets(0, nullptr, nullptr);
  }

  // The pass over the whole of target, reading the sources from 0 to uvTo.
  void pass(const Pass& p, Texture2D* target, ShaderResourceView* colour, ShaderResourceView* depth, bool blend,
            float uvTo) {
    PixelShader* ps = nullptr;
    ASSERT_EQ(device_->createPixelShader(p.blob.data(), p.blob.size(), &ps), kOk);
    own(ps);
    RenderTargetView* rtv = targetView(target);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    Texture2DDesc desc;
    target->getDesc(&desc);
    viewport(desc.width, desc.height);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    if (blend) {
      BlendDesc bd;
      bd.renderTarget[0] = RenderTargetBlendDesc{true, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne,
                                                 kBlendInvSrcAlpha, kBlendOpAdd, 0xF};
      BlendState* state = nullptr;
      ASSERT_EQ(device_->createBlendState(bd, &state), kOk);
      own(state);
      context_->omSetBlendState(state, nullptr, 0xFFFFFFFFu);
    }
    SamplerDesc sd;
    sd.filter = kFilterMinMagMipLinear;
    SamplerState* sampler = nullptr;
    ASSERT_EQ(device_->createSamplerState(sd, &sampler), kOk);
    own(sampler);
    SamplerState* samplers[2] = {sampler, sampler};
    ShaderResourceView* views[2] = {colour, depth};
    context_->psSetShaderResources(0, 2, views);
    context_->psSetSamplers(0, 2, samplers);
    const float grey[4] = {0.8f, 0.6f, 0.4f, 0.7f};
    std::vector<RasterVertex> q = quad(0, 0, desc.width, desc.height, grey);
    for (RasterVertex& v : q) {
      v.u *= uvTo;
      v.v *= uvTo;
    }
    drawVertices(q, kTopologyTriangleList, ps);
    ShaderResourceView* none[2] = {};
    context_->psSetShaderResources(0, 2, none);
  }

  // The sum pass's run(on, spans, &filled) by pixel and by span kernels,
  // the promise off and on: the same bytes either way, no tile filled
  // without the promise and at least filledAtLeast with it (none where 0);
  // and the same bytes on one thread and on four.
  template <typename Run>
  void sumBothWays(const Run& run, std::uint64_t filledAtLeast) {
    spansHeld = spansHeldOtherwise = 0;
    const auto all = [&] {
      registerShaderKernel(kSumKernel, &sumPs);
      std::vector<std::vector<std::uint8_t>> out;
      for (const bool spans : {false, true}) {
        SCOPED_TRACE(spans ? "span kernel" : "pixel kernel");
        std::uint64_t filled[2] = {};
        out.push_back(run(false, spans, &filled[0]));
        out.push_back(run(true, spans, &filled[1]));
        EXPECT_TRUE(out[out.size() - 2] == out.back());
        EXPECT_EQ(filled[0], 0u);
        if (filledAtLeast == 0) {
          EXPECT_EQ(filled[1], 0u);
        } else {
          EXPECT_GE(filled[1], filledAtLeast);
        }
      }
      registerShaderKernel(kSumKernel, nullptr);
      registerShaderKernelTraits(kSumKernel, KernelTraits{});
      return out;
    };
    const std::vector<std::vector<std::uint8_t>> one = all();
    TearDown();
    std::vector<std::vector<std::uint8_t>> four;
    {
      ExecutionScope scope(4);
      SetUp();
      four = all();
      TearDown();
    }
    RasterTest::SetUp();
    EXPECT_TRUE(one == four);
    // Where a source said its taps are one value, every tap was.
    EXPECT_GT(spansHeld.load(), 0u);
    EXPECT_EQ(spansHeldOtherwise.load(), 0u);
  }

  // Each case through each pass, then the pass's output through the reach-1
  // pass: every target's bytes, the promise on and off.
  std::vector<std::vector<std::uint8_t>> runTable() {
    const Case cases[] = {
        {"16-bit float source", kFormatR16G16B16A16Float, 2, false, 1.0f},
        {"8-bit source, target half its size", kFormatR8G8B8A8Unorm, 1, false, 1.0f},
        {"blended over a target with a drawn tile", kFormatR16G16B16A16Float, 2, true, 1.0f},
        {"reading the one-colour part only", kFormatR16G16B16A16Float, 2, false, 0.3f},
    };
    std::vector<std::vector<std::uint8_t>> all;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (const Pass& p : kPasses) {
        SCOPED_TRACE(p.name);
        std::vector<std::uint8_t> out[2][2];
        std::uint64_t filled[2] = {};
        for (int on = 0; on < 2; ++on) {
          promise(p, on == 1);
          promise(kPasses[1], on == 1);
          const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
          Texture2D* colour = texture(kWidth, kHeight, c.source);
          Texture2D* depth = own(makeTexture(kWidth, kHeight, kFormatR24G8Typeless, kBindDepthStencil | kBindShaderResource));
          DepthStencilViewDesc dd;
          dd.format = kFormatD24UnormS8Uint;
          dd.viewDimension = kDsvDimensionTexture2D;
          DepthStencilView* dsv = nullptr;
          EXPECT_EQ(device_->createDepthStencilView(depth, &dd, &dsv), kOk);
          own(dsv);
          // Drawn over the corner of four tiles, near the right edge of the first.
          clearAndDraw(colour, clear, 56, 60, 80, 70, dsv);
          const std::uint32_t w = kWidth * c.size / 2;
          const std::uint32_t h = kHeight * c.size / 2;
          Texture2D* target = texture(w, h, kFormatR16G16B16A16Float);
          const float back[4] = {0.1f, 0.2f, 0.3f, 0.4f};
          if (c.blend) {
            clearAndDraw(target, back, 150, 100, 160, 110);
          } else {
            context_->clearRenderTargetView(targetView(target), back);
          }
          const RasterStats before = rasterStats(device_);
          pass(p, target, sourceView(colour), sourceView(depth, kFormatR24UnormX8Typeless), c.blend, c.uvTo);
          Texture2D* next = texture(w, h, kFormatR16G16B16A16Float);
          pass(kPasses[1], next, sourceView(target), nullptr, false, 1.0f);
          out[on][0] = readSubresource(target, 0);
          out[on][1] = readSubresource(next, 0);
          filled[on] = rasterStats(device_).filledTiles - before.filledTiles;
        }
        EXPECT_TRUE(out[0][0] == out[1][0]) << "the pass";
        EXPECT_TRUE(out[0][1] == out[1][1]) << "the pass after it";
        EXPECT_EQ(filled[0], 0u);
        if (p.positionDependent) {
          // The reach-1 pass after it fills nothing either: its source
          // differs at every pixel.
          EXPECT_EQ(filled[1], 0u);
        } else {
          // What the pass's tiles came out as serves the pass after it,
          // where it shaded them too.
          EXPECT_GT(filled[1], 2u);
        }
        all.push_back(out[1][0]);
        all.push_back(out[1][1]);
      }
    }
    return all;
  }
};

TEST_F(RasterTileTest, PassesOverOneColourTilesFillThemWithTheBytesOfEveryPixelShadedOnOneThreadOrFour) {
  const std::vector<std::vector<std::uint8_t>> one = runTable();
  TearDown();
  std::vector<std::vector<std::uint8_t>> four;
  {
    ExecutionScope scope(4);
    SetUp();
    four = runTable();
    TearDown();
  }
  RasterTest::SetUp();
  ASSERT_EQ(one.size(), four.size());
  for (std::size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(one[i] == four[i]) << i;
}

// A source cleared whole is one value to its every sample: the fill of a
// float target takes the value the sampler gives its texels to the bit, as
// the shaded pixels do (8-bit codes are weighed, then scaled).
TEST_F(RasterTileTest, WholeFillsOfFloatTargetsHoldTheSamplersValue) {
  const Pass& p = kPasses[0];
  for (const std::uint32_t format : {kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm, kFormatR16G16B16A16Float}) {
    SCOPED_TRACE(format);
    std::vector<std::uint8_t> out[2];
    for (int on = 0; on < 2; ++on) {
      promise(p, on == 1);
      Texture2D* source = texture(kWidth, kHeight, format);
      const float clear[4] = {0.2f, 0.3f, 0.7f, 0.9f};
      context_->clearRenderTargetView(targetView(source), clear);
      Texture2D* target = texture(kWidth, kHeight, kFormatR32G32B32A32Float);
      const std::uint64_t fills = rasterStats(device_).fills;
      pass(p, target, sourceView(source), nullptr, false, 1.0f);
      EXPECT_EQ(rasterStats(device_).fills - fills, on == 1 ? 1u : 0u);
      out[on] = readSubresource(target, 0);
    }
    EXPECT_TRUE(out[0] == out[1]);
  }
}

// What the tiles of a draw come out as is known to the passes after it:
// tiles a flat quad covers whole are one colour although drawn, those a
// quad of many colours touches are one colour but around it.
TEST_F(RasterTileTest, TilesThatComeOutOneColourAreFillsForThePassesAfter) {
  const auto run = [&](bool on, std::uint64_t* filled) {
    promise(kPasses[0], on);
    Texture2D* source = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
    const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    clearAndDraw(source, clear, 56, 60, 80, 70);
    RenderTargetView* rtv = targetView(source);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    drawVertices(quad(0, 0, kWidth, kTile, green), kTopologyTriangleList, colorPs_);
    context_->omSetRenderTargets(0, nullptr, nullptr);
    Texture2D* target = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
    const RasterStats before = rasterStats(device_);
    pass(kPasses[0], target, sourceView(source), nullptr, false, 1.0f);
    std::vector<std::uint8_t> out = readSubresource(target, 0);
    *filled = rasterStats(device_).filledTiles - before.filledTiles;
    return out;
  };
  std::uint64_t filled[2] = {};
  const std::vector<std::uint8_t> shaded = run(false, &filled[0]);
  const std::vector<std::uint8_t> planned = run(true, &filled[1]);
  EXPECT_TRUE(shaded == planned);
  EXPECT_EQ(filled[0], 0u);
  // Every tile: the row under the flat quad (but where its taps reach the
  // row below), the tiles the other quad touches but around it.
  EXPECT_EQ(filled[1], 12u);
}

// A target no draw read for a while is not looked at when drawn into: the
// pass reading it then fills only what its clear and its earlier tiles
// tell, with the same bytes; once read, its draws are looked at again.
TEST_F(RasterTileTest, ATargetUnreadForLongIsNotLookedAtUntilReadAgain) {
  promise(kPasses[0], true);
  Texture2D* source = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
  Texture2D* other = texture(8, 8, kFormatR16G16B16A16Float);
  Texture2D* target = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
  const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  // The source as the test above draws it, after `idle` draws elsewhere;
  // then the pass over it, its bytes and the tiles it filled.
  const auto round = [&](std::uint32_t idle, std::uint64_t* filled) {
    clearAndDraw(source, clear, 56, 60, 80, 70);
    RenderTargetView* rtv = targetView(other);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    for (std::uint32_t i = 0; i < idle; ++i) drawVertices(quad(0, 0, 8, 8, green), kTopologyTriangleList, colorPs_);
    rtv = targetView(source);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    drawVertices(quad(0, 0, kWidth, kTile, green), kTopologyTriangleList, colorPs_);
    context_->omSetRenderTargets(0, nullptr, nullptr);
    const RasterStats before = rasterStats(device_);
    pass(kPasses[0], target, sourceView(source), nullptr, false, 1.0f);
    *filled = rasterStats(device_).filledTiles - before.filledTiles;
    return readSubresource(target, 0);
  };
  std::uint64_t filled[3] = {};
  const std::vector<std::uint8_t> first = round(0, &filled[0]);
  const std::vector<std::uint8_t> unread = round(2100, &filled[1]);
  const std::vector<std::uint8_t> again = round(0, &filled[2]);
  EXPECT_TRUE(first == unread);
  EXPECT_TRUE(first == again);
  EXPECT_EQ(filled[0], 12u);
  // The green row's tiles are no longer known: the quad's tile and those
  // of the clear but around it are still filled.
  EXPECT_LT(filled[1], filled[0]);
  EXPECT_GT(filled[1], 0u);
  EXPECT_EQ(filled[2], 12u);
}

// A kept pass that no plan serves comes out one colour in most tiles when
// it runs: the passes reading it plan those as fills once it ran, kept
// ones when they run, others when they draw.
TEST_F(RasterTileTest, PassesOverAKeptPassPlanWithWhatItsTilesCameOutAs) {
  for (const bool keptReader : {true, false}) {
    SCOPED_TRACE(keptReader ? "kept reader" : "blended reader");
    std::vector<std::uint8_t> out[2];
    std::uint64_t filled[2] = {};
    for (int on = 0; on < 2; ++on) {
      // The first pass replaces its target (kept), planned by nobody.
      KernelTraits replaces;
      replaces.neverDiscards = true;
      registerShaderKernelTraits(kNearKernel, replaces);
      promise(kPasses[1], on == 1);
      Texture2D* source = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
      const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
      clearAndDraw(source, clear, 56, 60, 80, 70);
      Texture2D* first = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
      pass(kPasses[0], first, sourceView(source), nullptr, false, 1.0f);
      Texture2D* second = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
      const float back[4] = {0.1f, 0.2f, 0.3f, 0.4f};
      context_->clearRenderTargetView(targetView(second), back);
      const RasterStats before = rasterStats(device_);
      pass(kPasses[1], second, sourceView(first), nullptr, !keptReader, 1.0f);
      out[on] = readSubresource(second, 0);
      filled[on] = rasterStats(device_).filledTiles - before.filledTiles;
    }
    EXPECT_TRUE(out[0] == out[1]);
    EXPECT_EQ(filled[0], 0u);
    EXPECT_GT(filled[1], 6u);
  }
}

// A clear written into a source's bytes when a draw first reads it leaves
// its tiles known as the clear: a later pass over it is one fill.
TEST_F(RasterTileTest, AClearWrittenByADrawsReadStaysKnown) {
  Texture2D* source = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
  const float clear[4] = {0.2f, 0.3f, 0.7f, 0.9f};
  context_->clearRenderTargetView(targetView(source), clear);
  // Shaded at every pixel: the clear is written into the source's bytes.
  promise(kPasses[0], false);
  Texture2D* first = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
  pass(kPasses[0], first, sourceView(source), nullptr, false, 1.0f);
  const std::vector<std::uint8_t> shaded = readSubresource(first, 0);
  promise(kPasses[0], true);
  Texture2D* second = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
  const std::uint64_t fills = rasterStats(device_).fills;
  pass(kPasses[0], second, sourceView(source), nullptr, false, 1.0f);
  EXPECT_EQ(rasterStats(device_).fills - fills, 1u);
  EXPECT_TRUE(readSubresource(second, 0) == shaded);
}

// A source whose every tile its draws left one colour is one value to its
// samples, as one cleared whole is; a tile holding another texel keeps it
// from being one. The pass (planned by nobody) over such a source gives
// the bytes it gives over the same texels uploaded.
TEST_F(RasterTileTest, SourcesWhoseTilesAllCameOutOneColourGiveTheirTexelsSamples) {
  const Pass sum{"sum", kSumKernel, kSumBlob, &sumPs, 0, false, true};
  registerShaderKernel(kSumKernel, &sumPs);
  for (const std::uint32_t format : {kFormatR16G16B16A16Float, kFormatR8G8Unorm}) {
    for (const bool odd : {false, true}) {
      SCOPED_TRACE(testing::Message() << format << (odd ? " with another texel" : " of one colour"));
      const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
      Texture2D* colour = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
      clearAndDraw(colour, clear, 56, 60, 80, 70);
      // Cleared, a tile drawn another colour, then drawn back.
      Texture2D* drawn = texture(kWidth, kHeight, format);
      const float back[4] = {0.6f, 0.2f, 1.0f, 1.0f};
      const float other[4] = {0.1f, 0.9f, 0.0f, 1.0f};
      RenderTargetView* rtv = targetView(drawn);
      context_->clearRenderTargetView(rtv, back);
      context_->omSetRenderTargets(1, &rtv, nullptr);
      viewport(kWidth, kHeight);
      drawVertices(quad(0, 0, kTile, kTile, other), kTopologyTriangleList, colorPs_);
      drawVertices(quad(0, 0, kTile, kTile, back), kTopologyTriangleList, colorPs_);
      if (odd) drawVertices(quad(70, 10, 71, 11, other), kTopologyTriangleList, colorPs_);
      context_->omSetRenderTargets(0, nullptr, nullptr);
      Texture2D* out[2] = {texture(kWidth, kHeight, kFormatR32G32B32A32Float),
                           texture(kWidth, kHeight, kFormatR32G32B32A32Float)};
      pass(sum, out[0], sourceView(colour), sourceView(drawn), false, 1.0f);
      const std::vector<std::uint8_t> texels = readSubresource(drawn, 0);
      std::uint32_t pitch = 0;
      subresourcePitches(drawn, 0, &pitch, nullptr);
      pass(sum, out[1], sourceView(colour), textureView(kWidth, kHeight, format, texels.data(), pitch), false, 1.0f);
      EXPECT_TRUE(readSubresource(out[0], 0) == readSubresource(out[1], 0));
    }
  }
  registerShaderKernel(kSumKernel, nullptr);
}

// A pass over two sources, each drawn in a tile where the other is one
// colour: those tiles are shaded (in part), but read the one-colour source
// as its value. The bytes are those of the pass shaded at every pixel, by
// pixel and by span kernels, on one thread or four.
TEST_F(RasterTileTest, TilesReadTheSourcesOneColourThereAsTheirValue) {
  const Pass sum{"sum", kSumKernel, kSumBlob, &sumPs, 0, false, true};
  const auto run = [&](bool on, bool spans, std::uint64_t* filled) {
    promise(sum, on);
    registerShaderSpanKernel(kSumKernel, spans ? &sumSpan : nullptr);
    const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float other[4] = {0.1f, 0.9f, 0.3f, 0.5f};
    Texture2D* first = texture(kWidth, kHeight, kFormatR16G16B16A16Float);
    clearAndDraw(first, clear, 10, 10, 40, 40);
    Texture2D* second = texture(kWidth, kHeight, kFormatR8G8B8A8Unorm);
    clearAndDraw(second, other, 140, 80, 180, 120);
    Texture2D* target = texture(kWidth, kHeight, kFormatR32G32B32A32Float);
    const RasterStats before = rasterStats(device_);
    pass(sum, target, sourceView(first), sourceView(second), false, 1.0f);
    *filled = rasterStats(device_).filledTiles - before.filledTiles;
    registerShaderSpanKernel(kSumKernel, nullptr);
    return readSubresource(target, 0);
  };
  sumBothWays(run, 7u);
}

// A pass over a source whose tiles are not known (its texels made from
// data) and one cleared and drawn in a corner: no tile is a fill, but the
// tiles whose taps reach only the cleared colour read it as its value. The
// bytes are those of the pass shaded at every pixel, by pixel and by span
// kernels, on one thread or four.
TEST_F(RasterTileTest, TilesReadASourcesOneColourBesideASourceNotKnown) {
  const Pass sum{"sum", kSumKernel, kSumBlob, &sumPs, 0, false, true};
  // Every texel its own: halves of both signs, zeros and a subnormal among them.
  std::vector<std::uint16_t> halves(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (std::size_t i = 0; i < halves.size(); ++i) {
    static constexpr std::uint16_t kSome[] = {0x3C00, 0xB800, 0x0000, 0x8000, 0x0001, 0x4B00, 0x3555, 0x7BFF};
    halves[i] = static_cast<std::uint16_t>(kSome[i % 8] + (i / 8) % 61);
  }
  const auto run = [&](bool on, bool spans, std::uint64_t* filled) {
    promise(sum, on);
    registerShaderSpanKernel(kSumKernel, spans ? &sumSpan : nullptr);
    ShaderResourceView* first = textureView(kWidth, kHeight, kFormatR16G16B16A16Float, halves.data(), kWidth * 8);
    const float other[4] = {0.1f, 0.9f, 0.3f, 0.5f};
    Texture2D* second = texture(kWidth, kHeight, kFormatR8G8B8A8Unorm);
    clearAndDraw(second, other, 140, 80, 180, 120);
    Texture2D* target = texture(kWidth, kHeight, kFormatR32G32B32A32Float);
    const RasterStats before = rasterStats(device_);
    pass(sum, target, first, sourceView(second), false, 1.0f);
    *filled = rasterStats(device_).filledTiles - before.filledTiles;
    registerShaderSpanKernel(kSumKernel, nullptr);
    return readSubresource(target, 0);
  };
  sumBothWays(run, 0u);
}

}  // namespace
}  // namespace d3d11_test
