// The menu numbers of pages (with and without one) and the UV rectangles
// of digit strips and grid sheets, edge values included.
#include "game/ui/ui_layout_utility.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(UiLayoutUtility, MenuNumbersByPageId) {
  struct Case {
    std::int32_t pageId;
    std::int32_t level[4];
  };
  const Case cases[] = {
      {1, {0, 5, -1, -1}},  {23, {2, 1, 1, 1}},  {69, {6, 1, 0, 1}},    {77, {6, 6, 1, -1}},
      {2, {-1, -1, -1, -1}}, {0, {-1, -1, -1, -1}}, {-5, {-1, -1, -1, -1}}, {78, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    const MenuNumber number = menuIdToNumber(c.pageId);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(number.level[i], c.level[i]) << c.pageId << " level " << i;
  }
}

TEST(UiLayoutUtility, DigitAndGridCellRectangles) {
  struct Digit {
    std::int32_t value;
    float left, right;
  };
  const Digit digits[] = {{0, 0.0f, 0.1f}, {7, 0.7f, 0.8f}, {19, 0.9f, 1.0f}, {-3, 0.3f, 0.4f}};
  for (const Digit& d : digits) {
    float uv[4];
    getDigitUvRect(uv, d.value);
    EXPECT_FLOAT_EQ(uv[0], d.left) << d.value;
    EXPECT_FLOAT_EQ(uv[2], d.right) << d.value;
    EXPECT_EQ(uv[1], 0.0f);
    EXPECT_EQ(uv[3], 1.0f);
  }
  // Cell 6 of a 4 x 2 sheet: column 2, row 1.
  float uv[4];
  getGridCellUv(uv, 6, 4, 2);
  EXPECT_FLOAT_EQ(uv[0], 0.5f);
  EXPECT_FLOAT_EQ(uv[1], 0.5f);
  EXPECT_FLOAT_EQ(uv[2], 0.75f);
  EXPECT_FLOAT_EQ(uv[3], 1.0f);
  // A sheet without columns changes nothing.
  float kept[4] = {9.0f, 9.0f, 9.0f, 9.0f};
  getGridCellUv(kept, 1, 0, 2);
  EXPECT_EQ(kept[0], 9.0f);
}

}  // namespace
}  // namespace vask
