#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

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
  for (const PageNumber& page : kPageNumbers) {
    if (page.pageId != pageId) continue;
    for (int i = 0; i < 4; ++i) number.level[i] = page.level[i];
    break;
  }
  return number;
}

void getDigitUvRect(float out[4], std::int32_t digit) {
  if (!out) return;
  std::int32_t n = digit % 10;
  if (n < 0) n = -n;
  out[0] = static_cast<float>(n) * 0.1f;
  out[1] = 0.0f;
  out[2] = static_cast<float>(n + 1) * 0.1f;
  out[3] = 1.0f;
}

void getGridCellUv(float out[4], std::int32_t cell, std::int32_t columns, std::int32_t rows) {
  if (!out || columns < 1 || rows < 1 || cell < 0) return;
  const float column = static_cast<float>(cell % columns);
  const float row = static_cast<float>(cell / columns);
  out[0] = column / static_cast<float>(columns);
  out[1] = row / static_cast<float>(rows);
  out[2] = (column + 1.0f) / static_cast<float>(columns);
  out[3] = (row + 1.0f) / static_cast<float>(rows);
}

}  // namespace vask
