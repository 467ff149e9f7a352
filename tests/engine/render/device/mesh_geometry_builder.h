/*
 * Appends descriptors to a fixed byte area and stores their offsets in a geometry record whose
 * base points at that area. Calls can be chained, and geometry() then gives the finished record.
 */
#pragma once
// Builds a MeshGeometry record with its descriptors in a small record area,
// the way a model's GPU resource table lays them out.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/render/device/mesh_geometry.h"

namespace ovn {

// The record's base points into this very object, so the builder must stay in place and outlive
// every use of its geometry. Vertex and index data are kept as pointers only and belong to the
// caller.
class MeshGeometryBuilder {
public:
  MeshGeometryBuilder() {
    geometry_.base_ = area_;
    geometry_.indexOffset_ = MeshGeometry::kNoRecord;
    for (MeshGeometry::StreamEntry& stream : geometry_.streams_) {
      stream.formatTableOffset = MeshGeometry::kNoRecord;
      stream.streamOffset = MeshGeometry::kNoRecord;
    }
  }

  // The vertex-format table, named by stream 0 (offsets left 0).
  MeshGeometryBuilder& formats(std::initializer_list<MeshVertexFormat> entries) {
    return formats(std::vector<MeshVertexFormat>(entries));
  }
  MeshGeometryBuilder& formats(const std::vector<MeshVertexFormat>& entries) {
    const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t offset = put(&count, sizeof(count));
    // Alignment 4 puts the first entry directly behind the 4-byte count; the usual 8 would leave a
    // gap.
    for (const MeshVertexFormat& entry : entries) put(&entry, sizeof(entry), 4);
    geometry_.streams_[0].formatTableOffset = offset;
    return *this;
  }
  MeshGeometryBuilder& stream(const void* data, std::uint32_t vertexCount, std::uint32_t stride) {
    const MeshVertexStream descriptor{data, vertexCount, stride};
    geometry_.streams_[geometry_.streamCount_].streamOffset = put(&descriptor, sizeof(descriptor));
    ++geometry_.streamCount_;
    return *this;
  }
  MeshGeometryBuilder& indices(const void* data, std::uint32_t count, std::uint32_t format) {
    const MeshIndexStream descriptor{data, format};
    geometry_.indexOffset_ = put(&descriptor, sizeof(descriptor));
    geometry_.indexCount_ = count;
    return *this;
  }

  MeshGeometry& geometry() { return geometry_; }
  // Needs an earlier call of formats(); before that, stream 0 names no table.
  MeshVertexFormat* formatEntries() { return geometry_.formatTable()->entries(); }

private:
  // Rounds the position up to the alignment, then copies: with 12 bytes used, an 8-aligned record
  // starts at 16. All records together must fit into area_.
  std::uint32_t put(const void* data, std::uint32_t size, std::uint32_t alignment = 8) {
    used_ = (used_ + alignment - 1) / alignment * alignment;
    const std::uint32_t offset = used_;
    std::memcpy(area_ + offset, data, size);
    used_ += size;
    return offset;
  }

  alignas(16) std::uint8_t area_[1024] = {};
  std::uint32_t used_ = 0;
  MeshGeometry geometry_{};
};

}  // namespace ovn
