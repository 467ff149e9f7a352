// The camera's easing curves: the guard rules, the stated values of each
// kind, and the continuity of the in-out curves at their middle.

#include "game/camera/camera_ease.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

using ovn::math::Vector4;

TEST(CameraEase, GuardsGiveTheEndOrTheStart) {
  for (std::int32_t kind = -1; kind <= 13; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(easeScalar(kind, 2.0f, 6.0f, 0.5f, 0.0f), 6.0f);   // no duration
    EXPECT_EQ(easeScalar(kind, 2.0f, 6.0f, 1.0f, 1.0f), 6.0f);   // elapsed == duration
    EXPECT_EQ(easeScalar(kind, 2.0f, 6.0f, 3.0f, 1.0f), 6.0f);   // past the end
    const bool startsAtStart = kind >= 0 && kind <= 2;
    EXPECT_EQ(easeScalar(kind, 2.0f, 6.0f, 0.0f, 1.0f), startsAtStart ? 2.0f : 6.0f);
    EXPECT_EQ(easeScalar(kind, 2.0f, 6.0f, -1.0f, 1.0f), startsAtStart ? 2.0f : 6.0f);
  }
  EXPECT_EQ(easeProgress(0.5f, 0.0f), -1.0f);
  EXPECT_EQ(easeProgress(2.0f, 2.0f), -1.0f);
  EXPECT_EQ(easeProgress(0.5f, 2.0f), 0.25f);
  EXPECT_EQ(easeProgress(-1.0f, 2.0f), 0.0f);
  EXPECT_EQ(easeProgress(3.0f, 2.0f), 1.0f);
}

TEST(CameraEase, CurvesAtAQuarterAndAtTheMiddle) {
  struct Case {
    std::int32_t kind;
    float quarter;  // the fraction of the way at t = 0.25
    float half;     // at t = 0.5
  };
  const Case cases[] = {
      {0, 0.25f, 0.5f},         {1, 0.0625f, 0.25f},   {2, 0.4375f, 0.75f},     {3, 0.125f, 0.5f},
      {4, 0.015625f, 0.125f},   {5, 0.578125f, 0.875f}, {6, 0.0625f, 0.5f},      {7, 0.0317542f, 0.1339746f},
      {8, 0.6614378f, 0.8660254f}, {9, 0.0669873f, 0.5f}, {10, 0.0761205f, 0.2928932f}, {11, 0.3826834f, 0.7071068f},
      {12, 0.1464466f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_NEAR(easeScalar(c.kind, 10.0f, 20.0f, 0.25f, 1.0f), 10.0f + 10.0f * c.quarter, 1e-5f);
    EXPECT_NEAR(easeScalar(c.kind, 10.0f, 20.0f, 1.0f, 2.0f), 10.0f + 10.0f * c.half, 1e-5f);
    // Just either side of the middle meet (the in-out halves join).
    const float below = easeScalar(c.kind, 0.0f, 1.0f, 0.499999f, 1.0f);
    const float above = easeScalar(c.kind, 0.0f, 1.0f, 0.500001f, 1.0f);
    EXPECT_NEAR(below, above, 3e-3f);
  }
}

TEST(CameraEase, VectorsEaseXyzAndKeepTheStartW) {
  const Vector4 start{0.0f, 10.0f, -4.0f, 7.0f};
  const Vector4 end{8.0f, 20.0f, 4.0f, 9.0f};
  const Vector4 middle = easeVector(kEaseQuadInOut, start, end, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(middle.x, 4.0f);
  EXPECT_FLOAT_EQ(middle.y, 15.0f);
  EXPECT_FLOAT_EQ(middle.z, 0.0f);
  EXPECT_FLOAT_EQ(middle.w, 7.0f);
  const Vector4 first = easeVector(kEaseQuadIn, start, end, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(first.x, 0.0f);
  const Vector4 at = easeVector(kEaseSineOut, start, end, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(at.x, 8.0f);
  EXPECT_FLOAT_EQ(at.w, 7.0f);
}

}  // namespace
}  // namespace vask
