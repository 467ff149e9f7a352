#pragma once
// Builds ".gly" glyph files as the font manager reads them: big-endian
// 16-bit words, the magic "FG" with version and count (or, without magic, the
// count alone: version 0x1000), the header words, then the records (20 bytes
// from version 0x1005, 14 bytes before: words 0, 1, 2, 4, 6, 7, 8). Every
// field is public, so a test can also write a damaged file.

#include <cstdint>
#include <vector>

namespace ovn::test {

struct GlyFileRecord {
  // code, x, y, yOffset, width, height, bearing, advanceWidth, rightBearing,
  // flags.
  std::uint16_t words[10] = {};
};

struct GlyFile {
  bool magic = true;
  std::uint16_t version = 0x1005;
  // Written in place of the record count when set (a count that lies).
  bool overrideCount = false;
  std::uint16_t count = 0;
  std::uint16_t emSize = 24;
  std::int16_t nominalSize = 24;
  std::int16_t cellSize = 28;
  std::int16_t word4 = 1;  // textureScale from 0x1003, baselineShift x 32767 before
  std::uint16_t dfPadding = 0;  // written from 0x1001
  std::uint16_t flags = 0;      // written from 0x1002
  std::vector<GlyFileRecord> records;
};

// A record of a bitmap glyph at (x, y), width x height texels, with bearing,
// ink width and right bearing in emSize pixels.
GlyFileRecord glyRecord(std::uint16_t code, std::uint16_t x, std::uint16_t y, std::uint16_t width,
                        std::uint16_t height, std::int16_t bearing, std::int16_t advanceWidth,
                        std::int16_t rightBearing);
std::vector<std::uint8_t> writeGly(const GlyFile& file);

// The sample font: the printable ASCII characters (U+0020 to U+007E) in a
// 16 x 6 grid of cells cell texels square on a 16 cell x 8 cell texture,
// each advancing cell texels (bearing 1, ink cell - 2, right bearing 1), at
// emSize = nominalSize = cellSize = cell, version 0x1005, texture scale 1.
GlyFile asciiGlyphFont(std::uint16_t cell);

}  // namespace ovn::test
