// The pose blend kernels and conversions side by side with a plain scalar
// implementation (C library trigonometry, one joint at a time) and glm, on
// the same 100-joint poses: joints per second. Ours work on four joints per
// step; the ratio is read from the three rates of each operation.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bench/engine/animation/plain_slerp.h"
#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_conversion.h"
#include "engine/animation/pose_kernels.h"
#include "engine/core/matrix.h"

namespace {

using jux::animation::JointTransform;
using ovn::math::Matrix4;
using ovn::math::Vector4;

// Compares three implementations of the same pose operations: the engine's kernels, plain scalar
// code and glm. Poses holds the inputs twice, as engine types and as glm types, together with
// output arrays and matrices made from pose a. Each benchmark passes a small body to measure,
// which builds one Poses and runs the body repeatedly on it. The bodies read only inputs that no
// iteration changes in value, so each iteration does equal work and the rates within a group can
// be compared.
constexpr std::uint32_t kJoints = 100;  // 25 groups of four

// Two poses of random unit rotations, translations and positive scales.
struct Poses {
  std::vector<JointTransform> a, b, out;
  std::vector<glm::quat> qa, qb, qOut;
  std::vector<glm::vec3> ta, tb, sa, sb, tOut, sOut;
  std::vector<Matrix4> matrices;
  std::vector<glm::mat4> glmMatrices;

  Poses() : a(kJoints), b(kJoints), out(kJoints), matrices(kJoints), glmMatrices(kJoints) {
    // The fixed seed gives every benchmark the same poses, so the rates of one group come from
    // equal data.
    std::mt19937 random(11);
    std::normal_distribution<float> normal;
    std::uniform_real_distribution<float> uniform(0.5f, 2.0f);
    auto fill = [&](JointTransform& j) {
      float q[4];
      float n = 0;
      for (float& c : q) {
        c = normal(random);
        n += c * c;
      }
      n = std::sqrt(n);
      // Four normally distributed numbers scaled to length 1 give a rotation with no preferred
      // direction. The conversions below rely on that unit length.
      j.rotation = Vector4{q[0] / n, q[1] / n, q[2] / n, q[3] / n};
      // Braces guarantee that the calls run from left to right; as parenthesised arguments their
      // order, and so the poses, could differ between compilers.
      j.translation = Vector4{normal(random), normal(random), normal(random), 1};
      // Scales stay between 0.5 and 2, since the way back from matrices divides by them and takes
      // them as positive lengths.
      j.scale = Vector4{uniform(random), uniform(random), uniform(random), 1};
    };
    for (std::uint32_t i = 0; i < kJoints; ++i) {
      fill(a[i]);
      fill(b[i]);
    }
    auto toGlm = [](const JointTransform& j, glm::quat& q, glm::vec3& t, glm::vec3& s) {
      // The glm constructor takes w first, unlike the x, y, z, w order of Vector4.
      q = glm::quat(j.rotation.w, j.rotation.x, j.rotation.y, j.rotation.z);
      t = glm::vec3(j.translation.x, j.translation.y, j.translation.z);
      s = glm::vec3(j.scale.x, j.scale.y, j.scale.z);
    };
    qa.resize(kJoints), qb.resize(kJoints), qOut.resize(kJoints);
    ta.resize(kJoints), tb.resize(kJoints), sa.resize(kJoints), sb.resize(kJoints), tOut.resize(kJoints),
        sOut.resize(kJoints);
    for (std::uint32_t i = 0; i < kJoints; ++i) {
      toGlm(a[i], qa[i], ta[i], sa[i]);
      toGlm(b[i], qb[i], tb[i], sb[i]);
    }
    // Needs a to be filled. These matrices are the input of the engine and scalar matrix-to-joint
    // benchmarks, which therefore start from the same values.
    jux::animation::jointsToMatrices(matrices.data(), a.data(), kJoints);
    for (std::uint32_t i = 0; i < kJoints; ++i) {
      // glm's m[i] is a column and matches row i of Matrix4, so scaling columns 0 to 2 and putting
      // the translation in column 3 builds the same transform.
      glm::mat4 m = glm::mat4_cast(qa[i]);
      m[0] *= sa[i].x;
      m[1] *= sa[i].y;
      m[2] *= sa[i].z;
      m[3] = glm::vec4(ta[i], 1.0f);
      glmMatrices[i] = m;
    }
  }
};

// Runs body(poses) per iteration over fresh poses; items are joints.
template <class Body>
void measure(benchmark::State& state, Body body) {
  // Built once per run and outside the timed loop, so generating random poses costs no measured
  // time. The iterations share it.
  Poses p;
  for (auto _ : state) {
    body(p);
    // Together with DoNotOptimize in the bodies, this makes the compiler treat the results as
    // read, so it can't drop the stores.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kJoints);
}

// --- Plain scalar forms -----------------------------------------------------------

namespace scalar {

using ovn::bench::scalar::Quat;
using ovn::bench::scalar::slerp;
Quat load(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
void store(Vector4& v, const Quat& q) { v = Vector4{q.x, q.y, q.z, q.w}; }

// The Hamilton product a * b, which applies b's rotation first and then a's. Swapping the
// arguments gives a different rotation.
Quat multiply(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// w is set to 1 whatever the inputs hold. From 1 to 3 at t = 0.3 a component becomes 1 + 2 * 0.3 =
// 1.6.
Vector4 lerp(const Vector4& a, const Vector4& b, float t) {
  return Vector4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1};
}

// The rotation takes the shorter way round, because slerp negates the second quaternion when the
// dot product is negative. Each field is read before it is written, so out may be the same array
// as a or b.
void blend(JointTransform* out, const JointTransform* a, const JointTransform* b, float t, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    store(out[i].rotation, slerp(load(a[i].rotation), load(b[i].rotation), t));
    out[i].translation = lerp(a[i].translation, b[i].translation, t);
    out[i].scale = lerp(a[i].scale, b[i].scale, t);
  }
}
// Layers b over a at full strength: rotations are composed, translations added and scales
// multiplied. A b with identity rotation, zero translation and scale 1 leaves a's rotation,
// translation and scale unchanged.
void addFull(JointTransform* out, const JointTransform* a, const JointTransform* b, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    store(out[i].rotation, multiply(load(a[i].rotation), load(b[i].rotation)));
    const Vector4 &ta = a[i].translation, &tb = b[i].translation, &sa = a[i].scale, &sb = b[i].scale;
    out[i].translation = Vector4{ta.x + tb.x, ta.y + tb.y, ta.z + tb.z, 1};
    out[i].scale = Vector4{sa.x * sb.x, sa.y * sb.y, sa.z * sb.z, 1};
  }
}
void toMatrices(Matrix4* out, const JointTransform* j, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    const Vector4 &q = j[i].rotation, &s = j[i].scale;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Each of the first three rows is a rotated axis times its scale. A quarter turn about z has
    // z² = w² = z * w = 0.5, so with s.x = 2 this row is {0, 2, 0, 0}: the x axis turned onto y
    // and doubled. The rotation must have length 1, or these terms distort the axes.
    out[i].row[0] = Vector4{s.x * (1 - 2 * (y * y + z * z)), s.x * 2 * (x * y + w * z), s.x * 2 * (x * z - w * y), 0};
    out[i].row[1] = Vector4{s.y * 2 * (x * y - w * z), s.y * (1 - 2 * (x * x + z * z)), s.y * 2 * (y * z + w * x), 0};
    out[i].row[2] = Vector4{s.z * 2 * (x * z + w * y), s.z * 2 * (y * z - w * x), s.z * (1 - 2 * (x * x + y * y)), 0};
    out[i].row[3] = Vector4{j[i].translation.x, j[i].translation.y, j[i].translation.z, 1};
  }
}
void toJoints(JointTransform* out, const Matrix4* m, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    float r[3][3], s[3];
    for (int a = 0; a < 3; ++a) {
      const Vector4& row = m[i].row[a];
      // The row length is the scale, so a negative scale comes back positive, and a zero scale
      // would make the divisions below 0 / 0.
      s[a] = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
      r[a][0] = row.x / s[a];
      r[a][1] = row.y / s[a];
      r[a][2] = row.z / s[a];
    }
    // For a pure rotation the trace is 4w² - 1. The branches below pick a component that is large
    // enough to divide by, and derive the other three from it.
    const float trace = r[0][0] + r[1][1] + r[2][2];
    Quat q;
    if (trace >= 0) {
      // root is 2|w| and at least 1 here, so k stays at or below 0.5. The identity has trace 3,
      // root 2 and k 0.25, which gives (0, 0, 0, 1).
      const float root = std::sqrt(1 + trace), k = 0.5f / root;
      q = {(r[1][2] - r[2][1]) * k, (r[2][0] - r[0][2]) * k, (r[0][1] - r[1][0]) * k, root / 2};
    } else if (r[2][2] > r[0][0] && r[2][2] > r[1][1]) {
      // With a negative trace w is small, so the largest diagonal entry decides, here z. A half
      // turn about z has the diagonal -1, -1, 1, so root is 2 and z is 1. On ties the strict
      // comparisons fall through to another equally large entry.
      const float root = std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]), k = 0.5f / root;
      q = {(r[2][0] + r[0][2]) * k, (r[1][2] + r[2][1]) * k, root / 2, (r[0][1] - r[1][0]) * k};
    } else if (r[1][1] > r[0][0]) {
      const float root = std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]), k = 0.5f / root;
      q = {(r[0][1] + r[1][0]) * k, root / 2, (r[1][2] + r[2][1]) * k, (r[2][0] - r[0][2]) * k};
    } else {
      const float root = std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]), k = 0.5f / root;
      q = {root / 2, (r[0][1] + r[1][0]) * k, (r[2][0] + r[0][2]) * k, (r[1][2] - r[2][1]) * k};
    }
    // The component taken from root is never negative, so q can be the negative of the quaternion
    // the matrix was made from; both stand for the same rotation.
    store(out[i].rotation, q);
    out[i].translation = Vector4{m[i].row[3].x, m[i].row[3].y, m[i].row[3].z, 1};
    out[i].scale = Vector4{s[0], s[1], s[2], 1};
  }
}

}  // namespace scalar

// --- Blend ---------------------------------------------------------------------------

void BM_BlendOurs(benchmark::State& state) {
  measure(state, [](Poses& p) {
    // Uses the same weight of 0.3 as the scalar and glm versions; the three must change together.
    jux::animation::blendJoints(p.out.data(), nullptr, p.a.data(), nullptr, p.b.data(), nullptr, 0.3f, kJoints);
    benchmark::DoNotOptimize(p.out.data());
  });
}
void BM_BlendScalar(benchmark::State& state) {
  measure(state, [](Poses& p) {
    scalar::blend(p.out.data(), p.a.data(), p.b.data(), 0.3f, kJoints);
    benchmark::DoNotOptimize(p.out.data());
  });
}
void BM_BlendGlm(benchmark::State& state) {
  measure(state, [](Poses& p) {
    for (std::uint32_t i = 0; i < kJoints; ++i) {
      // glm::slerp also takes the shorter way round, so it does the same job as the scalar
      // version.
      p.qOut[i] = glm::slerp(p.qa[i], p.qb[i], 0.3f);
      p.tOut[i] = glm::mix(p.ta[i], p.tb[i], 0.3f);
      p.sOut[i] = glm::mix(p.sa[i], p.sb[i], 0.3f);
    }
    benchmark::DoNotOptimize(p.qOut.data());
  });
}
BENCHMARK(BM_BlendOurs);
BENCHMARK(BM_BlendScalar);
BENCHMARK(BM_BlendGlm);

// --- Additive layer (full) -----------------------------------------------------------

void BM_AddFullOurs(benchmark::State& state) {
  measure(state, [](Poses& p) {
    // The weight is 1 because the scalar and glm versions add the second pose in full and have no
    // weight to apply.
    jux::animation::addJoints(p.out.data(), nullptr, p.a.data(), nullptr, p.b.data(), nullptr, 1.0f,
                              jux::animation::ADD_FULL, kJoints);
    benchmark::DoNotOptimize(p.out.data());
  });
}
void BM_AddFullScalar(benchmark::State& state) {
  measure(state, [](Poses& p) {
    scalar::addFull(p.out.data(), p.a.data(), p.b.data(), kJoints);
    benchmark::DoNotOptimize(p.out.data());
  });
}
void BM_AddFullGlm(benchmark::State& state) {
  measure(state, [](Poses& p) {
    for (std::uint32_t i = 0; i < kJoints; ++i) {
      p.qOut[i] = p.qa[i] * p.qb[i];
      p.tOut[i] = p.ta[i] + p.tb[i];
      p.sOut[i] = p.sa[i] * p.sb[i];
    }
    benchmark::DoNotOptimize(p.qOut.data());
  });
}
BENCHMARK(BM_AddFullOurs);
BENCHMARK(BM_AddFullScalar);
BENCHMARK(BM_AddFullGlm);

// --- Transforms to matrices ------------------------------------------------------------

void BM_ToMatricesOurs(benchmark::State& state) {
  measure(state, [](Poses& p) {
    // Overwrites the matrices that the constructor made from the same pose a, so repeated
    // iterations leave the same values behind.
    jux::animation::jointsToMatrices(p.matrices.data(), p.a.data(), kJoints);
    benchmark::DoNotOptimize(p.matrices.data());
  });
}
void BM_ToMatricesScalar(benchmark::State& state) {
  measure(state, [](Poses& p) {
    scalar::toMatrices(p.matrices.data(), p.a.data(), kJoints);
    benchmark::DoNotOptimize(p.matrices.data());
  });
}
void BM_ToMatricesGlm(benchmark::State& state) {
  measure(state, [](Poses& p) {
    for (std::uint32_t i = 0; i < kJoints; ++i) {
      // Repeats the constructor's steps, here as the measured work: rotation first, then scaled
      // columns, then translation.
      glm::mat4 m = glm::mat4_cast(p.qa[i]);
      m[0] *= p.sa[i].x;
      m[1] *= p.sa[i].y;
      m[2] *= p.sa[i].z;
      m[3] = glm::vec4(p.ta[i], 1.0f);
      p.glmMatrices[i] = m;
    }
    benchmark::DoNotOptimize(p.glmMatrices.data());
  });
}
BENCHMARK(BM_ToMatricesOurs);
BENCHMARK(BM_ToMatricesScalar);
BENCHMARK(BM_ToMatricesGlm);

// --- Matrices back to transforms ---------------------------------------------------------

void BM_ToJointsOurs(benchmark::State& state) {
  measure(state, [](Poses& p) {
    jux::animation::matricesToJoints(p.out.data(), p.matrices.data(), kJoints);
    benchmark::DoNotOptimize(p.out.data());
  });
}
void BM_ToJointsScalar(benchmark::State& state) {
  measure(state, [](Poses& p) {
    scalar::toJoints(p.out.data(), p.matrices.data(), kJoints);
    benchmark::DoNotOptimize(p.out.data());
  });
}
void BM_ToJointsGlm(benchmark::State& state) {
  measure(state, [](Poses& p) {
    for (std::uint32_t i = 0; i < kJoints; ++i) {
      const glm::mat4& m = p.glmMatrices[i];
      const glm::vec3 s(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
      // quat_cast expects a pure rotation, so the scale is divided out of each column first.
      // Converting to vec3 drops the fourth component, which plays no part in the lengths.
      const glm::mat3 r(glm::vec3(m[0]) / s.x, glm::vec3(m[1]) / s.y, glm::vec3(m[2]) / s.z);
      p.qOut[i] = glm::quat_cast(r);
      p.tOut[i] = glm::vec3(m[3]);
      p.sOut[i] = s;
    }
    benchmark::DoNotOptimize(p.qOut.data());
  });
}
BENCHMARK(BM_ToJointsOurs);
BENCHMARK(BM_ToJointsScalar);
BENCHMARK(BM_ToJointsGlm);

}  // namespace
