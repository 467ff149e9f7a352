// Text: the font system's glyph quads appended to the calling thread's text
// batch, and the text commands that draw them page run by page run.

#include <bit>
#include <cstring>

#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/draw/draw_render_detail.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

constexpr const char* kFontBatch = "ComDrawFont";
constexpr const char* kFontDFBatch = "ComDrawFontDFHemming";
constexpr std::uint16_t kGlyphIndices[6] = {0, 2, 1, 1, 2, 3};
// 4 vertices a glyph: past this many glyphs a 16-bit index would wrap.
constexpr std::uint32_t kMaxGlyphsPerCommand = DrawHelper::kMaxBatchVertices / 4;

// Two pages count as one when they are the same texture, or textures of
// the same file. Pages not loaded from a file (an outline font's cache)
// must be the same object: their path ids are all 0.
bool samePage(const Texture* a, const Texture* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  const std::uint32_t path = a->handle_.getPathId();
  return path != 0 && path == b->handle_.getPathId();
}

// The state every text call shares: depth from the options, blend kind,
// pages with the white fallback, the clip scaled.
void fillTextPrototype(DrawHelper& helper, DrawHelper::ComDrawFontCommon& prototype, std::uint32_t shaderId,
                       bool additive, const Texture* const* pages, const Draw2DOptions& options, const ClipRect* clip) {
  prototype.shaderId_ = options.depthMode ? DrawHelper::kShaderFontDepth : shaderId;
  prototype.blendKind_ = additive ? 1 : 0;
  prototype.depthTest_ = options.depthMode;
  prototype.depthOption_ = options.depthMode;
  prototype.depthWrite_ = options.depthMode;
  for (std::uint32_t i = 0; i < DrawHelper::kFontPageCount; ++i) {
    prototype.pages_[i] = helper.textureOrWhite(pages ? pages[i] : nullptr);
  }
  DrawHelper::copyClip(prototype.clip_, clip);
}

// A glyph vertex in the layout of the command's vertices.
void storeVertex(ColorTexVertex& out, const ColorTexVertex& in) { out = in; }
void storeVertex(DFGlyphVertex& out, const DFGlyphVertex& in) { out = in; }
void storeVertex(ColorTexVertex& out, const DFGlyphVertex& in) {
  out = ColorTexVertex{in.x, in.y, in.z, in.fillColor, in.u, in.v};
}

// Appends n glyphs to the calling thread's batch of the prototype's class,
// or opens a new command with room for at least kMinGlyphCapacity glyphs.
// The source vertices are stored in the layout Vertex of the command.
template <class Command, class Vertex, class Source>
void appendGlyphs(DrawHelper& helper, const char* name, const Command& prototype, const Source* vertices,
                  std::uint32_t n, const std::uint8_t* glyphPages, float key, const Draw2DOptions& options) {
  if (!vertices || !glyphPages || n == 0 || n > kMaxGlyphsPerCommand) return;
  DrawHelper::BatchSlot& slot = helper.batchSlots_[DrawHelper::threadSlot()];
  const bool append = helper.isCurrentBatch(name) && n <= slot.byteCapacity - slot.byteUsed &&
                      helper.canAppend(prototype, key, 4 * n, 6 * n, options);
  if (!append) {
    helper.flush(-1);
    auto* command = helper.commandMemory_.allocCommand<Command>();
    if (!command) return;
    command->copyFrom(prototype);
    const std::uint32_t cap = n > DrawHelper::kMinGlyphCapacity ? n : DrawHelper::kMinGlyphCapacity;
    void* array = sizeof(Vertex) == sizeof(ColorTexVertex) ? helper.allocBatchVertices24(4 * cap)
                                                           : helper.allocBatchGlyphVertices(4 * cap);
    if (!array || !helper.allocBatchIndices(6 * cap, true) || !helper.allocBatchBytes(cap)) return;
    command->vertices_ = slot.vertices;
    command->indices_ = slot.indices;
    command->glyphPages_ = slot.bytes;
    helper.beginCommand(name, command, key, options);
  }
  auto* command = static_cast<Command*>(slot.command);
  const std::uint32_t base = slot.vertexUsed;
  Vertex* out = static_cast<Vertex*>(slot.vertices) + base;
  for (std::uint32_t i = 0; i < 4 * n; ++i) storeVertex(out[i], vertices[i]);
  std::memcpy(slot.bytes + slot.byteUsed, glyphPages, n);
  // One depth for the whole call.
  const float z = helper.depthFromKey(key);
  for (std::uint32_t i = 0; i < 4 * n; ++i) out[i].z = z;
  std::uint16_t* indices = slot.indices + slot.indexUsed;
  for (std::uint32_t g = 0; g < n; ++g) {
    for (std::uint32_t k = 0; k < 6; ++k)
      indices[6 * g + k] = static_cast<std::uint16_t>(base + 4 * g + kGlyphIndices[k]);
  }
  command->glyphCount_ += n;
  slot.vertexUsed += 4 * n;
  slot.indexUsed += 6 * n;
  slot.byteUsed += n;
}

// Indices, counts and used sizes for n glyphs whose vertices and page
// numbers already sit at the slot's used ends.
void finishGlyphs(DrawHelper::BatchSlot& slot, DrawHelper::ComDrawFontCommon& command, std::uint32_t n) {
  // The six indices of a glyph as one 64-bit and one 32-bit word, each
  // lane stepped by 4 a glyph (kGlyphIndices' pattern; the vertex bound
  // keeps every lane below 65,536, so no carry crosses lanes).
  const std::uint64_t base = slot.vertexUsed;
  std::uint64_t head = 0;
  std::uint32_t tail = 0;
  for (std::uint32_t k = 0; k < 4; ++k) head |= (base + kGlyphIndices[k]) << (16 * k);
  for (std::uint32_t k = 0; k < 2; ++k) tail |= static_cast<std::uint32_t>(base + kGlyphIndices[4 + k]) << (16 * k);
  auto* indices = reinterpret_cast<unsigned char*>(slot.indices + slot.indexUsed);
  for (std::uint32_t g = 0; g < n; ++g, indices += 12) {
    std::memcpy(indices, &head, 8);
    std::memcpy(indices + 8, &tail, 4);
    head += 0x0004000400040004ull;
    tail += 0x00040004u;
  }
  command.glyphCount_ += n;
  slot.vertexUsed += 4 * n;
  slot.indexUsed += 6 * n;
  slot.byteUsed += n;
}

}  // namespace

// ---- Builders ----

void DrawHelper::drawFontWith(std::uint32_t maxGlyphs, FontQuadWriter write, void* context, std::uint8_t fontIndex,
                              const Texture* const* pages, float key, bool additive, std::uint32_t shaderId,
                              const Draw2DOptions& options, const ClipRect* clip) {
  if (!write || maxGlyphs == 0 || maxGlyphs > kMaxGlyphsPerCommand) return;
  ComDrawFont prototype;
  fillTextPrototype(*this, prototype, shaderId, additive, pages, options, clip);
  prototype.fontIndex_ = fontIndex;
  BatchSlot& slot = batchSlots_[threadSlot()];
  auto appendable = [&](std::uint32_t n) {
    return isCurrentBatch(kFontBatch) && n <= slot.byteCapacity - slot.byteUsed &&
           canAppend(prototype, key, 4 * n, 6 * n, options);
  };
  // The depth counter moves only for glyphs that are drawn, so the depth
  // is taken once the count is known. The writer stores the depth the
  // counter gives now; the vertices are written again only when another
  // thread took that depth meanwhile (or the depth mode changed).
  const float expected = peekDepthFromKey(key);
  auto storeDepth = [&](ColorTexVertex* out, std::uint32_t n) {
    const float z = depthFromKey(key);
    if (std::bit_cast<std::uint32_t>(z) == std::bit_cast<std::uint32_t>(expected)) return;
    for (std::uint32_t i = 0; i < 4 * n; ++i) out[i].z = z;
  };
  if (appendable(maxGlyphs)) {
    ColorTexVertex* out = static_cast<ColorTexVertex*>(slot.vertices) + slot.vertexUsed;
    std::uint32_t n = write(context, out, slot.bytes + slot.byteUsed, expected);
    if (n > maxGlyphs) n = maxGlyphs;
    if (n == 0) return;
    storeDepth(out, n);
    finishGlyphs(slot, *static_cast<ComDrawFont*>(slot.command), n);
    return;
  }
  // A new command: the arrays are taken first, the command only once some
  // glyph is written; its room is what the written count alone would ask.
  const std::uint32_t room = maxGlyphs > kMinGlyphCapacity ? maxGlyphs : kMinGlyphCapacity;
  auto* vertices = static_cast<ColorTexVertex*>(commandMemory_.allocBytes(std::uint64_t{sizeof(ColorTexVertex)} * 4 * room));
  auto* indices = static_cast<std::uint16_t*>(commandMemory_.allocBytes(std::uint64_t{2} * 6 * room));
  auto* bytes = static_cast<std::uint8_t*>(commandMemory_.allocBytes(room));
  if (!vertices || !indices || !bytes) return;
  std::uint32_t n = write(context, vertices, bytes, expected);
  if (n > maxGlyphs) n = maxGlyphs;
  if (n == 0) return;
  if (appendable(n)) {
    // Fewer glyphs than reserved fit the open batch after all.
    ColorTexVertex* out = static_cast<ColorTexVertex*>(slot.vertices) + slot.vertexUsed;
    std::memcpy(out, vertices, sizeof(ColorTexVertex) * 4 * n);
    std::memcpy(slot.bytes + slot.byteUsed, bytes, n);
    storeDepth(out, n);
    finishGlyphs(slot, *static_cast<ComDrawFont*>(slot.command), n);
    return;
  }
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawFont>();
  if (!command) return;
  command->copyFrom(prototype);
  const std::uint32_t cap = n > kMinGlyphCapacity ? n : kMinGlyphCapacity;
  slot.vertices = vertices;
  slot.vertexCapacity = 4 * cap;
  slot.vertexUsed = 0;
  slot.indices = indices;
  slot.indexCapacity = 6 * cap;
  slot.indexUsed = 0;
  slot.bytes = bytes;
  slot.byteCapacity = cap;
  slot.byteUsed = 0;
  command->vertices_ = vertices;
  command->indices_ = indices;
  command->glyphPages_ = bytes;
  beginCommand(kFontBatch, command, key, options);
  storeDepth(vertices, n);
  finishGlyphs(slot, *command, n);
}

void DrawHelper::drawFont(const ColorTexVertex* vertices, std::uint32_t glyphCount, std::uint8_t fontIndex,
                          const Texture* const* pages, const std::uint8_t* glyphPages, float key, bool additive,
                          std::uint32_t shaderId, const Draw2DOptions& options, const ClipRect* clip) {
  ComDrawFont prototype;
  fillTextPrototype(*this, prototype, shaderId, additive, pages, options, clip);
  prototype.fontIndex_ = fontIndex;
  appendGlyphs<ComDrawFont, ColorTexVertex>(*this, kFontBatch, prototype, vertices, glyphCount, glyphPages, key,
                                            options);
}

void DrawHelper::drawFontDF(const DFGlyphVertex* vertices, std::uint32_t glyphCount, const Texture* const* pages,
                            const std::uint8_t* glyphPages, float key, bool additive, const Draw2DOptions& options,
                            const ClipRect* clip) {
  if (options.depthMode) {
    // Program 26 reads the 24-byte glyph layout.
    ComDrawFont prototype;
    fillTextPrototype(*this, prototype, kShaderFontDepth, additive, pages, options, clip);
    prototype.fontIndex_ = kDistanceFieldFontIndex;
    appendGlyphs<ComDrawFont, ColorTexVertex>(*this, kFontBatch, prototype, vertices, glyphCount, glyphPages, key,
                                              options);
    return;
  }
  ComDrawFontWithDFHemming prototype;
  fillTextPrototype(*this, prototype, kShaderFontDF, additive, pages, options, clip);
  appendGlyphs<ComDrawFontWithDFHemming, DFGlyphVertex>(*this, kFontDFBatch, prototype, vertices, glyphCount,
                                                        glyphPages, key, options);
}

// ---- Commands ----

void DrawHelper::ComDrawFontCommon::copyFrom(const ComDrawFontCommon& prototype) {
  shaderId_ = prototype.shaderId_;
  blendKind_ = prototype.blendKind_;
  depthWrite_ = prototype.depthWrite_;
  depthTest_ = prototype.depthTest_;
  depthOption_ = prototype.depthOption_;
  for (std::uint32_t i = 0; i < kFontPageCount; ++i) pages_[i] = prototype.pages_[i];
  if (prototype.clip_.enable) clip_ = prototype.clip_;
}

bool DrawHelper::ComDrawFontCommon::sameState(const ComDrawFontCommon& o) const {
  if (shaderId_ != o.shaderId_ || blendKind_ != o.blendKind_ || depthWrite_ != o.depthWrite_ ||
      depthTest_ != o.depthTest_ || !(clip_ == o.clip_)) {
    return false;
  }
  for (std::uint32_t i = 0; i < kFontPageCount; ++i) {
    if (o.pages_[i] && !samePage(pages_[i], o.pages_[i])) return false;
  }
  return true;
}

template <class Marker>
void DrawHelper::ComDrawFontCommon::renderGlyphs(RenderContext& context, Marker marker, std::uint32_t stride) {
  ShaderProgram* program = draw_detail::programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  context.beginEvent(marker);
  program->setBlendMode(context, static_cast<std::int32_t>(blendKind_));
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, depthWrite_ != 0);
  {
    ClipScope clip(context, clip_);
    if (helper->uploadGeometry(context, vertices_, stride, 4 * glyphCount_, indices_, 6 * glyphCount_)) {
      for (std::uint32_t start = 0; start < glyphCount_;) {
        const std::uint8_t page = glyphPages_[start];
        std::uint32_t end = start + 1;
        while (end < glyphCount_ && glyphPages_[end] == page) ++end;
        program->begin(context);
        // A page number past the eighth draws with the white texture.
        const Texture* texture = page < kFontPageCount ? pages_[page] : nullptr;
        draw_detail::bindTexture(context, program, 0, texture ? texture : &helper->whiteTexture_);
        program->setSamplerIndex(context, 0, 1);
        ShaderManager::getInstance()->set2DProjection(context, program);
        GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 6 * start, 6 * (end - start));
        program->end(context);
        start = end;
      }
    }
    context.endEvent();
  }
}

void DrawHelper::ComDrawFont::copyFrom(const ComDrawFont& prototype) {
  ComDrawFontCommon::copyFrom(prototype);
  fontIndex_ = prototype.fontIndex_;
}

bool DrawHelper::ComDrawFont::canMerge(const DrawCommand& other) const {
  const auto& o = static_cast<const ComDrawFont&>(other);
  return fontIndex_ == o.fontIndex_ && sameState(o);
}

void DrawHelper::ComDrawFont::Render(RenderContext& context) {
  renderGlyphs(context, u"ComDrawFont::Render", sizeof(ColorTexVertex));
}

bool DrawHelper::ComDrawFontWithDFHemming::canMerge(const DrawCommand& other) const {
  return sameState(static_cast<const ComDrawFontWithDFHemming&>(other));
}

void DrawHelper::ComDrawFontWithDFHemming::Render(RenderContext& context) {
  renderGlyphs(context, "ComDrawFontWithDFHemming::Render", sizeof(DFGlyphVertex));
}

}  // namespace ovn
