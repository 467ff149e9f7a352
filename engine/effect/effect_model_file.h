#pragma once
// The effect model file: one small mesh for model particles (materials with
// a texture name and three colours, a node tree with local matrices, parts
// that index one vertex pool and one 16-bit index pool), little-endian,
// version 3. LoadEffectModel is its loaded object, LH_EffectModel its
// handle.
//
// Loading checks the whole file before anything is copied: counts and
// 64-bit offsets inside the file, the parts' vertex and index ranges, every
// index below its part's vertex count, node links and (material, part)
// pairs in range with at most 8 pairs, terminated texture names; a file that
// fails is refused (state FAILED). Then the header and the three tables are
// copied into one EffectModelData block, every part gets its GPU vertex and
// index buffers, the file bytes are freed and the material textures start
// loading; the model is READY once none of them loads any more.
//
// Threads: process runs on the loader's thread (or a loadSync caller); the
// data is read by drawing once the handle sees READY.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"

namespace platform::d3d11 {
class Buffer;
}

namespace ovn {

class Texture;
struct VertexBufferDX11;

inline constexpr std::uint32_t kEffectModelVersion = 3;

struct EffectModelHeader {
  std::uint8_t reserved0[8];
  std::uint32_t values[4];  // copied into the EffectModel, not drawn with
  std::uint32_t materialCount;
  std::uint32_t nodeCount;
  std::uint32_t partCount;
  std::uint8_t reserved1[12];
  std::uint64_t materialOffset;  // the copies' addresses after loading
  std::uint64_t nodeOffset;
  std::uint64_t partOffset;
  std::uint64_t vertexDataOffset;
  std::uint64_t indexDataOffset;
  std::uint32_t version;
  std::uint8_t reserved2[12];
};
static_assert(sizeof(EffectModelHeader) == 104);

struct EffectModelMaterial {
  std::uint8_t reserved0[68];
  char textureName[68];  // relative to the model's folder; empty for none
  Texture* texture;      // zero in the file
  float diffuse[4];
  float specular[4];
  float ambient[4];
  std::uint8_t addressU;  // 1 wrap, 2 mirror, other clamp
  std::uint8_t addressV;
  std::uint8_t reserved1[14];
};
static_assert(sizeof(EffectModelMaterial) == 208);
static_assert(__builtin_offsetof(EffectModelMaterial, texture) == 136);
static_assert(__builtin_offsetof(EffectModelMaterial, addressU) == 192);

struct EffectModelNode {
  static constexpr std::int32_t kMaxPairs = 8;
  std::uint8_t reserved0[4];
  std::int32_t firstChild;   // negative: none
  std::int32_t nextSibling;  // negative: none
  std::uint8_t reserved1[64];
  float local[16];  // rows, row vectors
  std::uint8_t reserved2[16];
  std::int32_t pairCount;
  std::uint32_t pairs[kMaxPairs][2];  // (material, part)
};
static_assert(sizeof(EffectModelNode) == 224);
static_assert(__builtin_offsetof(EffectModelNode, local) == 76);
static_assert(__builtin_offsetof(EffectModelNode, pairCount) == 156);

struct EffectModelPart {
  std::uint8_t reserved0[80];
  std::uint32_t vertexCount;
  std::uint32_t indexCount;  // a triangle list
  // Element indices into the pools in the file; the part's vertex buffer
  // (VertexBufferDX11) and index buffer after loading.
  std::uint64_t firstVertex;
  std::uint64_t firstIndex;
  std::uint8_t reserved1[16];

  VertexBufferDX11* vertexBuffer() const { return reinterpret_cast<VertexBufferDX11*>(firstVertex); }
  platform::d3d11::Buffer* indexBuffer() const { return reinterpret_cast<platform::d3d11::Buffer*>(firstIndex); }
};
static_assert(sizeof(EffectModelPart) == 120);

// 24 bytes: POSITION 3 floats, NORMAL 4 signed normalised bytes, COLOR 4
// unsigned normalised bytes, TEXCOORD 2 half floats.
struct EffectModelVertex {
  float position[3];
  std::int8_t normal[4];
  std::uint8_t color[4];
  std::uint16_t uv[2];
};
static_assert(sizeof(EffectModelVertex) == 24);

// The parsed model: the header copy, its table offsets replaced by the
// addresses of the copies that follow it in the same block.
struct EffectModelData {
  EffectModelHeader header;

  const EffectModelMaterial* materials() const {
    return reinterpret_cast<const EffectModelMaterial*>(header.materialOffset);
  }
  const EffectModelNode* nodes() const { return reinterpret_cast<const EffectModelNode*>(header.nodeOffset); }
  const EffectModelPart* parts() const { return reinterpret_cast<const EffectModelPart*>(header.partOffset); }
};

// Why a file is refused (None for a good one).
enum class EffectModelError {
  None,
  TooSmall,
  OldFormat,
  TableOutOfFile,
  PartOutOfPool,
  IndexOutOfPart,
  NodeLinkOutOfRange,
  PairOutOfRange,
  NameUnterminated,
};

// Checks size bytes of a file as loading does.
EffectModelError checkEffectModelFile(const std::uint8_t* bytes, std::uint64_t size);

class LoadEffectModel : public LoadCore {
public:
  static constexpr std::uint64_t kMaxFileSize = 64ull << 20;

  explicit LoadEffectModel(const char* path) : LoadCore(path) {}
  // Deletes the material textures, releases the parts' buffers, frees the
  // data block.
  ~LoadEffectModel() override;

  // First pass: checks and copies (see the file comment); "[LoadEffModel]
  // %s is old format!" (the file name, at most 31 characters) for another
  // version. Later passes: ABANDONED without references, READ while a
  // texture loads, then READY.
  LoadState process() override;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  const EffectModelData* model() const { return model_; }
  // Bytes of the data block (104 and the three tables, each rounded up to
  // 8 bytes).
  std::uint64_t dataSize() const { return dataSize_; }
  std::uint8_t flag() const { return flag_; }
  void setFlag(std::uint8_t flag) { flag_ = flag; }

private:
  bool parse();
  void startTextures();

  EffectModelData* model_ = nullptr;
  std::uint64_t dataSize_ = 0;
  bool parsePending_ = true;
  std::uint8_t flag_ = 1;
};

class LH_EffectModel : public LoadHandle {
public:
  // Releases the core held, then asks for path, shared, and hands the
  // core the handle's flag byte.
  void load(const char* path, std::int32_t flag = 0) override;
  // The model of a ready core; null otherwise.
  const EffectModelData* getModelData() const;

  std::uint8_t flag_ = 1;
};

}  // namespace ovn
