#pragma once
// The rules by which UTF-16 message text may break into lines: blanks, a
// double quote used as an opening or closing quote, wide (East Asian)
// characters, a hyphen, and a table of punctuation that may not begin or
// may not end a line. Plain functions over code units; no state, any
// thread.
//
// Blanks: U+0009, U+000D, U+0020, U+3000 (a line feed is not one). Wide:
// U+1100-U+11FF, U+3000-U+D7AF, U+F900-U+FAFF, U+FF00-U+FFDC. Hanging
// punctuation, which may stand past the right edge of a line: U+002E,
// U+3001, U+3002.

#include <cstdint>

namespace ovn {

// One row of the line-break table: a code unit and its two flags.
struct LineBreakEntry {
  char16_t code;
  std::uint8_t cannotBegin;
  std::uint8_t cannotEnd;
};

// The 137 rows, sorted by code unit.
extern const LineBreakEntry lineBreakTable[];
extern const std::uint32_t lineBreakTableSize;

bool isBreakBlank(char16_t c);
bool isWideChar(char16_t c);
bool isLineFeed(char16_t c);
bool isHangingPunctuation(char16_t c);
// Binary search of the table; null for a code unit without a row.
const LineBreakEntry* findLineBreakEntry(char16_t c);
bool cannotBeginLine(char16_t c);
bool cannotEndLine(char16_t c);

// Whether a line may break so that the character at position begins the
// next line. position and lineStart point into one NUL-terminated text,
// lineStart at or before position. With breakBeforeBlank a Latin line
// breaks in front of a blank, without it just after one; a word is split
// only after a hyphen; wide text breaks between any two characters the
// table allows. False for a null position or lineStart.
bool canBreakBefore(const char16_t* position, const char16_t* lineStart, bool breakBeforeBlank);
// The first position at or after position that is not a blank, moved past
// one line feed when one stands there; null stays null.
const char16_t* skipLineStartBlanks(const char16_t* position);

}  // namespace ovn
