/*
 * Draws effect particles as small meshes and builds the fixed set of shader programs they use.
 * Control for one particle starts in drawParticleObject(), which copies the particle's values into
 * its EffectModel, rebuilds the node matrices and calls Render(). That picks a program from the
 * draw flags and kind, then hands each material and part pair to renderImpl(). The model is reused
 * scratch state, so these steps must finish for one particle before the next begins. The mesh data
 * belongs to the load handle, and Render() does nothing until attachData() has taken it and the
 * shader list exists.
 */
#include "engine/effect/effect_model.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/simple_vector.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_draw_list.h"
#include "engine/effect/effect_draw_pass.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_gpu_resource.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/effect/effect_shaders.h"
#include "engine/effect/grad_buffer.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/resource/shader_object.h"
#include "engine/render/resource/shader_program.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace {

namespace m = math;
namespace d3d = platform::d3d11;
using effect::drawBit;

// Null before createEffectModelShaderList() runs; Render() returns without drawing while it is
// null.
EffectModelShaderList* shaderList = nullptr;

constexpr std::uint32_t kFlag2ColorWrap = 6;
constexpr std::uint32_t kFlag2AlphaWrap = 7;
constexpr std::uint32_t kFlag2DistortionWrap = 8;
constexpr std::uint32_t kFlag2AlphaFromColor = 12;
constexpr std::int32_t kSamplerLinearWrap = 1;
constexpr std::int32_t kSamplerLinearClamp = 3;
// These three match the numbering of D3D11_CULL_MODE, so they name the faces that are dropped, not
// the ones that are drawn.
constexpr std::uint32_t kCullNone = 1;
constexpr std::uint32_t kCullFront = 2;
constexpr std::uint32_t kCullBack = 3;

// A missing epm counts as the bit being clear, so a particle without an emitter samples with
// clamping, the same default the model's samplers_ start with.
std::int32_t samplerOf(const NB_EPM* epm, std::uint32_t bit) {
  return epm && epm->flag2Bit(bit) ? kSamplerLinearWrap : kSamplerLinearClamp;
}

// Reads the sixteen floats row by row, so elements 12 to 15 become row 3. The walk below
// multiplies local on the left of parent, which relies on this row order.
m::Matrix4 localOf(const EffectModelNode& node) {
  m::Matrix4 local;
  for (int r = 0; r < 4; ++r) {
    local.row[r] = m::Vector4{node.local[4 * r], node.local[4 * r + 1], node.local[4 * r + 2], node.local[4 * r + 3]};
  }
  return local;
}


// A node on the walk's stack: the node and its parent's world matrix.
struct NodeVisit {
  std::int32_t node;
  m::Matrix4 parent;
};
// The walk's stack; models draw one at a time under the draw lock.
SimpleVector<NodeVisit> walkStack;

}  // namespace

// ---- The shader list ----

EffectModelShaderList::~EffectModelShaderList() {
  // Programs go first because create() built them from the layouts and shaders released after
  // them. The arrays may be only partly filled, since this also runs on a list whose create()
  // stopped halfway.
  for (ShaderProgram*& unit : units_) memory::destroyTagged(unit);
  for (d3d::InputLayout*& layout : layouts_) {
    GraphicsDevice::releaseInputLayout(layout);
    layout = nullptr;
  }
  for (VertexShader*& shader : vertexShaders_) memory::destroyTagged(shader);
  for (FragmentShader*& shader : fragmentShaders_) memory::destroyTagged(shader);
}

std::int32_t EffectModelShaderList::vertexShaderOf(std::int32_t unit) {
  // The low four bits of a normal unit choose the vertex shader, so units that differ only in bits
  // 4 to 6 share one. Unit 37 gives 37 % 16 = 5, and trail unit 131 gives 16 + 3 = 19.
  return unit < 128 ? unit % 16 : 16 + (unit - 128);
}

std::int32_t EffectModelShaderList::fragmentShaderOf(std::int32_t unit) {
  if (unit >= 128) return 32 + (unit - 128) / 2;
  // Bits 1 and 3 are left out because they change only the vertex shader. Unit 37 is 32 + 4 + 1,
  // so bits 0, 2 and 5 are set and the result is 1 + 2 + 8 = 11. For the trail units above, both
  // members of a pair share one shader: 130 and 131 both give 33.
  return (unit & 1) + 2 * ((unit >> 2) & 1) + 4 * ((unit >> 4) & 1) + 8 * ((unit >> 5) & 1) + 16 * ((unit >> 6) & 1);
}

std::int32_t EffectModelShaderList::selectUnit(std::uint64_t flags, std::int32_t kind) {
  const bool odd = drawBit(flags, effect::kDrawModelUnitBit3);
  switch (kind) {
    case 0:
      // Each flag owns one bit of the unit number, which must stay in step with the bit picks in
      // vertexShaderOf() and fragmentShaderOf(). The visible flag is inverted: with no flags set
      // the unit is 2, and with only fog light and visible set it is 1. The seven bits reach at
      // most 127, so they cannot run into the trail units from 128 on.
      return (drawBit(flags, effect::kDrawFogLight) ? 1 : 0) | (drawBit(flags, effect::kDrawVisible) ? 0 : 2) |
             (drawBit(flags, effect::kDrawSoftParticle) ? 4 : 0) | (odd ? 8 : 0) |
             (drawBit(flags, effect::kDrawGradientLife) ? 16 : 0) | (drawBit(flags, effect::kDrawGradient) ? 32 : 0) |
             (drawBit(flags, effect::kDrawVariantBit6) ? 64 : 0);
    case 1: return odd ? 129 : 128;
    case 2: return odd ? 131 : 130;
    case 3: return odd ? 133 : 132;
    default: return 0;
  }
}

// Shaders and layouts must all exist before the programs, which take pointers to them. The first
// failure returns at once and leaves what was made in the arrays; the caller destroys the list,
// and the destructor releases it.
bool EffectModelShaderList::create() {
  memory::MemoryAllocator* allocator = memory::getCurrentAllocator();
  std::uint32_t count = 0;
  const d3d::InputElementDesc* layout = effect_shaders::modelLayout(&count);
  for (std::int32_t i = 0; i < kVertexShaders; ++i) {
    const effect_shaders::Blob blob = effect_shaders::modelVertexShader(static_cast<std::uint32_t>(i));
    vertexShaders_[i] = memory::createTagged<VertexShader>("effect::VertexShader", allocator, i, blob.data, blob.size);
    if (!vertexShaders_[i] || !vertexShaders_[i]->create()) return false;
    // One element description serves every vertex shader, but each needs its own layout object
    // because D3D11 checks a layout against the input signature in that shader's bytecode.
    layouts_[i] = GraphicsDevice::createInputLayout(layout, count, blob.data, blob.size);
    if (!layouts_[i]) return false;
  }
  for (std::int32_t i = 0; i < kFragmentShaders; ++i) {
    const effect_shaders::Blob blob = effect_shaders::modelFragmentShader(static_cast<std::uint32_t>(i));
    fragmentShaders_[i] = memory::createTagged<FragmentShader>("effect::FragmentShader", allocator, i, blob.data, blob.size);
    if (!fragmentShaders_[i] || !fragmentShaders_[i]->create()) return false;
  }
  for (std::int32_t i = 0; i < kUnits; ++i) {
    const std::int32_t v = vertexShaderOf(i);
    units_[i] = memory::createTagged<ShaderProgram>("EffectModelShaderList", allocator, i, vertexShaders_[v],
                                                    layouts_[v], fragmentShaders_[fragmentShaderOf(i)]);
    if (!units_[i]) return false;
  }
  return true;
}

void createEffectModelShaderList() {
  // A second call keeps the existing list, so programs already handed out stay valid.
  if (shaderList) return;
  shaderList = memory::createTagged<EffectModelShaderList>("EffectModelShaderList", memory::getCurrentAllocator());
  if (shaderList && !shaderList->create()) memory::destroyTagged(shaderList);
}

void destroyEffectModelShaderList() { memory::destroyTagged(shaderList); }
EffectModelShaderList* getEffectModelShaderList() { return shaderList; }

// ---- EffectModel ----

EffectModel::~EffectModel() { detachData(); }

void EffectModel::load(const char* path, bool flag) {
  detachData();
  // The flag has to be stored before the load call, because LH_EffectModel::load() copies flag_
  // into the load object it requests.
  handle_.flag_ = flag ? 1 : 0;
  handle_.load(path);
}

bool EffectModel::attachData() {
  if (handle_.isLoading()) return true;
  // Polling goes on after the data is in, so this early exit keeps the matrices and header values
  // from being set up again on each call.
  if (modelData_) return false;
  const EffectModelData* data = handle_.getModelData();
  if (!data) return false;
  modelData_ = data;
  nodeMatrices_.resize(data->header.nodeCount);
  std::memcpy(headerValues_, data->header.values, sizeof headerValues_);
  return false;
}

void EffectModel::detachData() {
  // The pointer refers to memory owned by the load object behind the handle, so it is cleared
  // before the handle lets go.
  modelData_ = nullptr;
  handle_.release(false);
  nodeMatrices_.free();
}

void EffectModel::updateNodeMatricesFrom(const m::Matrix4& root) {
  const std::uint32_t count = nodeMatrices_.count();
  if (!modelData_ || count == 0) return;
  const EffectModelNode* nodes = modelData_->nodes();
  walkStack.resize(0);
  // The walk starts at node 0 with the particle's world matrix as its parent. If node 0 has child
  // 1 and node 1 has sibling 2, the order is 0, 1, 2, and node 2 gets world(0) as parent from the
  // stack. Nodes that cannot be reached from node 0 keep whatever matrix they had.
  walkStack.push(NodeVisit{0, root});
  std::uint32_t visits = 0;
  while (walkStack.count() > 0 && visits < count) {
    // The top entry is copied out before the stack shrinks, because the pushes in the inner loop
    // reuse its slot.
    NodeVisit visit = walkStack[walkStack.count() - 1];
    walkStack.resize(walkStack.count() - 1);
    std::int32_t n = visit.node;
    m::Matrix4 parent = visit.parent;
    // The limit counts visits in total, not per node. File checking accepts links that form a
    // cycle, and this is what ends the walk then: after count steps it stops, even if one node was
    // visited twice and another not at all.
    while (n >= 0 && static_cast<std::uint32_t>(n) < count && visits < count) {
      const m::Matrix4 world = m::matrixMultiply(localOf(nodes[n]), parent);
      nodeMatrices_[static_cast<std::uint32_t>(n)] = world;
      ++visits;
      // A sibling shares this node's parent, so it is pushed with parent and not with world. This
      // must happen before parent is replaced for the descent to the child.
      if (nodes[n].nextSibling >= 0) walkStack.push(NodeVisit{nodes[n].nextSibling, parent});
      n = nodes[n].firstChild;
      parent = world;
    }
  }
}

void EffectModel::updateNodeMatricesIdentity() { updateNodeMatricesFrom(m::matrixIdentity()); }

void EffectModel::Render(RenderContext& context) {
  if (!modelData_ || !shaderList) return;
  ShaderProgram* unit = shaderList->unit(EffectModelShaderList::selectUnit(flags_, kind_));
  if (!unit) return;
  EffectMarker marker(context, path());
  unit->setBlendMode(context, blend_);
  unit->bind(context);
  if (drawBit(flags_, effect::kDrawSoftParticle)) effect::bindSceneDepth(context, 3);
  if (drawBit(flags_, effect::kDrawGradientLife) || drawBit(flags_, effect::kDrawGradient)) {
    const EffectData* effect = emitter_ ? emitter_->effect : nullptr;
    // The gradient is looked up by the emitter's epmIndex. Without an emitter, effect or gradient
    // array, a null texture is passed on instead of skipping the bind.
    effect::GradBufferArray* gradient = effect && effect->gradBuffers ? &effect->gradBuffers[emitter_->epmIndex] : nullptr;
    bindEffectTexture(context, *unit, 4, gradient ? &gradient->texture() : nullptr, kSamplerLinearClamp);
  }
  if (kind_ != 0) {
    unit->setView(context, 3, effectFrameTexture(context));
    unit->setSamplerIndex(context, 3, kSamplerLinearWrap);
  }
  effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance();
  const EffectModelNode* nodes = modelData_->nodes();
  const EffectModelPart* parts = modelData_->parts();
  const EffectModelMaterial* materials = modelData_->materials();
  // The second bound keeps the loop to nodes that have a matrix.
  for (std::uint32_t n = 0; n < modelData_->header.nodeCount && n < nodeMatrices_.count(); ++n) {
    const EffectModelNode& node = nodes[n];
    for (std::int32_t p = 0; p < node.pairCount && p < EffectModelNode::kMaxPairs; ++p) {
      d3d::Buffer* block = nullptr;
      if (resources && resources->modelConstants().resource) {
        effect::updateBuffer(resources->modelConstants().resource, context, &block_);
        block = resources->modelConstants().buffer();
      }
      if (drawBit(flags_, effect::kDrawFogLight)) bindEffectTexture(context, *unit, 5, nullptr, kSamplerLinearClamp);
      bindEffectConstants(context, emitter_, block);
      // A pair holds the material index first and the part index second. Neither is tested here,
      // because checkEffectModelFile() has already rejected files with an index outside its table.
      renderImpl(context, *unit, n, parts[node.pairs[p][1]], materials[node.pairs[p][0]]);
    }
  }
}

void EffectModel::renderImpl(RenderContext& context, ShaderProgram& unit, std::uint32_t node,
                             const EffectModelPart& part, const EffectModelMaterial& material) {
  EffectMarker marker(context, "EffectModel::RenderImpl()");
  DataPerModelDrawBuffer draw{};
  // The struct is filled whole and uploaded as one block, so its fields must keep the layout the
  // shaders read.
  draw.uNodeMatrix = node < nodeMatrices_.count() ? nodeMatrices_[node] : m::matrixIdentity();
  std::memcpy(draw.uMaterialDiffuse, material.diffuse, sizeof draw.uMaterialDiffuse);
  std::memcpy(draw.uMaterialSpecular, material.specular, sizeof draw.uMaterialSpecular);
  std::memcpy(draw.uMaterialAmbient, material.ambient, sizeof draw.uMaterialAmbient);
  if (effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance()) {
    if (resources->modelDrawConstants().resource) {
      effect::updateBuffer(resources->modelDrawConstants().resource, context, &draw);
      d3d::Buffer* buffer = resources->modelDrawConstants().buffer();
      // Both stages get the same buffer in slot 5: it carries the node matrix together with the
      // material colors.
      context.getContext()->vsSetConstantBuffers(5, 1, &buffer);
      context.getContext()->psSetConstantBuffers(5, 1, &buffer);
    }
  }
  // The particle's own color texture wins over the material's, but only once it is ready. Until
  // then the material's texture is used if that is ready, and otherwise null is bound.
  const Texture* color = material.texture && material.texture->isReady() ? material.texture : nullptr;
  if (textures_ && textures_->color.isReady()) color = &textures_->color;
  bindEffectTexture(context, unit, 0, color, static_cast<std::uint32_t>(samplers_[0]));
  bindEffectTexture(context, unit, 1, textures_ ? &textures_->alpha : nullptr, static_cast<std::uint32_t>(samplers_[1]));
  bindEffectTexture(context, unit, 2, textures_ ? &textures_->distortion : nullptr,
                    static_cast<std::uint32_t>(samplers_[2]));
  const bool cullBack = drawBit(flags_, effect::kDrawCullBack);
  const bool cullFront = drawBit(flags_, effect::kDrawCullFront);
  // With both flags set the part is drawn twice, so that blended near faces land on top of the far
  // ones. With one flag set only that side is culled, and with neither a single draw shows both
  // sides.
  if (cullBack && cullFront) {
    // Back faces first, then the front ones.
    context.setCullMode(kCullFront);
    drawPart(context, part);
    context.setCullMode(kCullBack);
    drawPart(context, part);
    return;
  }
  context.setCullMode(cullFront ? kCullFront : (cullBack ? kCullBack : kCullNone));
  drawPart(context, part);
}

void EffectModel::drawPart(RenderContext& context, const EffectModelPart& part) {
  // LoadEffectModel::parse() stores null for the buffer of an empty range, so such a part is
  // skipped here.
  if (part.indexCount == 0 || !part.indexBuffer() || !part.vertexBuffer()) return;
  GraphicsDevice::setVertexBuffers(context, part.vertexBuffer());
  // The 16-bit format must match the buffers made by createIndexBuffer16(). Drawing starts at
  // index 0 because each part has its own index buffer.
  GraphicsDevice::setIndexBuffer(context, part.indexBuffer(), d3d::kFormatR16Uint);
  GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, part.indexCount);
}

// ---- Drawing a model particle ----

void drawParticleObject(RenderContext& context, const ParticleObject& object, std::int32_t kind) {
  EffectModel* model = object.model_;
  if (!model) return;
  const EffectEmitter* emitter = object.emitter_;
  const NB_EPM* epm = emitter ? emitter->epm : nullptr;
  model->samplers_[0] = samplerOf(epm, kFlag2ColorWrap);
  // When alpha comes from the color texture, it has to be sampled at the same place, so it takes
  // over the color sampler here and the color offset below.
  model->samplers_[1] = epm && epm->flag2Bit(kFlag2AlphaFromColor) ? model->samplers_[0] : samplerOf(epm, kFlag2AlphaWrap);
  model->samplers_[2] = samplerOf(epm, kFlag2DistortionWrap);

  DataPerModelBuffer& block = model->block_;
  const bool alphaFromColor = epm && epm->flag2Bit(kFlag2AlphaFromColor);
  const m::Vector4& alphaUv = alphaFromColor ? object.uvColor_ : object.uvAlpha_;
  block.gUvOffset[0] = object.uvColor_.x, block.gUvOffset[1] = object.uvColor_.y;
  block.gUvOffsetAlpha[0] = alphaUv.x, block.gUvOffsetAlpha[1] = alphaUv.y;
  block.gUvOffsetDistortion[0] = object.uvDistortion_.x, block.gUvOffsetDistortion[1] = object.uvDistortion_.y;
  block.gDistortionPower = object.uvDistortion_.w;
  block.gAnimFrame = object.life_;
  // The image supplies the pivots. A missing emitter, effect or epm, or an index outside the image
  // list, gives null, and the pivots then count as 0.
  const NB_IMAGE* image = emitter && emitter->effect && epm && epm->imageIndex < emitter->effect->imageCount
                              ? &emitter->effect->images[epm->imageIndex]
                              : nullptr;
  // Packs one uniform scale and a pivot into four floats, with the second pivot coordinate
  // flipped. Scale 2 with pivot (0.25, 0.25) gives {2, 2, 0.25, 0.75}; without an image it is {2,
  // 2, 0, 1}.
  const auto scaleOf = [&](float out[4], float s, float a, float b) {
    out[0] = out[1] = s;
    out[2] = a;
    out[3] = 1.0f - b;
  };
  scaleOf(block.gUvScale, object.uvColor_.z, image ? image->colorPivotU : 0.0f, image ? image->colorPivotV : 0.0f);
  scaleOf(block.gUvScaleAlpha, object.uvAlpha_.z, image ? image->alphaPivotU : 0.0f, image ? image->alphaPivotV : 0.0f);
  scaleOf(block.gUvScaleDistortion, object.uvDistortion_.z, image ? image->distortionPivotU : 0.0f,
          image ? image->distortionPivotV : 0.0f);
  std::memcpy(block.gBaseColor, &object.color_, sizeof block.gBaseColor);

  // Everything Render() and renderImpl() read must be set here, since the model still holds the
  // values of the last particle it drew.
  model->emitter_ = emitter;
  model->flags_ = object.flags_;
  model->blend_ = effect::blendModeOf(object.flags_);
  model->kind_ = kind;
  model->textures_ = object.textures_;
  model->updateNodeMatricesFrom(object.world_);
  // Both flags are negative, so a particle with neither set tests and writes depth.
  context.setDepthState(!drawBit(object.flags_, effect::kDrawNoDepthTest), d3d::kComparisonLessEqual,
                        !drawBit(object.flags_, effect::kDrawNoDepthWrite));
  context.setStencilEnable(false);
  // D3D11 takes the constant depth bias as an integer, so the emitter's float is converted first.
  // No emitter means no bias.
  context.setDepthBias(math::truncateSaturated(emitter ? emitter->drawCopy.depthBias : 0.0f), 0.0f, 0.0f);
  model->Render(context);
}

}  // namespace ovn
