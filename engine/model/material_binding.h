#pragma once
// Material binding: resolves the names a scene graph's primitives and
// materials give their GPU resources against a GpuResourceSearchList, once
// the model's resource tables are bound. Each primitive gets its vertex
// stream record, bounds record and vertex and index buffers; each material
// (once, however many primitives share it) gets its effect's shader code
// and render state, every constant value its offset and size in the
// shader's constant buffer (values that lie back to back share one merged
// buffer of their default bytes), and every sampler value its sampler
// state and register slot. Also here: the sampler description a material
// gives a texture at draw time, its blend modes, and the scene-graph
// queries the loader and the model class use.
//
// Merged runs: a value that starts a run gets the run's buffer (tag
// "mergedConstantBuffer", owned by the material for the model's lifetime)
// as data and the run's size; the other values of the run get the all-ones
// data pointer (kMergedValue) and are uploaded with the run. Every copy of
// default bytes is bounded by the value's size, by the bytes the constant
// record holds (ConstantValue::defaultSize) and by the run's buffer.
//
// Threads: binding runs on the loader thread before the graph is drawn.
// applySamplerState and applyBlendMode run on render threads: the first
// settles under one process-wide lock which of two threads gives a texture
// its sampler (the other's is never made); the second touches only the
// calling thread's context.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn {

class GpuResourceSearchList;
class Node;
class RenderContext;
class Texture;
struct ConstantSet;
struct ConstantValue;
struct Primitive;
struct SamplerSet;
struct SamplerStateRecord;
struct SamplerValue;
struct SceneGraph;
struct ShaderBindingRecord;
struct ShaderEffect;
struct Variation;

// The data pointer of a value uploaded as part of an earlier value's run.
inline void* const kMergedValue = reinterpret_cast<void*>(~std::uintptr_t{0});

// A material's two stage bindings and the table a lookup reads.
struct BindingPair {
  static constexpr std::uint32_t kVertexConstants = 1;  // vertex binding, constant table
  static constexpr std::uint32_t kVertexSamplers = 2;   // vertex binding, resource table
  static constexpr std::uint32_t kPixelConstants = 3;   // pixel binding, constant table
  static constexpr std::uint32_t kPixelSamplers = 4;    // pixel binding, resource table

  const ShaderBindingRecord* vertex = nullptr;
  const ShaderBindingRecord* pixel = nullptr;
  std::uint32_t kind = 0;

  // The item's first value (byte offset or register), 0xFFFFFFFF when the
  // binding or the item is missing; its second value, 0 when missing.
  std::uint32_t findOffset(const char* name) const;
  std::uint32_t findSize(const char* name) const;
};

// ---- Binding passes ----

// Binds every primitive of every variation.
void bindMaterials(SceneGraph& graph, const GpuResourceSearchList& searchList);
// Binds at most five primitives from (variationIndex, primitiveIndex) and
// advances the position; true (position back at 0, 0) once the whole graph
// is done. A call that exhausts a variation stops there.
bool bindMaterialsStep(SceneGraph& graph, const GpuResourceSearchList& searchList, std::uint32_t& variationIndex,
                       std::uint32_t& primitiveIndex);

// The one-record forms.
// Unless prebound: the stream and bounds records by the vertex stream name;
// then vertex and index buffers from the stream (none without one).
void bindPrimitiveStreams(Primitive& primitive, const GpuResourceSearchList& searchList);
// The effect's code records (and its two spare slots cleared) and render
// state; the pair's bindings (null when not found).
void resolveShaderInfo(ShaderEffect& effect, const GpuResourceSearchList& searchList, BindingPair* pair);
// pair.kind 1 or 3: records, offsets and sizes, then merged runs.
void bindConstantSet(ConstantSet& set, const GpuResourceSearchList& searchList, const BindingPair& pair);
void bindConstantValue(ConstantValue& value, const GpuResourceSearchList& searchList, const BindingPair& pair);
// pair.kind 2 or 4: texture cleared, sampler state, and the slot when the
// graph gives none.
void bindSamplerSet(SamplerSet& set, const GpuResourceSearchList& searchList, const BindingPair& pair);
void bindSamplerValue(SamplerValue& value, const GpuResourceSearchList& searchList, const BindingPair& pair);

// ---- Draw-time state ----

// Gives texture the sampler the record describes, unless it has one: the
// filter from the record's min/mag/mip (forced linear by the render
// settings' switches; min 85 anisotropic at 4; other non-zero values count
// as linear), its U and V address modes, W wrap, the record's LOD bias
// ((code - 31) / 8, 0 with "LodBiasMax") plus the global texture LOD bias
// unless slot is 6 or 7. Nothing for a null record or texture.
void applySamplerState(const SamplerStateRecord* record, Texture* texture, std::uint32_t slot);
// The render context's blend state for a pass state's blend mode; the
// destination alpha is always kept.
void applyBlendMode(RenderContext& context, std::uint32_t mode);

// ---- Queries ----

// Index of the first variation / primitive with that name (exact), or
// 0xFFFFFFFF; a null name matches nothing.
std::uint32_t findVariation(const SceneGraph& graph, const char* name);
std::uint32_t findPrimitive(const Variation& variation, const char* name);
// Variation 0's first primitive's material has a first pixel sampler value
// with a texture.
bool hasBoundTextures(const SceneGraph& graph);
// The texture names of every sampler value without a texture, over every
// primitive of every variation: sorted and without repeated pointers.
void collectTextureNames(const SceneGraph& graph, std::vector<const char*>& names);
// The same names as strings, in graph order (repeats kept).
void listMissingTextureNames(const SceneGraph& graph, std::vector<std::string>& names);
// Frees every buffer held in each primitive's resources map and empties it
// (the map object stays valid; a second call does nothing).
void releasePrimitiveBufferMaps(SceneGraph& graph);
// The root node of the graph's node tree, or null.
Node* rootNode(const SceneGraph& graph);

}  // namespace ovn
