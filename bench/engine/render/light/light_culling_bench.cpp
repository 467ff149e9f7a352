// Forward+ light culling over a 1920 x 1080 screen (120 x 68 tiles) with
// 0, 16, 128 and 1,024 point lights: the culling shader's kernel, run group
// by group over the tiles as the graphics device stand-in runs it, against
// a brute-force test of every light against every tile with the same
// inputs (the tile frustums of the frustum pass, the depth texture) and the
// same sphere tests. The kernel runs with its AVX2 forms (where the
// processor has AVX2) and with the forms every x86-64 runs. Reports the
// CPU time of each side and their ratio; a run whose two sides list
// different numbers of lights stops with an error.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/matrix.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/light/forward_plus_kernels.h"
#include "engine/render/light/light_record.h"
#include "platform/d3d11/compute.h"
#include "platform/d3d11/types.h"

namespace {

namespace d3d = platform::d3d11;
namespace m = ovn::math;
namespace fp = ovn::forward_plus;

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;
constexpr std::uint32_t kTilesX = 120;
constexpr std::uint32_t kTilesY = 68;
constexpr std::uint32_t kTiles = kTilesX * kTilesY;

// The culling pass's inputs and outputs in CPU memory.
struct Scene {
  m::Matrix4 projection;
  m::Matrix4 inverseProjection;
  std::vector<ovn::LightRecord> lights;
  std::vector<float> depth;
  std::vector<fp::Frustum> frustums;
  std::uint32_t counters[2] = {0, 0};
  std::vector<std::uint32_t> lists[2];
  std::vector<std::uint32_t> grids[2];
  std::uint8_t globals[80] = {};
  d3d::ComputeDispatch dispatch;

  explicit Scene(int lightCount) {
    ovn::RenderCamera camera;
    camera.eye_ = m::Vector4{};
    camera.target_ = m::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    camera.fov_ = 1.0471976f;
    camera.aspect_ = static_cast<float>(kWidth) / kHeight;
    camera.near_ = 1.0f;
    camera.far_ = 200.0f;
    camera.update();
    projection = camera.projMatrix_;
    inverseProjection = m::matrixInverse(projection);
    std::uint32_t seed = 7;
    auto next = [&seed](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    lights.resize(lightCount);
    for (ovn::LightRecord& light : lights) {
      light = ovn::LightRecord{};
      light.Position = m::Vector4{next(-60.0f, 60.0f), next(-30.0f, 30.0f), next(-120.0f, -2.0f), 1.0f};
      light.RangeFar = next(1.0f, 10.0f);
      light.Type = ovn::LIGHT_TYPE_POINT;
    }
    depth.resize(std::size_t{kWidth} * kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        const float z = -(10.0f + 100.0f * static_cast<float>(x) / kWidth + (y > kHeight / 2 ? 20.0f : 0.0f));
        const m::Vector4 clip = m::transform(m::Vector4{0.0f, 0.0f, z, 1.0f}, projection);
        depth[std::size_t{y} * kWidth + x] = clip.z / clip.w;
      }
    }
    frustums.resize(kTiles);
    for (std::uint32_t y = 0; y < kTilesY; ++y) {
      for (std::uint32_t x = 0; x < kTilesX; ++x) {
        frustums[y * kTilesX + x] = fp::tileFrustum(inverseProjection, kWidth, kHeight, x, y);
      }
    }
    for (int i = 0; i < 2; ++i) {
      lists[i].assign(std::size_t{kTiles} * 100, 0);
      grids[i].assign(std::size_t{kTiles} * 2, 0);
    }
    const float screen[2] = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    const std::uint32_t tiles[2] = {kTilesX, kTilesY};
    std::memcpy(globals, &inverseProjection, 64);
    std::memcpy(globals + 64, screen, 8);
    std::memcpy(globals + 72, tiles, 8);
    dispatch.constants[0] = d3d::ComputeConstants{globals, 80};
    dispatch.resources[0] = view(lights.data(), lights.size(), sizeof(ovn::LightRecord));
    dispatch.resources[1] = d3d::ComputeView{reinterpret_cast<std::uint8_t*>(depth.data()), depth.size() * 4,
                                             d3d::kFormatR32Float, 4, kWidth, kHeight, kWidth * 4};
    dispatch.resources[2] = view(frustums.data(), frustums.size(), sizeof(fp::Frustum));
    for (int i = 0; i < 2; ++i) {
      dispatch.unorderedAccess[1 + i] = view(&counters[i], 1, 4);
      dispatch.unorderedAccess[3 + i] = view(lists[i].data(), lists[i].size(), 4);
      dispatch.unorderedAccess[5 + i] = d3d::ComputeView{reinterpret_cast<std::uint8_t*>(grids[i].data()),
                                                         grids[i].size() * 4, 0, 8, kTilesX, kTilesY, kTilesX * 8};
    }
  }

  template <class T>
  static d3d::ComputeView view(T* data, std::size_t count, std::uint32_t stride) {
    return d3d::ComputeView{reinterpret_cast<std::uint8_t*>(data), count * stride, 0, stride,
                            static_cast<std::uint32_t>(count), 1, 0};
  }

  void cull() {
    counters[0] = counters[1] = 0;
    for (std::uint32_t y = 0; y < kTilesY; ++y) {
      for (std::uint32_t x = 0; x < kTilesX; ++x) fp::cullKernel(dispatch, x, y, 0);
    }
  }

  float viewZ(float d) const {
    const m::Vector4 p = m::transform(m::Vector4{0.0f, 0.0f, d, 1.0f}, inverseProjection);
    return p.z / p.w;
  }

  // Every light against every tile, written plainly: the tile's depth
  // range, then each light in turn against the near plane and the
  // farthest depth (view space looks down -z), the tile's four side planes
  // and, for the opaque list, the nearest depth. The depth tests are the
  // kernel's plane tests with their zero terms left out, which gives the
  // same floats. Returns the number of listed pairs (opaque and
  // transparent).
  std::uint64_t bruteForce() const {
    std::uint64_t listed = 0;
    const float nearZ = viewZ(0.0f);
    for (std::uint32_t ty = 0; ty < kTilesY; ++ty) {
      for (std::uint32_t tx = 0; tx < kTilesX; ++tx) {
        const fp::Frustum f = frustums[ty * kTilesX + tx];
        std::uint32_t lo = 0xFFFFFFFFu, hi = 0;
        for (std::uint32_t y = ty * 16; y < ty * 16 + 16; ++y) {
          for (std::uint32_t x = tx * 16; x < tx * 16 + 16; ++x) {
            std::uint32_t bits = 0;
            if (x < kWidth && y < kHeight) std::memcpy(&bits, &depth[std::size_t{y} * kWidth + x], 4);
            lo = std::min(lo, bits);
            hi = std::max(hi, bits);
          }
        }
        float minDepth, maxDepth;
        std::memcpy(&minDepth, &lo, 4);
        std::memcpy(&maxDepth, &hi, 4);
        const float minZ = viewZ(minDepth);
        const float maxZ = viewZ(maxDepth);
        for (const ovn::LightRecord& light : lights) {
          const float z = light.Position.z;
          const float r = light.RangeFar;
          bool in = !(nearZ - z < -r) && !(z - maxZ < -r);
          for (const m::Vector4& plane : f.planes) in = in && !(m::dot3Scalar(plane, light.Position) + plane.w < -r);
          listed += in;
          listed += in && !(minZ - z < -r);
        }
      }
    }
    return listed;
  }
};

// range(0): lights; range(1): 1 with the kernel's AVX2 forms allowed
// (taken where the processor has them), 0 with the forms every x86-64
// runs.
void BM_LightCulling(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  fp::allowWideForms(state.range(1) != 0);
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::seconds([&] { scene.cull(); });
    std::uint64_t listed = 0;
    seconds[1] += ovn::bench::seconds([&] { listed = scene.bruteForce(); });
    if (listed != std::uint64_t{scene.counters[0]} + scene.counters[1]) {
      state.SkipWithError("the kernel and the brute force listed different lights");
      break;
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["kernel ms"] = seconds[0] * 1000.0 / iterations;
  state.counters["brute force ms"] = seconds[1] * 1000.0 / iterations;
  state.counters["kernel/brute force"] = seconds[0] / seconds[1];
  fp::allowWideForms(true);
}

}  // namespace

BENCHMARK(BM_LightCulling)->ArgsProduct({{0, 16, 128, 1024}, {1, 0}})->Unit(benchmark::kMillisecond);
