#pragma once
// Small layout helpers of the menus and HUDs: the menu number of a menu
// page and its display settings, and the UV rectangles of digit strips,
// grid sheets and small atlases. A UV
// rectangle is {left u, top v, right u, bottom v}.
//
// Pure functions; any thread.

#include <cstdint>

namespace vask {

// The four levels (a, b, c, d) of a menu page's number ("2-1-3" is 2, 1, 3,
// -1): levels the number does not use are -1, and all four are -1 for a
// page id without a number.
struct MenuNumber {
  std::int32_t level[4] = {-1, -1, -1, -1};
};
MenuNumber menuIdToNumber(std::int32_t pageId);

// Digit (value mod 10, 0 to 9 also for negative values) of a strip of ten:
// u from n / 10 to (n + 1) / 10, v from 0 to 1.
void getDigitUvRect(float out[4], std::int32_t digit);

// Cell of a sheet of columns x rows cells, counted row by row: u from
// (cell mod columns) / columns, v from (cell div columns) / rows, one cell
// wide and high; the cell's row. Nothing (and -1) for fewer than one
// column or row, or a negative cell.
std::int32_t getGridCellUv(float out[4], std::int32_t cell, std::int32_t columns, std::int32_t rows);
// The digit (value mod 10) of a strip of ten in row of rows.
void getDigitRowRect(float out[4], std::int32_t value, std::int32_t row, std::int32_t rows);
// Kind 0, 1, 2: the top-left, top-right and bottom-left cells of a 2 x 2
// atlas; the empty rectangle otherwise.
void getHalfAtlasRect(float out[4], std::int32_t kind);
// Kind 1, 3, 2: the first, second and fourth quarter-width column of a
// strip; the empty rectangle otherwise.
void getQuarterStripRect(float out[4], std::int32_t kind);
void getEmptyRect(float out[4]);

// The item icon atlas, 4 x 4 cells of 0.25: three state columns (0 plain,
// 1 marked in the alternative look, 2 marked) hold the install-skill
// categories 4 to 1 in rows 0 to 3; category 0 sits in column 3, row 0
// (plain), 1 (alternative) or 2 (marked). Without a record, or for a
// category outside 0 to 4, the cell (3, 3).
//
// The category, icon index and mark come from installSkillData().
void getItemIconRectPlain(float out[4], std::int32_t category);
void getItemIconRectMarked(float out[4], std::int32_t category);
void getItemIconRectAlternative(float out[4], std::int32_t category);
// A copy of an install skill in a hero's record: the skill and the four
// slot flags of the record.
struct ItemIconSkillRecord {
  std::int32_t installSkillId = 0;
  bool slotFlags[4] = {};
};
// The record's skill's cell, marked when any slot flag is set (column 1
// when alternative, else 2); null: the cell (3, 3).
void getItemStateIconRect(float out[4], const ItemIconSkillRecord* record, bool alternative);
// The item's cell, marked when the item database marks the item; an item
// that is no install skill: the cell (3, 3).
void getItemIconRect(float out[4], std::int32_t itemId, bool alternative);
// The item's icon index as a cell of a sheet of 4 columns and 8 rows.
void getItemIconGridRect(float out[4], std::int32_t itemId);

// The display settings of a menu page (page ids 0 to 77): the help bar's
// depth, the background's kind (0 none, 1 to 3), depth and render layer,
// the vignette (shown, depth, layer) and the tutorial of the page (-1 for
// none).
float getMenuPageHelpDepth(std::int32_t pageId);
std::int32_t getMenuPageBackgroundKind(std::int32_t pageId);
float getMenuPageBackgroundDepth(std::int32_t pageId);
std::int32_t getMenuPageLayer(std::int32_t pageId);
bool hasMenuPageVignette(std::int32_t pageId);
float getMenuPageVignetteDepth(std::int32_t pageId);
std::int32_t getMenuPageVignetteLayer(std::int32_t pageId);
std::int32_t getMenuPageTutorial(std::int32_t pageId);

}  // namespace vask
