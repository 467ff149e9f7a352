#pragma once
// Places the segments of a GPU resource block the way the model loader does
// before it binds the table: each present segment copied into a heap block
// of its own, of exactly its size (so a reader that leaves a segment is
// caught by the address sanitizer). Header-only: it uses the model code's
// file view, which the programs including it link.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/gpu_resource_file.h"
#include "engine/model/gpu_resource_table.h"
#include "tests/support/exact_buffer.h"

namespace ovn::test {

class PlacedGpuResources {
public:
  PlacedGpuResources(const std::uint8_t* block, std::uint64_t size) : file(block, size) {
    for (std::uint32_t kind = 0; kind < GpuResourceFile::kSegmentKinds; ++kind) {
      const std::uint32_t bytes = file.segmentSize(kind);
      if (bytes == 0) continue;
      const std::uint8_t* from = file.segmentData(kind);
      copies_[kind] = std::make_unique<ExactBuffer>(std::vector<std::uint8_t>(from, from + bytes));
      segments[kind] = {copies_[kind]->data(), bytes};
    }
  }
  explicit PlacedGpuResources(const std::vector<std::uint8_t>& block) : PlacedGpuResources(block.data(), block.size()) {}

  std::uint32_t bind(GpuResourceTable& table) const { return table.bind(file, segments); }

  GpuResourceFile file;
  GpuResourceSegment segments[GpuResourceFile::kSegmentKinds];

private:
  std::unique_ptr<ExactBuffer> copies_[GpuResourceFile::kSegmentKinds];
};

}  // namespace ovn::test
