// The DrawHelper's masked textured quads in 3D (batched, and whole prepared
// meshes), the debug UI's geometry and the textured debug quad.

#include <cmath>
#include <cstring>

#include "engine/diag/imgui_manager.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/draw/draw_render_detail.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace m = math;
using m::Matrix4;
using m::Vector4;

namespace {

constexpr const char* kTextureMask3DBatch = "ComDrawD3TextureMask";
constexpr std::uint32_t kDrawDebugUiStageVertex = ShaderProgram::kStageVertex;
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// A null texture and a texture whose path id is 0 both give 0, so a result of 0 does not identify
// one particular texture.
std::uint32_t pathOf(const Texture* texture) { return texture ? texture->handle_.getPathId() : 0; }

}  // namespace

using draw_detail::bindTexture;
using draw_detail::programOf;

// ---- Masked 3D quads ----

void DrawHelper::ComDrawD3TextureMask::copyFrom(const ComDrawD3TextureMask& prototype) {
  // Takes over only the state that a merge depends on. The shader id and blend kind are set by the
  // caller, and the geometry pointers come from the batch slot, so a prototype never passes on
  // pointers of its own.
  topology_ = prototype.topology_;
  texture_ = prototype.texture_;
  maskTexture_ = prototype.maskTexture_;
  depthTest_ = prototype.depthTest_;
}

// Decides whether a quad can join the open command. One command binds one texture and one mask for
// all of its quads, so a difference in either of them, in topology or in depth testing forces a
// new command.
bool DrawHelper::ComDrawD3TextureMask::canMerge(const DrawCommand& other) const {
  // The cast is unchecked, so the other command must already be known to have this type.
  // drawD3TextureMask tests the batch name before it asks canAppend.
  const auto& o = static_cast<const ComDrawD3TextureMask&>(other);
  if (topology_ != o.topology_ || depthTest_ != o.depthTest_) return false;
  // Textures without a path id all compare equal by id, so here the pointers decide. Two different
  // textures that both have id 0 stay in separate batches instead of the second quad being drawn
  // with the first one's texture.
  if (pathOf(texture_) == 0 && texture_ != o.texture_) return false;
  return pathOf(texture_) == pathOf(o.texture_) && pathOf(maskTexture_) == pathOf(o.maskTexture_);
}

// Appends one quad to the open batch, or starts a new batch when the state differs or there is no
// room. The corners are transformed here on the CPU, which lets quads with different placements
// share a single draw.
void DrawHelper::drawD3TextureMask(const Vector4& position, const Vector4& angles, const Vector4& scale,
                                   const float uvA[2], const float uvB[2], std::uint32_t color, float key,
                                   const Texture* texture, const Texture* mask, bool depthTest) {
  // The prototype lives on the stack and only describes the wanted state for the comparison.
  // Command memory is used only if a new batch has to be started.
  ComDrawD3TextureMask prototype;
  prototype.shaderId_ = kShaderTextureMask3D;
  prototype.blendKind_ = 0;
  prototype.topology_ = d3d::kTopologyTriangleList;
  prototype.texture_ = textureOrWhite(texture);
  prototype.maskTexture_ = textureOrWhite(mask);
  prototype.fillMode_ = d3d::kFillSolid;
  prototype.depthTest_ = depthTest ? 1 : 0;
  const Draw2DOptions options{};

  // This reference is used again after the flush and the allocations, so those calls have to
  // refill this same slot in place.
  BatchSlot& slot = currentSlot();
  if (!(isCurrentBatch(kTextureMask3DBatch) && canAppend(prototype, key, 4, 6, options))) {
    flush(-1);
    auto* command = commandMemory_.allocCommand<ComDrawD3TextureMask>();
    if (!command) return;
    command->copyFrom(prototype);
    command->shaderId_ = prototype.shaderId_;
    command->blendKind_ = prototype.blendKind_;
    // If either allocation fails, the return comes before beginCommand, so a command without
    // geometry never becomes the current batch.
    if (!allocBatchVertices24(0) || !allocBatchIndices(defaultIndexCount_, false)) return;
    command->vertices_ = static_cast<ColorTexVertex*>(slot.vertices);
    command->indices_ = slot.indices;
    beginCommand(kTextureMask3DBatch, command, key, options);
  }
  auto* command = static_cast<ComDrawD3TextureMask*>(slot.command);
  // Translation is left out of the matrix and added for each corner below, so neither scale nor
  // rotation affects the position. The quad is flat in its local space, so only the first two rows
  // are needed.
  const Matrix4 placement =
      m::matrixMultiply(m::matrixFromAngles(m::clearW(angles)), m::scaleColumns(m::matrixIdentity(), scale));
  const std::uint32_t base = slot.vertexUsed;
  auto* vertices = static_cast<ColorTexVertex*>(slot.vertices) + base;
  for (std::uint32_t i = 0; i < 4; ++i) {
    // The corners run (0.5, -0.5), (-0.5, -0.5), (0.5, 0.5), (-0.5, 0.5). uvA therefore belongs to
    // the corner at (-0.5, 0.5) and uvB to the opposite one at (0.5, -0.5). Changing this order
    // also means changing the UV choice and the index pattern.
    const float lx = (i % 2 == 0) ? 0.5f : -0.5f;
    const float ly = i < 2 ? -0.5f : 0.5f;
    const Vector4 p = m::add(m::add(m::multiply(placement.row[0], m::broadcast(lx)),
                                    m::multiply(placement.row[1], m::broadcast(ly))),
                             position);
    vertices[i] = ColorTexVertex{p.x, p.y, p.z, color, (i % 2 == 1) ? uvA[0] : uvB[0], i < 2 ? uvB[1] : uvA[1]};
  }
  // Indices count from the start of the batch's vertices. For the second quad the base is 4, which
  // gives the triangles 4, 6, 5 and 5, 6, 7 with a shared edge 5-6.
  const std::uint16_t b = static_cast<std::uint16_t>(base);
  const std::uint16_t quad[6] = {b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 1),
                                 static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                 static_cast<std::uint16_t>(b + 3)};
  std::memcpy(slot.indices + slot.indexUsed, quad, sizeof(quad));
  // Both sets of counters must advance together: the slot's say where the next quad is written,
  // the command's say how much Render uploads and draws.
  slot.vertexUsed += 4;
  slot.indexUsed += 6;
  command->vertexCount_ += 4;
  command->indexCount_ += 6;
}

// Queues a whole mesh as a command of its own. It goes straight to queueDebug and is never passed
// to beginCommand, so later quads are not appended to it.
void DrawHelper::drawD3TextureMaskMesh(const ColorTexVertex* vertices, std::uint32_t vertexCount,
                                       const std::uint16_t* indices, std::uint32_t indexCount,
                                       std::uint32_t topology, const Texture* texture, const Texture* mask,
                                       float key, std::uint32_t blendKind) {
  if (!vertices || !indices) return;
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawD3TextureMask>();
  if (!command) return;
  ColorTexVertex* copiedVertices = nullptr;
  std::uint16_t* copiedIndices = nullptr;
  // Render runs later from the queued command, so the geometry is copied into command memory and
  // the caller's arrays need not outlive this call. If the copy fails, nothing is queued.
  if (!draw_support::copyGeometry(commandMemory_, vertices, vertexCount, indices, indexCount, copiedVertices,
                                copiedIndices)) {
    return;
  }
  command->shaderId_ = kShaderTextureMask3D;
  command->blendKind_ = blendKind;
  command->vertices_ = copiedVertices;
  command->indices_ = copiedIndices;
  command->topology_ = topology;
  command->vertexCount_ = vertexCount;
  command->indexCount_ = indexCount;
  command->texture_ = textureOrWhite(texture);
  command->maskTexture_ = textureOrWhite(mask);
  command->fillMode_ = d3d::kFillSolid;
  command->depthTest_ = 1;
  queueDebug(command, LayerManager::k3DAlpha, key);
}

// Draws a quad batch or a mesh alike. Matrices, textures and constants are set between begin and
// end.
void DrawHelper::ComDrawD3TextureMask::Render(RenderContext& context) {
  ShaderProgram* program = programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  program->setBlendMode(context, static_cast<std::int32_t>(blendKind_));
  program->setFillMode(context, fillMode_);
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, true);
  program->begin(context);
  bindTexture(context, program, 0, texture_);
  bindTexture(context, program, 1, maskTexture_);
  // The world matrix is the identity because the batched quads are already placed in the world.
  // Mesh vertices must therefore arrive in world space too.
  const Matrix4 identity = m::matrixIdentity();
  program->setMatrix(context, kDrawDebugUiStageVertex, "gWorldMatrix", &identity);
  program->setVector4(context, kDrawDebugUiStageVertex, "gBaseColor", kWhite);
  ShaderManager* shaders = ShaderManager::getInstance();
  shaders->setViewProjection(context, program);
  shaders->set2DProjection(context, program);
  // A failed upload skips only the draw; the program is still ended and the fill mode still reset.
  if (helper->uploadGeometry(context, vertices_, sizeof(ColorTexVertex), vertexCount_, indices_, indexCount_)) {
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, indexCount_);
  }
  program->end(context);
  // Puts solid fill back so that a different fill mode in this command does not carry over to
  // later draws.
  program->setFillMode(context, d3d::kFillSolid);
}

// ---- Debug UI ----

void DrawHelper::drawImgui(const ColorTexVertex* vertices, std::uint32_t vertexCount, const std::uint16_t* indices,
                           std::uint32_t indexCount, std::uint32_t blendKind, std::uint32_t topology,
                           const Texture* texture, float key, std::int32_t left, std::int32_t top,
                           std::int32_t right, std::int32_t bottom) {
  if (!vertices || !indices) return;
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawImgui>();
  if (!command) return;
  ColorTexVertex* copiedVertices = nullptr;
  std::uint16_t* copiedIndices = nullptr;
  if (!draw_support::copyGeometry(commandMemory_, vertices, vertexCount, indices, indexCount, copiedVertices,
                                copiedIndices)) {
    return;
  }
  command->shaderId_ = kShaderTexture;
  command->blendKind_ = blendKind;
  command->vertices_ = copiedVertices;
  command->indices_ = copiedIndices;
  command->topology_ = topology;
  command->vertexCount_ = vertexCount;
  // The draw reads three indices a primitive from the copied list; a strip's
  // count would read past it, so the list's own length bounds it.
  const std::uint32_t primitives = GraphicsDevice::primitiveCount(indexCount, topology);
  // The division also drops an incomplete last triangle: 11 indices give 3 primitives, and Render
  // then reads 9 indices.
  command->primitiveCount_ = primitives < indexCount / 3 ? primitives : indexCount / 3;
  command->texture_ = textureOrWhite(texture);
  command->depthTest_ = 1;
  command->scissor_[0] = left;
  command->scissor_[1] = top;
  command->scissor_[2] = right;
  command->scissor_[3] = bottom;
  queueDebug(command, LayerManager::kDebug, key);
}

void DrawHelper::ComDrawImgui::Render(RenderContext& context) {
  ShaderProgram* program = programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  float width = 0.0f;
  float height = 0.0f;
  ImguiManager::getDisplaySize(width, height);
  // Without a display there is no projection (and an empty scissor).
  if (!(width > 0.0f) || !(height > 0.0f)) return;
  context.beginEvent(u"ComDrawImgui::Render");
  context.setScissorEnable(true);
  program->setBlendMode(context, static_cast<std::int32_t>(blendKind_));
  program->setFillMode(context, d3d::kFillSolid);
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, false);
  // The scissor rectangles in force are saved before this command sets its own, and are put back
  // after the draw.
  d3d::Rect saved[RenderContext::kMaxScissorRects] = {};
  const std::uint32_t savedCount = context.getScissorRects(saved);
  program->begin(context);
  bindTexture(context, program, 0, texture_);
  ShaderManager* shaders = ShaderManager::getInstance();
  shaders->setViewProjection(context, program);
  shaders->set2DProjection(context, program);
  // Bottom is the display height and top is 0, so vertices are in display units with the origin at
  // the top left and y pointing down. It is set after the two shared projection calls so that they
  // cannot replace it.
  const Matrix4 projection = m::orthoOffCenter(0.0f, width, height, 0.0f, -12000.0f, 12000.0f);
  program->setMatrix(context, kDrawDebugUiStageVertex, "gD2VPMatrix", &projection);
  context.setDepthState(false, d3d::kComparisonLessEqual, false);
  context.setBlendEnable(true);
  // Ordinary alpha blending for colour: a source alpha of 0.25 gives a quarter of the source plus
  // three quarters of the target.
  context.setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  context.setBlendFuncAlpha(d3d::kBlendInvSrcAlpha, d3d::kBlendZero, d3d::kBlendOpAdd);
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  const GraphicsSettings& settings = GraphicsContext::getSettings();
  // The fallback of 1 keeps the divisions below from dividing by zero when there is no graphics
  // context or its 2D size is 0.
  const float width2D = graphics && graphics->width2D_ ? static_cast<float>(graphics->width2D_) : 1.0f;
  const float height2D = graphics && graphics->height2D_ ? static_cast<float>(graphics->height2D_) : 1.0f;
  // Scales the display size by the ratio of render size to 2D size to find the furthest edge the
  // scissor may reach. With a display width of 1280, a render width of 1920 and a 2D width of
  // 1280, the limit is 1920.
  const float maxRight = width * static_cast<float>(readSetting(settings.renderWidth)) / width2D;
  const float maxBottom = height * static_cast<float>(readSetting(settings.renderHeight)) / height2D;
  // Left and top are raised to at least 0, right and bottom lowered to the limits above. With a
  // limit of 1920, a clip from -5 to 2000 becomes 0 to 1920.
  const d3d::Rect rect{static_cast<std::int32_t>(std::fmax(static_cast<float>(scissor_[0]), 0.0f)),
                       static_cast<std::int32_t>(std::fmax(static_cast<float>(scissor_[1]), 0.0f)),
                       static_cast<std::int32_t>(std::fmin(static_cast<float>(scissor_[2]), maxRight)),
                       static_cast<std::int32_t>(std::fmin(static_cast<float>(scissor_[3]), maxBottom))};
  context.setScissorRects(1, &rect);
  const std::uint32_t indexCount = 3 * primitiveCount_;
  if (helper->uploadGeometry(context, vertices_, sizeof(ColorTexVertex), vertexCount_, indices_, indexCount)) {
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, indexCount);
  }
  program->end(context);
  context.setScissorRects(savedCount, saved);
  context.setScissorEnable(false);
  context.endEvent();
}

// ---- Textured debug quad ----

void DrawHelper::drawTextureDebug(float x, float y, float key, float width, float height, std::uint32_t color,
                                  const Texture* texture) {
  // Unlike the other draws here, a missing texture is not replaced by white: the quad is dropped,
  // and the open batch is left unflushed.
  if (!texture || !texture->isReady()) return;
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawTexture>();
  if (!command) return;
  ColorTexVertex* vertices = commandMemory_.allocVertices24(4);
  std::uint16_t* indices = commandMemory_.allocIndices(6);
  if (!vertices || !indices) return;
  // The same key supplies the depth of the vertices and the queue's sort key, so the two stay in
  // step.
  const float z = depthFromKey(key);
  const std::uint32_t stored = vertexColor(color);
  // The corners run top left, top right, bottom left, bottom right. With x 10, y 20, width 100 and
  // height 50 they are (10, 20), (110, 20), (10, 70) and (110, 70), and the whole texture is
  // spread across them.
  vertices[0] = ColorTexVertex{x, y, z, stored, 0.0f, 0.0f};
  vertices[1] = ColorTexVertex{x + width, y, z, stored, 1.0f, 0.0f};
  vertices[2] = ColorTexVertex{x, y + height, z, stored, 0.0f, 1.0f};
  vertices[3] = ColorTexVertex{x + width, y + height, z, stored, 1.0f, 1.0f};
  static constexpr std::uint16_t kIndices[6] = {0, 2, 1, 1, 2, 3};
  std::memcpy(indices, kIndices, sizeof(kIndices));
  command->shaderId_ = kShaderTexture;
  command->blendKind_ = 0;
  command->setTexture(texture);
  command->vertices_ = vertices;
  command->indices_ = indices;
  command->vertexCount_ = 4;
  command->indexCount_ = 6;
  queueDebug(command, LayerManager::kDebug, key);
}

}  // namespace ovn
