#pragma once
// Shader variant sets: one VpSet per vertex shader blob a model draws with
// (the compiled vertex shader, the constants it needs from the engine and
// one input layout per vertex layout key) and one FpSet per pixel shader
// blob. Sets are shared by every primitive and model that uses the same
// blob: they live in the renderer's shader registry (ShaderManager, keyed
// by the blob's address), whose entry holds the set as its object, the
// set's input layouts by key as its device objects and its reference count.
// Each creation call adds one reference; the registry's release drops one
// and at zero releases the layouts and destroys the set with its shader.
//
// Layout keys (vertex_stream.h, computeLayoutKey) name a vertex format by
// its elements' formats, sizes and slots, so streams laid out alike share
// one input layout per vertex shader; creating a set registers the
// stream's key for the record.
//
// Uniform lists: fillUniformList puts every used constant of the shader in
// the set's uniforms once (the pack form also every texture and sampler
// resource); pruneUniformLists then removes what a primitive's material
// supplies, moving pixel values the vertex shader declares too into the
// VpSet's sharedConstants; registerConstantBindings records where the
// shader keeps each material constant.
//
// Threads: creation on the loader thread. createShaderSets,
// createShaderPackSets and the pack form of fillUniformList hold the
// registry's "ShaderMutex" throughout; the other list operations run
// without it, on the loader thread. Queries (vertexShaderOf, findInputLayout,
// fragmentShaderOf) run on render threads; findInputLayout reads the layout
// map under the mutex because a loading model may add a key to a set that
// is being drawn.

#include <cstdint>
#include <vector>

#include "engine/render/resource/shader_object.h"
#include "engine/render/resource/shader_registry_entry.h"

namespace platform::d3d11 {
class InputLayout;
}

namespace ovn {

class FragmentShader;
class RenderContext;
class VertexShader;
struct Material;
struct MeshGeometry;
struct Primitive;
struct ShaderCodeRecord;

// A constant (or, for pack sets, a resource) a shader declares.
struct UniformEntry {
  char name[64];  // the reflected name, cut to 63 characters
  std::uint32_t nameId;
  ShaderVariableInfo paramInfo;
  // The material parameter that supplies the value; -1 until the material
  // code assigns it.
  std::int32_t providerIndex;
  std::uint8_t matched;  // used while pruning
};

// A pixel-stage material value that the vertex shader declares too.
struct SharedConstant {
  char name[64];
  ShaderVariableInfo paramInfo;  // as the vertex shader reports it
  std::uint8_t value[16];        // the material's default value
};

// Where a stage's shader keeps a material constant.
struct ConstantBinding {
  std::uint32_t valueNameId;  // the ConstantValue's nameId
  ShaderVariableInfo paramInfo;
};

class VpSet final : public ShaderRegistryObject {
public:
  VpSet() = default;
  // Destroys the vertex shader.
  ~VpSet() override;
  VpSet(const VpSet&) = delete;
  VpSet& operator=(const VpSet&) = delete;

  // The input layout stored under key (null when none, or when building it
  // failed); under the registry's mutex.
  platform::d3d11::InputLayout* inputLayout(std::uint32_t key) const;
  // Keys that have an entry (a failed layout is stored as null).
  std::uint32_t inputLayoutCount() const;
  std::int32_t refCount() const { return entry_ ? entry_->refCount.load() : 0; }

  std::uint8_t providersAssigned = 0;  // set by the material code
  std::vector<UniformEntry> uniforms;
  std::vector<SharedConstant> sharedConstants;
  std::vector<ConstantBinding> constantBindings;
  VertexShader* vertexShader = nullptr;  // owned (tag "VertexShader")

private:
  friend bool createVpSet(MeshGeometry*, const void*, std::uint64_t, const VertexShader*);
  ShaderRegistryVertexEntry* entry_ = nullptr;  // the registry's, which owns this set
};

class FpSet final : public ShaderRegistryObject {
public:
  FpSet() = default;
  // Destroys the fragment shader.
  ~FpSet() override;
  FpSet(const FpSet&) = delete;
  FpSet& operator=(const FpSet&) = delete;

  std::int32_t refCount() const { return entry_ ? entry_->refCount.load() : 0; }

  std::uint8_t providersAssigned = 0;
  std::vector<UniformEntry> uniforms;
  std::vector<ConstantBinding> constantBindings;
  FragmentShader* fragmentShader = nullptr;  // owned (tag "FragmentShader")

private:
  friend bool createFpSet(MeshGeometry*, const void*, std::uint64_t);
  ShaderRegistryPixelEntry* entry_ = nullptr;
};

// The programs of a compiled shader pack: up to three pairs of vertex and
// pixel shader blobs (a null program is an absent block and gets no set).
// Pair 0 replaces a material's own shader code; pair 2's input layouts are
// built against pair 0's vertex inputs.
struct ShaderPackPrograms {
  static constexpr std::uint32_t kMaxPairs = 3;
  struct Program {
    const void* data = nullptr;
    std::uint64_t size = 0;
  };
  std::uint32_t pairCount = 0;  // pairs above kMaxPairs are not read
  Program vertexPrograms[kMaxPairs];
  Program pixelPrograms[kMaxPairs];

  std::uint32_t usablePairs() const { return pairCount < kMaxPairs ? pairCount : kMaxPairs; }
};

// ---- Creation ----

// Makes sure the blob's VpSet exists and has an input layout for the
// stream's layout key (built against reference's inputs when reference is
// given), registers the key for the stream and clears its run-time slot;
// one more reference. A null stream gets no key and no layout. False only
// without a shader manager or a blob.
bool createVpSet(MeshGeometry* vertexStream, const void* blob, std::uint64_t blobSize, const VertexShader* reference);
// The same for the blob's FpSet (no layout).
bool createFpSet(MeshGeometry* vertexStream, const void* blob, std::uint64_t blobSize);
// Both, for two code records (either may be null), under the mutex.
void createShaderSets(MeshGeometry* vertexStream, const ShaderCodeRecord* vertexCode,
                      const ShaderCodeRecord* pixelCode);
// Both for every pair of the pack (pair 2's layouts against pair 0's
// vertex shader), under the mutex. True.
bool createShaderPackSets(MeshGeometry* vertexStream, const ShaderPackPrograms& pack);
// The loader's step for a primitive whose effect names the pack: the pack's
// sets, the material's code records redirected to pair 0's blobs, the
// pack's uniform lists filled, every pair's lists pruned against the
// material and the primitive's skin kind from pair 0. True.
bool attachShaderPack(Primitive& primitive, Material& material, const ShaderPackPrograms& pack);
// The same for a material that keeps the model's own code records.
void createPrimitiveShaderSets(Primitive& primitive);

// ---- Constant lists ----

// Every used constant of the set's shader, once (only while the list is
// empty).
void fillVertexUniformList(const ShaderCodeRecord* vertexCode);
void fillPixelUniformList(const ShaderCodeRecord* pixelCode);
// For every pair: every used constant, then every texture and sampler
// resource, once per set; under the mutex.
void fillVertexPackUniformLists(const ShaderPackPrograms& pack);
void fillPixelPackUniformLists(const ShaderPackPrograms& pack);
// Each set's constant bindings for the primitive's material, once (only
// while empty).
void registerConstantBindings(const Primitive& primitive, const void* vertexBlob, const void* pixelBlob);
// Removes from the sets' uniforms what the primitive's material supplies.
void pruneUniformLists(const Primitive& primitive, const void* vertexBlob, const void* pixelBlob);

// ---- Queries ----

// The blob's live set, or null.
VpSet* findVpSet(const void* blob);
FpSet* findFpSet(const void* blob);
VertexShader* vertexShaderOf(const ShaderCodeRecord* vertexCode);
platform::d3d11::InputLayout* findInputLayout(const ShaderCodeRecord* vertexCode, std::uint32_t layoutKey);
FragmentShader* fragmentShaderOf(const ShaderCodeRecord* pixelCode);
// ---- Drawing with a set's shaders (render threads, the caller's context) ----

// Binds shader with layout and returns a new constant block of it (a shared
// empty block for a shader without constants); null, with nothing bound,
// when either is missing, and null when the block cannot be allocated.
void* beginVertexStage(RenderContext& context, VertexShader* shader, platform::d3d11::InputLayout* layout);
// Binds shader, returns a new constant block of it (as beginVertexStage)
// and sets the blend state of blendMode; null when the shader is missing.
void* beginPixelStage(RenderContext& context, FragmentShader* shader, std::uint32_t blendMode);
// Uploads each given block to its shader (a missing shader is skipped).
void uploadStages(RenderContext& context, VertexShader* vertex, const void* vertexData, FragmentShader* pixel,
                  const void* pixelData);
// Hands each block to its shader's release, or frees it without a shader.
void releaseStages(RenderContext& context, VertexShader* vertex, void* vertexData, FragmentShader* pixel,
                   void* pixelData);

// The skin kind (Primitive::kSkinned, kRigid, kOtherInputs) of a vertex
// shader's inputs.
std::uint32_t skinKindOf(const VertexShader* shader);

}  // namespace ovn
