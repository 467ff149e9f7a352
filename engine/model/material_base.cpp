/*
 * Connects the uniforms of shader sets to the parameter table at load time and copies parameter
 * values into constant blocks at draw time. resolveSet stores in each uniform a position in
 * params, and writeParameters and findParameter later follow that position to a value in the
 * context's buffer or at an outside address. Params and apply buffers must therefore be in place
 * before buildClusterParams or resolvePackParameters runs, and the order of params must not change
 * afterwards. Primitive overrides are kept apart, by name id, and need no provider.
 */
#include "engine/model/material_base.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/core/thread.h"
#include "engine/model/gpu_resource_records.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_pack.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/render/resource/shader_object.h"

namespace ovn {
namespace {

constexpr std::uint32_t kStageVertex = 0;
constexpr std::uint32_t kStagePixel = 1;
// This is a position in params, not a name id, so the table must keep that entry at index 20 for
// writePrimitiveOverrides.
constexpr std::uint32_t kDiffuseParameter = 20;

thread::Mutex& materialMutex() {
  static thread::Mutex mutex("MaterialBase");
  return mutex;
}

std::uint32_t diffuseColourId() {
  static const std::uint32_t id = crc32String("iDiffuseCol0");
  return id;
}

struct FeatureName {
  const char* name;
  std::uint32_t bit;
};
// The bits of both tables are merged into one mask per primitive, so a name listed in both must
// keep the same bit.
constexpr FeatureName kVertexFeatures[] = {{"ShadowWVPXf", 1},     {"ProjectionMapXf", 2}, {"jointTable", 4},
                                           {"SHCoefficientsAR", 8}, {"iLightDir", 16},      {"iLightDir1", 32},
                                           {"shadowOffset", 64}};
constexpr FeatureName kPixelFeatures[] = {
    {"Light0ShadowBias", 1}, {"SHCoefficientsAR", 8}, {"iLightDir", 16}, {"iLightDir1", 32}};

template <std::size_t N>
std::uint32_t featuresOf(ShaderObject* shader, const FeatureName (&names)[N]) {
  std::uint32_t bits = 0;
  ShaderVariableInfo info;
  // The conditional applies to the whole && expression, so a null shader adds no bits and
  // findVariable is not called on it.
  for (const FeatureName& f : names) bits |= shader && shader->findVariable(nullptr, f.name, &info) ? f.bit : 0;
  return bits;
}

const void* blobOf(const ShaderCodeRecord* code) { return code ? code->bytecode : nullptr; }

// info with its size cut to at most bytes.
ShaderVariableInfo limited(const ShaderVariableInfo& info, std::uint64_t bytes) {
  ShaderVariableInfo out = info;
  // Keeps a write from reading past its source: a 64-byte uniform fed by a 16-byte parameter is
  // written with 16 bytes.
  out.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(out.size, bytes));
  return out;
}

}  // namespace

MaterialBase::MaterialBase() = default;

MaterialBase::~MaterialBase() {
  clusterParams.clear();
  clearMaterialGroups();
  // Detaches the whole list first; each entry owns its buffer, and next is read before the entry
  // is destroyed.
  ContextBuffer* entry = contextBuffers.exchange(nullptr);
  while (entry) {
    ContextBuffer* next = entry->next;
    memory::release(entry->buffer);
    memory::destroyTagged(entry);
    entry = next;
  }
  // Both lists own their params, so the pointers handed out by the create functions end with the
  // material.
  for (std::vector<DataBufferParam*>* list : {&updateBuffers, &applyBuffers}) {
    for (DataBufferParam*& param : *list) memory::destroyTagged(param);
    list->clear();
  }
}

void MaterialBase::update(float) {}
void MaterialBase::prepareRender(RenderContext&) {}
void MaterialBase::beginMeshDraw(RenderContext&, const Model*, const math::Matrix4*, const math::Matrix4*, const void*,
                                 const math::Vector4*) {}
void MaterialBase::beginDepthDraw(RenderContext&, const Model*, const math::Matrix4*, const math::Matrix4*,
                                  const void*) {}
void MaterialBase::setMeshMatrix(RenderContext&, const math::Matrix4&, const math::Matrix4&, const math::Matrix4&) {}
void MaterialBase::endMeshDraw(RenderContext&, const Material*, const void*, const void*) {}

DataBufferParam* MaterialBase::createDataBufferParamForApply(const char* name, std::uint32_t stage) {
  auto* param = memory::createTagged<DataBufferParam>("MaterialBase::createDataBufferParamForApply",
                                                      memory::getCurrentAllocator(), name, stage);
  // resolveSet looks in this list for uniforms that need no parameter, so apply buffers have to be
  // created before the sets are resolved. On a failed allocation the list stays as it was and the
  // caller gets null.
  if (param) applyBuffers.push_back(param);
  return param;
}

DataBufferParam* MaterialBase::createDataBufferParamForUpdate(const char* name, std::uint32_t stage) {
  auto* param = memory::createTagged<DataBufferParam>("MaterialBase::createDataBufferParamForUpdate",
                                                      memory::getCurrentAllocator(), name, stage);
  // Unlike an apply buffer, an update buffer does not excuse a uniform of the same name from
  // needing an entry in params.
  if (param) updateBuffers.push_back(param);
  return param;
}

// ---- Provider resolution ----

namespace {

// Gives each uniform of a set its provider; false (the set unresolved) at
// the first uniform without one. markNames: the vertex-set marking of
// buildClusterParams.
template <class Set>
bool resolveSet(Set& set, ShaderObject* shader, std::uint32_t stage, const MaterialBase& material, bool markNames) {
  // Several primitives can share a set, so the work is done once. The stored positions are read
  // against the params of whichever material draws, so materials sharing a set rely on the same
  // table order.
  if (set.providersAssigned) return true;
  for (UniformEntry& u : set.uniforms) {
    const std::uint32_t id = u.nameId;
    // A uniform counts as supplied by an apply buffer only if the shader has a data slot for it
    // and a buffer matches both name id and stage. Its providerIndex is then left untouched.
    const bool applied =
        shader && shader->hasDataSlot(id) &&
        std::any_of(material.applyBuffers.begin(), material.applyBuffers.end(),
                    [&](const DataBufferParam* d) { return d->nameId_ == id && d->stage_ == stage; });
    if (!applied) {
      const auto found = std::find_if(material.params.begin(), material.params.end(),
                                      [id](const MaterialBase::MaterialParam& p) { return p.nameId == id; });
      // Uniforms handled before this point keep their index, but providersAssigned stays unset, so
      // a later call goes through the set again from the start.
      if (found == material.params.end()) return false;
      // The first match wins when name ids repeat; a match on the third entry stores 2.
      u.providerIndex = static_cast<std::int32_t>(found - material.params.begin());
    }
    // A set already resolved through resolvePackParameters returns early above and gets no marks,
    // so buildClusterParams has to reach a set first if its marks are needed.
    if (markNames && material.parameterNameMap().count(id)) u.matched = 1;
  }
  set.providersAssigned = 1;
  return true;
}

}  // namespace

bool MaterialBase::buildClusterParams(const SceneGraph& graph) {
  const std::uint64_t n = graph.variationCount ? graph.variations[0].primitiveCount : 0;
  clusterParams.assign(n, ClusterParam{});
  clusterCount = static_cast<std::int32_t>(std::min<std::uint64_t>(n, 0x7FFFFFFF));
  clearMaterialGroups();
  // The initial -1 has every bit set, so it must be cleared before primitive bits are merged in.
  features = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    const Material* material = graph.variations[0].primitives[i].material;
    ClusterParam& cluster = clusterParams[i];
    const void* vertexBlob = material ? blobOf(material->vertexShaderBinding()) : nullptr;
    const void* pixelBlob = material ? blobOf(material->pixelShaderBinding()) : nullptr;
    VpSet* vertex = findVpSet(vertexBlob);
    // Flags are gathered before resolution, so a primitive that stops the pass still contributes
    // its bits, while later ones keep 0. A vertex shader with "jointTable" and "iLightDir" gives
    // 20; a pixel shader with "SHCoefficientsAR" raises it to 28.
    cluster.features = featuresOf(vertex ? vertex->vertexShader : nullptr, kVertexFeatures);
    features |= static_cast<std::int32_t>(cluster.features);
    if (!vertex || !resolveSet(*vertex, vertex->vertexShader, kStageVertex, *this, true)) return false;
    FpSet* pixel = findFpSet(pixelBlob);
    const std::uint32_t pixelBits = featuresOf(pixel ? pixel->fragmentShader : nullptr, kPixelFeatures);
    cluster.features |= pixelBits;
    features |= static_cast<std::int32_t>(pixelBits);
    if (!pixel || !resolveSet(*pixel, pixel->fragmentShader, kStagePixel, *this, false)) return false;
    cluster.overrides.clear();
    // Reached only after both sets resolve. Primitives 0 and 2 with the same material name id form
    // the group {0, 2}.
    materialGroups[material->nameId].push_back(static_cast<std::int32_t>(i));
  }
  return true;
}

bool MaterialBase::resolvePackParameters(const LH_CSP& pack) {
  const std::uint32_t pairs = pack.getPairCount();
  // A pair count of kNone is treated like an empty pack: nothing is resolved and the result is
  // true.
  for (std::uint32_t k = 0; pairs != LoadCSP::kNone && k < pairs; ++k) {
    VpSet* vertex = findVpSet(pack.getVertexProgram(k));
    if (!vertex || !resolveSet(*vertex, vertex->vertexShader, kStageVertex, *this, false)) return false;
    FpSet* pixel = findFpSet(pack.getPixelProgram(k));
    if (!pixel || !resolveSet(*pixel, pixel->fragmentShader, kStagePixel, *this, false)) return false;
  }
  return true;
}

// ---- Draw time ----

void* MaterialBase::uniformParam(RenderContext& context) {
  // The acquire load pairs with the release store below, so a reader that sees an entry also sees
  // its completed fields.
  for (const ContextBuffer* e = contextBuffers.load(std::memory_order_acquire); e; e = e->next) {
    if (e->key == &context) return e->buffer;
  }
  // Serialises the adders: two threads linking to the same head at once would lose one of the
  // entries.
  thread::ScopedLock lock(materialMutex());
  // A context records on one thread, so no other thread adds this one
  // meanwhile; entries added by others go in front of the ones read above.
  const std::uint64_t bytes = uniformSize ? uniformSize : 16;
  // The size is fixed here, while parameterValue checks against the current uniformSize, so
  // uniformSize must not grow once a context has its buffer.
  void* buffer = memory::allocateAlignedFrom(16, bytes, "uniformParam", memory::getCurrentAllocator());
  if (!buffer) return nullptr;
  std::memset(buffer, 0, bytes);
  auto* entry = memory::createTagged<ContextBuffer>("uniformParam", memory::getCurrentAllocator(),
                                                    ContextBuffer{&context, buffer, contextBuffers.load()});
  // Nothing has been published yet, so the buffer is released and the next call can try again.
  if (!entry) {
    memory::release(buffer);
    return nullptr;
  }
  contextBuffers.store(entry, std::memory_order_release);
  return buffer;
}

// An external location is returned as an address without a range check, even when buffer is null.
// For the rest, testing location first keeps the subtraction from wrapping: with uniformSize 256
// and location 240, 16 bytes pass and 32 give null.
const void* MaterialBase::parameterValue(std::uint32_t index, const void* buffer, std::uint32_t bytes) const {
  if (index >= params.size()) return nullptr;
  const MaterialParam& p = params[index];
  if (p.external) return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(p.location));
  // The parameter's bytes must lie in the buffer.
  if (!buffer || p.location > uniformSize || bytes > uniformSize - p.location) return nullptr;
  return static_cast<const std::uint8_t*>(buffer) + p.location;
}

void MaterialBase::applyUpdateBuffers(RenderContext& context, const void* vertexBinding, const void* pixelBinding) {
  VpSet* vertex = findVpSet(vertexBinding);
  FpSet* pixel = findFpSet(pixelBinding);
  for (const DataBufferParam* d : updateBuffers) {
    const std::vector<UniformEntry>* uniforms = nullptr;
    ShaderObject* shader = nullptr;
    if (d->stage_ == kStageVertex && vertex) {
      uniforms = &vertex->uniforms;
      shader = vertex->vertexShader;
    } else if (d->stage_ == kStagePixel && pixel) {
      uniforms = &pixel->uniforms;
      shader = pixel->fragmentShader;
    }
    // Covers a stage other than vertex or pixel, a set that was not found and a set without a
    // shader; the buffer is skipped.
    if (!uniforms || !shader) continue;
    const bool declared = std::any_of(uniforms->begin(), uniforms->end(),
                                      [d](const UniformEntry& u) { return u.nameId == d->nameId_; });
    if (declared) shader->assignDataBuffer(context, *d);
  }
}

void MaterialBase::writeParameters(RenderContext& context, void* vertexData, const void* vertexBinding,
                                   void* pixelData, const void* pixelBinding) {
  // A null buffer does not end the call: external parameters and shared constants are still
  // written.
  void* buffer = uniformParam(context);
  const auto writeSet = [&](auto* set, ShaderObject* shader, void* block) {
    if (!set || !shader || !block) return;
    for (const UniformEntry& u : set->uniforms) {
      if (u.providerIndex < 0) continue;
      const std::uint32_t index = static_cast<std::uint32_t>(u.providerIndex);
      // An index beyond params yields 0 bytes here and null from parameterValue, so that uniform
      // is skipped.
      const std::uint32_t bytes = index < params.size() ? params[index].size : 0;
      if (const void* source = parameterValue(index, buffer, bytes)) {
        shader->writeVariable(context, block, source, limited(u.paramInfo, bytes));
      }
    }
  };
  if (pixelData && pixelBinding) {
    FpSet* pixel = findFpSet(pixelBinding);
    writeSet(pixel, pixel ? pixel->fragmentShader : nullptr, pixelData);
  }
  if (vertexData && vertexBinding) {
    VpSet* vertex = findVpSet(vertexBinding);
    writeSet(vertex, vertex ? vertex->vertexShader : nullptr, vertexData);
    if (vertex && vertex->vertexShader) {
      // Shared constants carry their own value and bypass params, so they are written even if no
      // uniform has a provider.
      for (const SharedConstant& s : vertex->sharedConstants) {
        vertex->vertexShader->writeVariable(context, vertexData, s.value, limited(s.paramInfo, sizeof(s.value)));
      }
    }
  }
}

bool MaterialBase::hasPrimitiveOverrides(std::uint32_t i) const {
  // The max keeps a negative clusterCount from turning into a huge unsigned limit.
  return i < static_cast<std::uint32_t>(std::max(clusterCount, 0)) && i < clusterParams.size() &&
         !clusterParams[i].overrides.empty();
}

void MaterialBase::writePrimitiveOverrides(RenderContext& context, std::uint32_t i, void* vertexData,
                                           const void* vertexBinding, void* pixelData, const void* pixelBinding) {
  // For the same block this has to follow writeParameters, which would otherwise replace the
  // overrides with the parameter values.
  if (!hasPrimitiveOverrides(i)) return;
  auto& overrides = clusterParams[i].overrides;
  if (VpSet* vertex = vertexData ? findVpSet(vertexBinding) : nullptr; vertex && vertex->vertexShader) {
    for (const UniformEntry& u : vertex->uniforms) {
      const auto found = overrides.find(u.nameId);
      if (found == overrides.end()) continue;
      vertex->vertexShader->writeVariable(context, vertexData, found->second.data(), limited(u.paramInfo, 16));
    }
  }
  if (FpSet* pixel = pixelData ? findFpSet(pixelBinding) : nullptr; pixel && pixel->fragmentShader) {
    for (const UniformEntry& u : pixel->uniforms) {
      const auto found = overrides.find(u.nameId);
      if (found == overrides.end()) continue;
      if (u.nameId == diffuseColourId()) {
        // The override keeps the frame's albedo alpha (the fourth float of
        // parameter 20).
        const std::uint32_t bytes = kDiffuseParameter < params.size() ? params[kDiffuseParameter].size : 0;
        // The size test ensures that a fourth float exists. An override of (1, 0, 0, 1) with a
        // frame alpha of 0.5 becomes (1, 0, 0, 0.5), changed in the stored override itself;
        // without a value the stored alpha stays.
        const void* value = bytes >= 16 ? parameterValue(kDiffuseParameter, uniformParam(context), bytes) : nullptr;
        if (value) std::memcpy(found->second.data() + 12, static_cast<const std::uint8_t*>(value) + 12, 4);
      }
      pixel->fragmentShader->writeVariable(context, pixelData, found->second.data(), limited(u.paramInfo, 16));
    }
  }
}

const void* MaterialBase::findParameter(RenderContext& context, std::uint32_t nameId, const void* vertexBinding,
                                        const void* pixelBinding) {
  const auto search = [&](const std::vector<UniformEntry>& uniforms) -> const void* {
    for (const UniformEntry& u : uniforms) {
      // The negative test comes first because the cast would turn -1 into a large index.
      if (u.providerIndex < 0 || static_cast<std::uint32_t>(u.providerIndex) >= params.size()) continue;
      const MaterialParam& p = params[static_cast<std::uint32_t>(u.providerIndex)];
      // The parameter's own name id is compared, and the context's buffer is created only if one
      // matches.
      if (p.nameId == nameId)
        return parameterValue(static_cast<std::uint32_t>(u.providerIndex), uniformParam(context), p.size);
    }
    return nullptr;
  };
  if (const FpSet* pixel = findFpSet(pixelBinding)) {
    // A pixel match whose value cannot be addressed counts as not found, and the vertex set is
    // searched next.
    if (const void* found = search(pixel->uniforms)) return found;
  }
  if (const VpSet* vertex = findVpSet(vertexBinding)) return search(vertex->uniforms);
  return nullptr;
}

void MaterialBase::clearMaterialGroups() { materialGroups.clear(); }

}  // namespace ovn
