#pragma once
// Readers of the collision container files (hocb_format.h) over the
// relocatable image, and the container's text dump.
//
// open() runs the image's checks and relocation, then the payload's own
// fix-ups and checks. Beyond the image's checks (every section, entry, slot
// and target inside the image) a reader refuses, leaving itself invalid and
// failing its owner's load:
// - a payload record that does not fit its entry or the image, or lies off
//   its alignment (8 bytes for records with pointers, 4 for attributes);
// - tree: a negative or oversized triangleNum, a triangle table entry that
//   names no record of the triangle array, an attribute offset (other than
//   1) naming no whole attribute record, an octree node met twice or deeper
//   than kMaxDepth;
// - object: a node met twice (a cycle or a shared node), a hierarchy deeper
//   than kMaxDepth, a mesh, triangle array or attribute record outside the
//   image, a triangle without attribute.
// So a valid reader's payload can be walked without further checks, and
// recursively (the depth is bounded).
//
// Threads: open writes into the image (once, on the loader's thread); the
// accessors and the dump only read.

#include <cstdint>
#include <iosfwd>

#include "engine/collision/hocb_format.h"
#include "engine/core/relocatable_image.h"

namespace ovn {

// The tree payload ("@HOC").
class OctcTreeReader : public RelocatableImage {
public:
  // Deepest octree accepted (the root is depth 1).
  static constexpr std::uint32_t kMaxDepth = 64;

  // Opens the size bytes at block (modified in place). False, with the
  // reader invalid, when the container or the tree does not hold together;
  // a container without tree entries opens with no header.
  bool open(std::uint8_t* block, std::uint64_t size);

  // The tree header, null without one (or when invalid).
  const OctcTreeHeader* header() const { return isValid() ? header_ : nullptr; }
  // The root node, null without one.
  const OctcNode* root() const;
  // The triangle array and its record count (entry size / 80).
  const OctcTriangle* triangles() const { return isValid() ? triangles_ : nullptr; }
  std::uint64_t triangleCount() const { return isValid() ? triangleCount_ : 0; }
  // The container's flag bit 2: the guarded dump stays silent.
  bool quiet() const { return quiet_; }

private:
  bool checkRecords();
  bool checkOctree();

  const OctcTreeHeader* header_ = nullptr;
  const OctcTriangle* triangles_ = nullptr;
  std::uint64_t triangleCount_ = 0;
  bool quiet_ = false;
};

// The object payload ("@HCB").
class HcbObjectReader : public RelocatableImage {
public:
  // Deepest node hierarchy accepted (top-level nodes are depth 1).
  static constexpr std::uint32_t kMaxDepth = 64;

  // As OctcTreeReader::open; a container without an object entry opens with
  // no header.
  bool open(std::uint8_t* block, std::uint64_t size);

  const HcbObjectHeader* header() const { return isValid() ? header_ : nullptr; }
  // The first top-level node, null without one.
  const HcbNode* root() const;

private:
  bool checkHierarchy();

  const HcbObjectHeader* header_ = nullptr;
};

// The container's text dump: the header, then every entry with its records
// (tables and triangles at most 10 each). Writes nothing for an invalid
// reader.
void dumpHocb(const RelocatableImage& reader, std::ostream& out);
// The same, but nothing for a null reader or a container whose flag bit 2
// is set.
void dumpHocbIf(const RelocatableImage* reader, std::ostream& out);

}  // namespace ovn
