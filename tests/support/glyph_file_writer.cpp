/*
 * Serialises a GlyFile into big-endian words and builds a sample ASCII font to feed it. The
 * version decides which header words and which record form are written, and the fields go out as
 * they stand, without being checked against each other.
 */
#include "tests/support/glyph_file_writer.h"

namespace ovn::test {
namespace {

// High byte first, so 0x4647 comes out as the characters "FG".
void glyphFileWriterPut(std::vector<std::uint8_t>& out, std::uint16_t word) {
  out.push_back(static_cast<std::uint8_t>(word >> 8));
  out.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

}  // namespace

// Words 3 (yOffset) and 9 (flags) stay 0. Signed values keep their bits: a bearing of -1 is stored
// as 0xFFFF.
GlyFileRecord glyRecord(std::uint16_t code, std::uint16_t x, std::uint16_t y, std::uint16_t width,
                        std::uint16_t height, std::int16_t bearing, std::int16_t advanceWidth,
                        std::int16_t rightBearing) {
  GlyFileRecord r;
  r.words[0] = code;
  r.words[1] = x;
  r.words[2] = y;
  r.words[4] = width;
  r.words[5] = height;
  r.words[6] = static_cast<std::uint16_t>(bearing);
  r.words[7] = static_cast<std::uint16_t>(advanceWidth);
  r.words[8] = static_cast<std::uint16_t>(rightBearing);
  return r;
}

std::vector<std::uint8_t> writeGly(const GlyFile& file) {
  std::vector<std::uint8_t> out;
  const auto count = static_cast<std::uint16_t>(file.overrideCount ? file.count : file.records.size());
  // Without the magic, file.version is ignored: the padding and flags words are left out and
  // records take the short form.
  const std::uint16_t version = file.magic ? file.version : 0x1000;
  if (file.magic) {
    glyphFileWriterPut(out, 0x4647);
    glyphFileWriterPut(out, version);
  }
  glyphFileWriterPut(out, count);
  glyphFileWriterPut(out, file.emSize);
  glyphFileWriterPut(out, static_cast<std::uint16_t>(file.nominalSize));
  glyphFileWriterPut(out, static_cast<std::uint16_t>(file.cellSize));
  glyphFileWriterPut(out, static_cast<std::uint16_t>(file.word4));
  if (version >= 0x1001) glyphFileWriterPut(out, file.dfPadding);
  if (version >= 0x1002) glyphFileWriterPut(out, file.flags);
  for (const GlyFileRecord& r : file.records) {
    if (version >= 0x1005) {
      for (std::uint16_t w : r.words) glyphFileWriterPut(out, w);
    } else {
      // The short form drops yOffset, height and flags.
      for (int i : {0, 1, 2, 4, 6, 7, 8}) glyphFileWriterPut(out, r.words[i]);
    }
  }
  return out;
}

GlyFile asciiGlyphFont(std::uint16_t cell) {
  GlyFile file;
  file.emSize = cell;
  file.nominalSize = static_cast<std::int16_t>(cell);
  file.cellSize = static_cast<std::int16_t>(cell);
  file.word4 = 1;
  for (std::uint16_t code = 0x20; code <= 0x7E; ++code) {
    const std::uint16_t index = code - 0x20;
    // Sixteen glyphs a row: "A" (0x41) has index 33, so column 1 of row 2, at (16, 32) for a cell
    // of 16.
    file.records.push_back(glyRecord(code, static_cast<std::uint16_t>((index % 16) * cell),
                                     static_cast<std::uint16_t>((index / 16) * cell), cell, cell, 1,
                                     static_cast<std::int16_t>(cell - 2), 1));
  }
  return file;
}

}  // namespace ovn::test
