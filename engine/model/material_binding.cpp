/*
 * Replaces the names held by a graph's primitives and materials with record pointers, buffer
 * offsets and register slots. Both graph passes go through bindPrimitive, which binds the streams,
 * resolves the effect into a BindingPair, and then binds the material's four sets, whose lookups
 * read that pair, so the effect has to come first. Constant sets take a further step that joins
 * neighbouring values into shared buffers, which the draw code later uploads in one write. The
 * draw-time functions turn sampler records and blend modes into device state, and the queries at
 * the end read the graph without binding anything.
 */
#include "engine/model/material_binding.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/thread.h"
#include "engine/model/gpu_resource_table.h"
#include "engine/model/node_tree.h"
#include "engine/model/scene_graph.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::uint32_t kPrimitivesPerStep = 5;
constexpr std::uint32_t kAnisotropicFilter = 85;
constexpr std::uint32_t kMaxAnisotropy = 4;

// Serialises giving textures their samplers across the render threads.
thread::Mutex& samplerLock() {
  // A function-local static is built on first use, and the language makes that first use safe when
  // several threads arrive together.
  static thread::Mutex mutex("MaterialSampler");
  return mutex;
}

// Binds one primitive and, the first time it is met, its material.
void bindPrimitive(Primitive& primitive, const GpuResourceSearchList& searchList) {
  // Streams belong to the primitive, so they are bound even when its material was already bound
  // through another primitive.
  bindPrimitiveStreams(primitive, searchList);
  Material* material = primitive.material;
  if (!material) return;
  if (ShaderEffect* effect = material->effect) {
    const PassState* pass = effect->passState;
    // Refreshed before the bound check, so the flag follows the pass state on every visit. An
    // effect without a pass state counts as not alpha tested.
    effect->alphaTested = pass && (pass->flags & PassState::kAlphaTest) ? 1 : 0;
  }
  // Binding a constant set again would allocate new run buffers over the pointers the values
  // already hold, so a shared material has to stop here.
  if (material->bound) return;
  // Without an effect both bindings stay null: every constant then gets offset 0xFFFFFFFF and size
  // 0, and sampler slots given by the graph are kept.
  BindingPair pair;
  if (material->effect) resolveShaderInfo(*material->effect, searchList, &pair);
  const auto constants = [&](ConstantSet* set, std::uint32_t kind) {
    if (!set) return;
    // The kind selects which stage and table findOffset and findSize read, so it must be set
    // before each set is bound.
    pair.kind = kind;
    bindConstantSet(*set, searchList, pair);
  };
  const auto samplers = [&](SamplerSet* set, std::uint32_t kind) {
    if (!set) return;
    pair.kind = kind;
    bindSamplerSet(*set, searchList, pair);
  };
  constants(material->vertexConstants, BindingPair::kVertexConstants);
  samplers(material->vertexSamplers, BindingPair::kVertexSamplers);
  constants(material->pixelConstants, BindingPair::kPixelConstants);
  samplers(material->pixelSamplers, BindingPair::kPixelSamplers);
  material->bound = 1;
}

// One value of a constant set while runs are merged.
struct RunEntry {
  std::uint32_t offset;
  std::uint32_t size;
  bool removed = false;
  bool claimed = false;
  std::uint8_t* buffer = nullptr;  // a merged run's
};

// Copies at most size default bytes of value to buffer at at, inside a
// buffer of bufferSize bytes.
void copyDefaults(const ConstantValue& value, std::uint32_t size, std::uint8_t* buffer, std::uint64_t at,
                  std::uint64_t bufferSize) {
  if (!value.valueRecord || at >= bufferSize) return;
  // The smallest of three limits wins. With size 16, 12 default bytes and a write at 32 in a
  // 40-byte buffer, 8 bytes are copied. Bytes not covered keep the zeros the buffer was allocated
  // with.
  const std::uint64_t n = std::min<std::uint64_t>({size, value.defaultSize, bufferSize - at});
  std::memcpy(buffer + at, value.valueRecord->defaults(), n);
}

// Reduces a filter code to one bit, because applySamplerState uses the result as part of a table
// index.
std::uint32_t roundFilterInput(std::uint32_t value) { return value != 0 ? 1 : 0; }

}  // namespace

// ---- BindingPair ----

std::uint32_t BindingPair::findOffset(const char* name) const {
  // Constants answer with a byte offset, samplers with a register. A kind that was never set falls
  // to the default and finds nothing.
  switch (kind) {
    case kVertexConstants: return vertex ? vertex->constantOffset(name) : kNone;
    case kVertexSamplers: return vertex ? vertex->resourceSlot(name) : kNone;
    case kPixelConstants: return pixel ? pixel->constantOffset(name) : kNone;
    case kPixelSamplers: return pixel ? pixel->resourceSlot(name) : kNone;
    default: return kNone;
  }
}

std::uint32_t BindingPair::findSize(const char* name) const {
  switch (kind) {
    case kVertexConstants: return vertex ? vertex->constantSize(name) : 0;
    case kVertexSamplers: return vertex ? vertex->resourceValue(name) : 0;
    case kPixelConstants: return pixel ? pixel->constantSize(name) : 0;
    case kPixelSamplers: return pixel ? pixel->resourceValue(name) : 0;
    default: return 0;
  }
}

// ---- Binding passes ----

void bindMaterials(SceneGraph& graph, const GpuResourceSearchList& searchList) {
  for (std::uint64_t v = 0; v < graph.variationCount; ++v) {
    Variation& variation = graph.variations[v];
    for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) bindPrimitive(variation.primitives[p], searchList);
  }
}

bool bindMaterialsStep(SceneGraph& graph, const GpuResourceSearchList& searchList, std::uint32_t& variationIndex,
                       std::uint32_t& primitiveIndex) {
  // With one variation of 7 primitives, the first call binds 5 and returns false at (0, 5); the
  // second binds 2, resets the position and returns true. An empty graph returns true at once.
  if (variationIndex < graph.variationCount) {
    Variation& variation = graph.variations[variationIndex];
    std::uint32_t bound = 0;
    while (primitiveIndex < variation.primitiveCount) {
      bindPrimitive(variation.primitives[primitiveIndex++], searchList);
      // The index has already moved on, so the next call resumes at the following primitive. If
      // the fifth was also the variation's last, the next call binds nothing in it and only
      // advances.
      if (++bound == kPrimitivesPerStep) return false;
    }
    primitiveIndex = 0;
    if (++variationIndex < graph.variationCount) return false;
  }
  variationIndex = 0;
  primitiveIndex = 0;
  return true;
}

void bindPrimitiveStreams(Primitive& primitive, const GpuResourceSearchList& searchList) {
  // A non-zero mark keeps the stream the primitive already has and skips both lookups; its buffers
  // are still created below.
  if (primitive.preboundMark == 0) {
    primitive.vertexStream = searchList.findVertexStream(primitive.vertexStreamName);
    primitive.vertexBufferObject = searchList.findVertexBufferObject(primitive.vertexStreamName);
  }
  // Without a stream the primitive's buffers are left as they were.
  if (!primitive.vertexStream) return;
  primitive.setVertexBuffers(GraphicsDevice::createVertexBuffers(*primitive.vertexStream));
  primitive.setIndexBuffer(GraphicsDevice::createIndexBuffer(*primitive.vertexStream));
}

void resolveShaderInfo(ShaderEffect& effect, const GpuResourceSearchList& searchList, BindingPair* pair) {
  const ShaderBindingRecord* vertex = nullptr;
  const ShaderBindingRecord* pixel = nullptr;
  // A null name leaves the effect's code as it is, but the pair still gets null for that stage, so
  // constants of that stage find no offset. A name that is not found clears the code.
  if (effect.vertexBindingName) {
    vertex = searchList.findVertexShaderBinding(effect.vertexBindingName);
    effect.vertexCode = vertex ? vertex->shaderCode() : nullptr;
    effect.spare[0] = nullptr;
  }
  if (effect.pixelBindingName) {
    pixel = searchList.findPixelShaderBinding(effect.pixelBindingName);
    effect.pixelCode = pixel ? pixel->shaderCode() : nullptr;
    effect.spare[1] = nullptr;
  }
  if (effect.renderStateName) effect.renderState = searchList.findRenderState(effect.renderStateName);
  if (pair) {
    pair->vertex = vertex;
    pair->pixel = pixel;
  }
}

void bindConstantValue(ConstantValue& value, const GpuResourceSearchList& searchList, const BindingPair& pair) {
  value.valueRecord = searchList.findShaderConstant(value.valueName);
  const std::uint64_t bytes = value.valueRecord ? searchList.recordBytes(value.valueRecord) : 0;
  // The default bytes follow the record's header. The comparison guards the unsigned subtraction:
  // a missing record has 0 bytes, and subtracting the header from that would wrap to a huge size.
  const std::uint64_t defaults = bytes > sizeof(ShaderConstantRecord) ? bytes - sizeof(ShaderConstantRecord) : 0;
  value.defaultSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(defaults, 0xFFFFFFFFu));
  value.offset = pair.findOffset(value.name);
  // This is the size the shader declares, which can differ from defaultSize, so whoever copies has
  // to respect both.
  value.size = pair.findSize(value.name);
}

void bindConstantSet(ConstantSet& set, const GpuResourceSearchList& searchList, const BindingPair& pair) {
  if (!set.values || set.count == 0) return;
  std::vector<RunEntry> runs;
  runs.reserve(set.count);
  for (std::uint64_t i = 0; i < set.count; ++i) {
    // Offsets and sizes must be resolved before the sort, since runs are found by position in the
    // shader's buffer and not by order in the set.
    bindConstantValue(set.values[i], searchList, pair);
    runs.push_back({set.values[i].offset, set.values[i].size});
  }
  // Values the shader lacks have offset 0xFFFFFFFF and sort to the end. Values with equal offsets
  // keep their order in the set.
  std::stable_sort(runs.begin(), runs.end(), [](const RunEntry& a, const RunEntry& b) { return a.offset < b.offset; });

  // Runs of values back to back. The list is sorted, so once an offset
  // lies past a run's end nothing later can continue it; values the shader
  // does not hold (size 0) take no part.
  for (std::size_t e = 0; e < runs.size(); ++e) {
    RunEntry& run = runs[e];
    if (run.removed || run.size == 0) continue;
    bool merged = false;
    for (std::size_t f = e + 1; f < runs.size(); ++f) {
      RunEntry& next = runs[f];
      // Computed in 64 bits so that a large offset plus size cannot wrap and appear to touch a low
      // offset.
      const std::uint64_t end = std::uint64_t{run.offset} + run.size;
      if (next.offset > end) break;
      // An entry that overlaps the run is passed over without ending the search, as a later one
      // may still start exactly at the end. The last test keeps the run's end within 32 bits.
      if (next.removed || next.size == 0 || next.offset != end || end + next.size > 0xFFFFFFFFu) continue;
      // Offsets 0, 16 and 32 with sizes 16, 16 and 8 grow the first entry to 32 and then 40 bytes.
      // The end is recomputed on each turn, so one scan collects the whole chain.
      run.size += next.size;
      next.removed = true;
      merged = true;
    }
    // A value that stands alone gets no buffer. Its data is not touched, and while that is null
    // copySet reads the constant record's defaults.
    if (merged) {
      run.buffer = static_cast<std::uint8_t*>(
          memory::allocateZeroedFrom(1, run.size, "mergedConstantBuffer", memory::getCurrentAllocator()));
    }
  }

  // Goes back to the set's own order, matching values to runs by offset because sorting broke the
  // link between entry and index.
  for (std::uint64_t i = 0; i < set.count; ++i) {
    ConstantValue& value = set.values[i];
    for (RunEntry& run : runs) {
      if (run.removed || !run.buffer) continue;
      const std::uint64_t end = std::uint64_t{run.offset} + run.size;
      // The value at the start of the run takes the buffer. A merged run is longer than the entry
      // it began with, so the sizes differ.
      if (run.offset == value.offset && run.size != value.size && !run.claimed) {
        copyDefaults(value, value.size, run.buffer, 0, run.size);
        value.data = run.buffer;
        // Enlarged to the whole run so that one write at draw time uploads every value in it.
        value.size = run.size;
        run.claimed = true;
        break;
      }
      // A value inside a run (or a second value at its start) travels with
      // the run.
      if (run.offset <= value.offset && value.offset < end && (run.offset < value.offset || run.claimed)) {
        // In a 40-byte run starting at 64, a value with offset 80 lands at byte 16 of the buffer.
        copyDefaults(value, value.size, run.buffer, value.offset - run.offset, run.size);
        value.data = kMergedValue;
        break;
      }
    }
  }
  for (RunEntry& run : runs) {
    // Only a claiming value keeps a pointer to the buffer, so an unclaimed one has to be released
    // before the list goes away.
    if (run.buffer && !run.claimed) memory::release(run.buffer);
  }
}

void bindSamplerValue(SamplerValue& value, const GpuResourceSearchList& searchList, const BindingPair& pair) {
  value.texture = nullptr;
  value.samplerState = searchList.findSamplerState(value.samplerStateName);
  // A slot given by the graph wins over the shader's. A failed lookup yields 0xFFFFFFFF, which
  // becomes -1 again, and bindStage skips negative slots.
  if (value.slot == -1) value.slot = static_cast<std::int32_t>(pair.findOffset(value.uniformName));
}

void bindSamplerSet(SamplerSet& set, const GpuResourceSearchList& searchList, const BindingPair& pair) {
  for (std::uint64_t i = 0; set.values && i < set.count; ++i) bindSamplerValue(set.values[i], searchList, pair);
}

// ---- Draw-time state ----

void applySamplerState(const SamplerStateRecord* record, Texture* texture, std::uint32_t slot) {
  if (!record || !texture) return;
  thread::ScopedLock lock(samplerLock());
  // The first record applied to a texture decides its sampler; later materials using the same
  // texture do not change it. The test must be made under the lock, or two threads could both pass
  // it.
  if (texture->sampler_) return;
  const RenderConfig* config = RenderConfig::getInstance();
  std::uint32_t min = record->minFilter;
  std::uint32_t mag = record->magFilter;
  std::uint32_t mip = record->mipFilter;
  // Overrides come before the filter is chosen, so forcing min to linear also turns an anisotropic
  // record into an ordinary filter. Without a config the record's values stand.
  if (config && config->magFilterLinear) mag = 1;
  if (config && config->minFilterLinear) min = 1;
  if (config && config->mipFilterEnable) mip = 1;

  d3d::SamplerDesc desc;
  if (min == kAnisotropicFilter) {
    desc.filter = kAnisotropicFilter;
    desc.maxAnisotropy = kMaxAnisotropy;
  } else {
    static constexpr std::uint32_t kFilters[8] = {0, 1, 4, 5, 16, 17, 20, 21};
    // Min, mag and mip form a three-bit index. Linear min and mag with point mip give 4 + 2 + 0 =
    // 6, which selects 20, Direct3D 11's linear min and mag filter with point mip.
    desc.filter = kFilters[roundFilterInput(min) * 4 + roundFilterInput(mag) * 2 + roundFilterInput(mip)];
  }
  desc.addressU = record->addressU;
  desc.addressV = record->addressV;
  desc.addressW = d3d::kAddressWrap;
  desc.comparisonFunc = d3d::kComparisonNever;
  // Code 31 means no bias, 39 gives 1.0 and 23 gives -1.0.
  desc.mipLodBias = config && config->lodBiasMax ? 0.0f : (static_cast<float>(record->lodBiasCode) - 31.0f) * 0.125f;
  if (config && slot != 6 && slot != 7) desc.mipLodBias += config->textureLodBias;
  texture->setSamplerDesc(desc);
}

void applyBlendMode(RenderContext& context, std::uint32_t mode) {
  // Set before the mode is examined, so it also reaches the context for modes that turn blending
  // off.
  context.setBlendFuncAlpha(d3d::kBlendZero, d3d::kBlendOne, d3d::kBlendOpAdd);
  struct Blend {
    std::uint32_t source, destination;
  };
  Blend blend;
  switch (mode) {
    case 1: blend = {d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha}; break;
    case 2: blend = {d3d::kBlendSrcAlpha, d3d::kBlendOne}; break;
    // The source colour adds nothing here; the destination is scaled by one minus source alpha.
    case 3: blend = {d3d::kBlendZero, d3d::kBlendInvSrcAlpha}; break;
    case 5: blend = {d3d::kBlendZero, d3d::kBlendSrcColor}; break;
    // Brightens by the destination itself: source 0.4 over destination 0.5 gives 0.4 * 0.5 + 0.5 =
    // 0.7.
    case 7: blend = {d3d::kBlendDestColor, d3d::kBlendOne}; break;
    // Mode 0 and every mode not listed draw without blending, and the colour function is left as
    // it was.
    default: context.setBlendEnable(false); return;
  }
  context.setBlendEnable(true);
  context.setBlendFunc(blend.source, blend.destination, d3d::kBlendOpAdd);
}

// ---- Queries ----

std::uint32_t findVariation(const SceneGraph& graph, const char* name) {
  if (!name) return kNone;
  // Stopping below 0xFFFFFFFF keeps the cast exact and keeps a real index from being mistaken for
  // the not-found value.
  for (std::uint64_t v = 0; v < graph.variationCount && v < kNone; ++v) {
    const char* own = graph.variations[v].name;
    if (own && std::strcmp(own, name) == 0) return static_cast<std::uint32_t>(v);
  }
  return kNone;
}

std::uint32_t findPrimitive(const Variation& variation, const char* name) {
  if (!name) return kNone;
  for (std::uint64_t p = 0; p < variation.primitiveCount && p < kNone; ++p) {
    const char* own = variation.primitives[p].name;
    if (own && std::strcmp(own, name) == 0) return static_cast<std::uint32_t>(p);
  }
  return kNone;
}

bool hasBoundTextures(const SceneGraph& graph) {
  if (graph.variationCount == 0 || graph.variations[0].primitiveCount == 0) return false;
  // Checks a single value and does not look at the rest of the graph, so true does not mean that
  // every texture is present.
  const Material* material = graph.variations[0].primitives[0].material;
  const SamplerSet* set = material ? material->pixelSamplers : nullptr;
  return set && set->count > 0 && set->values[0].texture;
}

void collectTextureNames(const SceneGraph& graph, std::vector<const char*>& names) {
  names.reserve(names.size() + 2 * graph.variationCount);
  for (std::uint64_t v = 0; v < graph.variationCount; ++v) {
    const Variation& variation = graph.variations[v];
    for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) {
      if (const Material* material = variation.primitives[p].material) material->collectTextureNamePointers(names);
    }
  }
  // Sorting puts equal pointers side by side, which std::unique needs. Names already in the vector
  // are sorted and reduced too. Addresses are compared, not text, so the same name stored twice
  // appears twice.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

void listMissingTextureNames(const SceneGraph& graph, std::vector<std::string>& names) {
  std::vector<const char*> found;
  for (std::uint64_t v = 0; v < graph.variationCount; ++v) {
    const Variation& variation = graph.variations[v];
    for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) {
      // The scratch list is emptied for each primitive, otherwise earlier names would be appended
      // again.
      found.clear();
      if (const Material* material = variation.primitives[p].material) material->collectTextureNamePointers(found);
      names.insert(names.end(), found.begin(), found.end());
    }
  }
}

void releasePrimitiveBufferMaps(SceneGraph& graph) {
  for (std::uint64_t v = 0; v < graph.variationCount; ++v) {
    Variation& variation = graph.variations[v];
    for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) {
      std::map<std::uint32_t, void*>& resources = variation.primitives[p].resources;
      for (auto& [key, buffer] : resources) memory::release(buffer);
      // Clearing drops the released pointers, so a later call has nothing to release twice.
      resources.clear();
    }
  }
}

Node* rootNode(const SceneGraph& graph) { return graph.nodeTree ? graph.nodeTree->root : nullptr; }

}  // namespace ovn
