#pragma once
// GpuResourceFile: the view of a model pack's GPU resource block (block 1)
// as loaded, before its segments are placed.
//
// Header (little-endian, offsets from the block start):
//   0 magic "GPR\0" (0x00525047); 4 reserved; 8 platform "DX11"
//   (0x31315844); 12 reserved; 16 version 0x20081001; 20 header word 48;
//   24, 32, 40, 48: {u32 offset, u32 size} of the table, main, VRAM and
//   auxiliary segments.
// A segment's bytes start at block + 16 + offset; size 0 means absent. The
// segments are numbered by kind: 0 table, 1 VRAM, 2 main, 3 auxiliary (so the
// descriptors lie in the kind order 0, 2, 1, 3).
//
// Every answer is checked against the block's size: a descriptor or a
// segment that does not lie inside the block reads as absent.
//
// Threads: read-only over bytes the caller keeps; any thread.

#include <cstdint>

namespace ovn {

class GpuResourceFile {
public:
  static constexpr std::uint32_t kMagic = 0x00525047u;     // "GPR\0"
  static constexpr std::uint32_t kPlatform = 0x31315844u;  // "DX11"
  static constexpr std::uint32_t kVersion = 0x20081001u;
  static constexpr std::uint32_t kHeaderWord = 48;
  static constexpr std::uint64_t kHeaderSize = 56;
  static constexpr std::uint32_t kSegmentKinds = 4;

  // Segment kinds.
  static constexpr std::uint32_t kTable = 0;
  static constexpr std::uint32_t kVram = 1;
  static constexpr std::uint32_t kMain = 2;
  static constexpr std::uint32_t kAux = 3;

  GpuResourceFile(const std::uint8_t* block, std::uint64_t size) : block_(block), size_(block ? size : 0) {}

  // 0 when the header is valid, else the first mismatch: 1 magic, 2
  // platform tag, 3 header word 48 (also when the segment descriptors are
  // cut off), 4 version. A field the block does not hold is a mismatch.
  std::uint32_t checkHeader() const;
  // The size and first byte of a segment (kind 0 to 3); 0 / null for any
  // other kind, an absent segment or one that does not lie in the block.
  std::uint32_t segmentSize(std::uint32_t kind) const;
  const std::uint8_t* segmentData(std::uint32_t kind) const;

private:
  // True, with the segment's offset from the block start and its size, when
  // the segment is present and inside the block.
  bool locate(std::uint32_t kind, std::uint64_t* offset, std::uint32_t* size) const;

  const std::uint8_t* block_;
  std::uint64_t size_;
};

}  // namespace ovn
