#pragma once
// Writes collision mesh files: a 12-byte header (zeros), the keyword entry
// count, the keyword entries (group, mask and material strings, each
// NUL-terminated), 1 to 16 bytes of padding up to the next multiple of 16,
// then the meshes in Bullet's serialized format, written by Bullet's own
// btDefaultSerializer.
//
// A mesh is serialized by Bullet's shape serializer (a BVH triangle mesh
// over an indexed vertex array, with its tree and, when asked, its triangle
// info map) unless it asks for the legacy list of single 16-bit indices or
// for claimed counts that differ from its arrays: those are laid out chunk
// by chunk through the same serializer, since Bullet's shape serializer
// never writes them.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct CollisionMeshSpec {
  enum class Indices : std::uint8_t { k32, k16, k8, kLegacy16 };

  std::vector<float> vertices;         // x, y, z per vertex
  std::vector<std::uint32_t> indices;  // three per triangle
  Indices indexType = Indices::k32;
  bool doubleVertices = false;
  bool triangleInfoMap = false;
  float margin = 0.0f;
  float scaling[3] = {1.0f, 1.0f, 1.0f};
  // A sphere of this radius is written instead of a mesh when above 0.
  float sphereRadius = 0.0f;
  // Counts written into the mesh part instead of the arrays' (-1: the
  // arrays'); the arrays themselves are written as given.
  std::int32_t claimedTriangles = -1;
  std::int32_t claimedVertices = -1;
};

// A flat square of cells x cells quads (two triangles each) at height y,
// from -halfSize to +halfSize in x and z, facing up.
CollisionMeshSpec gridFloor(float halfSize, int cells, float y);

// The shapes in Bullet's serialized format, in order.
std::vector<std::uint8_t> writeBulletShapes(const std::vector<CollisionMeshSpec>& shapes);

struct CollisionKeywords {
  std::string group;
  std::string mask;
  std::string material;
};

// A whole collision mesh file: header, keyword entries (count written as
// entries.size() unless count >= 0), padding, Bullet data.
std::vector<std::uint8_t> writeCollisionMeshFile(const std::vector<CollisionKeywords>& entries,
                                                 const std::vector<std::uint8_t>& bullet, std::int64_t count = -1);

}  // namespace ovn::test
