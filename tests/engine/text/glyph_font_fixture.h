#pragma once
// Text read back from what the font manager recorded: a bitmap font of
// ten-pixel glyphs for a test's characters, and the glyph quads of the font
// commands queued into a layer of the frame being built, each with the
// character its texture coordinates name. Needs the font manager, the
// DrawHelper and the graphics device (the renderer's DrawTest fixture).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "platform/d3d11/d3d11.h"
#include "tests/support/glyph_file_writer.h"

namespace ovn::test {

// Font fontId becomes a bitmap font whose set 0 holds one glyph for each of
// codes, glyph i at x = 10 i of a 10 n x 10 page: 8 texels of ink between
// bearings of 1 in a 10-pixel em, so a character advances by the size.
inline ::testing::AssertionResult makeGlyphFont(std::int32_t fontId, std::u16string_view codes) {
  Font* font = Font::getInstance();
  FontPack* pack = font ? font->findOrCreateFont(fontId, false) : nullptr;
  if (!pack || codes.empty()) return ::testing::AssertionFailure() << "no font manager, font id or codes";
  const auto width = static_cast<std::uint32_t>(10 * codes.size());
  if (!pack->textures[0].create(width, 10, platform::d3d11::kFormatB8G8R8A8Unorm, 1))
    return ::testing::AssertionFailure() << "no page texture (the graphics device?)";
  GlyFile file;
  file.emSize = 10;
  file.nominalSize = 10;
  file.cellSize = 10;
  std::u16string sorted(codes);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    for (std::size_t j = i + 1; j < sorted.size(); ++j)
      if (sorted[j] < sorted[i]) std::swap(sorted[i], sorted[j]);
  }
  for (std::size_t i = 0; i < sorted.size(); ++i)
    file.records.push_back(glyRecord(sorted[i], static_cast<std::uint16_t>(10 * i), 0, 8, 10, 1, 8, 1));
  const std::vector<std::uint8_t> bytes = writeGly(file);
  if (!font->loadGlyphFile(fontId, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &pack->textures[0]))
    return ::testing::AssertionFailure() << "glyph file refused";
  return ::testing::AssertionSuccess();
}

// One glyph quad of a font command: the character of its texture rectangle
// (0 when no glyph of the font starts at its top-left texel), its top-left
// corner, its depth, and its colour as drawn (0xAARRGGBB).
struct DrawnGlyph {
  char16_t code = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  std::uint32_t argb = 0;
};

// The glyphs of the plain font commands of font fontId queued into layerId
// of the frame being built, in queueing order (effect passes before their
// text). The calling thread's open batch is closed first.
inline std::vector<DrawnGlyph> drawnGlyphs(std::int32_t fontId, std::int32_t layerId = LayerManager::k2DObject) {
  std::vector<DrawnGlyph> out;
  DrawHelper* helper = DrawHelper::getInstance();
  RenderManager* manager = RenderManager::getInstance();
  const Font* font = Font::getInstance();
  const FontPack* pack = font ? font->findFont(fontId) : nullptr;
  if (!helper || !manager || !manager->getLayerManager() || !pack) return out;
  helper->flush(-1);
  const LayerManager& layers = *manager->getLayerManager();
  for (const RenderCommand* e = layers.getCommandList(layers.listSlot(), layers.getPosition(layerId)); e;
       e = e->next) {
    const auto* command = dynamic_cast<const DrawHelper::ComDrawFont*>(e->item);
    if (!command || command->fontIndex_ != fontId) continue;
    const auto* v = static_cast<const ColorTexVertex*>(command->vertices_);
    for (std::uint32_t g = 0; g < command->glyphCount_; ++g) {
      const ColorTexVertex& corner = v[g * 4];
      const GlyphSet& set = pack->sets[command->glyphPages_[g] < FontPack::kSetCount ? command->glyphPages_[g] : 0];
      const float pageWidth = static_cast<float>(pack->textures[0].getSurface().getWidth());
      const float pageHeight = static_cast<float>(pack->textures[0].getSurface().getHeight());
      const auto texel = static_cast<std::uint32_t>(std::lround(corner.u * pageWidth));
      const auto row = static_cast<std::uint32_t>(std::lround(corner.v * pageHeight));
      DrawnGlyph glyph;
      for (const GlyphRecord& record : set.glyphs)
        if (record.x == texel && record.y == row) glyph.code = static_cast<char16_t>(record.code);
      glyph.x = corner.x;
      glyph.y = corner.y;
      glyph.z = corner.z;
      const std::uint32_t c = corner.color;  // red in the low byte
      glyph.argb = (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
      out.push_back(glyph);
    }
  }
  return out;
}

// The characters of glyphs, in order.
inline std::u16string textOf(const std::vector<DrawnGlyph>& glyphs) {
  std::u16string text;
  for (const DrawnGlyph& glyph : glyphs) text.push_back(glyph.code);
  return text;
}

}  // namespace ovn::test
