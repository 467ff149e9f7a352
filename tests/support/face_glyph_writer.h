#pragma once
// A glyph page of a bitmap font rendered from an outline face (a TrueType or
// OpenType file of the system, read with FreeType): the ".gly" records and
// their sheet, for the characters a bitmap font of the tree must hold
// beyond its own pixel glyphs (the kana and kanji of the game's and tools'
// texts).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/dds_writer.h"
#include "tests/support/glyph_file_writer.h"

namespace ovn::test {

struct FaceGlyphPage {
  GlyFile glyphs;
  DdsFile sheet;
};

// The glyphs of codes (any order, repeats ignored) that one of the faces
// at facePaths holds, each from the first face that has it, rendered at pixelSize pixels into a square cell of
// cell texels, 16 cells a row: emSize = nominalSize = cellSize = cell,
// version 0x1005, texture scale 1. A record covers its ink's columns and
// the cell's whole height (the baseline at 4/5 of it); bearing, ink width
// and right bearing are the face's, in texels. The sheet is format 28
// (RGBA8, one level), white ink whose colour and alpha are its coverage.
// Codes no face has are left out; a face that does not open holds none
// (with none open, the page has no glyphs and its sheet one row of cells).
FaceGlyphPage faceGlyphPage(const std::vector<std::string>& facePaths, std::u16string_view codes, std::uint16_t cell,
                            std::uint16_t pixelSize);

// A bitmap font of its own drawn from a face at an em of emSize pixels, in
// the proportions the outline fonts take from it: square cells a quarter
// taller than the em (cellSize = emSize x 5 / 4), the baseline one em below
// the cell's top (4/5 of the cell), emSize = nominalSize = the em. The
// records, sheet and left-out codes are as faceGlyphPage's.
FaceGlyphPage faceBitmapFont(const std::vector<std::string>& facePaths, std::u16string_view codes,
                             std::uint16_t emSize);

}  // namespace ovn::test
