#pragma once
// ColliTree: a collider made of a collision tree file ("@HOC"): static
// attributed triangles sorted into an octree, placed by the owner's two
// matrices (tree space to world and back; the owner keeps them consistent).
//
// Queries are carried into tree space once (the sphere's radius scaled by
// the length of the inverse matrix's x row), walk the octree, and carry
// their points back: the contact point, the resolved position and the
// marked point are in world space, the normals stay in tree space.
//
// The file loads through LH_ColliTree into a shared LoadColliTree, which
// fixes the tree up and checks it (an unusable file fails the load), and
// builds the bounding-volume tree the nearest hit along a segment walks.

#include <cstdint>

#include "engine/collision/colli_base.h"
#include "engine/collision/colli_tree_bvh.h"
#include "engine/collision/hocb_reader.h"
#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"

namespace ovn {

class LoadColliTree : public LoadCore {
public:
  explicit LoadColliTree(const char* path) : LoadCore(path) {}

  // READ: opens the file as a tree (fix-ups and checks), stores the header
  // and builds the bounding-volume tree, READY; FAILED when the file does
  // not hold together. (Without memory for the bounding-volume tree, nearest
  // hits walk the octree.)
  LoadState process() override;
  // A stage's collision tree: hundreds of thousands of triangles.
  static constexpr std::uint64_t kMaxFileSize = 32ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  const OctcTreeHeader* header() const { return header_; }
  const OctcTreeReader& reader() const { return reader_; }
  // Empty when the tree has no triangles or its build failed.
  const ColliTreeBvh& bvh() const { return bvh_; }

private:
  OctcTreeReader reader_;
  const OctcTreeHeader* header_ = nullptr;
  ColliTreeBvh bvh_;
};

class LH_ColliTree : public LoadHandle {
public:
  void load(const char* path, std::int32_t flag = 0) override;
  // The core as a ready LoadColliTree, else null.
  const LoadColliTree* tree() const;
};

class ColliTree : public ColliBase {
public:
  // Kind 4 with the tree flag set.
  ColliTree();

  void load(const char* path);
  void unload();
  // As ColliObject::poll.
  std::int32_t poll();

  std::int32_t segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment, std::uint32_t mask,
                            std::int32_t id) override;
  std::int32_t sphereQuery(ColliResult* results, std::int32_t max, const math::Vector4& sphere, std::uint32_t mask,
                           std::int32_t id) override;
  // With a bounding-volume tree, the walk of the segment through it (tree
  // space, then the winner back to the world); otherwise the segment query.
  void segmentNearest(ColliNearest& nearest, ColliResult* scratch, std::int32_t max, const ColliSegment& segment,
                      std::uint32_t mask, std::int32_t id) override;
  // With a root: DrawHelper::drawColliTree at sort depth 1500.
  void debugDraw(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra) override;
  // The wireframe command's draw, as ColliObject's; flag A colours by
  // normal, flag B by attribute.
  void debugDraw(RenderContext& context, std::uint8_t flagA, std::uint8_t flagB, std::uint32_t value,
                 const ColliDrawScratch& scratch) const;

  // The root node, null without one.
  const OctcNode* root() const { return payload_ ? hocbPointer<OctcNode>(payload_->oct) : nullptr; }

  // The debug draw's triangle count (triangleNum of every node with a
  // table) and its fill: node triangles, then the children, under the world
  // matrix; coloured by normal (n x 0.5 + 0.5 as RGB), else by attribute
  // colour (white without attribute), else white.
  std::uint64_t debugTriangleCount() const;
  void fillDrawVertices(ColliDrawVertex* vertices, std::uint32_t capacity, ColliDrawFlush flush, void* user,
                        bool byNormal, bool byAttribute) const;

  LH_ColliTree handle_;
  const OctcTreeHeader* payload_ = nullptr;
  // The loaded core's bounding-volume tree, cached with the payload; null:
  // nearest hits walk the octree.
  const ColliTreeBvh* bvh_ = nullptr;
  math::Matrix4 world_ = math::matrixIdentity();
  math::Matrix4 inverse_ = math::matrixIdentity();
};

}  // namespace ovn
