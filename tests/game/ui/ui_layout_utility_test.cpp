// The menu numbers of pages (with and without one) and the UV rectangles
// of digit strips and grid sheets, edge values included.
#include "game/ui/ui_layout_utility.h"

#include <gtest/gtest.h>

#include "game/ui/install_skill_data.h"

namespace vask {
namespace {

TEST(UiLayoutUtility, MenuNumbersByPageId) {
  struct Case {
    std::int32_t pageId;
    std::int32_t level[4];
  };
  // Unused levels are -1. Page 2 lies between numbered pages and still has no number, so callers
  // cannot go by the id range alone.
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
  // The strip holds ten digits, each 0.1 wide, and the last decimal digit picks the cell: 19 shows
  // 9. In C++ -3 % 10 is -3, so the sign has to be dropped to reach cell 3.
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
  // The column gives u = 2 / 4 = 0.5 and the row v = 1 / 2 = 0.5; the far corner is one cell
  // further on.
  getGridCellUv(uv, 6, 4, 2);
  EXPECT_FLOAT_EQ(uv[0], 0.5f);
  EXPECT_FLOAT_EQ(uv[1], 0.5f);
  EXPECT_FLOAT_EQ(uv[2], 0.75f);
  EXPECT_FLOAT_EQ(uv[3], 1.0f);
  // A sheet without columns changes nothing.
  float kept[4] = {9.0f, 9.0f, 9.0f, 9.0f};
  // Column and row come from dividing by the column count, so zero has to be caught first.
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
  // In each row the vignette depth is the help depth plus 1, also where the help depth is 0 or
  // -4985. A tutorial of -1 means none.
  const Case cases[] = {
      {24, 0.0f, 1, -10.0f, 27, true, 1.0f, 58},       {36, 4990.0f, 3, 4900.0f, 27, true, 4991.0f, -1},
      {32, -4985.0f, 3, 4900.0f, 27, true, -4984.0f, 56}, {0, 4990.0f, 0, 4900.0f, 27, false, 4991.0f, -1},
      {52, 4990.0f, 0, 4900.0f, 27, true, 4991.0f, -1},   {55, 4990.0f, 2, 4900.0f, 30, true, 4991.0f, -1},
      {75, 4990.0f, 2, -10.0f, 27, true, 4991.0f, -1},    {78, 4990.0f, 0, 4900.0f, 27, true, 4991.0f, -1},
      {1, 4990.0f, 0, 4900.0f, 27, true, 4991.0f, -1},    {3, 4990.0f, 0, 4900.0f, 27, true, 4991.0f, 70},
      {5, 4990.0f, 2, -10.0f, 27, true, 4991.0f, -1},     {6, 4990.0f, 0, 4900.0f, 27, true, 4991.0f, -1},
      {8, -4985.0f, 3, 4900.0f, 27, true, -4984.0f, -1},  {9, 4990.0f, 1, -10.0f, 27, true, 4991.0f, -1},
      {54, 4990.0f, 0, 4900.0f, 27, true, 4991.0f, -1},   {71, 4990.0f, 1, 4900.0f, 27, true, 4991.0f, -1},
      {77, 4990.0f, 2, -10.0f, 27, true, 4991.0f, -1},    {43, 4990.0f, 2, 4900.0f, 30, true, 4991.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(getMenuPageHelpDepth(c.page), c.helpDepth);
    EXPECT_EQ(getMenuPageBackgroundKind(c.page), c.kind);
    EXPECT_EQ(getMenuPageBackgroundDepth(c.page), c.backgroundDepth);
    EXPECT_EQ(getMenuPageLayer(c.page), c.layer);
    EXPECT_EQ(hasMenuPageVignette(c.page), c.vignette);
    EXPECT_EQ(getMenuPageVignetteDepth(c.page), c.vignetteDepth);
    // The vignette stays on layer 27 even for pages 43 and 55, whose own layer is 30.
    EXPECT_EQ(getMenuPageVignetteLayer(c.page), 27);
    EXPECT_EQ(getMenuPageTutorial(c.page), c.tutorial);
  }
  EXPECT_FALSE(hasMenuPageVignette(-2));
}

// The four values are two corners, left, top, right and bottom, not a corner and a size.
void expectRect(const float r[4], float u0, float v0, float u1, float v1) {
  EXPECT_FLOAT_EQ(r[0], u0);
  EXPECT_FLOAT_EQ(r[1], v0);
  EXPECT_FLOAT_EQ(r[2], u1);
  EXPECT_FLOAT_EQ(r[3], v1);
}

TEST(UiLayoutUtilityTest, AtlasRectangles) {
  float r[4] = {};
  // The return value is the row: 9 / 4 = 2, with column 1. That gives u = 1 / 4 and v = 2 / 8, and
  // a negative index returns -1.
  EXPECT_EQ(getGridCellUv(r, 9, 4, 8), 2);
  expectRect(r, 0.25f, 0.25f, 0.5f, 0.375f);
  EXPECT_EQ(getGridCellUv(r, -1, 4, 8), -1);
  // 13 shows its last digit, 3, so u starts at 0.3; row 1 of 4 starts at v = 0.25.
  getDigitRowRect(r, 13, 1, 4);
  expectRect(r, 0.3f, 0.25f, 0.4f, 0.5f);
  getHalfAtlasRect(r, 2);
  expectRect(r, 0.0f, 0.5f, 0.5f, 1.0f);
  // An index outside the atlas writes an all-zero rectangle, unlike the grid function without
  // columns, which leaves the old values. Index 3 is refused although a fourth quarter of the
  // texture would be free.
  getHalfAtlasRect(r, 3);
  expectRect(r, 0.0f, 0.0f, 0.0f, 0.0f);
  // Index 2 is the last quarter, from 0.75, so the left edge is not simply index * 0.25. Index 0
  // gives the empty rectangle.
  getQuarterStripRect(r, 2);
  expectRect(r, 0.75f, 0.0f, 1.0f, 1.0f);
  getQuarterStripRect(r, 0);
  expectRect(r, 0.0f, 0.0f, 0.0f, 0.0f);
}

// The item icon atlas: skills 101 to 105 of categories 0 to 4, 106 of
// category 7; item 103 marked, item 200 no install skill, icon index of an
// item its id - 100.
TEST(UiLayoutUtilityTest, ItemIconCellsByCategoryAndMark) {
  // The lookup functions are shared by the whole program, so a copy is kept and put back at the
  // end. The checks in between are all EXPECT, which carry on after a failure, so the restore is
  // still reached.
  const InstallSkillData saved = installSkillData();
  InstallSkillData items;
  items.isInstallSkill = [](std::int32_t id) { return id >= 101 && id <= 106; };
  items.getIconCategory = [](std::int32_t id) { return id == 106 ? 7 : id - 101; };
  items.isItemMarked = [](std::int32_t id) { return id == 103; };
  items.getItemIconIndex = [](std::int32_t id) { return id - 100; };
  setInstallSkillData(&items);
  struct Cell {
    float u;
    float v;
  };
  struct Case {
    std::int32_t category;
    Cell plain, alternative, marked;
  };
  // Each cell is a top left corner on a sheet of 0.25 steps. Category 0 runs its three variants
  // down a column, while 1, 2 and 4 run along a row. Categories 5 and -1 have no icon and share
  // the last cell, 0.75, 0.75.
  const Case cases[] = {
      {0, {0.75f, 0.0f}, {0.75f, 0.25f}, {0.75f, 0.5f}},   {1, {0.0f, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.75f}},
      {4, {0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.0f}},      {2, {0.0f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}},
      {5, {0.75f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.75f}}, {-1, {0.75f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.75f}},
  };
  float r[4] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    getItemIconRectPlain(r, c.category);
    expectRect(r, c.plain.u, c.plain.v, c.plain.u + 0.25f, c.plain.v + 0.25f);
    getItemIconRectAlternative(r, c.category);
    expectRect(r, c.alternative.u, c.alternative.v, c.alternative.u + 0.25f, c.alternative.v + 0.25f);
    getItemIconRectMarked(r, c.category);
    expectRect(r, c.marked.u, c.marked.v, c.marked.u + 0.25f, c.marked.v + 0.25f);
  }
  // Records: marked by any slot flag.
  ItemIconSkillRecord record;
  record.installSkillId = 102;  // category 1
  // With true the slot flags decide: none set gives the plain cell, and slot 3 alone is enough for
  // the alternative one. With false the same flagged record gives the marked cell, and a null
  // record gives the last cell.
  getItemStateIconRect(r, &record, true);
  expectRect(r, 0.0f, 0.75f, 0.25f, 1.0f);
  record.slotFlags[3] = true;
  getItemStateIconRect(r, &record, true);
  expectRect(r, 0.25f, 0.75f, 0.5f, 1.0f);
  getItemStateIconRect(r, &record, false);
  expectRect(r, 0.5f, 0.75f, 0.75f, 1.0f);
  getItemStateIconRect(r, nullptr, false);
  expectRect(r, 0.75f, 0.75f, 1.0f, 1.0f);
  // Items: marked by the item database.
  getItemIconRect(r, 103, false);  // category 2, marked
  expectRect(r, 0.5f, 0.5f, 0.75f, 0.75f);
  getItemIconRect(r, 104, true);  // category 3, plain
  expectRect(r, 0.0f, 0.25f, 0.25f, 0.5f);
  // Both items below end in the last cell for different reasons: 200 is no install skill, while
  // 106 is one but its category 7 has no icon.
  getItemIconRect(r, 200, false);
  expectRect(r, 0.75f, 0.75f, 1.0f, 1.0f);
  getItemIconRect(r, 106, false);
  expectRect(r, 0.75f, 0.75f, 1.0f, 1.0f);
  getItemIconGridRect(r, 109);  // index 9 of 4 x 8
  expectRect(r, 0.25f, 0.25f, 0.5f, 0.375f);
  setInstallSkillData(&saved);
}

}  // namespace
}  // namespace vask
