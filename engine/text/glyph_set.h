#pragma once
// Glyph sets and font packs: the glyph records a font's sets hold, the
// header values that scale them, and the unpacked float form that measuring
// and drawing use.
//
// A font (FontPack) has up to 8 sets. A bitmap font fills each from a ".gly"
// file paired with a texture; an outline font fills them at run time, one
// set per atlas page. A set is in use when it holds glyphs; lookups stop at
// the first set that holds none.
//
// Threads: sets are filled by the main thread while no text is drawn, except
// outline sets, which grow under the font manager's outline lock.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"

namespace ovn {

class OutlineFont;

// Ten 16-bit words. Units by font kind: see the reader (Font::loadGlyphFile)
// and OutlineFont. Words 6 to 8 are signed integers in bitmap fonts and
// half-precision floats in outline fonts.
struct GlyphRecord {
  std::uint16_t code = 0;  // UTF-16 code unit; a set's records ascend by it
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t yOffset = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t bearing = 0;
  std::uint16_t advanceWidth = 0;
  std::uint16_t rightBearing = 0;
  std::uint16_t flags = 0;  // bit 0: resident (outline fonts)
};
static_assert(sizeof(GlyphRecord) == 20);

// Record flag: an outline glyph that stays on its page.
constexpr std::uint16_t kGlyphResident = 1;

struct GlyphMetrics {
  float x = 0.0f;
  float y = 0.0f;
  float yOffset = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float bearing = 0.0f;
  float advanceWidth = 0.0f;
  float rightBearing = 0.0f;
  std::uint16_t flags = 0;
};

struct GlyphSet {
  std::uint16_t version = 0x1005;
  std::uint16_t flags = 0;  // bit 0 distance field, bit 1 second alternative
  std::uint16_t firstCode = 0xFFFF;
  std::uint16_t lastCode = 0;
  float emSize = 0.0f;       // pixel unit of bearing and advances
  float nominalSize = 0.0f;  // nominal pixel size
  float cellSize = 0.0f;     // pixel unit of glyph boxes (the cell height)
  std::uint16_t dfPadding = 0;  // distance-field margin, texels
  std::uint16_t glyphCount = 0;
  float baselineShift = 0.0f;  // fraction of the text height
  float textureScale = 1.0f;   // glyph coordinates per texel
  float widthRate = 1.0f;
  std::int32_t renderKind = 9;  // 9 normal, 18 distance field, 5 alternative
  SimpleVector<GlyphRecord> glyphs;

  bool inUse() const { return glyphs.count() > 0; }
};

struct FontPack {
  static constexpr std::int32_t kSetCount = 8;

  std::int32_t id = 0;
  SimpleString name;
  Texture textures[kSetCount];  // bitmap fonts only
  // File names of the set textures, without folder and extension.
  SimpleString textureNames[kSetCount];
  GlyphSet sets[kSetCount];
  bool outline = false;
  OutlineFont* outlineFont = nullptr;  // not owned: the font manager's
};

// Which glyph set of which font holds a character's record, with a copy of
// the record made where the set could not change under it (outline sets
// move on insertion). pack is null when no glyph was found.
struct GlyphRef {
  std::int32_t set = 0;
  std::int32_t index = 0;
  std::int32_t reserved = 0;
  std::int32_t fontId = 0;
  FontPack* pack = nullptr;
  GlyphRecord record;
};

// IEEE half precision, truncated: 0 and magnitudes below 2^-15 give 0 (the
// sign dropped); exponents of 2^17 and above clamp to 31.
std::uint16_t floatToHalf(float value);
// The inverse: 0 gives 0.0; no case for denormals or infinities.
inline float halfToFloat(std::uint16_t half) {
  if (half == 0) return 0.0f;
  const std::uint32_t bits = (static_cast<std::uint32_t>(half & 0x8000) << 16) |
                             ((((half >> 10) & 0x1Fu) + 112) << 23) | (static_cast<std::uint32_t>(half & 0x3FF) << 13);
  return std::bit_cast<float>(bits);
}
// Words 1 to 5 as signed integers; words 6 to 8 as halves for an outline
// font, signed integers otherwise; flags copied. Inline: text layout
// unpacks every glyph it draws.
inline void unpackGlyphMetrics(GlyphMetrics& out, const GlyphRecord& record, bool outline) {
  // Words 1 to 8 converted together.
  typedef std::int16_t Words __attribute__((vector_size(16)));
  typedef float Floats __attribute__((vector_size(32)));
  static_assert(offsetof(GlyphRecord, rightBearing) - offsetof(GlyphRecord, x) == 14);
  Words words;
  std::memcpy(&words, &record.x, sizeof words);
  const Floats f = __builtin_convertvector(words, Floats);
  out.x = f[0];
  out.y = f[1];
  out.yOffset = f[2];
  out.width = f[3];
  out.height = f[4];
  if (outline) {
    out.bearing = halfToFloat(record.bearing);
    out.advanceWidth = halfToFloat(record.advanceWidth);
    out.rightBearing = halfToFloat(record.rightBearing);
  } else {
    out.bearing = f[5];
    out.advanceWidth = f[6];
    out.rightBearing = f[7];
  }
  out.flags = record.flags;
}

}  // namespace ovn
