// Small blended draws into one target are held and run together, each
// tile running its draws in their order, when the target's contents are
// next needed: every reader sees the bytes drawing each at once gives (one
// thread, where nothing is held), with each draw's sources and constants as
// they were at the draw.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include "platform/d3d11/dxgi.h"
#include "platform/d3d11/raster_impl.h"
#include "platform/window/window.h"
#include "tests/platform/d3d11/raster_fixture.h"

namespace d3d11_test {
namespace {

constexpr std::uint32_t kBatchKernel = 0x9140;
constexpr std::uint32_t kBatchWidth = 200;   // four tiles across, the last in part
constexpr std::uint32_t kBatchHeight = 136;  // three down, the last in part
constexpr std::uint32_t kBatchSourceSize = 16;

// The texture's sample times the vertex colour times the float4 at b0.
bool tintedTexturePs(KernelIo& io) {
  const KernelFloat4 t = io.textures->sample(0, io.inputs[2].x, io.inputs[2].y, 0.0f);
  const KernelFloat4 c = io.inputs[1];
  float k[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (io.constants.size() >= sizeof k) std::memcpy(k, io.constants.data(), sizeof k);
  io.outputs[0] = KernelFloat4{t.x * c.x * k[0], t.y * c.y * k[1], t.z * c.z * k[2], t.w * c.w * k[3]};
  return true;
}

constexpr ShaderDecl kTintedPs =
    graphicsShader(kStagePixel, kBatchKernel, kRasterVaryings, kRasterTargets, {}, kRasterTexture);
constexpr auto kTintedPsBlob = compileShaderBlob<kTintedPs>();

// What comes between a draw and the next.
enum class Between {
  Nothing,
  Read,              // the target read back
  Copy,              // the target copied into a texture, read at the end
  Sampled,           // the target drawn (sampled) into a texture, read at the end
  SourceRewritten,   // the draws' texture written whole
  ConstantsUpdated,  // the buffer at b0 updated
  ConstantsMapped,   // a dynamic buffer at b0 mapped and written
  Stats,             // the rasteriser's stats read
  Present,           // the target presented (the swap chain's buffer)
  QueryOver,         // an occlusion query counts the next draw
  ReadCleared,       // the target read back, then cleared whole
};

struct Step {
  std::int32_t x0, y0, x1, y1;  // the quad, in pixels
  float alpha;
  Between after;
};

// Quads within a tile, across tile edges and over the part tiles, small and
// large; those of more than a quarter of the target run at once.
constexpr Step kBatchSteps[] = {
    {3, 5, 20, 17, 0.5f, Between::Nothing},
    {50, 40, 90, 70, 0.75f, Between::Present},
    {60, 0, 70, 136, 0.25f, Between::Read},
    {0, 0, 200, 136, 0.4f, Between::Nothing},  // the whole target
    {120, 100, 200, 136, 0.6f, Between::Nothing},
    {20, 10, 180, 110, 0.5f, Between::Nothing},  // large: runs the held draws first
    {10, 60, 70, 120, 0.5f, Between::SourceRewritten},
    {11, 61, 71, 121, 0.5f, Between::Copy},
    {130, 2, 190, 62, 0.9f, Between::ConstantsUpdated},
    {125, 7, 185, 67, 0.3f, Between::ConstantsMapped},
    {63, 63, 66, 66, 1.0f, Between::Stats},
    {1, 1, 199, 30, 0.5f, Between::QueryOver},
    {40, 20, 120, 100, 0.5f, Between::Nothing},  // counted by the query
    {100, 50, 140, 90, 0.7f, Between::Sampled},
    {0, 120, 200, 136, 0.5f, Between::Nothing},
    {190, 126, 200, 136, 0.8f, Between::Nothing},
};

// What a run of kBatchSteps gives: every byte any reader saw, and the counts.
struct Seen {
  std::vector<std::vector<std::uint8_t>> reads;
  std::vector<std::uint64_t> counts;  // pixels in the stats, samples of the query
  std::uint64_t held = 0;
};

class RasterBatchTest : public RasterTest {
protected:
  void SetUp() override {
    RasterTest::SetUp();
    registerShaderKernel(kBatchKernel, &tintedTexturePs);
  }
  void TearDown() override {
    registerShaderKernel(kBatchKernel, nullptr);
    RasterTest::TearDown();
  }

  // steps on a device of its own with threads threads.
  Seen run(std::uint32_t threads, std::span<const Step> steps) {
    Device* device = nullptr;
    DeviceContext* context = nullptr;
    EXPECT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, nullptr, 0, kSdkVersion, &device, nullptr, &context), kOk);
    setExecution(device, true, threads);
    std::vector<Unknown*> objects;
    const auto keep = [&](auto* o) {
      objects.push_back(o);
      return o;
    };
    VertexShader* vs = nullptr;
    PixelShader* ps = nullptr;
    PixelShader* copyPs = nullptr;
    InputLayout* layout = nullptr;
    EXPECT_EQ(device->createVertexShader(kPassVsBlob.data(), kPassVsBlob.size(), &vs), kOk);
    EXPECT_EQ(device->createPixelShader(kTintedPsBlob.data(), kTintedPsBlob.size(), &ps), kOk);
    EXPECT_EQ(device->createPixelShader(kTexturePsBlob.data(), kTexturePsBlob.size(), &copyPs), kOk);
    EXPECT_EQ(device->createInputLayout(kRasterLayout, 3, kPassVsBlob.data(), kPassVsBlob.size(), &layout), kOk);
    keep(vs), keep(ps), keep(copyPs), keep(layout);
    RasterizerDesc rd;
    rd.cullMode = kCullNone;
    RasterizerState* noCull = nullptr;
    EXPECT_EQ(device->createRasterizerState(rd, &noCull), kOk);
    keep(noCull);
    BlendDesc bd;
    bd.renderTarget[0] = RenderTargetBlendDesc{true, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne,
                                               kBlendInvSrcAlpha, kBlendOpAdd, 0xF};
    BlendState* blend = nullptr;
    EXPECT_EQ(device->createBlendState(bd, &blend), kOk);
    keep(blend);
    SamplerDesc sd;
    sd.filter = kFilterMinMagMipLinear;
    SamplerState* linear = nullptr;
    EXPECT_EQ(device->createSamplerState(sd, &linear), kOk);
    keep(linear);

    const auto texture = [&](std::uint32_t w, std::uint32_t h, std::uint32_t bind, const void* data) {
      Texture2DDesc d;
      d.width = w;
      d.height = h;
      d.format = kFormatB8G8R8A8Unorm;
      d.bindFlags = bind;
      const SubresourceData init{data, w * 4, 0};
      Texture2D* t = nullptr;
      EXPECT_EQ(device->createTexture2D(d, data != nullptr ? &init : nullptr, &t), kOk);
      return keep(t);
    };
    const auto texels = [](std::uint32_t seed) {
      std::vector<std::uint8_t> out(kBatchSourceSize * kBatchSourceSize * 4);
      for (std::uint32_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>((i * 53u + seed * 29u) ^ (i >> 3));
      return out;
    };
    std::vector<std::uint8_t> sourceTexels = texels(1);
    Texture2D* source = texture(kBatchSourceSize, kBatchSourceSize, kBindShaderResource, sourceTexels.data());
    // The target: a swap chain's buffer, shown in a window that keeps
    // the frames it is shown.
    platform::window::Window window(0, 0, kBatchWidth, kBatchHeight, platform::window::kStylePopup);
    window.setCapture("", 1);
    window.keepFrames(true);
    SwapChain* chain = nullptr;
    Texture2D* target = nullptr;
    {
      DxgiDevice* dxgi = nullptr;
      Adapter* adapter = nullptr;
      Factory1* factory = nullptr;
      EXPECT_EQ(device->queryInterface(&dxgi), kOk);
      EXPECT_EQ(dxgi->getAdapter(&adapter), kOk);
      EXPECT_EQ(adapter->getParent(&factory), kOk);
      SwapChainDesc desc;
      desc.bufferDesc.format = kFormatB8G8R8A8Unorm;
      desc.bufferUsage = kUsageRenderTargetOutput | kUsageShaderInput;
      desc.bufferCount = 1;
      desc.outputWindow = &window;
      EXPECT_EQ(factory->createSwapChain(device, desc, &chain), kOk);
      EXPECT_EQ(chain->getBuffer(0, &target), kOk);
      factory->release();
      adapter->release();
      dxgi->release();
    }
    setExecution(device, true, threads);
    Texture2D* copy = texture(kBatchWidth, kBatchHeight, kBindShaderResource, nullptr);
    Texture2D* sampled = texture(kBatchWidth, kBatchHeight, kBindRenderTarget, nullptr);
    RenderTargetView* rtv = nullptr;
    RenderTargetView* sampledRtv = nullptr;
    ShaderResourceView* sourceView = nullptr;
    ShaderResourceView* targetView = nullptr;
    EXPECT_EQ(device->createRenderTargetView(target, nullptr, &rtv), kOk);
    EXPECT_EQ(device->createRenderTargetView(sampled, nullptr, &sampledRtv), kOk);
    EXPECT_EQ(device->createShaderResourceView(source, nullptr, &sourceView), kOk);
    EXPECT_EQ(device->createShaderResourceView(target, nullptr, &targetView), kOk);
    keep(rtv), keep(sampledRtv), keep(sourceView), keep(targetView);
    const float tint[4] = {1.0f, 0.75f, 0.5f, 1.0f};
    Buffer* constants = nullptr;
    Buffer* dynamic = nullptr;
    {
      BufferDesc d;
      d.byteWidth = 16;
      d.bindFlags = kBindConstantBuffer;
      const SubresourceData init{tint, 0, 0};
      EXPECT_EQ(device->createBuffer(d, &init, &constants), kOk);
      d.usage = kUsageDynamic;
      d.cpuAccessFlags = kCpuAccessWrite;
      EXPECT_EQ(device->createBuffer(d, &init, &dynamic), kOk);
      keep(constants), keep(dynamic);
    }
    QueryDesc qd;
    qd.query = kQueryOcclusion;
    Query* query = nullptr;
    EXPECT_EQ(device->createQuery(qd, &query), kOk);
    keep(query);

    const float grey[4] = {0.2f, 0.3f, 0.4f, 1.0f};
    context->clearRenderTargetView(rtv, grey);
    context->clearRenderTargetView(sampledRtv, grey);
    Viewport vp;
    vp.width = kBatchWidth;
    vp.height = kBatchHeight;
    context->rsSetViewports(1, &vp);
    context->rsSetState(noCull);
    context->iaSetInputLayout(layout);
    context->iaSetPrimitiveTopology(kTopologyTriangleList);
    context->vsSetShader(vs);
    context->psSetSamplers(0, 1, &linear);
    context->omSetBlendState(blend, nullptr, 0xFFFFFFFFu);
    // The draws' own state, set again after a pass that changed it.
    const auto bindDraws = [&] {
      context->omSetRenderTargets(1, &rtv, nullptr);
      context->psSetShader(ps);
      context->psSetShaderResources(0, 1, &sourceView);
      context->psSetConstantBuffers(0, 1, &constants);
    };
    bindDraws();
    const auto at = [](double x, double y, float a, float u, float v) {
      return RasterVertex{static_cast<float>(x / kBatchWidth * 2.0 - 1.0), static_cast<float>(1.0 - y / kBatchHeight * 2.0),
                          0.5f, 1.0f, 0.9f, 0.8f, 0.7f, a, u, v};
    };
    const auto drawQuad = [&](double x0, double y0, double x1, double y1, float a) {
      const RasterVertex q[6] = {at(x0, y0, a, 0, 0), at(x1, y0, a, 1, 0), at(x0, y1, a, 0, 1),
                                 at(x1, y0, a, 1, 0), at(x1, y1, a, 1, 1), at(x0, y1, a, 0, 1)};
      BufferDesc d;
      d.byteWidth = sizeof q;
      d.bindFlags = kBindVertexBuffer;
      const SubresourceData init{q, 0, 0};
      Buffer* vb = nullptr;
      EXPECT_EQ(device->createBuffer(d, &init, &vb), kOk);
      const std::uint32_t stride = sizeof(RasterVertex);
      const std::uint32_t offset = 0;
      context->iaSetVertexBuffers(0, 1, &vb, &stride, &offset);
      context->draw(6, 0);
      vb->release();  // the draw keeps what it needs
    };

    // A target is looked at for tiles of one colour for a while after its
    // first draw (which no draw is held for): past that while, here, as in
    // a long run.
    drawQuad(0, 0, 2, 2, 0.5f);
    {
      Texture2D* small = texture(4, 4, kBindRenderTarget, nullptr);
      RenderTargetView* smallRtv = nullptr;
      EXPECT_EQ(device->createRenderTargetView(small, nullptr, &smallRtv), kOk);
      keep(smallRtv);
      context->omSetRenderTargets(1, &smallRtv, nullptr);
      for (std::uint32_t i = 0; i <= platform::d3d11::impl::Rasterizer::kTilesReadDraws; ++i) context->draw(6, 0);
      bindDraws();
    }
    Seen seen;
    bool counting = false;
    for (const Step& s : steps) {
      drawQuad(s.x0, s.y0, s.x1, s.y1, s.alpha);
      if (counting) {
        context->end(query);
        std::uint64_t samples = 0;
        EXPECT_EQ(context->getData(query, &samples, sizeof samples, 0), kOk);
        seen.counts.push_back(samples);
        counting = false;
      }
      switch (s.after) {
        case Between::Nothing:
          break;
        case Between::Read:
          seen.reads.push_back(readSubresourceOf(device, context, target));
          break;
        case Between::ReadCleared:
          seen.reads.push_back(readSubresourceOf(device, context, target));
          context->clearRenderTargetView(rtv, grey);
          break;
        case Between::Copy:
          context->copyResource(copy, target);
          break;
        case Between::Sampled: {
          // The target as the source of a pass over another, through the
          // same blend.
          context->omSetRenderTargets(1, &sampledRtv, nullptr);
          context->psSetShader(copyPs);
          context->psSetShaderResources(0, 1, &targetView);
          drawQuad(0, 0, kBatchWidth, kBatchHeight, 1.0f);
          ShaderResourceView* none = nullptr;
          context->psSetShaderResources(0, 1, &none);
          bindDraws();
          break;
        }
        case Between::SourceRewritten:
          sourceTexels = texels(2);
          context->updateSubresource(source, 0, nullptr, sourceTexels.data(), kBatchSourceSize * 4, 0);
          break;
        case Between::ConstantsUpdated: {
          const float other[4] = {0.5f, 1.0f, 0.25f, 0.75f};
          context->updateSubresource(constants, 0, nullptr, other, 0, 0);
          break;
        }
        case Between::ConstantsMapped: {
          MappedSubresource m;
          EXPECT_EQ(context->map(dynamic, 0, kMapWriteDiscard, 0, &m), kOk);
          const float mapped[4] = {1.0f, 0.125f, 1.0f, 0.5f};
          std::memcpy(m.data, mapped, sizeof mapped);
          context->unmap(dynamic, 0);
          context->psSetConstantBuffers(0, 1, &dynamic);
          break;
        }
        case Between::Stats:
          seen.counts.push_back(rasterStats(device).pixels);
          break;
        case Between::Present: {
          EXPECT_EQ(chain->present(0, 0), kOk);
          platform::window::Picture frame;
          EXPECT_TRUE(window.visibleFrame(&frame));
          seen.reads.push_back(frame.rgba);
          break;
        }
        case Between::QueryOver:
          context->begin(query);
          counting = true;
          break;
      }
    }
    seen.reads.push_back(readSubresourceOf(device, context, target));
    seen.reads.push_back(readSubresourceOf(device, context, copy));
    seen.reads.push_back(readSubresourceOf(device, context, sampled));
    const RasterStats stats = rasterStats(device);
    seen.counts.push_back(stats.pixels);
    seen.counts.push_back(stats.reused);
    seen.held = stats.held;
    context->clearState();
    for (auto o = objects.rbegin(); o != objects.rend(); ++o) (*o)->release();
    target->release();
    chain->release();
    EXPECT_EQ(liveObjectCount(device), 0u);
    context->release();
    device->release();
    return seen;
  }

  // The bytes of a kBatchWidth x kBatchHeight RGBA8 texture, rows packed, through a
  // staging copy mapped for reading.
  static std::vector<std::uint8_t> readSubresourceOf(Device* device, DeviceContext* context, Texture2D* texture) {
    Texture2DDesc d;
    d.width = kBatchWidth;
    d.height = kBatchHeight;
    d.format = kFormatB8G8R8A8Unorm;
    d.usage = kUsageStaging;
    d.cpuAccessFlags = kCpuAccessRead;
    Texture2D* staging = nullptr;
    EXPECT_EQ(device->createTexture2D(d, nullptr, &staging), kOk);
    std::vector<std::uint8_t> out;
    if (staging == nullptr) return out;
    context->copyResource(staging, texture);
    MappedSubresource m;
    EXPECT_EQ(context->map(staging, 0, kMapRead, 0, &m), kOk);
    out.resize(std::size_t{kBatchWidth} * kBatchHeight * 4);
    for (std::uint32_t y = 0; y < kBatchHeight; ++y) {
      std::memcpy(out.data() + std::size_t{y} * kBatchWidth * 4, static_cast<const std::uint8_t*>(m.data) + std::size_t{y} * m.rowPitch,
                  std::size_t{kBatchWidth} * 4);
    }
    context->unmap(staging, 0);
    staging->release();
    return out;
  }
};

// Every reader between the draws (a read back, a copy, a pass sampling the
// target, the stats, a present, a query) and every change of what later draws read (a
// texture, a constant buffer updated or mapped) sees at four threads the
// bytes and counts of one thread, where each draw runs at once.
TEST_F(RasterBatchTest, HeldDrawsGiveTheBytesAndCountsOfDrawsRunAtOnce) {
  const Seen one = run(1, kBatchSteps);
  const Seen four = run(4, kBatchSteps);
  EXPECT_EQ(one.held, 0u);
  // Every draw (the two large ones' work not seen before), but the one a
  // query counts and the two after the pass that samples the target (its
  // tiles are looked at for a while then).
  EXPECT_EQ(four.held, 13u);
  ASSERT_EQ(one.reads.size(), four.reads.size());
  for (std::size_t i = 0; i < one.reads.size(); ++i) {
    ASSERT_FALSE(one.reads[i].empty());
    EXPECT_TRUE(one.reads[i] == four.reads[i]) << "read " << i;
  }
  EXPECT_EQ(one.counts, four.counts);
  ASSERT_EQ(one.counts.size(), 4u);
  EXPECT_GT(one.counts[1], 0u);  // the query's samples
}

// A large draw after held ones has its bytes kept for a repeat as when all
// are drawn at once: the same work over the same contents, the fourth time,
// takes them (the first has other contents before it, the second is
// remembered, the third kept), and the held draws it replaces still count.
TEST_F(RasterBatchTest, ALargeDrawAfterHeldOnesIsTakenWhenItsWorkRepeats) {
  static constexpr Step kRound[] = {
      {3, 5, 20, 17, 0.5f, Between::Nothing},
      {60, 0, 70, 136, 0.25f, Between::Nothing},
      {20, 10, 180, 110, 0.5f, Between::ReadCleared},
  };
  std::vector<Step> steps;
  for (int round = 0; round < 4; ++round) steps.insert(steps.end(), std::begin(kRound), std::end(kRound));
  const Seen one = run(1, steps);
  const Seen four = run(4, steps);
  // The two small ones of each round (after a clear, the first writes the
  // clear in each tile as they run), and the large one while its work was
  // not seen: in the first round (other contents before it) and the second
  // (seen then). The third runs and is kept, the fourth is taken, and the
  // small ones held before it run all the same (their pixels counted).
  EXPECT_EQ(four.held, 10u);
  ASSERT_EQ(one.reads.size(), four.reads.size());
  for (std::size_t i = 0; i < one.reads.size(); ++i) EXPECT_TRUE(one.reads[i] == four.reads[i]) << "read " << i;
  EXPECT_EQ(one.counts, four.counts);
  ASSERT_EQ(one.counts.size(), 2u);
  EXPECT_EQ(one.counts[1], 1u);  // reused once
}

}  // namespace
}  // namespace d3d11_test
