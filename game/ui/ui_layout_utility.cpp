/*
 * Answers questions about menu pages and sprite sheets from fixed tables and arithmetic. Page ids
 * are matched against lists and ranges written out in the functions, with a default for ids that
 * match nothing. The rectangle functions fill a caller's array of four floats and return early on
 * a null pointer. The item icon functions turn an item or record into a category and a state
 * column with the help of installSkillData(), then share one cell lookup.
 */
#include "game/ui/ui_layout_utility.h"

#include <initializer_list>

#include "game/ui/install_skill_data.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

// Unused levels must be written as -1, because 0 is a real level: page 69 is 6-1-0-1.
struct PageNumber {
  std::int32_t pageId;
  std::int32_t level[4];
};

// The menu pages that have a number, by page id.
constexpr PageNumber kPageNumbers[] = {
    {1, {0, 5, -1, -1}},  {3, {4, 1, -1, -1}},  {5, {8, 1, -1, -1}},  {6, {1, 2, 1, -1}},   {7, {1, 2, -1, -1}},
    {8, {8, 2, -1, -1}},  {9, {8, 3, -1, -1}},  {10, {8, 4, -1, -1}}, {11, {8, 5, -1, -1}}, {13, {8, 6, -1, -1}},
    {14, {8, 7, -1, -1}}, {15, {8, 2, 1, -1}},  {16, {8, 2, 2, -1}},  {17, {8, 2, 3, -1}},  {18, {8, 2, 4, -1}},
    {21, {2, 1, -1, -1}}, {22, {2, 1, 1, -1}},  {23, {2, 1, 1, 1}},   {24, {2, 1, 1, 2}},   {25, {2, 1, 1, 3}},
    {26, {2, 1, 2, -1}},  {27, {2, 1, 3, -1}},  {28, {2, 1, 3, 1}},   {29, {2, 1, 3, 2}},   {30, {2, 1, 3, 3}},
    {31, {2, 2, -1, -1}}, {32, {2, 2, 1, -1}},  {33, {2, 2, 2, -1}},  {34, {2, 2, 3, -1}},  {35, {2, 3, -1, -1}},
    {36, {2, 3, 1, -1}},  {37, {2, 3, 2, -1}},  {38, {2, 9, -1, -1}}, {40, {9, 1, -1, -1}}, {41, {9, 2, -1, -1}},
    {42, {9, 6, -1, -1}}, {43, {9, 3, -1, -1}}, {46, {9, 4, -1, -1}}, {47, {9, 5, -1, -1}}, {48, {9, 8, -1, -1}},
    {49, {9, 7, -1, -1}}, {50, {9, 9, -1, -1}}, {52, {0, 2, 1, -1}},  {53, {0, 2, 1, -1}},  {55, {3, 1, -1, -1}},
    {56, {3, 3, -1, -1}}, {57, {3, 3, 1, -1}},  {58, {3, 3, 2, -1}},  {59, {3, 3, 3, -1}},  {60, {3, 4, -1, -1}},
    {61, {3, 5, -1, -1}}, {62, {3, 6, -1, -1}}, {64, {5, 1, -1, -1}}, {65, {5, 4, -1, -1}}, {66, {5, 5, -1, -1}},
    {67, {5, 5, 1, -1}},  {68, {6, 1, -1, -1}}, {69, {6, 1, 0, 1}},   {70, {6, 1, 0, 2}},   {71, {7, 5, -1, -1}},
    {72, {6, 2, -1, -1}}, {73, {6, 3, -1, -1}}, {74, {6, 4, -1, -1}}, {75, {6, 5, -1, -1}}, {76, {6, 6, -1, -1}},
    {77, {6, 6, 1, -1}},
};

}  // namespace

MenuNumber menuIdToNumber(std::int32_t pageId) {
  MenuNumber number;
  // The first match wins; without one the number keeps its initial -1 levels. Page 23 gives 2, 1,
  // 1, 1, and pages 52 and 53 share 0, 2, 1.
  for (const PageNumber& page : kPageNumbers) {
    if (page.pageId != pageId) continue;
    for (int i = 0; i < 4; ++i) number.level[i] = page.level[i];
    break;
  }
  return number;
}

void getDigitUvRect(float out[4], std::int32_t digit) {
  if (!out) return;
  // In C++ the remainder keeps the sign of the dividend: -27 gives -7, then 7, so u is 0.7 to 0.8.
  // Negating after the remainder also avoids overflow for the lowest int.
  std::int32_t n = digit % 10;
  if (n < 0) n = -n;
  out[0] = static_cast<float>(n) * 0.1f;
  out[1] = 0.0f;
  out[2] = static_cast<float>(n + 1) * 0.1f;
  out[3] = 1.0f;
}

std::int32_t getGridCellUv(float out[4], std::int32_t cell, std::int32_t columns, std::int32_t rows) {
  if (!out || columns < 1 || rows < 1 || cell < 0) return -1;
  // Cell 13 of a 4 x 8 sheet is column 1, row 3: u 0.25 to 0.5, v 0.375 to 0.5. There is no upper
  // check, so cell 32 yields row 8 and v from 1.0.
  const std::int32_t rowIndex = cell / columns;
  const float column = static_cast<float>(cell % columns);
  const float row = static_cast<float>(rowIndex);
  out[0] = column / static_cast<float>(columns);
  out[1] = row / static_cast<float>(rows);
  out[2] = out[0] + 1.0f / static_cast<float>(columns);
  out[3] = out[1] + 1.0f / static_cast<float>(rows);
  return rowIndex;
}

void getDigitRowRect(float out[4], std::int32_t value, std::int32_t row, std::int32_t rows) {
  if (!out || rows < 1) return;
  // Supplies u and a full-height v; the v values are replaced below, so this call has to come
  // first.
  getDigitUvRect(out, value);
  out[1] = static_cast<float>(row) / static_cast<float>(rows);
  out[3] = static_cast<float>(row + 1) / static_cast<float>(rows);
}

void getEmptyRect(float out[4]) {
  if (!out) return;
  out[0] = out[1] = out[2] = out[3] = 0.0f;
}

namespace {

// Does no null test; callers check out first.
void setRect(float out[4], float u0, float v0, float u1, float v1) {
  out[0] = u0;
  out[1] = v0;
  out[2] = u1;
  out[3] = v1;
}

bool isOneOf(std::int32_t id, std::initializer_list<std::int32_t> ids) {
  for (const std::int32_t i : ids) {
    if (i == id) return true;
  }
  return false;
}

bool layoutUtilityInRange(std::int32_t id, std::int32_t low, std::int32_t high) { return id >= low && id <= high; }

}  // namespace

void getHalfAtlasRect(float out[4], std::int32_t kind) {
  if (!out) return;
  switch (kind) {
    case 0: setRect(out, 0.0f, 0.0f, 0.5f, 0.5f); break;
    case 1: setRect(out, 0.5f, 0.0f, 1.0f, 0.5f); break;
    case 2: setRect(out, 0.0f, 0.5f, 0.5f, 1.0f); break;
    default: getEmptyRect(out); break;
  }
}

void getQuarterStripRect(float out[4], std::int32_t kind) {
  if (!out) return;
  // Kinds are not in column order, and the third column, u 0.5 to 0.75, has no kind.
  switch (kind) {
    case 1: setRect(out, 0.0f, 0.0f, 0.25f, 1.0f); break;
    case 3: setRect(out, 0.25f, 0.0f, 0.5f, 1.0f); break;
    case 2: setRect(out, 0.75f, 0.0f, 1.0f, 1.0f); break;
    default: getEmptyRect(out); break;
  }
}

namespace {

// State columns of the item icon atlas.
enum ItemIconColumn : std::int32_t { kIconPlain = 0, kIconAlternative = 1, kIconMarked = 2 };

void setAtlasCell(float out[4], std::int32_t column, std::int32_t row) {
  const float u = static_cast<float>(column) * 0.25f;
  const float v = static_cast<float>(row) * 0.25f;
  setRect(out, u, v, u + 0.25f, v + 0.25f);
}

// Rows count down from category 4, while category 0 uses the state as its row in the fourth
// column. Category 3 marked is column 2, row 1: {0.5, 0.25, 0.75, 0.5}; category 0 marked is
// column 3, row 2.
void setItemIconCell(float out[4], std::int32_t category, std::int32_t column) {
  if (!out) return;
  if (category >= 1 && category <= 4) {
    setAtlasCell(out, column, 4 - category);
  } else if (category == 0) {
    setAtlasCell(out, 3, column);
  } else {
    setAtlasCell(out, 3, 3);
  }
}

// An unmarked item looks plain even when alternative is set.
std::int32_t stateColumn(bool marked, bool alternative) {
  if (!marked) return kIconPlain;
  return alternative ? kIconAlternative : kIconMarked;
}

}  // namespace

void getItemIconRectPlain(float out[4], std::int32_t category) { setItemIconCell(out, category, kIconPlain); }

void getItemIconRectMarked(float out[4], std::int32_t category) { setItemIconCell(out, category, kIconMarked); }

void getItemIconRectAlternative(float out[4], std::int32_t category) {
  setItemIconCell(out, category, kIconAlternative);
}

void getItemStateIconRect(float out[4], const ItemIconSkillRecord* record, bool alternative) {
  if (!out) return;
  if (!record) {
    setAtlasCell(out, 3, 3);
    return;
  }
  bool marked = false;
  // The mark comes from the record's own flags here, not from the item data as in getItemIconRect.
  for (const bool flag : record->slotFlags) marked = marked || flag;
  setItemIconCell(out, installSkillData().getIconCategory(record->installSkillId), stateColumn(marked, alternative));
}

void getItemIconRect(float out[4], std::int32_t itemId, bool alternative) {
  if (!out) return;
  const InstallSkillData& data = installSkillData();
  if (!data.isInstallSkill(itemId)) {
    setAtlasCell(out, 3, 3);
    return;
  }
  setItemIconCell(out, data.getIconCategory(itemId), stateColumn(data.isItemMarked(itemId), alternative));
}

void getItemIconGridRect(float out[4], std::int32_t itemId) {
  // A negative icon index leaves out as it was, by the check in getGridCellUv.
  getGridCellUv(out, installSkillData().getItemIconIndex(itemId), 4, 8);
}

// Pages outside the two special cases get 4990. getMenuPageVignetteDepth builds on this value, so
// a change here moves the vignette too.
float getMenuPageHelpDepth(std::int32_t pageId) {
  if (isOneOf(pageId, {8, 32, 33})) return -4985.0f;
  if (pageId == 24) return 0.0f;
  return getUiDepth(16);
}

std::int32_t getMenuPageBackgroundKind(std::int32_t pageId) {
  // The bounds are needed because the last return gives kind 2 to whatever is left. Page 5 falls
  // through to 2, page 33 gives 3.
  if (pageId < 5 || pageId > 77) return 0;
  if (isOneOf(pageId, {6, 7, 12, 19, 20, 39, 44, 45, 59, 63, 69, 70}) || layoutUtilityInRange(pageId, 50, 54)) return 0;
  if (isOneOf(pageId, {8, 32, 33, 36})) return 3;
  if (isOneOf(pageId, {9, 10, 11, 13, 14, 17, 23, 24, 26, 28, 29, 30, 65, 71})) return 1;
  return 2;
}

// Does not look at the kind: page 6 has kind 0, yet gets 4900 here.
float getMenuPageBackgroundDepth(std::int32_t pageId) {
  if (isOneOf(pageId, {5, 9, 21, 22, 24, 27, 37, 64, 68}) || layoutUtilityInRange(pageId, 15, 18) ||
      layoutUtilityInRange(pageId, 72, 77)) {
    return -10.0f;
  }
  return 4900.0f;
}

std::int32_t getMenuPageLayer(std::int32_t pageId) {
  // The conditional operator binds more loosely than ||, so the three tests together choose 30;
  // pages 44 and 45 stay on 27.
  return layoutUtilityInRange(pageId, 40, 43) || layoutUtilityInRange(pageId, 46, 49) || pageId == 55 ? 30 : 27;
}

// Ids outside the page range, such as 78, also give true.
bool hasMenuPageVignette(std::int32_t pageId) { return !isOneOf(pageId, {0, 2, -1, -2}); }

// Gives 4991 for ordinary pages, -4984 for page 8 and 1 for page 24.
float getMenuPageVignetteDepth(std::int32_t pageId) { return getMenuPageHelpDepth(pageId) + 1.0f; }

std::int32_t getMenuPageVignetteLayer(std::int32_t) { return 27; }

std::int32_t getMenuPageTutorial(std::int32_t pageId) {
  static constexpr std::int32_t kTutorials[][2] = {{3, 70},  {21, 52}, {22, 59}, {23, 57}, {24, 58},
                                                   {26, 62}, {28, 63}, {29, 68}, {30, 64}, {31, 54},
                                                   {32, 56}, {35, 53}, {37, 55}};
  for (const auto& t : kTutorials) {
    if (t[0] == pageId) return t[1];
  }
  return -1;
}

}  // namespace vask
