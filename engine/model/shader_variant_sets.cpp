/*
 * Keeps one shared set per compiled shader program and works out which constants a primitive still
 * has to feed it. The creation functions look a blob up in the shader manager's registry and
 * either add a reference or build the shader and its set, with one input layout per vertex stream
 * key for vertex programs. Binding runs in a fixed order: create the sets, fill their uniform
 * lists by reflection, then prune what the material supplies. Nested calls take the registry's
 * mutex again, so it must be recursive. The stage functions at the end serve drawing: bind,
 * allocate a constant block, upload, release.
 */
#include "engine/model/shader_variant_sets.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/core/thread.h"
#include "engine/model/gpu_resource_records.h"
#include "engine/model/material_binding.h"
#include "engine/model/scene_graph.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/resource/shader_manager.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/reflection.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

// Shader objects take 32-bit sizes; a larger blob cannot be one.
std::uint32_t blobSize32(std::uint64_t size) { return size > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(size); }

// The zero fill and the limit of 63 characters guarantee a terminator; a longer name is cut, and a
// null one becomes the empty string.
void copyName(char (&to)[64], const char* from) {
  std::memset(to, 0, sizeof(to));
  if (from) std::strncpy(to, from, sizeof(to) - 1);
}

// A null name matches nothing, not even another null.
bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

d3d::InputLayout* buildLayout(MeshGeometry& stream, VertexShader* shader, const VertexShader* reference) {
  return shader ? GraphicsDevice::createInputLayoutFor(stream, shader, reference) : nullptr;
}

// Registers the stream's key, clears its run-time slot; returns the key.
std::uint32_t prepareStream(MeshGeometry& stream) {
  // The key decides which layout of a shared set fits this stream, so it is computed before the
  // set's layouts are searched.
  const std::uint32_t key = computeLayoutKey(stream);
  registerLayoutKey(stream, key);
  stream.runtimeSlot_ = nullptr;
  return key;
}

UniformEntry uniformEntry(const ShaderVariableInfo& info) {
  UniformEntry entry{};
  copyName(entry.name, info.name);
  // The id comes from the stored copy, so a name over 63 characters is hashed in its cut form.
  entry.nameId = crc32String(entry.name);
  entry.paramInfo = info;
  entry.providerIndex = -1;
  entry.matched = 0;
  return entry;
}

// Used constants of shader, in reflection order, then (withResources) its
// texture and sampler bindings, into an empty list.
void fillUniforms(ShaderObject* shader, std::vector<UniformEntry>& uniforms, bool withResources) {
  // Sets are shared between primitives, so a list that already holds entries is left as it stands;
  // filling it again would duplicate them.
  if (!shader || !uniforms.empty()) return;
  ShaderVariableInfo info;
  for (std::uint32_t i = 0; shader->getVariableByIndex(i, &info); ++i) {
    // Constants that the program declares without using are left out.
    if (info.flags & d3d::kVariableUsed) uniforms.push_back(uniformEntry(info));
  }
  d3d::ShaderReflection* reflection = shader->reflection();
  if (!withResources || !reflection) return;
  d3d::ShaderInputBindDesc bind;
  for (std::uint32_t i = 0; d3d::succeeded(reflection->getResourceBindingDesc(i, &bind)); ++i) {
    if (bind.type != d3d::kInputTexture && bind.type != d3d::kInputSampler) continue;
    // A data buffer (a joint table) takes all its provider holds, as far as
    // the region its draw registers reaches; the write clips to both.
    const std::uint32_t size = bind.dimension == d3d::kSrvDimensionBuffer ? 0xFFFFFFFFu : bind.bindCount;
    uniforms.push_back(uniformEntry(
        ShaderVariableInfo{bind.name, ShaderObject::kKindDataBuffer, bind.bindPoint, size, d3d::kVariableUsed}));
  }
}

// Callers mark entries while looping over the list and erase them afterwards, because erasing
// inside a range-for would invalidate its iterators.
template <class Set>
void removeMatched(Set& set) {
  std::erase_if(set.uniforms, [](const UniformEntry& e) { return e.matched != 0; });
}

// Each material constant the shader can resolve, once per set.
void bindConstants(ShaderObject* shader, const ConstantSet* constants, std::vector<ConstantBinding>& bindings) {
  // A list already filled is kept, so the first material that yields a binding decides for the
  // whole set.
  if (!shader || !constants || !bindings.empty()) return;
  for (std::uint64_t i = 0; i < constants->count; ++i) {
    const ConstantValue& value = constants->values[i];
    ShaderVariableInfo info;
    if (value.name && shader->findVariable(nullptr, value.name, &info)) bindings.push_back({value.nameId, info});
  }
}

ShaderManager* manager() { return ShaderManager::getInstance(); }

}  // namespace

// ---- Sets ----

VpSet::~VpSet() { memory::destroyTagged(vertexShader); }

d3d::InputLayout* VpSet::inputLayout(std::uint32_t key) const {
  ShaderManager* m = manager();
  if (!entry_ || !m) return nullptr;
  // The loader thread may add a layout through createVpSet while a draw asks for one, so the
  // lookup holds the same mutex as the insertion.
  thread::ScopedLock lock(m->mutex());
  const auto found = entry_->deviceObjects.find(key);
  // Null means either that no stream with this key was seen or that its layout failed to build;
  // the caller cannot tell the two apart.
  return found == entry_->deviceObjects.end() ? nullptr : static_cast<d3d::InputLayout*>(found->second);
}

std::uint32_t VpSet::inputLayoutCount() const {
  ShaderManager* m = manager();
  if (!entry_ || !m) return 0;
  thread::ScopedLock lock(m->mutex());
  // Failed builds are counted too, since they are stored under their key with a null value.
  return static_cast<std::uint32_t>(entry_->deviceObjects.size());
}

FpSet::~FpSet() { memory::destroyTagged(fragmentShader); }

// ---- Creation ----

bool createVpSet(MeshGeometry* vertexStream, const void* blob, std::uint64_t blobSize, const VertexShader* reference) {
  ShaderManager* m = manager();
  if (!m || !blob) return false;
  // The stream is prepared even if the program is already registered, because each stream needs
  // its own key and a cleared slot. Without a stream the key 0 is not stored anywhere.
  const std::uint32_t key = vertexStream ? prepareStream(*vertexStream) : 0;
  // One lock spans the search and the insertion; otherwise two threads could both miss the blob
  // and register it twice.
  thread::ScopedLock lock(m->mutex());
  if (ShaderRegistryVertexEntry* entry = m->findVertexEntry(blob)) {
    // A known program that meets a new vertex format gets one more layout: after streams with keys
    // A, B and A again the set has two. An entry object of another class gets no layout, but the
    // reference is still taken.
    auto* set = dynamic_cast<VpSet*>(entry->object);
    // A failed build is stored too, so it is not tried again for this key.
    if (vertexStream && set && entry->deviceObjects.find(key) == entry->deviceObjects.end()) {
      entry->deviceObjects[key] = buildLayout(*vertexStream, set->vertexShader, reference);
    }
    entry->refCount.fetch_add(1, std::memory_order_acq_rel);
    return true;
  }
  VpSet* set = memory::createTagged<VpSet>("VpSet", memory::getCurrentAllocator());
  if (!set) return false;
  set->vertexShader =
      memory::createTagged<VertexShader>("VertexShader", memory::getCurrentAllocator(), blob, blobSize32(blobSize));
  // A shader that does not create stays in its set without a device object.
  if (set->vertexShader) set->vertexShader->create();
  auto* entry = new ShaderRegistryVertexEntry();
  entry->object = set;
  // The back link lets inputLayout reach the layouts, which are kept in the registry entry and not
  // in the set.
  set->entry_ = entry;
  if (vertexStream) entry->deviceObjects[key] = buildLayout(*vertexStream, set->vertexShader, reference);
  // Registering comes last, so an entry can be found only with its shader and first layout already
  // in place.
  m->addVertexEntry(blob, entry);
  return true;
}

bool createFpSet(MeshGeometry* vertexStream, const void* blob, std::uint64_t blobSize) {
  ShaderManager* m = manager();
  if (!m || !blob) return false;
  // A pixel program needs no layout, but preparing the stream here as well covers a call of
  // createShaderSets that has no vertex code.
  if (vertexStream) prepareStream(*vertexStream);
  thread::ScopedLock lock(m->mutex());
  if (ShaderRegistryPixelEntry* entry = m->findPixelEntry(blob)) {
    entry->refCount.fetch_add(1, std::memory_order_acq_rel);
    return true;
  }
  FpSet* set = memory::createTagged<FpSet>("FpSet", memory::getCurrentAllocator());
  if (!set) return false;
  set->fragmentShader = memory::createTagged<FragmentShader>("FragmentShader", memory::getCurrentAllocator(), blob,
                                                             blobSize32(blobSize));
  if (set->fragmentShader) set->fragmentShader->create();
  auto* entry = new ShaderRegistryPixelEntry();
  entry->object = set;
  set->entry_ = entry;
  m->addPixelEntry(blob, entry);
  return true;
}

void createShaderSets(MeshGeometry* vertexStream, const ShaderCodeRecord* vertexCode,
                      const ShaderCodeRecord* pixelCode) {
  ShaderManager* m = manager();
  if (!m) return;
  // Held across both calls, which lock it again, so no other holder of the mutex runs between the
  // two creations.
  thread::ScopedLock lock(m->mutex());
  if (vertexCode) createVpSet(vertexStream, vertexCode->bytecode, vertexCode->bytecodeSize, nullptr);
  if (pixelCode) createFpSet(vertexStream, pixelCode->bytecode, pixelCode->bytecodeSize);
}

bool createShaderPackSets(MeshGeometry* vertexStream, const ShaderPackPrograms& pack) {
  ShaderManager* m = manager();
  // Without a manager nothing is created, yet this counts as success; later lookups then simply
  // find no sets.
  if (!m) return true;
  thread::ScopedLock lock(m->mutex());
  for (std::uint32_t i = 0; i < pack.usablePairs(); ++i) {
    const VertexShader* reference = nullptr;
    // Only pair 2 builds its layout with pair 0's vertex shader as reference. Pair 0 was handled
    // earlier in this loop, so the ascending order matters.
    if (i == 2) {
      const VpSet* first = findVpSet(pack.vertexPrograms[0].data);
      reference = first ? first->vertexShader : nullptr;
    }
    // A set that cannot be made does not stop the loop; it shows later as null from findVpSet or
    // findFpSet.
    createVpSet(vertexStream, pack.vertexPrograms[i].data, pack.vertexPrograms[i].size, reference);
    createFpSet(vertexStream, pack.pixelPrograms[i].data, pack.pixelPrograms[i].size);
  }
  return true;
}

bool attachShaderPack(Primitive& primitive, Material& material, const ShaderPackPrograms& pack) {
  if (!createShaderPackSets(primitive.vertexStream, pack)) return false;
  // The code records live in the model's bound table segment; pair 0 takes
  // their place for every later lookup of the material's shaders.
  if (ShaderEffect* effect = material.effect; effect && pack.usablePairs() > 0) {
    // The record now points into the pack's file data, so the pack has to stay loaded for as long
    // as the record is used.
    if (auto* code = const_cast<ShaderCodeRecord*>(effect->vertexCode)) {
      code->bytecode = static_cast<const std::uint8_t*>(pack.vertexPrograms[0].data);
      code->bytecodeSize = blobSize32(pack.vertexPrograms[0].size);
    }
    if (auto* code = const_cast<ShaderCodeRecord*>(effect->pixelCode)) {
      code->bytecode = static_cast<const std::uint8_t*>(pack.pixelPrograms[0].data);
      code->bytecodeSize = blobSize32(pack.pixelPrograms[0].size);
    }
  }
  // Filling must come before pruning: pruneUniformLists only removes entries, so on lists still
  // empty it would achieve nothing and the supplied constants would stay in.
  fillPixelPackUniformLists(pack);
  fillVertexPackUniformLists(pack);
  for (std::uint32_t i = 0; i < pack.usablePairs(); ++i) {
    pruneUniformLists(primitive, pack.vertexPrograms[i].data, pack.pixelPrograms[i].data);
    // Pair 0 alone decides the skin kind; with no usable pair the primitive keeps the value it
    // had.
    if (i == 0) {
      const VpSet* set = findVpSet(pack.vertexPrograms[0].data);
      primitive.skinKind = skinKindOf(set ? set->vertexShader : nullptr);
    }
  }
  return true;
}

void createPrimitiveShaderSets(Primitive& primitive) {
  const ShaderEffect* effect = primitive.material ? primitive.material->effect : nullptr;
  if (!effect) return;
  // The lists live in the sets, so the sets must exist first. A missing code record is passed on
  // as a null blob, for which the lookups return null.
  createShaderSets(primitive.vertexStream, effect->vertexCode, effect->pixelCode);
  fillPixelUniformList(effect->pixelCode);
  fillVertexUniformList(effect->vertexCode);
  pruneUniformLists(primitive, effect->vertexCode ? effect->vertexCode->bytecode : nullptr,
                    effect->pixelCode ? effect->pixelCode->bytecode : nullptr);
}

// ---- Constant lists ----

void fillVertexUniformList(const ShaderCodeRecord* vertexCode) {
  if (VpSet* set = vertexCode ? findVpSet(vertexCode->bytecode) : nullptr) {
    // Textures and samplers get no entries here, unlike in the pack versions below, which pass
    // true.
    fillUniforms(set->vertexShader, set->uniforms, false);
  }
}

void fillPixelUniformList(const ShaderCodeRecord* pixelCode) {
  if (FpSet* set = pixelCode ? findFpSet(pixelCode->bytecode) : nullptr) {
    fillUniforms(set->fragmentShader, set->uniforms, false);
  }
}

void fillVertexPackUniformLists(const ShaderPackPrograms& pack) {
  ShaderManager* m = manager();
  if (!m) return;
  // A set can be shared, so without the lock two threads could find the same list empty and both
  // fill it.
  thread::ScopedLock lock(m->mutex());
  for (std::uint32_t i = 0; i < pack.usablePairs(); ++i) {
    if (VpSet* set = findVpSet(pack.vertexPrograms[i].data)) fillUniforms(set->vertexShader, set->uniforms, true);
  }
}

void fillPixelPackUniformLists(const ShaderPackPrograms& pack) {
  ShaderManager* m = manager();
  if (!m) return;
  thread::ScopedLock lock(m->mutex());
  for (std::uint32_t i = 0; i < pack.usablePairs(); ++i) {
    if (FpSet* set = findFpSet(pack.pixelPrograms[i].data)) fillUniforms(set->fragmentShader, set->uniforms, true);
  }
}

// Needs the sets to exist already, since a blob without one is skipped silently. The two blobs are
// handled independently, so either may be null.
void registerConstantBindings(const Primitive& primitive, const void* vertexBlob, const void* pixelBlob) {
  const Material* material = primitive.material;
  if (!material) return;
  if (FpSet* set = findFpSet(pixelBlob)) {
    bindConstants(set->fragmentShader, material->pixelConstants, set->constantBindings);
  }
  if (VpSet* set = findVpSet(vertexBlob)) {
    bindConstants(set->vertexShader, material->vertexConstants, set->constantBindings);
  }
}

// Changes the shared sets, not the primitive, so the effect reaches every user of these programs.
// Example: the material's pixel constants hold a 16-byte "tint" that both shaders declare. Step 1
// takes it off the pixel list and remembers it, and step 3 moves it from the vertex list to the
// vertex set's shared constants.
void pruneUniformLists(const Primitive& primitive, const void* vertexBlob, const void* pixelBlob) {
  const Material* material = primitive.material;
  if (!material) return;
  VpSet* vertex = findVpSet(vertexBlob);
  FpSet* pixel = findFpSet(pixelBlob);

  // 1. Pixel values the material supplies leave the pixel list; those the
  // vertex shader declares too, at 16 bytes, become shared constants.
  std::vector<SharedConstant> shared;
  if (pixel && material->pixelConstants) {
    const ConstantSet& set = *material->pixelConstants;
    for (std::uint64_t i = 0; i < set.count; ++i) {
      const ConstantValue& value = set.values[i];
      for (UniformEntry& entry : pixel->uniforms) {
        if (!sameName(entry.name, value.name)) continue;
        ShaderVariableInfo info;
        // A value of another size, say 12 bytes, still leaves the pixel list below but is not
        // shared.
        if (vertex && vertex->vertexShader && value.size == 16 &&
            vertex->vertexShader->findVariable(nullptr, value.name, &info)) {
          SharedConstant constant{};
          copyName(constant.name, value.name);
          constant.paramInfo = info;
          if (value.valueRecord) {
            // Copies no more than the 16 bytes a shared constant takes and no more than the
            // record's defaults hold: a defaultSize of 12 copies 12 bytes, one of 64 copies 16.
            const std::uint32_t n = value.defaultSize < 16 ? value.defaultSize : 16;
            std::memcpy(constant.value, value.valueRecord->defaults(), n);
          }
          shared.push_back(constant);
        }
        // Marked outside the test above, because the material supplies the pixel value whether or
        // not it is shared.
        entry.matched = 1;
      }
    }
    removeMatched(*pixel);
  }
  if (!vertex) return;
  // 2. Vertex values the material supplies leave the vertex list.
  if (const ConstantSet* set = material->vertexConstants) {
    for (std::uint64_t i = 0; i < set->count; ++i) {
      // The "or" keeps an earlier match; a plain assignment would clear it as soon as the next
      // constant had a different name.
      for (UniformEntry& entry : vertex->uniforms) entry.matched |= sameName(entry.name, set->values[i].name) ? 1 : 0;
    }
    removeMatched(*vertex);
  }
  // 3. The shared ones move from the vertex list to its shared constants.
  for (const SharedConstant& constant : shared) {
    // A name removed in step 2 is no longer in this list, so where the material supplies a vertex
    // value of its own, that value wins and no shared constant is added.
    for (UniformEntry& entry : vertex->uniforms) {
      if (!sameName(entry.name, constant.name)) continue;
      vertex->sharedConstants.push_back(constant);
      entry.matched = 1;
    }
    removeMatched(*vertex);
  }
}

// ---- Queries ----

VpSet* findVpSet(const void* blob) {
  // Null covers all the ways to miss: no manager, a null blob, an unregistered blob, or an entry
  // whose object is of another class.
  ShaderManager* m = manager();
  ShaderRegistryVertexEntry* entry = m && blob ? m->findVertexEntry(blob) : nullptr;
  return entry ? dynamic_cast<VpSet*>(entry->object) : nullptr;
}

FpSet* findFpSet(const void* blob) {
  ShaderManager* m = manager();
  ShaderRegistryPixelEntry* entry = m && blob ? m->findPixelEntry(blob) : nullptr;
  return entry ? dynamic_cast<FpSet*>(entry->object) : nullptr;
}

// The record's bytecode is read on each call, so after attachShaderPack the same record leads to
// pair 0 of the pack.
VertexShader* vertexShaderOf(const ShaderCodeRecord* vertexCode) {
  const VpSet* set = vertexCode ? findVpSet(vertexCode->bytecode) : nullptr;
  return set ? set->vertexShader : nullptr;
}

d3d::InputLayout* findInputLayout(const ShaderCodeRecord* vertexCode, std::uint32_t layoutKey) {
  const VpSet* set = vertexCode ? findVpSet(vertexCode->bytecode) : nullptr;
  return set ? set->inputLayout(layoutKey) : nullptr;
}

FragmentShader* fragmentShaderOf(const ShaderCodeRecord* pixelCode) {
  const FpSet* set = pixelCode ? findFpSet(pixelCode->bytecode) : nullptr;
  return set ? set->fragmentShader : nullptr;
}

namespace {

// The block of a shader without constants: nothing is written into it or
// uploaded from it (every write is bounded by the shader's constant bytes,
// 0), but the stage is bound and the primitive draws.
alignas(16) std::uint8_t emptyBlock[16];

// A new constant block of shader; the empty block when it has nothing to
// hold. Null only when a block could not be allocated.
void* allocBlock(RenderContext& context, ShaderObject& shader) {
  // Returning null here would look like a failed allocation to the caller.
  if (shader.constantBlockSize(context) == 0) return emptyBlock;
  return shader.allocConstantBlock(context);
}

// Hands block back to shader; the empty block is not freed.
void freeBlock(RenderContext& context, ShaderObject& shader, void* block) {
  shader.freeConstantBlock(context, block == emptyBlock ? nullptr : block);
}

}  // namespace

void* beginVertexStage(RenderContext& context, VertexShader* shader, d3d::InputLayout* layout) {
  // Both are tested before anything is bound, so a missing layout, including one that failed to
  // build, leaves the context as it was.
  if (!shader || !layout) return nullptr;
  shader->bind(context, layout);
  return allocBlock(context, *shader);
}

void* beginPixelStage(RenderContext& context, FragmentShader* shader, std::uint32_t blendMode) {
  if (!shader) return nullptr;
  shader->bind(context);
  void* block = allocBlock(context, *shader);
  // The blend state is set even when the block came back null.
  applyBlendMode(context, blendMode);
  return block;
}

void uploadStages(RenderContext& context, VertexShader* vertex, const void* vertexData, FragmentShader* pixel,
                  const void* pixelData) {
  // The stages are independent: one that lacks its shader or its data is skipped and the other
  // still uploads.
  if (vertex && vertexData) vertex->upload(context, vertexData);
  if (pixel && pixelData) pixel->upload(context, pixelData);
}

void releaseStages(RenderContext& context, VertexShader* vertex, void* vertexData, FragmentShader* pixel,
                   void* pixelData) {
  // Without a shader the block goes straight to the allocator. The empty block has to be excluded
  // because it is static storage, not allocated memory.
  if (!vertex) {
    if (vertexData != emptyBlock) memory::release(vertexData);
  } else if (vertexData) {
    freeBlock(context, *vertex, vertexData);
  }
  if (!pixel) {
    if (pixelData != emptyBlock) memory::release(pixelData);
  } else if (pixelData) {
    freeBlock(context, *pixel, pixelData);
  }
}

// A negative register means that the shader lacks the input. Position with both blend inputs is
// skinned and position with neither is rigid; position with indices but no weights, no position at
// all, or a null shader gives kOtherInputs.
std::uint32_t skinKindOf(const VertexShader* shader) {
  const bool position = shader && shader->findInputRegister("POSITION", 0) >= 0;
  const bool indices = shader && shader->findInputRegister("BLENDINDICES", 0) >= 0;
  const bool weights = shader && shader->findInputRegister("BLENDWEIGHT", 0) >= 0;
  if (position && indices && weights) return Primitive::kSkinned;
  if (position && !indices && !weights) return Primitive::kRigid;
  return Primitive::kOtherInputs;
}

}  // namespace ovn
