// One 1920 x 1080 frame through the device stand-in's rasteriser and through
// Mesa's software OpenGL (llvmpipe, by OSMesa) at the same thread count:
// 50,000 depth-tested shaded triangles, then 2,000 alpha-blended textured
// quads. Both sides get the same vertices (clip space), the same 64 x 64
// texture with linear filtering, and a colour and depth target cleared at
// the start of each frame.
//
// Each iteration draws one frame on each side, one after the other, so both
// see the same machine. The benchmark reports per side the median
// wall-clock time of a frame ("standin_ms", "llvmpipe_ms") and the median
// processor time of a frame over all the process's threads
// ("standin_cpu_ms", "llvmpipe_cpu_ms"), their ratios ("ratio", stand-in
// over llvmpipe by wall clock, and "cpu_ratio"), and the load average while
// it ran ("load"): on a busy machine threads wait for a core, which the
// wall-clock figures show and the processor times do not. Besides the whole
// frame ("frame"), each of its two draws is timed alone ("triangles",
// "quads", the quads over the cleared target). RASTER_THREADS sets the
// thread count (default 4).

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/support/raster_scene.h"

namespace {

namespace d3d = platform::d3d11;
using ovn::test::RasterVertex;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;
constexpr int kTriangles = 50000;
constexpr int kQuads = 2000;
constexpr int kTextureSize = 64;

// What a frame draws: the whole scene, or one of its two draws alone.
enum class Parts { Both, Triangles, Quads };

std::uint32_t threadCount() {
  const char* value = std::getenv("RASTER_THREADS");
  const int n = value != nullptr ? std::atoi(value) : 4;
  return n > 0 && n <= 64 ? static_cast<std::uint32_t>(n) : 4;
}

struct Scene {
  std::vector<RasterVertex> triangles;
  std::vector<RasterVertex> quads;
  std::vector<std::uint8_t> texture;

  Scene() {
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Triangles up to 24 pixels across (about 12 on average), anywhere on the screen, at random
    // depths.
    for (int i = 0; i < kTriangles; ++i) {
      const float cx = next() * 2.0f - 1.0f;
      const float cy = next() * 2.0f - 1.0f;
      const float z = 0.1f + 0.8f * next();
      const float r = next();
      const float g = next();
      const float b = next();
      for (int k = 0; k < 3; ++k) {
        triangles.push_back(RasterVertex{cx + (next() - 0.5f) * 0.025f, cy + (next() - 0.5f) * 0.045f, z, 1.0f, r, g,
                                         b, 1.0f, 0.0f, 0.0f});
      }
    }
    // Quads of 32 x 32 pixels, translucent.
    const float w = 32.0f / kWidth * 2.0f;
    const float h = 32.0f / kHeight * 2.0f;
    for (int i = 0; i < kQuads; ++i) {
      const float x = next() * 2.0f - 1.0f;
      const float y = next() * 2.0f - 1.0f;
      const float r = 0.5f + 0.5f * next();
      const float a = 0.3f + 0.5f * next();
      const RasterVertex c[4] = {{x, y, 0.5f, 1, r, 1, 1, a, 0, 0},
                                 {x + w, y, 0.5f, 1, r, 1, 1, a, 1, 0},
                                 {x, y - h, 0.5f, 1, r, 1, 1, a, 0, 1},
                                 {x + w, y - h, 0.5f, 1, r, 1, 1, a, 1, 1}};
      for (int k : {0, 1, 2, 1, 3, 2}) quads.push_back(c[k]);
    }
    texture.resize(kTextureSize * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y) {
      for (int x = 0; x < kTextureSize; ++x) {
        std::uint8_t* t = &texture[(y * kTextureSize + x) * 4];
        t[0] = static_cast<std::uint8_t>(x * 4);
        t[1] = static_cast<std::uint8_t>(y * 4);
        t[2] = static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) * 255);
        t[3] = 255;
      }
    }
  }
};

const Scene& scene() {
  static const Scene s;
  return s;
}

class StandIn {
public:
  explicit StandIn(std::uint32_t threads) {
    ovn::test::registerRasterKernels(true);
    d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &device_, nullptr, &context_);
    d3d::setExecution(device_, true, threads);
    const Scene& s = scene();
    device_->createVertexShader(ovn::test::kPassVsBlob.data(), ovn::test::kPassVsBlob.size(), &vs_);
    device_->createPixelShader(ovn::test::kColorPsDeclBlob.data(), ovn::test::kColorPsDeclBlob.size(), &colorPs_);
    device_->createPixelShader(ovn::test::kTexturePsBlob.data(), ovn::test::kTexturePsBlob.size(), &texturePs_);
    device_->createInputLayout(ovn::test::kRasterLayout, 3, ovn::test::kPassVsBlob.data(),
                               ovn::test::kPassVsBlob.size(), &layout_);
    triangles_ = buffer(s.triangles);
    quads_ = buffer(s.quads);
    d3d::Texture2DDesc td;
    td.width = kWidth;
    td.height = kHeight;
    td.format = d3d::kFormatR8G8B8A8Unorm;
    td.bindFlags = d3d::kBindRenderTarget;
    device_->createTexture2D(td, nullptr, &target_);
    device_->createRenderTargetView(target_, nullptr, &rtv_);
    td.format = d3d::kFormatD32Float;
    td.bindFlags = d3d::kBindDepthStencil;
    device_->createTexture2D(td, nullptr, &depth_);
    device_->createDepthStencilView(depth_, nullptr, &dsv_);
    td.width = td.height = kTextureSize;
    td.format = d3d::kFormatR8G8B8A8Unorm;
    td.bindFlags = d3d::kBindShaderResource;
    const d3d::SubresourceData init{s.texture.data(), kTextureSize * 4, 0};
    device_->createTexture2D(td, &init, &texture_);
    device_->createShaderResourceView(texture_, nullptr, &srv_);
    d3d::SamplerDesc sd;
    sd.filter = d3d::kFilterMinMagLinearMipPoint;
    device_->createSamplerState(sd, &sampler_);
    d3d::BlendDesc bd;
    bd.renderTarget[0].blendEnable = true;
    bd.renderTarget[0].srcBlend = d3d::kBlendSrcAlpha;
    bd.renderTarget[0].destBlend = d3d::kBlendInvSrcAlpha;
    bd.renderTarget[0].srcBlendAlpha = d3d::kBlendOne;
    bd.renderTarget[0].destBlendAlpha = d3d::kBlendInvSrcAlpha;
    device_->createBlendState(bd, &blend_);
    d3d::DepthStencilDesc off;
    off.depthEnable = false;
    device_->createDepthStencilState(off, &noDepth_);
    d3d::RasterizerDesc rd;
    rd.cullMode = d3d::kCullNone;
    device_->createRasterizerState(rd, &noCull_);
  }

  ~StandIn() {
    context_->clearState();
    for (d3d::Unknown* o : std::initializer_list<d3d::Unknown*>{noCull_, noDepth_, blend_, sampler_, srv_, texture_, dsv_,
                                                                 depth_, rtv_, target_, quads_, triangles_, layout_,
                                                                 texturePs_, colorPs_, vs_}) {
      o->release();
    }
    context_->release();
    device_->release();
  }

  void frame(Parts parts) {
    const float clear[4] = {0.1f, 0.1f, 0.2f, 1.0f};
    context_->clearRenderTargetView(rtv_, clear);
    context_->clearDepthStencilView(dsv_, d3d::kClearDepth, 1.0f, 0);
    context_->omSetRenderTargets(1, &rtv_, dsv_);
    d3d::Viewport vp;
    vp.width = kWidth;
    vp.height = kHeight;
    context_->rsSetViewports(1, &vp);
    context_->rsSetState(noCull_);
    context_->iaSetInputLayout(layout_);
    context_->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    context_->vsSetShader(vs_);
    const std::uint32_t stride = sizeof(RasterVertex);
    const std::uint32_t offset = 0;
    context_->iaSetVertexBuffers(0, 1, &triangles_, &stride, &offset);
    context_->psSetShader(colorPs_);
    context_->omSetDepthStencilState(nullptr, 0);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    if (parts != Parts::Quads) context_->draw(kTriangles * 3, 0);
    context_->iaSetVertexBuffers(0, 1, &quads_, &stride, &offset);
    context_->psSetShader(texturePs_);
    context_->psSetShaderResources(0, 1, &srv_);
    context_->psSetSamplers(0, 1, &sampler_);
    context_->omSetDepthStencilState(noDepth_, 0);
    context_->omSetBlendState(blend_, nullptr, 0xFFFFFFFFu);
    if (parts != Parts::Triangles) context_->draw(kQuads * 6, 0);
  }

private:
  d3d::Buffer* buffer(const std::vector<RasterVertex>& v) {
    d3d::BufferDesc bd;
    bd.byteWidth = static_cast<std::uint32_t>(v.size() * sizeof(RasterVertex));
    bd.bindFlags = d3d::kBindVertexBuffer;
    const d3d::SubresourceData init{v.data(), 0, 0};
    d3d::Buffer* b = nullptr;
    device_->createBuffer(bd, &init, &b);
    return b;
  }

  d3d::Device* device_ = nullptr;
  d3d::DeviceContext* context_ = nullptr;
  d3d::VertexShader* vs_ = nullptr;
  d3d::PixelShader* colorPs_ = nullptr;
  d3d::PixelShader* texturePs_ = nullptr;
  d3d::InputLayout* layout_ = nullptr;
  d3d::Buffer* triangles_ = nullptr;
  d3d::Buffer* quads_ = nullptr;
  d3d::Texture2D* target_ = nullptr;
  d3d::RenderTargetView* rtv_ = nullptr;
  d3d::Texture2D* depth_ = nullptr;
  d3d::DepthStencilView* dsv_ = nullptr;
  d3d::Texture2D* texture_ = nullptr;
  d3d::ShaderResourceView* srv_ = nullptr;
  d3d::SamplerState* sampler_ = nullptr;
  d3d::BlendState* blend_ = nullptr;
  d3d::DepthStencilState* noDepth_ = nullptr;
  d3d::RasterizerState* noCull_ = nullptr;
};

class Llvmpipe {
public:
  explicit Llvmpipe(std::uint32_t threads) : pixels_(static_cast<std::size_t>(kWidth) * kHeight * 4) {
    // llvmpipe reads its thread count when its first context is made.
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    ready_ = context_ != nullptr && OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight);
    if (!ready_) return;
    const Scene& s = scene();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.texture.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glViewport(0, 0, kWidth, kHeight);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
  }
  ~Llvmpipe() {
    if (context_ != nullptr) OSMesaDestroyContext(context_);
  }
  bool ready() const { return ready_; }

  void frame(Parts parts) {
    const Scene& s = scene();
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(RasterVertex);
    glVertexPointer(4, GL_FLOAT, stride, &s.triangles[0].x);
    glColorPointer(4, GL_FLOAT, stride, &s.triangles[0].r);
    if (parts != Parts::Quads) glDrawArrays(GL_TRIANGLES, 0, kTriangles * 3);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(4, GL_FLOAT, stride, &s.quads[0].x);
    glColorPointer(4, GL_FLOAT, stride, &s.quads[0].r);
    glTexCoordPointer(2, GL_FLOAT, stride, &s.quads[0].u);
    if (parts != Parts::Triangles) glDrawArrays(GL_TRIANGLES, 0, kQuads * 6);
    glFinish();
  }

private:
  std::vector<std::uint8_t> pixels_;
  OSMesaContext context_ = nullptr;
  GLuint texture_ = 0;
  bool ready_ = false;
};

struct Times {
  double wall = 0.0;  // ms
  double cpu = 0.0;   // ms, every thread of the process
};

double cpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

template <class F>
Times measure(F&& f) {
  const double cpu = cpuMillis();
  const auto begin = Clock::now();
  f();
  return Times{std::chrono::duration<double, std::milli>(Clock::now() - begin).count(), cpuMillis() - cpu};
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

double loadAverage() {
  double load = 0.0;
  return getloadavg(&load, 1) == 1 ? load : 0.0;
}

void BM_FrameAgainstLlvmpipe(benchmark::State& state, Parts parts) {
  const std::uint32_t threads = threadCount();
  StandIn standIn(threads);
  Llvmpipe llvmpipe(threads);
  if (!llvmpipe.ready()) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  standIn.frame(parts);
  llvmpipe.frame(parts);
  std::vector<double> oursWall, oursCpu, theirsWall, theirsCpu;
  double load = 0.0;
  for (auto _ : state) {
    const Times ours = measure([&] { standIn.frame(parts); });
    const Times theirs = measure([&] { llvmpipe.frame(parts); });
    oursWall.push_back(ours.wall);
    oursCpu.push_back(ours.cpu);
    theirsWall.push_back(theirs.wall);
    theirsCpu.push_back(theirs.cpu);
    load += loadAverage();
  }
  const double ourMs = median(oursWall);
  const double theirMs = median(theirsWall);
  const double ourCpu = median(oursCpu);
  const double theirCpu = median(theirsCpu);
  state.counters["threads"] = threads;
  state.counters["standin_ms"] = ourMs;
  state.counters["llvmpipe_ms"] = theirMs;
  state.counters["ratio"] = theirMs > 0.0 ? ourMs / theirMs : 0.0;
  state.counters["standin_cpu_ms"] = ourCpu;
  state.counters["llvmpipe_cpu_ms"] = theirCpu;
  state.counters["cpu_ratio"] = theirCpu > 0.0 ? ourCpu / theirCpu : 0.0;
  state.counters["load"] = load / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, frame, Parts::Both)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, triangles, Parts::Triangles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, quads, Parts::Quads)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

}  // namespace
