// The trail ribbon rebuilt every frame: 50 ribbons of 200 points each made
// afresh and fed their points through trailEffect::addPoint, beside a plain
// loop that writes the same vertices and indices into std::vectors sized
// the same way. CPU time of the calling thread; the counters give the time
// per frame of both sides and their ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ratio_clock.h"
#include "bench/steady_heap.h"
#include "engine/core/vector_math.h"
#include "game/actor/trail_effect.h"
#include "game/ui/pack_color.h"

namespace {

using ovn::math::Vector4;

constexpr int kRibbons = 50;
constexpr int kPoints = 200;

struct Path {
  std::vector<Vector4> positions;
  std::vector<Vector4> directions;
};

// A shot's flight: a gentle curve, one point a frame.
std::vector<Path> makePaths() {
  std::vector<Path> paths(kRibbons);
  for (int r = 0; r < kRibbons; ++r) {
    for (int i = 0; i < kPoints; ++i) {
      const float t = static_cast<float>(i) * 0.05f + static_cast<float>(r);
      paths[r].positions.push_back(Vector4{std::sin(t) * 10.0f, 1.0f + 0.01f * i, std::cos(t) * 10.0f, 1.0f});
      paths[r].directions.push_back(Vector4{std::cos(t), 0.0f, -std::sin(t), 0.0f});
    }
  }
  return paths;
}

// The peer: the same triangles written straight into plain arrays.
struct PlainRibbon {
  std::vector<ovn::ColorTexVertex> vertices;
  std::vector<std::uint16_t> indices;
  std::uint32_t used = 0;
  std::uint32_t limit = 0;

  explicit PlainRibbon(int points)
      : vertices(static_cast<std::size_t>(3 * points + 6)), indices(vertices.size()),
        limit(static_cast<std::uint32_t>(3 * points)) {}
  void put(float x, float y, float z, std::uint32_t colour) {
    vertices[used] = ovn::ColorTexVertex{x, y, z, colour, 0.0f, 0.0f};
    indices[used] = static_cast<std::uint16_t>(used);
    ++used;
  }
  void add(const Vector4& p, const Vector4& d) {
    if (used >= limit) return;
    const float sx = -d.z, sz = d.x;
    const float bx = p.x - 0.1f * d.x, by = p.y - 0.1f * d.y, bz = p.z - 0.1f * d.z;
    const std::uint32_t colour = vask::packColorRgba8(1.0f, 0.0f, 0.0f, 1.0f);
    if (used > 0) {
      ovn::ColorTexVertex& tip = vertices[used - 3];
      tip.x = bx - sx;
      tip.y = by;
      tip.z = bz - sz;
      const ovn::ColorTexVertex left = vertices[used - 2];
      put(bx + sx, by, bz + sz, colour);
      put(bx - sx, by, bz - sz, colour);
      put(left.x, left.y, left.z, colour);
    }
    put(p.x, p.y, p.z, colour);
    put(bx + sx, by, bz + sz, colour);
    put(bx - sx, by, bz - sz, colour);
  }
};

void BM_TrailRibbonsPerFrame(benchmark::State& state) {
  (void)ovn::bench::kSteadyHeap;
  const std::vector<Path> paths = makePaths();
  constexpr int kCalls = 20;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(kCalls, [&] {
      for (const Path& path : paths) {
        vask::trailEffect ribbon(nullptr, 1.0f, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 1.5f, 0, kPoints);
        for (int i = 0; i < kPoints; ++i) ribbon.addPoint(path.positions[i], path.directions[i]);
        benchmark::DoNotOptimize(ribbon.getVertices());
      }
    });
    seconds[1] += ovn::bench::perCall(kCalls, [&] {
      for (const Path& path : paths) {
        PlainRibbon ribbon(kPoints);
        for (int i = 0; i < kPoints; ++i) ribbon.add(path.positions[i], path.directions[i]);
        benchmark::DoNotOptimize(ribbon.vertices.data());
      }
    });
  }
  const auto total = static_cast<double>(state.iterations());
  state.counters["us per frame"] = seconds[0] * 1e6 / total;
  state.counters["peer us per frame"] = seconds[1] * 1e6 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_TrailRibbonsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
