// Font::loadGlyphFile: the ".gly" reader.
//
// Big-endian 16-bit words. With the magic "FG" (0x4647): magic, version,
// count; without it the first word is the count and the version is 0x1000.
// Then emSize (unsigned), nominalSize, cellSize, size word 4, dfPadding
// (from 0x1001) and flags (from 0x1002), then count records: 20 bytes each
// from 0x1005, before that 14 bytes (words 0, 1, 2, 4, 6, 7, 8).

#include <cstdint>

#include "engine/text/font.h"
#include "engine/text/glyph_set.h"

namespace ovn {
namespace {

std::uint16_t wordAt(const std::uint8_t* bytes, std::uint64_t offset) {
  return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

}  // namespace

bool Font::loadGlyphFile(std::int32_t fontId, std::int32_t setIndex, const void* data, std::uint32_t size,
                         const Texture* texture) {
  FontPack* font = findFont(fontId);
  if (!font || setIndex < 0 || setIndex >= FontPack::kSetCount || !data) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const std::uint64_t total = size;
  if (total < 2) return false;

  std::uint64_t at = 0;
  std::uint16_t version = 0x1000;
  if (wordAt(bytes, 0) == 0x4647) {
    if (total < 6) return false;
    version = wordAt(bytes, 2);
    at = 4;
  }
  const std::uint16_t count = wordAt(bytes, at);
  at += 2;
  const std::uint64_t headerWords = 4 + (version >= 0x1001 ? 1 : 0) + (version >= 0x1002 ? 1 : 0);
  const std::uint64_t recordSize = version >= 0x1005 ? 20 : 14;
  // The whole file must be there: header and every record the count claims.
  if (total < at + headerWords * 2 + count * recordSize) return false;

  const std::uint16_t em = wordAt(bytes, at);
  const auto nominal = static_cast<std::int16_t>(wordAt(bytes, at + 2));
  const auto cell = static_cast<std::int16_t>(wordAt(bytes, at + 4));
  const auto word4 = static_cast<std::int16_t>(wordAt(bytes, at + 6));
  at += 8;
  const std::uint16_t padding = version >= 0x1001 ? wordAt(bytes, at) : 0;
  if (version >= 0x1001) at += 2;
  std::uint16_t flags = version >= 0x1002 ? wordAt(bytes, at) : 0;
  if (version >= 0x1002) at += 2;
  if (version == 0x1001 && padding != 0) flags |= 1;

  const bool fractions = version < 0x1003;
  const float nominalSize = fractions ? nominal / 32767.0f : static_cast<float>(nominal);
  const float cellSize = fractions ? cell / 32767.0f : static_cast<float>(cell);
  // Every box and metric is scaled by these: a set without them is refused.
  if (em == 0 || cellSize == 0.0f) return false;

  SimpleVector<GlyphRecord> glyphs;
  glyphs.reserve(count);
  float textureHeight = 0.0f;
  if (fractions && texture && texture->isReady()) textureHeight = static_cast<float>(texture->getSurface().getHeight());
  for (std::uint32_t i = 0; i < count; ++i, at += recordSize) {
    GlyphRecord r;
    r.code = wordAt(bytes, at);
    r.x = wordAt(bytes, at + 2);
    r.y = wordAt(bytes, at + 4);
    if (recordSize == 20) {
      r.yOffset = wordAt(bytes, at + 6);
      r.width = wordAt(bytes, at + 8);
      r.height = wordAt(bytes, at + 10);
      r.bearing = wordAt(bytes, at + 12);
      r.advanceWidth = wordAt(bytes, at + 14);
      r.rightBearing = wordAt(bytes, at + 16);
      r.flags = wordAt(bytes, at + 18);
    } else {
      r.width = wordAt(bytes, at + 6);
      r.bearing = wordAt(bytes, at + 8);
      r.advanceWidth = wordAt(bytes, at + 10);
      r.rightBearing = wordAt(bytes, at + 12);
      // The cell height in texels.
      const float height = version >= 0x1003 ? cellSize : textureHeight * cellSize + 0.5f;
      r.height = static_cast<std::uint16_t>(static_cast<std::int32_t>(height));
    }
    glyphs.push(r);
  }

  GlyphSet& set = font->sets[setIndex];
  set.version = version;
  set.flags = flags;
  set.emSize = em;
  set.nominalSize = nominalSize;
  set.cellSize = cellSize;
  set.baselineShift = fractions ? word4 / 32767.0f : 0.0f;
  set.textureScale = fractions ? 1.0f : static_cast<float>(word4);
  set.dfPadding = padding;
  set.glyphCount = count;
  set.renderKind = (flags & 2) ? 5 : (flags & 1) ? 18 : 9;
  // A file of no glyphs makes an empty set: no code range, not in use.
  set.firstCode = count ? glyphs[0].code : 0xFFFF;
  set.lastCode = count ? glyphs[count - 1].code : 0;
  set.glyphs = glyphs;
  return true;
}

}  // namespace ovn
