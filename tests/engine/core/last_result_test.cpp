#include "engine/core/last_result.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovn::math {
namespace {

// The kept result stands only for the same bits: a key that differs only
// in the sign of a zero, or that is a NaN, computes again (an equality test
// would take -0 for +0 and never match a NaN); w is not part of the key.
TEST(LastResult, KeepsTheResultOnlyForTheSameBitsOfXYZ) {
  LastResult<float> last;
  int calls = 0;
  auto signOfX = [&calls](const Vector4& v) {
    ++calls;
    return std::copysign(1.0f, v.x);
  };
  EXPECT_EQ(last.get(Vector4{0.0f, 1.0f, 2.0f, 0.0f}, signOfX), 1.0f);
  EXPECT_EQ(last.get(Vector4{0.0f, 1.0f, 2.0f, 9.0f}, signOfX), 1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(last.get(Vector4{-0.0f, 1.0f, 2.0f, 0.0f}, signOfX), -1.0f);
  EXPECT_EQ(calls, 2);
  const float nan = std::nanf("");
  last.get(Vector4{1.0f, nan, 2.0f, 0.0f}, signOfX);
  last.get(Vector4{1.0f, nan, 2.0f, 0.0f}, signOfX);
  EXPECT_EQ(calls, 3);
  last.get(Vector4{1.0f, nan, 2.5f, 0.0f}, signOfX);
  EXPECT_EQ(calls, 4);
}

}  // namespace
}  // namespace ovn::math
