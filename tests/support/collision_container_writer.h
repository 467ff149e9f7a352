#pragma once
// Writes collision container files: relocatable images (see
// relocatable_image_writer.h) whose header carries the version at byte 4,
// the file size at byte 8 and the flags at byte 12, with either payload:
//
// - a collision tree ("@HOC"): entry 512 the tree header, 513 one per octree
//   node, 514 one triangle table per node that has triangles, 515 the
//   triangle array (80-byte records), 516 the attribute array (32-byte
//   records). The tree's links (root, children, tables, table entries,
//   attribute offsets) are left to the reader; only the entries' fields are
//   listed relocation slots.
// - a collision object ("@HCB"): entry 520 the object header, then the
//   nodes, meshes, triangle arrays (72-byte records) and attribute records,
//   every non-null pointer a listed slot.
//
// build() returns the image writer with the blob numbers of every record,
// so that a test can damage a link or a word before taking the bytes.

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/relocatable_image_writer.h"

namespace ovn::test {

using Point3 = std::array<float, 3>;

struct ContainerAttribute {
  std::int32_t id = 0;
  std::uint32_t bitFlag = 0;
  std::uint32_t color = 0xFFFFFFFFu;
};

// The 64 bytes of a packed triangle: corners, unit normal of
// (b - a) x (c - a), bounding sphere about the centroid.
std::vector<std::uint8_t> packTriangle(const Point3& a, const Point3& b, const Point3& c);

// The image's bytes with the container header's version, flags and size.
std::vector<std::uint8_t> containerBytes(RelocatableImageWriter& image, std::uint32_t version, std::uint32_t flags);

struct TreeImage {
  RelocatableImageWriter image;
  int header = -1;
  std::vector<int> nodes;   // blob of node i
  std::vector<int> tables;  // blob of node i's table, or kNone
  int triangles = -1;       // the triangle array's blob (kNone without triangles)
  int attributes = -1;
};

class ColliTreeWriter {
public:
  std::uint32_t version = 0x100;
  std::uint32_t flags = 0;
  std::uint16_t treeVersion = 1;
  std::uint16_t treeFlag = 0;
  Point3 offset{};
  // Names the entries ("tree", "node<i>", "table<i>", "triangles",
  // "attributes").
  bool names = true;

  int addAttribute(const ContainerAttribute& attribute);
  // attribute -1: none (attrFlag 1).
  int addTriangle(const Point3& a, const Point3& b, const Point3& c, int attribute = -1);
  // A node with its box; the first node is the root.
  int addNode(const Point3& spos, const Point3& epos);
  void setChild(int node, int slot, int child);
  void addToNode(int node, int triangle);
  // Replaces the nodes by an octree over every triangle: a node splits when
  // it holds more than maxPerNode; triangles that straddle a node's z
  // mid-plane stay in it, the others go to the child of their half (z) and
  // of their centroid's quadrant in x and z within that half. Boxes are the
  // tight bounds of each subtree.
  void buildOctree(std::size_t maxPerNode = 8, int maxDepth = 16);

  TreeImage build() const;
  std::vector<std::uint8_t> bytes() const;

  std::size_t nodeCount() const { return nodes_.size(); }
  std::size_t triangleCount() const { return triangles_.size(); }

private:
  struct Triangle {
    Point3 v[3];
    int attribute;
  };
  struct Node {
    Point3 spos;
    Point3 epos;
    int child[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<int> triangles;
  };
  int buildNode(const std::vector<int>& triangles, std::size_t maxPerNode, int depth);

  std::vector<ContainerAttribute> attributes_;
  std::vector<Triangle> triangles_;
  std::vector<Node> nodes_;
};

struct ObjectImage {
  RelocatableImageWriter image;
  int header = -1;
  std::vector<int> nodes;
  std::vector<int> meshes;
  std::vector<int> triangleArrays;  // per mesh, kNone without an array
  int attributes = -1;
};

class ColliObjectWriter {
public:
  // Node flags.
  static constexpr std::uint8_t kTranslate = 0x1;
  static constexpr std::uint8_t kRotate = 0x4;
  static constexpr std::uint8_t kScale = 0x8;

  struct Node {
    std::uint8_t flags = 0;
    Point3 translation{};
    Point3 rotation{};
    Point3 scale{1.0f, 1.0f, 1.0f};
    int mesh = -1;
    int firstChild = -1;
    int nextSibling = -1;
  };

  std::uint32_t version = 0x100;
  std::uint32_t flags = 0;
  // The first top-level node (-1: none).
  int root = -1;

  int addAttribute(const ContainerAttribute& attribute);
  // A mesh with its bounding sphere; withArray false writes no triangle
  // array (the mesh collides as its sphere).
  int addMesh(const Point3& center, float radius, bool withArray = true);
  void addMeshTriangle(int mesh, const Point3& a, const Point3& b, const Point3& c, int attribute);
  int addNode(const Node& node);
  Node& node(int i) { return nodes_.at(static_cast<std::size_t>(i)); }

  ObjectImage build() const;
  std::vector<std::uint8_t> bytes() const;

private:
  struct Mesh {
    Point3 center;
    float radius;
    bool withArray;
    std::vector<std::vector<std::uint8_t>> triangles;  // packed, 64 bytes each
    std::vector<int> attributes;
  };
  std::vector<ContainerAttribute> attributes_;
  std::vector<Mesh> meshes_;
  std::vector<Node> nodes_;
};

// A rolling terrain over the x-z square from -halfSize to +halfSize: a grid
// of cells x cells quads of two triangles each, facing up, at height
// height(x, z).
struct TriangleSoup {
  std::vector<Point3> vertices;
  std::vector<int> indices;  // three per triangle
};
float rollingHeight(float x, float z);
TriangleSoup rollingTerrain(int cells, float halfSize);
// A tree writer holding the soup's triangles in an octree (no attributes,
// no entry names).
ColliTreeWriter treeOf(const TriangleSoup& soup, std::size_t maxPerNode = 16);

}  // namespace ovn::test
