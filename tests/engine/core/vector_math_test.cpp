/*
 * Checks vector, matrix and trigonometry routines against the C library, hand-built rotations and
 * stated numbers. Vectors are rows: transform(v, m) weights the rows of m, row i is the image of
 * axis i, and the translation sits in row 3. In matrixMultiply(a, b) the left factor therefore
 * acts first, which the rotation-order tests rely on. Comparisons come in three strengths: bit
 * patterns where the sign of zero counts, exact equality where a value must be hit, and tolerances
 * for approximations.
 */
#include "engine/core/vector_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/matrix.h"
#include "engine/core/vector_trig.h"
#include "tests/engine/core/vector_expect.h"

namespace ovn::math {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Float equality takes 0 and -0 as the same and NaN as unequal to itself; comparing the bits
// avoids both.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
  for (int i = 0; i < 4; ++i) expectVectorNear(actual.row[i], expected.row[i], tolerance, "row");
}

// The elementary rotations, built with the C library.
Matrix4 rotX(float a) {
  // Row 2 is the image of +Z: a positive angle moves it toward -Y. The signs in these three
  // builders define the conventions the library is tested against.
  Matrix4 m = matrixIdentity();
  m.row[1] = Vector4{0, std::cos(a), std::sin(a), 0};
  m.row[2] = Vector4{0, -std::sin(a), std::cos(a), 0};
  return m;
}
Matrix4 rotY(float b) {
  Matrix4 m = matrixIdentity();
  // Here +Z moves toward +X for a positive angle, as row 2 shows.
  m.row[0] = Vector4{std::cos(b), 0, -std::sin(b), 0};
  m.row[2] = Vector4{std::sin(b), 0, std::cos(b), 0};
  return m;
}
Matrix4 rotZ(float c) {
  Matrix4 m = matrixIdentity();
  // A positive angle moves +X toward +Y.
  m.row[0] = Vector4{std::cos(c), std::sin(c), 0, 0};
  m.row[1] = Vector4{-std::sin(c), std::cos(c), 0, 0};
  return m;
}

// --- Degenerate input -------------------------------------------------------

TEST(VectorMath, NormalizeLeavesZeroAndTinyVectorsSafe) {
  Vector4 zero = normalize3(Vector4{0, 0, 0, 5});
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  EXPECT_EQ(zero.z, 0.0f);
  // The fourth lane passes through normalization unscaled, even for a zero vector.
  EXPECT_EQ(zero.w, 5.0f);

  // A denormal squared length has an infinite reciprocal-square-root
  // estimate: the lanes must come out finite, never inf or NaN.
  Vector4 tiny = normalize3(Vector4{1e-20f, 0, 0, 2});
  EXPECT_TRUE(std::isfinite(tiny.x));
  EXPECT_EQ(tiny.y, 0.0f);
  EXPECT_EQ(tiny.w, 2.0f);

  // The length is taken from x, y and z alone: 9 + 16 = 25, so the divisor is 5 and w stays 7.
  Vector4 v{3, 0, 4, 7};
  normalize3InPlace(v);
  expectVectorNear(v, Vector4{0.6f, 0, 0.8f, 7}, 1e-6f);
}

TEST(VectorMath, DirectionBetweenNearbyPointsFallsBackToPlusZ) {
  // The limit applies to the squared distance. 3.4e-4 squared is 1.156e-7, below 2^-23 = 1.192e-7,
  // and 3.5e-4 squared is 1.225e-7, above it. In the last row x, y and z are divided by the length
  // 5, but w keeps the plain difference 3 - 1 = 2.
  struct Case {
    Vector4 a;
    Vector4 b;
    Vector4 expected;
  } cases[] = {
      {{1, 2, 3, 0}, {1, 2, 3, 0}, {0, 0, 1, 0}},
      {{0, 0, 0, 0}, {3.4e-4f, 0, 0, 0}, {0, 0, 1, 0}},  // squared distance below 2^-23
      {{0, 0, 0, 0}, {3.5e-4f, 0, 0, 0}, {1, 0, 0, 0}},  // just above
      {{1, 1, 1, 1}, {1, 1, -4, 3}, {0, 0, -1, 2}},      // w is b.w - a.w
  };
  for (const Case& c : cases) expectVectorNear(directionBetween(c.a, c.b), c.expected, 1e-6f);
}

TEST(VectorMath, NaNOperandsComeBackFromAtan2) {
  Vector4 r = atan2Vector(Vector4{kNaN, 1.0f, kNaN, 0.0f}, Vector4{1.0f, kNaN, kNaN, 0.0f});
  // With NaN as the first operand the very same bit pattern must come back. The other lanes just
  // have to be some NaN.
  EXPECT_EQ(bitsOf(r.x), bitsOf(kNaN));
  EXPECT_TRUE(std::isnan(r.y));
  EXPECT_TRUE(std::isnan(r.z));
  EXPECT_TRUE(std::isnan(atanVector(broadcast(kNaN)).x));
}

// --- Stated values ----------------------------------------------------------

TEST(VectorMath, Atan2SpecialCases) {
  // The sign of a zero selects the side of the cut: (0, -1) gives pi and (-0, -1) gives -pi.
  // 2.3561945 is three quarters of pi, for two infinite operands with a negative x.
  struct Case {
    float y;
    float x;
    float expected;
  } cases[] = {
      {0.0f, -1.0f, kPi},          {-0.0f, -1.0f, -kPi},        {1.0f, 0.0f, kHalfPi},
      {kInf, kInf, kQuarterPi},    {kInf, -kInf, 2.3561945f},   {-0.0f, 0.0f, -0.0f},
      {0.0f, 0.0f, 0.0f},          {-kInf, 5.0f, -kHalfPi},     {3.0f, -kInf, kPi},
      {-3.0f, kInf, -0.0f},        {-1.0f, -0.0f, -kHalfPi},
  };
  for (const Case& c : cases) {
    // Four lanes at once, each lane carrying the same case, so the lane order
    // of the masks is exercised too.
    Vector4 r = atan2Vector(broadcast(c.y), broadcast(c.x));
    // Compared as bits because several expected results are -0, which a float comparison would
    // accept as 0.
    EXPECT_EQ(bitsOf(r.x), bitsOf(c.expected)) << c.y << ", " << c.x << " -> " << r.x;
    EXPECT_EQ(bitsOf(r.w), bitsOf(c.expected));
  }
  // When both operands are zero, of either sign, this variant returns +0. The last lane has y = 1
  // and shows that other input still gives the usual angle.
  Vector4 z = atan2Zero(Vector4{-0.0f, -0.0f, 0.0f, 1.0f}, Vector4{-0.0f, 0.0f, -0.0f, 0.0f});
  EXPECT_EQ(bitsOf(z.x), bitsOf(0.0f));
  EXPECT_EQ(bitsOf(z.y), bitsOf(0.0f));
  EXPECT_EQ(bitsOf(z.z), bitsOf(0.0f));
  EXPECT_EQ(z.w, kHalfPi);
  // Without the zero rule, atan2(-0, -0) is -pi.
  EXPECT_EQ(atan2Vector(broadcast(-0.0f), broadcast(-0.0f)).x, -kPi);
}

TEST(VectorMath, DirectionToAnglesTable) {
  // The result holds pitch in x and yaw in y. Up has a negative pitch, because a positive one
  // turns +Z toward -Y. Straight up or down leaves the yaw open, and the table settles it at
  // -pi/2.
  struct Case {
    Vector4 direction;
    Vector4 angles;
  } cases[] = {
      {{1, 0, 0, 0}, {0, kHalfPi, 0, 0}},
      {{0, 0, -1, 0}, {0, kPi, 0, 0}},
      {{0, 1, 0, 0}, {-kHalfPi, -kHalfPi, 0, 0}},
      {{0, -1, 0, 0}, {kHalfPi, -kHalfPi, 0, 0}},
      {{0, 0, 1, 0}, {0, 0, 0, 0}},
      {{-1, 0, 0, 0}, {0, -kHalfPi, 0, 0}},
  };
  for (const Case& c : cases) {
    Vector4 d = c.direction;
    directionToAngles(d);
    expectVectorNear(d, c.angles, 1e-6f);
  }
}

TEST(VectorMath, MatrixFromAnglesTable) {
  // row2 is where +Z ends up: a quarter turn of yaw takes it to +X, a quarter turn of pitch to -Y.
  struct Case {
    Vector4 angles;
    Vector4 row2;
  } cases[] = {
      {{0, kHalfPi, 0, 0}, {1, 0, 0, 0}},
      {{kHalfPi, 0, 0, 0}, {0, -1, 0, 0}},
      {{0, 0, 0, 0}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    Matrix4 m = matrixFromAngles(c.angles);
    // The folded cosine of pi/2 is exactly 0, so these rows are exact.
    EXPECT_EQ(m.row[2].x, c.row2.x);
    EXPECT_EQ(m.row[2].y, c.row2.y);
    EXPECT_EQ(m.row[2].z, c.row2.z);
    EXPECT_EQ(m.row[2].w, 0.0f);
    // A tolerance of 0 demands equality, so row 3 must be exactly that of an untranslated matrix.
    expectVectorNear(m.row[3], Vector4{0, 0, 0, 1}, 0.0f);
  }
}

TEST(VectorMath, RotationFromAnglesTurnsRollThenPitchThenYaw) {
  // All three angles are nonzero and different, since a zero angle would hide a swapped order.
  const Vector4 angles{0.3f, -1.1f, 0.7f, 0.0f};
  const Matrix4 rz = matrixFromAngles(Vector4{0, 0, angles.z, 0});
  const Matrix4 rx = matrixFromAngles(Vector4{angles.x, 0, 0, 0});
  const Matrix4 ry = matrixFromAngles(Vector4{0, angles.y, 0, 0});
  // Roll is the leftmost factor and thus acts first, then pitch, then yaw.
  const Matrix4 expected = matrixMultiply(matrixMultiply(rz, rx), ry);
  expectMatrixNear(makeRotationFromAngles(angles), expected, 1e-6f);
  // The other order differs once there is a roll, and not without one.
  EXPECT_GT(std::fabs(makeRotationFromAngles(angles).row[0].y - matrixFromAngles(angles).row[0].y), 0.1f);
  // matrixFromAngles applies pitch, yaw, roll and makeRotationFromAngles roll, pitch, yaw. With no
  // roll both reduce to pitch then yaw, so they must agree.
  const Vector4 noRoll{0.3f, -1.1f, 0.0f, 0.0f};
  expectMatrixNear(makeRotationFromAngles(noRoll), matrixFromAngles(noRoll), 1e-6f);
  // The forward axis of a yaw alone.
  expectVectorNear(makeRotationFromAngles(Vector4{0, 0.5f, 0, 0}).row[2],
                   Vector4{std::sin(0.5f), 0, std::cos(0.5f), 0}, 1e-6f);
}

TEST(VectorMath, EulerAnglesOfARotationMatrix) {
  // Away from the poles the angles come back.
  for (const Vector4& angles : {Vector4{0.3f, -1.2f, 0.7f, 0}, Vector4{-1.0f, 2.5f, -2.0f, 0}, Vector4{}}) {
    // The round trip works for pitches strictly between -pi/2 and pi/2; yaw and roll may go
    // further, as 2.5 and -2.0 do here.
    expectVectorNear(matrixToEulerAngles(makeRotationFromAngles(angles)), angles, 1e-5f);
  }
  // At the poles the yaw folds into the roll: the same rotation comes back.
  for (const Vector4& angles : {Vector4{kHalfPi, 0.4f, 0.3f, 0}, Vector4{-kHalfPi, -0.6f, 0.2f, 0}}) {
    // At a pitch of a quarter turn, yaw and roll turn about the same line, so many angle sets
    // describe one rotation. The returned yaw is exactly 0, and the matrices are compared instead
    // of the angles.
    const Matrix4 rotation = makeRotationFromAngles(angles);
    const Vector4 back = matrixToEulerAngles(rotation);
    EXPECT_EQ(back.y, 0.0f);
    EXPECT_NEAR(std::fabs(back.x), kHalfPi, 1e-6f);
    expectMatrixNear(makeRotationFromAngles(back), rotation, 1e-5f);
  }
  Matrix4 flat{};  // every atan2 input zero
  // The pitch is the arcsine of the negated y of row 2. With the other entries zero, yaw and roll
  // have no direction to measure and must come out as 0.
  flat.row[2].y = 0.5f;
  expectVectorNear(matrixToEulerAngles(flat), Vector4{std::asin(-0.5f), 0, 0, 0}, 1e-6f);
}

TEST(VectorMath, RotationMatrixFromAnglesTurnsYawThenPitchThenRoll) {
  const Vector4 angles{0.4f, -0.9f, 1.3f, 0.0f};
  const Matrix4 rz = matrixFromAngles(Vector4{0, 0, angles.z, 0});
  const Matrix4 rx = matrixFromAngles(Vector4{angles.x, 0, 0, 0});
  const Matrix4 ry = matrixFromAngles(Vector4{0, angles.y, 0, 0});
  // The reverse of the makeRotationFromAngles order: yaw acts first and roll last. The two
  // functions are not interchangeable once more than one angle is nonzero.
  expectMatrixNear(rotationMatrixFromAngles(angles), matrixMultiply(matrixMultiply(ry, rx), rz), 1e-6f);
  // Yaw 90 degrees alone turns +x onto -z.
  expectVectorNear(rotationMatrixFromAngles(Vector4{0, kHalfPi, 0, 0}).row[0], Vector4{0, 0, -1, 0}, 1e-6f);
  expectMatrixNear(makeRotationZMatrix(angles.z), rz, 1e-6f);
}

TEST(VectorMath, VectorLength3IgnoresW) {
  // 9 + 16 + 144 = 169, whose root is 13; a w of 100 would dominate the sum if it were included.
  EXPECT_FLOAT_EQ(vectorLength3(Vector4{3, 4, 12, 100}), 13.0f);
  EXPECT_EQ(vectorLength3(Vector4{0, 0, 0, 5}), 0.0f);
}

TEST(VectorMath, TangentStatedValues) {
  // At pi/2 and also at -pi/2 the result is the largest finite float with a positive sign, not an
  // infinity.
  Vector4 t = tanVector(Vector4{kHalfPi, kQuarterPi, -kHalfPi, 0.0f});
  EXPECT_EQ(t.x, 3.4028235e38f);
  EXPECT_NEAR(t.y, 1.0f, 4 * std::numeric_limits<float>::epsilon());
  EXPECT_EQ(t.z, 3.4028235e38f);
  EXPECT_EQ(t.w, 0.0f);
}

TEST(VectorMath, SinCosReducesBeyondTwoPi) {
  Vector4 s;
  Vector4 c;
  // The sine is the first output and the cosine the second. Negating the angle negates the sine
  // and leaves the cosine, so the first two lanes share one reference value.
  sinCos4(Vector4{7.0f, -7.0f, 100.0f, -kPi}, s, c);
  const double reduced = 7.0 - 2.0 * 3.14159265358979;
  EXPECT_NEAR(s.x, std::sin(reduced), 2e-6);
  EXPECT_NEAR(c.x, std::cos(reduced), 2e-6);
  EXPECT_NEAR(s.y, -std::sin(reduced), 2e-6);
  EXPECT_NEAR(c.y, std::cos(reduced), 2e-6);
  // 100 radians are almost 16 turns. Rounding in the reduction grows with the number of turns
  // removed, hence the limit ten times wider.
  EXPECT_NEAR(s.z, std::sin(100.0), 2e-5);
  EXPECT_NEAR(c.z, std::cos(100.0), 2e-5);
  EXPECT_NEAR(s.w, 0.0f, 1e-6);
  EXPECT_NEAR(c.w, -1.0f, 1e-6);
  // The single results are the same lanes.
  const Vector4 angles{7.0f, -7.0f, 100.0f, -kPi};
  // Zero tolerance: the single functions must match sinCos4 exactly, not merely approximate the
  // same angle.
  expectVectorNear(vectorSin(angles), s, 0.0f);
  expectVectorNear(vectorCos(angles), c, 0.0f);
}

TEST(VectorMath, MultiplyByRotationRotatesTheTranslation) {
  Matrix4 t = translationMatrix(Vector4{1, 2, 3, 9});
  // The w of 9 is ignored; a translation row needs w = 1 for points to transform properly.
  expectVectorNear(t.row[3], Vector4{1, 2, 3, 1}, 0.0f);
  Matrix4 r = matrixFromAngles(Vector4{0.3f, -1.1f, 0.7f, 0});
  Matrix4 product;
  // The form with an output parameter takes the right factor before the left one, the opposite of
  // the two-argument form used below.
  matrixMultiply(product, r, t);  // t x r
  // The translation is the left factor and acts first, so the rotation turns it as well. Rows 0 to
  // 2 have no translation part and stay those of r.
  expectVectorNear(product.row[3], transform(Vector4{1, 2, 3, 1}, r), 1e-6f);
  for (int i = 0; i < 3; ++i) expectVectorNear(product.row[i], r.row[i], 1e-6f);
  expectMatrixNear(matrixMultiply(t, r), product, 0.0f);
  // The result may alias an operand.
  matrixMultiply(t, r, t);
  // t was both operand and destination. Writing rows before all reads are done would spoil the
  // later ones, which this comparison would show.
  expectMatrixNear(t, product, 0.0f);
}

// --- Accuracy and conventions -----------------------------------------------

TEST(VectorMath, TrigonometryStaysCloseToTheCLibrary) {
  float worstAtan = 0;
  float worstAtan2 = 0;
  float worstSin = 0;
  float worstCos = 0;
  float worstTan = 0;
  // 4001 samples per function; the loop keeps the worst error of each, and the limits are checked
  // once at the end.
  for (int i = -2000; i <= 2000; ++i) {
    const float a = static_cast<float>(i) * 0.0025f * kPi;  // -5pi .. 5pi
    Vector4 s;
    Vector4 c;
    sinCos4(broadcast(a), s, c);
    // The reference is computed in double and then rounded, so its own error stays far below the
    // limit.
    worstSin = std::fmax(worstSin, std::fabs(s.x - static_cast<float>(std::sin(double{a}))));
    worstCos = std::fmax(worstCos, std::fabs(c.x - static_cast<float>(std::cos(double{a}))));
    const float x = static_cast<float>(i) * 0.01f;
    worstAtan = std::fmax(worstAtan, std::fabs(atanVector(broadcast(x)).x - std::atan(x)));
    // Sine and cosine at different rates make the pair change signs in different combinations, so
    // atan2 is sampled in more than one quadrant.
    const float y = std::sin(a) * 3.0f;
    const float xx = std::cos(a * 0.7f) * 2.0f;
    worstAtan2 = std::fmax(worstAtan2, std::fabs(atan2Vector(broadcast(y), broadcast(xx)).x - std::atan2(y, xx)));
    const float ta = static_cast<float>(i) * 0.00035f * kPi;  // |a| <= 0.7 pi
    // Near the poles a tiny change of the angle moves the tangent by a huge amount, so samples
    // within 0.05 of them are left out.
    if (std::fabs(std::fabs(ta) - kHalfPi) > 0.05f) {
      const float exact = static_cast<float>(std::tan(double{ta}));
      // The error is absolute while the tangent is at most 1 and relative above that. At 0.05 from
      // a pole the tangent is about 20, where an absolute limit of 4e-6 would be close to float
      // precision.
      worstTan = std::fmax(worstTan, std::fabs(tanVector(broadcast(ta)).x - exact) / std::fmax(1.0f, std::fabs(exact)));
    }
  }
  EXPECT_LT(worstSin, 2e-6f);
  EXPECT_LT(worstCos, 2e-6f);
  EXPECT_LT(worstAtan, 2e-6f);
  EXPECT_LT(worstAtan2, 4e-6f);
  EXPECT_LT(worstTan, 4e-6f);
}

TEST(VectorMath, LanesAreIndependent) {
  // The lanes need different corrections at once: both positive, both negative, x negative, and a
  // negative zero over a negative x. One decision made for the whole vector would fail some of
  // them.
  Vector4 y{1.0f, -2.0f, 0.5f, -0.0f};
  Vector4 x{2.0f, -1.0f, -3.0f, -1.0f};
  Vector4 r = atan2Vector(y, x);
  EXPECT_NEAR(r.x, std::atan2(1.0f, 2.0f), 2e-6f);
  EXPECT_NEAR(r.y, std::atan2(-2.0f, -1.0f), 2e-6f);
  EXPECT_NEAR(r.z, std::atan2(0.5f, -3.0f), 2e-6f);
  EXPECT_EQ(r.w, -kPi);
}

TEST(VectorMath, RotationConventions) {
  // A positive yaw turns +Z toward +X, a positive pitch turns +Z toward -Y.
  Vector4 yawed = transform(Vector4{0, 0, 1, 0}, matrixFromAngles(Vector4{0, 0.5f, 0, 0}));
  // The exact value is sin(0.5), about 0.479, so 0.4 tests the direction of the turn and not its
  // accuracy.
  EXPECT_GT(yawed.x, 0.4f);
  Vector4 pitched = transform(Vector4{0, 0, 1, 0}, matrixFromAngles(Vector4{0.5f, 0, 0, 0}));
  EXPECT_LT(pitched.y, -0.4f);

  const Vector4 angles{0.4f, -1.2f, 2.5f, 0};
  // Pitch acts first, then yaw, then roll. The hand-built matrices check the signs too, which
  // products of the library's own matrices could not do.
  Matrix4 expected = matrixMultiply(matrixMultiply(rotX(angles.x), rotY(angles.y)), rotZ(angles.z));
  expectMatrixNear(matrixFromAngles(angles), expected, 4e-6f);
  expectMatrixNear(makeRotationY(-1.2f), rotY(-1.2f), 4e-6f);

  Matrix4 m = translationMatrix(Vector4{1, 0, 0, 0});
  // The rotation is applied after what the matrix already does, so it also turns the translation:
  // +X goes to -Z under a quarter turn of yaw.
  rotateMatrixByAngles(m, Vector4{0, kHalfPi, 0, 0});
  expectVectorNear(m.row[3], Vector4{0, 0, -1, 1}, 1e-6f);

  // Quaternion (0, sin(b/2), 0, cos(b/2)) is the rotation about Y by b.
  const float b = 0.8f;
  expectMatrixNear(matrixFromQuaternion(Vector4{0, std::sin(b / 2), 0, std::cos(b / 2)}), rotY(b), 1e-6f);
}

TEST(VectorMath, DirectionToAnglesPointsRowTwoAlongTheDirection) {
  // The directions differ in length and include one almost straight up and one almost along +X,
  // where one of the components nearly vanishes.
  const Vector4 directions[] = {{0.3f, -0.4f, 0.8f, 0}, {-2, 1, -3, 0}, {0.01f, 5, 0.02f, 0}, {4, -1, 1e-9f, 0}};
  for (const Vector4& d : directions) {
    Vector4 angles = d;
    directionToAngles(angles);
    EXPECT_EQ(angles.z, 0.0f);
    EXPECT_EQ(angles.w, 0.0f);
    // Angles carry no length, so the row is compared with the normalized direction.
    expectVectorNear(matrixFromAngles(angles).row[2], normalize3(d), 2e-6f);
  }
}

TEST(VectorMath, OrthonormalizeKeepsTheZAxisAndTranslation) {
  Matrix4 m;
  // The rows are neither perpendicular nor of unit length, and the 7 in w shows whether that lane
  // is cleared.
  m.row[0] = Vector4{2, 0.3f, 0, 7};
  m.row[1] = Vector4{0.2f, 1.5f, 0.1f, 7};
  m.row[2] = Vector4{0, 0.2f, 3, 7};
  m.row[3] = Vector4{4, 5, 6, 1};
  orthonormalizeKeepZ(m);
  // Row 2 is only scaled to length 1. It is the fixed axis, and the other two rows have to adapt
  // to it.
  expectVectorNear(m.row[2], normalize3(Vector4{0, 0.2f, 3, 0}), 1e-6f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.row[i].w, 0.0f);
    EXPECT_NEAR(dot3Scalar(m.row[i], m.row[i]), 1.0f, 2e-6f);
    // The index wraps, so the three rounds cover the pairs 0-1, 1-2 and 2-0.
    EXPECT_NEAR(dot3Scalar(m.row[i], m.row[(i + 1) % 3]), 0.0f, 2e-6f);
  }
  // Right-handed: row0 x row1 = row2.
  expectVectorNear(cross3(m.row[0], m.row[1]), m.row[2], 2e-6f);
  expectVectorNear(m.row[3], Vector4{4, 5, 6, 1}, 0.0f);
}

TEST(VectorMath, OrthoOffCenterMapsTheBoxCornersOntoTheUnitCube) {
  // In the first two rows b is larger than t, which flips y: 0 maps to +1 and 1080 to -1. Depth
  // covers -1 to 1, and a negative near value is allowed.
  struct Case {
    float l, r, b, t, n, f;
  } cases[] = {
      {0, 1920, 1080, 0, -12000, 12000},  // 2D: the top edge at y = 0
      {-30, 1950, 1080, 0, -12000, 12000},  // with letterbox margins
      {-5, 5, -2, 8, 0.5f, 100},
  };
  for (const Case& c : cases) {
    const Matrix4 m = orthoOffCenter(c.l, c.r, c.b, c.t, c.n, c.f);
    // The near and far planes lie at z = -n and z = -f.
    expectVectorNear(transform(Vector4{c.l, c.b, -c.n, 1}, m), Vector4{-1, -1, -1, 1}, 1e-6f);
    expectVectorNear(transform(Vector4{c.r, c.t, -c.f, 1}, m), Vector4{1, 1, 1, 1}, 1e-6f);
    // The corners fix the scale together with the offset; the centre must then land on the origin.
    const Vector4 centre{(c.l + c.r) / 2, (c.b + c.t) / 2, -(c.n + c.f) / 2, 1};
    expectVectorNear(transform(centre, m), Vector4{0, 0, 0, 1}, 1e-6f);
  }
}

TEST(VectorMath, LanePrimitives) {
  const Vector4 a{1, -2, 3, -4};
  const Vector4 b{-5, 6, -7, 8};
  // This is c - a * b, not a * b - c: the first lane is 1 - (1 * -5) = 6.
  expectVectorNear(multiplySubtract(a, b, Vector4{1, 1, 1, 1}), Vector4{6, 13, 22, 33}, 0);
  // The magnitude comes from the first operand and the sign from the second.
  expectVectorNear(copySign(a, b), Vector4{-1, 2, -3, 4}, 0);
  expectVectorNear(absolute(b), Vector4{5, 6, 7, 8}, 0);
  expectVectorNear(minimum(a, b), Vector4{-5, -2, -7, -4}, 0);
  expectVectorNear(interleaveLow(a, b), Vector4{1, -5, -2, 6}, 0);
  expectVectorNear(interleaveHigh(a, b), Vector4{3, -7, -4, 8}, 0);
  expectVectorNear(mergeXyzW(a, b), Vector4{1, -2, 3, 8}, 0);
  expectVectorNear(replaceLane<2>(a, 9), Vector4{1, -2, 9, -4}, 0);
  expectVectorNear(broadcastZ(a), broadcast(3), 0);
  // A set mask lane picks the second operand. Lanes y and w of a are negative, so 6 and 8 come
  // from b.
  expectVectorNear(select(a, b, signMask(a)), Vector4{1, 6, 3, 8}, 0);
  expectVectorNear(dot3(a, b), broadcast(-5 - 12 - 21), 0);
  // Both inputs have w = 5, yet the w of the result is 0.
  expectVectorNear(cross3(Vector4{1, 0, 0, 5}, Vector4{0, 1, 0, 5}), Vector4{0, 0, 1, 0}, 0);
  expectVectorNear(divide(Vector4{1, 10, -3, 7}, Vector4{3, 4, 2, 7}), Vector4{1.0f / 3, 2.5f, -1.5f, 1}, 1e-6f);
  expectVectorNear(reciprocalSqrt(Vector4{4, 16, 0.25f, 1}), Vector4{0.5f, 0.25f, 2, 1}, 1e-6f);

  EXPECT_TRUE(allLanesTrue(equal(a, a)));
  // Only lanes y and w are smaller, so the mask is mixed and must not count as all true.
  EXPECT_FALSE(allLanesTrue(lessThan(a, b)));
  EXPECT_TRUE(allLanesTrue(maskFromBool(true)));
  EXPECT_FALSE(anyLaneTrue(maskFromBool(false)));
  // The infinities are there because a check for non-finite values would wrongly flag them.
  Mask nan = nanMask(Vector4{kNaN, kInf, -kInf, 1});
  EXPECT_EQ(nan.x, 0xFFFFFFFFu);
  EXPECT_EQ(nan.y | nan.z | nan.w, 0u);
  // 0 and -0 are equal as floats but not as bit patterns.
  Mask same = equalBits(Vector4{0, 1, 0, 0}, Vector4{-0.0f, 1, 0, 0});
  EXPECT_EQ(same.x, 0u);
  EXPECT_EQ(same.y, 0xFFFFFFFFu);

  Matrix4 m;
  // Each element holds 4 * row + column, so a wrong index shows up as a recognizable number.
  for (int i = 0; i < 4; ++i) m.row[i] = Vector4{float(4 * i), float(4 * i + 1), float(4 * i + 2), float(4 * i + 3)};
  Matrix4 t = transpose(m);
  expectVectorNear(t.row[1], Vector4{1, 5, 9, 13}, 0);
  Matrix4 s = scaleColumns(m, Vector4{2, 3, 4, 5});
  // Row 1 is 4, 5, 6, 7. The first three are multiplied by 2, 3 and 4; the factor 5 is not applied
  // to the w column.
  expectVectorNear(s.row[1], Vector4{8, 15, 24, 7}, 0);
  // Column x of rows 0 to 2 sums to 0 + 4 + 8 = 12 and w becomes 0. The full transform below adds
  // row 3 as well: 12 + 12 = 24.
  expectVectorNear(transform3x3(Vector4{1, 1, 1, 1}, m), Vector4{12, 15, 18, 0}, 0);
  expectVectorNear(transform(Vector4{1, 1, 1, 1}, m), Vector4{24, 28, 32, 36}, 0);
}


TEST(VectorMath, MatrixInverseUndoesAGeneralMatrixInPlace) {
  Matrix4 m = matrixMultiply(matrixMultiply(rotX(0.3f), rotY(-1.1f)), rotZ(2.0f));
  m = scaleColumns(m, Vector4{2, 0.5f, 3, 1});
  m.row[3] = Vector4{4, -5, 6, 1};
  m.row[0].w = 0.25f;  // not an affine matrix: the full cofactor inverse
  Matrix4 inverse = m;
  // Source and destination are the same matrix, so the cofactors must be computed before anything
  // is stored. m keeps the original for the check.
  matrixInverse(inverse, inverse);
  expectMatrixNear(matrixMultiply(m, inverse), matrixIdentity(), 2e-6f);
  // A singular matrix is not detected.
  Matrix4 zero{};
  matrixInverse(inverse, zero);
  // The determinant is 0 and the result is not finite, so a caller that may hold a singular matrix
  // has to test for it beforehand.
  EXPECT_FALSE(std::isfinite(inverse.row[0].x));
}

TEST(VectorMath, QuaternionFromToTurnsTheFirstVectorOntoTheSecond) {
  // A right angle, an obtuse angle, and equal vectors, for which the rotation must leave the
  // vector in place.
  const Vector4 pairs[][2] = {{{1, 0, 0, 0}, {0, 1, 0, 0}}, {{0, 0, 1, 0}, {0.6f, 0, -0.8f, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
  for (const auto& pair : pairs) {
    const Vector4 q = quaternionFromTo(pair[0], pair[1]);
    expectVectorNear(transform3x3(pair[0], matrixFromQuaternion(q)), pair[1], 2e-6f, "turned");
  }
  // Opposite vectors: half a turn about a x (1, 0, 0), or a x (0, 1, 0).
  expectVectorNear(quaternionFromTo(Vector4{0, 0, 1, 0}, Vector4{0, 0, -1, 0}), Vector4{0, 1, 0, 0}, 0);
  // Here a x (1, 0, 0) is zero and cannot serve as an axis, so the second choice gives (0, 0, 1).
  // The w of 0 is the cosine of half of a half turn.
  expectVectorNear(quaternionFromTo(Vector4{1, 0, 0, 0}, Vector4{-1, 0, 0, 0}), Vector4{0, 0, 1, 0}, 0);
}

TEST(VectorMath, AxisAngleRotationAgreesWithTheQuaternionAndTheYRotation) {
  // The axes have unit length (0.2304 + 0.36 + 0.4096 = 1), which the quaternion built from them
  // below needs.
  const Vector4 axes[] = {{0, 0, 1, 0}, {0.6f, 0, -0.8f, 0}, {0.48f, 0.6f, 0.64f, 0}};
  for (const Vector4& axis : axes) {
    for (float angle : {0.0f, 0.7f, -2.5f}) {
      // A quaternion stores the sine and cosine of half the angle, whereas matrixFromAxisAngle
      // takes the full one.
      const float s = std::sin(angle / 2);
      const Vector4 q{axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
      expectMatrixNear(matrixFromAxisAngle(axis, angle), matrixFromQuaternion(q), 2e-6f);
    }
  }
  expectMatrixNear(matrixFromAxisAngle(Vector4{0, 1, 0, 0}, 0.3f), makeRotationY(0.3f), 2e-6f);
  // A quarter turn about +Z carries -Y onto +X.
  expectVectorNear(transform3x3(Vector4{0, -1, 0, 0}, matrixFromAxisAngle(Vector4{0, 0, 1, 0}, 1.5707964f)),
                   Vector4{1, 0, 0, 0}, 2e-7f);
}

}  // namespace
}  // namespace ovn::math
