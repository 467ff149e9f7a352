/*
 * Turns the bytes of an effect model file into one block of tables with GPU buffers and textures
 * attached. checkEffectModelFile() validates each count, offset and index first, and later code,
 * including the drawing code, relies on that instead of testing again. LoadEffectModel::process()
 * is called repeatedly: the first call after the read parses and starts the textures, and later
 * calls wait for them before reporting ready. The load object owns the block, the buffers and the
 * textures, while LH_EffectModel only lends out a pointer once everything is ready.
 */
#include "engine/effect/effect_model_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_load.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/types.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

constexpr std::uint64_t kPathCapacity = Loader::kPathCapacity;
constexpr std::uint64_t kFileNameLength = 31;

// Copies the bytes out instead of casting the pointer, because a record in the file may start at
// an address that does not suit T.
template <class T>
T read(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

// Rounds up to a multiple of 8: 12 becomes 16, while 16 stays 16.
std::uint64_t roundUp8(std::uint64_t n) { return (n + 7) & ~std::uint64_t{7}; }

// count records of size bytes at offset lie inside the file.
bool inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t fileSize) {
  // Compares with the space left after offset instead of adding the two, because a sum with a huge
  // offset could wrap around and pass. The first test keeps the subtraction from going below zero.
  return offset <= fileSize && count * size <= fileSize - offset;
}

// Elements of size bytes from offset to the end of the file (0 when the
// offset lies beyond it).
std::uint64_t poolElements(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  // A partial element at the end is not counted: offset 100 in a file of 107 bytes with elements
  // of 2 bytes gives 3.
  return offset <= fileSize ? (fileSize - offset) / size : 0;
}

// first + count elements fit a pool of pool elements.
bool inPool(std::uint64_t first, std::uint64_t count, std::uint64_t pool) { return first <= pool && count <= pool - first; }

// Values other than 1 and 2, including 0, fall back to clamp.
std::int32_t addressMode(std::uint8_t value) {
  if (value == 1) return d3d::kAddressWrap;
  if (value == 2) return d3d::kAddressMirror;
  return d3d::kAddressClamp;
}

// The render manager's substitute for a listed texture name (the path kept
// otherwise).
void substituteTexture(char* path) {
  const RenderManager* manager = RenderManager::getInstance();
  if (!manager) return;
  std::string alias(path);
  if (!manager->resolveTextureAlias(alias)) return;
  // The buffer holds kPathCapacity bytes, so a longer alias is cut to leave room for the
  // terminator.
  const std::size_t length = alias.size() < kPathCapacity - 1 ? alias.size() : kPathCapacity - 1;
  std::memcpy(path, alias.data(), length);
  path[length] = '\0';
}

}  // namespace

EffectModelError checkEffectModelFile(const std::uint8_t* bytes, std::uint64_t size) {
  // The order of the checks matters: the header may be read only after this test, and the tables
  // only after their ranges have been checked.
  if (!bytes || size < sizeof(EffectModelHeader)) return EffectModelError::TooSmall;
  const EffectModelHeader header = read<EffectModelHeader>(bytes);
  if (header.version != kEffectModelVersion) return EffectModelError::OldFormat;
  if (!inside(header.materialOffset, header.materialCount, sizeof(EffectModelMaterial), size) ||
      !inside(header.nodeOffset, header.nodeCount, sizeof(EffectModelNode), size) ||
      !inside(header.partOffset, header.partCount, sizeof(EffectModelPart), size)) {
    return EffectModelError::TableOutOfFile;
  }
  for (std::uint32_t i = 0; i < header.materialCount; ++i) {
    const std::uint8_t* at = bytes + header.materialOffset + std::uint64_t{i} * sizeof(EffectModelMaterial);
    const void* name = at + __builtin_offsetof(EffectModelMaterial, textureName);
    // startTextures() uses the name as a C string, so a terminator has to lie inside the field.
    if (!std::memchr(name, 0, sizeof(EffectModelMaterial::textureName))) return EffectModelError::NameUnterminated;
  }
  const std::uint64_t vertices = poolElements(header.vertexDataOffset, sizeof(EffectModelVertex), size);
  const std::uint64_t indices = poolElements(header.indexDataOffset, sizeof(std::uint16_t), size);
  for (std::uint32_t i = 0; i < header.partCount; ++i) {
    const EffectModelPart part =
        read<EffectModelPart>(bytes + header.partOffset + std::uint64_t{i} * sizeof(EffectModelPart));
    // For a pool of 100 elements, a part starting at 90 may hold 10 but not 11.
    if (!inPool(part.firstVertex, part.vertexCount, vertices) || !inPool(part.firstIndex, part.indexCount, indices)) {
      return EffectModelError::PartOutOfPool;
    }
    // The data offsets in the header are not checked by themselves, and an empty part can pass
    // even when one points beyond the file. Leaving here avoids forming an address from it.
    if (part.indexCount == 0) continue;
    const std::uint8_t* index = bytes + header.indexDataOffset + part.firstIndex * sizeof(std::uint16_t);
    for (std::uint32_t k = 0; k < part.indexCount; ++k) {
      // Indices count from the part's first vertex, because each part gets its own vertex buffer.
      // With 4 vertices, 0 to 3 are valid; with none, any index fails, so a part that has indices
      // also has vertices.
      if (read<std::uint16_t>(index + std::uint64_t{k} * 2) >= part.vertexCount) return EffectModelError::IndexOutOfPart;
    }
  }
  // A negative number means there is no link. Cycles are not looked for here;
  // EffectModel::updateNodeMatricesFrom() limits its walk instead.
  const auto link = [&](std::int32_t n) { return n < 0 || static_cast<std::uint32_t>(n) < header.nodeCount; };
  for (std::uint32_t i = 0; i < header.nodeCount; ++i) {
    const EffectModelNode node =
        read<EffectModelNode>(bytes + header.nodeOffset + std::uint64_t{i} * sizeof(EffectModelNode));
    if (!link(node.firstChild) || !link(node.nextSibling)) return EffectModelError::NodeLinkOutOfRange;
    // This must come before the loop below, which would otherwise read past the end of the pairs
    // array.
    if (node.pairCount < 0 || node.pairCount > EffectModelNode::kMaxPairs) return EffectModelError::PairOutOfRange;
    for (std::int32_t p = 0; p < node.pairCount; ++p) {
      if (node.pairs[p][0] >= header.materialCount || node.pairs[p][1] >= header.partCount) {
        return EffectModelError::PairOutOfRange;
      }
    }
  }
  return EffectModelError::None;
}

// ---- LoadEffectModel ----

LoadEffectModel::~LoadEffectModel() {
  if (!model_) return;
  auto* materials = const_cast<EffectModelMaterial*>(model_->materials());
  for (std::uint32_t i = 0; i < model_->header.materialCount; ++i) memory::destroyTagged(materials[i].texture);
  auto* parts = const_cast<EffectModelPart*>(model_->parts());
  for (std::uint32_t i = 0; i < model_->header.partCount; ++i) {
    // After parse() the part's firstVertex and firstIndex hold buffer pointers instead of
    // positions. They are zeroed once released so that no stale pointer remains.
    GraphicsDevice::destroyVertexBuffer(parts[i].vertexBuffer());
    GraphicsDevice::releaseIndexBuffer(parts[i].indexBuffer());
    parts[i].firstVertex = parts[i].firstIndex = 0;
  }
  // The header and all three tables are one allocation, so a single release frees them, and it has
  // to come after the loops that walk them.
  memory::release(model_);
  model_ = nullptr;
}

LoadState LoadEffectModel::process() {
  if (state() != LOAD_STATE_READ) return state();
  // The first call does the parsing and leaves the state at READ on success, so even a model
  // without textures becomes ready on a later call.
  if (parsePending_) {
    parsePending_ = false;
    if (!parse()) return state();
    startTextures();
    return state();
  }
  if (refCount() == 0) return setState(LOAD_STATE_ABANDONED);
  bool loading = false;
  for (std::uint32_t i = 0; model_ && i < model_->header.materialCount; ++i) {
    Texture* texture = model_->materials()[i].texture;
    // The loop has no early exit, because each texture needs its updateWhenLoaded() call on each
    // pass, not just the first one still loading.
    if (texture && texture->updateWhenLoaded()) loading = true;
  }
  return loading ? state() : setState(LOAD_STATE_READY);
}

bool LoadEffectModel::parse() {
  const std::uint8_t* bytes = data();
  const std::uint64_t size = this->size();
  const EffectModelError error = checkEffectModelFile(bytes, size);
  if (error == EffectModelError::OldFormat) {
    const char* name = std::strrchr(path(), '/');
    name = name ? name + 1 : path();
    if (ErrorMessage* list = ErrorMessage::instance_) {
      // Only the old format gets a message. The precision limits the printed name to 31
      // characters.
      list->addFormat("[LoadEffModel] %.*s is old format!", static_cast<int>(kFileNameLength), name);
    }
  }
  if (error != EffectModelError::None) {
    freeData();
    setState(LOAD_STATE_FAILED);
    return false;
  }
  const EffectModelHeader header = read<EffectModelHeader>(bytes);
  const std::uint64_t materialBytes = std::uint64_t{header.materialCount} * sizeof(EffectModelMaterial);
  const std::uint64_t nodeBytes = std::uint64_t{header.nodeCount} * sizeof(EffectModelNode);
  const std::uint64_t partBytes = std::uint64_t{header.partCount} * sizeof(EffectModelPart);
  // Padding each table to 8 bytes keeps the alignment for the table after it, which matters
  // because the records come to hold 64-bit pointers.
  dataSize_ = sizeof(EffectModelHeader) + roundUp8(materialBytes) + roundUp8(nodeBytes) + roundUp8(partBytes);
  auto* block = static_cast<std::uint8_t*>(
      memory::allocateZeroedFrom(1, dataSize_, "EffectModelData", memory::getCurrentAllocator()));
  if (!block) {
    freeData();
    fail("out of memory");
    return false;
  }
  model_ = reinterpret_cast<EffectModelData*>(block);
  std::memcpy(block, bytes, sizeof(EffectModelHeader));
  std::uint8_t* materials = block + sizeof(EffectModelHeader);
  std::uint8_t* nodes = materials + roundUp8(materialBytes);
  std::uint8_t* parts = nodes + roundUp8(nodeBytes);
  std::memcpy(materials, bytes + header.materialOffset, materialBytes);
  std::memcpy(nodes, bytes + header.nodeOffset, nodeBytes);
  std::memcpy(parts, bytes + header.partOffset, partBytes);
  // The offsets in the block become absolute addresses, so the block must not be moved or copied
  // elsewhere as plain bytes. The local header still holds the file offsets.
  model_->header.materialOffset = reinterpret_cast<std::uint64_t>(materials);
  model_->header.nodeOffset = reinterpret_cast<std::uint64_t>(nodes);
  model_->header.partOffset = reinterpret_cast<std::uint64_t>(parts);
  auto* materialList = reinterpret_cast<EffectModelMaterial*>(materials);
  // The field was copied from the file and is not a pointer yet. It must be null before anything
  // can fail or skip a texture, since process(), the destructor and the renderer treat a non-null
  // value as a live Texture.
  for (std::uint32_t i = 0; i < header.materialCount; ++i) materialList[i].texture = nullptr;
  auto* partList = reinterpret_cast<EffectModelPart*>(parts);
  for (std::uint32_t i = 0; i < header.partCount; ++i) {
    EffectModelPart& part = partList[i];
    // Offsets of empty ranges are not checked: no address is made of them.
    VertexBufferDX11* vertexBuffer = nullptr;
    d3d::Buffer* indexBuffer = nullptr;
    if (part.vertexCount > 0) {
      const std::uint8_t* vertexData = bytes + header.vertexDataOffset + part.firstVertex * sizeof(EffectModelVertex);
      vertexBuffer = GraphicsDevice::createVertexBuffer(vertexData, sizeof(EffectModelVertex), part.vertexCount);
    }
    if (part.indexCount > 0) {
      const std::uint8_t* indexData = bytes + header.indexDataOffset + part.firstIndex * sizeof(std::uint16_t);
      indexBuffer = GraphicsDevice::createIndexBuffer16(indexData, part.indexCount);
    }
    // The buffer pointers replace the file positions, so both positions must have been used by
    // now. An empty range stores 0.
    part.firstVertex = reinterpret_cast<std::uint64_t>(vertexBuffer);
    part.firstIndex = reinterpret_cast<std::uint64_t>(indexBuffer);
  }
  // The vertices and indices are in GPU buffers and the tables in the block, so the file bytes are
  // no longer needed.
  freeData();
  return true;
}

void LoadEffectModel::startTextures() {
  char directory[kPathCapacity];
  effectTextureDirectory(directory, path());
  auto* materials = const_cast<EffectModelMaterial*>(model_->materials());
  for (std::uint32_t i = 0; i < model_->header.materialCount; ++i) {
    EffectModelMaterial& material = materials[i];
    // A material with no name, or one whose path cannot be built, keeps a null texture; the model
    // still loads and draws without it.
    if (!material.textureName[0]) continue;
    char texturePath[kPathCapacity];
    if (!effectTexturePath(texturePath, directory, material.textureName)) continue;
    // The substitution has to come before load(), so that the replacement is the file requested.
    substituteTexture(texturePath);
    material.texture = memory::createTagged<Texture>("EffectTexture", memory::getCurrentAllocator());
    if (!material.texture) continue;
    material.texture->load(texturePath);
    material.texture->setAddressMode(addressMode(material.addressU), addressMode(material.addressV), true);
  }
}

// ---- LH_EffectModel ----

void LH_EffectModel::load(const char* path, std::int32_t) {
  // The old model is let go even when the new request cannot be made, so a null path leaves the
  // handle empty.
  release(false);
  Loader* loader = Loader::getInstance();
  if (!loader || !path) return;
  LoadCore* core = loader->request<LoadEffectModel>(path, true, nullptr);
  take(core);
  // The cast also covers a null core, for which it gives null and the flag is not passed on.
  if (auto* model = dynamic_cast<LoadEffectModel*>(core)) model->setFlag(flag_);
}

const EffectModelData* LH_EffectModel::getModelData() const {
  LoadCore* held = core();
  // Null is returned while textures are still loading, not only while the file is. The pointer
  // stays owned by the load object, so a holder must drop it before releasing the handle, as
  // EffectModel::detachData() does.
  if (!held || held->state() != LOAD_STATE_READY) return nullptr;
  const auto* model = dynamic_cast<const LoadEffectModel*>(held);
  return model ? model->model() : nullptr;
}

}  // namespace ovn
