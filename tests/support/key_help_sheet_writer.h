#pragma once
// The sample tree's key-help picture ("ui_com_keyhelp_win_00_00.dds", the
// text database's button sheet): 16 x 16 cells of kKeyHelpCellTexels
// texels. Each cell a key glyph names (game/ui/key_help_glyphs.cpp: the
// keyboard's scan codes, the mouse buttons, the pads' buttons and
// directions, the two sticks, the cell shown for a key without a glyph)
// holds a light key cap with the key's name stamped on it in the pixel
// font, every name at one size, so that a key help reads which key to press
// (the HID pad's face buttons carry their shapes: a circle, a cross, a
// triangle and a square); every other cell is clear.

#include <cstdint>
#include <string>

#include "tests/support/dds_writer.h"

namespace ovn::test {

inline constexpr std::uint32_t kKeyHelpCells = 16;
inline constexpr std::uint32_t kKeyHelpCellTexels = 64;
// The texels of a pixel of the names on the caps: one height for every
// cap, so that "Up" is written as tall as "Enter"; a name wider than the
// cap's fill less kKeyHelpLabelMargin at either side (four characters and
// more) is squeezed across to fit it.
inline constexpr std::uint32_t kKeyHelpPixel = 2;
// The clear texels at either side of a cap. A text's key glyph draws its
// cell half again as wide as the text's size, over a run only a quarter
// wider (two glyphs side by side overlap by a quarter of the size), so the
// cap takes the middle 1.25 / 1.5 of its cell's width: side by side, two
// caps stand apart.
inline constexpr std::uint32_t kKeyHelpCapSide = 6;
// The texels of fill a name leaves at either side inside the cap's border,
// so that no name runs into the border.
inline constexpr std::uint32_t kKeyHelpLabelMargin = 3;

// The name on the cap of cell (column, row); empty for a clear cell and for
// a cap that carries a shape.
std::string keyHelpCellLabel(std::uint32_t column, std::uint32_t row);
DdsFile makeKeyHelpSheetDds();

}  // namespace ovn::test
