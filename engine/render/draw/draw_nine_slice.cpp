// Nine-slice panels (3 x 3 cells whose corners keep their size) and masked
// quads whose image (or mask) is projected from a rectangle placed apart.

#include <cmath>
#include <utility>

#include "engine/render/draw/draw_quad_builder.h"

namespace ovn {
using namespace draw_detail;
namespace {

// Cells in row-major order, two triangles each, relative to the panel's
// first vertex (vertex 4r + c at row r, column c).
constexpr std::uint16_t kNineSliceIndices[54] = {
    0, 1, 4, 1, 5, 4,     1, 2, 5, 2, 6, 5,      2, 3, 6, 3, 7, 6,        // top row
    4, 5, 8, 5, 9, 8,     5, 6, 9, 6, 10, 9,     6, 7, 10, 7, 11, 10,     // middle row
    8, 9, 12, 9, 13, 12,  9, 10, 13, 10, 14, 13, 10, 11, 14, 11, 15, 14,  // bottom row
};

// Texture coordinate units per border pixel. With a texture the borders are
// pixels of the reference image; a reference size of 0 measures them in
// the texture's own pixels. Without a texture they are measured against the
// panel's own size. A size of 0 leaves the borders no texture room.
float borderStep(const Texture* texture, std::uint32_t reference, bool horizontal, float panelSize) {
  float size = panelSize;
  if (texture) {
    const TextureSurface& surface = texture->getSurface();
    const std::uint32_t own = horizontal ? surface.getWidth() : surface.getHeight();
    size = static_cast<float>(reference ? reference : own);
  }
  return size != 0.0f ? 1.0f / size : 0.0f;
}

// The 16 corners of a panel: positions, texture coordinates (mask
// coordinates equal to them), turned about the pivot.
void nineSliceCorners(Corner (&c)[16], const NineSliceDesc& d) {
  const float x0 = d.centerX - d.width * 0.5f;
  const float y0 = d.centerY - d.height * 0.5f;
  const float y1 = y0 + d.borderScaleY * d.borderTop;
  const float xs[4] = {x0, x0 + d.borderScaleX * d.borderLeft, x0 + d.width - d.borderScaleX * d.borderRight,
                       d.centerX + d.width * 0.5f};
  const float ys[4] = {y0, y1, y1 + (d.height - (d.borderTop + d.borderBottom) * d.borderScaleY),
                       d.centerY + d.height * 0.5f};
  const float su = borderStep(d.texture, d.refWidth, true, d.width);
  const float sv = borderStep(d.texture, d.refHeight, false, d.height);
  const float us[4] = {d.u0, d.u0 + su * d.borderLeft, d.u1 - su * d.borderRight, d.u1};
  const float vs[4] = {d.v0, d.v0 + sv * d.borderTop, d.v1 - sv * d.borderBottom, d.v1};
  for (int r = 0; r < 4; ++r) {
    for (int col = 0; col < 4; ++col) c[4 * r + col] = Corner{xs[col], ys[r], us[col], vs[r], us[col], vs[r]};
  }
  if (!isTurned(d.angle)) return;
  const float cs = std::cos(d.angle);
  const float sn = std::sin(d.angle);
  for (Corner& corner : c) rotateAbout(corner.x, corner.y, d.centerX + d.pivotX, d.centerY + d.pivotY, cs, sn);
}

// A rotated quad's corners with mask coordinates, and texture coordinates
// projected from the texture rectangle.
void projectedCorners(Corner (&c)[4], float tx, float ty, float tw, float th, float tpx, float tpy, float tangle,
                      float u0, float v0, float u1, float v1, float x, float y, float w, float h, float px, float py,
                      float angle, float mu0, float mv0, float mu1, float mv1) {
  rotatedQuad(c, x, y, w, h, px, py, angle, 0, 0, 0, 0, mu0, mv0, mu1, mv1);
  const bool turned = isTurned(tangle);
  const float cs = turned ? std::cos(tangle) : 1.0f;
  const float sn = turned ? std::sin(tangle) : 0.0f;
  // The rectangle's top-left corner, turned about its pivot.
  float kx = tx - tw * 0.5f;
  float ky = ty - th * 0.5f;
  if (turned) rotateAbout(kx, ky, tx + tpx, ty + tpy, cs, sn);
  for (Corner& corner : c) {
    float dx = corner.x - kx;
    float dy = corner.y - ky;
    if (turned) rotateAbout(dx, dy, 0.0f, 0.0f, cs, -sn);
    // A rectangle without extent maps everything to its first coordinate.
    corner.u = tw != 0.0f ? u0 + dx / tw * (u1 - u0) : u0;
    corner.v = th != 0.0f ? v0 + dy / th * (v1 - v0) : v0;
  }
}

}  // namespace

void DrawHelper::drawTextureNineSlice(const NineSliceDesc& desc, const Draw2DOptions& options, const ClipRect* clip) {
  const auto blendKind = static_cast<std::uint32_t>(desc.blendKind);
  ComDrawTexture prototype;
  fillPrototype(prototype, shaderFor(options, blendKind, kShaderTextureOpaque, kShaderTexture), blendKind, desc.texture,
                options, clip);
  Corner corners[16];
  nineSliceCorners(corners, desc);
  ColorTexVertex vertices[16];
  toVertices(vertices, corners, depthFromKey(desc.key), vertexColor(desc.color));
  appendBatch(*this, kTextureBatch, prototype, vertices, 16, kNineSliceIndices, 54, desc.key, options, 0);
}

void DrawHelper::drawTextureMaskNineSlice(const NineSliceDesc& desc, const Draw2DOptions& options, const Texture* mask,
                                          const ClipRect* clip) {
  const auto blendKind = static_cast<std::uint32_t>(desc.blendKind);
  ComDrawTextureMask prototype;
  fillMaskPrototype(*this, prototype, blendKind, desc.texture, mask, options, clip);
  Corner corners[16];
  nineSliceCorners(corners, desc);
  MaskVertex vertices[16];
  toVertices(vertices, corners, depthFromKey(desc.key), vertexColor(desc.color));
  appendBatch(*this, kMaskBatch, prototype, vertices, 16, kNineSliceIndices, 54, desc.key, options, 0);
}

void DrawHelper::drawTextureMaskProjected(float tx, float ty, float key, float tw, float th, float tpx, float tpy,
                                          float tangle, float u0, float v0, float u1, float v1, float x, float y,
                                          float w, float h, float px, float py, float angle, float mu0, float mv0,
                                          float mu1, float mv1, std::uint32_t color, const Texture* texture,
                                          const Texture* mask, std::uint32_t blendKind, const Draw2DOptions& options,
                                          const ClipRect* clip) {
  ComDrawTextureMask prototype;
  fillMaskPrototype(*this, prototype, blendKind, texture, mask, options, clip);
  Corner corners[4];
  projectedCorners(corners, tx, ty, tw, th, tpx, tpy, tangle, u0, v0, u1, v1, x, y, w, h, px, py, angle, mu0, mv0, mu1,
                   mv1);
  appendCorners<MaskVertex>(*this, kMaskBatch, prototype, corners, depthFromKey(key), vertexColor(color), key, options);
}

void DrawHelper::drawTextureWithMask(float x, float y, float key, float w, float h, float px, float py, float angle,
                                     float u0, float v0, float u1, float v1, std::uint32_t color, float mx, float my,
                                     float mw, float mh, float mpx, float mpy, float mangle, float mu0, float mv0,
                                     float mu1, float mv1, const Texture* texture, const Texture* mask,
                                     std::uint32_t blendKind, std::uint16_t flags) {
  if ((flags & 0xFFu) != 0) blendKind = kBlendOff;
  const Draw2DOptions options{};
  ComDrawTextureMask prototype;
  fillMaskPrototype(*this, prototype, blendKind, texture, mask, options, nullptr);
  // The projection with the roles exchanged: the drawn quad carries the
  // image, the projected rectangle the mask.
  Corner corners[4];
  projectedCorners(corners, mx, my, mw, mh, mpx, mpy, mangle, mu0, mv0, mu1, mv1, x, y, w, h, px, py, angle, u0, v0, u1,
                   v1);
  for (Corner& corner : corners) {
    std::swap(corner.u, corner.mu);
    std::swap(corner.v, corner.mv);
  }
  appendCorners<MaskVertex>(*this, kMaskBatch, prototype, corners, depthFromKey(key), vertexColor(color), key, options);
}

void DrawHelper::drawTextureMaskMonoProjected(float tx, float ty, float key, float tw, float th, float tpx, float tpy,
                                              float tangle, float u0, float v0, float u1, float v1, float x, float y,
                                              float w, float h, float px, float py, float angle, float mu0, float mv0,
                                              float mu1, float mv1, std::uint32_t color, const Texture* texture,
                                              const Texture* mask, std::uint32_t blendKind,
                                              const Draw2DOptions& options, const ClipRect* clip) {
  auto* command = newOwnCommand<ComDrawTextureMaskMono>(*this, kShaderMaskMono, blendKind, texture, options, clip);
  if (!command) return;
  // Never tests or writes depth, whatever the options say.
  command->depthTest_ = 0;
  command->setTexture(texture);
  command->maskTexture_ = textureOrWhite(mask);
  Corner corners[4];
  projectedCorners(corners, tx, ty, tw, th, tpx, tpy, tangle, u0, v0, u1, v1, x, y, w, h, px, py, angle, mu0, mv0, mu1,
                   mv1);
  queueCorners<MaskVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

}  // namespace ovn
