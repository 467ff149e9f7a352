// GPU resource blocks from raw bytes: the segments placed as the model
// loader places them (each in a heap block of exactly its size), the table
// bound, then every entry looked up by its own name and every record it
// hands out walked as its users walk it: all of it must lie inside the
// placed segments. Textures are created without a device (the DDS reader
// has its own target) and released at the end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/model/gpu_resource_table.h"
#include "fuzz/check.h"
#include "tests/support/gpu_resource_placement.h"

namespace {

using ovn::fuzz::require;

const ovn::test::PlacedGpuResources* gPlaced = nullptr;

// [p, p + bytes) lies inside one placed segment.
void inside(const void* p, std::uint64_t bytes) {
  if (!p) return;
  const auto* at = static_cast<const std::uint8_t*>(p);
  for (const ovn::GpuResourceSegment& s : gPlaced->segments) {
    if (s.data && at >= s.data && at <= s.data + s.size && bytes <= static_cast<std::uint64_t>(s.data + s.size - at)) {
      return;
    }
  }
  require(false);
}

void text(const char* t) {
  if (!t) return;
  inside(t, std::strlen(t) + 1);
}

void checkStream(const ovn::MeshGeometry* mesh) {
  if (!mesh) return;
  inside(mesh, 40 + 8 * std::uint64_t{mesh->streamCount_});
  require(mesh->streamCount_ <= ovn::MeshGeometry::kMaxStreams);
  if (const ovn::MeshIndexStream* indices = mesh->indexStream()) {
    inside(indices, 12);
    const std::uint64_t width = indices->format == ovn::MeshGeometry::kIndexFormat32 ? 4 : 2;
    require(indices->data || mesh->indexCount_ == 0);
    inside(indices->data, width * mesh->indexCount_);
  }
  for (std::uint32_t i = 0; i < mesh->streamCount_; ++i) {
    if (const ovn::MeshVertexStream* vertices = mesh->vertexStream(i)) {
      inside(vertices, 16);
      inside(vertices->data, std::uint64_t{vertices->vertexCount} * vertices->stride);
    }
  }
  if (ovn::MeshVertexFormatTable* formats = mesh->formatTable()) {
    inside(formats, 4);
    inside(formats, 4 + 16 * std::uint64_t{formats->count});
  }
}

void checkBinding(const ovn::ShaderBindingRecord* binding, const char* probe) {
  if (!binding) return;
  inside(binding, 20);
  if (const ovn::ShaderCodeRecord* code = binding->shaderCode()) {
    inside(code, 20);
    inside(code->bytecode, code->bytecodeSize);
  }
  volatile std::uint32_t sink = binding->constantOffset(probe) + binding->constantSize(probe) +
                                binding->resourceSlot(probe) + binding->resourceValue(probe);
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ovn::test::PlacedGpuResources placed(data, size);
  gPlaced = &placed;
  ovn::GpuResourceTable table;
  const std::uint32_t result = placed.bind(table);
  require(result <= ovn::GpuResourceTable::kTableDamaged);
  require(table.isBound() == (result == ovn::GpuResourceTable::kBound));
  // An unnamed table answers a literal "".
  if (table.isBound() && table.name()[0]) text(table.name());

  std::vector<ovn::GpuResourceListItem> items(table.countEntries(0, 0));
  require(table.listEntries(0, 0, items.data(), static_cast<std::uint32_t>(items.size())) == items.size());
  const char* probe = items.empty() || !items[0].name ? "" : items[0].name;
  for (const ovn::GpuResourceListItem& item : items) {
    text(item.name);
    inside(item.record, 1);
    if (!item.name) continue;
    require(table.findEntry(item.name, 0, 0) != nullptr);
    checkStream(table.findVertexStream(item.name));
    checkBinding(table.findVertexShaderBinding(item.name), probe);
    checkBinding(table.findPixelShaderBinding(item.name), item.name);
    inside(table.findVertexBufferObject(item.name), sizeof(ovn::VertexBufferObjectRecord));
    inside(table.findSamplerState(item.name), sizeof(ovn::SamplerStateRecord));
    const ovn::ShaderConstantRecord* constant = table.findShaderConstant(item.name);
    if (constant) inside(constant, table.recordBytes(constant));
    inside(table.findRenderState(item.name), 1);
    volatile bool sink = table.findTextureResource(item.name) != nullptr;
    (void)sink;
  }
  table.release();
  gPlaced = nullptr;
  return 0;
}
