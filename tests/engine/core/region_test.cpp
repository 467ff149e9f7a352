/*
 * Checks that setRegion stores the indices 0 to 4 and ignores the other values tried, with each
 * test putting back the process-wide index that it found on entry.
 */
#include "engine/core/region.h"

#include <gtest/gtest.h>

namespace ovn {
namespace {

TEST(Region, OutOfRangeValuesLeaveTheIndex) {
  const int saved = getRegion();
  setRegion(2);
  for (int value : {5, 7, -1, 1000}) {
    setRegion(value);
    EXPECT_EQ(getRegion(), 2) << value;
  }
  setRegion(saved);
}

TEST(Region, StoresEachValidIndex) {
  const int saved = getRegion();
  for (int value : {0, 1, 2, 3, 4}) {
    setRegion(value);
    EXPECT_EQ(getRegion(), value);
    EXPECT_EQ(isRegionJp(), value == 0);
    EXPECT_EQ(isRegionAs(), value == 4);
  }
  setRegion(saved);
}

}  // namespace
}  // namespace ovn
