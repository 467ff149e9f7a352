#include "tests/support/key_help_sheet_writer.h"

#include <algorithm>

#include "tests/support/pixel_font_writer.h"

namespace ovn::test {
namespace {

// The caps' names by row (nine rows are used), column by column.
const char* const kLabels[9][kKeyHelpCells] = {
    {"Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "1", "2", "3", "4", "5", "6"},
    {"7", "8", "9", "0", "-", "^", "Yen", "BS", "Enter", "Tab", "Q", "W", "E", "R", "T", "Y"},
    {"U", "I", "O", "P", "@", "[", "Caps", "A", "S", "D", "F", "G", "H", "J", "K", "L"},
    {";", ":", "]", "Shift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "\\", "Shift"},
    {"Ctrl", "Alt", "Space", "Alt", "Ctrl", "Ins", "Home", "PgUp", "Del", "End", "PgDn", "Up", "Left", "Down",
     "Right", "/"},
    {"*", "-", "+", ".", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "M1", "M2"},
    // The last mouse buttons, a pad's four face buttons, its directions and
    // two more of its buttons.
    {"M3", "M4", "M5", "M6", "M7", "M8", "3", "2", "4", "1", "Right", "Left", "Up", "Down", "10", "9"},
    // A pad's shoulder buttons, the sticks and their presses, then the
    // other pad's buttons.
    {"5", "6", "7", "8", "LS", "RS", "LSB", "RSB", "B", "X", "A", "Y", "Start", "Back", "LB", "RB"},
    {"LT", "RT", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "?", ""},
};

constexpr std::uint8_t kCapBorder[4] = {40, 44, 56, 255};
constexpr std::uint8_t kCapFill[4] = {226, 230, 238, 255};
constexpr std::uint8_t kCapInk[4] = {18, 22, 34, 255};

void fill(DdsFile& sheet, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
          const std::uint8_t (&colour)[4]) {
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      std::copy(colour, colour + 4, sheet.pixels.begin() + 4 * (std::size_t{y} * sheet.width + x));
    }
  }
}

}  // namespace

std::string keyHelpCellLabel(std::uint32_t column, std::uint32_t row) {
  if (column >= kKeyHelpCells || row >= std::size(kLabels)) return "";
  return kLabels[row][column];
}

DdsFile makeKeyHelpSheetDds() {
  constexpr std::uint32_t kSide = kKeyHelpCells * kKeyHelpCellTexels;
  constexpr std::uint32_t kMargin = 1;
  constexpr std::uint32_t kBorder = 2;
  DdsFile sheet = makeDds2D(kSide, kSide, 1, 28);
  std::fill(sheet.pixels.begin(), sheet.pixels.end(), std::uint8_t{0});
  for (std::uint32_t row = 0; row < kKeyHelpCells; ++row) {
    for (std::uint32_t column = 0; column < kKeyHelpCells; ++column) {
      const std::string label = keyHelpCellLabel(column, row);
      if (label.empty()) continue;
      const std::uint32_t x = column * kKeyHelpCellTexels;
      const std::uint32_t y = row * kKeyHelpCellTexels;
      const std::uint32_t end = kKeyHelpCellTexels - kMargin;
      fill(sheet, x + kMargin, y + kMargin, x + end, y + end, kCapBorder);
      fill(sheet, x + kMargin + kBorder, y + kMargin + kBorder, x + end - kBorder, y + end - kBorder, kCapFill);
      // Every cap's name in pixels of one size, its capitals' height
      // centred on the cap.
      const auto left = static_cast<std::int32_t>(x + (kKeyHelpCellTexels - pixelTextWidth(label, kKeyHelpPixel)) / 2);
      const auto top = static_cast<std::int32_t>(y + (kKeyHelpCellTexels - kPixelGlyphAscent * kKeyHelpPixel) / 2);
      stampPixelText(sheet, left, top, kKeyHelpPixel, label, kCapInk);
    }
  }
  return sheet;
}

}  // namespace ovn::test
