#include "engine/animation/motion_decoders.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "tests/engine/animation/animation_test_util.h"
#include "tests/support/motion_writer.h"

namespace jux::animation::test {
namespace {

using ovn::test::encodePackedComponent;
using ovn::test::PackedComponentSpec;
using ovn::test::quat48Bytes;

PackedFormat format(std::uint32_t sign, std::uint32_t exponentBits, std::uint32_t mantissaBits) {
  return PackedFormat{sign, exponentBits, mantissaBits};
}

TEST(Quat48, RebuildsTheOmittedComponent) {
  struct Case {
    std::uint16_t q0, q1, q2;
    std::uint8_t omitted;
    Vector4 expected;
  };
  const float tiny = 2.1576881e-05f;
  const Case cases[] = {
      {16383, 16383, 16383, 3, {-tiny, -tiny, -tiny, 1.0f}},
      {32767, 16384, 16384, 3, {0.7071068f, tiny, tiny, 0.7071068f}},
      {16384, 32767, 16384, 0, {0.7071068f, tiny, 0.7071068f, tiny}},
      {0, 16384, 16384, 1, {-0.7071068f, 0.7071068f, tiny, tiny}},
  };
  for (const Case& c : cases) {
    const auto bytes = quat48Bytes(c.q0, c.q1, c.q2, c.omitted);
    expectVectorNear(decodeQuat48(bytes.data()), c.expected, 2e-7f, "quat48");
  }
  // The writer's encoding of a unit quaternion comes back within a step.
  const Vector4 q = axisAngle(0.48f, -0.6f, 0.64f, 2.5f);
  const auto bytes = ovn::test::encodeQuat48({q.x, q.y, q.z, q.w});
  expectSameRotation(decodeQuat48(bytes.data()), q, 5e-5f);
}

TEST(PackedFloats, ComponentValues) {
  struct Case {
    PackedFormat f;
    std::uint32_t field;
    float expected;
  };
  const Case cases[] = {
      {format(0, 0, 8), 255, 1.0f},
      {format(0, 0, 8), 0, 0.0f},
      {format(1, 0, 8), 1u << 8, -256.0f / 255.0f},  // S = 1, M = 0
      {format(1, 0, 8), (1u << 8) | 255, -1.0f / 255.0f},
      {format(0, 4, 3), (7u << 3) | 4, 1.5f},
      {format(0, 4, 3), 0, 0.0078125f},  // 2^-7: the floating forms have no zero
      {format(1, 5, 10), (1u << 15) | (15u << 10) | 512, -1.5f},
      {format(0, 0, 0), 0, 0.0f},
      {format(0, 9, 3), 77, 0.0f},   // undefined floating form
      {format(0, 2, 24), 77, 0.0f},  // undefined floating form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodePackedComponent(c.field, c.f), c.expected)
        << c.f.sign << "/" << c.f.exponentBits << "/" << c.f.mantissaBits << " field " << c.field;
  }
  EXPECT_TRUE(std::signbit(decodePackedComponent(1, format(1, 0, 0))));  // -0
  // (1, 8, 23) is an IEEE single.
  for (float v : {1.0f, -3.5e-20f, 123456.78f, FLT_MIN, -FLT_MAX, 0.1f}) {
    EXPECT_EQ(decodePackedComponent(std::bit_cast<std::uint32_t>(v), format(1, 8, 23)), v);
  }
  // The writer's encoding agrees with the decoder.
  const PackedComponentSpec spec{1, 5, 10};
  EXPECT_NEAR(decodePackedComponent(encodePackedComponent(-0.3f, spec), format(1, 5, 10)), -0.3f, 2e-4f);
}

TEST(PackedFloats, FieldsAreReadMostSignificantBitFirst) {
  const std::uint8_t data[] = {0xB3, 0x5C, 0xF0, 0x0F, 0xA5, 0x00};
  EXPECT_EQ(readBits(data, 0, 8), 0xB3u);
  EXPECT_EQ(readBits(data, 4, 8), 0x35u);
  EXPECT_EQ(readBits(data, 5, 7), 0x35u & 0x7F);
  EXPECT_EQ(readBits(data, 3, 32), 0x9AE7807Du);
  EXPECT_EQ(readBits(data, 17, 0), 0u);
  // Descriptor fields: component 0 in bits 31-22, 1 in 21-12, 2 in 11-2.
  const std::uint32_t d = (1u << 31) | (8u << 27) | (23u << 22) | (0u << 21) | (4u << 17) | (3u << 12) |
                          (1u << 11) | (0u << 7) | (15u << 2) | 2u;
  EXPECT_EQ(packedFormat(d, 0).width(), 32u);
  EXPECT_EQ(packedFormat(d, 1).width(), 7u);
  EXPECT_EQ(packedFormat(d, 2).width(), 16u);
  EXPECT_EQ(packedWidth(d, 3), 55u);
  EXPECT_EQ(omittedComponent(d), 2u);
}

TEST(PackedFloats, ZeroWidthVectorsAndOverfullRotations) {
  // All widths 0: nothing is read and every value is (0, 0, 0, 1).
  const std::uint16_t list[3] = {0, 1, 2};
  std::vector<JointTransform> pose(4, identityJointTransform());
  for (auto& j : pose) j.translation = Vector4{9, 9, 9, 9};
  decodeConstPackedVectors(3, nullptr, list, 0u, &pose[0].translation);
  for (int i = 0; i < 3; ++i) expectVectorNear(pose[i].translation, Vector4{0, 0, 0, 1}, 0.0f);
  EXPECT_EQ(pose[3].translation.x, 9.0f);
  // Stored components whose squares pass 1 rebuild the omitted one from the
  // smallest normal float, never NaN.
  const std::uint32_t d = ovn::test::PackedDescriptorSpec{{{{1, 0, 15}, {1, 0, 15}, {1, 0, 15}}}, 3}.word();
  std::vector<std::uint8_t> packed(8, 0);
  const std::uint32_t field = encodePackedComponent(0.9f, {1, 0, 15});
  std::uint64_t bits = 0;
  for (int i = 0; i < 3; ++i) bits = bits << 16 | field;
  for (int i = 0; i < 6; ++i) packed[i] = static_cast<std::uint8_t>(bits >> (40 - 8 * i));
  decodeConstPackedQuats(1, packed.data(), list, d, &pose[0].rotation);
  EXPECT_NEAR(pose[0].rotation.x, 0.9f, 1e-4f);
  EXPECT_TRUE(std::isfinite(pose[0].rotation.w));
  EXPECT_NEAR(pose[0].rotation.w, std::sqrt(1.17549435e-38f), 1e-21f);
}

// --- Key selection -----------------------------------------------------------------

BitMask128 runOf(std::initializer_list<int> bits) {
  BitMask128 r;
  for (int b : bits) {
    if (b < 64) {
      r.hi |= std::uint64_t{1} << (63 - b);
    } else {
      r.lo |= std::uint64_t{1} << (127 - b);
    }
  }
  return r;
}

TEST(KeySelection, PreviousAndNextKeysAndFactor) {
  struct Case {
    std::initializer_list<int> bits;  // interior frame j + 1 has bit j
    std::uint32_t a, b;
    float fraction;
    std::uint32_t keyCount, before;
    float t;
  };
  const Case cases[] = {
      {{}, 4, 2, 0.5f, 0, 0, 2.5f / 5.0f},          // no interior key: first to last
      {{2}, 8, 3, 0.25f, 1, 1, 0.25f / 6.0f},       // a key on frame b is the previous key
      {{2}, 8, 3, 0.0f, 1, 1, 0.0f},                // ... and fraction 0 returns it
      {{0, 5}, 8, 8, 1.0f, 2, 2, 1.0f},             // b = a, fraction 1: the last key
      {{0, 5}, 8, 0, 0.0f, 2, 0, 0.0f},             // b = 0, fraction 0: the first key
      {{0, 127}, 128, 64, 0.0f, 2, 1, 63.0f / 127.0f},
      {{70, 100}, 128, 90, 0.5f, 2, 1, 19.5f / 30.0f},  // both in the second half
      {{3, 4, 5}, 8, 4, 0.5f, 3, 1, 0.5f},
  };
  for (const Case& c : cases) {
    const BitMask128 run = runOf(c.bits);
    const BitMask128 maskA = bitMask128(c.a);
    const KeySelection s = selectKeys({run.hi & maskA.hi, run.lo & maskA.lo}, bitMask128(c.b), c.a, c.b, c.fraction);
    SCOPED_TRACE(testing::Message() << "a " << c.a << " b " << c.b << " fraction " << c.fraction);
    EXPECT_EQ(s.keyCount, c.keyCount);
    EXPECT_EQ(s.before, c.before);
    EXPECT_NEAR(s.t, c.t, 1e-6f);
  }
}

TEST(KeySelection, MasksAndRunsAtAnyBit) {
  EXPECT_EQ(bitMask128(0).hi, 0u);
  EXPECT_EQ(bitMask128(1).hi, 0x8000000000000000u);
  EXPECT_EQ(bitMask128(64).lo, 0u);
  EXPECT_EQ(bitMask128(65).lo, 0x8000000000000000u);
  EXPECT_EQ(bitMask128(128).lo, ~std::uint64_t{0});
  std::vector<std::uint8_t> bytes(40, 0);
  bytes[3] = 0x01;   // bit 31
  bytes[19] = 0x80;  // bit 152
  const BitMask128 r = extractRun(bytes.data(), 29);
  EXPECT_EQ(r.hi, std::uint64_t{1} << 61);     // run bit 2
  EXPECT_EQ(r.lo, std::uint64_t{1} << (127 - 123));  // run bit 123
}

TEST(KeyedDecoders, RunsAndInnerKeysFollowTheChannelsBefore) {
  // 128 interior frames and four keyed channels: channel 3's run starts at
  // bit 384. Channel 2 has an inner key on frame 50 and channel 3 one on
  // frame 10, so channel 3's inner key is the second of the section.
  const std::uint32_t a = 128;
  std::vector<std::uint8_t> bitmaps(4 * 128 / 8 + 16, 0);
  auto setBit = [&](std::uint32_t bit) { bitmaps[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8)); };
  setBit(2 * 128 + 49);
  setBit(3 * 128 + 9);
  auto floats = [](std::initializer_list<float> v) {
    std::vector<std::uint8_t> b(v.size() * 4);
    std::memcpy(b.data(), std::data(v), b.size());
    return b;
  };
  const auto first = floats({0, 0, 0, 0});
  const auto inner = floats({7, 100});
  const auto last = floats({1, 1, 1, 1});
  const std::uint16_t list[4] = {0, 1, 2, 3};
  const BitMask128 maskA = bitMask128(a);
  struct Case {
    std::uint32_t b;
    float fraction;
    float expected[4];
  };
  const Case cases[] = {
      {10, 0.0f, {10.0f / 129, 10.0f / 129, 7.0f * 10 / 50, 100}},
      {50, 0.0f, {50.0f / 129, 50.0f / 129, 7, 100 + (1 - 100.0f) * 40 / 119}},
      {128, 1.0f, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    float out[4] = {-1, -1, -1, -1};
    decodeKeyedRawChannels(4, list, first.data(), inner.data(), last.data(), bitmaps.data(), 0, maskA, bitMask128(c.b),
                           a, c.b, c.fraction, out);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-4f) << "b " << c.b << " channel " << i;
    // One channel alone gives the same value.
    float single = -1;
    decodeKeyedRawChannels(4, list, first.data(), inner.data(), last.data(), bitmaps.data(), 0, maskA, bitMask128(c.b),
                           a, c.b, c.fraction, &single, 3);
    EXPECT_FLOAT_EQ(single, out[3]);
  }
}

}  // namespace
}  // namespace jux::animation::test
