/*
 * Runs small poses with hand-computed results through the kernels that blend, add, select,
 * accumulate and normalise joints and float channels. Next to the values go coverage bytes, from 0
 * for absent to 255 for full, and a null input array counts as full coverage. Accumulating
 * produces weighted sums and two weight sums, which normalising then turns back into a pose and
 * its coverage bytes. The joint kernels work on whole groups of four, so the helpers pad their
 * arrays to that size. The last test checks the quaternion interpolation directly.
 */
#include "engine/animation/pose_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animation/motion_decoders.h"
#include "tests/engine/animation/animation_test_util.h"

namespace jux::animation::test {
namespace {

constexpr float kTolerance = 2e-5f;

// Rounds the length up to a multiple of four with identity joints, so one joint becomes four and
// five become eight. A kernel called with a count of 1 can then read and write the whole group.
std::vector<JointTransform> joints(std::initializer_list<JointTransform> list) {
  std::vector<JointTransform> v(list);
  v.resize((v.size() + 3) / 4 * 4, identityJointTransform());
  return v;
}
// Pads coverage the same way, but with 255, so the extra lanes count as fully covered. An empty
// list stays empty.
std::vector<std::uint8_t> bytes(std::initializer_list<std::uint8_t> list) {
  std::vector<std::uint8_t> v(list);
  v.resize((v.size() + 3) / 4 * 4, 255);
  return v;
}

// The axis has unit length (0.36 + 0.64 = 1), so the quaternion has too and can be compared with
// normalised results.
const Vector4 kQ = axisAngle(0.6f, 0.8f, 0.0f, 1.1f);
// The same rotation with the opposite sign. It must stay below kQ, because objects in one file are
// initialised in the order of their definitions.
const Vector4 kMinusQ{-kQ.x, -kQ.y, -kQ.z, -kQ.w};

// --- Blend ------------------------------------------------------------------

TEST(BlendKernels, OppositeQuaternionsBlendToTheSameRotationNotZero) {
  auto a = joints({transform(kQ, {1, 2, 3, 1}, {1, 1, 1, 1})});
  auto b = joints({transform(kMinusQ, {3, 2, 1, 1}, {2, 2, 2, 1})});
  std::vector<JointTransform> out(4);
  auto w = bytes({0, 0, 0, 0});
  // A plain average of q and -q would be zero, which has no direction to normalise. The kernel has
  // to bring both to one sign first, and the result comes out with B's.
  blendJoints(out.data(), w.data(), a.data(), nullptr, b.data(), nullptr, 0.5f, 1);
  expectVectorNear(out[0].rotation, kMinusQ, kTolerance);
  expectVectorNear(out[0].translation, Vector4{2, 2, 2, 1}, kTolerance);
  expectVectorNear(out[0].scale, Vector4{1.5f, 1.5f, 1.5f, 1}, kTolerance);
  // The byte started at 0, so 255 shows that it was written and that two null weight arrays count
  // as full coverage.
  EXPECT_EQ(w[0], 255);
}

TEST(BlendKernels, CoverageDecidesWhoTakesPart) {
  // A sits at 0 and B at 1, so the blended translation is B's share itself. The scales 1 and 3
  // give 1 + 2t as a second reading of it.
  const JointTransform A = transform(kQ, {0, 0, 0, 1}, {1, 1, 1, 1});
  const JointTransform B = transform(axisAngle(0, 0, 1, 0.4f), {1, 1, 1, 1}, {3, 3, 3, 1});
  struct Case {
    std::uint8_t a, b;
    float factor;
    float t;  // expected share of B
    std::uint8_t weight;
  };
  // a = 128, b = 255, factor 0: B covers more, so it still takes about half:
  // t = (1 - 0.502) / 1, weight byte(0.498 + 0.502 * 0.502) rounded up.
  const Case cases[] = {
      {255, 255, 0.0f, 0.0f, 255}, {255, 255, 1.0f, 1.0f, 255}, {128, 255, 0.0f, 0.49804f, 192},
      {255, 0, 0.7f, 0.0f, 255},   {0, 200, 0.3f, 1.0f, 200},   {0, 0, 0.5f, 0.0f, 0},
  };
  // Where only one side is covered, the factor has no say: {255, 0} at 0.7 stays wholly A, and {0,
  // 200} at 0.3 is wholly B with weight 200. For {128, 255} the weight is 0.75 * 255 = 191.25,
  // which becomes 192.
  for (const Case& c : cases) {
    auto a = joints({A});
    auto b = joints({B});
    auto aw = bytes({c.a});
    auto bw = bytes({c.b});
    std::vector<JointTransform> out(4);
    // A start value that no case expects, so a weight left unwritten would be noticed, also where
    // the result is 0.
    auto w = bytes({9});
    blendJoints(out.data(), w.data(), a.data(), aw.data(), b.data(), bw.data(), c.factor, 1);
    SCOPED_TRACE(testing::Message() << "a " << int(c.a) << " b " << int(c.b) << " factor " << c.factor);
    EXPECT_NEAR(out[0].translation.x, c.t, 1e-4f);
    EXPECT_NEAR(out[0].scale.x, 1 + 2 * c.t, 1e-4f);
    EXPECT_EQ(out[0].translation.w, 1.0f);
    EXPECT_EQ(w[0], c.weight);
  }
}

TEST(BlendKernels, ChannelsBlendAndClampByFlag) {
  std::vector<float> a{1.0f, 1.0f, 5.0f, 0.0f};
  std::vector<float> b{1.6f, 1.6f, 7.0f, 9.0f};
  const std::vector<std::uint8_t> flags{1, 0, 0};  // three channels: the fourth flag byte is not read
  auto aw = bytes({255, 255, 255, 0});
  auto bw = bytes({255, 255, 0, 0});
  std::vector<float> out(4);
  // Channels 0 and 1 both mix to (1.0 + 1.6) / 2 = 1.3, and only the one with flag 1 is clamped.
  // Channel 2 keeps 5 and does not become 6, because B's coverage there is 0. The null output
  // means that no result weights are wanted.
  blendChannels(out.data(), nullptr, a.data(), aw.data(), b.data(), bw.data(), flags.data(), 0.5f, 3);
  EXPECT_FLOAT_EQ(out[0], 1.0f);  // 1.3 clamped
  EXPECT_NEAR(out[1], 1.3f, 1e-6f);
  EXPECT_FLOAT_EQ(out[2], 5.0f);  // only A covers it
  EXPECT_FLOAT_EQ(out[3], 0.0f);  // neither does: 0
}

// --- Add ----------------------------------------------------------------------

TEST(AddKernels, WeightedAddWithWeightZeroKeepsA) {
  auto a = joints({transform(kQ, {1, 2, 3, 1}, {2, 2, 2, 1})});
  auto b = joints({transform(axisAngle(0, 1, 0, 0.5f), {5, 5, 5, 1}, {4, 4, 4, 1})});
  auto aw = bytes({100});
  auto bw = bytes({200});
  std::vector<JointTransform> out(4);
  auto w = bytes({0});
  // The factor 0 removes B's transform but not its coverage: the bytes are still added in full and
  // saturate, where a wrapping sum of 300 would give 44.
  addJoints(out.data(), w.data(), a.data(), aw.data(), b.data(), bw.data(), 0.0f, ADD_WEIGHTED, 1);
  expectSameRotation(out[0].rotation, kQ, kTolerance);
  expectVectorNear(out[0].translation, a[0].translation, kTolerance);
  expectVectorNear(out[0].scale, a[0].scale, kTolerance);
  EXPECT_EQ(w[0], 255);  // min(100 + 200, 255)
}

TEST(AddKernels, SubtractThenAddFullGivesThePoseBack) {
  const JointTransform A = transform(axisAngle(0.0f, 0.6f, 0.8f, 2.0f), {1, -2, 3, 1}, {2, 0.5f, 3, 1});
  const JointTransform B = transform(axisAngle(1, 0, 0, -0.7f), {0.5f, 4, -1, 1}, {4, 2, 0.25f, 1});
  auto a = joints({A, A});
  // The first entry gives a real difference to add back later; the second subtracts A from itself.
  auto b = joints({B, A});
  std::vector<JointTransform> delta(4);
  auto dw = bytes({0, 0});
  // The factor is 0 here and in the ADD_FULL call below, yet the full difference is taken and
  // restored. Only the weighted mode scales by it.
  addJoints(delta.data(), dw.data(), a.data(), nullptr, b.data(), nullptr, 0.0f, SUBTRACT, 2);
  // SUBTRACT(A, A) is the identity.
  expectSameRotation(delta[1].rotation, Vector4{0, 0, 0, 1}, kTolerance);
  // The w of the translation stays 1 and is not subtracted to 0, so a difference is still a
  // well-formed joint transform.
  expectVectorNear(delta[1].translation, Vector4{0, 0, 0, 1}, kTolerance);
  expectVectorNear(delta[1].scale, Vector4{1, 1, 1, 1}, 1e-5f);
  // ADD_FULL(B, SUBTRACT(A, B)) = A.
  std::vector<JointTransform> back(4);
  // The base goes first and the difference second. Rotations do not commute, so swapping the two
  // would not give A back.
  addJoints(back.data(), nullptr, b.data(), nullptr, delta.data(), nullptr, 0.0f, ADD_FULL, 1);
  expectSameRotation(back[0].rotation, A.rotation, 1e-4f);
  expectVectorNear(back[0].translation, A.translation, 1e-4f);
  expectVectorNear(back[0].scale, A.scale, 1e-4f);
}

TEST(AddKernels, OneSidedCoverageByMode) {
  const JointTransform A = transform(kQ, {1, 1, 1, 1}, {1, 1, 1, 1});
  const JointTransform B = transform(axisAngle(0, 0, 1, 0.3f), {7, 7, 7, 1}, {2, 2, 2, 1});
  struct Case {
    int mode;
    std::uint8_t a, b;
    float translation;  // x of the result
    std::uint8_t weight;
    float channel;
  };
  // With only A covered, both adding modes keep A and its weight, while SUBTRACT keeps the
  // transform but marks it absent. With only B covered, ADD_FULL alone takes B over; the other
  // modes leave A's transform with weight 0.
  const Case cases[] = {
      {ADD_WEIGHTED, 80, 0, 1, 80, 1},  {ADD_FULL, 80, 0, 1, 80, 1},  {SUBTRACT, 80, 0, 1, 0, 0},
      {ADD_WEIGHTED, 0, 90, 1, 0, 0},   {ADD_FULL, 0, 90, 7, 90, 7},  {SUBTRACT, 0, 90, 1, 0, 0},
      {ADD_FULL, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " a " << int(c.a) << " b " << int(c.b));
    auto a = joints({A});
    auto b = joints({B});
    auto aw = bytes({c.a});
    auto bw = bytes({c.b});
    std::vector<JointTransform> out(4);
    auto w = bytes({33});
    addJoints(out.data(), w.data(), a.data(), aw.data(), b.data(), bw.data(), 1.0f, c.mode, 1);
    EXPECT_FLOAT_EQ(out[0].translation.x, c.translation);
    EXPECT_EQ(w[0], c.weight);
    std::vector<float> ca{1, 0, 0, 0}, cb{7, 0, 0, 0}, co(4);
    // The channels use the same values, 1 for A and 7 for B, but differ from joints where the
    // result weight is 0: the channel becomes 0, while the joint still holds A's transform.
    addChannels(co.data(), nullptr, ca.data(), aw.data(), cb.data(), bw.data(), nullptr, 1.0f, c.mode, 1);
    EXPECT_FLOAT_EQ(co[0], c.channel);
  }
}

TEST(AddKernels, ChannelsCombineByExtremeWhenFlagged) {
  std::vector<float> a{0.2f, 0.9f, 0.5f, 0.5f};
  std::vector<float> b{0.7f, 0.4f, 0.5f, 0.5f};
  const std::vector<std::uint8_t> flags{2, 2, 0, 0};
  std::vector<float> out(4);
  // Flag 2 replaces the sum by the larger value, so 0.2 and 0.7 give 0.7 and not 0.9. Without it
  // the channels add up: 0.5 + 0.5 = 1.
  addChannels(out.data(), nullptr, a.data(), nullptr, b.data(), nullptr, flags.data(), 1.0f, ADD_FULL, 4);
  EXPECT_FLOAT_EQ(out[0], 0.7f);
  EXPECT_FLOAT_EQ(out[1], 0.9f);
  EXPECT_FLOAT_EQ(out[2], 1.0f);
  // For SUBTRACT the same flag picks the smaller value, and unflagged channels are subtracted.
  addChannels(out.data(), nullptr, a.data(), nullptr, b.data(), nullptr, flags.data(), 1.0f, SUBTRACT, 4);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[1], 0.4f);
  EXPECT_FLOAT_EQ(out[2], 0.0f);
}

// --- Select -------------------------------------------------------------------

TEST(SelectKernels, FillGapsOrOverride) {
  std::vector<float> a{1, 2, 3, 4};
  std::vector<float> b{10, 20, 30, 40};
  auto aw = bytes({255, 0, 255, 0});
  auto bw = bytes({255, 255, 0, 0});
  std::vector<float> out(4);
  auto w = bytes({});
  w.assign(4, 7);
  // With false, A wins wherever it is covered and B only fills the gap in channel 1. Channel 3 is
  // covered by neither: it keeps A's value but gets weight 0.
  selectChannels(out.data(), w.data(), a.data(), aw.data(), b.data(), bw.data(), false, 4);
  EXPECT_EQ(out, (std::vector<float>{1, 20, 3, 4}));
  EXPECT_EQ(w, (std::vector<std::uint8_t>{255, 255, 255, 0}));
  // With true, B wins wherever it is covered, and A remains in channels 2 and 3, where B is
  // absent.
  selectChannels(out.data(), w.data(), a.data(), aw.data(), b.data(), bw.data(), true, 4);
  EXPECT_EQ(out, (std::vector<float>{10, 20, 3, 4}));
  // Without weight arrays both count as 255: A stays everywhere.
  selectChannels(out.data(), nullptr, a.data(), nullptr, b.data(), nullptr, false, 4);
  EXPECT_EQ(out, a);
}

// --- Accumulate and normalise ----------------------------------------------------

TEST(AccumulateKernels, WeightedAverageInOneHemisphere) {
  // -q and q must reinforce, not cancel: input 1 is the heaviest and sets
  // the hemisphere.
  auto in0 = joints({transform(kMinusQ, {2, 0, 0, 1}, {1, 1, 1, 1})});
  auto in1 = joints({transform(kQ, {4, 0, 0, 1}, {3, 3, 3, 1})});
  // The values are far off on purpose: if the zero coverage below were ignored, they would pull
  // the averages well away from the expected ones.
  auto in2 = joints({transform(kQ, {100, 0, 0, 1}, {9, 9, 9, 1})});
  auto w2 = bytes({0});  // absent from input 2
  std::vector<JointTransform> sums(4);
  std::vector<float> sw(4), swb(4);
  // Each input counts with its factor times its coverage byte: 1 * 255 + 3 * 255 + 5 * 0 = 4 *
  // 255. The other sum multiplies by the byte once more. Input 2 has the largest factor but adds
  // nothing, so input 1 leads.
  accumulateJoints(sums.data(), swb.data(), sw.data(), in0.data(), nullptr, in1.data(), nullptr, in2.data(), w2.data(),
                   1.0f, 3.0f, 5.0f, false, 1);
  EXPECT_FLOAT_EQ(sw[0], 4 * 255.0f);
  EXPECT_FLOAT_EQ(swb[0], 4 * 255.0f * 255.0f);
  std::vector<JointTransform> out(4);
  auto w = bytes({0});
  // Dividing by the weight sum gives the averages (2 + 3 * 4) / 4 = 3.5 and (1 + 3 * 3) / 4 = 2.5.
  // The quotient of the two weight sums gives the coverage byte, here 255.
  normalizeJoints(out.data(), w.data(), sums.data(), swb.data(), sw.data(), 1);
  expectVectorNear(out[0].rotation, kQ, kTolerance);
  expectVectorNear(out[0].translation, Vector4{3.5f, 0, 0, 1}, 1e-4f);
  expectVectorNear(out[0].scale, Vector4{2.5f, 2.5f, 2.5f, 1}, 1e-4f);
  EXPECT_EQ(w[0], 255);
}

TEST(AccumulateKernels, ContinuingStepAddsTheRunningSumUnchanged) {
  std::vector<float> running{10, 0, 0, 0};
  std::vector<float> in{2, 0, 0, 0};
  std::vector<float> sw{4, 0, 0, 0}, swb{400, 0, 0, 0}, out(4);
  auto inW = bytes({100, 0, 0, 0});
  // With the flag true, the first input is an earlier result, so its factor 99 is ignored. Both
  // weight sums are read as well as written and must still hold the earlier step's values: 4 grows
  // by 0.5 * 100 to 54, and 400 by 50 * 100 to 5400.
  accumulateChannels(out.data(), swb.data(), sw.data(), running.data(), nullptr, in.data(), inW.data(), in.data(),
                     inW.data(), 99.0f, 0.5f, 0.0f, true, 1);
  EXPECT_FLOAT_EQ(out[0], 10 + 0.5f * 100 * 2);
  EXPECT_FLOAT_EQ(sw[0], 4 + 50);
  EXPECT_FLOAT_EQ(swb[0], 400 + 50 * 100);
}

TEST(NormalizeKernels, NothingCoveredGivesIdentityWithWeightZero) {
  auto sums = joints({transform({0.3f, 0, 0, 0}, {5, 5, 5, 1}, {2, 2, 2, 1}), transform({0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1})});
  // Joint 0 has a weight sum of 0 although its other sums hold leftovers. Joint 1 has 300 / 2 =
  // 150 as its coverage.
  std::vector<float> sw{0.0f, 2.0f, 0, 0}, swb{0.0f, 300.0f, 0, 0};
  std::vector<JointTransform> out(4);
  auto w = bytes({9, 9});
  normalizeJoints(out.data(), w.data(), sums.data(), swb.data(), sw.data(), 2);
  // The tolerance is 0 because the identity replaces the sums outright; dividing them by 0 would
  // give infinities.
  expectTransformNear(out[0], identityJointTransform(), 0.0f);
  EXPECT_EQ(w[0], 0);
  // A covered joint whose rotations cancelled stays finite (identity).
  expectVectorNear(out[1].rotation, Vector4{0, 0, 0, 1}, 0.0f);
  expectVectorNear(out[1].translation, Vector4{0.5f, 0.5f, 0.5f, 1}, 1e-6f);
  EXPECT_EQ(w[1], 150);
  std::vector<float> channels{0.0f, 2.6f, 0, 0}, co(4);
  const std::vector<std::uint8_t> flags{0, 1};
  // Without an output for the weights, their second sum can be null too. Channel 0 has no weight
  // and gives 0, not NaN.
  normalizeChannels(co.data(), nullptr, channels.data(), nullptr, sw.data(), flags.data(), 2);
  EXPECT_EQ(co[0], 0.0f);
  EXPECT_FLOAT_EQ(co[1], 1.0f);  // 1.3 clamped
}

TEST(BlendKernels, WholeGroupsAndInPlaceOutput) {
  // Five joints: two groups; the destination is input A itself.
  std::vector<JointTransform> a(8), b(8);
  for (int i = 0; i < 8; ++i) {
    a[i] = transform(kQ, {float(i), 0, 0, 1}, {1, 1, 1, 1});
    b[i] = transform(kQ, {float(i) + 2, 0, 0, 1}, {1, 1, 1, 1});
  }
  // A count of 5 is rounded up to two groups, so all eight joints are written, as the loop below
  // checks. Arrays must therefore be a multiple of four long. Using A as the destination works
  // only if a group's inputs are read before its output is stored.
  blendJoints(a.data(), nullptr, a.data(), nullptr, b.data(), nullptr, 0.5f, 5);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(a[i].translation.x, i + 1.0f, 1e-5f) << i;
}

// --- Interpolation shared by the kernels and the rotation decoders -----------------

TEST(QuaternionInterpolation, BranchesAndShortArc) {
  const Vector4 identity{0, 0, 0, 1};
  // Equal keys give the key for every t; opposite keys give -P.
  for (float t : {0.0f, 0.3f, 1.0f}) {
    expectVectorNear(interpolateQuaternion(kQ, kQ, t), kQ, 1e-6f);
    // The result has the second key's sign even at t = 0, so it equals the first key as a rotation
    // but not component by component.
    expectVectorNear(interpolateQuaternion(kQ, kMinusQ, t), kMinusQ, 1e-6f);
  }
  // A 45-degree turn halves to 22.5 degrees, close to unit length.
  const Vector4 half = interpolateQuaternion(identity, Vector4{0, 0, 0.7071068f, 0.7071068f}, 0.5f);
  // The 45 degrees are the angle between the two quaternions, which as a rotation about z is 90
  // degrees. Half of it gives sin 22.5 = 0.3827 and cos 22.5 = 0.9239.
  expectVectorNear(half, Vector4{0, 0, 0.3827f, 0.9239f}, 1e-3f);
  EXPECT_NEAR(std::sqrt(half.z * half.z + half.w * half.w), 1.0f, 1e-3f);
  // At d = 0.998 the polynomial slerp applies (B's share about 0.50025), at
  // d = 0.9991 the linear weights (exactly 0.5).
  for (float d : {0.998f, 0.9991f}) {
    // Completes d to a unit quaternion, so that its dot product with the identity is d itself.
    const float s = std::sqrt(1 - d * d);
    const Vector4 r = interpolateQuaternion(identity, Vector4{0, 0, s, d}, 0.5f);
    // The identity has z = 0, so the z of the result comes from B alone, and dividing by s gives
    // B's share.
    const float shareOfB = r.z / s;
    if (d < 0.999f) {
      // The exact slerp share at the middle is 1 / (2 cos(angle / 2)). For d = 0.998 the cosine is
      // sqrt(0.999), which gives 0.50025. The tolerance is well below the 0.00025 that separates
      // this from the linear 0.5, so the check tells the two branches apart.
      EXPECT_NEAR(shareOfB, 0.50025f, 3e-5f);
    } else {
      EXPECT_FLOAT_EQ(shareOfB, 0.5f);
    }
  }
}

}  // namespace
}  // namespace jux::animation::test
