#pragma once
// Small layout helpers of the menus and HUDs: the menu number of a menu
// page, and the UV rectangles of digit strips and grid sheets. A UV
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
// wide and high. Nothing for fewer than one column or row, or a negative
// cell.
void getGridCellUv(float out[4], std::int32_t cell, std::int32_t columns, std::int32_t rows);

}  // namespace vask
