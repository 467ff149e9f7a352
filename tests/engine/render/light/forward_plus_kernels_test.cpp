// The culling kernel run group by group over views of CPU memory, as the
// device stand-in runs it: a mix of light kinds lists each light exactly
// where it is listed when it is the only light, and point lights exactly
// where a plain test of the seven planes puts them.
#include "engine/render/light/forward_plus_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/frame/render_camera.h"
#include "engine/render/light/light_record.h"
#include "platform/d3d11/compute.h"
#include "platform/d3d11/types.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
namespace m = math;
namespace fp = forward_plus;

// 72 x 40 pixels: 5 x 3 tiles, the last column and row partly past the
// depth texture.
constexpr std::uint32_t kWidth = 72;
constexpr std::uint32_t kHeight = 40;
constexpr std::uint32_t kTilesX = 5;
constexpr std::uint32_t kTilesY = 3;
constexpr std::uint32_t kTiles = kTilesX * kTilesY;

template <class T>
d3d::ComputeView bufferView(T* data, std::size_t count) {
  return d3d::ComputeView{reinterpret_cast<std::uint8_t*>(data), count * sizeof(T), 0, sizeof(T),
                          static_cast<std::uint32_t>(count), 1, 0};
}

struct Culling {
  m::Matrix4 projection;
  m::Matrix4 inverseProjection;
  std::vector<float> depth = std::vector<float>(std::size_t{kWidth} * kHeight);
  std::vector<fp::Frustum> frustums = std::vector<fp::Frustum>(kTiles);
  std::uint8_t globals[80] = {};

  Culling() {
    RenderCamera camera;
    camera.eye_ = m::Vector4{};
    camera.target_ = m::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    camera.fov_ = 1.0471976f;
    camera.aspect_ = static_cast<float>(kWidth) / kHeight;
    camera.near_ = 1.0f;
    camera.far_ = 100.0f;
    camera.update();
    projection = camera.projMatrix_;
    inverseProjection = m::matrixInverse(projection);
    // A wall receding to the right over the top rows, a floor below.
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        const float z = y < 20 ? -(5.0f + 40.0f * static_cast<float>(x) / kWidth) : -25.0f;
        const m::Vector4 clip = m::transform(m::Vector4{0.0f, 0.0f, z, 1.0f}, projection);
        depth[std::size_t{y} * kWidth + x] = clip.z / clip.w;
      }
    }
    for (std::uint32_t y = 0; y < kTilesY; ++y) {
      for (std::uint32_t x = 0; x < kTilesX; ++x) {
        frustums[y * kTilesX + x] = fp::tileFrustum(inverseProjection, kWidth, kHeight, x, y);
      }
    }
    const float screen[2] = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    const std::uint32_t tiles[2] = {kTilesX, kTilesY};
    std::memcpy(globals, &inverseProjection, 64);
    std::memcpy(globals + 64, screen, 8);
    std::memcpy(globals + 72, tiles, 8);
  }

  // The opaque (0) and transparent (1) lists of every tile.
  std::vector<std::vector<std::uint32_t>> cull(std::vector<LightRecord> lights) {
    std::uint32_t counters[2] = {0, 0};
    std::vector<std::uint32_t> lists[2];
    std::vector<std::uint32_t> grids[2];
    d3d::ComputeDispatch dispatch;
    dispatch.constants[0] = d3d::ComputeConstants{globals, 80};
    dispatch.resources[0] = bufferView(lights.data(), lights.size());
    dispatch.resources[1] = d3d::ComputeView{reinterpret_cast<std::uint8_t*>(depth.data()), depth.size() * 4,
                                             d3d::kFormatR32Float, 4, kWidth, kHeight, kWidth * 4};
    dispatch.resources[2] = bufferView(frustums.data(), frustums.size());
    for (int i = 0; i < 2; ++i) {
      lists[i].assign(std::size_t{kTiles} * 256, 0xFFFFFFFFu);
      grids[i].assign(std::size_t{kTiles} * 2, 0);
      dispatch.unorderedAccess[1 + i] = bufferView(&counters[i], 1);
      dispatch.unorderedAccess[3 + i] = bufferView(lists[i].data(), lists[i].size());
      dispatch.unorderedAccess[5 + i] = d3d::ComputeView{reinterpret_cast<std::uint8_t*>(grids[i].data()),
                                                         grids[i].size() * 4, 0, 8, kTilesX, kTilesY, kTilesX * 8};
    }
    for (std::uint32_t y = 0; y < kTilesY; ++y) {
      for (std::uint32_t x = 0; x < kTilesX; ++x) fp::cullKernel(dispatch, x, y, 0);
    }
    std::vector<std::vector<std::uint32_t>> out;
    for (int i = 0; i < 2; ++i) {
      for (std::uint32_t t = 0; t < kTiles; ++t) {
        const std::uint32_t offset = grids[i][2 * t];
        const std::uint32_t count = grids[i][2 * t + 1];
        out.emplace_back(lists[i].begin() + offset, lists[i].begin() + offset + count);
      }
    }
    return out;
  }

  // A point light against all seven planes of tile t (pixels past the
  // texture read depth 0).
  bool pointListed(const LightRecord& light, std::uint32_t t, bool opaque) const {
    std::uint32_t lo = 0xFFFFFFFFu, hi = 0;
    for (std::uint32_t y = t / kTilesX * 16; y < t / kTilesX * 16 + 16; ++y) {
      for (std::uint32_t x = t % kTilesX * 16; x < t % kTilesX * 16 + 16; ++x) {
        std::uint32_t bits = 0;
        if (x < kWidth && y < kHeight) std::memcpy(&bits, &depth[std::size_t{y} * kWidth + x], 4);
        lo = std::min(lo, bits);
        hi = std::max(hi, bits);
      }
    }
    auto viewZ = [&](std::uint32_t bits) {
      float d;
      std::memcpy(&d, &bits, 4);
      const m::Vector4 p = m::transform(m::Vector4{0.0f, 0.0f, d, 1.0f}, inverseProjection);
      return p.z / p.w;
    };
    const m::Vector4 planes[7] = {m::Vector4{0.0f, 0.0f, -1.0f, viewZ(0)}, m::Vector4{0.0f, 0.0f, 1.0f, -viewZ(hi)},
                                  frustums[t].planes[0], frustums[t].planes[1], frustums[t].planes[2],
                                  frustums[t].planes[3], m::Vector4{0.0f, 0.0f, -1.0f, viewZ(lo)}};
    const m::Vector4 centre = m::clearW(light.Position);
    bool in = true;
    for (int p = 0; p < (opaque ? 7 : 6); ++p) in = in && m::dot3Scalar(planes[p], centre) + planes[p].w >= -light.RangeFar;
    return in;
  }
};

LightRecord light(std::int32_t type, float x, float y, float z, float range) {
  LightRecord record{};
  record.Type = type;
  record.Position = m::Vector4{x, y, z, 1.0f};
  record.Direction = m::Vector4{0.3f, -0.2f, -1.0f, 0.0f};
  record.Falloff = 0.4f;
  record.RangeFar = range;
  return record;
}

// Run with the kernel's AVX2 forms allowed (taken where the processor has
// them) and with the forms every x86-64 runs.
class ForwardPlusKernel : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { fp::allowWideForms(GetParam()); }
  void TearDown() override { fp::allowWideForms(true); }
};

TEST_P(ForwardPlusKernel, MixedLightsAreListedAsEachAloneAndPointsAsThePlaneTestSays) {
  Culling culling;
  // 150 lights: runs of point lights broken by spots, a directional light
  // and empty slots, over three chunks of 64.
  std::vector<LightRecord> lights;
  std::uint32_t seed = 99;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 150; ++i) {
    std::int32_t type = LIGHT_TYPE_POINT;
    if (i % 11 == 5) type = LIGHT_TYPE_SPOT;
    if (i % 23 == 7) type = LIGHT_TYPE_SPOT_NO_SHADOW;
    if (i == 70) type = LIGHT_TYPE_DIRECTIONAL;
    if (i % 37 == 20) type = LIGHT_TYPE_NONE;
    lights.push_back(light(type, next(-20.0f, 20.0f), next(-12.0f, 12.0f), next(-50.0f, -2.0f), next(0.5f, 6.0f)));
  }
  const std::vector<std::vector<std::uint32_t>> all = culling.cull(lights);

  std::uint32_t listed = 0;
  for (std::uint32_t i = 0; i < lights.size(); ++i) {
    const std::vector<std::vector<std::uint32_t>> alone = culling.cull({lights[i]});
    for (std::uint32_t list = 0; list < 2 * kTiles; ++list) {
      const bool inAll = std::find(all[list].begin(), all[list].end(), i) != all[list].end();
      EXPECT_EQ(inAll, !alone[list].empty()) << "light " << i << " list " << list;
      if (lights[i].Type == LIGHT_TYPE_POINT) {
        EXPECT_EQ(inAll, culling.pointListed(lights[i], list % kTiles, list < kTiles)) << "light " << i << " list " << list;
      }
      listed += inAll;
    }
  }
  for (const std::vector<std::uint32_t>& list : all) EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  EXPECT_GT(listed, 300u);  // the scene really puts lights in tiles
  EXPECT_LT(listed, 150u * 2 * kTiles / 2);
}

INSTANTIATE_TEST_SUITE_P(Forms, ForwardPlusKernel, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Plain"; });

}  // namespace
}  // namespace ovn
