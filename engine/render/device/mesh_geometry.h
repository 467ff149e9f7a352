#pragma once
// MeshGeometry: a model's geometry record as the graphics device's buffer
// helpers read it (the "VXST" record of the model's GPU resource table).
//
// The record lives inside the model's record area and refers to its index
// descriptor, its vertex-format table and its stream descriptors by byte
// offsets from base_ (kNoRecord = none). The model code fills base_ when it
// binds the table and validates every offset against its record area before
// it hands the record to the renderer; the helpers here trust the offsets
// but check the counts they read (stream count, table entry count).
//
// The layout matches the record's bytes, so the model code views those bytes
// as a MeshGeometry directly; the static_asserts below keep it so.

#include <cstddef>
#include <cstdint>

namespace ovn {

// Index descriptor ("IXBF"): the index bytes and their DXGI format (42: 32-bit
// indices; any other value: 16-bit indices).
struct MeshIndexStream {
  const void* data;
  std::uint32_t format;
};

// Stream descriptor ("VXBF"): the vertex bytes, vertex count and stride.
struct MeshVertexStream {
  const void* data;
  std::uint32_t vertexCount;
  std::uint32_t stride;  // bytes
};

// One entry of the vertex-format table. alignedOffset is written by
// GraphicsDevice::buildVertexElements; the others come from the file.
struct MeshVertexFormat {
  std::uint32_t alignedOffset;  // byte offset inside the vertex of its slot
  std::uint32_t inputSlot;      // stream index, 0 or 1
  std::uint32_t byteSize;
  std::uint32_t dxgiFormat;
};

// The vertex-format table: count, then count entries.
struct MeshVertexFormatTable {
  static constexpr std::uint32_t kMaxEntries = 16;
  std::uint32_t count;
  MeshVertexFormat* entries() { return reinterpret_cast<MeshVertexFormat*>(this + 1); }
};

struct MeshGeometry {
  static constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;
  static constexpr std::uint32_t kMaxStreams = 2;
  static constexpr std::uint32_t kIndexFormat32 = 42;  // DXGI R32_UINT

  // Per stream: the offset of the vertex-format table (the table named by
  // stream 0 lists the elements of every stream) and of the stream's
  // descriptor.
  struct StreamEntry {
    std::uint32_t formatTableOffset;
    std::uint32_t streamOffset;
  };

  std::uint8_t* base_;            // record area the offsets count from
  void* runtimeSlot_;             // the model code's own
  std::uint32_t reserved0_;
  std::uint32_t topology_;        // Direct3D 11 primitive topology
  std::uint32_t indexCount_;
  std::uint32_t indexOffset_;     // MeshIndexStream, kNoRecord = none
  std::uint32_t streamCount_;     // 0 to 2 in a valid record
  std::uint32_t reserved1_;
  StreamEntry streams_[kMaxStreams];

  // The index descriptor, or null when there is none.
  const MeshIndexStream* indexStream() const {
    return indexOffset_ == kNoRecord ? nullptr : reinterpret_cast<const MeshIndexStream*>(base_ + indexOffset_);
  }
  // The format table of stream 0, or null when the record has no stream.
  MeshVertexFormatTable* formatTable() const {
    if (streamCount_ == 0 || streams_[0].formatTableOffset == kNoRecord) return nullptr;
    return reinterpret_cast<MeshVertexFormatTable*>(base_ + streams_[0].formatTableOffset);
  }
  // Stream descriptor i (i below kMaxStreams and streamCount_), or null.
  const MeshVertexStream* vertexStream(std::uint32_t i) const {
    if (i >= kMaxStreams || i >= streamCount_ || streams_[i].streamOffset == kNoRecord) return nullptr;
    return reinterpret_cast<const MeshVertexStream*>(base_ + streams_[i].streamOffset);
  }
};

static_assert(sizeof(MeshIndexStream) == 16);
static_assert(sizeof(MeshVertexStream) == 16);
static_assert(sizeof(MeshVertexFormat) == 16);
static_assert(offsetof(MeshGeometry, topology_) == 20);
static_assert(offsetof(MeshGeometry, indexCount_) == 24);
static_assert(offsetof(MeshGeometry, indexOffset_) == 28);
static_assert(offsetof(MeshGeometry, streamCount_) == 32);
static_assert(offsetof(MeshGeometry, streams_) == 40);

}  // namespace ovn
