#pragma once
// Test helper: compares the four lanes of a Vector4 within a tolerance.

#include <gtest/gtest.h>

#include "engine/core/vector_math.h"

namespace ovn::math {

// what names the comparison in a failure message.
inline void expectVectorNear(const Vector4& actual, const Vector4& expected, float tolerance, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
  EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
}

}  // namespace ovn::math
