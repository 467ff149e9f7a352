#include "tests/support/key_help_sheet_writer.h"

#include <algorithm>
#include <cmath>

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
    // The last mouse buttons, the HID pad's four face buttons (drawn as
    // their shapes, kShapes), the pads' directions (the cells their tables
    // give the d-pad's up, down, left and right buttons), the HID pad's
    // touch pad and Options.
    {"M3", "M4", "M5", "M6", "M7", "M8", "", "", "", "", "Up", "Down", "Left", "Right", "Touch", "Opt"},
    // The HID pad's shoulder buttons, the sticks and their presses, then
    // the XInput pad's buttons.
    {"L1", "R1", "L2", "R2", "LS", "RS", "LSB", "RSB", "B", "X", "A", "Y", "Start", "Back", "LB", "RB"},
    {"LT", "RT", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "?", ""},
};

// The HID pad's face buttons, on row 6: Circle, Cross, Triangle, Square.
enum class Shape { kNone, kCircle, kCross, kTriangle, kSquare };
Shape shapeOf(std::uint32_t column, std::uint32_t row) {
  if (row != 6 || column < 6 || column > 9) return Shape::kNone;
  constexpr Shape kShapes[4] = {Shape::kCircle, Shape::kCross, Shape::kTriangle, Shape::kSquare};
  return kShapes[column - 6];
}

// Whether the shape's outline covers the texel (x, y), measured from the
// cap's centre in texels: each outline 4 texels wide within 20 of it.
bool shapeInk(Shape shape, float x, float y) {
  constexpr float kReach = 18.0f;
  constexpr float kStroke = 4.0f;
  const float ax = std::fabs(x), ay = std::fabs(y);
  switch (shape) {
    case Shape::kCircle: {
      const float r = std::sqrt(x * x + y * y);
      return r <= kReach && r >= kReach - kStroke;
    }
    case Shape::kCross:
      return ax <= kReach && ay <= kReach && std::fabs(ax - ay) <= kStroke * 0.75f;
    case Shape::kSquare:
      return ax <= kReach - 2.0f && ay <= kReach - 2.0f && (ax >= kReach - 2.0f - kStroke || ay >= kReach - 2.0f - kStroke);
    case Shape::kTriangle: {
      // Apex up, base at y = +12; inside the three edges, not deeper than
      // the stroke from any of them.
      const float top = -kReach, base = 12.0f;
      if (y < top || y > base) return false;
      const float halfWidth = (y - top) * 0.6f;
      if (ax > halfWidth) return false;
      const float fromSide = (halfWidth - ax) / 1.17f;  // the slanted edges' distance
      return base - y <= kStroke || fromSide <= kStroke;
    }
    case Shape::kNone: break;
  }
  return false;
}

constexpr std::uint8_t kCapBorder[4] = {40, 44, 56, 255};
constexpr std::uint8_t kCapFill[4] = {226, 230, 238, 255};
constexpr std::uint8_t kCapInk[4] = {18, 22, 34, 255};

// Stamps label on the cap: pixels of kKeyHelpPixel texels high, its
// capitals' height centred on the cell whose top is cellTop, the whole
// label centred between left and right. A label wider than that room is
// squeezed across to fit it, each texel taking the share of its width the
// label's ink covers (the ink's colour over the cap's fill by that share).
void stampLabel(DdsFile& sheet, std::uint32_t left, std::uint32_t right, std::uint32_t cellTop, const std::string& label) {
  const float natural = static_cast<float>(pixelTextWidth(label, kKeyHelpPixel));
  const float room = static_cast<float>(right - left);
  const float width = std::min(natural, room);
  const float squeeze = width / natural;
  const float start = static_cast<float>(left) + (room - width) / 2.0f;
  const std::uint32_t top = cellTop + (kKeyHelpCellTexels - kPixelGlyphAscent * kKeyHelpPixel) / 2;
  constexpr int kSamples = 8;
  constexpr int kAdvance = kPixelGlyphColumns + 1;
  for (std::uint32_t ty = 0; ty < kPixelGlyphRows * kKeyHelpPixel; ++ty) {
    const int row = static_cast<int>(ty / kKeyHelpPixel);
    for (auto tx = static_cast<std::uint32_t>(start); tx < static_cast<std::uint32_t>(std::ceil(start + width)); ++tx) {
      int ink = 0;
      for (int sample = 0; sample < kSamples; ++sample) {
        const float x = (static_cast<float>(tx) + (static_cast<float>(sample) + 0.5f) / kSamples - start) / squeeze;
        if (x < 0.0f || x >= natural) continue;
        const int column = static_cast<int>(x) / static_cast<int>(kKeyHelpPixel);
        const std::size_t character = static_cast<std::size_t>(column / kAdvance);
        if (character < label.size() && pixelGlyphInk(label[character], column % kAdvance, row)) ++ink;
      }
      if (ink == 0) continue;
      std::uint8_t* texel = sheet.pixels.data() + 4 * (std::size_t{top + ty} * sheet.width + tx);
      for (int c = 0; c < 4; ++c) {
        texel[c] = static_cast<std::uint8_t>((kCapFill[c] * (kSamples - ink) + kCapInk[c] * ink) / kSamples);
      }
    }
  }
}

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
      const Shape shape = shapeOf(column, row);
      if (label.empty() && shape == Shape::kNone) continue;
      const std::uint32_t x = column * kKeyHelpCellTexels;
      const std::uint32_t y = row * kKeyHelpCellTexels;
      const std::uint32_t end = kKeyHelpCellTexels - kMargin;
      const std::uint32_t sideEnd = kKeyHelpCellTexels - kKeyHelpCapSide;
      fill(sheet, x + kKeyHelpCapSide, y + kMargin, x + sideEnd, y + end, kCapBorder);
      fill(sheet, x + kKeyHelpCapSide + kBorder, y + kMargin + kBorder, x + sideEnd - kBorder, y + end - kBorder,
           kCapFill);
      if (shape != Shape::kNone) {
        const float centre = static_cast<float>(kKeyHelpCellTexels) / 2.0f;
        for (std::uint32_t ty = 0; ty < kKeyHelpCellTexels; ++ty) {
          for (std::uint32_t tx = 0; tx < kKeyHelpCellTexels; ++tx) {
            if (!shapeInk(shape, static_cast<float>(tx) + 0.5f - centre, static_cast<float>(ty) + 0.5f - centre)) continue;
            std::copy(kCapInk, kCapInk + 4, sheet.pixels.begin() + 4 * (std::size_t{y + ty} * sheet.width + x + tx));
          }
        }
        continue;
      }
      // Every cap's name in pixels of one height, inside the cap's fill
      // with its margin at either side.
      stampLabel(sheet, x + kKeyHelpCapSide + kBorder + kKeyHelpLabelMargin,
                 x + sideEnd - kBorder - kKeyHelpLabelMargin, y, label);
    }
  }
  return sheet;
}

}  // namespace ovn::test
