// Text drawing and measuring: a run laid out glyph by glyph from its
// records' metrics into quads, one font command per pass (the effect
// passes, then the text), and widths from the same metrics.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"
#include "engine/text/text_animation.h"

namespace ovn {
namespace {

constexpr float kRotationEpsilon = 0.00000011920929f;

// ARGB channels (0 to 1) packed as the vertex colour, red in the low byte.
std::uint32_t packVertexColor(float r, float g, float b, float a) {
  auto channel = [](float v) {
    float scaled = v * 255.0f + 0.5f;
    if (!(scaled > 0.0f)) scaled = 0.0f;
    if (scaled > 255.0f) scaled = 255.0f;
    return static_cast<std::uint32_t>(scaled);
  };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}

bool isDash(char16_t c) { return c == 0x2015 || c == u'-'; }

}  // namespace

void Font::drawGlyphRun(const RunArgs& run, const float (*positions)[2], std::uint32_t positionCount,
                        std::uint32_t color, const TextAlphaList* alpha) {
  DrawHelper* helper = DrawHelper::getInstance();
  FontPack* font = run.font;
  const std::uint32_t n = run.length;
  if (!helper || !font || n == 0 || positionCount == 0 || std::uint64_t{n} * positionCount > kMaxRunQuads) return;
  OutlineFont* outline = font->outline ? getOutlineFont(font->id) : nullptr;
  const Texture* pages[FontPack::kSetCount] = {};
  for (std::int32_t i = 0; i < FontPack::kSetCount; ++i)
    pages[i] = font->outline ? (outline ? outline->getPageTexture(i) : nullptr) : &font->textures[i];

  const bool rotate = std::fabs(run.rotation) >= kRotationEpsilon;
  const float cosA = rotate ? std::cos(run.rotation) : 1.0f;
  const float sinA = rotate ? std::sin(run.rotation) : 0.0f;
  const float cr = ((color >> 16) & 0xFF) / 255.0f;
  const float cg = ((color >> 8) & 0xFF) / 255.0f;
  const float cb = (color & 0xFF) / 255.0f;
  const float ca = ((color >> 24) & 0xFF) / 255.0f;

  const TextAnimation* animation = run.animation;
  const TextAnimationRandom random(animation ? animation->seed : 0);
  float totalGrowth = 0.0f;
  std::vector<ColorTexVertex> vertices;
  std::vector<std::uint8_t> glyphPages;
  vertices.reserve(std::size_t{n} * positionCount * 4);
  glyphPages.reserve(std::size_t{n} * positionCount);
  const float s0 = run.size;
  const float h = run.height;
  float pen = 0.0f;
  for (std::uint32_t i = 0; i < n; ++i) {
    const char16_t c = run.text[i];
    GlyphRef ref = run.refs[i];
    if (font->outline && cache_[font->id].dirty.load(std::memory_order_acquire))
      getGlyph(c, font->id, s0, ref, nullptr);
    if (!ref.pack) {
      pen += (font->outline && c < 255) ? s0 * 0.5f : s0;
      if (!isNoSpacingChar(c)) pen += run.spacing;
      continue;
    }
    const GlyphSet& g = font->sets[ref.set];
    const float s = s0 * g.widthRate;
    GlyphMetrics m;
    unpackGlyphMetrics(m, ref.record, font->outline);
    const Texture* texture = pages[ref.set];
    float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0, base = 0, bearing = 0, advanceWidth = 0, rightBearing = 0;
    float o = 1.0f;
    if (font->outline || g.version >= 0x1003) {
      const float w = texture && texture->isReady() ? texture->getSurface().getWidth() * g.textureScale : 0.0f;
      const float t = texture && texture->isReady() ? texture->getSurface().getHeight() * g.textureScale : 0.0f;
      if (w > 0.0f && t > 0.0f) {
        uLeft = m.x / w;
        uRight = uLeft + m.width / w;
        vTop = m.y / t;
        vBottom = vTop + m.height / t;
      }
      base = g.cellSize;
      if (g.emSize != 0.0f) {
        bearing = m.bearing / g.emSize;
        advanceWidth = m.advanceWidth / g.emSize;
        rightBearing = m.rightBearing / g.emSize;
      }
      o = g.cellSize != 0.0f ? g.emSize / g.cellSize : 1.0f;
    } else {
      uLeft = m.x / 32767.0f;
      uRight = uLeft + m.width / 32767.0f;
      vTop = m.y / 32767.0f;
      vBottom = vTop + g.cellSize;
      const float textureHeight = texture && texture->isReady() ? texture->getSurface().getHeight() : 0.0f;
      base = textureHeight * g.cellSize + 0.5f;
      bearing = m.bearing * 2.0f / 32767.0f;
      advanceWidth = m.advanceWidth * 2.0f / 32767.0f;
      rightBearing = m.rightBearing * 2.0f / 32767.0f;
    }
    if (base == 0.0f) base = 1.0f;
    const bool proportional = (run.flags & 1) != 0;
    float offset = 0.0f;
    if (proportional) {
      pen += bearing * s * o;
    } else {
      offset = (1.0f - advanceWidth) * s * 0.5f;
      if (c < 255) offset *= 0.5f;
    }
    const float top = std::floor(h * g.baselineShift + 0.1f) + m.yOffset / base * h;
    const float bottom = top + m.height / base * h;
    float ink = advanceWidth;
    if (isDash(c)) {
      while (i + 1 < n && run.text[i + 1] == c) {
        ink += advanceWidth;
        ++i;
      }
    }
    const float left = pen + offset;
    float right = left + (font->outline ? m.width / base * s0 : ink * s * o);
    if (c >= 0xF040 && c <= 0xF046) right += 1.0f;

    float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    AnimatedBox box;
    if (animation) {
      for (int k = 0; k < 4; ++k) box.corners[k][0] = corners[k][0], box.corners[k][1] = corners[k][1];
      animateBox(*animation, random.at(i), c, s, h, box);
      for (int k = 0; k < 4; ++k) corners[k][0] = box.corners[k][0], corners[k][1] = box.corners[k][1];
      totalGrowth += box.growth;
    }
    if (rotate) {
      for (auto& p : corners) {
        const float x = p[0] * cosA - p[1] * sinA;
        const float y = p[0] * sinA + p[1] * cosA;
        p[0] = x;
        p[1] = y;
      }
    }
    float a = ca;
    if (animation) {
      for (int k = 0; k < 4; ++k) box.corners[k][0] = corners[k][0], box.corners[k][1] = corners[k][1];
      animateBoxTurnAndAlpha(*animation, random.at(i), box);
      for (int k = 0; k < 4; ++k) corners[k][0] = box.corners[k][0], corners[k][1] = box.corners[k][1];
      a *= box.alpha;
    }
    if (alpha && alpha->values) {
      const std::int64_t at = std::int64_t{i} + alpha->offset;
      if (at >= 0 && static_cast<std::uint64_t>(at) < alpha->count) a *= alpha->values[at];
    }
    const std::uint32_t packed = packVertexColor(cr, cg, cb, a);
    const float uv[4][2] = {{uLeft, vTop}, {uRight, vTop}, {uLeft, vBottom}, {uRight, vBottom}};
    for (std::uint32_t p = 0; p < positionCount; ++p) {
      for (int k = 0; k < 4; ++k) {
        float x = corners[k][0] + positions[p][0];
        float y = corners[k][1] + positions[p][1];
        if (!(run.flags & 0x80)) {
          x = std::ceil(x);
          y = std::ceil(y);
        }
        vertices.push_back({x, y, 0.0f, packed, uv[k][0], uv[k][1]});
      }
      glyphPages.push_back(static_cast<std::uint8_t>(ref.set));
    }
    float advance = proportional ? (ink + rightBearing) * s : (c < 255 ? s * 0.5f : s);
    if (animation && animation->spreadAdvance) advance += box.growth;
    pen += advance * o;
    if (!isNoSpacingChar(c)) pen += run.spacing;
  }
  if (glyphPages.empty()) return;
  if (animation && animation->spreadAdvance)
    for (ColorTexVertex& v : vertices) v.x -= totalGrowth * 0.5f;
  Draw2DOptions options;
  if (run.options) options = *run.options;
  helper->drawFont(vertices.data(), static_cast<std::uint32_t>(glyphPages.size()),
                   static_cast<std::uint8_t>(font->id), pages, glyphPages.data(), run.depth, (run.flags & 0x20) != 0,
                   static_cast<std::uint32_t>(font->sets[0].renderKind), options, run.clip);
}

void Font::drawGlyphRunEdged(const RunArgs& run, const float (*position)[2], std::uint32_t color,
                             std::uint32_t edgeColor, float edgeWidth, const TextAlphaList* alpha) {
  FontPack* font = run.font;
  if (!font) return;
  if (!(font->sets[0].flags & 1)) {
    // Not a distance-field font: the plain run, unclipped, default options.
    RunArgs plain = run;
    const ClipRect noClip{};
    plain.options = nullptr;
    plain.clip = &noClip;
    drawGlyphRun(plain, position, 1, color, nullptr);
    return;
  }
  DrawHelper* helper = DrawHelper::getInstance();
  const std::uint32_t n = run.length;
  if (!helper || n == 0 || n > kMaxRunQuads) return;
  const Texture* pages[FontPack::kSetCount] = {};
  for (std::int32_t i = 0; i < FontPack::kSetCount; ++i) pages[i] = &font->textures[i];
  const TextAnimation* animation = run.animation;
  const TextAnimationRandom random(animation ? animation->seed : 0);
  const float cr = ((color >> 16) & 0xFF) / 255.0f;
  const float cg = ((color >> 8) & 0xFF) / 255.0f;
  const float cb = (color & 0xFF) / 255.0f;
  const float ca = ((color >> 24) & 0xFF) / 255.0f;
  const std::uint32_t edge = packVertexColor(((edgeColor >> 16) & 0xFF) / 255.0f, ((edgeColor >> 8) & 0xFF) / 255.0f,
                                             (edgeColor & 0xFF) / 255.0f, ((edgeColor >> 24) & 0xFF) / 255.0f);
  const float threshold = (1.0f - edgeWidth) * 0.5f;
  const bool rotate = std::fabs(run.rotation) >= kRotationEpsilon;
  const float cosA = rotate ? std::cos(run.rotation) : 1.0f;
  const float sinA = rotate ? std::sin(run.rotation) : 0.0f;
  std::vector<DFGlyphVertex> vertices;
  std::vector<std::uint8_t> glyphPages;
  vertices.reserve(std::size_t{n} * 4);
  float pen = 0.0f;
  float totalGrowth = 0.0f;
  const float s0 = run.size;
  const float h = run.height;
  for (std::uint32_t i = 0; i < n; ++i) {
    const char16_t c = run.text[i];
    const GlyphRef& ref = run.refs[i];
    if (!ref.pack) {
      pen += s0;
      if (!isNoSpacingChar(c)) pen += run.spacing;
      continue;
    }
    const GlyphSet& g = font->sets[ref.set];
    const float s = s0 * g.widthRate;
    GlyphMetrics m;
    unpackGlyphMetrics(m, ref.record, false);
    const Texture& texture = font->textures[ref.set];
    const float texW = texture.isReady() ? static_cast<float>(texture.getSurface().getWidth()) : 0.0f;
    const float texH = texture.isReady() ? static_cast<float>(texture.getSurface().getHeight()) : 0.0f;
    float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0, base = 0, bearing = 0, advanceWidth = 0, rightBearing = 0;
    float o = 1.0f, glyphTexels = 0.0f, cellTexels = 0.0f;
    if (g.version >= 0x1003) {
      const float w = texW * g.textureScale, t = texH * g.textureScale;
      if (w > 0.0f && t > 0.0f) {
        uLeft = m.x / w, uRight = uLeft + m.width / w, vTop = m.y / t, vBottom = vTop + m.height / t;
      }
      base = g.cellSize;
      if (g.emSize != 0.0f) {
        bearing = m.bearing / g.emSize, advanceWidth = m.advanceWidth / g.emSize;
        rightBearing = m.rightBearing / g.emSize;
      }
      o = g.cellSize != 0.0f ? g.emSize / g.cellSize : 1.0f;
      if (g.textureScale != 0.0f) glyphTexels = m.width / g.textureScale, cellTexels = g.cellSize / g.textureScale;
    } else {
      uLeft = m.x / 32767.0f, uRight = uLeft + m.width / 32767.0f, vTop = m.y / 32767.0f;
      vBottom = vTop + g.cellSize;
      base = texH * g.cellSize + 0.5f;
      bearing = m.bearing * 2.0f / 32767.0f, advanceWidth = m.advanceWidth * 2.0f / 32767.0f;
      rightBearing = m.rightBearing * 2.0f / 32767.0f;
      glyphTexels = texW * m.width / 32767.0f, cellTexels = texH * g.cellSize;
    }
    if (base == 0.0f) base = 1.0f;
    const bool proportional = (run.flags & 1) != 0;
    float offset = 0.0f;
    if (proportional) {
      pen += bearing * s * o;
    } else {
      offset = (1.0f - advanceWidth) * s * 0.5f;
      if (c < 255) offset *= 0.5f;
    }
    float top = std::floor(h * g.baselineShift + 0.1f) + m.yOffset / base * h;
    float bottom = top + m.height / base * h;
    float ink = advanceWidth;
    if (isDash(c)) {
      while (i + 1 < n && run.text[i + 1] == c) {
        ink += advanceWidth;
        ++i;
      }
    }
    float left = pen + offset;
    float right = left + ink * s * o;
    // The distance field's margin widens the box and its texture rectangle.
    const float margin = g.dfPadding * edgeWidth;
    if (glyphTexels > 0.0f) {
      const float dxm = margin * ((right - left) / glyphTexels);
      left -= dxm, right += dxm;
    }
    if (cellTexels > 0.0f) {
      const float dym = margin * h / cellTexels;
      top -= dym, bottom += dym;
    }
    if (texW > 0.0f) uLeft -= margin / texW, uRight += margin / texW;
    if (texH > 0.0f) vTop -= margin / texH, vBottom += margin / texH;

    float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    AnimatedBox box;
    if (animation) {
      for (int k = 0; k < 4; ++k) box.corners[k][0] = corners[k][0], box.corners[k][1] = corners[k][1];
      animateBox(*animation, random.at(i), c, s, h, box);
      for (int k = 0; k < 4; ++k) corners[k][0] = box.corners[k][0], corners[k][1] = box.corners[k][1];
      totalGrowth += box.growth;
    }
    if (rotate) {
      for (auto& p : corners) {
        const float x = p[0] * cosA - p[1] * sinA;
        const float y = p[0] * sinA + p[1] * cosA;
        p[0] = x, p[1] = y;
      }
    }
    float a = ca;
    if (animation) {
      for (int k = 0; k < 4; ++k) box.corners[k][0] = corners[k][0], box.corners[k][1] = corners[k][1];
      animateBoxTurnAndAlpha(*animation, random.at(i), box);
      for (int k = 0; k < 4; ++k) corners[k][0] = box.corners[k][0], corners[k][1] = box.corners[k][1];
      a *= box.alpha;
    }
    if (alpha && alpha->values) {
      const std::int64_t at = std::int64_t{i} + alpha->offset;
      if (at >= 0 && static_cast<std::uint64_t>(at) < alpha->count) a *= alpha->values[at];
    }
    const std::uint32_t fill = packVertexColor(cr, cg, cb, a);
    const float uv[4][2] = {{uLeft, vTop}, {uRight, vTop}, {uLeft, vBottom}, {uRight, vBottom}};
    for (int k = 0; k < 4; ++k)
      vertices.push_back({corners[k][0] + position[0][0], corners[k][1] + position[0][1], 0.0f, fill, edge, uv[k][0],
                          uv[k][1], threshold});
    glyphPages.push_back(static_cast<std::uint8_t>(ref.set));
    float advance = proportional ? (ink + rightBearing) * s : (c < 255 ? s * 0.5f : s);
    if (animation && animation->spreadAdvance) advance += box.growth;
    pen += advance * o;
    if (!isNoSpacingChar(c)) pen += run.spacing;
  }
  if (glyphPages.empty()) return;
  if (animation && animation->spreadAdvance)
    for (DFGlyphVertex& v : vertices) v.x -= totalGrowth * 0.5f;
  Draw2DOptions options;
  if (run.options) options = *run.options;
  helper->drawFontDF(vertices.data(), static_cast<std::uint32_t>(glyphPages.size()), pages, glyphPages.data(),
                     run.depth, (run.flags & 0x20) != 0, options, run.clip);
}

void Font::drawTextW(float x, float y, float depth, float size, float height, const char16_t* text,
                     std::uint32_t color, std::uint32_t flags, std::int32_t fontId, float spacing,
                     std::int32_t effectKind, float dx, float dy, std::uint32_t effectColor, float rotation,
                     const TextAnimation* animation, const Draw2DOptions* options, const ClipRect* clip,
                     const TextAlphaList* alpha, const float* glowColor) {
  Font* self = getInstance();
  if (!self || !text || !text[0]) return;
  self->recordRun(x, y, depth, size, height, text, color, flags, fontId, spacing, effectKind, dx, dy, effectColor,
                  rotation);
  FontPack* font = self->findFont(fontId);
  if (!font) return;
  // One past the pass limit is enough to know that no pass draws.
  std::uint32_t length = 0;
  while (text[length] != 0 && length <= kMaxRunQuads) ++length;
  std::vector<GlyphRef> refs(length);
  for (std::uint32_t i = 0; i < length; ++i) self->getGlyph(text[i], fontId, size, refs[i], nullptr);
  if (!(flags & 0x40)) size *= self->widthRate_;

  RunArgs run;
  run.font = font;
  run.text = text;
  run.refs = refs.data();
  run.length = length;
  run.size = size;
  run.height = height;
  run.depth = depth;
  run.flags = flags;
  run.spacing = spacing;
  run.rotation = rotation;
  run.animation = animation;
  run.options = options;
  run.clip = clip;

  const bool effect = effectKind != 0 && (effectColor >> 24) != 0;
  if (effect) {
    const float r2 = 0.70710678f;
    float p[16][2];
    auto eight = [&](float ex, float ey, float(*out)[2]) {
      const float v[8][2] = {{x + ex, y}, {x, y + ey}, {x - ex, y}, {x, y - ey},
                             {x + ex, y + ey}, {x + ex, y - ey}, {x - ex, y - ey}, {x - ex, y + ey}};
      for (int k = 0; k < 8; ++k) out[k][0] = v[k][0], out[k][1] = v[k][1];
    };
    switch (effectKind) {
      case 1:
        p[0][0] = x + dx, p[0][1] = y + dy;
        self->drawGlyphRun(run, p, 1, effectColor, alpha);
        break;
      case 2:
      case 3: {
        const float v[8][2] = {{x + dx, y},
                               {x, y + dy},
                               {x - dx, y},
                               {x, y - dy},
                               {x + dx * r2, y + dy * r2},
                               {x + dx * r2, y - dy * r2},
                               {x - dx * r2, y - dy * r2},
                               {x - dx * r2, y + dy * r2}};
        for (int k = 0; k < 8; ++k) p[k][0] = v[k][0], p[k][1] = v[k][1];
        self->drawGlyphRun(run, p, effectKind == 2 ? 4 : 8, effectColor, alpha);
        break;
      }
      case 4: {
        eight(dx, dy, p);
        self->drawGlyphRun(run, p, 8, effectColor, nullptr);
        const float v[8][2] = {{x + dx, y + dy / 2},     {x - dx / 2, y + dy}, {x - dx, y - dy / 2},
                               {x + dx / 2, y - dy},     {x + dx / 2, y + dy}, {x + dx, y - dy / 2},
                               {x - dx / 2, y - dy},     {x - dx, y + dy / 2}};
        for (int k = 0; k < 8; ++k) p[k][0] = v[k][0], p[k][1] = v[k][1];
        self->drawGlyphRun(run, p, 8, effectColor, nullptr);
        break;
      }
      case 6: {
        const float glow[4] = {glowColor ? glowColor[0] : 0.0f, glowColor ? glowColor[1] : 0.0f,
                               glowColor ? glowColor[2] : 0.0f, 1.0f};
        const float radii[3] = {3.0f, 2.0f, 1.0f};
        const float alphas[3] = {0.05f, 0.04f, 0.0375f};
        for (int pass = 0; pass < 3; ++pass) {
          eight(radii[pass], radii[pass], p);
          auto channel = [](float v) {
            float scaled = v * 255.0f + 0.5f;
            if (!(scaled > 0.0f)) scaled = 0.0f;
            if (scaled > 255.0f) scaled = 255.0f;
            return static_cast<std::uint32_t>(scaled);
          };
          const std::uint32_t argb = (channel(alphas[pass]) << 24) | (channel(glow[0]) << 16) |
                                     (channel(glow[1]) << 8) | channel(glow[2]);
          self->drawGlyphRun(run, p, 8, argb, nullptr);
        }
        break;
      }
      default:
        break;
    }
  }
  if ((color >> 24) == 0) return;
  float at[1][2] = {{x, y}};
  if (effectKind == 5 && effect) {
    self->drawGlyphRunEdged(run, at, color, effectColor, dx, alpha);
    return;
  }
  self->drawGlyphRun(run, at, 1, color, alpha);
}

float Font::measureText(float size, const char16_t* text, bool useMetrics, std::int32_t fontId, float spacing) const {
  float width = 0.0f;
  for (const char16_t* c = text; c && *c; ++c) {
    width += getCharSize(size, *c, useMetrics, fontId);
    if (!isNoSpacingChar(*c)) width += spacing;
  }
  return width;
}

float Font::getCharSize(float size, char16_t code, bool useMetrics, std::int32_t fontId) const {
  const float s = size * widthRate_;
  GlyphRef ref;
  // Measuring may add an outline glyph, as drawing would.
  if (useMetrics && const_cast<Font*>(this)->getGlyph(code, fontId, size, ref, nullptr)) {
    const GlyphSet& g = ref.pack->sets[ref.set];
    const float scaled = s * g.widthRate;
    GlyphMetrics m;
    unpackGlyphMetrics(m, ref.record, ref.pack->outline);
    const float sum = m.bearing + m.advanceWidth + m.rightBearing;
    if (ref.pack->outline || g.version >= 0x1003) return g.cellSize != 0.0f ? sum * scaled / g.cellSize : 0.0f;
    return sum * 2.0f / 32767.0f * scaled;
  }
  return code <= 255 ? s * 0.5f : s;
}

float getCharSize(float size, char16_t code, bool useMetrics, std::int32_t fontId) {
  const Font* font = Font::getInstance();
  return font ? font->getCharSize(size, code, useMetrics, fontId) : 0.0f;
}

}  // namespace ovn
