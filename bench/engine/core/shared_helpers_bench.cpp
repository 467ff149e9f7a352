// The shared vector helpers over 1,000,000 vectors beside glm (header only):
// the division and the reciprocal (two Newton steps from the processor's
// estimate), the three-component length written into all lanes, and the
// row-vector transform and matrix product. Each iteration times ours and
// glm's pass over the same data in turn (bench/side_by_side.h); the counter
// "ours/peer" is the ratio (goal: within 1.2).

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <cstddef>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/matrix.h"
#include "engine/core/vector_math.h"

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// A multiple of 4, so the matrices use up the vectors exactly: the last of the 250,000 takes
// vectors 999,996 to 999,999 as its rows.
constexpr std::size_t kVectors = 1000000;
constexpr std::size_t kMatrices = kVectors / 4;  // a matrix is four row vectors

// Holds each input twice with the same numbers, once in the engine's types and once in glm's, so a
// ratio compares the code and not the data. The outputs are sized once here, which keeps
// allocation out of the passes.
struct Data {
  std::vector<Vector4> a, b, out;
  std::vector<glm::vec4> ga, gb, gout;
  std::vector<Matrix4> ma, mb, mout;
  std::vector<glm::mat4> gma, gmb, gmout;

  Data()
      : a(kVectors), b(kVectors), out(kVectors), ga(kVectors), gb(kVectors), gout(kVectors), ma(kMatrices),
        mb(kMatrices), mout(kMatrices), gma(kMatrices), gmb(kMatrices), gmout(kMatrices) {
    // The fixed seed gives the same sequence on each run with the same standard library. a and b
    // draw from it in turn, so a draw added or moved changes all the data after it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    // Kept above zero because b supplies the divisors of the division and reciprocal passes.
    std::uniform_real_distribution<float> divisor(0.5f, 50.0f);
    for (std::size_t i = 0; i < kVectors; ++i) {
      a[i] = Vector4{value(random), value(random), value(random), value(random)};
      b[i] = Vector4{divisor(random), divisor(random), divisor(random), divisor(random)};
      ga[i] = glm::vec4(a[i].x, a[i].y, a[i].z, a[i].w);
      gb[i] = glm::vec4(b[i].x, b[i].y, b[i].z, b[i].w);
    }
    // glm's matrices are column-major with column vectors: our row r is its
    // column r, so v x M here is M * v there and A x B here is B * A there.
    for (std::size_t m = 0; m < kMatrices; ++m) {
      for (int r = 0; r < 4; ++r) {
        // For m = 2 and r = 1 this is vector 9. The same four floats become a row here and a glm
        // column below, so nothing has to be transposed.
        ma[m].row[r] = a[4 * m + static_cast<std::size_t>(r)];
        mb[m].row[r] = b[4 * m + static_cast<std::size_t>(r)];
        gma[m][r] = ga[4 * m + static_cast<std::size_t>(r)];
        gmb[m][r] = gb[4 * m + static_cast<std::size_t>(r)];
      }
    }
  }
};

// Filled on the first call and shared from then on. The benchmarks call it before sideBySide, so
// the filling stays out of the passes.
Data& data() {
  static Data d;
  return d;
}

// items is the size of one pass, although an iteration runs both ours and glm's.
void finish(benchmark::State& state, std::size_t items) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(items));
}

void BM_Divide(benchmark::State& state) {
  Data& d = data();
  ovn::bench::sideBySide(
      state, 1,
      [&] {
        for (std::size_t i = 0; i < kVectors; ++i) ovn::math::vectorDivide(d.out[i], d.a[i], d.b[i]);
        // Passing the output pointer out and then clobbering memory makes the compiler treat the
        // stores as read; without the pair it could drop the loop, whose results nobody uses.
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
      },
      [&] {
        for (std::size_t i = 0; i < kVectors; ++i) d.gout[i] = d.ga[i] / d.gb[i];
        benchmark::DoNotOptimize(d.gout.data());
        benchmark::ClobberMemory();
      });
  finish(state, kVectors);
}
BENCHMARK(BM_Divide)->Unit(benchmark::kMillisecond);

void BM_DivideScalar(benchmark::State& state) {
  Data& d = data();
  ovn::bench::sideBySide(
      state, 1,
      [&] {
        for (std::size_t i = 0; i < kVectors; ++i) ovn::math::vector3DivideScalar(d.out[i], d.a[i], d.b[i].x);
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
      },
      [&] {
        // The divisor is the x lane of b, a new one for each vector. Only three components are
        // divided; the 0 fills w so that a whole vec4 is stored.
        for (std::size_t i = 0; i < kVectors; ++i) d.gout[i] = glm::vec4(glm::vec3(d.ga[i]) / d.gb[i].x, 0.0f);
        benchmark::DoNotOptimize(d.gout.data());
        benchmark::ClobberMemory();
      });
  finish(state, kVectors);
}
BENCHMARK(BM_DivideScalar)->Unit(benchmark::kMillisecond);

void BM_Reciprocal(benchmark::State& state) {
  Data& d = data();
  ovn::bench::sideBySide(
      state, 1,
      [&] {
        for (std::size_t i = 0; i < kVectors; ++i) ovn::math::vectorReciprocal(d.out[i], d.b[i]);
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
      },
      [&] {
        for (std::size_t i = 0; i < kVectors; ++i) d.gout[i] = 1.0f / d.gb[i];
        benchmark::DoNotOptimize(d.gout.data());
        benchmark::ClobberMemory();
      });
  finish(state, kVectors);
}
BENCHMARK(BM_Reciprocal)->Unit(benchmark::kMillisecond);

void BM_Length3(benchmark::State& state) {
  Data& d = data();
  ovn::bench::sideBySide(
      state, 1,
      [&] {
        for (std::size_t i = 0; i < kVectors; ++i) ovn::math::vectorLength3(d.a[i], d.out[i]);
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
      },
      [&] {
        // The vec3 conversion leaves w out of the length, and the one-argument vec4 constructor
        // copies the result into all four lanes.
        for (std::size_t i = 0; i < kVectors; ++i) d.gout[i] = glm::vec4(glm::length(glm::vec3(d.ga[i])));
        benchmark::DoNotOptimize(d.gout.data());
        benchmark::ClobberMemory();
      });
  finish(state, kVectors);
}
BENCHMARK(BM_Length3)->Unit(benchmark::kMillisecond);

void BM_Transform(benchmark::State& state) {
  Data& d = data();
  // One matrix serves the whole pass, so the loop streams vectors only and the matrix stays in
  // cache.
  const Matrix4& m = d.mb[0];
  const glm::mat4& gm = d.gmb[0];
  ovn::bench::sideBySide(
      state, 1,
      [&] {
        for (std::size_t i = 0; i < kVectors; ++i) d.out[i] = ovn::math::transform(d.a[i], m);
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
      },
      [&] {
        // glm sums column r times component r of the vector. As the columns hold our rows, x comes
        // out as v.x * row[0].x + v.y * row[1].x + v.z * row[2].x + v.w * row[3].x.
        for (std::size_t i = 0; i < kVectors; ++i) d.gout[i] = gm * d.ga[i];
        benchmark::DoNotOptimize(d.gout.data());
        benchmark::ClobberMemory();
      });
  finish(state, kVectors);
}
BENCHMARK(BM_Transform)->Unit(benchmark::kMillisecond);

void BM_MatrixProduct(benchmark::State& state) {
  Data& d = data();
  ovn::bench::sideBySide(
      state, 1,
      [&] {
        for (std::size_t i = 0; i < kMatrices; ++i) ovn::math::matrixMultiply(d.mout[i], d.mb[i], d.ma[i]);
        benchmark::DoNotOptimize(d.mout.data());
        benchmark::ClobberMemory();
      },
      [&] {
        // In row-vector terms this is the product ma x mb, by the mapping described in Data.
        for (std::size_t i = 0; i < kMatrices; ++i) d.gmout[i] = d.gmb[i] * d.gma[i];
        benchmark::DoNotOptimize(d.gmout.data());
        benchmark::ClobberMemory();
      });
  // Counts rows, not matrices: 250,000 products are reported as 1,000,000 items.
  finish(state, kVectors);
}
BENCHMARK(BM_MatrixProduct)->Unit(benchmark::kMillisecond);

}  // namespace
