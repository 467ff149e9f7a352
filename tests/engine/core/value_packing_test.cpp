/*
 * Packs floats into small integer formats and compares exact results: hundredths in 16 bits, sign
 * and magnitude fields, color bytes and half floats. The tables fix how each format treats the
 * values between and beyond its steps. Colors round to nearest while the other packers truncate,
 * and out-of-range input clamps or becomes zero depending on the format. Output arrays start with
 * known values to show which elements a copy leaves alone.
 */
#include "engine/core/value_packing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ovn::math {
namespace {

const float kQuietNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ValuePacking, BadInputPacksToZero) {
  EXPECT_EQ(packCenti(kQuietNaN), 0);
  EXPECT_EQ(packFixedPoint({8, 8}, kQuietNaN), 0u);
  EXPECT_EQ(packFixedPoint({8, 8}, std::numeric_limits<float>::infinity()), 0u);
  // Formats whose fields do not fit a 32-bit word (or are negative).
  const FixedPointFormat bad[] = {{-1, 4}, {4, -1}, {16, 16}, {32, 0}, {0, 32}};
  // The sign needs a bit of its own, so {16, 16} asks for 33 bits. Packing and unpacking must
  // reject the same formats.
  for (const FixedPointFormat& f : bad) {
    EXPECT_EQ(packFixedPoint(f, 1.5f), 0u);
    EXPECT_EQ(unpackFixedPoint(f, 0xFFFFFFFFu), 0.0f);
  }
}

// Wraps at a full turn, not at half a turn: 4 exceeds pi and stays 4, while 7 becomes 7 - 2 pi =
// 0.7168. 13 loses two turns.
TEST(ValuePacking, WrapAngleKeepsTheSign) {
  struct Case {
    float x;
    float expected;
  } cases[] = {{7.0f, 0.7168147f}, {-7.0f, -0.7168147f}, {4.0f, 4.0f}, {-4.0f, -4.0f}, {0.0f, 0.0f}, {13.0f, 0.4336293f}};
  for (const Case& c : cases) EXPECT_NEAR(wrapAngle(c.x), c.expected, 2e-6f) << c.x;
  const Vector4 w = wrapAngles(Vector4{7, -7, 1, 9});
  EXPECT_NEAR(w.x, 0.7168147f, 2e-6f);
  EXPECT_NEAR(w.y, -0.7168147f, 2e-6f);
  EXPECT_EQ(w.z, 1.0f);
  // The fourth lane is cleared, not wrapped: 9 would give about 2.717.
  EXPECT_EQ(w.w, 0.0f);
}

// -1.239 is -123.9 hundredths and goes toward zero to -123. 400 would be 40000, so it clamps to
// 32767 instead of wrapping to a negative number.
TEST(ValuePacking, PackCentiTruncatesAndClamps) {
  struct Case {
    float x;
    std::int16_t expected;
  } cases[] = {{1.234f, 123}, {-1.239f, -123}, {400.0f, 32767}, {-400.0f, -32768}, {327.67f, 32767}, {0.009f, 0}};
  for (const Case& c : cases) EXPECT_EQ(packCenti(c.x), c.expected) << c.x;
  std::int16_t out[5] = {9, 9, 9, 9, 9};
  packCenti3(Vector4{1, -2, 3, 4}, out);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], -200);
  EXPECT_EQ(out[2], 300);
  EXPECT_EQ(out[3], 9);
  packCenti4(Vector4{1, -2, 3, 4}, out);
  EXPECT_EQ(out[3], 400);
  EXPECT_EQ(out[4], 9);
}

TEST(ValuePacking, FixedPointFields) {
  // The format gives integer bits, then fraction bits. The integer lies lowest, the fraction above
  // it, the sign on top. For {8, 4}, 3.75 has integer 3 and fraction 0.75 * 16 = 12, hence 0xC03;
  // the sign adds 0x1000.
  struct Case {
    FixedPointFormat format;
    float x;
    std::uint32_t packed;
    float unpacked;
  } cases[] = {
      {{8, 4}, 3.75f, 0x0C03u, 3.75f},
      {{8, 4}, -3.75f, 0x1C03u, -3.75f},
      {{8, 4}, 3.8f, 0x0C03u, 3.75f},    // the fraction is truncated to 4 bits
      {{8, 4}, 255.9f, 0x0EFFu, 255.875f},
      {{8, 4}, 256.0f, 0u, 0.0f},        // |x| >= 2^8
      {{8, 4}, -0.0f, 0u, 0.0f},
      {{0, 8}, 0.5f, 0x80u, 0.5f},
      {{16, 15}, -1234.5f, 0x80000000u | (0x4000u << 16) | 1234u, -1234.5f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packFixedPoint(c.format, c.x), c.packed) << c.x;
    EXPECT_EQ(unpackFixedPoint(c.format, c.packed), c.unpacked) << c.x;
  }
  // Bits above the sign are ignored.
  EXPECT_EQ(unpackFixedPoint({8, 4}, 0xFFFFE003u), 3.0f);
}

TEST(ValuePacking, TruncateSaturatedClampsAndZeroesNaN) {
  struct Case {
    float x;
    std::int32_t expected;
  };
  // A plain cast of NaN or of a value outside the int range is undefined in C++. 2147483520 is the
  // largest float below 2^31 and must pass unclamped.
  const Case cases[] = {{2.9f, 2},          {-2.9f, -2},         {kQuietNaN, 0},
                        {3.0e9f, INT32_MAX}, {-3.0e9f, INT32_MIN}, {std::numeric_limits<float>::infinity(), INT32_MAX},
                        {2147483520.0f, 2147483520}};
  for (const Case& c : cases) EXPECT_EQ(truncateSaturated(c.x), c.expected) << c.x;
}

TEST(ValuePacking, ColorToArgb8RoundsAndClampsEachChannel) {
  const float half[4] = {0.5f, 0.0f, 1.0f, 0.25f};
  // Input order is red, green, blue, alpha; alpha lands in the top byte. 0.5 * 255 = 127.5 rounds
  // to 0x80, and 0.25 * 255 = 63.75 to 0x40.
  EXPECT_EQ(colorToArgb8(half), 0x408000FFu);
  const float outside[4] = {-1.0f, 2.0f, kQuietNaN, 1.0f};
  EXPECT_EQ(colorToArgb8(outside), 0xFF00FF00u);
  const float pause[4] = {116.0f / 255.0f, 150.0f / 255.0f, 180.0f / 255.0f, 128.0f / 255.0f};
  EXPECT_EQ(colorToArgb8(pause), 0x807496B4u);
}

TEST(ValuePacking, FloatToHalfTruncates) {
  // 1.0e6 is 1.907 * 2^19. Its exponent stops at 31, but the mantissa bits remain: 0.907 * 1024
  // truncates to 929, or 0x3A1, which gives 0x7FA1.
  struct Case {
    float x;
    std::uint16_t half;
  };
  const Case cases[] = {
      {0.0f, 0x0000},       {-0.0f, 0x0000},     {1.0f, 0x3C00},      {-2.0f, 0xC000},
      {0.5f, 0x3800},       {65504.0f, 0x7BFF},  {1.0e-6f, 0x0000},   // below the half range: 0, no sign
      {-1.0e-6f, 0x0000},   {1.0e6f, 0x7FA1},    // above: exponent 31, mantissa truncated
      {1.00097656f, 0x3C01}, {1.00146484f, 0x3C01},  // 1 + 1.5 ulp truncates, not rounds
      {6.1035156e-05f, 0x0400},  // 2^-14, the smallest normal half
      {3.0517578e-05f, 0x0000},  // 2^-15: biased exponent 112, field 0
  };
  for (const Case& c : cases) EXPECT_EQ(floatToHalf(c.x), c.half) << c.x;
}

TEST(ValuePacking, SmallHelpers) {
  EXPECT_EQ(clampCount(5u), 5u);
  EXPECT_EQ(clampCount(40000u), 32767u);
  // A negative size yields 0, not -0.5 + 0.0625; from zero upward the margin is added.
  EXPECT_EQ(withMargin(-0.5f), 0.0f);
  EXPECT_EQ(withMargin(0.0f), 0.0625f);
  EXPECT_EQ(withMargin(1.0f), 1.0625f);
  float out[4] = {};
  copyVec3(Vector4{1, 2, 3, 4}, out);
  EXPECT_EQ(out[2], 3.0f);
  // The three-lane copy must leave the fourth element as it was.
  EXPECT_EQ(out[3], 0.0f);
  copyVec4(Vector4{1, 2, 3, 4}, out);
  EXPECT_EQ(out[3], 4.0f);
  setVec4(out, 5, 6, 7, 8);
  EXPECT_EQ(out[0], 5.0f);
  EXPECT_EQ(out[3], 8.0f);
}

}  // namespace
}  // namespace ovn::math
