/*
 * Draws a model's primitives into colour, depth and shadow passes, and mixes its blend shapes. The
 * mesh, depth and multi-shadow commands share one path: filter the primitives, begin the
 * material's draw at the first one that passes, set its matrix, let ProgramBinding select, fill
 * and upload the constant blocks, then call endMeshDraw and draw. The simple shadow command drives
 * one built-in ShaderProgram instead. With a depth pre-pass on, the mesh command relies on depth
 * the depth command has laid down, so the rules by which the two skip primitives and choose
 * program pairs must stay in step.
 */
#include "engine/model/model_commands.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/model/blend_shape_mixing.h"
#include "engine/model/gpu_resource_records.h"
#include "engine/model/material_base.h"
#include "engine/model/model.h"
#include "engine/model/model_command_detail.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_pack.h"
#include "engine/model/shadow_vertex_buffer.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;

namespace model_commands {

// Anything not opaque is clamped to 0.1..0.98, so it never reaches the 1.0 that opaque returns:
// 0.05 gives 0.1, 0.5 stays, 1.0 gives 0.98. The negated comparison is what catches NaN; written
// as alpha <= 0.1f it would let NaN through.
float maskAlpha(float alpha, bool opaque) {
  if (opaque) return 1.0f;
  if (!(alpha > 0.1f)) return 0.1f;  // NaN too
  return alpha >= 0.98f ? 0.98f : alpha;
}

// Stores each joint transposed and without its fourth column, as three rows of four floats. Joint
// 2, r = 1, c = 3 lands in out[2 * 12 + 4 + 3] = out[31] and holds row[3].y. The caller provides
// count x 12 floats; null joints write nothing.
void buildJointTable(const math::Matrix4* joints, std::uint32_t count, float* out) {
  for (std::uint32_t j = 0; joints && j < count; ++j) {
    const math::Matrix4& m = joints[j];
    const float rows[4][4] = {{m.row[0].x, m.row[0].y, m.row[0].z, m.row[0].w},
                              {m.row[1].x, m.row[1].y, m.row[1].z, m.row[1].w},
                              {m.row[2].x, m.row[2].y, m.row[2].z, m.row[2].w},
                              {m.row[3].x, m.row[3].y, m.row[3].z, m.row[3].w}};
    for (std::uint32_t r = 0; r < 3; ++r)
      for (std::uint32_t c = 0; c < 4; ++c) out[j * 12 + r * 4 + c] = rows[c][r];
  }
}

// True when the primitive has a matrix of its own. out is written in both cases, so a caller that
// needs just the final world matrix can ignore the result, as the simple shadow pass does.
bool primitiveWorld(const Model& model, std::uint32_t index, const math::Matrix4* joints, std::uint32_t jointCount,
                    const math::Matrix4& world, math::Matrix4& out) {
  const Primitive* p = model.primitive(index);
  // A palette index the copied joints do not hold uses no joint.
  const bool jointFits = p && p->paletteIndex >= 0 && static_cast<std::uint32_t>(p->paletteIndex) < jointCount;
  math::Matrix4 own;
  if (model.primitiveMatrix(index, jointFits ? joints : nullptr, own)) {
    out = world;
    return false;
  }
  // The primitive's own matrix is the left factor, so it applies before the model's world matrix;
  // swapping the two would move the primitive in the wrong space.
  out = math::matrixMultiply(own, world);
  return true;
}

// Keeps what follows the last slash or backslash, cut to 127 characters plus the terminator, so
// out must hold 128 bytes. "a/b\c.x" gives "c.x"; a null path, or one ending in a separator, gives
// an empty name.
void markerName(const Model& model, char* out) {
  const char* path = model.handle_.getPath();
  path = path ? path : "";
  const char* base = path;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\') base = c + 1;
  const std::size_t n = std::min<std::size_t>(std::strlen(base), 127);
  std::memcpy(out, base, n);
  out[n] = 0;
}

}  // namespace model_commands

namespace model_command_detail {

MaterialBase* drawableMaterial(const Model* model) {
  // Accepts a null model, which lets the mesh, depth and multi-shadow commands use this as their
  // one guard and dereference the model afterwards.
  if (!model || !model->sceneGraph_ || model->sceneGraph_->variationCount == 0) return nullptr;
  MaterialBase* material = model->material_;
  return material && !material->params.empty() ? material : nullptr;
}

// The event is closed by the destructor, so the early returns that follow a marker in the Render
// methods cannot leave it open.
ModelMarker::ModelMarker(RenderContext& context, const Model& model) : context_(context) {
  char name[128];
  model_commands::markerName(model, name);
  context_.beginEvent(name);
}

ModelMarker::~ModelMarker() { context_.endEvent(); }

// Without a screen the render manager's camera stands in. The result is null when there is no
// manager either, so callers test it before they read its matrices.
const RenderCamera* renderCamera(RenderContext& context) {
  if (Screen* screen = context.getScreen()) return &screen->getRenderCamera(0);
  RenderManager* render = RenderManager::getInstance();
  return render ? render->getRenderCamera(0, -1) : nullptr;
}

// The smaller count keeps the index valid on both sides: the command's per-primitive arrays and
// the model's current primitives. With 12 recorded and 9 in the model now, 9 are visited.
std::uint32_t visiblePrimitives(std::uint32_t commandCount, const Model& model) {
  return std::min(commandCount, model.primitiveCount());
}

void setVertexSampler(RenderContext& context) {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  // With no device the slot is set to null rather than left with the sampler of an earlier draw.
  d3d::SamplerState* sampler = device ? device->getSampler(kLinearWrapSampler) : nullptr;
  context.getContext()->vsSetSamplers(kVertexSamplerSlot, 1, &sampler);
}

// With no pixel shader bound the rasterizer still writes depth, which is all an opaque primitive
// needs in a depth or shadow pass.
void unbindPixelShader(RenderContext& context) { context.getContext()->psSetShader(nullptr); }

void matrixStep(RenderContext& context, MaterialBase& material, const Model& model, std::uint32_t index,
                const math::Matrix4* joints, std::uint32_t jointCount, const math::Matrix4& world,
                const math::Matrix4& view, const math::Matrix4& projection) {
  math::Matrix4 meshWorld;
  if (model_commands::primitiveWorld(model, index, joints, jointCount, world, meshWorld))
    material.setMeshMatrix(context, view, projection, meshWorld);
}

const float* jointTableOf(const math::Matrix4* joints, std::uint32_t count) {
  // One table per thread lets layer sub-threads build theirs without a lock. The next call on the
  // same thread overwrites it and may move its storage, so finish with one pointer before asking
  // for another.
  thread_local std::vector<float> table;
  if (!joints || count == 0) return nullptr;
  table.assign(static_cast<std::size_t>(count) * 12, 0.0f);
  model_commands::buildJointTable(joints, count, table.data());
  return table.data();
}

bool drawnInShadow(const Primitive& primitive) {
  return primitive.skinKind == Primitive::kSkinned || primitive.skinKind == Primitive::kRigid;
}

void applyUpdateBuffers(RenderContext& context, const MaterialBase& material, ShaderProgram& program) {
  // updateBuffers holds pointers while applyParams takes a contiguous span, so each entry goes
  // over as a span of one. Null entries are skipped.
  for (const DataBufferParam* param : material.updateBuffers)
    if (param) program.applyParams(context, std::span<const DataBufferParam>(param, 1));
}

void setJointTable(RenderContext& context, ShaderProgram& program, const float* table, std::uint32_t jointCount) {
  // jointCount must be the count the table was built with, because jointCount x 12 floats are read
  // from it: 3 joints mean 36 floats.
  if (table) program.setFloats(context, ShaderProgram::kStageVertex, "jointTable", 0, jointCount * 12, table);
}

bool ProgramBinding::select(RenderContext& context, MaterialBase& material, const Primitive& primitive,
                            const MultiMaterial* multi, std::uint32_t pairIndex, const void* vertex, bool needPixel,
                            std::uint32_t blendMode) {
  // pair, variants and id are stored before anything is opened, because fill, upload and release
  // use them later to reach the same programs and blocks.
  pair = pairIndex;
  variants = multi != nullptr;
  const Material* own = primitive.material;
  const ShaderEffect* effect = own ? own->effect : nullptr;
  // All bits set stands for a primitive without an effect, so the pack lookups below still get an
  // id to search for.
  id = effect ? effect->packId : 0xFFFFFFFFu;
  const std::uint32_t key = primitive.vertexStream ? layoutKey(*primitive.vertexStream) : 0;
  if (variants) {
    vertexBinding = vertex ? vertex : multi->getVertexProgram(id, pair);
    pixelBinding = needPixel ? multi->getPixelProgram(id, pair) : nullptr;
    material.applyUpdateBuffers(context, vertexBinding, pixelBinding);
    vertexData = multi->applyVertexShader(context, id, pair, key);
    pixelData = needPixel ? multi->applyPixelShader(context, id, pair, blendMode) : nullptr;
  } else {
    // Nothing has been opened yet on this path, so returning here leaves nothing to release.
    if (!own) return false;
    const ShaderCodeRecord* vs = own->vertexShaderBinding();
    const ShaderCodeRecord* ps = own->pixelShaderBinding();
    vertexBinding = vs ? vs->bytecode : nullptr;
    pixelBinding = needPixel && ps ? ps->bytecode : nullptr;
    material.applyUpdateBuffers(context, vertexBinding, pixelBinding);
    vertexData = own->beginVertexShader(context, key);
    pixelData = needPixel ? own->beginPixelShader(context) : nullptr;
  }
  // One block may be open while the other is missing, for example a vertex block without the pixel
  // block needPixel asked for. release closes the one that did open before the failure is
  // reported.
  if (!vertexData || (needPixel && !pixelData)) {
    release(context, primitive, multi);
    return false;
  }
  return true;
}

// Needs a successful select and a primitive with a material, which is dereferenced here unchecked.
// pixelData is null in draws that asked for no pixel program, and is passed on as it is.
void ProgramBinding::fill(RenderContext& context, MaterialBase& material, const Primitive& primitive,
                          std::uint32_t index, bool packConstants, const Model& model) {
  // The shared parameters go in first, then this primitive's overrides, then its material's
  // constants. They all receive the same open blocks, so the order decides which value stays where
  // two of them write the same constant.
  material.writeParameters(context, vertexData, vertexBinding, pixelData, pixelBinding);
  if (material.hasPrimitiveOverrides(index))
    material.writePrimitiveOverrides(context, index, vertexData, vertexBinding, pixelData, pixelBinding);
  const Material& own = *primitive.material;
  // The placement for a pack pair applies only when a pack was really selected. A caller may pass
  // packConstants with no pack, as the depth pass does, and then gets the plain copy.
  if (packConstants && variants) {
    own.copyPackConstants(context, vertexData, pixelData, vertexBinding, pixelBinding, pair);
  } else {
    own.copyConstants(context, vertexData, pixelData);
  }
  own.bindTextures(context.getContext(), nullptr, &model.textures(), pixelData != nullptr);
}

void ProgramBinding::upload(RenderContext& context, const Primitive& primitive, const MultiMaterial* multi) {
  if (variants && multi) {
    multi->uploadConstants(context, id, pair, vertexData, pixelData);
  } else if (primitive.material) {
    primitive.material->uploadConstants(context, vertexData, pixelData);
  }
  // Closing here clears both data pointers. What the caller still uses after bind is vertexBinding
  // and pixelBinding, which endMeshDraw takes.
  release(context, primitive, multi);
}

// index must be below the model's primitive count and the primitive must have a material; the
// callers check both beforehand. After false the caller has no block to close, just its own debug
// event.
bool ProgramBinding::bind(RenderContext& context, MaterialBase& material, const Model& model, std::uint32_t index,
                          const MultiMaterial* multi, std::uint32_t pairIndex, const void* vertex, bool needPixel,
                          std::uint32_t blendMode, bool packConstants) {
  const Primitive& primitive = *model.primitive(index);
  if (!select(context, material, primitive, multi, pairIndex, vertex, needPixel, blendMode)) return false;
  fill(context, material, primitive, index, packConstants, model);
  upload(context, primitive, multi);
  return true;
}

void drawDepthOnly(RenderContext& context, MaterialBase& material, const Model& model, std::uint32_t index,
                   const ProgramBinding& binding, bool alphaTest) {
  const Primitive& primitive = *model.primitive(index);
  // An alpha-tested primitive needs its textures, since its pixel shader decides which texels
  // leave depth; the others run without a pixel shader and skip this.
  if (alphaTest) model.bindTextureReplacements(context, index);
  material.endMeshDraw(context, primitive.material, binding.vertexBinding, binding.pixelBinding);
  setVertexSampler(context);
  // Has to follow the program binding and endMeshDraw, so that a pixel shader left from those
  // steps or from an earlier draw does not run in this one.
  if (!alphaTest) unbindPixelShader(context);
  primitive.drawPrimitive(context, model.blendVertexBuffer(primitive.nameId));
}

void ProgramBinding::release(RenderContext& context, const Primitive& primitive, const MultiMaterial* multi) {
  // Makes a second release harmless: upload has already closed the blocks and cleared the
  // pointers, so nothing is released twice.
  if (!vertexData && !pixelData) return;
  if (variants && multi) {
    multi->releaseConstants(context, id, pair, vertexData, pixelData);
  } else if (primitive.material) {
    primitive.material->releaseConstants(context, vertexData, pixelData);
  }
  vertexData = pixelData = nullptr;
}

}  // namespace model_command_detail

using namespace model_command_detail;

// ---- ComDrawMesh ----

void ModelDraw::ComDrawMesh::prepare(RenderContext& context) {
  // Asks just for a model and a material; the scene graph and parameter table are checked later,
  // in Render.
  if (model && model->material_) model->material_->prepareRender(context);
}

namespace {

// The visibility every mesh and depth pass applies: shown, in view, not a
// trigger, and no-shadow primitives only while the model draws them.
bool passesVisibility(const ModelDraw::ComDrawMesh& command, const Model& model, std::uint32_t i) {
  // meshShown and meshInView are the command's own arrays, while the trigger and no-shadow tests
  // ask the model at the time of the draw. i must be below both counts, which visiblePrimitives
  // ensures.
  return command.meshShown[i] && command.meshInView[i] && !model.isPrimitiveTrigger(i) &&
         (model.drawNoShadowPrimitives_ || !model.isPrimitiveNoShadow(i));
}

// A primitive's pass state (none: opaque, not alpha-tested) and its blend
// mode as the mesh and depth passes take it: every primitive counts as
// blended for pack pass 1.
struct PrimitivePass {
  const PassState* state;
  bool alphaTest;
  std::uint32_t blend;
};
// The primitive must have a material. A null pass state gives no alpha test and blend 0, so such a
// primitive counts as opaque.
PrimitivePass passOf(const Primitive& primitive, const ModelDraw::ComDrawMesh& command) {
  const PassState* state = primitive.material->passState();
  PrimitivePass out{state, state && (state->flags & PassState::kAlphaTest), state ? state->blendMode : 0};
  // This also replaces a blend mode the state did set: with a pack in pass 1, modes 0 and 3 both
  // become 1. The mesh pass then draws the primitive on the k3DAlpha layer alone, and the depth
  // pass takes it only with translucentOnly.
  if (command.hasVariants && command.pass == 1) out.blend = 1;
  return out;
}

}  // namespace

void ModelDraw::ComDrawMesh::Render(RenderContext& context) {
  MaterialBase* material = drawableMaterial(model);
  if (!material) return;
  ModelMarker marker(context, *model);
  const RenderCamera* camera = renderCamera(context);
  const std::int32_t layer = LayerManager::getIdOf(context.currentLayer_);
  RenderManager* render = RenderManager::getInstance();
  const bool prePass = render && render->depthPrePass_;

  // The alpha pre-pass writes the depth of the blended primitives (compare
  // ALWAYS); their colour then draws where that depth is met (EQUAL, no
  // writes). Their pass states only set the cull mode here.
  const bool alphaPrePass = model->alphaDepthPass_ && layer == LayerManager::k3DAlpha;
  if (alphaPrePass) {
    // The colour target is taken off so that the pre-pass writes depth alone, and is kept here to
    // be put back before the colour draws below.
    d3d::RenderTargetView* colour = context.getColorTarget();
    context.setColorTarget(0, nullptr);
    context.setDepthState(true, d3d::kComparisonAlways, true);
    ComDrawDepth depth;
    // Copies the part ComDrawDepth shares with this command, so the nested pass sees the same
    // primitives, joints and matrices. translucentOnly belongs to the depth command and is set
    // separately.
    static_cast<ComDrawMesh&>(depth) = *this;
    depth.translucentOnly = true;
    depth.Render(context);
    context.setColorTarget(0, colour);
    context.setDepthState(true, d3d::kComparisonEqual, false);
  }

  const math::Vector4 zero{};
  const std::uint32_t count = visiblePrimitives(primitiveCount, *model);
  // The material's draw begins at the first primitive that passes the filters, and once per
  // command, so a layer on which nothing passes costs no setup.
  bool begun = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!passesVisibility(*this, *model, i)) continue;
    const Primitive& primitive = *model->primitive(i);
    if (!primitive.material) continue;
    const auto [state, alphaTest, blend] = passOf(primitive, *this);
    const BlendVertexBuffer* blendBuffer = model->blendVertexBuffer(primitive.nameId);
    // Blended primitives of a pack use pair 1 whatever the pass: pass 0 with blend 2 gives pair 1,
    // pass 0 with blend 0 gives pair 0. Without a pack the material's own shaders are used and the
    // pair selects nothing.
    const std::uint32_t pair = hasVariants && blend != 0 ? 1u : static_cast<std::uint32_t>(pass);
    const bool translucent = blend != 0;
    // Sorts primitives so that each belongs to one kind of layer: alpha-tested but not blended on
    // k3DAlphaTest, blended on k3DAlpha, plain opaque on the rest. One that is both alpha-tested
    // and blended goes to k3DAlpha.
    if (layer == LayerManager::k3DAlphaTest) {
      if (!alphaTest || translucent) continue;
    } else if (layer == LayerManager::k3DAlpha) {
      if (!translucent) continue;
    } else if (alphaTest || translucent) {
      continue;
    }
    bool depthWriteOff = false, equalDepth = false;
    if (prePass && layer == LayerManager::k3DAlphaTest) {
      const std::uint32_t id = primitive.material->effect ? primitive.material->effect->packId : 0xFFFFFFFFu;
      // ComDrawDepth skips alpha-tested pack primitives that have no vertex program for pair 2.
      // Those have no pre-pass depth to match, so they must keep their depth writes and normal
      // compare here. The others draw where their depth is equal and leave it unwritten.
      depthWriteOff = equalDepth = hasVariants && multiMaterial && multiMaterial->getVertexProgram(id, 2);
    } else if (prePass && layer != LayerManager::k3DAlpha) {
      // The pre-pass has already written the depth of opaque primitives, so writing it again is
      // left out.
      depthWriteOff = true;
    }

    context.beginEvent("ComDrawMesh Cluster");
    // Counted before the programs are bound, so a primitive whose bind fails below is included.
    if (ModelDraw* draw = ModelDraw::getInstance()) draw->addDrawnCluster();
    if (state) {
      if (alphaPrePass) {
        state->applyCullMode(context);
      } else {
        state->applyRenderState(context, depthWriteOff);
      }
      // Must come after the state's own cull mode, which it replaces. Other cull indices, and
      // primitives without a pass state, are left as they are.
      if (model->frontFaceCull_ && (state->cullIndex == 1 || state->cullIndex == 2)) context.setCullMode(d3d::kCullFront);
    }
    if (!begun) {
      material->beginMeshDraw(context, model, &world, jointMatrices, camera, hasAnchorOffset ? &anchorOffset : &zero);
      begun = true;
    }
    if (camera) matrixStep(context, *material, *model, i, jointMatrices, jointCount, world, camera->viewMatrix_, camera->projMatrix_);
    ProgramBinding binding;
    // The mesh pass always needs a pixel program, and takes the material's plain constant copy
    // instead of the pack placement.
    if (!binding.bind(context, *material, *model, i, hasVariants ? multiMaterial : nullptr, pair, nullptr, true, blend,
                      false)) {
      // The cluster event is already open, so it has to be closed before skipping to the next
      // primitive.
      context.endEvent();
      continue;
    }

    // These textures go in after bind, which has bound the material's own; in a slot both use, the
    // later one is what the shader samples.
    if (render) {
      render->bindShadowMap(context, kShadowMapSlot);
      // The sign test is needed because features is signed: -1 has all bits set, and -1 & 64 is
      // 64, so a negative value would otherwise pass as having the shadowOffset bit.
      if (material->features >= 0 && (material->features & kShadowOffsetFeature)) render->bindOffsetShadow(context, kOffsetShadowSlot);
    }
    if (model->useOverrideTexture_ && overrideTexture && overrideTexture->isReady())
      overrideTexture->bindPixelStage(context.getContext(), kOverrideTextureSlot);
    if (Texture* a = model->primitiveTextureA(i)) a->bindPixelStage(context.getContext(), kPrimitiveTextureASlot);
    if (Texture* b = model->primitiveTextureB(i)) b->bindPixelStage(context.getContext(), kPrimitiveTextureBSlot);
    if (model->modelTexturesReady()) {
      if (Texture* t = model->modelTexture(0)) t->bindPixelStage(context.getContext(), kModelTextureSlot);
    }
    model->bindPrimitiveResources(context, i, translucent);
    material->endMeshDraw(context, primitive.material, binding.vertexBinding, binding.pixelBinding);
    setVertexSampler(context);
    // Set last, because applyRenderState above has already applied the state's depth settings.
    // Only texels that survived the alpha test in the pre-pass have a depth equal to the one drawn
    // here.
    if (equalDepth) context.setDepthFunc(d3d::kComparisonEqual);
    if (!model->hwFogEnabled_) {
      // The restriction is lifted right after the draw so that it does not carry over to the next
      // primitive.
      context.restrictColorWrites(true);
      primitive.drawPrimitive(context, blendBuffer);
      context.restrictColorWrites(false);
    } else {
      primitive.drawPrimitive(context, blendBuffer);
    }
    context.endEvent();
  }
}

// ---- ComDrawDepth ----

void ModelDraw::ComDrawDepth::Render(RenderContext& context) {
  MaterialBase* material = drawableMaterial(model);
  if (!material) return;
  ModelMarker marker(context, *model);
  const RenderCamera* camera = renderCamera(context);
  const std::uint32_t count = visiblePrimitives(primitiveCount, *model);
  bool begun = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!passesVisibility(*this, *model, i)) continue;
    const Primitive& primitive = *model->primitive(i);
    if (!primitive.material) continue;
    const auto [state, alphaTest, blend] = passOf(primitive, *this);
    // Splits the primitives in two: blended ones with translucentOnly, the rest without. The alpha
    // pre-pass of the mesh command sets the flag.
    if ((blend != 0) != translucentOnly) continue;

    context.beginEvent("ComDrawDepth Cluster");
    // The alpha pre-pass (translucentOnly) keeps the depth state its mesh
    // command set.
    if (state && translucentOnly) {
      state->applyCullMode(context);
    } else if (state) {
      state->applyRenderState(context, false);
    }
    if (!begun) {
      material->beginDepthDraw(context, model, &world, jointMatrices, camera);
      begun = true;
    }
    if (camera) matrixStep(context, *material, *model, i, jointMatrices, jointCount, world, camera->viewMatrix_, camera->projMatrix_);

    // Pair 2 is the first choice. Without a vertex program for it, an alpha-tested primitive is
    // skipped, while an opaque one can borrow the vertex program of the pass's own pair, as it
    // needs no pixel shader: in pass 0 it draws with pair 0. Without a pack, vertex stays null and
    // select takes the material's shaders.
    std::uint32_t pair = kDepthPair;
    const void* vertex = nullptr;
    bool needPixel = alphaTest;
    if (hasVariants && multiMaterial) {
      const std::uint32_t id = primitive.material->effect ? primitive.material->effect->packId : 0xFFFFFFFFu;
      vertex = multiMaterial->getVertexProgram(id, kDepthPair);
      if (!vertex) {
        if (alphaTest) {
          context.endEvent();
          continue;
        }
        pair = static_cast<std::uint32_t>(pass);
        vertex = multiMaterial->getVertexProgram(id, pair);
        needPixel = false;
      }
    }
    ProgramBinding binding;
    if (binding.bind(context, *material, *model, i, hasVariants ? multiMaterial : nullptr, pair, vertex, needPixel,
                     blend, true)) {
      drawDepthOnly(context, *material, *model, i, binding, alphaTest);
    }
    context.endEvent();
  }
}

// ---- Shadows ----

namespace {

math::AlignedBox boxOf(const MeshBounds& bounds) { return math::AlignedBox{bounds.min, bounds.max, math::Vector4{}}; }


}  // namespace

void ModelDraw::ComDrawShadowMulti::prepare(RenderContext& context) {
  if (model && model->material_) model->material_->prepareRender(context);
}

// Primitives are culled with the shadow slot's view-projection but drawn with the light camera's
// matrices, so both must come from the same slot. If either is unavailable, nothing is drawn.
// light has to outlive the loop, as beginDepthDraw gets its address.
void ModelDraw::ComDrawShadowMulti::Render(RenderContext& context) {
  MaterialBase* material = drawableMaterial(model);
  if (!material) return;
  ModelMarker marker(context, *model);
  Screen* screen = context.getScreen();
  math::Matrix4 viewProjection;
  RenderCamera light(true);
  const std::int32_t slot = context.shadowSlot_;
  if (!screen || !screen->getShadowMatrix(viewProjection, slot) || !screen->getShadowCamera(light, slot)) return;
  math::ViewFrustum frustum;
  frustum.setFromMatrix(viewProjection, math::matrixIdentity());
  const std::uint32_t count = visiblePrimitives(primitiveCount, *model);
  bool begun = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Primitive& primitive = *model->primitive(i);
    // meshInView is left out on purpose of the test: a caster outside the camera's view can still
    // throw a shadow into it. The light's frustum does the culling instead.
    if (!meshShown[i] || (!model->drawNoShadowPrimitives_ && model->isPrimitiveNoShadow(i)) || !drawnInShadow(primitive) ||
        !primitive.material || !frustum.testBox(boxOf(meshBounds[i])))
      continue;
    const PassState* state = primitive.material->passState();
    const bool alphaTest = state && (state->flags & PassState::kAlphaTest);
    context.beginEvent("ComDrawShadow Cluster");
    if (!begun) {
      material->beginDepthDraw(context, model, &world, jointMatrices, &light);
      begun = true;
    }
    matrixStep(context, *material, *model, i, jointMatrices, jointCount, world, light.viewMatrix_, light.projMatrix_);
    const std::uint32_t id = primitive.material->effect ? primitive.material->effect->packId : 0xFFFFFFFFu;
    std::uint32_t pair = kDepthPair;
    const void* vertex = multiMaterial ? multiMaterial->getVertexProgram(id, pair) : nullptr;
    // Unlike the depth pass, an alpha-tested primitive is not skipped when pair 2 is missing: it
    // falls back to the pass's pair, and bind still asks for that pair's pixel program.
    if (!vertex && multiMaterial) {
      pair = static_cast<std::uint32_t>(pass);
      vertex = multiMaterial->getVertexProgram(id, pair);
    }
    ProgramBinding binding;
    if (binding.bind(context, *material, *model, i, multiMaterial, pair, vertex, alphaTest, 0, true))
      drawDepthOnly(context, *material, *model, i, binding, alphaTest);
    context.endEvent();
  }
}

// Works without a material, since the program is a built-in one; that is why it checks the scene
// graph itself instead of calling drawableMaterial, and tests material before each use.
void ModelDraw::ComDrawShadowSimple::Render(RenderContext& context) {
  if (!model || !model->sceneGraph_ || model->sceneGraph_->variationCount == 0) return;
  Screen* screen = context.getScreen();
  math::Matrix4 viewProjection;
  if (!screen || !screen->getShadowMatrix(viewProjection, context.shadowSlot_)) return;
  math::ViewFrustum frustum;
  frustum.setFromMatrix(viewProjection, math::matrixIdentity());
  RenderManager* render = RenderManager::getInstance();
  ShaderProgram* program = render && render->getShaderManager() ? render->getShaderManager()->getShader(shaderIndex) : nullptr;
  ModelMarker marker(context, *model);
  // Built once and used for all primitives of the loop. It lives in the thread's scratch, so
  // jointTableOf must not be called again before the loop ends.
  const float* table = model->skinned_ ? jointTableOf(jointMatrices, jointCount) : nullptr;
  MaterialBase* material = model->material_;
  const std::uint32_t count = visiblePrimitives(primitiveCount, *model);
  // A missing program ends the loop before the first primitive.
  for (std::uint32_t i = 0; program && i < count; ++i) {
    const Primitive& primitive = *model->primitive(i);
    if (!meshShown[i] || !drawnInShadow(primitive) || !frustum.testBox(boxOf(meshBounds[i]))) continue;
    // world x view-projection, after the primitive's own matrix when it has
    // one.
    math::Matrix4 wvp;
    model_commands::primitiveWorld(*model, i, jointMatrices, jointCount, world, wvp);
    wvp = math::matrixMultiply(wvp, viewProjection);
    if (material) applyUpdateBuffers(context, *material, *program);
    // The matrix, joint table and texture are set between begin and end, and the draw must come
    // before end.
    program->begin(context);
    program->setMatrix(context, ShaderProgram::kStageVertex, "wvpMatrix", &wvp);
    setJointTable(context, *program, table, jointCount);
    const PassState* state = primitive.material ? primitive.material->passState() : nullptr;
    // A non-null state implies a material, so findTexture can be reached without another check. An
    // alpha-tested primitive with no texture found is drawn as if it were solid, without a pixel
    // shader.
    const Texture* texture =
        state && (state->flags & PassState::kAlphaTest) ? primitive.material->findTexture(0, model->textures()) : nullptr;
    if (texture) {
      program->setTexture(context, 0, texture);
    } else {
      unbindPixelShader(context);
    }
    bindShadowVertexBuffers(*model->sceneGraph_, context, i);
    if (material && primitive.material) {
      const ShaderCodeRecord* vs = primitive.material->vertexShaderBinding();
      const ShaderCodeRecord* ps = primitive.material->pixelShaderBinding();
      material->endMeshDraw(context, primitive.material, vs ? vs->bytecode : nullptr, ps ? ps->bytecode : nullptr);
    }
    // The index count comes from the same scene graph and index as the shadow vertex buffers bound
    // above; the two belong together and must change together.
    GraphicsDevice::drawIndexed(context, primitive.vertexStreamTopology(), 0, shadowIndexCount(*model->sceneGraph_, i));
    program->end(context);
  }
}

// ---- ComBlendShape ----

void ModelDraw::ComBlendShape::Render(RenderContext& context) {
  if (!model || !targets || targetCount <= 0) return;
  ModelMarker marker(context, *model);
  for (std::int64_t t = 0; t < targetCount; ++t) {
    const BlendTargetEntry& entry = targets[t];
    // An entry lacking its buffer, base or targets is skipped without stopping the rest.
    if (!entry.buffer || !entry.base || !entry.targets) continue;
    // The entries share one weight array. A negative weightCount is raised to 0 before the cast,
    // since -1 would become 4294967295 weights.
    mixBlendShapes(*entry.buffer, context, *entry.base, entry.targets, weights,
                   static_cast<std::uint32_t>(std::max(weightCount, 0)));
  }
}

}  // namespace ovn
