// Sampling a compressed motion of 100 joints into a pose entry, per key
// format mix and block length (interior frames per block): samples per
// second. The motion animates every joint's rotation by keys, 20
// translations by keys and the rest as constants, 10 scales by keys, and 4
// user channels; keys sit on every third interior frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/animation/animation_skeleton.h"
#include "engine/animation/compressed_motion.h"
#include "engine/animation/pose_stack.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/motion_writer.h"

namespace {

using namespace jux::animation;
using ovn::test::MotionRotationFormat;

// Measures how long it takes to sample one compressed motion into a pose, for several key formats
// and block lengths. makeMotion turns a Mix and a block length into motion bytes, with key values
// from valueOf; BM_SamplePose validates them, checks them against a matching skeleton and prepares
// a single pose-stack entry. The timed loop then samples into that entry again and again, stepping
// the time forward and wrapping it at the end of the motion. Everything but the sampling and the
// time step happens before the loop.
constexpr std::uint16_t kJoints = 100;
constexpr std::uint16_t kChannels = 4;
constexpr int kFrames = 300;

struct Mix {
  const char* name;
  MotionRotationFormat rotations;
  bool packedVectors, packedChannels;
};
// The benchmark's first argument is an index into this table, so a new row is measured only once
// its index is added to the registration at the end.
const Mix kMixes[] = {
    {"quat48+raw", MotionRotationFormat::Quat48, false, false},
    {"raw+raw", MotionRotationFormat::Raw, false, false},
    {"packed+packed", MotionRotationFormat::Packed, true, true},
    {"quat48+packed", MotionRotationFormat::Quat48, true, true},
};

ovn::test::MotionValue valueOf(int kind, int slot, int frame) {
  const float x = 0.05f * frame + 0.1f * slot;
  if (kind == 0) {
    const float n = std::sqrt(3.0f);
    // A unit quaternion turning about the diagonal (1, 1, 1): the three equal parts add up to sin²
    // and w gives cos². Frame 10 of slot 2 has x = 0.5 + 0.2 = 0.7, a turn of 1.4 radians.
    return {std::sin(x) / n, std::sin(x) / n, std::sin(x) / n, std::cos(x)};
  }
  return {x, 1.0f - x, 0.5f * x, 1.0f};
}

std::vector<std::uint8_t> makeMotion(const Mix& mix, std::uint16_t interior) {
  ovn::test::MotionSpec spec;
  spec.rotationFormat = mix.rotations;
  spec.packedTranslations = spec.packedScales = mix.packedVectors;
  spec.packedChannels = mix.packedChannels;
  ovn::test::PackedDescriptorSpec rotation{{{{1, 0, 15}, {1, 0, 15}, {1, 0, 15}}}, 3};
  ovn::test::PackedDescriptorSpec vector{{{{1, 6, 12}, {1, 6, 12}, {1, 6, 12}}}, 0};
  ovn::test::PackedDescriptorSpec channel{{{{0, 0, 12}, {0, 0, 0}, {0, 0, 0}}}, 0};
  // One descriptor per kind, in the order used by keyed below: rotation, translation, scale,
  // channel.
  spec.constDescriptors = {rotation, vector, vector, channel};
  spec.paddingJointSlot = kJoints;
  spec.paddingChannelSlot = kChannels;
  // A block spans its interior frames plus its first frame. With 8 interior frames, blocks start
  // at 0, 9, ... 297, which makes 34 blocks and 306 frames; with 128 there are 3 blocks and 387
  // frames, so the duration varies with the block length.
  for (int first = 0; first < kFrames; first += interior + 1) {
    spec.blocks.push_back({static_cast<std::uint16_t>(first), interior});
  }
  spec.duration = static_cast<float>(spec.blocks.size() * (interior + 1)) / spec.sampleRate;
  // Adds one keyed channel with a key list for each block, so spec.blocks must be complete before
  // the first call.
  auto keyed = [&](int kind, int slot, const ovn::test::PackedDescriptorSpec& d) {
    ovn::test::MotionKeyedChannel c;
    c.slot = static_cast<std::uint16_t>(slot);
    c.descriptor = d;
    for (const ovn::test::MotionBlockSpec& b : spec.blocks) {
      std::vector<ovn::test::MotionKey> keys;
      for (int f = 0; f <= interior + 1; ++f) {
        // Both ends of a block always hold a key, even for a length where interior + 1 is no
        // multiple of 3. The last key falls on the next block's first frame and has the same
        // value, so the curve is continuous. 8 interior frames give keys at 0, 3, 6 and 9.
        if (f == 0 || f == interior + 1 || f % 3 == 0) {
          keys.push_back({static_cast<std::uint16_t>(f), valueOf(kind, slot, b.firstFrame + f)});
        }
      }
      c.blocks.push_back(keys);
    }
    spec.keyed[static_cast<std::size_t>(kind)].push_back(c);
  };
  for (int j = 0; j < kJoints; ++j) {
    keyed(0, j, rotation);
    if (j < 20) {
      keyed(1, j, vector);
    } else {
      spec.constants[1].push_back({static_cast<std::uint16_t>(j), valueOf(1, j, 0)});
    }
    if (j < 10) keyed(2, j, vector);
  }
  for (int c = 0; c < kChannels; ++c) keyed(3, c, channel);
  return ovn::test::writeMotion(spec).bytes;
}

void BM_SamplePose(benchmark::State& state) {
  const Mix& mix = kMixes[state.range(0)];
  const auto interior = static_cast<std::uint16_t>(state.range(1));
  const ovn::test::ExactBuffer motionBytes(makeMotion(mix, interior));
  const CompressedMotion* motion = CompressedMotion::validate(motionBytes.data(), motionBytes.size());
  ovn::test::AnimationSkeletonSpec skeletonSpec;
  skeletonSpec.defaultPose.resize(kJoints);
  skeletonSpec.channelCount = kChannels;
  const ovn::test::ExactBuffer skeletonBytes(ovn::test::writeAnimationSkeleton(skeletonSpec));
  const AnimationSkeleton& skeleton = *AnimationSkeleton::fromData(skeletonBytes.data());
  if (!motion || !motion->fitsSkeleton(skeleton)) {
    state.SkipWithError("motion refused");
    return;
  }
  PoseStack stack;
  // This first init, without memory, only makes entrySize() known; the second one hands over the
  // storage.
  stack.init(nullptr, 0, &skeleton, 0);
  // Vector4 elements give the storage their alignment, and the + 1 covers the remainder that the
  // division drops.
  std::vector<ovn::math::Vector4> memory(stack.entrySize() / sizeof(ovn::math::Vector4) + 1);
  stack.init(memory.data(), stack.entrySize(), &skeleton, 0);
  stack.push(1);
  PoseView view;
  stack.view(view, 0);
  const float duration = motion->duration();
  float time = 0.0f;
  for (auto _ : state) {
    motion->samplePose(skeleton, view, time);
    benchmark::DoNotOptimize(view.joints);
    benchmark::ClobberMemory();
    time += 0.0173f;
    // Subtracting keeps the overshoot, so the sampled times shift from one round to the next. One
    // subtraction is enough because the step is far shorter than the motion.
    if (time > duration) time -= duration;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(mix.name);
  state.counters["joints/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kJoints, benchmark::Counter::kIsRate);
}
// Four mixes times three block lengths give 12 runs.
BENCHMARK(BM_SamplePose)->ArgsProduct({{0, 1, 2, 3}, {8, 32, 128}})->ArgNames({"mix", "interior"});

}  // namespace
