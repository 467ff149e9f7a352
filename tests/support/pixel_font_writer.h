#pragma once
// The sample tree's own bitmap font: the printable ASCII characters
// (U+0020 to U+007E) drawn on a grid of 5 x 9 pixels (7 rows above the
// baseline, 2 below it for descenders), each pixel a square of texels.
//
// It serves two ends: font 0's glyph file and sheet (the texts the debug
// tools and bitmap-font layouts draw), and names and captions stamped into
// the tree's pictures (the logos, the title's logo), so that what the game
// shows of them can be read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/dds_writer.h"
#include "tests/support/glyph_file_writer.h"

namespace ovn::test {

inline constexpr int kPixelGlyphColumns = 5;
inline constexpr int kPixelGlyphRows = 9;
// The pixel rows above the baseline (the capitals' height).
inline constexpr int kPixelGlyphAscent = 7;

// Whether pixel (column, row) of the glyph of code is ink; false outside
// the glyph and for codes the font lacks.
bool pixelGlyphInk(char code, int column, int row);

// Font 0 of the sample tree: a 16 x 6 grid of square cells of cell texels
// (the sheet is 16 cells wide and 8 high), each glyph's pixels pixel texels
// square, its ink from the cell's second texel column and centred in the
// cell's height; every glyph advances half a cell (bearing, ink, right
// bearing), so that a text of n characters drawn at size s is n * s / 2
// wide. emSize = nominalSize = cellSize = cell, version 0x1005. Half a
// cell must hold a glyph's ink: cell >= 10 * pixel.
GlyFile pixelGlyphFont(std::uint16_t cell, std::uint16_t pixel);
// Its sheet in format 28 (RGBA8, one level): white ink on clear texels.
DdsFile pixelGlyphSheet(std::uint16_t cell, std::uint16_t pixel);

// Width in texels of text stamped with pixel-texel pixels (each character
// advances 6 pixels; the last one's gap is not counted).
std::uint32_t pixelTextWidth(std::string_view text, std::uint32_t pixel);
// Stamps text into an RGBA8 picture (format 28, level 0) with its top-left
// at (x, y), each pixel pixel x pixel texels of colour (bytes R, G, B, A);
// texels outside the picture and characters the font lacks are skipped.
void stampPixelText(DdsFile& picture, std::int32_t x, std::int32_t y, std::uint32_t pixel, std::string_view text,
                    const std::uint8_t (&colour)[4]);

// A caption picture in format 28 (RGBA8, one level), width x height: fill
// inside a frame one texel wide of the ink's colour, and lines of text in
// ink, each centred, pixel-texel pixels, one glyph and two pixels apart,
// the block centred in the height.
DdsFile makeCaptionDds(std::uint32_t width, std::uint32_t height, const std::vector<std::string>& lines,
                       std::uint32_t pixel, const std::uint8_t (&fill)[4], const std::uint8_t (&ink)[4]);

}  // namespace ovn::test
