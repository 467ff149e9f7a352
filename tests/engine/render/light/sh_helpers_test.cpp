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
  SHCoefficients sh = numbered();
  shFromColor(sh, {0.5f, 0.25f, 1.0f, 2.0f});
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
  EXPECT_EQ(ambient.w, 1.0f);
  SHCoefficients white;
  shFromColor(white, {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_FLOAT_EQ(shLuminance(white), 3.5449076f * (0.222015f + 0.706655f + 0.07133f));
}

TEST(SHHelpers, AddAndCopyWorkOnAllNineCoefficients) {
  SHCoefficients a = numbered();
  const SHCoefficients b = numbered();
  shAdd(a, b);
  EXPECT_EQ(a.c[8].z, 1800.0f);
  EXPECT_EQ(a.c[0].w, -2.0f);
  SHCoefficients copy;
  shCopy(copy, a);
  for (int n = 0; n < SHCoefficients::kCount; ++n) EXPECT_EQ(copy.c[n].y, a.c[n].y);
}

TEST(SHHelpers, ShaderConstantsFollowTheIrradianceLayout) {
  const float k0 = 0.28209478f, k1 = 0.32573497f, k2 = 0.07884789f, k3 = 0.2731371f, k4 = 0.13656855f,
              k5 = 0.23654369f;
  math::Vector4 out[7];
  shToShaderConstants(numbered(), out);
  for (int ch = 0; ch < 3; ++ch) {
    const float s = ch == 0 ? 1.0f : (ch == 1 ? 10.0f : 100.0f);  // channel scale of the numbering
    EXPECT_FLOAT_EQ(out[ch].x, -k1 * 4 * s) << ch;
    EXPECT_FLOAT_EQ(out[ch].y, -k1 * 2 * s) << ch;
    EXPECT_FLOAT_EQ(out[ch].z, k1 * 3 * s) << ch;
    EXPECT_FLOAT_EQ(out[ch].w, k0 * 1 * s - k2 * 7 * s) << ch;
    EXPECT_FLOAT_EQ(out[3 + ch].x, k3 * 5 * s) << ch;
    EXPECT_FLOAT_EQ(out[3 + ch].y, -k3 * 6 * s) << ch;
    EXPECT_FLOAT_EQ(out[3 + ch].z, k5 * 7 * s) << ch;
    EXPECT_FLOAT_EQ(out[3 + ch].w, -k3 * 8 * s) << ch;
  }
  EXPECT_FLOAT_EQ(out[6].x, k4 * 9);
  EXPECT_FLOAT_EQ(out[6].y, k4 * 90);
  EXPECT_FLOAT_EQ(out[6].z, k4 * 900);
  EXPECT_EQ(out[6].w, 1.0f);
}

}  // namespace
}  // namespace ovn
