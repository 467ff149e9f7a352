#pragma once
// SceneGraph: the in-memory form of a model pack's scene-graph chunk stream
// (blocks 0 and 5): names, bone table, shader effects with their pass
// states, constant and sampler sets, materials, variations with their
// primitives, and the node tree.
//
// Top-level chunks (framing in chunk_stream.h; str = string index into the
// stream's strings block, opt = 0xFFFFFFFF for none, number = record number
// of a kind, counted from 0 in stream order over the whole stream):
//   "DSNA" (8): str name, str secondName. "STRB": strings_block.h.
//   "BONE" (head 4: str name) with "BOIF" (8: str name, u32 matrix index)
//     and "IMTX" (48: twelve floats) children.
//   "EFFE" (head 16: words 1-3 str name, str fileName, opt thirdName) with
//     "TPAS" (24: opt passName0, opt passName1, number pass state, str
//     vertex binding, opt pixel binding, opt render state); the first only.
//   "TRSP" (32: words 1-7 cull index, flag bits 0, 1, opt blend mode name,
//     flag bits 4, 3, 2; any non-zero word sets its bit).
//   "CSTS" (head 4) with "CSTV" (8: str name, str value name).
//   "SAMP" (head 4) with "SSTV" (12: str uniform, str texture, str sampler).
//   "MATE" (32: words 1-7 str name, str secondName, number effect, numbers
//     of the vertex constant set, vertex sampler set, pixel constant set,
//     pixel sampler set).
//   "VARI" (head 16: word 1 opt name) with "PRIM" (28: words 1-6 str name,
//     str secondName, u32 prebound mark, str vertex stream, number material,
//     u32 base id).
//   "NODE" and "BBOX": the node tree (node_tree.h).
// A payload shorter than its tag's head leaves the record's fields at their
// initial values and its children are searched from the payload's start;
// unknown tags are skipped; a number past its kind's count gives null, and
// so does a string index past the strings block.
//
// Building: computeSize gives the bytes build uses; the caller allocates
// them (16-byte aligned) and build lays every object out inside, so the
// graph is one block and the stream may be freed afterwards. Both take the
// stream's length and never read past it; build never writes past the size
// it is given and refuses (null) a block smaller than computeSize.
//
// Threads: built on the loader thread; the binding passes and the model
// write the bound fields before the graph is shared, read-only afterwards.

#include <cstdint>
#include <initializer_list>
#include <map>

namespace platform::d3d11 {
class Buffer;
class DeviceContext;
}  // namespace platform::d3d11

namespace ovn {

class BlendVertexBuffer;
class NodeTree;
class RenderContext;
class StringsBlock;
class Texture;
struct MeshGeometry;
struct ShadowVertexBuffer;
struct VertexBufferDX11;
struct VertexBufferObjectRecord;
struct ShaderCodeRecord;
struct ShaderConstantRecord;
struct SamplerStateRecord;

struct BoneMatrix {
  float m[12];
};

struct BoneInfo {
  const char* name;
  const BoneMatrix* matrix;  // null when its index is past the matrices
  std::uint64_t reserved;
};

struct BoneTable {
  const char* name;
  BoneMatrix* matrices;
  std::uint32_t matrixCount;
  BoneInfo* bones;
  std::uint64_t boneCount;
};

struct PassState {
  // flags bits.
  static constexpr std::uint32_t kFlag0 = 1u << 0;
  static constexpr std::uint32_t kAlphaTest = 1u << 1;
  static constexpr std::uint32_t kDepthWrite = 1u << 2;
  static constexpr std::uint32_t kDepthTest = 1u << 3;
  static constexpr std::uint32_t kFlag4 = 1u << 4;

  std::int32_t cullIndex;  // 0 none, 1 back faces, 2 front faces
  std::uint32_t flags;
  std::uint32_t blendMode;  // sceneStreamBlendModes

  // ---- Draw time (material_draw.cpp) ----
  // Cull mode from the cull index (0 none, 1 back, 2 front, others none);
  // depth test from kDepthTest (LESS_EQUAL, else ALWAYS), writes from
  // kDepthWrite unless depthWriteOff.
  void applyRenderState(RenderContext& context, bool depthWriteOff) const;
  void applyCullMode(RenderContext& context) const;
};

// The blend mode of a name: "Disable" 0, "Normal" 1, "Add" 2, "Subtract" 3,
// "ReverseSubtract" 4, "Multiply" 5, "Multiply2Times" 6, "Screen" 7,
// "Darken" 8, "Lighten" 9, "Average" 10, "Exclusion" 11 (exact, case
// sensitive); null or any other name gives 0.
std::uint32_t sceneStreamBlendModes(const char* name);

struct ShaderEffect {
  const char* name;
  const char* fileName;  // with its extension
  const char* thirdName;
  const char* passName0;
  const char* passName1;
  PassState* passState;
  const char* vertexBindingName;
  const char* pixelBindingName;
  const char* renderStateName;
  // Bound by the material binding.
  const ShaderCodeRecord* vertexCode;
  const ShaderCodeRecord* pixelCode;
  const std::uint8_t* renderState;
  void* spare[2];
  // Name id of fileName without its extension; 0xFFFFFFFF without one.
  std::uint32_t packId;
  std::uint8_t alphaTested;  // bound: the pass state's alpha-test bit
};

struct ConstantValue {
  const char* name;
  std::uint32_t nameId;
  // Bound: bytes of default data valueRecord holds (0 without one); a copy
  // from the defaults takes at most this many.
  std::uint32_t defaultSize;
  const char* valueName;
  // Bound by the material binding.
  const ShaderConstantRecord* valueRecord;
  void* data;
  std::uint32_t offset;  // 0xFFFFFFFF: not in the shader
  std::uint32_t size;
};

struct ConstantSet {
  ConstantValue* values;
  std::uint64_t count;
};

struct SamplerValue {
  const char* uniformName;
  const char* textureName;
  const char* samplerStateName;
  std::uint32_t textureId;
  std::uint32_t uniformId;
  Texture* texture;
  // Bound by the material binding.
  const SamplerStateRecord* samplerState;
  std::int32_t slot;  // -1 until bound
};

struct SamplerSet {
  std::uint64_t reserved;
  SamplerValue* values;
  std::uint64_t count;
};

struct Material {
  const char* name;
  const char* secondName;
  std::uint32_t nameId;
  std::uint8_t bound;
  ShaderEffect* effect;
  ConstantSet* vertexConstants;
  SamplerSet* vertexSamplers;
  ConstantSet* pixelConstants;
  SamplerSet* pixelSamplers;

  // ---- Draw time (material_draw.cpp; render threads, each with its own
  // context) ----
  const PassState* passState() const { return effect ? effect->passState : nullptr; }
  const ShaderCodeRecord* vertexShaderBinding() const { return effect ? effect->vertexCode : nullptr; }
  const ShaderCodeRecord* pixelShaderBinding() const { return effect ? effect->pixelCode : nullptr; }
  // Binds the vertex shader with its input layout for layoutKey and returns
  // a new constant block of it; null (nothing bound) when the shader or the
  // layout is missing.
  void* beginVertexShader(RenderContext& context, std::uint32_t layoutKey) const;
  // Binds the fragment shader, returns a new constant block of it and sets
  // the pass state's blend mode; null when the shader is missing.
  void* beginPixelShader(RenderContext& context) const;
  // Uploads each block to its shader (a null block or missing shader is
  // skipped).
  void uploadConstants(RenderContext& context, const void* vertexData, const void* pixelData) const;
  // Hands each block to its shader's release, or frees it without one.
  void releaseConstants(RenderContext& context, void* vertexData, void* pixelData) const;
  // Copies the constant values into the blocks (pixel set, then vertex,
  // each only with its block): each value's merged buffer or default bytes
  // at its offset; values of a run started earlier are skipped. Written
  // through the stage's shader, so a copy stays inside its constant
  // buffers, and never reads past the value's source.
  void copyConstants(RenderContext& context, void* vertexData, void* pixelData) const;
  // The same for a shader pack's programs (the blocks are theirs); for
  // pair 2 each value is placed where the program's set binds its name id
  // (values without a binding skipped), always from its default bytes.
  void copyPackConstants(RenderContext& context, void* vertexData, void* pixelData, const void* vertexProgram,
                         const void* pixelProgram, std::uint32_t pair) const;
  // The first pixel, else vertex, value of that name id: its merged buffer,
  // or its default bytes (also for a value of a run); null when none.
  const void* findConstant(std::uint32_t nameId) const;
  // Frees the merged constant buffers of both stages and nulls them.
  void freeAllConstantCopies();
  // Binds the sampler values' textures and samplers to the vertex stage
  // and, with withPixelStage, the pixel stage (16 samplers from slot 0,
  // the default sampler where no value gives one): a value draws with the
  // map's texture of its name id when that is ready, else its own, and is
  // skipped without either. Nothing when previous is this material; a
  // stage whose sampler set is previous's is left as it is.
  void bindTextures(platform::d3d11::DeviceContext* context, const Material* previous,
                    const std::map<std::uint32_t, Texture>* textureMap, bool withPixelStage) const;
  // The map's texture for the first pixel sampler value at slot (by its
  // texture name id); null when none.
  const Texture* findTexture(std::uint32_t slot, const std::map<std::uint32_t, Texture>& textureMap) const;

  // Appends (push_back) a pointer to the texture name of each sampler value
  // (vertex set first, then pixel) that has a name and no texture yet.
  template <class List>
  void collectTextureNamePointers(List& names) const {
    for (const SamplerSet* set : {vertexSamplers, pixelSamplers}) {
      for (std::uint64_t i = 0; set && i < set->count; ++i) {
        if (!set->values[i].texture && set->values[i].textureName) names.push_back(set->values[i].textureName);
      }
    }
  }
};

struct Primitive {
  // skinKind values: the vertex shader reads POSITION, BLENDINDICES and
  // BLENDWEIGHT; POSITION and neither blend input; anything else.
  static constexpr std::uint32_t kSkinned = 1;
  static constexpr std::uint32_t kRigid = 2;
  static constexpr std::uint32_t kOtherInputs = 3;

  const char* name;
  std::uint32_t nameId;
  const char* secondName;
  Material* material;
  std::int32_t paletteIndex;  // written by the model
  std::uint32_t skinKind;     // written by the vertex stream binding
  std::uint32_t preboundMark;
  const char* vertexStreamName;
  // Bound by the material binding.
  MeshGeometry* vertexStream;
  const VertexBufferObjectRecord* vertexBufferObject;
  std::uint32_t baseId;
  // Owned buffers by key; empty after the build.
  std::map<std::uint32_t, void*> resources;
  VertexBufferDX11* vertexBuffers;
  platform::d3d11::Buffer* indexBuffer;

  // ---- Drawing (vertex_stream.cpp) ----
  // Draws the vertex stream with blend's slot of this frame when blend is
  // given and complete, else with the primitive's own vertex buffers;
  // nothing without a stream, vertex buffers or index buffer.
  void drawPrimitive(RenderContext& context, const BlendVertexBuffer* blend) const;
  // Each releases the buffers held, then holds the new ones.
  void setVertexBuffers(VertexBufferDX11* buffers);
  void setIndexBuffer(platform::d3d11::Buffer* buffer);
  // Stores and returns the skin kind of the vertex shader of vertexCode's
  // shader set (kOtherInputs without one).
  std::uint32_t classifySkinning(const ShaderCodeRecord* vertexCode);
  // ---- Release and packs (material_draw.cpp) ----
  // Forgets the stream's layout key, frees the material's constant copies,
  // releases the vertex and index buffers and nulls them.
  void releaseDrawData();
  // Records the pack programs' constant bindings and marks pair in
  // resources (a null buffer under the pair as key).
  void setUpPackPair(std::uint32_t pair, const void* vertexProgram, const void* pixelProgram);

  // The vertex stream record's values; null or 0 without one.
  const void* vertexStreamIndexData() const;
  std::uint32_t vertexStreamIndexCount() const;
  std::uint32_t vertexStreamTopology() const;
};

struct Variation {
  const char* name;
  Primitive* primitives;
  std::uint64_t primitiveCount;
};

struct alignas(16) SceneGraph {
  const char* name;  // the model name; null without "DSNA"
  const char* secondName;
  void* bounds;  // null after the build; nothing in loading sets it
  alignas(16) std::uint8_t boundsArea[112];
  BoneTable* boneTable;
  NodeTree* nodeTree;
  Variation* variations;
  std::uint64_t variationCount;
  // Bound by the shadow vertex buffers (shadow_vertex_buffer.h) and the
  // joint palette selection.
  std::uint32_t shadowBufferCount;
  ShadowVertexBuffer* shadowBuffers;
  void* shadowBufferSpare;
  std::uint8_t shadowBuffersBuilt;
  std::uint32_t jointPaletteSize;

  // Bytes build uses for the stream of length bytes (a multiple of 16); a
  // stream whose own chunk does not fit its length reads as empty.
  static std::uint64_t computeSize(const std::uint8_t* stream, std::uint64_t length);
  // Builds the graph into memory (16-byte aligned, memorySize bytes) and
  // returns it; null, with nothing written, when memory is null, misaligned
  // or smaller than computeSize.
  static SceneGraph* build(void* memory, std::uint64_t memorySize, const std::uint8_t* stream, std::uint64_t length);
};

static_assert(sizeof(SceneGraph) == 208);
static_assert(sizeof(ConstantValue) == 48);

}  // namespace ovn
