/*
 * Renders characters from outline faces into a grid of cells on one RGBA sheet, and writes a glyph
 * record for each. Both public functions only choose cell size, pixel size and baseline;
 * drawFacePage does the work. It opens the faces, picks a face per code, sorts and thins the
 * codes, sizes the sheet from what is left, then draws and records glyph by glyph. Faces that do
 * not open and codes without a glyph are passed over in silence, so a caller that needs a certain
 * character has to look for its record.
 */
#include "tests/support/face_glyph_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <utility>

namespace ovn::test {
namespace {

constexpr std::uint32_t kCellsPerRow = 16;

// The library and the faces that opened, released together.
struct Faces {
  FT_Library library = nullptr;
  std::vector<FT_Face> faces;
  // The faces belong to the library and have to go first: FT_Done_FreeType destroys the faces
  // still open, which would leave these pointers dangling.
  ~Faces() {
    for (FT_Face face : faces) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  // Glyph index 0 is FreeType's answer for a character the face lacks. The order of facePaths is
  // thus the order of preference. The face returned stays owned by this struct.
  FT_Face holding(char16_t code) const {
    for (FT_Face face : faces)
      if (FT_Get_Char_Index(face, code) != 0) return face;
    return nullptr;
  }
};

// Codes drawn at pixelSize into square cells of cell texels with their
// baseline at baseline texels from a cell's top, under a header of emSize.
FaceGlyphPage drawFacePage(const std::vector<std::string>& facePaths, std::u16string_view codes, std::uint16_t cell,
                           std::uint16_t pixelSize, std::int32_t baseline, std::uint16_t emSize) {
  FaceGlyphPage page;
  page.glyphs.emSize = emSize;
  page.glyphs.nominalSize = static_cast<std::int16_t>(emSize);
  page.glyphs.cellSize = static_cast<std::int16_t>(cell);
  page.glyphs.word4 = 1;

  Faces ft;
  if (FT_Init_FreeType(&ft.library) == 0) {
    for (const std::string& path : facePaths) {
      FT_Face face = nullptr;
      if (FT_New_Face(ft.library, path.c_str(), 0, &face) != 0) continue;
      if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        // This face is not in ft.faces yet, so the destructor would not release it.
        FT_Done_Face(face);
        continue;
      }
      ft.faces.push_back(face);
    }
  }
  // The records ascend by code; the sheet's size follows from the codes a
  // face holds.
  std::vector<std::pair<char16_t, FT_Face>> glyphs;
  for (char16_t code : codes)
    if (FT_Face face = ft.holding(code)) glyphs.emplace_back(code, face);
  // Repeats of a code carry the same face, since holding gives the same answer each time, so it
  // does not matter which of them unique keeps.
  std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               glyphs.end());

  const auto count = static_cast<std::uint32_t>(glyphs.size());
  // Rounds up: 16 glyphs take one row, 17 take (17 + 15) / 16 = 2. The lower bound keeps the sheet
  // from having no height when no glyph was found.
  const std::uint32_t rows = std::max<std::uint32_t>(1, (count + kCellsPerRow - 1) / kCellsPerRow);
  page.sheet = makeDds2D(kCellsPerRow * cell, rows * cell, 1, 28);
  std::fill(page.sheet.pixels.begin(), page.sheet.pixels.end(), std::uint8_t{0});
  std::uint32_t index = 0;
  for (const auto& [code, face] : glyphs) {
    // A glyph that fails to load leaves index as it is, so the next one takes its cell and the
    // records stay in step with the grid. FT_LOAD_NO_BITMAP passes over bitmaps embedded in the
    // face, so that the outline is what gets drawn.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const auto cellX = static_cast<std::int32_t>((index % kCellsPerRow) * cell);
    const auto cellY = static_cast<std::int32_t>((index / kCellsPerRow) * cell);
    // The ink keeps a texel clear on each side within its cell.
    const std::int32_t width = std::min<std::int32_t>(static_cast<std::int32_t>(bitmap.width), cell - 2);
    const std::int32_t height = std::min<std::int32_t>(static_cast<std::int32_t>(bitmap.rows), cell);
    // With cell 20 and baseline 16, ink reaching 14 above the baseline starts at row 2, and ink
    // reaching 18 would start at -2 and is moved to 0. The upper bound shifts deep descenders up;
    // it cannot be negative, as height is at most cell.
    const std::int32_t top = std::clamp(baseline - slot->bitmap_top, 0, cell - height);
    for (std::int32_t row = 0; row < height; ++row) {
      const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (std::int32_t column = 0; column < width; ++column) {
        // A monochrome bitmap packs eight pixels a byte, the leftmost in the highest bit: column
        // 10 is byte 1, mask 0x20.
        const std::uint8_t coverage =
            bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0)
                                                    : source[column];
        std::uint8_t* texel = page.sheet.pixels.data() +
                              4 * (static_cast<std::size_t>(cellY + top + row) * page.sheet.width + cellX + 1 + column);
        std::fill(texel, texel + 4, coverage);
      }
    }
    // The advance is in 26.6 fixed point: 640 is 10 whole pixels.
    const auto advance = static_cast<std::int32_t>(slot->advance.x >> 6);
    const std::int32_t bearing = slot->bitmap_left;
    // Bearing, width and right bearing add up to the advance: 10 with bearing 1 and width 7 leaves
    // 2. Columns cut off by the width limit go to the right bearing, so the spacing of text is
    // unchanged.
    page.glyphs.records.push_back(glyRecord(code, static_cast<std::uint16_t>(cellX + 1),
                                            static_cast<std::uint16_t>(cellY), static_cast<std::uint16_t>(width), cell,
                                            static_cast<std::int16_t>(bearing), static_cast<std::int16_t>(width),
                                            static_cast<std::int16_t>(advance - bearing - width)));
    ++index;
  }
  return page;
}

}  // namespace

FaceGlyphPage faceGlyphPage(const std::vector<std::string>& facePaths, std::u16string_view codes,
                            std::uint16_t cell, std::uint16_t pixelSize) {
  return drawFacePage(facePaths, codes, cell, pixelSize, cell * 4 / 5, cell);
}

FaceGlyphPage faceBitmapFont(const std::vector<std::string>& facePaths, std::u16string_view codes,
                             std::uint16_t emSize) {
  // An em of 16 gives a cell of 20; the division truncates, so 18 gives 22.
  const auto cell = static_cast<std::uint16_t>(emSize * 5 / 4);
  return drawFacePage(facePaths, codes, cell, emSize, emSize, emSize);
}

}  // namespace ovn::test
