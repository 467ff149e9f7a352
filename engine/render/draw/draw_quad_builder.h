#pragma once
// The quad machinery the DrawHelper's textured 2D builders share: corner
// placement (axis-aligned or rotated about a pivot), vertex filling, the
// prototype of a merging draw and the append-or-open step of the calling
// thread's batch. Included only by the draw builders' sources.
//
// Threads: as the builders (the calling frame-recording thread's slot).

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"

namespace ovn::draw_detail {

inline constexpr const char* kTextureBatch = "ComDrawTexture";
inline constexpr const char* kMaskBatch = "ComDrawTextureMask";
inline constexpr const char* kColorMatrixBatch = "ComDrawTextureCmatCflt";
// Rotations smaller than 2^-23 in magnitude are not applied.
inline constexpr float kSmallestAngle = 1.1920929e-7f;
inline constexpr std::uint16_t kQuadListIndices[6] = {0, 2, 1, 1, 2, 3};
inline constexpr std::uint16_t kQuadStripIndices[4] = {0, 2, 1, 3};

inline LayerManager* layerManager() {
  RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->getLayerManager() : nullptr;
}

// The 2D layout size and letterbox margins of the graphics context.
struct Layout {
  float width, height, marginX, marginY;
};
inline Layout layout() {
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  if (!graphics) {
    const GraphicsSettings& settings = GraphicsContext::getSettings();
    return Layout{static_cast<float>(settings.width2D), static_cast<float>(settings.height2D), 0.0f, 0.0f};
  }
  return Layout{static_cast<float>(graphics->width2D_), static_cast<float>(graphics->height2D_), graphics->letterboxX_,
                graphics->letterboxY_};
}

inline bool isTurned(float angle) { return std::fabs(angle) >= kSmallestAngle; }

// (x, y) turned by angle about (pivotX, pivotY); with y growing downwards a
// positive angle turns clockwise on screen.
inline void rotateAbout(float& x, float& y, float pivotX, float pivotY, float cs, float sn) {
  const float dx = x - pivotX;
  const float dy = y - pivotY;
  x = pivotX + dx * cs - dy * sn;
  y = pivotY + dx * sn + dy * cs;
}

// The four corners of a quad with their texture (and mask) coordinates, in
// the order of the index patterns.
struct Corner {
  float x, y, u, v, mu, mv;
};

// Axis-aligned: (x, y) the top-left corner.
inline void axisQuad(Corner (&c)[4], float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                     float mu0, float mv0, float mu1, float mv1) {
  c[0] = {x, y, u0, v0, mu0, mv0};
  c[1] = {x + w, y, u1, v0, mu1, mv0};
  c[2] = {x, y + h, u0, v1, mu0, mv1};
  c[3] = {x + w, y + h, u1, v1, mu1, mv1};
}

// Rotated: (x, y) the centre, turned by angle about (x + px, y + py); the
// texture keeps its orientation on the quad.
inline void rotatedQuad(Corner (&c)[4], float x, float y, float w, float h, float px, float py, float angle, float u0,
                        float v0, float u1, float v1, float mu0, float mv0, float mu1, float mv1) {
  const float hw = w * 0.5f;
  const float hh = h * 0.5f;
  c[0] = {x + hw, y + hh, u1, v1, mu1, mv1};
  c[1] = {x - hw, y + hh, u0, v1, mu0, mv1};
  c[2] = {x + hw, y - hh, u1, v0, mu1, mv0};
  c[3] = {x - hw, y - hh, u0, v0, mu0, mv0};
  if (!isTurned(angle)) return;
  const float cs = std::cos(angle);
  const float sn = std::sin(angle);
  for (Corner& corner : c) rotateAbout(corner.x, corner.y, x + px, y + py, cs, sn);
}

template <std::size_t N>
void toVertices(ColorTexVertex (&out)[N], const Corner (&c)[N], float z, std::uint32_t color) {
  for (std::size_t i = 0; i < N; ++i) out[i] = ColorTexVertex{c[i].x, c[i].y, z, color, c[i].u, c[i].v};
}

template <std::size_t N>
void toVertices(MaskVertex (&out)[N], const Corner (&c)[N], float z, std::uint32_t color) {
  for (std::size_t i = 0; i < N; ++i) out[i] = MaskVertex{c[i].x, c[i].y, z, color, c[i].u, c[i].v, c[i].mu, c[i].mv};
}

// The shader of a builder that picks by blend kind.
inline std::uint32_t shaderFor(const Draw2DOptions& options, std::uint32_t blendKind, std::uint32_t opaque,
                               std::uint32_t blended) {
  if (options.depthMode) return DrawHelper::kShaderDepthMode;
  return blendKind == DrawHelper::kBlendOff ? opaque : blended;
}

// The state of a textured command as the builders fill it: the depth bytes
// from the options, the clip scaled, the texture with the white fallback
// (which also decides the depth write).
template <class Command>
void fillPrototype(Command& prototype, std::uint32_t shaderId, std::uint32_t blendKind, const Texture* texture,
                   const Draw2DOptions& options, const ClipRect* clip) {
  prototype.shaderId_ = shaderId;
  prototype.blendKind_ = blendKind;
  prototype.depthTest_ = options.depthMode;
  prototype.depthOption_ = options.depthMode;
  if (clip && clip->enable) DrawHelper::copyClip(prototype.clip_, clip);
  prototype.setTexture(texture);
}

// The prototype of a merging masked quad: shader 25 in depth mode, else 12
// for blend kind 7, else 11; the mask with the white fallback.
inline void fillMaskPrototype(DrawHelper& helper, DrawHelper::ComDrawTextureMask& prototype, std::uint32_t blendKind,
                              const Texture* texture, const Texture* mask, const Draw2DOptions& options,
                              const ClipRect* clip) {
  fillPrototype(prototype,
                shaderFor(options, blendKind, DrawHelper::kShaderTextureMaskOpaque, DrawHelper::kShaderTextureMask),
                blendKind, texture, options, clip);
  prototype.maskTexture_ = helper.textureOrWhite(mask);
}

// The swap-step order of a draw with its own command: what was batched
// before is queued first, then the command is made with its state.
template <class Command>
Command* newOwnCommand(DrawHelper& helper, std::uint32_t shaderId, std::uint32_t blendKind, const Texture* texture,
                       const Draw2DOptions& options, const ClipRect* clip) {
  helper.flush(-1);
  auto* command = helper.commandMemory_.allocCommand<Command>();
  if (command) fillPrototype(*command, shaderId, blendKind, texture, options, clip);
  return command;
}

// The quad builders' batch names: distinct texts, so a batch named by one
// of them is never the batch of another.
[[gnu::always_inline]] inline bool isQuadBatchName(const char* name) {
  return name == kTextureBatch || name == kMaskBatch || name == kColorMatrixBatch;
}

// A quad's six indices (0, 2, 1, 1, 2, 3) plus base, in two stores. A batch
// holds at most 65,536 vertices, so no lane carries into the next.
[[gnu::always_inline]] inline void writeQuadIndices(std::uint16_t* out, std::uint32_t base) {
  static_assert(std::endian::native == std::endian::little);
  const std::uint64_t lanes = 0x0001000100010001ull * base;
  const std::uint64_t first = 0x0001000100020000ull + lanes;
  const std::uint32_t second = 0x00030002u + static_cast<std::uint32_t>(lanes);
  std::memcpy(out, &first, sizeof(first));
  std::memcpy(out + 4, &second, sizeof(second));
}

// DrawHelper::canAppend's test on the calling thread's open batch, with the
// open command's class known from its batch name (so its merge rule is
// called directly) and the key first: a draw at another key is the most
// common refusal. namedAlike is the batch name test: pointer equality on
// the fast path, the full rule on the slow one.
template <class Command>
[[gnu::always_inline]] inline bool batchTakes(const DrawHelper::BatchSlot& slot, bool namedAlike,
                                              const Command& prototype, float adjusted, std::uint32_t vertexCount,
                                              std::uint32_t indexCount) {
  return slot.command && adjusted == slot.key && namedAlike && slot.vertices && slot.indices &&
         vertexCount <= slot.vertexCapacity - slot.vertexUsed && indexCount <= slot.indexCapacity - slot.indexUsed &&
         static_cast<std::uint64_t>(slot.vertexUsed) + vertexCount <= DrawHelper::kMaxBatchVertices &&
         prototype.Command::canMerge(*slot.command);
}

// reserveBatch past the open batch's fast test: the open batch when its
// name only matches by text, else the one held open at the draw's key,
// else a new command with the default arrays (the key's batch queued
// first; a depth-mode draw queues every open one). A new command takes
// newShaderId before the prototype's state is copied (the colour-matrix
// prototype carries none). False when the memory is exhausted. Out of
// line: the common draw joins the open batch.
template <class Command, class Vertex>
[[gnu::noinline]] bool openBatchFor(DrawHelper& helper, const char* name, const Command& prototype,
                                    std::uint32_t vertexCount, std::uint32_t indexCount, float adjusted,
                                    const Draw2DOptions& options, std::uint32_t newShaderId) {
  DrawHelper::BatchSlot& slot = helper.batchSlots_[DrawHelper::threadSlot()];
  const auto takes = [&]() __attribute__((always_inline)) {
    const bool namedAlike = slot.name == name || (!(isQuadBatchName(slot.name) && isQuadBatchName(name)) &&
                                                  helper.isCurrentBatch(name));
    return batchTakes(slot, namedAlike, prototype, adjusted, vertexCount, indexCount);
  };
  // With equal name pointers the fast test was this one.
  if (slot.name != name && takes()) return true;
  if (!options.depthMode && helper.resumeBatchAt(adjusted) && takes()) return true;
  if (options.depthMode) {
    helper.flush(-1);
  } else {
    helper.flushCurrentBatch();
  }
  auto* command = helper.allocBatchCommand<Command>();
  if (!command) return false;
  command->shaderId_ = newShaderId;
  command->copyFrom(prototype);
  // allocBatchVertices32 (24) and allocBatchIndices of their default
  // counts, in one reservation.
  const std::uint32_t vertexRoom =
      sizeof(Vertex) == sizeof(MaskVertex) ? helper.defaultVertexCount_ : helper.defaultTexVertexCount_;
  if (!helper.allocBatchArrays(vertexRoom, sizeof(Vertex), helper.defaultTexIndexCount_)) return false;
  // Larger than a default batch: nothing here asks for that much.
  if (vertexCount > slot.vertexCapacity || indexCount > slot.indexCapacity) return false;
  command->vertices_ = slot.vertices;
  command->indices_ = slot.indices;
  // The key as the draw adjusted it for the command's blend kind.
  helper.beginCommandAt(name, command, adjusted, options);
  return true;
}

// Room for vertexCount vertices and indexCount indices (relative to the
// first new vertex, written here) in the calling thread's batch of the
// prototype's class (batch name): the current batch when it takes the draw,
// else as openBatchFor finds or opens one. Returns where the caller writes
// the vertices, or null when the memory is exhausted (nothing is drawn).
// Inline: the common draw is a few tests and stores.
template <class Command, class Vertex>
[[gnu::always_inline]] inline Vertex* reserveBatch(DrawHelper& helper, const char* name, const Command& prototype,
                                                   std::uint32_t vertexCount, const std::uint16_t* indices,
                                                   std::uint32_t indexCount, float key, const Draw2DOptions& options,
                                                   std::uint32_t newShaderId, bool depthMode2D) {
  DrawHelper::BatchSlot& slot = helper.batchSlots_[DrawHelper::threadSlot()];
  const float adjusted = DrawHelper::adjustKeyIn(depthMode2D, key, options, prototype.blendKind_);
  if (!batchTakes(slot, slot.name == name, prototype, adjusted, vertexCount, indexCount) &&
      !openBatchFor<Command, Vertex>(helper, name, prototype, vertexCount, indexCount, adjusted, options,
                                     newShaderId)) {
    return nullptr;
  }
  auto* command = static_cast<Command*>(slot.command);
  const std::uint32_t base = slot.vertexUsed;
  std::uint16_t* out = slot.indices + slot.indexUsed;
  if (indices == kQuadListIndices && indexCount == 6) {
    writeQuadIndices(out, base);
  } else {
    for (std::uint32_t i = 0; i < indexCount; ++i) out[i] = static_cast<std::uint16_t>(base + indices[i]);
  }
  slot.vertexUsed += vertexCount;
  slot.indexUsed += indexCount;
  command->vertexCount_ += vertexCount;
  command->indexCount_ += indexCount;
  return static_cast<Vertex*>(slot.vertices) + base;
}

// reserveBatch with the vertices copied in. Returns the vertices written,
// or null.
template <class Command, class Vertex>
Vertex* appendBatch(DrawHelper& helper, const char* name, Command& prototype, const Vertex* vertices,
                    std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount, float key,
                    const Draw2DOptions& options, std::uint32_t newShaderId) {
  Vertex* out = reserveBatch<Command, Vertex>(helper, name, prototype, vertexCount, indices, indexCount, key, options,
                                              newShaderId, DrawHelper::isDepthMode2D());
  if (out) {
    for (std::uint32_t i = 0; i < vertexCount; ++i) out[i] = vertices[i];
  }
  return out;
}

// rotatedQuad's corners as four vertices of depth z and colour (vertex byte
// order), with the same arithmetic; cs and sn are used when turned.
template <class Vertex>
[[gnu::always_inline]] inline void writeRotatedCorners(Vertex* out, float x, float y, float w, float h, float px,
                                                       float py, bool turned, float cs, float sn, float u0, float v0,
                                                       float u1, float v1, float mu0, float mv0, float mu1, float mv1,
                                                       float z, std::uint32_t color) {
  const float hw = w * 0.5f;
  const float hh = h * 0.5f;
  // One corner a call, in scalars: packing the four into vectors costs more
  // than it saves here.
  const float pivotX = x + px;
  const float pivotY = y + py;
  const auto corner = [&](Vertex& out, float cx, float cy, float u, float v, float mu, float mv)
                          __attribute__((always_inline)) {
    if (turned) rotateAbout(cx, cy, pivotX, pivotY, cs, sn);
    if constexpr (sizeof(Vertex) == sizeof(MaskVertex)) {
      out = Vertex{cx, cy, z, color, u, v, mu, mv};
    } else {
      out = Vertex{cx, cy, z, color, u, v};
    }
  };
  corner(out[0], x + hw, y + hh, u1, v1, mu1, mv1);
  corner(out[1], x - hw, y + hh, u0, v1, mu0, mv1);
  corner(out[2], x + hw, y - hh, u1, v0, mu1, mv0);
  corner(out[3], x - hw, y - hh, u0, v0, mu0, mv0);
}

// rotatedQuad's corners written straight into the batch as vertices of
// the key's depth and colour (0xAARRGGBB), with the same arithmetic.
template <class Vertex, class Command>
[[gnu::always_inline]] inline void appendRotatedQuad(DrawHelper& helper, const char* name, const Command& prototype,
                                                     float x, float y, float w, float h, float px, float py,
                                                     float angle, float u0, float v0, float u1, float v1, float mu0,
                                                     float mv0, float mu1, float mv1, std::uint32_t argb, float key,
                                                     const Draw2DOptions& options) {
  const bool depthMode2D = helper.depthMode2DNow();
  const float z = helper.depthFromKeyIn(depthMode2D, key);
  const std::uint32_t color = vertexColor(argb);
  // The batch first: fewer values live across the calls.
  Vertex* out =
      reserveBatch<Command, Vertex>(helper, name, prototype, 4, kQuadListIndices, 6, key, options, 0, depthMode2D);
  if (!out) return;
  const bool turned = isTurned(angle);
  float cs = 1.0f;
  float sn = 0.0f;
  if (turned) helper.rotationOf(angle, cs, sn);
  writeRotatedCorners(out, x, y, w, h, px, py, turned, cs, sn, u0, v0, u1, v1, mu0, mv0, mu1, mv1, z, color);
}

// A plain rotated quad (no clip, no depth-mode option) joining the calling
// thread's open batch when that takes it without a call: the plain batch
// at the draw's adjusted key with the same shader, blend kind and texture
// object, no depth bytes and no clip, room for the quad, a depth count
// left in the slot's share (in the 2D depth mode) and the angle's cosine
// and sine kept. The vertices and indices are those the general draw
// writes. Otherwise it changes nothing and returns false, and the caller
// draws the general way.
[[gnu::always_inline]] inline bool joinRotatedTexture(DrawHelper& helper, float x, float y, float key, float w,
                                                      float h, float px, float py, float angle, float u0, float v0,
                                                      float u1, float v1, std::uint32_t argb, const Texture* texture,
                                                      std::uint32_t shaderId, std::uint32_t blendKind,
                                                      const Draw2DOptions& options, const ClipRect* clip) {
  if (options.depthMode || (clip && clip->enable)) return false;
  DrawHelper::BatchSlot& slot = helper.batchSlots_[DrawHelper::threadSlot()];
  if (slot.name != kTextureBatch || !slot.command || !slot.vertices || !slot.indices) return false;
  const bool depthMode2D = helper.depthMode2DNow();
  const float adjusted = DrawHelper::adjustKeyIn(depthMode2D, key, options, blendKind);
  // The batch name gives the open command's class.
  const auto& open = static_cast<const DrawHelper::ComDrawTexture&>(*slot.command);
  if (!(adjusted == slot.key) || open.shaderId_ != shaderId || open.blendKind_ != blendKind ||
      open.texture_ != helper.textureOrWhite(texture) || open.depthWrite_ || open.depthTest_ ||
      !(open.clip_ == ClipRect{})) {
    return false;
  }
  if (4 > slot.vertexCapacity - slot.vertexUsed || 6 > slot.indexCapacity - slot.indexUsed ||
      static_cast<std::uint64_t>(slot.vertexUsed) + 4 > DrawHelper::kMaxBatchVertices) {
    return false;
  }
  if (depthMode2D && !helper.hasSharedDepthCount()) return false;
  const bool turned = isTurned(angle);
  float cs = 1.0f;
  float sn = 0.0f;
  if (turned && !helper.keptRotation(angle, cs, sn)) return false;
  const float z = depthMode2D ? DrawHelper::depthOfCount(helper.takeDepthCount(), key) : 0.0f;
  const std::uint32_t base = slot.vertexUsed;
  writeQuadIndices(slot.indices + slot.indexUsed, base);
  slot.vertexUsed += 4;
  slot.indexUsed += 6;
  auto& command = static_cast<DrawHelper::ComDrawTexture&>(*slot.command);
  command.vertexCount_ += 4;
  command.indexCount_ += 6;
  writeRotatedCorners(static_cast<ColorTexVertex*>(slot.vertices) + base, x, y, w, h, px, py, turned, cs, sn, u0, v0,
                      u1, v1, 0.0f, 0.0f, 0.0f, 0.0f, z, vertexColor(argb));
  return true;
}

// A quad's corners written straight into the batch as vertices of depth z
// and colour (vertex byte order).
template <class Vertex, class Command>
void appendCorners(DrawHelper& helper, const char* name, const Command& prototype, const Corner (&c)[4], float z,
                   std::uint32_t color, float key, const Draw2DOptions& options, std::uint32_t newShaderId = 0) {
  Vertex* out = reserveBatch<Command, Vertex>(helper, name, prototype, 4, kQuadListIndices, 6, key, options,
                                              newShaderId, DrawHelper::isDepthMode2D());
  if (!out) return;
  for (int i = 0; i < 4; ++i) {
    if constexpr (sizeof(Vertex) == sizeof(MaskVertex)) {
      out[i] = Vertex{c[i].x, c[i].y, z, color, c[i].u, c[i].v, c[i].mu, c[i].mv};
    } else {
      out[i] = Vertex{c[i].x, c[i].y, z, color, c[i].u, c[i].v};
    }
  }
}

}  // namespace ovn::draw_detail

namespace ovn {

template <class Vertex, class Command, class Corners>
void DrawHelper::queueCorners(Command* command, const Corners& corners, float key, std::uint32_t color, bool strip,
                              LayerListElement* layer, const Draw2DOptions& options) {
  Vertex quad[4];
  draw_detail::toVertices(quad, corners, depthFromKey(key), vertexColor(color));
  queueOwnQuad(command, quad, strip, key, layer, options);
}

template <class Command, class Vertex>
void DrawHelper::queueOwnQuad(Command* command, const Vertex (&quad)[4], bool strip, float key, LayerListElement* layer,
                              const Draw2DOptions& options) {
  auto* vertices = static_cast<Vertex*>(commandMemory_.allocBytes(sizeof(Vertex) * 4));
  auto* indices = static_cast<std::uint16_t*>(commandMemory_.allocBytes(16));
  if (!vertices || !indices) return;
  for (int i = 0; i < 4; ++i) vertices[i] = quad[i];
  const std::uint32_t indexCount = strip ? 4 : 6;
  for (std::uint32_t i = 0; i < indexCount; ++i) {
    indices[i] = strip ? draw_detail::kQuadStripIndices[i] : draw_detail::kQuadListIndices[i];
  }
  command->vertices_ = vertices;
  command->indices_ = indices;
  command->vertexCount_ = 4;
  command->indexCount_ = indexCount;
  if (LayerManager* layers = draw_detail::layerManager()) {
    layers->insertCommand(command, layer, adjustKey(key, options, command->blendKind_), 0xFF);
  }
}

}  // namespace ovn
