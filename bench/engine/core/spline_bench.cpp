// The camera rail's spline: CubicSpline::build through 32 points and 1,000
// evaluate calls along it, beside Eigen's spline module doing the same work
// (an interpolating cubic B-spline fitted through the same points, then
// 1,000 evaluations). SplineRatio reports ours / Eigen (below 1 means ours
// is faster). The two curves differ (natural spline over the point index,
// B-spline over chord lengths); the work per call is what is compared.

#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <unsupported/Eigen/Splines>

#include <cmath>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/spline.h"

namespace {

using ovn::math::Vector4;
using EigenSpline = Eigen::Spline<float, 3>;

constexpr int kPoints = 32;
constexpr int kEvaluations = 1000;

// A rail winding up around the target, as command cameras use.
std::vector<Vector4> railPoints() {
  std::vector<Vector4> points;
  for (int i = 0; i < kPoints; ++i) {
    const float a = 0.35f * static_cast<float>(i);
    points.push_back(Vector4{5.0f * std::sin(a), 0.1f * static_cast<float>(i), 5.0f * std::cos(a), 0.0f});
  }
  return points;
}

Eigen::Matrix<float, 3, Eigen::Dynamic> eigenPoints(const std::vector<Vector4>& points) {
  Eigen::Matrix<float, 3, Eigen::Dynamic> m(3, static_cast<Eigen::Index>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    m.col(static_cast<Eigen::Index>(i)) << points[i].x, points[i].y, points[i].z;
  }
  return m;
}

float runOurs(const std::vector<Vector4>& points) {
  ovn::math::CubicSpline spline;
  spline.build(points.data(), static_cast<std::int32_t>(points.size()));
  float sum = 0.0f;
  for (int i = 0; i < kEvaluations; ++i) sum += spline.evaluate(static_cast<float>(i) / (kEvaluations - 1)).x;
  return sum;
}

float runEigen(const Eigen::Matrix<float, 3, Eigen::Dynamic>& points) {
  const EigenSpline spline = Eigen::SplineFitting<EigenSpline>::Interpolate(points, 3);
  float sum = 0.0f;
  for (int i = 0; i < kEvaluations; ++i) sum += spline(static_cast<float>(i) / (kEvaluations - 1))(0);
  return sum;
}

void BM_CubicSplineBuildAndEvaluate(benchmark::State& state) {
  const std::vector<Vector4> points = railPoints();
  for (auto _ : state) benchmark::DoNotOptimize(runOurs(points));
}
BENCHMARK(BM_CubicSplineBuildAndEvaluate);

void BM_EigenSplineBuildAndEvaluate(benchmark::State& state) {
  const Eigen::Matrix<float, 3, Eigen::Dynamic> points = eigenPoints(railPoints());
  for (auto _ : state) benchmark::DoNotOptimize(runEigen(points));
}
BENCHMARK(BM_EigenSplineBuildAndEvaluate);

void SplineRatio(benchmark::State& state) {
  const std::vector<Vector4> points = railPoints();
  const Eigen::Matrix<float, 3, Eigen::Dynamic> eigen = eigenPoints(points);
  double ours = 0, peer = 0;
  float sink = 0.0f;
  for (auto _ : state) {
    ours += ovn::bench::perCall(20, [&] { sink += runOurs(points); });
    peer += ovn::bench::perCall(20, [&] { sink += runEigen(eigen); });
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ours/eigen"] = ours / peer;
}
BENCHMARK(SplineRatio);

}  // namespace
