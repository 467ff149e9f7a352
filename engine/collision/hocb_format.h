#pragma once
// Records of the collision container files, as laid out in the file (all
// little-endian, floats 32-bit IEEE), read in place.
//
// One relocatable image (engine/core/relocatable_image.h) carries either
// payload:
// - a collision object ("@HCB"): entry type 520 holds the object header; its
//   nodes, meshes, triangles and attribute records are linked by pointer
//   slots the image's relocation table lists;
// - a collision tree ("@HOC"): entry types 512 to 516 hold the tree header,
//   the octree nodes, the triangle tables, the triangle records and the
//   attribute records; the tree's own links are self-relative offsets that
//   the tree reader relocates.
// The container header's bytes 4, 8 and 12 hold the version, the file size
// and the flags (bit 2 silences the guarded dump).
//
// Pointers are kept as 64-bit words: after the readers' fix-ups they hold
// addresses inside the image (0 stays null); the readers check every one
// before anything walks them.

#include <cstdint>

namespace ovn {

// Entry types of the tree payload and of the object payload.
enum : std::uint32_t {
  Type_OCTC_TREE = 512,
  Type_OCTC_NODE = 513,
  Type_OCTC_TRI_TABLE = 514,
  Type_OCTC_TRIANGLE = 515,
  Type_OCTC_ATTRIBUTE = 516,
};
inline constexpr std::uint32_t kHcbObjectType = 520;

// Reader signatures ("@HCB", "@HOC" as little-endian words): kept by the
// readers, never compared with the file.
inline constexpr std::uint32_t kHcbSignature = 0x42434840;
inline constexpr std::uint32_t kHocSignature = 0x434F4840;

// Container header words.
inline constexpr std::uint64_t kHocbVersionOffset = 4;
inline constexpr std::uint64_t kHocbFileSizeOffset = 8;
inline constexpr std::uint64_t kHocbFlagsOffset = 12;
inline constexpr std::uint32_t kHocbFlagQuiet = 0x4;

// A triangle with its unit face normal and bounding sphere (both payloads).
struct PackedTriangle {
  float v0[3];
  float v1[3];
  float v2[3];
  float normal[3];
  float center[3];
  float radius;
};
static_assert(sizeof(PackedTriangle) == 64);

// A surface's attribute record (Type_OCTC_ATTRIBUTE, and the records object
// triangles point at). The queries filter by id and bitFlag.
struct OctcAttribute {
  std::int32_t id;
  std::uint32_t bitFlag;
  std::uint32_t color;  // packed colour of the debug draw by attribute
  std::uint8_t reserved[20];
};
static_assert(sizeof(OctcAttribute) == 32);

// Type_OCTC_TREE: the first entry of this type is the tree header.
struct OctcTreeHeader {
  std::uint16_t version;
  std::uint16_t flag;
  float offset[3];   // added to the root's box by the placement grid
  std::uint64_t oct; // the root node; 0: no root
};
static_assert(sizeof(OctcTreeHeader) == 24);

// Type_OCTC_NODE. The box is the per-axis minimum and maximum of spos and
// epos; children 0 to 3 lie below the mid-plane z = (spos.z + epos.z) / 2,
// children 4 to 7 above it.
struct OctcNode {
  std::int64_t triangleNum;  // entries of the triangle table
  float spos[3];
  float epos[3];
  std::uint64_t child[8];       // 0: no child
  std::uint64_t triangleTable;  // triangleNum triangle pointers; 0: none
};
static_assert(sizeof(OctcNode) == 104);

// Type_OCTC_TRIANGLE: the first entry of this type is the triangle array.
struct OctcTriangle {
  std::uint64_t attrFlag;  // the attribute record, or 1: none
  std::uint64_t reserved;
  PackedTriangle geometry;
};
static_assert(sizeof(OctcTriangle) == 80);
inline constexpr std::uint64_t kOctcNoAttribute = 1;

// Entry type 520: the object header.
struct HcbObjectHeader {
  std::uint8_t reserved[16];
  std::uint64_t root;  // the first top-level node
};
static_assert(sizeof(HcbObjectHeader) == 24);

// An object node: a transform, a mesh, its first child and next sibling.
struct HcbNode {
  std::uint64_t reserved0;
  std::uint8_t flags;  // kHcbTranslate, kHcbRotate, kHcbScale
  std::uint8_t reserved1[7];
  std::uint64_t mesh;  // 0: none
  float translation[3];
  float rotation[3];  // radians about X, Y and Z
  std::uint32_t reserved2;
  float scale[3];
  std::uint64_t firstChild;   // 0: none
  std::uint64_t nextSibling;  // 0: none
};
static_assert(sizeof(HcbNode) == 80);
inline constexpr std::uint8_t kHcbTranslate = 0x1;
inline constexpr std::uint8_t kHcbRotate = 0x4;
inline constexpr std::uint8_t kHcbScale = 0x8;

// An object mesh; without triangles it collides as its bounding sphere.
struct HcbMesh {
  std::uint32_t reserved;
  std::uint32_t triangleCount;
  std::uint64_t triangles;  // HcbTriangle array, or 0
  float center[3];          // bounding sphere in node space
  float radius;
};
static_assert(sizeof(HcbMesh) == 32);

struct HcbTriangle {
  PackedTriangle geometry;
  std::uint64_t attribute;  // an OctcAttribute, never 0
};
static_assert(sizeof(HcbTriangle) == 72);

// The address a pointer word holds, typed.
template <class T>
inline const T* hocbPointer(std::uint64_t word) {
  return reinterpret_cast<const T*>(word);
}

}  // namespace ovn
