// Draw-time operations of a bound material (render state, shaders with
// fresh constant blocks, constant copies) and the release of a primitive's
// draw data.
#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/model/gpu_resource_records.h"
#include "engine/model/material_binding.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/texture.h"
#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

// An index other than 1 or 2, negative ones included, culls nothing, so both faces are drawn.
std::uint32_t cullModeOf(std::int32_t cullIndex) {
  switch (cullIndex) {
    case 1: return d3d::kCullBack;
    case 2: return d3d::kCullFront;
    default: return d3d::kCullNone;
  }
}

// Bytes readable at a value's source: a run's buffer holds the run (its
// size), the default bytes what the constant record holds.
std::uint64_t sourceBytes(const ConstantValue& value, bool fromDefaults) {
  return fromDefaults ? value.defaultSize : value.size;
}

const void* defaultsOf(const ConstantValue& value) {
  return value.valueRecord ? value.valueRecord->defaults() : nullptr;
}

// Writes size bytes of source at offset of block through shader (which
// keeps it inside its constant buffers).
void writeConstant(RenderContext& context, ShaderObject* shader, void* block, const void* source,
                   std::uint32_t offset, std::uint64_t size) {
  // Offset 0xFFFFFFFF is what binding stores for a name the shader does not hold, so such
  // constants end here, as do values with no default record.
  if (!shader || !block || !source || size == 0 || offset == 0xFFFFFFFFu) return;
  ShaderVariableInfo info;
  info.kind = ShaderObject::kKindConstant;
  info.offset = offset;
  info.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
  shader->writeVariable(context, block, source, info);
}

void copySet(RenderContext& context, const ConstantSet* set, ShaderObject* shader, void* block) {
  for (std::uint64_t i = 0; set && block && i < set->count; ++i) {
    const ConstantValue& value = set->values[i];
    // These bytes are already in the buffer of the value that starts the run. The all-ones pointer
    // is only a mark and must never be read.
    if (value.data == kMergedValue) continue;
    const bool fromDefaults = value.data == nullptr;
    const void* source = fromDefaults ? defaultsOf(value) : value.data;
    // Limited by both the shader's size and the source's. A 16-byte constant whose record holds 12
    // default bytes writes 12, while the start of a 40-byte run writes all 40 from its buffer.
    writeConstant(context, shader, block, source, value.offset,
                  std::min<std::uint64_t>(value.size, sourceBytes(value, fromDefaults)));
  }
}

// Pair 2: each value where the program's set binds its name id.
void copyBound(RenderContext& context, const ConstantSet* set, ShaderObject* shader,
               const std::vector<ConstantBinding>* bindings, void* block) {
  for (std::uint64_t i = 0; set && bindings && block && i < set->count; ++i) {
    // Offset and size come from the program's binding, because the value's own were resolved
    // against the material's shader. Run buffers follow that shader's layout too, so the source is
    // always the record's defaults.
    const ConstantValue& value = set->values[i];
    for (const ConstantBinding& binding : *bindings) {
      if (binding.valueNameId != value.nameId) continue;
      writeConstant(context, shader, block, defaultsOf(value), binding.paramInfo.offset,
                    std::min<std::uint64_t>(binding.paramInfo.size, value.defaultSize));
      // The first binding with the name id is used; a further one with the same id is not written.
      break;
    }
  }
}

void freeCopies(ConstantSet* set) {
  for (std::uint64_t i = 0; set && i < set->count; ++i) {
    void*& data = set->values[i].data;
    // Each run buffer is held by one value, the one that claimed it, so it is released once. The
    // mark owns no memory and is skipped.
    if (data && data != kMergedValue) memory::release(data);
    // With every pointer null, a second call does nothing, and copySet falls back to each value's
    // own defaults, including those that were part of a run.
    data = nullptr;
  }
}

}  // namespace

// ---- PassState ----

void PassState::applyRenderState(RenderContext& context, bool depthWriteOff) const {
  applyCullMode(context);
  const bool test = (flags & kDepthTest) != 0;
  // depthWriteOff can only take depth writing away; it does not enable it for a pass without
  // kDepthWrite.
  context.setDepthState(test, test ? d3d::kComparisonLessEqual : d3d::kComparisonAlways,
                        (flags & kDepthWrite) != 0 && !depthWriteOff);
}

void PassState::applyCullMode(RenderContext& context) const { context.setCullMode(cullModeOf(cullIndex)); }

// ---- Material ----

void* Material::beginVertexShader(RenderContext& context, std::uint32_t layoutKey) const {
  const ShaderCodeRecord* code = vertexShaderBinding();
  // The input layout is looked up by vertex code as well as by key, since Direct3D 11 checks a
  // layout against the vertex shader's input signature. The pointer returned is the block to hand
  // to copyConstants as vertexData.
  return beginVertexStage(context, vertexShaderOf(code), findInputLayout(code, layoutKey));
}

void* Material::beginPixelShader(RenderContext& context) const {
  const PassState* pass = passState();
  // A material without a pass state uses mode 0, which applyBlendMode treats as no blending.
  return beginPixelStage(context, fragmentShaderOf(pixelShaderBinding()), pass ? pass->blendMode : 0);
}

void Material::uploadConstants(RenderContext& context, const void* vertexData, const void* pixelData) const {
  // The shaders are looked up again from the bindings, so the blocks passed in must be those begun
  // with this material's own shaders.
  uploadStages(context, vertexShaderOf(vertexShaderBinding()), vertexData, fragmentShaderOf(pixelShaderBinding()),
               pixelData);
}

void Material::releaseConstants(RenderContext& context, void* vertexData, void* pixelData) const {
  releaseStages(context, vertexShaderOf(vertexShaderBinding()), vertexData, fragmentShaderOf(pixelShaderBinding()),
                pixelData);
}

void Material::copyConstants(RenderContext& context, void* vertexData, void* pixelData) const {
  // Each set goes with its own stage's shader and block. A stage whose shader or block is null is
  // skipped without affecting the other.
  copySet(context, pixelConstants, fragmentShaderOf(pixelShaderBinding()), pixelData);
  copySet(context, vertexConstants, vertexShaderOf(vertexShaderBinding()), vertexData);
}

void Material::copyPackConstants(RenderContext& context, void* vertexData, void* pixelData,
                                 const void* vertexProgram, const void* pixelProgram, std::uint32_t pair) const {
  VpSet* vertex = findVpSet(vertexProgram);
  FpSet* pixel = findFpSet(pixelProgram);
  // A program with no registered set falls back to the material's own shader, which the copies for
  // pairs other than 2 can still use.
  ShaderObject* vertexShader = vertex ? vertex->vertexShader : vertexShaderOf(vertexShaderBinding());
  ShaderObject* pixelShader = pixel ? pixel->fragmentShader : fragmentShaderOf(pixelShaderBinding());
  // Outside pair 2 the values go to the offsets resolved at bind time, and run buffers are used
  // where they exist.
  if (pair != 2) {
    copySet(context, pixelConstants, pixelShader, pixelData);
    copySet(context, vertexConstants, vertexShader, vertexData);
    return;
  }
  // Pair 2 fills only the stages that name a program. If that program has no set, the bindings are
  // null and copyBound writes nothing.
  if (pixelProgram) {
    copyBound(context, pixelConstants, pixelShader, pixel ? &pixel->constantBindings : nullptr, pixelData);
  }
  if (vertexProgram) {
    copyBound(context, vertexConstants, vertexShader, vertex ? &vertex->constantBindings : nullptr, vertexData);
  }
}

const void* Material::findConstant(std::uint32_t nameId) const {
  // Pixel constants are searched first, so they win when both stages hold the same name id.
  for (const ConstantSet* set : {pixelConstants, vertexConstants}) {
    for (std::uint64_t i = 0; set && i < set->count; ++i) {
      const ConstantValue& value = set->values[i];
      if (value.nameId != nameId) continue;
      // The start of a run returns the run's buffer, while other members return their own record's
      // defaults, since the mark is not an address. The result can be null even when the id is
      // found, and a buffer pointer is valid only until freeAllConstantCopies.
      return value.data && value.data != kMergedValue ? value.data : defaultsOf(value);
    }
  }
  return nullptr;
}

void Material::freeAllConstantCopies() {
  freeCopies(vertexConstants);
  freeCopies(pixelConstants);
}

// ---- Primitive ----

void Primitive::releaseDrawData() {
  if (vertexStream) forgetLayoutKey(*vertexStream);
  // The copies belong to the material, so other primitives sharing it lose them too and draw from
  // the records' defaults afterwards.
  if (material) material->freeAllConstantCopies();
  setVertexBuffers(nullptr);
  setIndexBuffer(nullptr);
}

void Primitive::setUpPackPair(std::uint32_t pair, const void* vertexProgram, const void* pixelProgram) {
  registerConstantBindings(*this, vertexProgram, pixelProgram);
  // emplace leaves an existing entry alone, so setting up the same pair again keeps the buffer
  // already stored under it.
  resources.emplace(pair, nullptr);
}

// ---- Textures ----

namespace {

// Direct3D 11 has 16 sampler slots per shader stage. Texture slots go further, but this code uses
// one slot number for both.
constexpr std::uint32_t kSamplerSlots = 16;

// The texture a value draws with: the map's of its name id when ready,
// else its own.
Texture* textureOf(const SamplerValue& value, const std::map<std::uint32_t, Texture>* textureMap) {
  if (textureMap) {
    const auto found = textureMap->find(value.textureId);
    // An entry that is not ready is passed over for the value's own texture. The cast is needed
    // because the caller goes on to set the texture's sampler and bind it.
    if (found != textureMap->end() && found->second.isReady()) return const_cast<Texture*>(&found->second);
  }
  return value.texture;
}

void bindStage(d3d::DeviceContext* context, const SamplerSet* set, const std::map<std::uint32_t, Texture>* textureMap,
               bool pixelStage) {
  d3d::SamplerState* samplers[kSamplerSlots];
  d3d::SamplerState* fallback = Texture().getSampler();
  // All 16 slots are sent to the device below, so each needs a defined value. Slots this set does
  // not use get the default sampler instead of keeping one from an earlier material.
  for (d3d::SamplerState*& sampler : samplers) sampler = fallback;
  for (std::uint64_t i = 0; set && i < set->count; ++i) {
    const SamplerValue& value = set->values[i];
    Texture* texture = textureOf(value, textureMap);
    // The slot comes from the pack; a texture binds its sampler at the same
    // slot, so one past the sampler slots is not bound.
    if (!texture || value.slot < 0 || value.slot >= static_cast<std::int32_t>(kSamplerSlots)) continue;
    const auto slot = static_cast<std::uint32_t>(value.slot);
    // Comes before the bind and before getSampler, so both see the described sampler. The vertex
    // stage passes 0, so the exemption of slots 6 and 7 from the global LOD bias applies to pixel
    // slots alone.
    applySamplerState(value.samplerState, texture, pixelStage ? slot : 0);
    if (pixelStage) {
      texture->bindPixelStage(context, slot);
    } else {
      texture->bindVertexStage(context, slot);
    }
    if (slot < kSamplerSlots) samplers[slot] = texture->getSampler();
  }
  if (pixelStage) {
    context->psSetSamplers(0, kSamplerSlots, samplers);
  } else {
    context->vsSetSamplers(0, kSamplerSlots, samplers);
  }
}

}  // namespace

void Material::bindTextures(d3d::DeviceContext* context, const Material* previous,
                            const std::map<std::uint32_t, Texture>* textureMap, bool withPixelStage) const {
  // Work is skipped by comparing with the previous material, so previous must be what this context
  // last had bound, with the same texture map and the same stages. Otherwise old textures stay in
  // place; pass null to bind everything.
  if (!context || previous == this) return;
  // Sets are compared by address, so two materials sharing one set do not bind it again.
  if (!previous || previous->vertexSamplers != vertexSamplers) bindStage(context, vertexSamplers, textureMap, false);
  if (withPixelStage && (!previous || previous->pixelSamplers != pixelSamplers)) {
    bindStage(context, pixelSamplers, textureMap, true);
  }
}

const Texture* Material::findTexture(std::uint32_t slot, const std::map<std::uint32_t, Texture>& textureMap) const {
  for (std::uint64_t i = 0; pixelSamplers && i < pixelSamplers->count; ++i) {
    const SamplerValue& value = pixelSamplers->values[i];
    // Negative slots are rejected before the cast, which would otherwise turn -1 into 0xFFFFFFFF
    // and match a caller asking for that number.
    if (value.slot < 0 || static_cast<std::uint32_t>(value.slot) != slot) continue;
    const auto found = textureMap.find(value.textureId);
    // The first value on the slot decides, even when the map lacks its texture. Unlike textureOf,
    // this neither checks isReady nor falls back to the value's own texture.
    return found == textureMap.end() ? nullptr : &found->second;
  }
  return nullptr;
}

}  // namespace ovn
