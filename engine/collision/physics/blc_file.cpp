/*
 * Turns the bytes of a collision mesh file into Bullet triangle meshes with filter bits, and makes
 * static objects from them for one owner. The work runs in a fixed order: keyword strings, a check
 * of the Bullet part, Bullet's own parse, then one conversion per serialized shape. The meshes
 * read their vertices, and their indices unless these had to be repacked, straight out of the
 * parsed Bullet file, so that file must outlive the entries. The handle's objects borrow the
 * entries' shapes in turn and are deleted before the handle lets go of its core.
 */
#include "engine/collision/physics/blc_file.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletFileLoader/btBulletFile.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/collision/physics/bullet_file_check.h"
#include "engine/collision/physics/collision_heap.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"

namespace jux {

namespace {

using detail::BulletFileCheck;

// ---- Keywords ---------------------------------------------------------------------------------

// One keyword entry: three strings, each inside [at, end).
struct KeywordEntry {
  // The order is fixed by build: text[0] is read as group names, text[1] as mask names, text[2] as
  // material names. The pointers lead into the file's bytes, so an entry is of use only until
  // process frees them.
  const char* text[3];
  std::uint64_t length[3];
};

// Walks n entries from kEntriesOffset; false when a string runs past the
// file. end receives the offset after the last terminator.
bool readKeywordEntries(const std::uint8_t* data, std::uint64_t size, std::uint32_t n,
                        std::vector<KeywordEntry>& entries, std::uint64_t& end) {
  std::uint64_t at = BLCFileCore::kEntriesOffset;
  for (std::uint32_t j = 0; j < n; ++j) {
    KeywordEntry entry;
    for (int s = 0; s < 3; ++s) {
      // Testing at < size first keeps size - at from wrapping when the previous string ended
      // exactly at the end of the file.
      const void* terminator = at < size ? std::memchr(data + at, 0, size - at) : nullptr;
      // A huge n needs no limit of its own: an entry takes at least three bytes, so the walk stops
      // here once the file runs out.
      if (!terminator) return false;
      entry.text[s] = reinterpret_cast<const char*>(data + at);
      entry.length[s] = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(terminator) - (data + at));
      // Steps over the terminator: "CUBE" at offset 16 has length 4, and the next string starts at
      // 21.
      at += entry.length[s] + 1;
    }
    entries.push_back(entry);
  }
  end = at;
  return true;
}

// ---- Mesh conversion --------------------------------------------------------------------------

bool usableCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= BLCFileCore::kCoordinateLimit; }

// Serves float and double vertices alike. Only x, y and z are tested; the fourth component is not
// looked at.
template <class Vertex>
bool verticesUsable(const Vertex* vertices, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (!usableCoordinate(vertices[i].m_floats[k])) return false;
    }
  }
  return true;
}

// count indices of type Index, three per triangle: triangle t's index k at
// byte t x stride + k x pitch.
template <class Index>
bool indicesBelow(const void* indices, std::uint64_t count, std::uint64_t stride, std::uint64_t pitch,
                  std::uint64_t limit) {
  const auto* bytes = static_cast<const std::uint8_t*>(indices);
  for (std::uint64_t i = 0; i < count; ++i) {
    Index value;
    // Copied out, so the array needs no alignment. With stride 12 and pitch 4, i = 4 is index 1 of
    // triangle 1 and lies at byte 16.
    std::memcpy(&value, bytes + (i / 3) * stride + (i % 3) * pitch, sizeof(Index));
    if (static_cast<std::uint64_t>(value) >= limit) return false;
  }
  return true;
}

// The triangle info map's hash table, next links and keys must stay inside
// its arrays and its chains must end, or Bullet's look-ups would read past
// them or loop for ever.
bool infoMapUsable(const btTriangleInfoMapData& map, const BulletFileCheck& check) {
  // Must come before the casts below, which would turn a negative count into a huge one.
  if (map.m_hashTableSize < 0 || map.m_nextSize < 0 || map.m_numValues < 0 || map.m_numKeys < 0) return false;
  const std::uint64_t hashSize = static_cast<std::uint64_t>(map.m_hashTableSize);
  const std::uint64_t nextSize = static_cast<std::uint64_t>(map.m_nextSize);
  const std::uint64_t values = static_cast<std::uint64_t>(map.m_numValues);
  const std::uint64_t keys = static_cast<std::uint64_t>(map.m_numKeys);
  // An empty type asks for a block by its byte count, a named type by its element count. An array
  // of count 0 passes whatever its pointer is.
  auto array = [&](const void* pointer, std::string_view type, std::uint64_t count, std::uint64_t bytes) {
    if (count == 0) return true;
    return check.blockOf(pointer, type, type.empty() ? bytes : count) != nullptr;
  };
  if (!array(map.m_hashTablePtr, "", hashSize, 4 * hashSize) || !array(map.m_nextPtr, "", nextSize, 4 * nextSize) ||
      !array(map.m_valueArrayPtr, "btTriangleInfoData", values, 0) ||
      !array(map.m_keyArrayPtr, "", keys, 4 * keys)) {
    return false;
  }
  // Keys and values are paired by index, and next is read at a key's index, so it needs at least
  // one link per key.
  if (keys != values || nextSize < values) return false;
  const auto link = [&](std::int32_t v) { return v == -1 || (v >= 0 && static_cast<std::uint64_t>(v) < keys); };
  for (std::uint64_t i = 0; i < hashSize; ++i) {
    if (!link(map.m_hashTablePtr[i])) return false;
  }
  for (std::uint64_t i = 0; i < nextSize; ++i) {
    if (!link(map.m_nextPtr[i])) return false;
  }
  // Every chain through next must end: colour the nodes (1 on the current
  // walk, 2 known to end).
  std::vector<std::uint8_t> state(keys, 0);
  std::vector<std::int32_t> walk;
  // With next = {1, -1} the walk from 0 marks both nodes as ending. With next = {1, 0} it comes
  // back to node 0 while that is still 1, and the map is refused. No node is walked twice, so the
  // cost stays linear.
  for (std::uint64_t start = 0; start < keys; ++start) {
    walk.clear();
    std::int32_t node = static_cast<std::int32_t>(start);
    while (node != -1 && state[static_cast<std::size_t>(node)] == 0) {
      state[static_cast<std::size_t>(node)] = 1;
      walk.push_back(node);
      node = map.m_nextPtr[node];
    }
    if (node != -1 && state[static_cast<std::size_t>(node)] == 1) return false;
    for (std::int32_t visited : walk) state[static_cast<std::size_t>(visited)] = 2;
  }
  return true;
}

// Turns one serialized shape into entry (holder always; the Bullet shape
// only for a usable triangle mesh). False when the shape's data cannot be
// trusted, which fails the whole file.
bool convertShape(const btCollisionShapeData* data, const BulletFileCheck& check, BlcShapeEntry& entry) {
  // Made before the first check, so the caller has a holder to build its shape object on even when
  // the conversion fails.
  entry.holder = detail::createOnHeap<BulletShapeHolder>("BLCFileCore::convertCollisionShape");
  // The block must be known to cover the common shape header before m_shapeType is read from it.
  const BulletFileCheck::Block* block = check.blockAt(data);
  if (!block || block->type.empty() || block->bytes < sizeof(btCollisionShapeData)) return false;
  if (data->m_shapeType != BLCFileCore::kTriangleMeshShapeType) return true;
  // The shape number alone does not prove what the record is; the block's type name must agree
  // before the cast.
  if (!check.blockOf(data, "btTriangleMeshShapeData", 1)) return false;
  const auto* mesh = reinterpret_cast<const btTriangleMeshShapeData*>(data);
  const btStridingMeshInterfaceData& source = mesh->m_meshInterface;

  const std::int32_t partCount = source.m_numMeshParts;
  if (partCount < 0 || (partCount > 0 && !check.blockOf(source.m_meshPartsPtr, "btMeshPartData", partCount))) {
    return false;
  }
  for (int k = 0; k < 3; ++k) {
    if (!usableCoordinate(source.m_scaling.m_floats[k])) return false;
  }
  if (!std::isfinite(mesh->m_collisionMargin)) return false;

  // Every part is checked first, so that nothing is built from a file that
  // fails.
  struct Part {
    btIndexedMesh mesh;
    PHY_ScalarType indexType;
    // Set when the indices still have to be packed; the mesh's index base then stays unset until
    // the second loop over the parts.
    const btShortIntIndexData* legacy = nullptr;
  };
  std::vector<Part> parts;
  std::uint64_t legacyIndices = 0;
  for (std::int32_t i = 0; i < partCount; ++i) {
    const btMeshPartData& part = source.m_meshPartsPtr[i];
    if (part.m_numTriangles < 0 || part.m_numVertices < 0) return false;
    const std::uint64_t triangles = static_cast<std::uint64_t>(part.m_numTriangles);
    const std::uint64_t vertices = static_cast<std::uint64_t>(part.m_numVertices);
    const bool hasIndices = part.m_indices32 || part.m_3indices16 || part.m_3indices8 || part.m_indices16;
    const bool hasVertices = part.m_vertices3f || part.m_vertices3d;
    // A part without indices, vertices or triangles is skipped, not refused. A part with triangles
    // but a vertex count of 0 does fail below, as no index is under 0.
    if (!hasIndices || !hasVertices || triangles == 0) continue;

    Part out;
    out.mesh.m_numTriangles = part.m_numTriangles;
    out.mesh.m_numVertices = part.m_numVertices;
    // Float vertices win when a part has both kinds.
    if (part.m_vertices3f) {
      if (!check.blockOf(part.m_vertices3f, "btVector3FloatData", vertices) ||
          !verticesUsable(part.m_vertices3f, vertices)) {
        return false;
      }
      out.mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(part.m_vertices3f);
      out.mesh.m_vertexStride = sizeof(btVector3FloatData);
      out.mesh.m_vertexType = PHY_FLOAT;
    } else {
      if (!check.blockOf(part.m_vertices3d, "btVector3DoubleData", vertices) ||
          !verticesUsable(part.m_vertices3d, vertices)) {
        return false;
      }
      out.mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(part.m_vertices3d);
      out.mesh.m_vertexStride = sizeof(btVector3DoubleData);
      out.mesh.m_vertexType = PHY_DOUBLE;
    }
    const std::uint64_t indexCount = 3 * triangles;
    // Each index layout: the array (elements of the named structure), how
    // many elements hold the part's triangles, where triangle t's index k
    // is (t x stride + k x pitch), and the index width Bullet reads.
    struct Layout {
      const void* array;
      const char* type;
      std::uint64_t elements;
      std::uint64_t stride;
      std::uint64_t pitch;
      PHY_ScalarType width;
    };
    const Layout layouts[] = {
        {part.m_indices32, "btIntIndexData", indexCount, 12, 4, PHY_INTEGER},
        {part.m_3indices16, "btShortIntIndexTripletData", triangles, sizeof(btShortIntIndexTripletData), 2, PHY_SHORT},
        {part.m_3indices8, "btCharIndexTripletData", triangles, sizeof(btCharIndexTripletData), 1, PHY_UCHAR},
        // Single 16-bit indices of 4 bytes each: packed into triplets below.
        {part.m_indices16, "btShortIntIndexData", indexCount, 12, 4, PHY_SHORT},
    };
    // The table's order is the priority among several arrays. The search ends inside the table
    // because hasIndices promised at least one that is not null.
    const Layout* layout = layouts;
    while (!layout->array) ++layout;
    // The array must hold the part before a single index is read.
    if (!check.blockOf(layout->array, layout->type, layout->elements)) return false;
    bool below = false;
    switch (layout->width) {
      case PHY_INTEGER:
        below = indicesBelow<std::uint32_t>(layout->array, indexCount, layout->stride, layout->pitch, vertices);
        break;
      case PHY_SHORT:
        below = indicesBelow<std::uint16_t>(layout->array, indexCount, layout->stride, layout->pitch, vertices);
        break;
      default:
        below = indicesBelow<std::uint8_t>(layout->array, indexCount, layout->stride, layout->pitch, vertices);
        break;
    }
    if (!below) return false;
    out.indexType = layout->width;
    if (layout->array == part.m_indices16) {
      out.legacy = part.m_indices16;
      // Packed indices are 2 bytes apart, so a triangle takes 6 bytes instead of the 12 it has in
      // the file.
      out.mesh.m_triangleIndexStride = 3 * sizeof(std::uint16_t);
      legacyIndices += indexCount;
    } else {
      out.mesh.m_triangleIndexBase = static_cast<const unsigned char*>(layout->array);
      out.mesh.m_triangleIndexStride = static_cast<int>(layout->stride);
    }
    parts.push_back(out);
  }

  // Tested even when no part is left, so a broken map fails the file in that case too.
  const btTriangleInfoMapData* infoMap = mesh->m_triangleInfoMap;
  if (infoMap && (!check.blockOf(infoMap, "btTriangleInfoMapData", 1) || !infoMapUsable(*infoMap, check))) {
    return false;
  }
  // A mesh without a triangle has no bounds for its tree: it stays an entry
  // without a Bullet shape.
  if (parts.empty()) return true;

  // No check is left to fail from here on, so nothing built below has to be undone. One array
  // serves all the legacy parts.
  if (legacyIndices) {
    entry.packedIndices = static_cast<std::uint16_t*>(ovn::memory::allocateOrDie(
        legacyIndices * sizeof(std::uint16_t), 16, "BLCFileCore::convertCollisionShape",
        ovn::memory::getHeap(kCollisionHeap)));
  }
  entry.meshInterface = detail::createOnHeap<btTriangleIndexVertexArray>("BLCFileCore::convertCollisionShape");
  std::uint16_t* packed = entry.packedIndices;
  // packed moves on by each legacy part's indices: after a first part of 2 triangles the second
  // starts at packed[6]. The base has to be set before addIndexedMesh, which copies the mesh
  // description.
  for (Part& part : parts) {
    if (part.legacy) {
      const std::uint64_t count = 3 * static_cast<std::uint64_t>(part.mesh.m_numTriangles);
      for (std::uint64_t i = 0; i < count; ++i) packed[i] = static_cast<std::uint16_t>(part.legacy[i].m_value);
      part.mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(packed);
      packed += count;
    }
    entry.meshInterface->addIndexedMesh(part.mesh, part.indexType);
  }
  // Must precede the shape: its constructor builds the bounding tree from the scaled vertices, and
  // a later change would leave the tree with the old bounds.
  entry.meshInterface->setScaling(
      btVector3(source.m_scaling.m_floats[0], source.m_scaling.m_floats[1], source.m_scaling.m_floats[2]));
  auto* shape = detail::createOnHeap<btBvhTriangleMeshShape>("BLCFileCore::convertCollisionShape",
                                                             entry.meshInterface, true, true);
  shape->setMargin(mesh->m_collisionMargin);
  // deSerialize fills a map of the entry's own; the shape only keeps a pointer to it, so the map
  // has to live until the shape is gone.
  if (infoMap) {
    entry.triangleInfoMap = detail::createOnHeap<btTriangleInfoMap>("BLCFileCore::createTriangleInfoMap");
    entry.triangleInfoMap->deSerialize(*const_cast<btTriangleInfoMapData*>(infoMap));
    shape->setTriangleInfoMap(entry.triangleInfoMap);
  }
  entry.holder->shape = shape;
  return true;
}

// Users go before what they use: the Bullet shape refers to the mesh interface and the info map,
// and the interface to the packed indices. The holder is read for its shape before it is destroyed
// itself.
void destroyEntry(BlcShapeEntry& entry) {
  delete entry.shape;
  if (entry.holder) detail::destroyOnHeap(entry.holder->shape);
  detail::destroyOnHeap(entry.meshInterface);
  detail::destroyOnHeap(entry.triangleInfoMap);
  detail::destroyOnHeap(entry.holder);
  ovn::memory::release(entry.packedIndices);
  entry = BlcShapeEntry{};
}

}  // namespace

std::uint32_t parseKeywordBits(const char* text, std::uint64_t length, const char* const* names,
                               std::uint32_t nameCount) {
  // "STONE|SNOW" against the material names gives bits 0 and 2, so 5. Names are compared by CRC,
  // case and spaces included as they stand. nameCount may be at most 32, the width of the result.
  std::uint32_t bits = 0;
  std::uint64_t start = 0;
  while (start <= length) {
    std::uint64_t end = start;
    while (end < length && text[end] != '|') ++end;
    const std::uint32_t id = ovn::crc32Buffer(text + start, end - start);
    for (std::uint32_t i = 0; i < nameCount; ++i) {
      // The end > start test keeps the empty pieces of "A||B" or of an empty list from setting a
      // bit.
      if (end > start && ovn::crc32String(names[i]) == id) bits |= 1u << i;
    }
    start = end + 1;
  }
  return bits;
}

// ---- Core -------------------------------------------------------------------------------------

BLCFileCore::BLCFileCore(const char* path)
    : ovn::LoadCore(path), entries_(ovn::memory::getHeap(kCollisionHeap)) {}

BLCFileCore::~BLCFileCore() { clear(); }

void BLCFileCore::clear() {
  // Entries first: their meshes still point into the Bullet file destroyed below.
  for (BlcShapeEntry& entry : entries_) destroyEntry(entry);
  entries_.clear();
  detail::destroyOnHeap(bulletFile_);
  bulletFile_ = nullptr;
}

bool BLCFileCore::build(std::uint8_t* data, std::uint64_t size) {
  // Lets build run again on the same core without leaking the earlier result.
  clear();
  if (!data || size < kEntriesOffset) return false;
  std::uint32_t n;
  std::memcpy(&n, data + 12, 4);
  std::vector<KeywordEntry> keywords;
  std::uint64_t entriesEnd = 0;
  if (!readKeywordEntries(data, size, n, keywords, entriesEnd)) return false;
  // There is at least one byte of padding: an end at 40 gives 48, and an end at 48 gives 64, not
  // 48.
  const std::uint64_t tail = (entriesEnd / kTailAlignment + 1) * kTailAlignment;
  if (tail >= size) return false;

  BulletFileCheck check;
  if (!check.check(data + tail, size - tail)) return false;
  bulletFile_ = detail::createOnHeap<bParse::btBulletFile>("BLCFileCore::Update", reinterpret_cast<char*>(data + tail),
                                                           static_cast<int>(size - tail));
  bulletFile_->parse(0);
  bool usable = bulletFile_->ok();
  // The blocks convertShape looks up exist only after a parse that went well, so they are mapped
  // here and not in check.
  if (usable) check.mapBlocks(*bulletFile_);

  const int shapeCount = usable ? bulletFile_->m_collisionShapes.size() : 0;
  // Sized once, so the entry references in the loop stay valid. A file with no shapes is usable
  // and gives no entries.
  entries_.resize(static_cast<std::uint32_t>(shapeCount));
  for (int j = 0; j < shapeCount && usable; ++j) {
    BlcShapeEntry& entry = entries_[static_cast<std::uint32_t>(j)];
    usable = convertShape(reinterpret_cast<const btCollisionShapeData*>(bulletFile_->m_collisionShapes[j]), check,
                          entry);
    // Made even when the conversion has just failed; the loop then ends and clear deletes it with
    // the rest.
    entry.shape = new ("BLCFileCore::LoadEndCallback") CollisionShapeBLC(entry.holder);
    if (static_cast<std::uint32_t>(j) < keywords.size()) {
      const KeywordEntry& words = keywords[static_cast<std::size_t>(j)];
      entry.group = parseKeywordBits(words.text[0], words.length[0], kCollisionGroupNames, kCollisionGroupNameCount);
      entry.mask = parseKeywordBits(words.text[1], words.length[1], kCollisionGroupNames, kCollisionGroupNameCount);
      entry.attributes =
          parseKeywordBits(words.text[2], words.length[2], kCollisionMaterialNames, kCollisionMaterialNameCount);
    }
  }
  if (!usable) clear();
  return usable;
}

ovn::LoadState BLCFileCore::process() {
  if (state() != ovn::LOAD_STATE_READ) return state();
  const bool built = build(data(), size());
  // Nothing kept refers to the keyword text any more: it has been reduced to bits.
  freeData();
  return setState(built ? ovn::LOAD_STATE_READY : ovn::LOAD_STATE_FAILED);
}

// ---- Handle -----------------------------------------------------------------------------------

BLCFile::BLCFile(void* owner) : objects_(ovn::memory::getHeap(kCollisionHeap)), owner_(owner) {}

BLCFile::~BLCFile() {
  destroyObjects();
  release(false);
}

void BLCFile::load(const char* path, std::int32_t) {
  // The objects borrow the old core's shapes: they go first.
  destroyObjects();
  release(false);
  if (ovn::Loader* loader = ovn::Loader::getInstance()) take(loader->request<BLCFileCore>(path, true, nullptr));
}

const BLCFileCore* BLCFile::blcCore() const {
  ovn::LoadCore* held = core();
  // Null while the core is still loading, so callers can ask at any time.
  if (!held || held->state() != ovn::LOAD_STATE_READY) return nullptr;
  return dynamic_cast<const BLCFileCore*>(held);
}

CollisionObjectBase** BLCFile::createCollisionObject() {
  if (const BLCFileCore* blc = blcCore()) {
    const ovn::SimpleVector<BlcShapeEntry>& entries = blc->entries();
    objects_.reserve(entries.count());
    for (const BlcShapeEntry& entry : entries) {
      objects_.push(new ("BLCFile::createCollisionObject") CollisionObjectStatic(entry.shape, entry.filter(), owner_));
    }
  }
  created_ = true;
  return objects_.data();
}

CollisionObjectBase* BLCFile::getObject(std::uint32_t index) const {
  return index < objects_.count() ? objects_[index] : nullptr;
}

void BLCFile::destroyObjects() {
  // The shapes stay, since they belong to the core and other handles may share them.
  for (CollisionObjectBase* object : objects_) delete object;
  objects_.clear();
  created_ = false;
}

}  // namespace jux
