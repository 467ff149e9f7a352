// The small vector, matrix and text helpers, and the start-up tables.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/startup_tables.h"
#include "engine/core/text_util.h"
#include "engine/core/vector_math.h"

namespace ovn::math {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Lanes compared bit for bit (so -0 differs from 0); a NaN lane expects NaN.
void expectLanes(const Vector4& actual, const Vector4& expected, const char* what) {
  const float a[4] = {actual.x, actual.y, actual.z, actual.w};
  const float e[4] = {expected.x, expected.y, expected.z, expected.w};
  for (int i = 0; i < 4; ++i) {
    // A NaN has many bit patterns, so only its NaN-ness is checked; comparing bits could fail on a
    // different sign or payload.
    if (std::isnan(e[i])) {
      EXPECT_TRUE(std::isnan(a[i])) << what << " lane " << i << " = " << a[i];
    } else {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(a[i]), std::bit_cast<std::uint32_t>(e[i]))
          << what << " lane " << i << ": " << a[i] << " expected " << e[i];
    }
  }
}

TEST(SharedHelpers, VectorHelpersTable) {
  struct Case {
    const char* what;
    // Each lambda returns its vector by value, so the result outlives the local output it was
    // computed in.
    std::function<Vector4()> run;
    Vector4 expected;
  };
  // The expected lanes must be exact, since expectLanes allows no rounding. The inputs are
  // therefore chosen to have representable results, such as the length of (3, 4, 0), which is 5
  // and fills all four lanes.
  const Case cases[] = {
      {"negate flips every sign bit", [] { Vector4 o; return vectorNegate({1, -2, 0, 3}, o); }, {-1, 2, -0.0f, -3}},
      {"divide by a power of two is exact", [] { Vector4 o; return vectorDivideScalar(o, {1, 2, 3, 4}, 2); }, {0.5f, 1, 1.5f, 2}},
      {"3D divide clears w", [] { Vector4 o; return vector3DivideScalar(o, {2, 4, 6, 8}, 2); }, {1, 2, 3, 0}},
      {"zero and infinite divisor lanes give NaN",
       [] { Vector4 o; return vectorDivide(o, {1, 1, 1, 8}, {0, kInf, -0.0f, 4}); }, {kNaN, kNaN, kNaN, 2}},
      {"reciprocal of zero and infinity is NaN", [] { Vector4 o; return vectorReciprocal(o, {0, kInf, 4, 0.5f}); },
       {kNaN, kNaN, 0.25f, 2}},
      {"length3 ignores w", [] { Vector4 o; return vectorLength3(Vector4{3, 4, 0, 7}, o); }, {5, 5, 5, 5}},
      {"length3 of zero xyz is 0", [] { Vector4 o; return vectorLength3(Vector4{0, 0, 0, 1}, o); }, {0, 0, 0, 0}},
      {"add assign", [] { Vector4 a{1, 2, 3, 4}; return vectorAddAssign(a, {1, 1, 1, -4}); }, {2, 3, 4, 0}},
      {"mul sub is a*b - c", [] { Vector4 o; return vectorMulSub(o, {1, 2, 3, 4}, {2, 2, 2, 2}, {1, 1, 1, 1}); }, {1, 3, 5, 7}},
      {"subtract", [] { Vector4 o; return vectorSubtract(o, {1, 2, 3, 4}, {4, 3, 2, 1}); }, {-3, -1, 1, 3}},
      {"translation row forces w 1", [] { Matrix4 m = matrixIdentity(); return m.setTranslation({5, 6, 7, 9}).row[3]; }, {5, 6, 7, 1}},
  };
  for (const Case& c : cases) expectLanes(c.run(), c.expected, c.what);
}

TEST(SharedHelpers, OutputMayAliasTheInput) {
  Vector4 v{6, -3, 9, 12};
  // Source and destination are the same object, so a helper that wrote a lane before it had
  // finished reading the input would spoil later lanes. The quotients must also be bit-exact here,
  // although 3 is not a power of two.
  vectorDivideScalar(v, v, 3);
  expectLanes(v, {2, -1, 3, 4}, "aliased divide");
  vectorNegate(v, v);
  expectLanes(v, {-2, 1, -3, -4}, "aliased negate");
}

// Quotients by other divisors are within a few ulps of the true quotient.
TEST(SharedHelpers, DivisionIsWithinAFewUlps) {
  const float divisors[] = {3.0f, 7.0f, 0.1f, 1.0e-3f, 12345.678f, -9.75f};
  for (float d : divisors) {
    // The numerators mix signs and magnitudes, so the error bound is not only tested near 1.
    for (float n : {1.0f, -2.5f, 1.0e6f, 3.0e-5f}) {
      Vector4 o;
      vectorDivideScalar(o, broadcast(n), d);
      const float exact = n / d;
      // Neighbouring floats of the same sign have neighbouring integer bit patterns, so the
      // difference of the patterns counts the representable steps between them: 0x3F800000 and
      // 0x3F800001 are 1 apart. Widening to 64 bits first keeps the subtraction from overflowing
      // if the signs ever differ.
      const std::int64_t ulps = std::abs(static_cast<std::int64_t>(std::bit_cast<std::int32_t>(o.x)) -
                                         std::bit_cast<std::int32_t>(exact));
      EXPECT_LE(ulps, 4) << n << " / " << d;
    }
  }
}

TEST(SharedHelpers, ToStdStringUsesTheStreamDefaults) {
  // One string serves all the calls, so each conversion has to replace the earlier text, not
  // append to it.
  std::string s;
  EXPECT_EQ(toStdString(s, -12), "-12");
  // Streams print six significant digits by default, which hides that the float nearest 0.1 is
  // slightly larger than 0.1.
  EXPECT_EQ(toStdString(s, 0.1f), "0.1");
  EXPECT_EQ(toStdString(s, 1500.0f), "1500");
  // An exponent of 16 is beyond those six digits, so the default format switches to scientific
  // notation.
  EXPECT_EQ(toStdString(s, 1.0e16f), "1e+16");
  EXPECT_EQ(toStdString(s, "text"), "text");
  // The cast gives the null a character pointer type, so the text overload is the one chosen; null
  // reads as empty text.
  EXPECT_EQ(toStdString(s, static_cast<const char*>(nullptr)), "");
}

// Copied by this file's own static initialiser, before main runs.
const EffectFrameEntry kSeenBeforeMain = SV0600_ACT002_EFFECT_TABLE[3];

TEST(SharedHelpers, StartUpTablesAreFilledBeforeMain) {
  EXPECT_EQ(kSeenBeforeMain.nameId, crc32String("xb_sv0600_act_002_35"));
  EXPECT_EQ(kSeenBeforeMain.frame, 35.0f);
  // The number ending a name is not its frame: the name ending in 32 goes with frame 26, and only
  // the last pair agree, at 35.
  const char* names[] = {"xb_sv0600_act_002_32", "xb_sv0600_act_002_33", "xb_sv0600_act_002_34", "xb_sv0600_act_002_35"};
  const float frames[] = {26, 29, 32, 35};
  // The table's count drives the loop, so names and frames need at least that many entries; extend
  // both when the table grows.
  for (int i = 0; i < kSv0600Act002EffectCount; ++i) {
    EXPECT_EQ(SV0600_ACT002_EFFECT_TABLE[i].nameId, crc32String(names[i])) << i;
    // Rules out an entry left zero-initialised, which the comparison above would miss if the hash
    // itself came out as 0.
    EXPECT_NE(SV0600_ACT002_EFFECT_TABLE[i].nameId, 0u) << i;
    EXPECT_EQ(SV0600_ACT002_EFFECT_TABLE[i].frame, frames[i]) << i;
  }
  EXPECT_EQ(CHALLENGE_HUD_OFFSET_A.x, 380.0f);
  EXPECT_EQ(CHALLENGE_HUD_OFFSET_E.y, 34.0f);
  // A remainder of 0 means a 16-byte boundary, which aligned SIMD loads and stores require.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&ACTOR_DEFAULT_ZERO_VECTOR) % 16, 0u);
}

}  // namespace
}  // namespace ovn::math
