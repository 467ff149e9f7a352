/*
 * Turns mesh descriptions into the bytes of a collision mesh file, in two steps that the caller
 * joins. writeBulletShapes runs one btDefaultSerializer over the list and sends each spec down one
 * of three paths: a sphere, a Bullet triangle mesh built by buildMesh, or chunks laid out by
 * writeMeshChunks. Its result is then handed to writeCollisionMeshFile, which puts the keyword
 * entries and padding in front. Bullet keeps raw pointers into the arrays, so they have to outlive
 * the serializer's work. gridFloor only makes a spec to feed in.
 */
#include "tests/support/collision_mesh_writer.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btSerializer.h>
#include <btBulletCollisionCommon.h>

#include <cstring>
#include <memory>

#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

// The arrays a Bullet mesh reads, kept alive until serialization ends.
struct MeshArrays {
  std::vector<float> floats;
  std::vector<double> doubles;
  std::vector<std::int32_t> ints;
  std::vector<std::int16_t> shorts;
  std::vector<std::uint8_t> bytes;
  // Declared after the arrays and before the shape: members are destroyed in reverse order, so the
  // shape goes before the mesh it points at, and the mesh before its arrays.
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleInfoMap> infoMap;
};

// Compares with the number of whole vertices: 12 floats make 4, so index 3 passes and index 4
// fails. An empty index list passes, which is why buildMesh tests for that separately.
bool indicesInRange(const CollisionMeshSpec& spec) {
  const std::size_t vertices = spec.vertices.size() / 3;
  for (std::uint32_t index : spec.indices) {
    if (index >= vertices) return false;
  }
  return true;
}

// Appends to arrays, so they must come in empty. The vertices must be whole triples, since both
// loops read i + 1 and i + 2.
void buildMesh(const CollisionMeshSpec& spec, MeshArrays& arrays) {
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(spec.indices.size() / 3);
  part.m_numVertices = static_cast<int>(spec.vertices.size() / 3);
  if (spec.doubleVertices) {
    for (std::size_t i = 0; i < spec.vertices.size(); i += 3) {
      arrays.doubles.insert(arrays.doubles.end(), {spec.vertices[i], spec.vertices[i + 1], spec.vertices[i + 2], 0.0});
    }
    // Taken only once the loop is done: a growing vector may move its storage, and part keeps just
    // this raw pointer. The index pointers below follow the same order.
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(arrays.doubles.data());
    // The zero pushed after each triple fills the fourth place, so a vertex takes 32 bytes and
    // vertex 2 starts at byte 64.
    part.m_vertexStride = 4 * sizeof(double);
    part.m_vertexType = PHY_DOUBLE;
  } else {
    for (std::size_t i = 0; i < spec.vertices.size(); i += 3) {
      arrays.floats.insert(arrays.floats.end(), {spec.vertices[i], spec.vertices[i + 1], spec.vertices[i + 2], 0.0f});
    }
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(arrays.floats.data());
    part.m_vertexStride = 4 * sizeof(float);
    part.m_vertexType = PHY_FLOAT;
  }
  PHY_ScalarType indexType = PHY_INTEGER;
  switch (spec.indexType) {
    case CollisionMeshSpec::Indices::k16:
      // Only the low 16 bits are kept: 40000 is stored with the bits of -25536, and 65536 becomes
      // 0.
      for (std::uint32_t index : spec.indices) arrays.shorts.push_back(static_cast<std::int16_t>(index));
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(arrays.shorts.data());
      part.m_triangleIndexStride = 3 * sizeof(std::int16_t);
      indexType = PHY_SHORT;
      break;
    case CollisionMeshSpec::Indices::k8:
      // Only the low 8 bits are kept: 255 stays as it is, 300 becomes 44.
      for (std::uint32_t index : spec.indices) arrays.bytes.push_back(static_cast<std::uint8_t>(index));
      part.m_triangleIndexBase = arrays.bytes.data();
      part.m_triangleIndexStride = 3;
      indexType = PHY_UCHAR;
      break;
    // Serves k32. kLegacy16 does not arrive here, as writeBulletShapes sends it to
    // writeMeshChunks.
    default:
      for (std::uint32_t index : spec.indices) arrays.ints.push_back(static_cast<std::int32_t>(index));
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(arrays.ints.data());
      part.m_triangleIndexStride = 3 * sizeof(std::int32_t);
      break;
  }
  arrays.mesh = std::make_unique<btTriangleIndexVertexArray>();
  // The second argument sets the index type of the stored part, so it has to agree with the index
  // stride chosen above.
  arrays.mesh->addIndexedMesh(part, indexType);
  // Must come before the shape is made: its constructor builds the tree from the scaled triangles.
  arrays.mesh->setScaling(btVector3(spec.scaling[0], spec.scaling[1], spec.scaling[2]));
  // The tree (and the info map, built over it) is built only over sound
  // indices: Bullet would read past the vertices otherwise.
  const bool tree = indicesInRange(spec) && !spec.indices.empty();
  // The shape does not own the mesh interface; arrays.mesh does. The last argument decides whether
  // the constructor builds the tree.
  auto* shape = new btBvhTriangleMeshShape(arrays.mesh.get(), true, tree);
  shape->setMargin(spec.margin);
  arrays.shape.reset(shape);
  if (spec.triangleInfoMap && tree) {
    arrays.infoMap = std::make_unique<btTriangleInfoMap>();
    // Runs before the map is attached, because Bullet returns early for a shape that already has
    // one and the map would stay empty.
    btGenerateInternalEdgeInfo(shape, arrays.infoMap.get());
    shape->setTriangleInfoMap(arrays.infoMap.get());
  }
}

// A one-part mesh laid out chunk by chunk: the shape record, its part
// record, the vertex array and the index array, with the claimed counts.
void writeMeshChunks(const CollisionMeshSpec& spec, btDefaultSerializer& serializer) {
  // Only a negative claim falls back to the real count. With 12 indices, -1 writes 4 triangles,
  // while 0 is itself a claim and writes 0.
  const std::int32_t triangles =
      spec.claimedTriangles >= 0 ? spec.claimedTriangles : static_cast<std::int32_t>(spec.indices.size() / 3);
  const std::int32_t vertices =
      spec.claimedVertices >= 0 ? spec.claimedVertices : static_cast<std::int32_t>(spec.vertices.size() / 3);
  // Distinct addresses serve as the chunks' old pointers.
  static char keys[4];
  const std::size_t vertexCount = spec.vertices.size() / 3;

  // Until finalizeChunk, m_oldPtr points at the chunk's own data area; finalizeChunk then replaces
  // it with the chunk's unique id. Each chunk is therefore filled first and finalized last.
  btChunk* vertexChunk = serializer.allocate(sizeof(btVector3FloatData), static_cast<int>(vertexCount));
  auto* vertexData = reinterpret_cast<btVector3FloatData*>(vertexChunk->m_oldPtr);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    for (int k = 0; k < 3; ++k) vertexData[i].m_floats[k] = spec.vertices[3 * i + static_cast<std::size_t>(k)];
    vertexData[i].m_floats[3] = 0.0f;
  }
  serializer.finalizeChunk(vertexChunk, "btVector3FloatData", BT_ARRAY_CODE, &keys[0]);

  // A k16 or k8 mesh that comes here because of a claimed count is written with 32-bit indices;
  // only kLegacy16 selects the short records.
  const bool legacy = spec.indexType == CollisionMeshSpec::Indices::kLegacy16;
  btChunk* indexChunk = legacy ? serializer.allocate(sizeof(btShortIntIndexData), static_cast<int>(spec.indices.size()))
                               : serializer.allocate(sizeof(btIntIndexData), static_cast<int>(spec.indices.size()));
  for (std::size_t i = 0; i < spec.indices.size(); ++i) {
    if (legacy) {
      auto* item = reinterpret_cast<btShortIntIndexData*>(indexChunk->m_oldPtr) + i;
      item->m_value = static_cast<short>(spec.indices[i]);
      item->m_pad[0] = item->m_pad[1] = 0;
    } else {
      reinterpret_cast<btIntIndexData*>(indexChunk->m_oldPtr)[i].m_value = static_cast<int>(spec.indices[i]);
    }
  }
  serializer.finalizeChunk(indexChunk, legacy ? "btShortIntIndexData" : "btIntIndexData", BT_ARRAY_CODE, &keys[1]);

  btChunk* partChunk = serializer.allocate(sizeof(btMeshPartData), 1);
  auto* part = reinterpret_cast<btMeshPartData*>(partChunk->m_oldPtr);
  // Leaves the pointers that are not set below null. A reader tells from the non-null ones which
  // vertex and index arrays the part has.
  std::memset(part, 0, sizeof(btMeshPartData));
  // Asking for the same key again gives the id the vertex chunk was finalized with, and that is
  // what links the part to it.
  part->m_vertices3f = static_cast<btVector3FloatData*>(serializer.getUniquePointer(&keys[0]));
  if (legacy) {
    part->m_indices16 = static_cast<btShortIntIndexData*>(serializer.getUniquePointer(&keys[1]));
  } else {
    part->m_indices32 = static_cast<btIntIndexData*>(serializer.getUniquePointer(&keys[1]));
  }
  // The claims go in here alone. The array chunks keep their true lengths, so a claim can disagree
  // with the data behind it.
  part->m_numTriangles = triangles;
  part->m_numVertices = vertices;
  serializer.finalizeChunk(partChunk, "btMeshPartData", BT_ARRAY_CODE, &keys[2]);

  btChunk* shapeChunk = serializer.allocate(sizeof(btTriangleMeshShapeData), 1);
  auto* shape = reinterpret_cast<btTriangleMeshShapeData*>(shapeChunk->m_oldPtr);
  // Also leaves the tree and triangle info map pointers null, so a mesh written this way has
  // neither.
  std::memset(shape, 0, sizeof(btTriangleMeshShapeData));
  shape->m_collisionShapeData.m_shapeType = TRIANGLE_MESH_SHAPE_PROXYTYPE;
  shape->m_meshInterface.m_meshPartsPtr = static_cast<btMeshPartData*>(serializer.getUniquePointer(&keys[2]));
  shape->m_meshInterface.m_numMeshParts = 1;
  for (int k = 0; k < 3; ++k) shape->m_meshInterface.m_scaling.m_floats[k] = spec.scaling[k];
  shape->m_collisionMargin = spec.margin;
  serializer.finalizeChunk(shapeChunk, "btTriangleMeshShapeData", BT_SHAPE_CODE, &keys[3]);
}

}  // namespace

// Makes (cells + 1) squared vertices, row by row along z. cells must be at least 1, as the step
// divides by it. A halfSize of 2 with 4 cells gives a step of 1, 25 vertices and 32 triangles.
CollisionMeshSpec gridFloor(float halfSize, int cells, float y) {
  CollisionMeshSpec spec;
  const float step = 2.0f * halfSize / static_cast<float>(cells);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      spec.vertices.insert(spec.vertices.end(),
                           {-halfSize + step * static_cast<float>(x), y, -halfSize + step * static_cast<float>(z)});
    }
  }
  // Mirrors the order in which the vertices were pushed: with 4 cells a row has 5, so at(1, 2) is
  // 11.
  const auto at = [cells](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      // Counter-clockwise seen from above.
      spec.indices.insert(spec.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
      // Shares the diagonal with the triangle before it. With 4 cells, the first cell gives 0, 5,
      // 1 and then 1, 5, 6.
      spec.indices.insert(spec.indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    }
  }
  return spec;
}

std::vector<std::uint8_t> writeBulletShapes(const std::vector<CollisionMeshSpec>& shapes) {
  // Holds every mesh until the end because the serializer recognises objects by address. If one
  // were freed early, a later mesh could land on its address and be taken for the one already
  // written.
  std::vector<std::unique_ptr<MeshArrays>> kept;
  btDefaultSerializer serializer;
  serializer.startSerialization();
  for (const CollisionMeshSpec& spec : shapes) {
    auto arrays = std::make_unique<MeshArrays>();
    // A radius above 0 wins over all the mesh fields, which are then ignored.
    if (spec.sphereRadius > 0.0f) {
      arrays->shape = std::make_unique<btSphereShape>(spec.sphereRadius);
      arrays->shape->serializeSingleShape(&serializer);
    } else if (spec.indexType == CollisionMeshSpec::Indices::kLegacy16 || spec.claimedTriangles >= 0 ||
               spec.claimedVertices >= 0) {
      writeMeshChunks(spec, serializer);
    } else {
      buildMesh(spec, *arrays);
      arrays->shape->serializeSingleShape(&serializer);
    }
    kept.push_back(std::move(arrays));
  }
  // Joins the chunks and Bullet's type description into one buffer, so the pointer and size are
  // read only after it.
  serializer.finishSerialization();
  const auto* begin = serializer.getBufferPointer();
  // Copies the bytes out, since the buffer belongs to the serializer and goes with it.
  return std::vector<std::uint8_t>(begin, begin + serializer.getCurrentBufferSize());
}

std::vector<std::uint8_t> writeCollisionMeshFile(const std::vector<CollisionKeywords>& entries,
                                                 const std::vector<std::uint8_t>& bullet, std::int64_t count) {
  ByteWriter out;
  out.fill(12);
  // A count of 0 or more is written as given, whatever entries holds: 5 with two entries writes 5
  // and then two entries.
  out.u32(count >= 0 ? static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(entries.size()));
  for (const CollisionKeywords& entry : entries) {
    out.text(entry.group, true).text(entry.mask, true).text(entry.material, true);
  }
  // 1 to 16 bytes: a full 16 when the entries end on a multiple of 16.
  out.fill(16 - out.size() % 16);
  // Starts on a multiple of 16. One entry of three one-letter strings ends at 16 + 6 = 22, so 10
  // bytes of padding bring the data to 32.
  out.raw(bullet.data(), bullet.size());
  return out.bytes();
}

}  // namespace ovn::test
