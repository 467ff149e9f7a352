#include "engine/animation/compressed_motion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/animation/motion_decoders.h"
#include "engine/animation/pose_stack.h"
#include "tests/engine/animation/animation_test_util.h"
#include "tests/support/byte_writer.h"
#include "tests/support/figure_writer.h"
#include "tests/support/motion_writer.h"

namespace jux::animation::test {
namespace {

using ovn::test::MotionBlockSpec;
using ovn::test::MotionConstant;
using ovn::test::MotionKey;
using ovn::test::MotionKeyedChannel;
using ovn::test::MotionRotationFormat;
using ovn::test::MotionSpec;
using ovn::test::MotionValue;
using ovn::test::PackedDescriptorSpec;
using ovn::test::WrittenMotion;

constexpr float kRate = 8.0f;  // frames per second: frame times are exact in binary
constexpr std::uint16_t kJoints = 6;
constexpr std::uint16_t kChannels = 3;

// The values every fixture stores, by kind, slot and absolute frame.
MotionValue valueAt(int kind, std::uint16_t slot, float frame) {
  switch (kind) {
    case ovn::test::kMotionRotation: {
      const float n = std::sqrt(1.0f + slot * slot + 4.0f);
      const Vector4 q = axisAngle(1.0f / n, slot / n, 2.0f / n, 0.1f * frame + 0.2f * slot);
      return {q.x, q.y, q.z, q.w};
    }
    case ovn::test::kMotionTranslation:
      return {slot + 0.5f * frame, -frame, 2.0f * slot, 1.0f};
    case ovn::test::kMotionScale:
      return {1.0f + 0.1f * frame, 1.0f + 0.05f * slot, 0.5f + 0.02f * frame, 1.0f};
    default:
      return {0.05f * frame + 0.1f * slot - 0.2f, 0, 0, 0};
  }
}

// Two blocks: frames 0-7 (6 interior) and 7-11 (3 interior).
const std::vector<MotionBlockSpec> kBlocks = {{0, 6}, {7, 3}};

// Whether keyed channel `index` of a kind has a key on interior frame f of
// block b: a different pattern per channel, one channel with none.
bool hasInnerKey(int kind, int index, std::size_t block, std::uint16_t f) {
  if (kind == ovn::test::kMotionScale) return false;
  return (f + index + kind + static_cast<int>(block)) % 3 == 0;
}

// The descriptors a packed kind uses: rotations fixed point, vectors
// floating point of different widths per channel, channels signed floating
// (the widths differ so that key positions depend on every channel before).
PackedDescriptorSpec descriptorFor(int kind, int index) {
  PackedDescriptorSpec d;
  if (kind == ovn::test::kMotionRotation) {
    const std::uint8_t m = static_cast<std::uint8_t>(14 + index % 3);
    d.components = {{{1, 0, m}, {1, 0, 15}, {1, 0, 13}}};
    d.omitted = static_cast<std::uint8_t>(index % 4);
  } else if (kind == ovn::test::kMotionChannel) {
    d.components = {{{1, 5, static_cast<std::uint8_t>(10 + index)}, {0, 0, 0}, {0, 0, 0}}};
  } else {
    d.components = {{{1, 8, static_cast<std::uint8_t>(16 + index)}, {1, 8, 15}, {1, 8, 17}}};
  }
  return d;
}

struct FormatMix {
  const char* name;
  MotionRotationFormat rotations;
  bool packedTranslations, packedScales, packedChannels;
};
const FormatMix kMixes[] = {
    {"quat48 raw raw raw", MotionRotationFormat::Quat48, false, false, false},
    {"raw packed packed packed", MotionRotationFormat::Raw, true, true, true},
    {"packed raw packed raw", MotionRotationFormat::Packed, false, true, false},
    {"packed packed raw packed", MotionRotationFormat::Packed, true, false, true},
};

// Constants: rotation of joint 0, translation of joint 0, scales of joints 0
// and 1, channel 0. Keys: rotations of joints 1-3, translations of joints
// 1-3 and 5, scale of joint 2 (no interior keys), channels 1 and 2. Joint 4
// is not animated.
MotionSpec richSpec(const FormatMix& mix) {
  MotionSpec spec;
  spec.sampleRate = kRate;
  spec.duration = 11.0f / kRate;
  spec.rotationFormat = mix.rotations;
  spec.packedTranslations = mix.packedTranslations;
  spec.packedScales = mix.packedScales;
  spec.packedChannels = mix.packedChannels;
  spec.paddingJointSlot = kJoints;
  spec.paddingChannelSlot = kChannels;
  for (int k = 0; k < 4; ++k) spec.constDescriptors[static_cast<std::size_t>(k)] = descriptorFor(k, 1);
  spec.constants[0] = {{0, valueAt(0, 0, 0)}};
  spec.constants[1] = {{0, valueAt(1, 0, 0)}};
  spec.constants[2] = {{0, valueAt(2, 0, 0)}, {1, valueAt(2, 1, 0)}};
  spec.constants[3] = {{0, valueAt(3, 0, 0)}};
  const std::vector<std::uint16_t> keyedSlots[4] = {{1, 2, 3}, {1, 2, 3, 5}, {2}, {1, 2}};
  spec.blocks = kBlocks;
  for (int k = 0; k < 4; ++k) {
    int index = 0;
    for (std::uint16_t slot : keyedSlots[k]) {
      MotionKeyedChannel c;
      c.slot = slot;
      c.descriptor = descriptorFor(k, index);
      for (std::size_t b = 0; b < kBlocks.size(); ++b) {
        std::vector<MotionKey> keys;
        const std::uint16_t a = kBlocks[b].interiorFrames;
        for (std::uint16_t f = 0; f <= a + 1; ++f) {
          if (f == 0 || f == a + 1 || hasInnerKey(k, index, b, f)) {
            keys.push_back({f, valueAt(k, slot, kBlocks[b].firstFrame + f)});
          }
        }
        c.blocks.push_back(keys);
      }
      spec.keyed[static_cast<std::size_t>(k)].push_back(c);
      ++index;
    }
  }
  return spec;
}

// The motion and its skeleton, ready to sample.
class MotionFixture {
public:
  explicit MotionFixture(const MotionSpec& spec, std::uint16_t joints = kJoints, std::uint16_t channels = kChannels)
      : written_(ovn::test::writeMotion(spec)),
        bytes_(written_.bytes),
        skeleton_(skeletonSpec(joints, channels)) {
    motion_ = CompressedMotion::validate(bytes_.data(), bytes_.size());
  }
  const CompressedMotion* motion() const { return motion_; }
  const AnimationSkeleton& skeleton() const { return *skeleton_; }
  const WrittenMotion& written() const { return written_; }

  // A pose sampled at `frame` into a fresh entry.
  struct Pose {
    std::vector<JointTransform> joints;
    std::vector<float> channels;
    std::vector<std::uint8_t> weights;
    std::int32_t flags = 0;
  };
  Pose sample(float frame, bool joints = true, bool channels = true) const {
    Pose p;
    p.joints.assign(poseSlotCapacity(skeleton().jointCount()), identityJointTransform());
    p.channels.assign(poseSlotCapacity(skeleton().channelCount()), -7.0f);
    p.weights.assign(PoseStack::weightBlockSizeFor(skeleton().jointCount(), skeleton().channelCount()), 0);
    PoseView v;
    v.joints = joints ? p.joints.data() : nullptr;
    v.channels = channels ? p.channels.data() : nullptr;
    v.jointWeights = p.weights.data();
    v.channelWeights = p.weights.data() + (skeleton().jointCount() + 3) / 4 * 4;
    v.flags = &p.flags;
    motion_->samplePose(skeleton(), v, frame / kRate);
    return p;
  }

private:
  WrittenMotion written_;
  ExactBuffer bytes_;
  SkeletonData skeleton_;
  const CompressedMotion* motion_ = nullptr;
};

Vector4 vec(const MotionValue& v) { return Vector4{v[0], v[1], v[2], v[3]}; }

// The stored value of a keyed channel at a frame: its keys' interpolation.
Vector4 expectedKeyed(int kind, int index, std::uint16_t slot, float frame) {
  std::size_t b = frame >= kBlocks[1].firstFrame ? 1 : 0;
  const std::uint16_t a = kBlocks[b].interiorFrames;
  const float local = std::min(frame - kBlocks[b].firstFrame, a + 1.0f);
  std::uint16_t before = 0;
  std::uint16_t after = static_cast<std::uint16_t>(a + 1);
  for (std::uint16_t f = 1; f <= a; ++f) {
    if (!hasInnerKey(kind, index, b, f)) continue;
    if (f <= local) before = f;
    if (f > local && after == a + 1) after = f;
  }
  const Vector4 p = vec(valueAt(kind, slot, kBlocks[b].firstFrame + before));
  const Vector4 n = vec(valueAt(kind, slot, kBlocks[b].firstFrame + after));
  const float t = (local - before) / (after - before);
  if (kind == ovn::test::kMotionRotation) return interpolateQuaternion(p, n, t);
  return Vector4{p.x * (1 - t) + n.x * t, p.y * (1 - t) + n.y * t, p.z * (1 - t) + n.z * t, 1.0f};
}

// Quantisation of the formats in use.
float toleranceFor(const FormatMix& mix, int kind) {
  if (kind == ovn::test::kMotionRotation) {
    // A packed rotation's omitted component can be small, which magnifies
    // the error of the stored ones.
    return mix.rotations == MotionRotationFormat::Raw ? 1e-5f : mix.rotations == MotionRotationFormat::Packed ? 1e-3f : 3e-4f;
  }
  const bool packed = kind == 1 ? mix.packedTranslations : kind == 2 ? mix.packedScales : mix.packedChannels;
  return packed ? 2e-3f : 1e-5f;
}

// --- Validation ------------------------------------------------------------------------

TEST(MotionValidation, WellFormedMotionsOfEveryFormatAreAccepted) {
  for (const FormatMix& mix : kMixes) {
    MotionFixture m(richSpec(mix));
    EXPECT_NE(m.motion(), nullptr) << mix.name;
    EXPECT_TRUE(m.motion() && m.motion()->fitsSkeleton(m.skeleton())) << mix.name;
  }
}

TEST(MotionValidation, DamagedMotionsAreRefused) {
  const FormatMix& mix = kMixes[3];  // every packed kind but scales
  const WrittenMotion good = ovn::test::writeMotion(richSpec(mix));
  auto u32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto u16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto f32 = [&](std::vector<std::uint8_t>& b, std::size_t at, float v) { u32(b, at, std::bit_cast<std::uint32_t>(v)); };
  const std::size_t block0 = good.blockStarts[0];
  const std::size_t block1 = good.blockStarts[1];
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"tag", [&](auto& b) { u32(b, 0, 0x45413039); }},
      {"negative duration", [&](auto& b) { f32(b, 4, -1.0f); }},
      {"infinite duration", [&](auto& b) { f32(b, 4, std::numeric_limits<float>::infinity()); }},
      {"zero rate", [&](auto& b) { f32(b, 8, 0.0f); }},
      {"NaN rate", [&](auto& b) { f32(b, 8, std::numeric_limits<float>::quiet_NaN()); }},
      {"keys without blocks", [&](auto& b) { u16(b, 0x12, 1); }},
      {"channel lists past the end", [&](auto& b) { u16(b, 0x1c, 0xFFFF); }},
      {"constants absent", [&](auto& b) { u32(b, 0x44, 0); }},
      {"constants past the end", [&](auto& b) { u32(b, 0x48, static_cast<std::uint32_t>(b.size())); }},
      {"descriptors absent", [&](auto& b) { u32(b, 0x50, 0); }},
      {"exponent of 9 bits", [&](auto& b) { u32(b, good.descriptors + 4, (9u << 27) | (3u << 22)); }},
      {"mantissa of 24 bits", [&](auto& b) { u32(b, good.descriptors + 8, (1u << 27) | (24u << 22)); }},
      {"weights past the end", [&](auto& b) { u16(b, 0x28, 4); u32(b, 0x30, static_cast<std::uint32_t>(b.size() - 8)); }},
      {"root cycle past the end", [&](auto& b) { u32(b, 0x5c, static_cast<std::uint32_t>(b.size())); }},
      {"129 interior frames", [&](auto& b) { u16(b, good.blockFrames + 2, 129); }},
      {"frames not increasing", [&](auto& b) { u16(b, good.blockFrames + 4, 0); }},
      {"block off its 16-byte boundary", [&](auto& b) { u32(b, good.blockOffsets + 4, static_cast<std::uint32_t>(block0 + 4)); }},
      {"block past the end", [&](auto& b) { u32(b, good.blockOffsets + 12, static_cast<std::uint32_t>(b.size() + 16)); }},
      {"blocks overlapping", [&](auto& b) { u32(b, good.blockOffsets + 12, static_cast<std::uint32_t>(block0)); }},
      {"first keys short", [&](auto& b) { u32(b, block0, 1); }},
      {"inner keys short", [&](auto& b) { u32(b, block0 + 16 + 4, 1); }},
      {"last keys short", [&](auto& b) { u32(b, good.secondHeaders[1] + 8, 0); }},
      {"sections past the block", [&](auto& b) { u32(b, block1 + 28, 0x7FFFFFF0); }},
      {"block table absent", [&](auto& b) { u32(b, 0x3c, 0); }},
  };
  {
    ExactBuffer bytes(good.bytes);
    ASSERT_NE(CompressedMotion::validate(bytes.data(), bytes.size()), nullptr);
  }
  for (const Case& c : cases) {
    std::vector<std::uint8_t> damaged = good.bytes;
    c.damage(damaged);
    ExactBuffer bytes(damaged);
    EXPECT_EQ(CompressedMotion::validate(bytes.data(), bytes.size()), nullptr) << c.what;
  }
  // Data off a 16-byte boundary is refused too.
  std::vector<std::uint8_t> shifted(8, 0);
  shifted.insert(shifted.end(), good.bytes.begin(), good.bytes.end());
  ExactBuffer bytes(shifted);
  EXPECT_EQ(CompressedMotion::validate(bytes.data() + 8, good.bytes.size()), nullptr);
  EXPECT_EQ(CompressedMotion::validate(nullptr, 0), nullptr);
}

TEST(MotionValidation, EveryCutShortCopyIsRefusedOrSafe) {
  // Whatever prefix validation accepts must sample without reading past its
  // end (the address sanitizer watches the exact-size copies).
  for (const FormatMix& mix : {kMixes[0], kMixes[3]}) {
    const WrittenMotion good = ovn::test::writeMotion(richSpec(mix));
    SkeletonData skeleton(skeletonSpec(kJoints, kChannels));
    std::size_t accepted = 0;
    for (std::size_t size = 0; size < good.bytes.size(); ++size) {
      ExactBuffer bytes(std::vector<std::uint8_t>(good.bytes.begin(), good.bytes.begin() + static_cast<long>(size)));
      const CompressedMotion* m = CompressedMotion::validate(bytes.data(), size);
      if (!m) continue;
      ++accepted;
      std::vector<JointTransform> joints(8);
      std::vector<float> channels(4);
      std::vector<std::uint8_t> weights(16);
      std::int32_t flags = 0;
      const PoseView v{joints.data(), weights.data(), channels.data(), weights.data() + 8, &flags, nullptr};
      for (float frame : {0.0f, 3.5f, 7.0f, 10.25f, 20.0f}) m->samplePose(*skeleton, v, frame / kRate);
    }
    // Only the zero padding after the last section may be cut.
    EXPECT_LE(accepted, 15u) << mix.name;
  }
}

TEST(MotionValidation, ChannelListsMustFitThePose) {
  struct Case {
    std::uint16_t jointSlot, channelSlot;
    std::uint16_t weightBytes;
    bool withDefaultPose;
    bool fits;
  };
  // Six joints make poses of 8 slots and weight blocks of 16 bytes; three
  // channels make 4 channel slots.
  const Case cases[] = {
      {7, 3, 0, true, true},   {8, 3, 0, true, false},  {5, 4, 0, true, false},
      {5, 3, 12, true, true}, {5, 3, 17, true, false}, {5, 3, 0, false, false},
  };
  for (const Case& c : cases) {
    MotionSpec spec;
    spec.constants[1] = {{c.jointSlot, {1, 2, 3, 1}}};
    spec.constants[3] = {{c.channelSlot, {0.5f, 0, 0, 0}}};
    spec.jointWeightCount = c.weightBytes;
    spec.weights.assign(c.weightBytes, 255);
    auto skeletonData = skeletonSpec(kJoints, kChannels);
    skeletonData.withoutDefaultPose = !c.withDefaultPose;
    SkeletonData skeleton(skeletonData);
    const WrittenMotion written = ovn::test::writeMotion(spec);
    ExactBuffer bytes(written.bytes);
    const CompressedMotion* m = CompressedMotion::validate(bytes.data(), bytes.size());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->fitsSkeleton(*skeleton), c.fits) << c.jointSlot << " " << c.channelSlot << " " << c.weightBytes;
  }
}

// --- Sampling ------------------------------------------------------------------------------

TEST(MotionSampling, TimeFindsBlockFrameAndFraction) {
  MotionFixture m(richSpec(kMixes[0]));
  ASSERT_NE(m.motion(), nullptr);
  struct Case {
    float time;
    std::size_t block;
    std::uint32_t frame;
    float fraction;
  };
  const Case cases[] = {
      {-1.0f, 0, 0, 0.0f},          {0.0f, 0, 0, 0.0f},
      {3.5f / kRate, 0, 3, 0.5f},   {7.0f / kRate, 1, 0, 0.0f},  // the first frame of block 1
      {10.25f / kRate, 1, 3, 0.25f}, {11.0f / kRate, 1, 3, 1.0f},  // frame 4 of 3 interior ones
      {20.0f / kRate, 1, 3, 1.0f},  {1e30f, 1, 3, 1.0f},         // past the end: the last key
      {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    const CompressedMotion::SamplePosition p = m.motion()->locate(c.time);
    SCOPED_TRACE(testing::Message() << "time " << c.time);
    EXPECT_EQ(p.block - reinterpret_cast<const std::uint8_t*>(m.motion()),
              static_cast<std::ptrdiff_t>(m.written().blockStarts[c.block]));
    EXPECT_EQ(p.interiorFrames, kBlocks[c.block].interiorFrames);
    EXPECT_EQ(p.frame, c.frame);
    EXPECT_FLOAT_EQ(p.fraction, c.fraction);
  }
}

TEST(MotionSampling, EveryFormatDecodesItsKeysAndInterpolatesBetweenThem) {
  const std::vector<std::uint16_t> keyedSlots[4] = {{1, 2, 3}, {1, 2, 3, 5}, {2}, {1, 2}};
  for (const FormatMix& mix : kMixes) {
    MotionFixture m(richSpec(mix));
    ASSERT_NE(m.motion(), nullptr) << mix.name;
    for (float frame : {0.0f, 1.0f, 2.0f, 2.5f, 3.25f, 6.75f, 7.0f, 8.5f, 10.0f, 11.0f, 30.0f}) {
      SCOPED_TRACE(testing::Message() << mix.name << ", frame " << frame);
      const MotionFixture::Pose p = m.sample(frame);
      const float f = std::min(frame, 11.0f);
      // Constants.
      expectSameRotation(p.joints[0].rotation, vec(valueAt(0, 0, 0)), toleranceFor(mix, 0));
      expectVectorNear(p.joints[0].translation, vec(valueAt(1, 0, 0)), toleranceFor(mix, 1));
      expectVectorNear(p.joints[1].scale, vec(valueAt(2, 1, 0)), toleranceFor(mix, 2));
      EXPECT_NEAR(p.channels[0], valueAt(3, 0, 0)[0], toleranceFor(mix, 3));
      // Keys.
      for (int kind = 0; kind < 4; ++kind) {
        for (std::size_t i = 0; i < keyedSlots[kind].size(); ++i) {
          const std::uint16_t slot = keyedSlots[kind][i];
          const Vector4 expected = expectedKeyed(kind, static_cast<int>(i), slot, f);
          const float tolerance = toleranceFor(mix, kind);
          if (kind == 0) {
            expectSameRotation(p.joints[slot].rotation, expected, tolerance);
          } else if (kind == 1) {
            expectVectorNear(p.joints[slot].translation, expected, tolerance * (1 + std::abs(expected.x)));
          } else if (kind == 2) {
            expectVectorNear(p.joints[slot].scale, expected, tolerance * 2);
          } else {
            EXPECT_NEAR(p.channels[slot], expected.x, tolerance) << "channel " << slot;
          }
        }
      }
      // Joint 4 is not animated: the default pose stays; no weights: the
      // flags say every weight is 255.
      const JointTransform& defaults = m.skeleton().defaultPose()[4];
      expectTransformNear(p.joints[4], defaults, 0.0f);
      EXPECT_EQ(p.flags, kPoseJointsWritten | kPoseChannelsWritten);
    }
  }
}

TEST(MotionSampling, OneJointOrChannelMatchesTheWholePose) {
  for (const FormatMix& mix : kMixes) {
    MotionFixture m(richSpec(mix));
    ASSERT_NE(m.motion(), nullptr);
    for (float frame : {0.0f, 2.5f, 7.0f, 9.75f}) {
      const MotionFixture::Pose p = m.sample(frame);
      for (std::uint16_t joint = 0; joint < kJoints; ++joint) {
        JointTransform one;
        m.motion()->sampleJoint(one, m.skeleton(), joint, frame / kRate);
        expectTransformNear(one, p.joints[joint], 0.0f, mix.name);
      }
      for (std::uint16_t channel = 0; channel < kChannels; ++channel) {
        EXPECT_EQ(m.motion()->sampleChannel(channel, frame / kRate), p.channels[channel])
            << mix.name << " channel " << channel;
      }
      // Only channels asked for: the packed joint kinds' descriptors are
      // still stepped over.
      const MotionFixture::Pose channelsOnly = m.sample(frame, false, true);
      for (int c = 0; c < kChannels; ++c) EXPECT_EQ(channelsOnly.channels[c], p.channels[c]) << mix.name;
      EXPECT_EQ(channelsOnly.flags, kPoseChannelsWritten);
    }
  }
  MotionFixture m(richSpec(kMixes[0]));
  JointTransform outside;
  m.motion()->sampleJoint(outside, m.skeleton(), kJoints, 0.0f);
  expectTransformNear(outside, identityJointTransform(), 0.0f);
}

TEST(MotionSampling, WeightsAndConstantOnlyMotions) {
  // No blocks at all: constants only, and weight bytes for every joint and
  // channel.
  MotionSpec spec;
  spec.sampleRate = kRate;
  spec.packedChannels = true;
  spec.constDescriptors[3].components = {{{1, 5, 10}, {0, 0, 0}, {0, 0, 0}}};
  spec.constants[1] = {{3, {7, 8, 9, 1}}};
  spec.constants[3] = {{1, {-0.375f, 0, 0, 0}}};
  spec.jointWeightCount = 8;
  spec.channelWeightCount = 4;
  spec.weights = {255, 0, 0, 200, 0, 0, 0, 0, 0, 128, 0, 0};
  MotionFixture m(spec);
  ASSERT_NE(m.motion(), nullptr);
  for (float frame : {-3.0f, 0.0f, 100.0f}) {
    const MotionFixture::Pose p = m.sample(frame);
    expectVectorNear(p.joints[3].translation, Vector4{7, 8, 9, 1}, 0.0f);
    EXPECT_EQ(p.channels[1], -0.375f);
    EXPECT_EQ(p.channels[0], 0.0f);
    EXPECT_EQ(p.weights, (std::vector<std::uint8_t>{255, 0, 0, 200, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p.flags, kPoseJointWeightsValid | kPoseChannelWeightsValid | kPoseJointsWritten | kPoseChannelsWritten);
  }
}

TEST(MotionSampling, SignedPackedChannelDecodesAlikeAsConstantAndKey) {
  MotionSpec spec;
  spec.sampleRate = kRate;
  spec.packedChannels = true;
  const PackedDescriptorSpec d{{{{1, 5, 10}, {0, 0, 0}, {0, 0, 0}}}, 0};
  spec.constDescriptors[3] = d;
  spec.constants[3] = {{0, {-0.3f, 0, 0, 0}}};
  spec.blocks = {{0, 2}};
  MotionKeyedChannel c;
  c.slot = 1;
  c.descriptor = d;
  c.blocks = {{{0, {-0.3f, 0, 0, 0}}, {2, {-0.3f, 0, 0, 0}}, {3, {-0.3f, 0, 0, 0}}}};
  spec.keyed[3] = {c};
  MotionFixture m(spec, 1, 2);
  ASSERT_NE(m.motion(), nullptr);
  const MotionFixture::Pose p = m.sample(2.0f);
  EXPECT_NEAR(p.channels[0], -0.3f, 2e-4f);
  EXPECT_EQ(p.channels[1], p.channels[0]);
}

// The root's turn is normalised (the sampled rotations need not be unit).
Vector4 unit(const Vector4& q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return Vector4{q.x / n, q.y / n, q.z / n, q.w / n};
}
Vector4 rotate(const Vector4& q, const Vector4& v) {
  const Vector4 r = quatMultiply(quatMultiply(q, Vector4{v.x, v.y, v.z, 0}), conjugate(q));
  return Vector4{r.x, r.y, r.z, 1.0f};
}

TEST(MotionSampling, RootMotionIsTheChangeSinceThePreviousSample) {
  MotionSpec spec = richSpec(kMixes[2]);
  spec.hasRootCycle = true;
  const Vector4 c = axisAngle(0, 1, 0, 0.5f);
  const Vector4 u{4, 0, 0, 1};
  spec.rootCycle = {c.x, c.y, c.z, c.w, u.x, u.y, u.z, u.w};
  ovn::test::AnimationSkeletonSpec skeletonData = skeletonSpec(kJoints, kChannels);
  skeletonData.rootJoint = 2;
  const WrittenMotion written = ovn::test::writeMotion(spec);
  ExactBuffer bytes(written.bytes);
  SkeletonData skeleton(skeletonData);
  const CompressedMotion* m = CompressedMotion::validate(bytes.data(), bytes.size());
  ASSERT_NE(m, nullptr);
  std::vector<JointTransform> joints(8);
  std::vector<std::uint8_t> weights(16);
  std::int32_t flags = 0;
  const PoseView v{joints.data(), weights.data(), nullptr, nullptr, &flags, nullptr};
  Vector4 previousRotation{}, previousTranslation{};
  JointTransform first, second;
  m->sampleJoint(first, *skeleton, 2, 1.0f / kRate);
  m->sampleJoint(second, *skeleton, 2, 4.0f / kRate);

  // A restart has no motion yet, and keeps the sampled root for next time.
  m->sampleRootMotion(*skeleton, v, 1.0f / kRate, previousRotation, previousTranslation, 0, true, false, true);
  expectVectorNear(joints[2].rotation, Vector4{0, 0, 0, 1}, 1e-6f);
  expectVectorNear(joints[2].translation, Vector4{0, 0, 0, 1}, 1e-6f);
  expectVectorNear(previousRotation, first.rotation, 0.0f);
  expectVectorNear(previousTranslation, first.translation, 0.0f);

  // The next sample gives the turn since the first and the move in the
  // first one's frame.
  m->sampleRootMotion(*skeleton, v, 4.0f / kRate, previousRotation, previousTranslation, 0, false, false, true);
  expectVectorNear(joints[2].rotation, unit(quatMultiply(second.rotation, conjugate(first.rotation))), 1e-5f);
  const Vector4 move = rotate(conjugate(first.rotation), second.translation - first.translation);
  expectVectorNear(joints[2].translation, move, 1e-4f);

  // clearRoot alone leaves the root at the identity.
  m->sampleRootMotion(*skeleton, v, 1.0f / kRate, previousRotation, previousTranslation, 0, true, true, false);
  expectVectorNear(joints[2].rotation, Vector4{0, 0, 0, 1}, 0.0f);
  expectVectorNear(joints[2].translation, Vector4{0, 0, 0, 1}, 0.0f);

  // Whole cycles between the samples: forward adds the cycle's turn and
  // move, backward takes them off.
  m->sampleRootMotion(*skeleton, v, 1.0f / kRate, previousRotation, previousTranslation, 1, false, true, true);
  expectVectorNear(joints[2].rotation, unit(quatMultiply(c, conjugate(first.rotation))), 1e-5f);
  expectVectorNear(joints[2].translation, rotate(conjugate(first.rotation), u - first.translation), 1e-4f);
  m->sampleRootMotion(*skeleton, v, 1.0f / kRate, previousRotation, previousTranslation, -1, false, true, true);
  expectVectorNear(joints[2].rotation, unit(quatMultiply(conjugate(c), conjugate(first.rotation))), 1e-5f);
  const Vector4 back = rotate(conjugate(c), Vector4{-u.x, -u.y, -u.z, 1});
  expectVectorNear(joints[2].translation, rotate(conjugate(first.rotation), back - first.translation), 1e-4f);
}

TEST(MotionSampling, RootCycleIsReadWhereverItsOffsetPoints) {
  // The cycle's self-relative offset may leave it off a 16-byte boundary.
  MotionSpec spec;
  spec.sampleRate = kRate;
  spec.rotationFormat = MotionRotationFormat::Raw;  // the root stays exactly the identity
  spec.constants[0] = {{0, {0, 0, 0, 1}}};
  std::vector<std::uint8_t> bytes = ovn::test::writeMotion(spec).bytes;
  const std::size_t cycleAt = bytes.size() + 4;
  bytes.resize(cycleAt);
  const Vector4 c = axisAngle(1, 0, 0, 0.8f);
  ovn::test::ByteWriter cycle;
  for (float f : {c.x, c.y, c.z, c.w, 1.0f, 2.0f, 3.0f, 1.0f}) cycle.f32(f);
  bytes.insert(bytes.end(), cycle.bytes().begin(), cycle.bytes().end());
  const std::uint32_t relative = static_cast<std::uint32_t>(cycleAt - 0x5c);
  for (int i = 0; i < 4; ++i) bytes[0x5c + i] = static_cast<std::uint8_t>(relative >> (8 * i));
  ExactBuffer data(bytes);
  const CompressedMotion* m = CompressedMotion::validate(data.data(), data.size());
  ASSERT_NE(m, nullptr);
  Vector4 rotation, translation;
  ASSERT_TRUE(m->rootCycle(rotation, translation));
  expectVectorNear(rotation, c, 0.0f);
  expectVectorNear(translation, Vector4{1, 2, 3, 1}, 0.0f);

  SkeletonData skeleton(skeletonSpec(1, 0));
  std::vector<JointTransform> joints(4);
  std::int32_t flags = 0;
  const PoseView v{joints.data(), nullptr, nullptr, nullptr, &flags, nullptr};
  Vector4 previousRotation{0, 0, 0, 1}, previousTranslation{0, 0, 0, 1};
  m->sampleRootMotion(*skeleton, v, 0.0f, previousRotation, previousTranslation, 1, true, true, true);
  expectVectorNear(joints[0].rotation, c, 1e-6f);
  expectVectorNear(joints[0].translation, Vector4{1, 2, 3, 1}, 1e-6f);
}

// One motion laid out here byte by byte from the format (not through the
// motion writer): 4 frames a second, one block of frames 0-4 with 3
// interior frames; a constant raw translation on track 3, a keyed raw
// translation on track 1 with keys on frames 0, 2 (an inner key) and 4, and
// a keyed raw rotation on track 2 turning a quarter about z between frames
// 0 and 4. Sampled at chosen times, the keys and their interpolation come
// out; the other tracks and parts keep the default pose.
TEST(HandWrittenMotion, SamplesItsKeysAndConstants) {
  std::vector<std::uint8_t> bytes(0xC0 + 140, 0);
  const auto put16 = [&](std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const auto putF = [&](std::size_t at, float v) { put32(at, std::bit_cast<std::uint32_t>(v)); };
  const auto putFloats = [&](std::size_t at, std::initializer_list<float> values) {
    for (float v : values) {
      putF(at, v);
      at += 4;
    }
  };
  // Header.
  bytes[0] = '8', bytes[1] = '0', bytes[2] = 'A', bytes[3] = 'E';
  putF(0x04, 1.0f);   // duration
  putF(0x08, 4.0f);   // frames per second
  put16(0x12, 2);     // block frame table: one block and its closing entry
  put16(0x18, 1);     // constant translations
  put16(0x1e, 1);     // keyed rotations
  put16(0x20, 1);     // keyed translations
  put32(0x2c, 0x10);  // raw rotations, raw vectors
  put32(0x38, 0xB0 - 0x38);  // block offset table (self-relative)
  put32(0x3c, 0xB8 - 0x3c);  // block frame table
  put32(0x44, 0x80 - 0x44);  // constant translations
  // Channel lists from 0x60, each padded to 4 with the spare slot 4:
  // constant translations {3}, keyed rotations {2}, keyed translations {1}.
  const std::uint16_t lists[12] = {3, 4, 4, 4, 2, 4, 4, 4, 1, 4, 4, 4};
  for (int i = 0; i < 12; ++i) put16(0x60 + 2 * i, lists[i]);
  putFloats(0x80, {5.0f, 6.0f, 7.0f});  // a group of four vectors, 48 bytes
  put32(0xB0 + 4, 0xC0);                // block 0 at 0xC0
  put16(0xB8, 0), put16(0xBA, 3);       // block 0: frame 0, 3 interior frames
  put16(0xBC, 4), put16(0xBE, 0);       // closing entry: frame 4
  // Block 0: section sizes (first keys of rotations, translations, scales,
  // channels; inner keys of the same), first keys, the bitmaps, inner keys,
  // then the second header (last-key sizes) and the last keys.
  const std::size_t b = 0xC0;
  const std::uint32_t sizes[8] = {16, 12, 0, 0, 0, 12, 0, 0};
  for (int i = 0; i < 8; ++i) put32(b + 4 * i, sizes[i]);
  putFloats(b + 32, {0, 0, 0, 1});     // rotation, frame 0
  putFloats(b + 48, {0, 0, 0});        // translation, frame 0
  bytes[b + 60] = 0x08;                // bits 0-2 rotation (none), 3-5 translation: frame 2
  putFloats(b + 61, {2, 4, 0});        // translation, frame 2
  const float h = std::sqrt(0.5f);
  put32(b + 80, 16), put32(b + 84, 12);  // last-key sizes
  putFloats(b + 112, {0, 0, h, h});      // rotation, frame 4
  putFloats(b + 128, {4, 0, 8});         // translation, frame 4

  const ExactBuffer data(bytes);
  const CompressedMotion* motion = CompressedMotion::validate(data.data(), data.size());
  ASSERT_NE(motion, nullptr);
  SkeletonData skeleton(skeletonSpec(4, 0));
  ASSERT_TRUE(motion->fitsSkeleton(*skeleton));
  const JointTransform* defaults = skeleton.get()->defaultPose();

  const auto quarterTurnAt = [](float t) { return axisAngle(0, 0, 1, t * ovn::math::kHalfPi); };
  struct Case {
    float time;
    Vector4 translation;  // track 1
    float turned;         // of the quarter turn, track 2
  } const cases[] = {
      {-1.0f, {0, 0, 0, 1}, 0.0f},      // before the start: frame 0
      {0.0f, {0, 0, 0, 1}, 0.0f},
      {0.375f, {1.5f, 3, 0, 1}, 0.375f},  // frame 1.5: 3/4 of the way to the inner key
      {0.5f, {2, 4, 0, 1}, 0.5f},         // on the inner key
      {0.75f, {3, 2, 4, 1}, 0.75f},       // half way from the inner key to the last
      {10.0f, {4, 0, 8, 1}, 1.0f},        // past the end: the last keys
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    std::vector<JointTransform> joints(8);
    std::int32_t flags = 0;
    const PoseView view{joints.data(), nullptr, nullptr, nullptr, &flags, nullptr};
    motion->samplePose(*skeleton, view, c.time);
    expectTransformNear(joints[0], defaults[0], 0.0f, "track 0");
    expectVectorNear(joints[1].translation, c.translation, 1e-5f, "track 1");
    expectVectorNear(joints[1].rotation, defaults[1].rotation, 0.0f, "track 1");
    expectSameRotation(joints[2].rotation, quarterTurnAt(c.turned), 2e-3f);
    expectVectorNear(joints[2].translation, defaults[2].translation, 0.0f, "track 2");
    expectVectorNear(joints[3].translation, Vector4{5, 6, 7, 1}, 0.0f, "track 3");
    expectVectorNear(joints[3].rotation, defaults[3].rotation, 0.0f, "track 3");
    JointTransform one;
    motion->sampleJoint(one, *skeleton, 1, c.time);
    expectVectorNear(one.translation, c.translation, 1e-5f, "sampleJoint");
  }
}

// The sample tree's figures store their motions in each encoding: all of
// them sample as the raw one does, a joint that holds still is stored as a
// constant, and the packed rotations' omitted component is one that stays
// far from zero (the spine's y crosses zero; the head turns until w is
// small).
TEST(FigureMotion, EveryEncodingSamplesAsTheRawOne) {
  ovn::test::Figure figure;
  figure.joint("Reference", "", {0.0f, 0.0f, 0.0f})
      .joint("Hips", "Reference", {0.0f, 1.0f, 0.0f})
      .joint("Spine", "Hips", {0.0f, 0.2f, 0.0f})
      .joint("Head", "Spine", {0.0f, 0.4f, 0.0f})
      .joint("Arm", "Spine", {0.3f, 0.3f, 0.0f});
  const std::vector<ovn::test::FigurePose> poses = {
      {0.0f, {{"Spine", {0.0f, -60.0f, 0.0f}}, {"Head", {0.0f, 0.0f, 0.0f}}, {"Arm", {0.0f, 0.0f, 40.0f}}}, {}},
      {4.0f, {{"Spine", {0.0f, 60.0f, 0.0f}}, {"Head", {170.0f, 0.0f, 0.0f}}, {"Arm", {0.0f, 0.0f, 40.0f}}},
       {0.0f, -0.3f, 0.2f}}};
  const auto write = [&](MotionRotationFormat rotations, bool packedLift) {
    return ExactBuffer(ovn::test::figureMotion(figure, 4.0f, poses, {rotations, packedLift}));
  };
  const ExactBuffer raw = write(MotionRotationFormat::Raw, false);
  const ExactBuffer quat48 = write(MotionRotationFormat::Quat48, false);
  const ExactBuffer packed = write(MotionRotationFormat::Packed, true);
  const SkeletonData skeleton(skeletonSpec(5, 0));
  const auto sample = [&](const ExactBuffer& bytes, float time) {
    const CompressedMotion* motion = CompressedMotion::validate(bytes.data(), bytes.size());
    EXPECT_NE(motion, nullptr);
    std::vector<JointTransform> joints(8, identityJointTransform());
    if (!motion) return joints;
    // Spine and Head keyed, Arm held: one constant rotation; the hips'
    // lift keyed.
    EXPECT_EQ(motion->constCount(ovn::test::kMotionRotation), 1);
    EXPECT_EQ(motion->keyedCount(ovn::test::kMotionRotation), 2);
    EXPECT_EQ(motion->keyedCount(ovn::test::kMotionTranslation), 1);
    std::int32_t flags = 0;
    const PoseView view{joints.data(), nullptr, nullptr, nullptr, &flags, nullptr};
    motion->samplePose(*skeleton, view, time);
    return joints;
  };
  for (const float time : {0.0f, 1.1f, 2.0f, 3.4f, 3.5f, 4.0f}) {
    const std::vector<JointTransform> expected = sample(raw, time);
    for (const auto& [name, bytes] : {std::pair{"quat48", &quat48}, std::pair{"packed", &packed}}) {
      SCOPED_TRACE(testing::Message() << name << " at " << time);
      const std::vector<JointTransform> actual = sample(*bytes, time);
      for (int joint = 1; joint < 5; ++joint) {
        expectSameRotation(actual[joint].rotation, expected[joint].rotation, 1e-3f);
        expectVectorNear(actual[joint].translation, expected[joint].translation, 1e-4f, "translation");
      }
    }
  }
}

}  // namespace
}  // namespace jux::animation::test
