// The engine's four-lane math side by side with the C library.
//
// Each pair runs the same inputs through our approximation and through
// <cmath> (items = scalar results). Our benchmarks also carry the largest
// error against <cmath> evaluated in double precision over a dense sweep of
// the same range: max_abs_err, and max_rel_err where relative error is the
// meaningful figure (tangent, normalisation).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/vector_math.h"
#include "engine/core/vector_trig.h"

namespace {

using ovn::math::Vector4;

// Gives 1,024 vectors. The scalar loops run to kCount and the vector loops to size(), so both
// cover the same floats only while this divides by 4.
constexpr std::size_t kCount = 4096;  // floats per pass, a multiple of 4
// Odd, so that there are 200,000 equal steps and the middle of a range is sampled too: from -20 to
// 20 the step is 0.0002 and sample 100,000 is 0.
constexpr int kSweep = 200001;         // accuracy samples

// kCount values from lo to hi, four to a vector (the layout the engine keeps
// its vectors in: aligned 16-byte values).
std::vector<Vector4> ramp(float lo, float hi) {
  std::vector<Vector4> v(kCount / 4);
  // Dividing by kCount - 1 makes the last value hi itself: for -20 to 20, index 0 gives -20, index
  // 4095 gives 20, and neighbours lie about 0.0098 apart.
  auto at = [&](std::size_t i) { return lo + (hi - lo) * static_cast<float>(i) / (kCount - 1); };
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = Vector4{at(4 * i), at(4 * i + 1), at(4 * i + 2), at(4 * i + 3)};
  return v;
}

// Views the vectors as one flat run of floats for the scalar loops: index 9 is the y of vector 2.
// This relies on x, y, z and w being packed in that order and on the vector not being empty.
const float* lanes(const std::vector<Vector4>& v) { return &v[0].x; }
float* lanes(std::vector<Vector4>& v) { return &v[0].x; }

// Largest error of ours against the double-precision reference over [lo, hi]
// (relative where asked, floored at an absolute error below magnitude 1).
template <class Ours, class Reference>
double sweepError(float lo, float hi, Ours ours, Reference reference, bool relative) {
  double worst = 0;
  for (int i = 0; i < kSweep; ++i) {
    // The sample is rounded to float first and then widened for the reference, so both sides get
    // exactly the same argument and its rounding doesn't count as error.
    const float x = lo + (hi - lo) * static_cast<float>(i) / (kSweep - 1);
    const double exact = reference(static_cast<double>(x));
    double error = std::fabs(static_cast<double>(ours(x)) - exact);
    // An error of 0.005 at an exact value of 50 counts as 0.0001, while at 0.1 the divisor is 1
    // and the error stays 0.005. Without the floor, results near zero would dominate.
    if (relative) error /= std::fmax(1.0, std::fabs(exact));
    if (error > worst) worst = error;
  }
  return worst;
}

// Counts one result per input float. The sine and cosine pair and the vector benchmarks further
// down set their own counts instead.
void finish(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kCount));
}

// --- Arc tangent ---------------------------------------------------------------

void BM_AtanVector(benchmark::State& state) {
  const std::vector<Vector4> in = ramp(-20.0f, 20.0f);
  std::vector<Vector4> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = ovn::math::atanVector(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  finish(state);
  // Runs after the timing loop, so the 200,001 samples don't add to the measured time.
  state.counters["max_abs_err"] = sweepError(
      -20.0f, 20.0f, [](float x) { return ovn::math::atanVector(ovn::math::broadcast(x)).x; },
      [](double x) { return std::atan(x); }, false);
}
BENCHMARK(BM_AtanVector);

void BM_StdAtan(benchmark::State& state) {
  const std::vector<Vector4> in = ramp(-20.0f, 20.0f);
  std::vector<Vector4> out(in.size());
  for (auto _ : state) {
    // One library call per float, 4,096 in all, against 1,024 four-lane calls in the vector
    // version.
    for (std::size_t i = 0; i < kCount; ++i) lanes(out)[i] = std::atan(lanes(in)[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_StdAtan);

// --- Arc tangent of y / x ------------------------------------------------------

void BM_Atan2Vector(benchmark::State& state) {
  // y rises while x falls, so the pairs start in the fourth quadrant, cross the first briefly (y
  // passes zero just before x does) and end in the second. The third is never reached here, but
  // the error sweep below covers it.
  const std::vector<Vector4> y = ramp(-7.0f, 9.0f);
  const std::vector<Vector4> x = ramp(5.0f, -6.0f);
  std::vector<Vector4> out(y.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < y.size(); ++i) out[i] = ovn::math::atan2Vector(y[i], x[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  finish(state);
  // Around the unit circle, so every quadrant and octant is visited.
  state.counters["max_abs_err"] = sweepError(
      -3.14159f, 3.14159f,
      [](float a) {
        // The swept value is an angle, turned into a point on a circle of radius 3. The range
        // stops just short of pi on both sides, because the result jumps between pi and -pi there
        // and a tiny difference would read as an error of about 2 pi.
        return ovn::math::atan2Vector(ovn::math::broadcast(std::sin(a) * 3.0f), ovn::math::broadcast(std::cos(a) * 3.0f)).x;
      },
      [](double a) {
        // Narrowing restores the exact float that ours received, so y and x are built from the
        // same float sines and cosines. Only the arc tangent then differs, not the rounding of the
        // point.
        const float a32 = static_cast<float>(a);
        return std::atan2(static_cast<double>(std::sin(a32) * 3.0f), static_cast<double>(std::cos(a32) * 3.0f));
      },
      false);
}
BENCHMARK(BM_Atan2Vector);

void BM_StdAtan2(benchmark::State& state) {
  const std::vector<Vector4> y = ramp(-7.0f, 9.0f);
  const std::vector<Vector4> x = ramp(5.0f, -6.0f);
  std::vector<Vector4> out(y.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) lanes(out)[i] = std::atan2(lanes(y)[i], lanes(x)[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_StdAtan2);

// --- Sine and cosine -----------------------------------------------------------

void BM_SinCos4(benchmark::State& state) {
  const std::vector<Vector4> in = ramp(-20.0f, 20.0f);
  std::vector<Vector4> sines(in.size());
  std::vector<Vector4> cosines(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) ovn::math::sinCos4(in[i], sines[i], cosines[i]);
    benchmark::DoNotOptimize(sines.data());
    benchmark::DoNotOptimize(cosines.data());
    benchmark::ClobberMemory();
  }
  // A call fills both outputs, so each input float counts as two results, 8,192 per iteration, the
  // same as in the library version.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(2 * kCount));
  // Each of the two wrappers makes the full call and keeps one of its outputs, so sine and cosine
  // get separate error figures.
  auto sine = [](float a) {
    Vector4 s;
    Vector4 c;
    ovn::math::sinCos4(ovn::math::broadcast(a), s, c);
    return s.x;
  };
  auto cosine = [](float a) {
    Vector4 s;
    Vector4 c;
    ovn::math::sinCos4(ovn::math::broadcast(a), s, c);
    return c.x;
  };
  state.counters["max_abs_err_sin"] = sweepError(-20.0f, 20.0f, sine, [](double a) { return std::sin(a); }, false);
  state.counters["max_abs_err_cos"] = sweepError(-20.0f, 20.0f, cosine, [](double a) { return std::cos(a); }, false);
}
BENCHMARK(BM_SinCos4);

void BM_StdSinCos(benchmark::State& state) {
  const std::vector<Vector4> in = ramp(-20.0f, 20.0f);
  std::vector<Vector4> sines(in.size());
  std::vector<Vector4> cosines(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      lanes(sines)[i] = std::sin(lanes(in)[i]);
      lanes(cosines)[i] = std::cos(lanes(in)[i]);
    }
    benchmark::DoNotOptimize(sines.data());
    benchmark::DoNotOptimize(cosines.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(2 * kCount));
}
BENCHMARK(BM_StdSinCos);

// --- Tangent -------------------------------------------------------------------

void BM_TanVector(benchmark::State& state) {
  // The timed inputs run across both poles at about -1.5708 and 1.5708; only the error sweeps
  // leave them out.
  const std::vector<Vector4> in = ramp(-3.0f, 3.0f);
  std::vector<Vector4> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = ovn::math::tanVector(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  finish(state);
  // Relative error (absolute below 1), staying 0.01 away from the poles.
  auto ours = [](float a) { return ovn::math::tanVector(ovn::math::broadcast(a)).x; };
  auto exact = [](double a) { return std::tan(a); };
  // Three stretches, split around the poles. At 0.01 from a pole the tangent is already about 100
  // and a tiny change of the argument moves it a lot, so closer samples would swamp the figure.
  // The worst of the three is reported.
  const double a = sweepError(-3.14159f, -1.5808f, ours, exact, true);
  const double b = sweepError(-1.5608f, 1.5608f, ours, exact, true);
  const double c = sweepError(1.5808f, 3.14159f, ours, exact, true);
  state.counters["max_rel_err"] = std::fmax(a, std::fmax(b, c));
}
BENCHMARK(BM_TanVector);

void BM_StdTan(benchmark::State& state) {
  const std::vector<Vector4> in = ramp(-3.0f, 3.0f);
  std::vector<Vector4> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) lanes(out)[i] = std::tan(lanes(in)[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_StdTan);

// --- Normalisation (reciprocal square root estimate + two Newton steps) --------

std::vector<Vector4> directions() {
  // Makes 1,024 vectors of widely varying length: x swings up to about 1,024, y stays within 3, z
  // climbs from -2 to 8.23. The first is (0, 3, -2, 0). The rotation benchmarks read the same
  // values as angles in radians.
  std::vector<Vector4> v(kCount / 4);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float f = static_cast<float>(i);
    v[i] = Vector4{std::sin(f) * (1 + f), std::cos(f * 0.7f) * 3, f * 0.01f - 2, 0};
  }
  return v;
}

void BM_Normalize3(benchmark::State& state) {
  const std::vector<Vector4> in = directions();
  std::vector<Vector4> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = ovn::math::normalize3(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Items are whole vectors here, 1,024 per iteration, so the rate compares with BM_StdNormalize
  // and not with the per-float benchmarks above.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.size()));
  // Error of 1/sqrt(s) over six decades of s.
  state.counters["max_rel_err"] = sweepError(
      -3.0f, 3.0f, [](float e) { return ovn::math::reciprocalSqrt(std::pow(10.0f, e)) * std::sqrt(std::pow(10.0f, e)); },
      [](double) { return 1.0; }, true);
}
BENCHMARK(BM_Normalize3);

void BM_StdNormalize(benchmark::State& state) {
  const std::vector<Vector4> in = directions();
  std::vector<Vector4> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      const Vector4& v = in[i];
      const float s = v.x * v.x + v.y * v.y + v.z * v.z;
      // A zero vector gets the factor 1 and stays zero instead of dividing by zero. w takes no
      // part in the length and is passed on unscaled.
      const float r = s > 0 ? 1.0f / std::sqrt(s) : 1.0f;
      out[i] = Vector4{v.x * r, v.y * r, v.z * r, v.w};
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_StdNormalize);

// --- Rotation from angles --------------------------------------------------------

void BM_MatrixFromAngles(benchmark::State& state) {
  const std::vector<Vector4> in = directions();
  std::vector<ovn::math::Matrix4> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = ovn::math::matrixFromAngles(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_MatrixFromAngles);

void BM_StdMatrixFromAngles(benchmark::State& state) {
  const std::vector<Vector4> in = directions();
  std::vector<ovn::math::Matrix4> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      const Vector4& a = in[i];
      // Six library calls per matrix, each sine and cosine taken once and reused in the rows
      // below.
      const float sx = std::sin(a.x), cx = std::cos(a.x), sy = std::sin(a.y), cy = std::cos(a.y);
      const float sz = std::sin(a.z), cz = std::cos(a.z);
      ovn::math::Matrix4& m = out[i];
      // The rows are the product Rx * Ry * Rz for row vectors: a vector is turned about x first,
      // then y, then z. With only a.z = pi / 2, row 0 becomes (0, 1, 0), so the x axis turns onto
      // y. Row 3 adds no translation.
      m.row[0] = Vector4{cy * cz, cy * sz, -sy, 0};
      m.row[1] = Vector4{sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0};
      m.row[2] = Vector4{cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0};
      m.row[3] = Vector4{0, 0, 0, 1};
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_StdMatrixFromAngles);

}  // namespace
