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


// The page settings of a few pages, one row each: help depth, background
// kind, depth and layer, vignette (shown, depth) and tutorial.
TEST(UiLayoutUtilityTest, MenuPageSettings) {
  struct Case {
    std::int32_t page;
    float helpDepth;
    std::int32_t kind;
    float backgroundDepth;
    std::int32_t layer;
    bool vignette;
    float vignetteDepth;
    std::int32_t tutorial;
  };
  const Case cases[] = {
      {24, 0.0f, 1, -10.0f, 27, true, 1.0f, 58},       {36, 4990.0f, 3, 4900.0f, 27, true, 4991.0f, -1},
      {32, -4985.0f, 3, 4900.0f, 27, true, -4984.0f, 56}, {0, 4990.0f, 0, 4900.0f, 27, false, 4991.0f, -1},
      {52, 4990.0f, 0, 4900.0f, 27, true, 4991.0f, -1},   {55, 4990.0f, 2, 4900.0f, 30, true, 4991.0f, -1},
      {75, 4990.0f, 2, -10.0f, 27, true, 4991.0f, -1},    {78, 4990.0f, 0, 4900.0f, 27, true, 4991.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(getMenuPageHelpDepth(c.page), c.helpDepth);
    EXPECT_EQ(getMenuPageBackgroundKind(c.page), c.kind);
    EXPECT_EQ(getMenuPageBackgroundDepth(c.page), c.backgroundDepth);
    EXPECT_EQ(getMenuPageLayer(c.page), c.layer);
    EXPECT_EQ(hasMenuPageVignette(c.page), c.vignette);
    EXPECT_EQ(getMenuPageVignetteDepth(c.page), c.vignetteDepth);
    EXPECT_EQ(getMenuPageVignetteLayer(c.page), 27);
    EXPECT_EQ(getMenuPageTutorial(c.page), c.tutorial);
  }
  EXPECT_FALSE(hasMenuPageVignette(-2));
}

void expectRect(const float r[4], float u0, float v0, float u1, float v1) {
  EXPECT_FLOAT_EQ(r[0], u0);
  EXPECT_FLOAT_EQ(r[1], v0);
  EXPECT_FLOAT_EQ(r[2], u1);
  EXPECT_FLOAT_EQ(r[3], v1);
}

TEST(UiLayoutUtilityTest, AtlasRectangles) {
  float r[4] = {};
  EXPECT_EQ(getGridCellUv(r, 9, 4, 8), 2);
  expectRect(r, 0.25f, 0.25f, 0.5f, 0.375f);
  EXPECT_EQ(getGridCellUv(r, -1, 4, 8), -1);
  getDigitRowRect(r, 13, 1, 4);
  expectRect(r, 0.3f, 0.25f, 0.4f, 0.5f);
  getHalfAtlasRect(r, 2);
  expectRect(r, 0.0f, 0.5f, 0.5f, 1.0f);
  getHalfAtlasRect(r, 3);
  expectRect(r, 0.0f, 0.0f, 0.0f, 0.0f);
  getQuarterStripRect(r, 2);
  expectRect(r, 0.75f, 0.0f, 1.0f, 1.0f);
  getQuarterStripRect(r, 0);
  expectRect(r, 0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace
}  // namespace vask
