/*
 * Decides where UTF-16 text may break, using character classes and a sorted punctuation table.
 * canBreakBefore judges the gap between two neighbouring characters: it refuses the blank and
 * quote cases first, then wants a reason to break, and last asks the table. cannotBeginLine and
 * cannotEndLine both reach the table through findLineBreakEntry. skipLineStartBlanks finds where
 * the text of a new line starts.
 */
#include "engine/text/d2a_line_break.h"

namespace ovn {

// Columns are the code unit, cannotBegin and cannotEnd. Rows must stay in ascending order, or the
// binary search can miss them.
const LineBreakEntry lineBreakTable[] = {
    {0x0021, 1, 0}, {0x0024, 0, 1}, {0x0025, 1, 0}, {0x0027, 1, 1},
    {0x0028, 0, 1}, {0x0029, 1, 0}, {0x002E, 1, 1}, {0x002F, 1, 1},
    {0x003A, 1, 0}, {0x003B, 1, 0}, {0x003F, 1, 0}, {0x005B, 0, 1},
    {0x005C, 0, 1}, {0x005D, 1, 0}, {0x007B, 0, 1}, {0x007D, 1, 0},
    {0x00A2, 1, 0}, {0x00A3, 0, 1}, {0x00A5, 0, 1}, {0x00A7, 0, 1},
    {0x00A8, 1, 0}, {0x00A9, 1, 0}, {0x00AE, 1, 0}, {0x00B0, 1, 0},
    {0x00B7, 1, 0}, {0x02C7, 1, 0}, {0x02C9, 1, 0}, {0x2013, 1, 0},
    {0x2014, 1, 0}, {0x2015, 1, 0}, {0x2016, 1, 0}, {0x2018, 0, 1},
    {0x2019, 1, 0}, {0x201C, 0, 1}, {0x201D, 1, 0}, {0x2025, 1, 0},
    {0x2026, 1, 0}, {0x2027, 1, 0}, {0x2032, 1, 0}, {0x2033, 1, 0},
    {0x2035, 0, 1}, {0x2103, 1, 0}, {0x2122, 1, 0}, {0x2236, 1, 0},
    {0x2574, 1, 0}, {0x266F, 0, 1}, {0x3001, 1, 0}, {0x3002, 1, 0},
    {0x3003, 1, 0}, {0x3005, 1, 0}, {0x3008, 0, 1}, {0x3009, 1, 0},
    {0x300A, 0, 1}, {0x300B, 1, 0}, {0x300C, 0, 1}, {0x300D, 1, 0},
    {0x300E, 0, 1}, {0x300F, 1, 0}, {0x3010, 0, 1}, {0x3011, 1, 0},
    {0x3012, 0, 1}, {0x3014, 0, 1}, {0x3015, 1, 0}, {0x3016, 0, 1},
    {0x3017, 1, 0}, {0x301D, 0, 1}, {0x301E, 1, 0}, {0x301F, 1, 0},
    {0x3041, 1, 0}, {0x3043, 1, 0}, {0x3045, 1, 0}, {0x3047, 1, 0},
    {0x3049, 1, 0}, {0x3063, 1, 0}, {0x3083, 1, 0}, {0x3085, 1, 0},
    {0x3087, 1, 0}, {0x308E, 1, 0}, {0x3099, 1, 0}, {0x309A, 1, 0},
    {0x309B, 1, 0}, {0x309C, 1, 0}, {0x309D, 1, 0}, {0x309E, 1, 0},
    {0x30A1, 1, 0}, {0x30A3, 1, 0}, {0x30A5, 1, 0}, {0x30A7, 1, 0},
    {0x30A9, 1, 0}, {0x30C3, 1, 0}, {0x30E3, 1, 0}, {0x30E5, 1, 0},
    {0x30E7, 1, 0}, {0x30EE, 1, 0}, {0x30F5, 1, 0}, {0x30F6, 1, 0},
    {0x30FB, 1, 0}, {0x30FC, 1, 0}, {0x30FD, 1, 0}, {0x30FE, 1, 0},
    {0xFE50, 1, 0}, {0xFE51, 1, 0}, {0xFE52, 1, 0}, {0xFE54, 1, 0},
    {0xFE55, 1, 0}, {0xFE56, 1, 0}, {0xFE57, 1, 0}, {0xFE59, 0, 1},
    {0xFE5A, 1, 0}, {0xFE5B, 0, 1}, {0xFE5C, 1, 0}, {0xFE5D, 0, 1},
    {0xFE5E, 1, 0}, {0xFF01, 1, 0}, {0xFF02, 1, 0}, {0xFF04, 0, 1},
    {0xFF05, 1, 0}, {0xFF07, 1, 0}, {0xFF08, 0, 1}, {0xFF09, 1, 0},
    {0xFF0C, 1, 0}, {0xFF0E, 1, 0}, {0xFF1A, 1, 0}, {0xFF1B, 1, 0},
    {0xFF1F, 1, 0}, {0xFF20, 0, 1}, {0xFF3B, 0, 1}, {0xFF3D, 1, 0},
    {0xFF40, 1, 0}, {0xFF5B, 0, 1}, {0xFF5C, 1, 0}, {0xFF5D, 1, 0},
    {0xFF5E, 1, 0}, {0xFFE0, 1, 1}, {0xFFE1, 0, 1}, {0xFFE5, 0, 1},
    {0xFFE6, 0, 1},
};
const std::uint32_t lineBreakTableSize = sizeof(lineBreakTable) / sizeof(lineBreakTable[0]);

// Carriage return counts as a blank, so skipLineStartBlanks passes a CR LF pair as one line end.
bool isBreakBlank(char16_t c) { return c == 0x0009 || c == 0x000D || c == 0x0020 || c == 0x3000; }

// U+3000 is both wide and a blank, so canBreakBefore may see it in either role.
bool isWideChar(char16_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3000 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFDC);
}

bool isLineFeed(char16_t c) { return c == 0x000A; }

bool isHangingPunctuation(char16_t c) { return c == 0x002E || c == 0x3001 || c == 0x3002; }

// The loop ends with low at the first row whose code is not below c. For U+0022 that is row 1
// (U+0024), so the result is null. Past the last row low equals the size, which is tested before
// the row is read.
const LineBreakEntry* findLineBreakEntry(char16_t c) {
  std::uint32_t low = 0;
  std::uint32_t high = lineBreakTableSize;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (lineBreakTable[mid].code < c) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low < lineBreakTableSize && lineBreakTable[low].code == c ? &lineBreakTable[low] : nullptr;
}

bool cannotBeginLine(char16_t c) {
  const LineBreakEntry* entry = findLineBreakEntry(c);
  return entry && entry->cannotBegin;
}

bool cannotEndLine(char16_t c) {
  const LineBreakEntry* entry = findLineBreakEntry(c);
  return entry && entry->cannotEnd;
}

bool canBreakBefore(const char16_t* position, const char16_t* lineStart, bool breakBeforeBlank) {
  // At lineStart itself, position[-1] would lie before the line.
  if (!position || !lineStart || position <= lineStart) return false;
  const char16_t c = position[0];
  const char16_t prev = position[-1];
  // The character after c; none past the text's end.
  const char16_t next = c ? position[1] : 0;
  // If the blanks were skipped after such a break, the forbidden character would begin the line,
  // as with a blank before U+0029.
  if (isBreakBlank(c) && cannotBeginLine(next)) return false;
  // A quote after a blank opens a quotation and stays with the word behind it. The distance test
  // keeps position[-2] inside the line.
  if (position - lineStart >= 2 && isBreakBlank(position[-2]) && prev == u'"' && !isBreakBlank(c)) return false;
  // A quote after a non-blank and before a blank closes a quotation and stays with its word.
  if (!isBreakBlank(prev) && c == u'"' && isBreakBlank(next)) return false;
  // True when a blank already gives the reason to break, leaving just the table to ask. In "ab cd"
  // that is index 2 with breakBeforeBlank and index 3 without it.
  bool tableOnly = false;
  if (breakBeforeBlank) {
    tableOnly = isBreakBlank(c);
  } else {
    if (isBreakBlank(c)) return false;
    tableOnly = isBreakBlank(prev);
  }
  // Without a blank, "a-b" may break before b because of the hyphen, while "ab" may not.
  if (!tableOnly && !isWideChar(c) && !isWideChar(prev) && prev != u'-') return false;
  return !cannotBeginLine(c) && !cannotEndLine(prev);
}

const char16_t* skipLineStartBlanks(const char16_t* position) {
  if (!position) return nullptr;
  while (isBreakBlank(*position)) ++position;
  // One line feed is consumed, so in two feeds in a row the second remains and can still make an
  // empty line.
  if (isLineFeed(*position)) ++position;
  return position;
}

}  // namespace ovn
