/*
 * Queues colliders as triangle draws and renders them later. A builder counts the collider's
 * triangles, reserves the command, its vertices and its indices from the frame's memory and queues
 * the command; no vertex is written yet. When the command renders, renderWith sets the program and
 * the state around a callback, which hands the scratch to the collider's debugDraw, and
 * ScratchDraw draws each batch the fill passes to it. The picture therefore shows the collider as
 * it is at render time, not as it was when queued. A builder that runs out of frame memory queues
 * nothing.
 */
#include "engine/collision/colli_debug_draw.h"

#include "engine/collision/colli_object.h"
#include "engine/collision/colli_tree.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/draw/draw_render_detail.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

// The most vertices one draw may index with 16-bit indices, whole triangles.
constexpr std::uint32_t kMostBatchVertices = 65535;

// Fills the command: the scratch for t triangles, the flags and the program;
// false when the frame's memory cannot hold it.
bool fillCommand(DrawHelper& helper, ColliDrawCommand& command, std::uint64_t triangles, bool wireframe,
                 std::uint8_t flagA, std::uint8_t flagB, std::uint32_t value) {
  const std::uint64_t count = 3 * triangles;
  // The limit is 1431655765 triangles, whose 4294967295 vertices just fit the 32-bit counts below.
  // Larger numbers leave before any allocation, so a product that wrapped above is never used.
  if (triangles > 0xFFFFFFFFull / 3) return false;
  command.vertices_ = static_cast<ColliDrawVertex*>(helper.commandMemory_.allocBytes(sizeof(ColliDrawVertex) * count));
  command.indices_ = helper.commandMemory_.allocIndices(count);
  // On this return the counts, the flags and the shader are not set yet, so the builders must not
  // queue the command after false.
  if (!command.vertices_ || !command.indices_) return false;
  command.vertexCount_ = static_cast<std::uint32_t>(count);
  command.indexCount_ = static_cast<std::uint32_t>(count);
  command.wireframe_ = wireframe ? 1 : 0;
  command.drawFlagA_ = flagA;
  command.drawFlagB_ = flagB;
  command.drawValue_ = value;
  // For a tree the same flag also reaches the vertex fill, so the program and the written vertices
  // follow one choice.
  command.shaderId_ = flagA ? DrawHelper::kShaderColliByNormal : DrawHelper::kShaderColor3D;
  command.blendKind_ = 0;
  return true;
}

void queue(IRender* command, float key) {
  RenderManager* manager = RenderManager::getInstance();
  // Without a render manager or a layer manager the command is dropped silently; its memory is the
  // frame's, so nothing has to be released.
  if (LayerManager* layers = manager ? manager->getLayerManager() : nullptr) {
    layers->addCommand(command, LayerManager::k3DObject, key, 0xFF);
  }
}

// Each full batch of the fill is drawn at once from the scratch.
struct ScratchDraw {
  RenderContext* context;
  const std::uint16_t* indices;

  static void flush(void* user, const ColliDrawVertex* vertices, std::uint32_t count) {
    // user is the ScratchDraw on debugDraw's stack, so it is valid only until fillDrawVertices
    // returns.
    const auto* self = static_cast<const ScratchDraw*>(user);
    DrawHelper* helper = DrawHelper::getInstance();
    // Index i names vertex i, so count is both the vertex count and the index count. A failed
    // upload skips this batch without telling the fill.
    if (helper && helper->uploadGeometry(*self->context, vertices, sizeof(ColliDrawVertex), count, self->indices,
                                         count)) {
      GraphicsDevice::drawIndexed(*self->context, d3d::kTopologyTriangleList, 0, count);
    }
  }
};

// The batch size the scratch allows (its indices set to 0, 1, 2, ...): the
// scratch, but never more than 16-bit indices reach; 0 when not a triangle.
std::uint32_t prepareScratch(const ColliDrawScratch& scratch) {
  if (!scratch.vertices || !scratch.indices) return 0;
  // A scratch of 90000 vertices is cut to 65535, which is 21845 whole triangles with a highest
  // index of 65534. A scratch of 100 is rounded down to 99, so no triangle is split between two
  // batches.
  std::uint32_t capacity = scratch.capacity < kMostBatchVertices ? scratch.capacity : kMostBatchVertices;
  capacity -= capacity % 3;
  for (std::uint32_t i = 0; i < capacity; ++i) scratch.indices[i] = static_cast<std::uint16_t>(i);
  return capacity;
}

}  // namespace

// ---- Builders ----

void DrawHelper::drawColliObject(ColliObject* object, float key, bool wireframe, std::uint8_t flagA,
                                 std::uint8_t flagB, std::uint32_t value) {
  // Null leaves before the flush, so such a call has no effect at all.
  if (!object) return;
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawColliObject>();
  if (!command) return;
  // The count taken here only sizes the scratch; debugDraw later passes that capacity to the fill
  // as its batch size.
  if (!fillCommand(*this, *command, object->debugTriangleCount(), wireframe, flagA, flagB, value)) return;
  command->colliObject_ = object;
  queue(command, key);
}

void DrawHelper::drawColliTree(ColliTree* tree, float key, bool wireframe, std::uint8_t flagA, std::uint8_t flagB,
                               std::uint32_t value) {
  if (!tree) return;
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawColliTree>();
  if (!command) return;
  if (!fillCommand(*this, *command, tree->debugTriangleCount(), wireframe, flagA, flagB, value)) return;
  command->colliTree_ = tree;
  queue(command, key);
}

// ---- Render ----

template <class Draw>
void ColliDrawCommand::renderWith(RenderContext& context, const Draw& draw) {
  // Both checks come before any state is set, so an early return leaves the context as it was. The
  // helper is needed too, because ScratchDraw uploads through it.
  ShaderProgram* program = draw_detail::programOf(shaderId_);
  if (!program || !DrawHelper::getInstance()) return;
  ShaderManager* shaders = ShaderManager::getInstance();
  program->setBlendMode(context, 0);
  const ColliDrawScratch scratch{vertices_, indices_, vertexCount_};
  // With culling and depth off, triangles that face away or lie behind the scene are drawn as
  // well.
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(false, d3d::kComparisonLessEqual, false);
  program->begin(context);
  if (wireframe_) program->setFillMode(context, d3d::kFillWireframe);
  // The collision code writes world-space vertices in their colours: the
  // coloured mesh program (by normal) takes them as they are.
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const math::Matrix4 identity = math::matrixIdentity();
  program->setMatrix(context, ShaderProgram::kStageVertex, "gWorldMatrix", &identity);
  program->setVector4(context, ShaderProgram::kStageVertex, "gBaseColor", kWhite);
  shaders->set2DProjection(context, program);
  shaders->setViewProjection(context, program);
  draw(scratch);
  // Put back before end, so that wireframe does not carry over into later draws with this program.
  if (wireframe_) program->setFillMode(context, d3d::kFillSolid);
  program->end(context);
}

void DrawHelper::ComDrawColliObject::Render(RenderContext& context) {
  if (!colliObject_) return;
  // The callback runs before renderWith returns, so capturing the context by reference holds.
  renderWith(context, [&](const ColliDrawScratch& scratch) {
    colliObject_->debugDraw(context, drawFlagA_, drawFlagB_, drawValue_, scratch);
  });
}

void DrawHelper::ComDrawColliTree::Render(RenderContext& context) {
  if (!colliTree_) return;
  renderWith(context, [&](const ColliDrawScratch& scratch) {
    colliTree_->debugDraw(context, drawFlagA_, drawFlagB_, drawValue_, scratch);
  });
}

// ---- The colliders' draws ----

void ColliObject::debugDraw(RenderContext& context, std::uint8_t, std::uint8_t, std::uint32_t,
                            const ColliDrawScratch& scratch) const {
  const std::uint32_t capacity = prepareScratch(scratch);
  if (capacity == 0) return;
  ScratchDraw draw{&context, scratch.indices};
  fillDrawVertices(scratch.vertices, capacity, &ScratchDraw::flush, &draw);
}

void ColliTree::debugDraw(RenderContext& context, std::uint8_t flagA, std::uint8_t flagB, std::uint32_t,
                          const ColliDrawScratch& scratch) const {
  const std::uint32_t capacity = prepareScratch(scratch);
  if (capacity == 0) return;
  ScratchDraw draw{&context, scratch.indices};
  // The tree's fill takes both flags as booleans, any nonzero value counting as true; the draw of
  // a single object ignores them.
  fillDrawVertices(scratch.vertices, capacity, &ScratchDraw::flush, &draw, flagA != 0, flagB != 0);
}

}  // namespace ovn
