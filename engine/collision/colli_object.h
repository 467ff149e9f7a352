#pragma once
// ColliObject: a collider made of a collision object file ("@HCB"): a
// hierarchy of transformed nodes, each with a triangle mesh and a bounding
// sphere, placed in the world by the collider's world matrix.
//
// The file is loaded through LH_ColliObject into a shared LoadColliObject
// (one per path), which fixes the file up in place, checks it (an unusable
// file fails the load: state FAILED and "LoadError: " with its path) and
// computes the object's bounding sphere once. The collider caches the
// object header once the load has finished (poll).
//
// Node transforms: a node's matrix is parent x T x Rx x Ry x Rz x S (row
// vectors; each factor only with its flag bit), and a running scale is
// multiplied by each scaled node's scale. A mesh's sphere is its centre
// under the node matrix with radius r x |running scale| / sqrt(3) x 1.01.
//
// Threads: the collider belongs to its owner's thread; the core is
// processed on the loader's thread and read only once ready.

#include <cstdint>

#include "engine/collision/colli_base.h"
#include "engine/collision/hocb_reader.h"
#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"

namespace ovn {

class LoadColliObject : public LoadCore {
public:
  explicit LoadColliObject(const char* path) : LoadCore(path) {}

  // READ: opens the file as an object (fix-ups and checks), stores the
  // header and the bounding sphere, READY; FAILED when the file does not
  // hold together. Other states are returned as they are.
  LoadState process() override;
  // A collision object: hundreds of thousands of triangles.
  static constexpr std::uint64_t kMaxFileSize = 32ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Null until ready, or without an object entry.
  const HcbObjectHeader* header() const { return header_; }
  // In object space: centre xyz, radius w (zero without an object).
  const math::Vector4& bound() const { return bound_; }
  const HcbObjectReader& reader() const { return reader_; }

private:
  HcbObjectReader reader_;
  const HcbObjectHeader* header_ = nullptr;
  math::Vector4 bound_;
};

class LH_ColliObject : public LoadHandle {
public:
  // Releases the held core, then asks for the shared LoadColliObject of
  // path; flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The core as a ready LoadColliObject, else null.
  const LoadColliObject* object() const;
};

class ColliObject : public ColliBase {
public:
  ColliObject();

  // Starts loading path (the cached header is dropped).
  void load(const char* path);
  // Releases the file and the cached header.
  void unload();
  // 1 while the file loads; 0 once done (the header cached, or null when the
  // load failed or the file has no object).
  std::int32_t poll();
  // The world bounding sphere from the loaded sphere and the world matrix
  // (radius times the longest of the matrix's x, y, z rows); zero without a
  // file.
  void updateBound();

  std::int32_t segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment, std::uint32_t mask,
                            std::int32_t id) override;
  std::int32_t sphereQuery(ColliResult* results, std::int32_t max, const math::Vector4& sphere, std::uint32_t mask,
                           std::int32_t id) override;
  // With a cached header: DrawHelper::drawColliObject at sort depth 0.
  void debugDraw(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra) override;
  // The wireframe command's draw (a layer sub-thread): writes the triangles
  // into the scratch and draws each full scratch, and the rest at the end,
  // as an indexed triangle list. The flags and value reach the walk.
  void debugDraw(RenderContext& context, std::uint8_t flagA, std::uint8_t flagB, std::uint32_t value,
                 const ColliDrawScratch& scratch) const;
  void updateCell(const ColliGrid& grid) override;

  // The debug draw's triangle count (every mesh of every node) and its fill:
  // each triangle under the world matrix only (node transforms are not
  // applied) in kDrawColor, flushed whenever capacity vertices (a multiple
  // of 3, at least 3) are full and once at the end.
  std::uint64_t debugTriangleCount() const;
  void fillDrawVertices(ColliDrawVertex* vertices, std::uint32_t capacity, ColliDrawFlush flush, void* user) const;

  LH_ColliObject handle_;
  const HcbObjectHeader* payload_ = nullptr;
  math::Matrix4 world_ = math::matrixIdentity();
  math::Vector4 bound_;
};

}  // namespace ovn
