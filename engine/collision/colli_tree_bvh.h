#pragma once
// ColliTreeBvh: a bounding-volume tree over the triangles of a collision
// tree file, built once when the file loads, for the nearest hit along a
// segment. The file's octree makes a segment test every triangle of every
// node its bounding box overlaps; this tree of small boxes (four children a
// node, at most kLeafSize triangles a leaf) is walked in the order the
// segment enters them, and the walk ends once the nearest hit found lies
// before every box left to visit. It takes about 50 bytes a triangle.
//
// Every slot of every triangle table is one entry, numbered in the order the
// octree walk meets it (a node's table, then its children 0 to 7), so that
// of two hits at the same distance the one the octree walk would report
// first wins: the answer is the octree's nearest hit, found faster. (One
// difference: where the octree walk turns a segment away because it misses
// a node's box by a rounding error, the triangle test, and so this tree,
// may still take a hit on that box's edge.)
//
// Threads: built on the loader's thread before its core is ready, read-only
// afterwards (any number of walks at once).

#include <cstdint>

#include "engine/collision/colli_geometry.h"
#include "engine/collision/colli_result.h"
#include "engine/collision/hocb_format.h"

namespace ovn {

class ColliTreeBvh {
public:
  // Most entries in a leaf.
  static constexpr std::uint32_t kLeafSize = 8;

  ColliTreeBvh() = default;
  ~ColliTreeBvh() { clear(); }
  ColliTreeBvh(const ColliTreeBvh&) = delete;
  ColliTreeBvh& operator=(const ColliTreeBvh&) = delete;

  // Builds the tree over the octree under root, whose tables name records of
  // the array triangles (a checked tree file: tables name only its records,
  // the depth is bounded); triangles with a coordinate that is not finite
  // are left out. False, leaving the tree empty, for an octree without such
  // triangles, with 2^31 or more table slots or more than 8 a triangle, or
  // when memory runs out.
  bool build(const OctcNode* root, const OctcTriangle* triangles, std::uint64_t triangleCount, std::int32_t heap);
  void clear();
  bool empty() const { return nodeCount_ == 0; }

  // Receives each hit the walk finds (contact, attribute and triangle set,
  // in tree space): finishes it as the caller reports it and says whether it
  // counts, with the squared distance it is ranked by (monotonic in the
  // distance from the segment's start).
  using Accept = bool (*)(void* user, ColliResult& hit, float* distance);

  // The hit of the segment (tree space) that ranks first among the counted
  // hits on the triangles the mask and id let through (as the octree walk
  // filters them), in *out; the entry order breaks a tie. False when there
  // is none (*out is then scratch).
  bool nearest(const ColliSegment& segment, std::uint32_t mask, std::int32_t id, ColliResult* out, Accept accept,
               void* user) const;

private:
  // A reference to a child: a leaf of count entries from index, an inner
  // node (count 0) or nothing (index kNone).
  struct Child {
    std::uint32_t index;
    std::uint32_t count;
  };
  // An inner node: the boxes of its up to four children, axis by axis (so
  // that the segment is tested against all four at once), then the
  // children. An empty slot's box lies at infinity.
  struct alignas(16) Node {
    float low[3][4];
    float high[3][4];
    Child child[4];
  };
  // A triangle as the walk's first test reads it (v0 and the two edges from
  // it, so that the walk touches the file's records only for the triangles
  // the segment may hit), its record and its place in the octree walk.
  struct Entry {
    float v0[3];
    float e1[3];
    float e2[3];
    std::uint32_t record;
    std::uint32_t order;
  };
  struct BuildItem;

  // A leaf of the items, or the node built over them.
  Child buildChild(BuildItem* items, std::uint32_t count, std::uint32_t offset);
  // A node over the items (all in one leaf child when they fit); its index.
  std::uint32_t buildNode(BuildItem* items, std::uint32_t count, std::uint32_t offset);

  const OctcTriangle* triangles_ = nullptr;
  Node* nodes_ = nullptr;
  Entry* entries_ = nullptr;
  std::uint32_t nodeCount_ = 0;
  std::uint32_t entryCount_ = 0;
};

}  // namespace ovn
