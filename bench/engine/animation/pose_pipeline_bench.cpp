// Two compressed motions of 150 joints sampled, blended (0.6 / 0.4) and
// taken to model space, as a layer blend of the animation controller does
// it: CompressedMotion::samplePose into two pose-stack entries,
// PoseStack::blendLayers, jointsToMatrices and each joint's matrix times
// its parent's. Side by side with a plain scalar reference doing the same
// work on the same bytes, one joint at a time: it finds each channel's keys
// by a walk of its key bits, decodes them, interpolates rotations by slerp
// with C library trigonometry and translations linearly, blends the two
// poses by the normalised weighted sum, and builds each joint's matrix and
// model-space matrix. Both sides run on the calling thread (its CPU time); the counters
// give joints per second of each, their ratio, and the largest difference
// of their model-space matrices (the run stops with an error past 2e-3).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/engine/animation/keyed_motion.h"
#include "bench/engine/animation/plain_slerp.h"
#include "bench/ratio_clock.h"
#include "engine/animation/animation_skeleton.h"
#include "engine/animation/compressed_motion.h"
#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_conversion.h"
#include "engine/animation/pose_stack.h"
#include "engine/core/matrix.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/exact_buffer.h"

namespace {

using namespace jux::animation;
using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr int kJoints = 150;
constexpr float kWeights[2] = {0.6f, 0.4f};
using ovn::bench::kKeyedTranslations;

int parentOf(int joint) { return joint ? (joint - 1) / 2 : -1; }

std::vector<std::uint8_t> skeletonBytes() {
  ovn::test::AnimationSkeletonSpec spec;
  for (int j = 0; j < kJoints; ++j) {
    ovn::test::SkeletonTransform d;
    d.translation = {0.05f, 0.1f, 0.0f};
    spec.defaultPose.push_back(d);
  }
  return ovn::test::writeAnimationSkeleton(spec);
}

// --- The plain scalar reference ------------------------------------------------------

using ovn::bench::scalar::Quat;
using ovn::bench::scalar::slerp;

// The motion read straight from its bytes, one channel at a time: its
// block by a walk of the frame table, each channel's keys by a walk of the
// bits of its run, 48-bit rotations rebuilt with a square root, raw floats
// copied.
class PlainMotion {
public:
  explicit PlainMotion(const std::uint8_t* bytes) : bytes_(bytes) {
    std::uint32_t at = 0x60;
    for (int l = 0; l < 8; ++l) {
      const std::uint16_t count = l < 4 ? u16(0x16 + 2 * l) : u16(0x1e + 2 * (l - 4));
      lists_[l] = at;
      const std::uint32_t padding = l == 0 ? 8 : 4;
      at += 2 * ((count + padding - 1) / padding * padding);
    }
  }

  // Rotations and translations of the joints the motion keys at time
  // seconds; the others keep what the arrays hold.
  void sample(float time, Quat* rotations, Vector4* translations) const {
    const std::uint32_t frames = 0x3c + u32(0x3c);
    const std::uint32_t offsets = 0x38 + u32(0x38);
    const std::uint32_t blocks = u16(0x12) - 1u;
    const float t = std::min(std::max(time * f32(0x08), 0.0f), 1048576.0f);
    const auto whole = static_cast<std::uint32_t>(t);
    std::uint32_t k = 0;
    while (k + 1 < blocks && u16(frames + 4 * (k + 1)) <= whole) ++k;
    const std::uint32_t a = u16(frames + 4 * k + 2);
    const float u = std::max(t - static_cast<float>(u16(frames + 4 * k)), 0.0f);
    std::uint32_t b = static_cast<std::uint32_t>(u);
    float fraction = u - static_cast<float>(b);
    if (b > a) {
      b = a;
      fraction = 1.0f;
    }
    const std::uint8_t* block = bytes_ + u32(offsets + 8 * k + 4);
    std::uint32_t keyed[4], first[4], inner[4], last[2];
    std::uint32_t at = 32, keyedTotal = 0;
    for (int kind = 0; kind < 4; ++kind) {
      keyed[kind] = u16(0x1e + 2 * kind);
      keyedTotal += keyed[kind];
      first[kind] = at;
      at += le32(block + 4 * kind);
    }
    const std::uint8_t* bitmaps = block + at;
    at += (a * keyedTotal + 7) / 8;
    for (int kind = 0; kind < 4; ++kind) {
      if (kind == 3) at = (at + 3) & ~3u;
      inner[kind] = at;
      at += le32(block + 16 + 4 * kind);
    }
    const std::uint32_t second = (at + 15) & ~15u;
    last[0] = second + 32;
    last[1] = last[0] + le32(block + second);

    std::uint32_t innerKeys = 0;
    for (std::uint32_t i = 0; i < keyed[0]; ++i) {
      const Selection s = select(bitmaps, i * a, a, b, fraction);
      const std::uint8_t* p = s.before == 0 ? block + first[0] + 6 * i : block + inner[0] + 6 * (innerKeys + s.before - 1);
      const std::uint8_t* n = s.before == s.count ? block + last[0] + 6 * i : block + inner[0] + 6 * (innerKeys + s.before);
      rotations[slot(4, i)] = slerp(quat48(p), quat48(n), s.t);
      innerKeys += s.count;
    }
    innerKeys = 0;
    for (std::uint32_t i = 0; i < keyed[1]; ++i) {
      const Selection s = select(bitmaps, (keyed[0] + i) * a, a, b, fraction);
      const std::uint8_t* p =
          s.before == 0 ? block + first[1] + 12 * i : block + inner[1] + 12 * (innerKeys + s.before - 1);
      const std::uint8_t* n =
          s.before == s.count ? block + last[1] + 12 * i : block + inner[1] + 12 * (innerKeys + s.before);
      float pv[3], nv[3];
      std::memcpy(pv, p, 12);
      std::memcpy(nv, n, 12);
      translations[slot(5, i)] = Vector4{pv[0] + (nv[0] - pv[0]) * s.t, pv[1] + (nv[1] - pv[1]) * s.t,
                                         pv[2] + (nv[2] - pv[2]) * s.t, 1.0f};
      innerKeys += s.count;
    }
  }

private:
  struct Selection {
    std::uint32_t count = 0;   // keys inside the block
    std::uint32_t before = 0;  // of them before frame b
    float t = 0.0f;
  };
  // Bit f of the run starting at bit `start` marks a key on interior frame
  // f + 1; the frame's keys are the last one before b + 1 and the first
  // from there (the block's first and last frames hold keys).
  static Selection select(const std::uint8_t* bitmaps, std::uint32_t start, std::uint32_t a, std::uint32_t b,
                          float fraction) {
    Selection s;
    std::uint32_t previous = 0, next = a + 1;
    for (std::uint32_t f = 0; f < a; ++f) {
      const std::uint32_t bit = start + f;
      if (!((bitmaps[bit >> 3] >> (7 - (bit & 7))) & 1)) continue;
      ++s.count;
      if (f < b) {
        ++s.before;
        previous = f + 1;
      } else if (next == a + 1) {
        next = f + 1;
      }
    }
    s.t = (static_cast<float>(b) + fraction - static_cast<float>(previous)) / static_cast<float>(next - previous);
    return s;
  }
  static Quat quat48(const std::uint8_t* p) {
    std::uint64_t q = 0;
    for (int i = 0; i < 6; ++i) q = q << 8 | p[i];
    float c[3];
    for (int i = 0; i < 3; ++i) {
      c[i] = static_cast<float>((q >> (32 - 15 * i)) & 0x7FFF) * 4.31596891e-05f - 0.707106769f;
    }
    const float r = std::sqrt(std::max(0.0f, 1.0f - c[0] * c[0] - c[1] * c[1] - c[2] * c[2]));
    switch (q & 3) {
      case 0: return {r, c[0], c[1], c[2]};
      case 1: return {c[0], r, c[1], c[2]};
      case 2: return {c[0], c[1], r, c[2]};
      default: return {c[0], c[1], c[2], r};
    }
  }
  std::uint16_t slot(int list, std::uint32_t i) const { return u16(lists_[list] + 2 * i); }
  static std::uint32_t le32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  std::uint16_t u16(std::uint32_t at) const {
    std::uint16_t v;
    std::memcpy(&v, bytes_ + at, 2);
    return v;
  }
  std::uint32_t u32(std::uint32_t at) const { return le32(bytes_ + at); }
  float f32(std::uint32_t at) const {
    float v;
    std::memcpy(&v, bytes_ + at, 4);
    return v;
  }

  const std::uint8_t* bytes_;
  std::uint32_t lists_[8];
};

// Both motions sampled, blended and taken to model space.
struct PlainPipeline {
  Quat rotations[2][kJoints];
  Vector4 translations[2][kJoints];
  Matrix4 model[kJoints];

  void run(const PlainMotion* motions, const float* times) {
    for (int m = 0; m < 2; ++m) {
      for (int j = kKeyedTranslations; j < kJoints; ++j) translations[m][j] = Vector4{0.05f, 0.1f, 0.0f, 1.0f};
      motions[m].sample(times[m], rotations[m], translations[m]);
    }
    for (int j = 0; j < kJoints; ++j) {
      Quat a = rotations[0][j], b = rotations[1][j];
      if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
      Quat q{kWeights[0] * a.x + kWeights[1] * b.x, kWeights[0] * a.y + kWeights[1] * b.y,
             kWeights[0] * a.z + kWeights[1] * b.z, kWeights[0] * a.w + kWeights[1] * b.w};
      const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
      q = {q.x / n, q.y / n, q.z / n, q.w / n};
      const Vector4 &ta = translations[0][j], &tb = translations[1][j];
      const float sum = kWeights[0] + kWeights[1];
      const Vector4 t{(kWeights[0] * ta.x + kWeights[1] * tb.x) / sum, (kWeights[0] * ta.y + kWeights[1] * tb.y) / sum,
                      (kWeights[0] * ta.z + kWeights[1] * tb.z) / sum, 1.0f};
      Matrix4 local;
      const float x = q.x, y = q.y, z = q.z, w = q.w;
      local.row[0] = Vector4{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
      local.row[1] = Vector4{2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
      local.row[2] = Vector4{2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
      local.row[3] = t;
      const int p = parentOf(j);
      if (p < 0) {
        model[j] = local;
        continue;
      }
      const Matrix4& parent = model[p];
      for (int r = 0; r < 4; ++r) {
        const Vector4& l = local.row[r];
        const Vector4 &p0 = parent.row[0], &p1 = parent.row[1], &p2 = parent.row[2], &p3 = parent.row[3];
        model[j].row[r] = Vector4{l.x * p0.x + l.y * p1.x + l.z * p2.x + l.w * p3.x,
                                  l.x * p0.y + l.y * p1.y + l.z * p2.y + l.w * p3.y,
                                  l.x * p0.z + l.y * p1.z + l.z * p2.z + l.w * p3.z,
                                  l.x * p0.w + l.y * p1.w + l.z * p2.w + l.w * p3.w};
      }
    }
  }
};

// --- Ours ---------------------------------------------------------------------------

struct Pipeline {
  const AnimationSkeleton* skeleton;
  PoseStack stack;
  std::vector<Vector4> memory;
  std::vector<Matrix4> locals = std::vector<Matrix4>(poseSlotCapacity(kJoints));
  std::vector<Matrix4> model = std::vector<Matrix4>(kJoints);

  explicit Pipeline(const AnimationSkeleton* s) : skeleton(s) {
    stack.init(nullptr, 0, skeleton, 0);
    memory.resize(stack.entrySize() * 3 / sizeof(Vector4) + 1);
    stack.init(memory.data(), static_cast<std::uint32_t>(memory.size() * sizeof(Vector4)), skeleton, 0);
  }

  void run(const CompressedMotion* const* motions, const float* times) {
    stack.reset();
    for (int m = 0; m < 2; ++m) {
      PoseView view;
      stack.push(1);
      stack.view(view, 0);
      motions[m]->samplePose(*skeleton, view, times[m]);
    }
    stack.blendLayers(2, kBlendJoints | kBlendChannels, kWeights);
    PoseView top;
    stack.view(top, 0);
    jointsToMatrices(locals.data(), top.joints, kJoints);
    model[0] = locals[0];
    for (int j = 1; j < kJoints; ++j) model[j] = ovn::math::matrixMultiply(locals[j], model[parentOf(j)]);
  }
};

void BM_TwoMotionsToModelSpace(benchmark::State& state) {
  const ovn::test::ExactBuffer skeletonData(skeletonBytes());
  const AnimationSkeleton* skeleton = AnimationSkeleton::fromData(skeletonData.data());
  const ovn::test::ExactBuffer motionData[2] = {ovn::test::ExactBuffer(ovn::bench::keyedMotion(kJoints, 0.0f)),
                                                ovn::test::ExactBuffer(ovn::bench::keyedMotion(kJoints, 1.3f))};
  const CompressedMotion* motions[2];
  for (int m = 0; m < 2; ++m) {
    motions[m] = CompressedMotion::validate(motionData[m].data(), motionData[m].size());
    if (!motions[m] || !motions[m]->fitsSkeleton(*skeleton)) {
      state.SkipWithError("motion refused");
      return;
    }
  }
  Pipeline ours(skeleton);
  const PlainMotion plain[2] = {PlainMotion(motionData[0].data()), PlainMotion(motionData[1].data())};
  PlainPipeline reference;

  // Times spread over the motions, each side given the same ones.
  constexpr int kSteps = 64;
  float times[kSteps][2];
  for (int i = 0; i < kSteps; ++i) {
    times[i][0] = std::fmod(0.0173f * static_cast<float>(i * 7), motions[0]->duration());
    times[i][1] = std::fmod(0.0291f * static_cast<float>(i * 5) + 0.3f, motions[1]->duration());
  }
  float difference = 0.0f;
  for (int i = 0; i < kSteps; ++i) {
    ours.run(motions, times[i]);
    reference.run(plain, times[i]);
    for (int j = 0; j < kJoints; ++j) {
      for (int r = 0; r < 4; ++r) {
        const Vector4 &a = ours.model[j].row[r], &b = reference.model[j].row[r];
        difference = std::max({difference, std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
      }
    }
  }
  state.counters["largest difference"] = difference;
  if (!(difference <= 2e-3f)) {
    state.SkipWithError("the two sides give different poses");
    return;
  }

  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::seconds([&] {
      for (int i = 0; i < kSteps; ++i) ours.run(motions, times[i]);
    });
    seconds[1] += ovn::bench::seconds([&] {
      for (int i = 0; i < kSteps; ++i) reference.run(plain, times[i]);
    });
    benchmark::DoNotOptimize(ours.model.data());
    benchmark::DoNotOptimize(reference.model);
  }
  const double joints = static_cast<double>(state.iterations()) * kSteps * kJoints;
  state.counters["M joints/s"] = joints / seconds[0] * 1e-6;
  state.counters["plain M joints/s"] = joints / seconds[1] * 1e-6;
  state.counters["ours/plain speed"] = seconds[1] / seconds[0];
}
BENCHMARK(BM_TwoMotionsToModelSpace)->Unit(benchmark::kMillisecond);

}  // namespace
