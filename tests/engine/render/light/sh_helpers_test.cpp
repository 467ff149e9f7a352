/*
 * Checks the helpers that work on nine spherical-harmonic coefficients of four lanes each: filling
 * them from a colour or a direction, adding and scaling them, and packing them into seven shader
 * vectors. Most tests start from numbered(), whose distinct values reveal a swapped channel, a
 * wrong index or a value left over from before. Expected results are written out as formulas or
 * constants rather than taken from the helpers themselves.
 */
#include "engine/render/light/sh_helpers.h"

#include <gtest/gtest.h>

namespace ovn {
namespace {

// Coefficient n holds (n + 1, 10 (n + 1), 100 (n + 1), -1): every channel of
// every coefficient is told apart.
SHCoefficients numbered() {
  SHCoefficients sh;
  for (int n = 0; n < SHCoefficients::kCount; ++n) {
    const float v = static_cast<float>(n + 1);
    sh.c[n] = {v, 10.0f * v, 100.0f * v, -1.0f};
  }
  return sh;
}

TEST(SHHelpers, ColourSHRoundTripsThroughTheAmbientColour) {
  // Starting from non-zero numbers shows that shFromColor clears coefficients 1 to 8 instead of
  // leaving them alone.
  SHCoefficients sh = numbered();
  shFromColor(sh, {0.5f, 0.25f, 1.0f, 2.0f});
  // 3.5449076 is 2 sqrt(pi), the inverse of the constant basis function 0.28209478, so evaluating
  // the constant term gives the colour back.
  EXPECT_FLOAT_EQ(sh.c[0].x, 0.5f * 3.5449076f);
  EXPECT_FLOAT_EQ(sh.c[0].w, 2.0f * 3.5449076f);
  for (int n = 1; n < SHCoefficients::kCount; ++n) {
    EXPECT_EQ(sh.c[n].x, 0.0f);
    EXPECT_EQ(sh.c[n].w, 0.0f);
  }
  math::Vector4 ambient;
  shAmbientColor(sh, ambient);
  EXPECT_NEAR(ambient.x, 0.5f, 1e-5f);
  EXPECT_NEAR(ambient.y, 0.25f, 1e-5f);
  EXPECT_NEAR(ambient.z, 1.0f, 1e-5f);
  // The way back does not restore alpha: 2 went in, and the ambient colour reports 1.
  EXPECT_EQ(ambient.w, 1.0f);
  SHCoefficients white;
  shFromColor(white, {1.0f, 1.0f, 1.0f, 1.0f});
  // The three channel weights add up to 1, so white has the luminance of a single channel.
  EXPECT_FLOAT_EQ(shLuminance(white), 3.5449076f * (0.222015f + 0.706655f + 0.07133f));
}

TEST(SHHelpers, AddAndCopyWorkOnAllNineCoefficients) {
  SHCoefficients a = numbered();
  const SHCoefficients b = numbered();
  shAdd(a, b);
  EXPECT_EQ(a.c[8].z, 1800.0f);
  // The fourth lane is summed like the others: -1 + -1 = -2.
  EXPECT_EQ(a.c[0].w, -2.0f);
  SHCoefficients copy;
  shCopy(copy, a);
  for (int n = 0; n < SHCoefficients::kCount; ++n) EXPECT_EQ(copy.c[n].y, a.c[n].y);
}

TEST(SHHelpers, ShaderConstantsFollowTheIrradianceLayout) {
  // k5 is three times k2. The -k2 part in the w of the linear vectors and the k5 factor of the
  // quadratic ones together form k2 (3 z z - 1).
  const float k0 = 0.28209478f, k1 = 0.32573497f, k2 = 0.07884789f, k3 = 0.2731371f, k4 = 0.13656855f,
              k5 = 0.23654369f;
  math::Vector4 out[7];
  shToShaderConstants(numbered(), out);
  for (int ch = 0; ch < 3; ++ch) {
    const float s = ch == 0 ? 1.0f : (ch == 1 ? 10.0f : 100.0f);  // channel scale of the numbering
    // The factor 4 identifies coefficient 3, since numbered() stores n + 1. The x, y, z lanes thus
    // take coefficients 3, 1 and 2, and w combines 0 with 6.
    EXPECT_FLOAT_EQ(out[ch].x, -k1 * 4 * s) << ch;
    EXPECT_FLOAT_EQ(out[ch].y, -k1 * 2 * s) << ch;
    EXPECT_FLOAT_EQ(out[ch].z, k1 * 3 * s) << ch;
    EXPECT_FLOAT_EQ(out[ch].w, k0 * 1 * s - k2 * 7 * s) << ch;
    EXPECT_FLOAT_EQ(out[3 + ch].x, k3 * 5 * s) << ch;
    EXPECT_FLOAT_EQ(out[3 + ch].y, -k3 * 6 * s) << ch;
    EXPECT_FLOAT_EQ(out[3 + ch].z, k5 * 7 * s) << ch;
    EXPECT_FLOAT_EQ(out[3 + ch].w, -k3 * 8 * s) << ch;
  }
  // The last coefficient has its three channels side by side in one vector, so 9, 90 and 900
  // appear in x, y and z.
  EXPECT_FLOAT_EQ(out[6].x, k4 * 9);
  EXPECT_FLOAT_EQ(out[6].y, k4 * 90);
  EXPECT_FLOAT_EQ(out[6].z, k4 * 900);
  EXPECT_EQ(out[6].w, 1.0f);
}

TEST(SHHelpers, DirectionBasisAndDirectionalLight) {
  SHCoefficients basis = numbered();
  shEvalDirection(basis, {0.0f, 0.0f, 1.0f, 0.0f});
  // Along +z the functions with an x or y factor vanish. What remains is the constant, the z term,
  // and 0.315392 * (3 - 1) = 0.630784.
  const float up[SHCoefficients::kCount] = {0.282095f, 0, 0.488603f, 0, 0, 0, 0.630784f, 0, 0};
  for (int n = 0; n < SHCoefficients::kCount; ++n) {
    EXPECT_NEAR(basis.c[n].x, up[n], 1e-6f) << n;
    EXPECT_EQ(basis.c[n].x, basis.c[n].w) << n;
  }
  // A diagonal direction tells every basis function and its sign apart.
  const float x = 0.48f, y = -0.6f, z = 0.64f;
  shEvalDirection(basis, {x, y, z, 0.0f});
  const float diagonal[SHCoefficients::kCount] = {
      0.282095f,         -0.488603f * y, 0.488603f * z, -0.488603f * x, 1.092548f * x * y, -1.092548f * y * z,
      0.315392f * (3 * z * z - 1), -1.092548f * x * z, 0.546274f * (x * x - y * y)};
  for (int n = 0; n < SHCoefficients::kCount; ++n) EXPECT_FLOAT_EQ(basis.c[n].y, diagonal[n]) << n;

  // Light travelling down lights what faces up.
  SHCoefficients light = numbered();
  // The direction is negated before evaluation: (0, 0, -1) must give the same basis values as up.
  // Those are then scaled per colour channel, and w is cleared.
  shDirectionalLight(light, {0.0f, 0.0f, -1.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 0.0f});
  for (int n = 0; n < SHCoefficients::kCount; ++n) {
    EXPECT_NEAR(light.c[n].x, up[n] * 2.9567912f, 1e-5f) << n;
    EXPECT_NEAR(light.c[n].z, up[n] * 2.9567912f * 3.0f, 1e-5f) << n;
    EXPECT_EQ(light.c[n].w, 0.0f) << n;
  }
}

TEST(SHHelpers, AddCopyAndScaleLeaveTheOperandsAsTheyWere) {
  const SHCoefficients a = numbered();
  SHCoefficients b = numbered();
  shScale(b, -0.5f);
  EXPECT_EQ(b.c[8].z, -450.0f);
  EXPECT_EQ(b.c[0].w, 0.5f);
  SHCoefficients sum;
  shAddCopy(sum, a, b);
  for (int n = 0; n < SHCoefficients::kCount; ++n) {
    // a contributes 10 (n + 1) and the scaled b contributes -5 (n + 1), which leaves 5 (n + 1).
    EXPECT_EQ(sum.c[n].y, 5.0f * (n + 1)) << n;
    EXPECT_EQ(a.c[n].y, 10.0f * (n + 1)) << n;
  }
  shAddCopy(b, b, b);  // out may be an operand
  EXPECT_EQ(b.c[8].z, -900.0f);
}

TEST(SHHelpers, WhiteAmbientWritesUnitConstantTerm) {
  SHCoefficients white;
  shFromColor(white, {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_FLOAT_EQ(white.c[0].x, 3.5449076f);
  math::Vector4 written[7];
  shWriteShaderConstants(white, written);
  for (int i = 0; i < 7; ++i) {
    const float lanes[4] = {written[i].x, written[i].y, written[i].z, written[i].w};
    for (int lane = 0; lane < 4; ++lane) {
      // 3.5449076 * 0.28209478 is 1, so white puts 1 in the w of the three linear vectors. The
      // last w is the fixed 1, and all other lanes vanish.
      const bool unit = (i < 3 && lane == 3) || (i == 6 && lane == 3);
      EXPECT_NEAR(lanes[lane], unit ? 1.0f : 0.0f, 1e-6f) << i << " " << lane;
    }
  }
  // The constants may be written over the coefficients they come from.
  SHCoefficients numbers = numbered();
  math::Vector4 expected[7];
  // The reference has to be taken first, because the next call overwrites the first seven
  // coefficients with its output.
  shToShaderConstants(numbers, expected);
  shWriteShaderConstants(numbers, numbers.c);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(numbers.c[i].z, expected[i].z) << i;
}

}  // namespace
}  // namespace ovn
