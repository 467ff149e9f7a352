#include "engine/animation/pose_stack.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/animation/animation_test_util.h"

namespace jux::animation::test {
namespace {

// A stack over its own 16-byte-aligned memory for a skeleton of J joints and
// C channels.
class Stack {
public:
  Stack(std::uint16_t joints, std::uint16_t channels, std::uint32_t entries, std::vector<std::uint8_t> flags = {})
      : skeleton_(skeletonSpec(joints, channels, std::move(flags))) {
    stack_.init(nullptr, 0, skeleton_.get(), 0);
    memory_.resize(stack_.entrySize() * entries / sizeof(Vector4) + 1);
    stack_.init(memory_.data(), static_cast<std::uint32_t>(stack_.entrySize() * entries), skeleton_.get(), 0);
  }
  PoseStack& operator*() { return stack_; }
  PoseStack* operator->() { return &stack_; }
  PoseView view(std::uint32_t k) {
    PoseView v;
    EXPECT_TRUE(stack_.view(v, k));
    return v;
  }
  // Pushes an entry whose joint i has translation (value + i, 0, 0) and
  // rotation q, channels value + i, and the given joint weights (valid when
  // not empty).
  PoseView pushPose(float value, const Vector4& q = Vector4{0, 0, 0, 1}, std::vector<std::uint8_t> weights = {},
                    std::int32_t extraFlags = 0) {
    EXPECT_TRUE(stack_.push(1));
    PoseView v = view(0);
    const AnimationSkeleton& s = *skeleton_;
    for (std::uint32_t i = 0; i < s.jointCount(); ++i) {
      v.joints[i] = transform(q, {value + i, 0, 0, 1}, {1, 1, 1, 1});
    }
    for (std::uint32_t i = 0; i < s.channelCount(); ++i) v.channels[i] = value + i;
    *v.flags = kPoseJointsWritten | kPoseChannelsWritten | extraFlags;
    if (!weights.empty()) {
      for (std::size_t i = 0; i < weights.size(); ++i) v.jointWeights[i] = weights[i];
      *v.flags |= kPoseJointWeightsValid;
    }
    return v;
  }

private:
  SkeletonData skeleton_;
  std::vector<Vector4> memory_;
  PoseStack stack_;
};

TEST(PoseStack, PushPopAndViewAreChecked) {
  Stack s(5, 2, 2);
  EXPECT_EQ(s->capacity(), 2u);
  PoseView v;
  EXPECT_FALSE(s->view(v, 0));
  EXPECT_EQ(v.joints, nullptr);
  EXPECT_FALSE(s->pop(1));
  EXPECT_TRUE(s->push(2));
  EXPECT_FALSE(s->push(1));
  EXPECT_EQ(s->depth(), 2u);
  EXPECT_EQ(s->combine(0, 2, 0, 0, 0.5f), nullptr);
  EXPECT_TRUE(s->pop(2));
  EXPECT_FALSE(s->pop(1));
  EXPECT_EQ(s->depth(), 0u);
}

TEST(PoseStack, LayoutLeavesRoomForWholeGroups) {
  struct Case {
    std::uint16_t joints, channels;
    std::uint32_t jointBlock, channelBlock, jointWeights, channelWeights, weightBlock;
  };
  const Case cases[] = {
      {48, 0, 48 * 52, 16, 48, 0, 48},  // a multiple of 4 reserves one more group
      {5, 3, 48 * 8, 16, 8, 4, 16},
      {0, 9, 48 * 4, 48, 0, 12, 16},
  };
  for (const Case& c : cases) {
    Stack s(c.joints, c.channels, 1);
    SCOPED_TRACE(testing::Message() << c.joints << " joints, " << c.channels << " channels");
    EXPECT_EQ(s->jointBlockSize(), c.jointBlock);
    EXPECT_EQ(s->channelBlockSize(), c.channelBlock);
    EXPECT_EQ(s->jointWeightBytes(), c.jointWeights);
    EXPECT_EQ(s->channelWeightBytes(), c.channelWeights);
    EXPECT_EQ(s->weightBlockSize(), c.weightBlock);
    EXPECT_EQ(s->entrySize(), c.jointBlock + c.channelBlock + 16 + c.weightBlock);
    ASSERT_TRUE(s->push(1));
    const PoseView v = s.view(0);
    const auto* entry = reinterpret_cast<const std::uint8_t*>(v.joints);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(v.flags) - entry, c.jointBlock + c.channelBlock);
    EXPECT_EQ(v.channelWeights - v.jointWeights, c.jointWeights);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.jointWeights) % 16, 0u);
  }
}

TEST(PoseStack, PushedEntriesAreZeroAndCountAsFullyCovered) {
  Stack s(3, 0, 2);
  s.pushPose(5.0f);
  s->pop(1);
  ASSERT_TRUE(s->push(1));
  const PoseView v = s.view(0);
  EXPECT_EQ(*v.flags, 0);
  EXPECT_EQ(v.joints[2].translation.x, 0.0f);
  // The unwritten entry takes part with weight 255: a blend toward it halves.
  s->pop(1);
  s.pushPose(4.0f);
  ASSERT_TRUE(s->push(1));
  s->combine(1, 1, 0, 0, 0.5f);
  EXPECT_NEAR(s.view(1).joints[0].translation.x, 2.0f, 1e-5f);
  EXPECT_EQ(s.view(1).jointWeights[0], 255);
}

// pushOver leaves only the joint records it is told of (never more than the
// skeleton's joints) as they were; the spare group records, channels, flags
// and weights are cleared as by push.
TEST(PoseStack, PushOverKeepsOnlyTheNamedJointRecords) {
  struct Case {
    std::uint32_t kept, expectedKept;
  };
  const Case cases[] = {{0, 0}, {3, 3}, {5, 5}, {9, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kept << " joints kept");
    Stack s(5, 2, 1);
    s.pushPose(5.0f, Vector4{0, 0, 0, 1}, {7, 7, 7, 7, 7});
    // The spare records of the last group hold values too.
    for (std::uint32_t i = 5; i < 8; ++i) s.view(0).joints[i] = transform({0, 0, 0, 1}, {9, 9, 9, 1}, {1, 1, 1, 1});
    s->pop(1);
    ASSERT_TRUE(s->pushOver(c.kept));
    EXPECT_FALSE(s->pushOver(0)) << "past capacity";
    const PoseView v = s.view(0);
    for (std::uint32_t i = 0; i < 8; ++i) {
      EXPECT_EQ(v.joints[i].translation.x, i < c.expectedKept ? 5.0f + static_cast<float>(i) : 0.0f) << i;
    }
    EXPECT_EQ(*v.flags, 0);
    EXPECT_EQ(v.channels[1], 0.0f);
    EXPECT_EQ(v.jointWeights[0], 0);
    EXPECT_EQ(s->depth(), 1u);
  }
}

TEST(PoseStack, CrossFadeEndsAndKeepsDepth) {
  Stack s(6, 2, 3);
  s.pushPose(10.0f);                                             // depth 1 after the next push
  s.pushPose(20.0f, Vector4{0, 0, 0, 1}, {}, kPoseCallerMark);  // top
  ASSERT_TRUE(s->push(1));                                        // scratch copy of the top
  std::int32_t* flags = s->combine(0, 1, 1, 7, 0.0f);             // select copies the top down
  ASSERT_NE(flags, nullptr);
  for (float f : {0.0f, 1.0f}) {
    s->combine(0, 1, 2, 0, f);
    EXPECT_NEAR(s.view(0).joints[5].translation.x, f == 0 ? 25.0f : 15.0f, 1e-5f);
    EXPECT_NEAR(s.view(0).channels[1], f == 0 ? 21.0f : 11.0f, 1e-5f);
    EXPECT_EQ(*s.view(0).flags & (kPoseJointWeightsValid | kPoseChannelWeightsValid | kPoseCallerMark), 0x7);
  }
  EXPECT_EQ(s->depth(), 3u);
}

TEST(PoseStack, AdditiveLayerOnABase) {
  Stack s(2, 0, 2);
  s.pushPose(1.0f, axisAngle(0, 1, 0, 0.4f));  // base
  s.pushPose(3.0f, axisAngle(0, 1, 0, 0.2f));  // additive layer
  s->combine(1, 1, 0, 1, 1.0f);                // full layer weight
  s->pop(1);
  const PoseView v = s.view(0);
  expectVectorNear(v.joints[0].translation, Vector4{4, 0, 0, 1}, 1e-5f);
  expectSameRotation(v.joints[1].rotation, axisAngle(0, 1, 0, 0.6f), 1e-4f);
}

TEST(PoseStack, BlendLayersIsTheNormalisedWeightedAverage) {
  // Six layers (a first step of three, then a continuing step of two and
  // one of one) over 300 joints, which the blend takes in more than one
  // slice. Joint weights of layer 2 cover only even joints.
  const std::uint16_t J = 300;
  Stack s(J, 5, 8);
  const float weights[6] = {1.0f, 2.0f, 0.5f, 3.0f, 1.5f, 4.0f};
  std::vector<std::uint8_t> evenOnly(J);
  for (int i = 0; i < J; ++i) evenOnly[i] = i % 2 ? 0 : 255;
  for (int layer = 0; layer < 6; ++layer) {
    s.pushPose(10.0f * layer, Vector4{0, 0, 0, 1}, layer == 2 ? evenOnly : std::vector<std::uint8_t>{},
               layer == 4 ? kPoseCallerMark : 0);
  }
  s->blendLayers(6, kBlendJoints | kBlendChannels, weights);
  ASSERT_EQ(s->depth(), 1u);
  const PoseView v = s.view(0);
  for (int joint : {0, 1, 255, 256, 299}) {
    float sum = 0, total = 0;
    for (int layer = 0; layer < 6; ++layer) {
      if (layer == 2 && joint % 2) continue;
      sum += weights[layer] * (10.0f * layer + joint);
      total += weights[layer];
    }
    EXPECT_NEAR(v.joints[joint].translation.x, sum / total, 1e-3f) << joint;
    EXPECT_EQ(v.jointWeights[joint], 255) << joint;
  }
  float channelSum = 0, channelTotal = 0;
  for (int layer = 0; layer < 6; ++layer) {
    channelSum += weights[layer] * (10.0f * layer + 4);
    channelTotal += weights[layer];
  }
  EXPECT_NEAR(v.channels[4], channelSum / channelTotal, 1e-3f);
  EXPECT_EQ(*v.flags, kPoseJointWeightsValid | kPoseChannelWeightsValid | kPoseCallerMark | kPoseJointsWritten |
                          kPoseChannelsWritten);
}

TEST(PoseStack, BlendLayersOfOneNormalisesRotationsOnly) {
  Stack s(3, 2, 1);
  const PoseView top = s.pushPose(7.0f, Vector4{0, 0, 2, 0});
  top.joints[1].scale = Vector4{2, 3, 4, 1};
  const float weight = 0.3f;
  s->blendLayers(1, kBlendJoints, &weight);
  const PoseView v = s.view(0);
  expectVectorNear(v.joints[0].rotation, Vector4{0, 0, 1, 0}, 1e-5f);
  expectVectorNear(v.joints[1].translation, Vector4{8, 0, 0, 1}, 1e-5f);
  expectVectorNear(v.joints[1].scale, Vector4{2, 3, 4, 1}, 1e-5f);
  // Channels were not asked for: they keep the weighted sums, marked
  // invalid.
  EXPECT_NEAR(v.channels[1], 0.3f * 255 * 8.0f, 1e-2f);
  EXPECT_EQ(*v.flags & kPoseChannelWeightsValid, 0);
}

TEST(PoseStack, BlendLayersWithoutCoverageGivesIdentity) {
  Stack s(2, 0, 2);
  s.pushPose(1.0f, axisAngle(1, 0, 0, 1), {0, 0});
  s.pushPose(2.0f, axisAngle(0, 1, 0, 1), {0, 0});
  const float weights[2] = {1.0f, 1.0f};
  s->blendLayers(2, kBlendJoints, weights);
  const PoseView v = s.view(0);
  expectTransformNear(v.joints[1], identityJointTransform(), 0.0f);
  EXPECT_EQ(v.jointWeights[1], 0);
  // Nothing happens for a count of 0 or above the depth.
  s->blendLayers(0, kBlendJoints, weights);
  s->blendLayers(2, kBlendJoints, weights);
  EXPECT_EQ(s->depth(), 1u);
}

TEST(PoseStack, MergeLayersFillsGapsOfTheLowerEntry) {
  Stack s(4, 0, 3);
  s.pushPose(0.0f, Vector4{0, 0, 0, 1}, {255, 0, 9, 0});
  s.pushPose(100.0f, Vector4{0, 0, 0, 1}, {255, 255, 0, 0});
  s->mergeLayers(false, 2);
  ASSERT_EQ(s->depth(), 1u);
  const PoseView v = s.view(0);
  const float expected[4] = {0, 101, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v.joints[i].translation.x, expected[i]) << i;
  EXPECT_EQ(v.jointWeights[1], 255);
  EXPECT_EQ(v.jointWeights[3], 0);
  EXPECT_EQ(*v.flags & kPoseJointWeightsValid, kPoseJointWeightsValid);
}

}  // namespace
}  // namespace jux::animation::test
