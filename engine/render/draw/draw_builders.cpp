// The DrawHelper's 2D draw operations: flat-coloured lines, rectangles and
// triangles, textured triangle lists and the textured quads.

#include <cmath>
#include <vector>

#include "engine/render/draw/draw_quad_builder.h"
#include "platform/d3d11/types.h"

namespace ovn {
namespace d3d = platform::d3d11;
using namespace draw_detail;
namespace {

// appendLines opens its batches under this name and looks for it again when it tries to join. Line
// lists and triangle lists share it, so the name does not tell them apart; the topology travels in
// the prototype.
constexpr const char* kLineBatch = "ComDrawLine";

// Serves the commands that carry a colour matrix and are not batched. Works on any command type
// with these two members; a null filter is stored as four zeros, so the fields are never left
// unset.
template <class Command>
void fillColorMatrix(Command& command, const math::Matrix4& colorMatrix, const float colorFilter[4]) {
  command.colorMatrix_ = convertColorMatrix(colorMatrix);
  for (int i = 0; i < 4; ++i) command.colorFilter_[i] = colorFilter ? colorFilter[i] : 0.0f;
}

// The batched rotated quad of the plain textured builders, inline in
// their general ways: the minimap and the HUDs draw most of their quads
// through them.
[[gnu::always_inline]] inline void rotatedTexture(DrawHelper& helper, float x, float y, float key, float w, float h,
                                                  float px, float py, float angle, float u0, float v0, float u1,
                                                  float v1, std::uint32_t color, const Texture* texture,
                                                  std::uint32_t shaderId, std::uint32_t blendKind,
                                                  const Draw2DOptions& options, const ClipRect* clip) {
  DrawHelper::ComDrawTexture prototype;
  fillPrototype(prototype, shaderId, blendKind, texture, options, clip);
  // The four zeros stand where rotatedMask passes its mask coordinates; this vertex type is used
  // for draws without a mask.
  appendRotatedQuad<ColorTexVertex>(helper, kTextureBatch, prototype, x, y, w, h, px, py, angle, u0, v0, u1, v1, 0, 0,
                                    0, 0, color, key, options);
}

// The batched rotated masked quad, inline in its builders.
[[gnu::always_inline]] inline void rotatedMask(DrawHelper& helper, float x, float y, float key, float w, float h,
                                               float px, float py, float angle, float u0, float v0, float u1, float v1,
                                               float mu0, float mv0, float mu1, float mv1, std::uint32_t color,
                                               const Texture* texture, const Texture* mask, std::uint32_t blendKind,
                                               const Draw2DOptions& options, const ClipRect* clip) {
  DrawHelper::ComDrawTextureMask prototype;
  fillMaskPrototype(helper, prototype, blendKind, texture, mask, options, clip);
  // MaskVertex goes with kMaskBatch: the batch's vertices are of one type, so the vertex type and
  // the batch name have to be changed together.
  appendRotatedQuad<MaskVertex>(helper, kMaskBatch, prototype, x, y, w, h, px, py, angle, u0, v0, u1, v1, mu0, mv0,
                                mu1, mv1, color, key, options);
}

// The general ways of the rotating builders that first try
// joinRotatedTexture: out of line, each with its builder's parameters, so
// that the builder reaches it by a jump and the join makes no call.
[[gnu::noinline]] void rotateQuadExGeneral(DrawHelper& helper, float x, float y, float key, float w, float h, float px,
                                           float py, float angle, float u0, float v0, float u1, float v1,
                                           std::uint32_t color, const Texture* texture, std::uint32_t shaderId,
                                           std::uint32_t blendKind, const Draw2DOptions& options,
                                           const ClipRect* clip) {
  rotatedTexture(helper, x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color, texture, shaderId, blendKind, options,
                 clip);
}

// Fixes the pivot at 0, the texture range at 0 to 1, the shader at kShaderTexture and the blend
// kind at 0. drawTextureRotate gives its join attempt the same values; if the two differed, a
// quad's look would depend on whether it happened to join.
[[gnu::noinline]] void rotateGeneral(DrawHelper& helper, float x, float y, float key, float w, float h, float angle,
                                     std::uint32_t color, const Texture* texture, const Draw2DOptions& options,
                                     const ClipRect* clip) {
  rotatedTexture(helper, x, y, key, w, h, 0.0f, 0.0f, angle, 0.0f, 0.0f, 1.0f, 1.0f, color, texture,
                 DrawHelper::kShaderTexture, 0, options, clip);
}

// Works out the shader with the same shaderFor arguments as drawTextureRotateUv, so that a quad
// that fails to join is still drawn with the shader it was tried with.
[[gnu::noinline]] void rotateUvGeneral(DrawHelper& helper, float x, float y, float key, float w, float h, float angle,
                                       float u0, float v0, float u1, float v1, std::uint32_t color,
                                       const Texture* texture, std::uint32_t blendKind, const Draw2DOptions& options,
                                       const ClipRect* clip) {
  rotatedTexture(helper, x, y, key, w, h, 0.0f, 0.0f, angle, u0, v0, u1, v1, color, texture,
                 shaderFor(options, blendKind, DrawHelper::kShaderTextureOpaque, DrawHelper::kShaderTexture),
                 blendKind, options, clip);
}

}  // namespace

// ---- Untextured 2D draws ----

void DrawHelper::appendLines(std::uint32_t topology, std::uint32_t fillMode, const float (*points)[2],
                             std::uint32_t vertexCount, const std::uint16_t* localIndices, std::uint32_t indexCount,
                             float key, std::uint32_t color, const Draw2DOptions& options, const ClipRect* clip,
                             std::uint32_t minVertices, std::uint32_t minIndices) {
  // One draw never needs more vertices than 16-bit indices reach.
  if (vertexCount > kMaxBatchVertices) return;
  // The prototype holds the draw's state without its geometry. It is first offered to the open
  // batch and, if that cannot take it, copied into a new command.
  ComDrawLine prototype;
  prototype.shaderId_ = kShaderColor2D;
  prototype.blendKind_ = 0;
  prototype.topology_ = topology;
  prototype.fillMode_ = fillMode;
  prototype.depthTest_ = options.depthMode;
  // These flat draws may be tested against depth but never write it.
  prototype.depthWrite_ = 0;
  copyClip(prototype.clip_, clip);

  // Held by reference on purpose: the allocations below place their memory in the slot, and it is
  // read back through this same name.
  BatchSlot& slot = currentSlot();
  // Joining needs both an open batch of this kind and its consent to the state, key, sizes and
  // options of this draw. If either is missing, the open batch is flushed and a new command is
  // started.
  if (!(isCurrentBatch(kLineBatch) && canAppend(prototype, key, vertexCount, indexCount, options))) {
    flush(-1);
    auto* command = commandMemory_.allocCommand<ComDrawLine>();
    if (!command) return;
    command->copyFrom(prototype);
    // Reserves at least the caller's minimum, so that later small draws find room in the same
    // batch. A polyline of 10 segments needs 20 vertices but asks for 256.
    const std::uint32_t vertexRoom = vertexCount > minVertices ? vertexCount : minVertices;
    const std::uint32_t indexRoom = indexCount > minIndices ? indexCount : minIndices;
    // If either allocation fails the draw is dropped before beginCommand, so a command without its
    // memory never becomes the current batch.
    if (!allocBatchVertices16(vertexRoom) || !allocBatchIndices(indexRoom, false)) return;
    command->vertices_ = static_cast<ColorVertex*>(slot.vertices);
    command->indices_ = slot.indices;
    // Comes last because from here on the command is the one that later draws may join; its
    // pointers have to be in place by then.
    beginCommand(kLineBatch, command, key, options);
  }
  // After a join this is the command of an earlier draw, after a fresh start the one just begun.
  // The code below treats both alike, since a fresh batch simply has nothing used yet.
  auto* command = static_cast<ComDrawLine*>(slot.command);
  // Local indices count from 0 within one draw and are shifted by this base. If the batch already
  // holds one rectangle of 4 vertices, local indices 1, 2, 3 of the next become 5, 6, 7.
  const std::uint32_t base = slot.vertexUsed;
  const float z = depthFromKey(key);
  const std::uint32_t stored = vertexColor(color);
  auto* vertices = static_cast<ColorVertex*>(slot.vertices) + base;
  for (std::uint32_t i = 0; i < vertexCount; ++i) vertices[i] = ColorVertex{points[i][0], points[i][1], z, stored};
  for (std::uint32_t i = 0; i < indexCount; ++i) {
    // It is the batch's total and not just this draw that must stay within 16-bit reach, because
    // the base is included in the stored index.
    slot.indices[slot.indexUsed + i] = static_cast<std::uint16_t>(base + localIndices[i]);
  }
  // The slot's counts say where the next draw writes, the command's say how much is drawn. They
  // must advance together: otherwise a later draw would overwrite this one, or this one would not
  // be shown.
  slot.vertexUsed += vertexCount;
  slot.indexUsed += indexCount;
  command->vertexCount_ += vertexCount;
  command->indexCount_ += indexCount;
}

void DrawHelper::drawLine(const float* x0, const float* y0, const float* x1, const float* y1, const float* key,
                          const std::uint32_t* color, const Draw2DOptions& options, const ClipRect* clip) {
  const float points[2][2] = {{*x0, *y0}, {*x1, *y1}};
  static constexpr std::uint16_t kIndices[2] = {0, 1};
  // The last two arguments are the least room a new batch reserves; they have no effect when the
  // line joins an open one.
  appendLines(d3d::kTopologyLineList, 2, points, 2, kIndices, 2, *key, *color, options, clip, defaultVertexCount_,
              defaultIndexCount_);
}

void DrawHelper::drawRect(const float* x, const float* y, const float* key, const float* w, const float* h,
                          const std::uint32_t* color, const Draw2DOptions& options, const ClipRect* clip) {
  // Corner order is row by row. With x 10, y 20, w 100 and h 50 the points are (10, 20), (110,
  // 20), (10, 70) and (110, 70); the indices here and in drawRectFrame rely on that order.
  const float points[4][2] = {{*x, *y}, {*x + *w, *y}, {*x, *y + *h}, {*x + *w, *y + *h}};
  // The triangles share the diagonal from corner 1 to corner 2 and wind in opposite directions, so
  // both show only when back faces are not culled.
  static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 1, 2, 3};
  appendLines(d3d::kTopologyTriangleList, 3, points, 4, kIndices, 6, *key, *color, options, clip, defaultVertexCount_,
              defaultIndexCount_);
}

void DrawHelper::drawScreenRect(const float* key, const std::uint32_t* color, const Draw2DOptions& options,
                                const ClipRect* clip) {
  // The area reaches one margin beyond the layout on each side, which is why the size grows by
  // two. With a width of 1280 and a margin of 160, x is -160 and w is 1600, covering -160 to 1440.
  const Layout l = layout();
  const float x = -l.marginX;
  const float y = -l.marginY;
  const float w = l.width + 2.0f * l.marginX;
  const float h = l.height + 2.0f * l.marginY;
  drawRect(&x, &y, key, &w, &h, color, options, clip);
}

void DrawHelper::drawRectFrame(const float* x, const float* y, const float* key, const float* w, const float* h,
                               const std::uint32_t* color, const Draw2DOptions& options, const ClipRect* clip) {
  const float points[4][2] = {{*x, *y}, {*x + *w, *y}, {*x, *y + *h}, {*x + *w, *y + *h}};
  // Walks around the outline: 0-1, 1-3, 3-2, 2-0. Plain ascending order would draw the diagonal
  // 1-2, because the corners are stored row by row.
  static constexpr std::uint16_t kIndices[8] = {0, 1, 1, 3, 3, 2, 2, 0};
  appendLines(d3d::kTopologyLineList, 2, points, 4, kIndices, 8, *key, *color, options, clip, defaultVertexCount_,
              defaultIndexCount_);
}

// Shares the flat-colour batch with drawRect, as both pass a triangle list and fill mode 3. The
// corners are stored in the order given.
void DrawHelper::drawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float key,
                              std::uint32_t color, const Draw2DOptions& options, const ClipRect* clip) {
  const float points[3][2] = {{x0, y0}, {x1, y1}, {x2, y2}};
  static constexpr std::uint16_t kIndices[3] = {0, 1, 2};
  appendLines(d3d::kTopologyTriangleList, 3, points, 3, kIndices, 3, key, color, options, clip, defaultVertexCount_,
              defaultIndexCount_);
}

// Reads segments + 1 points, so the array must hold one point more than the number of segments.
// Just the first two of a point's four floats are used; the depth comes from key.
void DrawHelper::drawPolyline(const float (*points)[4], const std::uint32_t* segments, const float* key,
                              const std::uint32_t* color, const Draw2DOptions& options, const ClipRect* clip) {
  const std::uint32_t n = *segments;
  // Each segment has its own two vertices; past what 16-bit indices reach
  // the line is not drawn.
  if (!points || n == 0 || n > kMaxBatchVertices / 2) return;
  // Three segments read 4 points and become 6 vertices, that is 12 floats and 6 indices. Inner
  // points are stored twice, once as the end of one segment and once as the start of the next.
  std::vector<float> flat(4ull * n);
  std::vector<std::uint16_t> indices(2ull * n);
  for (std::uint32_t k = 0; k < n; ++k) {
    flat[4 * k + 0] = points[k][0];
    flat[4 * k + 1] = points[k][1];
    flat[4 * k + 2] = points[k + 1][0];
    flat[4 * k + 3] = points[k + 1][1];
    // The cast loses nothing, as the limit above keeps 2 * n within what 16-bit indices can
    // address.
    indices[2 * k] = static_cast<std::uint16_t>(2 * k);
    indices[2 * k + 1] = static_cast<std::uint16_t>(2 * k + 1);
  }
  // The flat floats are viewed as x, y pairs. appendLines copies points and indices before it
  // returns, so the two vectors can end with this function. The minimum room is 256 vertices and
  // 384 indices here, in place of the helper's defaults.
  appendLines(d3d::kTopologyLineList, 2, reinterpret_cast<const float(*)[2]>(flat.data()), 2 * n, indices.data(), 2 * n,
              *key, *color, options, clip, 2 * n > 256 ? 2 * n : 256, 2 * n > 384 ? 2 * n : 384);
}

// Draws the line as a rotated quad, length by thickness, placed at the line's midpoint with a null
// texture. From (0, 0) to (30, 40) the length is 50, the direction (0.6, 0.8) and the midpoint
// (15, 20).
void DrawHelper::drawThickLine(float x0, float y0, float x1, float y1, float thickness, float key, std::uint32_t color,
                               const Draw2DOptions& options, const ClipRect* clip) {
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  float ux = 1.0f;
  float uy = 0.0f;
  // A line with practically no length keeps the direction (1, 0), which avoids dividing by zero.
  if (!(length < 1e-8f)) {
    ux = dx / length;
    uy = dy / length;
  }
  // acos yields angles from 0 to pi, so a direction with negative y is reversed first. (0.6, -0.8)
  // becomes (-0.6, 0.8), about 127 degrees instead of -53. Half a turn apart, both give the same
  // bar, because it is symmetrical about its midpoint.
  const float s = uy < 0.0f ? -1.0f : 1.0f;
  const float angle = std::acos(s * ux);
  drawTextureRotateQuad(x0 + ux * length * 0.5f, y0 + uy * length * 0.5f, key, length, thickness, 0.0f, 0.0f, angle,
                        0.0f, 0.0f, 1.0f, 1.0f, color, nullptr, options, clip);
}

// Queues a vertex list as one command of its own. The arrays are copied into command memory, so
// the caller may reuse them as soon as this returns.
void DrawHelper::drawTriangles(const float (*positions)[4], const float (*uvs)[4], const std::uint32_t* colors,
                               std::uint32_t count, float key, const Texture* texture, std::uint32_t blendKind,
                               const Draw2DOptions& options, const ClipRect* clip) {
  if (!positions || !uvs || !colors || count == 0 || count > kMaxBatchVertices) return;
  // The open batch is ended first, because this command goes to the layer directly and does not
  // become a batch that others join.
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawTriangles>();
  if (!command) return;
  ColorTexVertex* vertices = commandMemory_.allocVertices24(count);
  std::uint16_t* indices = commandMemory_.allocIndices(count);
  // Running out of memory drops the draw: the command is not yet in a layer, so it is never seen
  // half filled.
  if (!vertices || !indices) return;
  const float z = depthFromKey(key);
  for (std::uint32_t i = 0; i < count; ++i) {
    vertices[i] = ColorTexVertex{positions[i][0], positions[i][1], z, colors[i], uvs[i][0], uvs[i][1]};
    // The indices merely count up, one per vertex; corners shared by triangles have to be repeated
    // in the input arrays. The limit on count keeps the numbers within 16 bits.
    indices[i] = static_cast<std::uint16_t>(i);
  }
  command->shaderId_ = kShaderTexture;
  command->blendKind_ = blendKind;
  command->vertices_ = vertices;
  command->indices_ = indices;
  command->vertexCount_ = count;
  command->indexCount_ = count;
  command->texture_ = textureOrWhite(texture);
  command->depthTest_ = options.depthMode;
  // Depth is written only by an opaque draw in depth mode. A blended one is tested but leaves
  // depth alone, so that it does not hide what is drawn behind it later.
  command->depthWrite_ = options.depthMode && blendKind == kBlendOff ? 1 : 0;
  command->depthOption_ = options.depthMode;
  copyClip(command->clip_, clip);
  // Lowered in 2D depth mode whatever the blend kind.
  const float queued = adjustKey(key, options, 0);
  // Insertion is the last step, after every field is set. Without a layer manager the draw is
  // silently dropped.
  if (LayerManager* layers = layerManager()) layers->insertCommand(command, currentSlot().layer, queued, 0xFF);
}

void DrawHelper::drawTrianglesOneColor(const float (*positions)[4], const float (*uvs)[4], std::uint32_t count,
                                       float key, std::uint32_t color, const Texture* texture, std::uint32_t blendKind,
                                       const Draw2DOptions& options, const ClipRect* clip) {
  // Checked here as well as in drawTriangles, because the count sizes the colour array before that
  // function is reached. Null positions or texture coordinates are left for drawTriangles to turn
  // away.
  if (count == 0 || count > kMaxBatchVertices) return;
  std::vector<std::uint32_t> colors(count, color);
  drawTriangles(positions, uvs, colors.data(), count, key, texture, blendKind, options, clip);
}

// ---- Textured quads: batched ----

void DrawHelper::drawTextureQuad(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                                 std::uint32_t color, const Texture* texture, std::uint32_t shaderId,
                                 const Draw2DOptions& options, const ClipRect* clip) {
  // The basic path of the unrotated batched quads: describe the state in a prototype, compute four
  // corners, then let appendCorners place them. The shader is the caller's choice and the blend
  // kind is fixed at 0; drawTextureBlend is the way to another blend kind.
  ComDrawTexture prototype;
  fillPrototype(prototype, shaderId, 0, texture, options, clip);
  Corner corners[4];
  axisQuad(corners, x, y, w, h, u0, v0, u1, v1, 0, 0, 0, 0);
  appendCorners<ColorTexVertex>(*this, kTextureBatch, prototype, corners, depthFromKey(key), vertexColor(color), key,
                                options);
}

// The whole texture, 0 to 1 both ways, is stretched over the rectangle.
void DrawHelper::drawTexture(float x, float y, float key, float w, float h, std::uint32_t color, const Texture* texture,
                             const Draw2DOptions& options, const ClipRect* clip) {
  drawTextureQuad(x, y, key, w, h, 0.0f, 0.0f, 1.0f, 1.0f, color, texture, kShaderTexture, options, clip);
}

void DrawHelper::drawTextureUv(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                               std::uint32_t color, const Texture* texture, const Draw2DOptions& options,
                               const ClipRect* clip) {
  drawTextureQuad(x, y, key, w, h, u0, v0, u1, v1, color, texture, kShaderTexture, options, clip);
}

void DrawHelper::drawTextureBlend(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                                  std::uint32_t color, const Texture* texture, std::uint32_t blendKind,
                                  const Draw2DOptions& options, const ClipRect* clip) {
  ComDrawTexture prototype;
  // The shader follows from the options and the blend kind, with kShaderTextureOpaque and
  // kShaderTexture as the two candidates. Callers therefore choose the blend kind and not the
  // shader.
  fillPrototype(prototype, shaderFor(options, blendKind, kShaderTextureOpaque, kShaderTexture), blendKind, texture,
                options, clip);
  Corner corners[4];
  axisQuad(corners, x, y, w, h, u0, v0, u1, v1, 0, 0, 0, 0);
  appendCorners<ColorTexVertex>(*this, kTextureBatch, prototype, corners, depthFromKey(key), vertexColor(color), key,
                                options);
}

void DrawHelper::drawTextureRotateQuadEx(float x, float y, float key, float w, float h, float px, float py, float angle,
                                         float u0, float v0, float u1, float v1, std::uint32_t color,
                                         const Texture* texture, std::uint32_t shaderId, std::uint32_t blendKind,
                                         const Draw2DOptions& options, const ClipRect* clip) {
  // The quick way tries to add the quad to the batch that is already open. On success the quad is
  // already placed, so going on to the general way would draw it twice.
  if (joinRotatedTexture(*this, x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color, texture, shaderId, blendKind,
                         options, clip)) {
    return;
  }
  rotateQuadExGeneral(*this, x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color, texture, shaderId, blendKind,
                      options, clip);
}

// Fixes the plain textured shader and blend kind 0; the other arguments pass through to
// drawTextureRotateQuadEx with its join attempt.
void DrawHelper::drawTextureRotateQuad(float x, float y, float key, float w, float h, float px, float py, float angle,
                                       float u0, float v0, float u1, float v1, std::uint32_t color,
                                       const Texture* texture, const Draw2DOptions& options, const ClipRect* clip) {
  drawTextureRotateQuadEx(x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color, texture, kShaderTexture, 0, options,
                          clip);
}

void DrawHelper::drawTextureRotate(float x, float y, float key, float w, float h, float angle, std::uint32_t color,
                                   const Texture* texture, const Draw2DOptions& options, const ClipRect* clip) {
  // Tries the join itself instead of going through drawTextureRotateQuadEx, with the constants
  // that rotateGeneral repeats.
  if (joinRotatedTexture(*this, x, y, key, w, h, 0.0f, 0.0f, angle, 0.0f, 0.0f, 1.0f, 1.0f, color, texture,
                         kShaderTexture, 0, options, clip)) {
    return;
  }
  rotateGeneral(*this, x, y, key, w, h, angle, color, texture, options, clip);
}

// A part of the texture, turned with a zero pivot offset. drawTextureRotatePivot is the
// counterpart: a free pivot, but the whole texture.
void DrawHelper::drawTextureRotateRegion(float x, float y, float key, float w, float h, float angle, float u0, float v0,
                                         float u1, float v1, std::uint32_t color, const Texture* texture,
                                         const Draw2DOptions& options, const ClipRect* clip) {
  drawTextureRotateQuad(x, y, key, w, h, 0.0f, 0.0f, angle, u0, v0, u1, v1, color, texture, options, clip);
}

void DrawHelper::drawTextureRotatePivot(float x, float y, float key, float w, float h, float px, float py, float angle,
                                        std::uint32_t color, const Texture* texture, const Draw2DOptions& options,
                                        const ClipRect* clip) {
  drawTextureRotateQuad(x, y, key, w, h, px, py, angle, 0.0f, 0.0f, 1.0f, 1.0f, color, texture, options, clip);
}

// The widest of the plain rotated draws: free pivot, texture range and blend kind, with the shader
// derived from the latter.
void DrawHelper::drawTextureRotateBlend(float x, float y, float key, float w, float h, float px, float py, float angle,
                                        float u0, float v0, float u1, float v1, std::uint32_t color,
                                        const Texture* texture, std::uint32_t blendKind, const Draw2DOptions& options,
                                        const ClipRect* clip) {
  drawTextureRotateQuadEx(x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color, texture,
                          shaderFor(options, blendKind, kShaderTextureOpaque, kShaderTexture), blendKind, options,
                          clip);
}

void DrawHelper::drawTextureRotateUv(float x, float y, float key, float w, float h, float angle, float u0, float v0,
                                     float u1, float v1, std::uint32_t color, const Texture* texture,
                                     std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip) {
  // Gives the same quad as drawTextureRotateBlend with a zero pivot, by its own join attempt.
  if (joinRotatedTexture(*this, x, y, key, w, h, 0.0f, 0.0f, angle, u0, v0, u1, v1, color, texture,
                         shaderFor(options, blendKind, kShaderTextureOpaque, kShaderTexture), blendKind, options,
                         clip)) {
    return;
  }
  rotateUvGeneral(*this, x, y, key, w, h, angle, u0, v0, u1, v1, color, texture, blendKind, options, clip);
}

void DrawHelper::drawAlphaMapRotate(float x, float y, float key, float w, float h, float px, float py, float angle,
                                    float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                                    std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip) {
  // These two ids take the places that kShaderTexture and kShaderTextureOpaque have in the other
  // rotated draws; apart from the shader, the draw is the same as drawTextureRotateBlend.
  constexpr std::uint32_t kAlphaMap = 9;
  constexpr std::uint32_t kAlphaMapOpaque = 10;
  drawTextureRotateQuadEx(x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color, texture,
                          shaderFor(options, blendKind, kAlphaMapOpaque, kAlphaMap), blendKind, options, clip);
}

void DrawHelper::drawTextureColorMatrixRotate(float x, float y, float key, float w, float h, float px, float py,
                                              float angle, float u0, float v0, float u1, float v1, std::uint32_t color,
                                              const Texture* texture, const math::Matrix4& colorMatrix,
                                              const float colorFilter[4], std::uint32_t blendKind,
                                              const Draw2DOptions& options, const ClipRect* clip) {
  // The prototype carries no shader id: a new command gets its own.
  ComDrawTextureCmatCflt prototype;
  // The 0 is not the shader that gets used: kShaderColorMatrix is passed as the last argument of
  // appendCorners below.
  fillPrototype(prototype, 0, blendKind, texture, options, clip);
  // Matrix and filter belong to the command, not to the vertices, so quads can share a command
  // only while these agree. They are set in the prototype before it is offered to the batch.
  prototype.colorMatrix_ = convertColorMatrix(colorMatrix);
  for (int i = 0; i < 4; ++i) prototype.colorFilter_[i] = colorFilter ? colorFilter[i] : 0.0f;
  Corner corners[4];
  rotatedQuad(corners, x, y, w, h, px, py, angle, u0, v0, u1, v1, 0, 0, 0, 0);
  appendCorners<ColorTexVertex>(*this, kColorMatrixBatch, prototype, corners, depthFromKey(key), vertexColor(color),
                                key, options, kShaderColorMatrix);
}

// Texture and mask have separate ranges (u0 to v1 and mu0 to mv1), and each corner carries both
// pairs. That lets the mask stay whole while the texture shows just a part, or the reverse.
void DrawHelper::drawTextureMaskQuad(float x, float y, float key, float w, float h, float u0, float v0, float u1,
                                     float v1, float mu0, float mv0, float mu1, float mv1, std::uint32_t color,
                                     const Texture* texture, const Texture* mask, std::uint32_t blendKind,
                                     const Draw2DOptions& options, const ClipRect* clip) {
  ComDrawTextureMask prototype;
  fillMaskPrototype(*this, prototype, blendKind, texture, mask, options, clip);
  Corner corners[4];
  axisQuad(corners, x, y, w, h, u0, v0, u1, v1, mu0, mv0, mu1, mv1);
  appendCorners<MaskVertex>(*this, kMaskBatch, prototype, corners, depthFromKey(key), vertexColor(color), key, options);
}

void DrawHelper::drawTextureMask(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                                 std::uint32_t color, const Texture* texture, const Texture* mask,
                                 const ClipRect* clip) {
  // The mask is always used whole. With u from 0.25 to 0.75 the quad shows the middle half of the
  // texture, while the full mask is still spread over it. Options are the defaults and the blend
  // kind is 0.
  drawTextureMaskQuad(x, y, key, w, h, u0, v0, u1, v1, 0.0f, 0.0f, 1.0f, 1.0f, color, texture, mask, 0, Draw2DOptions{},
                      clip);
}

void DrawHelper::drawTextureMaskRotateQuad(float x, float y, float key, float w, float h, float px, float py,
                                           float angle, float u0, float v0, float u1, float v1, float mu0, float mv0,
                                           float mu1, float mv1, std::uint32_t color, const Texture* texture,
                                           const Texture* mask, std::uint32_t blendKind, const Draw2DOptions& options,
                                           const ClipRect* clip) {
  // Has no join attempt like the plain textured draws; the quad goes straight to the general
  // batched way.
  rotatedMask(*this, x, y, key, w, h, px, py, angle, u0, v0, u1, v1, mu0, mv0, mu1, mv1, color, texture, mask,
              blendKind, options, clip);
}

void DrawHelper::drawTextureMaskRotate(float x, float y, float key, float w, float h, float angle, float u0, float v0,
                                       float u1, float v1, std::uint32_t color, const Texture* texture,
                                       const Texture* mask, const ClipRect* clip) {
  // Passes the texture range a second time as the mask range, so the mask is cut in the same way
  // as the texture. This differs from drawTextureMask, where the mask stays whole.
  drawTextureMaskRotateQuad(x, y, key, w, h, 0.0f, 0.0f, angle, u0, v0, u1, v1, u0, v0, u1, v1, color, texture, mask, 0,
                            Draw2DOptions{}, clip);
}

void DrawHelper::drawTextureYCbCr(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                                  std::uint32_t color, const Texture* luma, const Texture* chroma,
                                  const Draw2DOptions& options, const ClipRect* clip) {
  // The prototype is filled by fillPrototype and not by fillMaskPrototype, because this draw names
  // its own shader; the second texture must then be set by hand.
  constexpr std::uint32_t kTwoPlaneYcc = 16;
  ComDrawTextureMask prototype;
  fillPrototype(prototype, kTwoPlaneYcc, 0, luma, options, clip);
  prototype.maskTexture_ = textureOrWhite(chroma);
  Corner corners[4];
  // Both planes get the same range. Texture coordinates are relative to the texture's size, so a
  // chroma plane of lower resolution still lines up with the luma plane.
  axisQuad(corners, x, y, w, h, u0, v0, u1, v1, u0, v0, u1, v1);
  // Goes into the mask batch, since command and vertex type are those of a masked quad; what sets
  // it apart is the shader id in the prototype.
  appendCorners<MaskVertex>(*this, kMaskBatch, prototype, corners, depthFromKey(key), vertexColor(color), key, options);
}

// The masked rotation with a zero pivot but separate ranges for texture and mask, plus a free
// blend kind and options.
void DrawHelper::drawTextureMaskRotateUv(float x, float y, float key, float w, float h, float angle, float u0, float v0,
                                         float u1, float v1, float mu0, float mv0, float mu1, float mv1,
                                         std::uint32_t color, const Texture* texture, const Texture* mask,
                                         std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip) {
  rotatedMask(*this, x, y, key, w, h, 0.0f, 0.0f, angle, u0, v0, u1, v1, mu0, mv0, mu1, mv1, color, texture, mask,
              blendKind, options, clip);
}

// As drawTextureMaskRotate, including the shared range for texture and mask, but with a pivot
// chosen by the caller.
void DrawHelper::drawTextureMaskRotatePivot(float x, float y, float key, float w, float h, float px, float py,
                                            float angle, float u0, float v0, float u1, float v1, std::uint32_t color,
                                            const Texture* texture, const Texture* mask, const ClipRect* clip) {
  drawTextureMaskRotateQuad(x, y, key, w, h, px, py, angle, u0, v0, u1, v1, u0, v0, u1, v1, color, texture, mask, 0,
                            Draw2DOptions{}, clip);
}


void DrawHelper::drawTextureMaskColorMatrixRotate(float x, float y, float key, float w, float h, float px, float py,
                                                  float angle, float u0, float v0, float u1, float v1, float mu0,
                                                  float mv0, float mu1, float mv1, std::uint32_t color,
                                                  const Texture* texture, const Texture* mask,
                                                  const math::Matrix4& colorMatrix, const float colorFilter[4],
                                                  std::uint32_t blendKind, const Draw2DOptions& options,
                                                  const ClipRect* clip) {
  // Unlike the batched quads, this one takes a command of its own, so it needs no prototype and no
  // comparison with an open batch. The price is one command for each quad.
  auto* command =
      newOwnCommand<ComDrawTextureMaskCmatCflt>(*this, kShaderMaskColorMatrix, blendKind, texture, options, clip);
  // No command means no draw; nothing has been queued at this point.
  if (!command) return;
  // Set separately, because newOwnCommand is given just the main texture. Mask, matrix and filter
  // all go in before queueCorners hands the command on.
  command->maskTexture_ = textureOrWhite(mask);
  fillColorMatrix(*command, colorMatrix, colorFilter);
  Corner corners[4];
  rotatedQuad(corners, x, y, w, h, px, py, angle, u0, v0, u1, v1, mu0, mv0, mu1, mv1);
  queueCorners<MaskVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

// The unrotated twin of drawTextureMaskColorMatrixRotate: the same command, shader and vertices,
// with axisQuad in place of rotatedQuad. A change to the command's set-up belongs in both.
void DrawHelper::drawTextureMaskColorMatrix(float x, float y, float key, float w, float h, float u0, float v0, float u1,
                                            float v1, float mu0, float mv0, float mu1, float mv1, std::uint32_t color,
                                            const Texture* texture, const Texture* mask,
                                            const math::Matrix4& colorMatrix, const float colorFilter[4],
                                            std::uint32_t blendKind, const Draw2DOptions& options,
                                            const ClipRect* clip) {
  auto* command =
      newOwnCommand<ComDrawTextureMaskCmatCflt>(*this, kShaderMaskColorMatrix, blendKind, texture, options, clip);
  if (!command) return;
  command->maskTexture_ = textureOrWhite(mask);
  fillColorMatrix(*command, colorMatrix, colorFilter);
  Corner corners[4];
  axisQuad(corners, x, y, w, h, u0, v0, u1, v1, mu0, mv0, mu1, mv1);
  queueCorners<MaskVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

void DrawHelper::drawTextureMonoColorMatrixRotate(float x, float y, float key, float w, float h, float px, float py,
                                                  float angle, float u0, float v0, float u1, float v1,
                                                  std::uint32_t color, const Texture* texture,
                                                  const math::Matrix4& colorMatrix, const float colorFilter[4],
                                                  std::uint32_t blendKind, const Draw2DOptions& options,
                                                  const ClipRect* clip) {
  // No mask here, so the vertices are ColorTexVertex and the mask coordinates given to rotatedQuad
  // are zeros. Matrix and filter work as in the masked variant.
  auto* command =
      newOwnCommand<ComDrawTextureMonoCmatCflt>(*this, kShaderMonoColorMatrix, blendKind, texture, options, clip);
  if (!command) return;
  fillColorMatrix(*command, colorMatrix, colorFilter);
  Corner corners[4];
  rotatedQuad(corners, x, y, w, h, px, py, angle, u0, v0, u1, v1, 0, 0, 0, 0);
  queueCorners<ColorTexVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

void DrawHelper::drawTextureMaskMono(float x, float y, float key, float w, float h, float u0, float v0, float u1,
                                     float v1, float mu0, float mv0, float mu1, float mv1, std::uint32_t color,
                                     const Texture* texture, const Texture* mask, std::uint32_t blendKind,
                                     const Draw2DOptions& options, const ClipRect* clip) {
  // Carries a mask but no colour matrix; its fields are complete once the mask texture is set.
  auto* command = newOwnCommand<ComDrawTextureMaskMono>(*this, kShaderMaskMono, blendKind, texture, options, clip);
  if (!command) return;
  command->maskTexture_ = textureOrWhite(mask);
  Corner corners[4];
  axisQuad(corners, x, y, w, h, u0, v0, u1, v1, mu0, mv0, mu1, mv1);
  queueCorners<MaskVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

void DrawHelper::drawTextureMaskMonoRotate(float x, float y, float key, float w, float h, float px, float py,
                                           float angle, float u0, float v0, float u1, float v1, float mu0, float mv0,
                                           float mu1, float mv1, std::uint32_t color, const Texture* texture,
                                           const Texture* mask, std::uint32_t blendKind, const Draw2DOptions& options,
                                           const ClipRect* clip) {
  auto* command = newOwnCommand<ComDrawTextureMaskMono>(*this, kShaderMaskMono, blendKind, texture, options, clip);
  if (!command) return;
  command->maskTexture_ = textureOrWhite(mask);
  Corner corners[4];
  // Texture and mask ranges pass through the same rotation call, so the mask turns together with
  // the picture and does not stay upright on the screen.
  rotatedQuad(corners, x, y, w, h, px, py, angle, u0, v0, u1, v1, mu0, mv0, mu1, mv1);
  queueCorners<MaskVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

void DrawHelper::drawTextureMaskMonoColorMatrixRotate(float x, float y, float key, float w, float h, float px, float py,
                                                      float angle, float u0, float v0, float u1, float v1, float mu0,
                                                      float mv0, float mu1, float mv1, std::uint32_t color,
                                                      const Texture* texture, const Texture* mask,
                                                      const math::Matrix4& colorMatrix, const float colorFilter[4],
                                                      std::uint32_t blendKind, const Draw2DOptions& options,
                                                      const ClipRect* clip) {
  // Combines the mask of drawTextureMaskMonoRotate with the matrix and filter of
  // drawTextureMonoColorMatrixRotate, in a command type that has room for both.
  auto* command = newOwnCommand<ComDrawTextureMaskMonoCmatCflt>(*this, kShaderMaskMonoColorMatrix, blendKind, texture,
                                                                options, clip);
  if (!command) return;
  command->maskTexture_ = textureOrWhite(mask);
  fillColorMatrix(*command, colorMatrix, colorFilter);
  Corner corners[4];
  rotatedQuad(corners, x, y, w, h, px, py, angle, u0, v0, u1, v1, mu0, mv0, mu1, mv1);
  queueCorners<MaskVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

// ---- Textured quads with a command of their own ----

void DrawHelper::drawTextureMono(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                                 std::uint32_t color, const Texture* texture, std::uint32_t blendKind,
                                 const Draw2DOptions& options) {
  // Takes the steps by hand that the rotated variant leaves to newOwnCommand: end the open batch,
  // allocate, fill the command. The fields are filled in the command itself, as there is no batch
  // to compare a prototype with.
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawTextureMono>();
  if (!command) return;
  // Never clipped: the draw takes no clip.
  fillPrototype(*command, kShaderMono, blendKind, texture, options, nullptr);
  Corner corners[4];
  axisQuad(corners, x, y, w, h, u0, v0, u1, v1, 0, 0, 0, 0);
  queueCorners<ColorTexVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

void DrawHelper::drawTextureMonoRotate(float x, float y, float key, float w, float h, float px, float py, float angle,
                                       float u0, float v0, float u1, float v1, std::uint32_t color,
                                       const Texture* texture, std::uint32_t blendKind, const Draw2DOptions& options,
                                       const ClipRect* clip) {
  // Unlike drawTextureMono, the rotated draw does accept a clip rectangle and passes it on.
  auto* command = newOwnCommand<ComDrawTextureMono>(*this, kShaderMono, blendKind, texture, options, clip);
  if (!command) return;
  Corner corners[4];
  rotatedQuad(corners, x, y, w, h, px, py, angle, u0, v0, u1, v1, 0, 0, 0, 0);
  queueCorners<ColorTexVertex>(command, corners, key, color, true, currentSlot().layer, options);
}

// Covers the layout and its margins, the same area as drawScreenRect, with the whole texture. The
// picture is stretched to that area whatever its proportions; drawFullScreenCrop is the variant
// that keeps them.
void DrawHelper::drawFullScreen(std::uint32_t color, const Texture* texture, float key, const Draw2DOptions& options,
                                const ClipRect* clip) {
  auto* command = newOwnCommand<ComDrawTexture>(*this, kShaderFullScreen, 0, texture, options, clip);
  if (!command) return;
  const Layout l = layout();
  Corner corners[4];
  axisQuad(corners, -l.marginX, -l.marginY, l.width + 2.0f * l.marginX, l.height + 2.0f * l.marginY, 0.0f, 0.0f, 1.0f,
           1.0f, 0, 0, 0, 0);
  queueCorners<ColorTexVertex>(command, corners, key, color, false, currentSlot().layer, options);
}

// Differs from drawFullScreen in three ways: the caller picks the shader, names the layer instead
// of using the current slot's, and gets a 4:3 picture in its own proportions.
void DrawHelper::drawFullScreenCrop(std::uint32_t color, const Texture* texture, float key, LayerListElement* layer,
                                    std::uint32_t shaderId, const Draw2DOptions& options, const ClipRect* clip) {
  auto* command = newOwnCommand<ComDrawTexture>(*this, shaderId, 0, texture, options, clip);
  if (!command) return;
  const Layout l = layout();
  const float width = l.width + 2.0f * l.marginX;
  const float height = l.height + 2.0f * l.marginY;
  // A 4:3 image fills the width, cropped (or extended) about its middle.
  const float t = width > 0.0f ? height / (width * 480.0f / 640.0f) * 0.5f : 0.5f;
  // t is half the visible share of the picture's height. At 1280 by 720 it is 720 / 960 * 0.5 =
  // 0.375, so v runs from 0.125 to 0.875 and an eighth is cut at top and bottom. At 640 by 480 it
  // is 0.5, the whole picture. A taller area such as 640 by 640 gives about 0.667, so v runs from
  // about -0.167 to 1.167, past the texture's edges. A width of 0 falls back to 0.5 and avoids the
  // division.
  Corner corners[4];
  axisQuad(corners, -l.marginX, -l.marginY, width, height, 0.0f, 0.5f - t, 1.0f, 0.5f + t, 0, 0, 0, 0);
  // The layer comes from the argument and can differ from the current slot's layer, which the
  // other quads here use.
  queueCorners<ColorTexVertex>(command, corners, key, color, false, layer, options);
}

}  // namespace ovn
