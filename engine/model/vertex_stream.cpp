/*
 * Reads, rewrites, draws and keys mesh records, whose index, stream and element tables are found
 * by offset from the record's base. describeVertexStream flattens a record into a
 * VertexStreamDesc, and updateVertexStream writes an edited one back once canUpdateVertexStream
 * has accepted it as a whole. Layout keys are computed from the element list and held by the
 * ShaderManager under the record's address. Drawing starts at Primitive::drawPrimitive, which
 * picks the static buffers or this frame's blend copy and hands them to drawVertexStream.
 */
#include "engine/model/vertex_stream.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/shader_manager.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace {

constexpr std::uint32_t kIndexFormat16 = 57;

// The element list named by stream i, or null.
MeshVertexFormatTable* elementList(const MeshGeometry& record, std::uint32_t i) {
  // Both limits are needed: streamCount_ comes from the record and may exceed the streams_ array.
  if (i >= MeshGeometry::kMaxStreams || i >= record.streamCount_) return nullptr;
  const std::uint32_t offset = record.streams_[i].formatTableOffset;
  return offset == MeshGeometry::kNoRecord ? nullptr : reinterpret_cast<MeshVertexFormatTable*>(record.base_ + offset);
}

MeshVertexStream* streamRecord(const MeshGeometry& record, std::uint32_t i) {
  return const_cast<MeshVertexStream*>(record.vertexStream(i));
}

std::uint32_t describedStreams(const MeshGeometry& record) {
  return record.streamCount_ < MeshGeometry::kMaxStreams ? record.streamCount_ : MeshGeometry::kMaxStreams;
}

std::uint32_t describedElements(std::uint32_t count) {
  return count < VertexStreamDesc::kMaxElements ? count : VertexStreamDesc::kMaxElements;
}

}  // namespace

// ---- The record ----

void describeVertexStream(const MeshGeometry& record, VertexStreamDesc* out) {
  if (!out) return;
  std::memset(out, 0, sizeof(*out));
  // The memset left inputSlot at 0, which is a real slot, so unused entries need the explicit
  // empty mark.
  for (VertexStreamDesc::Element& element : out->elements) element.inputSlot = VertexStreamDesc::kEmptySlot;
  out->topology = record.topology_;
  out->indexCount = record.indexCount_;
  if (const MeshIndexStream* indices = record.indexStream()) {
    out->indexData = indices->data;
    out->indexFormat = indices->format;
  }
  out->streamCount = describedStreams(record);
  for (std::uint32_t i = 0; i < out->streamCount; ++i) {
    VertexStreamDesc::Stream& stream = out->streams[i];
    if (const MeshVertexStream* vertices = record.vertexStream(i)) {
      stream.vertexData = vertices->data;
      stream.stride = vertices->stride;
      stream.vertexCount = vertices->vertexCount;
    }
    // A stream without a list keeps elementCount 0 and adds no elements, though its data, stride
    // and vertex count are still reported.
    MeshVertexFormatTable* list = elementList(record, i);
    if (!list) continue;
    stream.elementCount = describedElements(list->count);
    const MeshVertexFormat* entries = list->entries();
    for (std::uint32_t j = 0; j < stream.elementCount; ++j) {
      // Entry j is taken only in the pass of the stream it names, so two lists do not overwrite
      // each other's entries. The sum is 64-bit because offset 0xFFFFFFFC plus size 8 would wrap
      // to 4 and seem to fit. With stride 20, offset 12 and size 8 just fit; with stride 16 the
      // entry stays empty. A stream with no vertex record has stride 0, which leaves out every
      // element of nonzero size.
      const MeshVertexFormat& e = entries[j];
      // An element reaching past its vertex would make readers leave it.
      if (e.inputSlot != i || std::uint64_t{e.alignedOffset} + e.byteSize > stream.stride) continue;
      out->elements[j] = {e.alignedOffset, 0, e.dxgiFormat, e.byteSize, i};
    }
  }
}

// Runs all the checks before updateVertexStream writes anything, which is what makes an update all
// or nothing. A stream without an element list has room 0, so it passes only with elementCount 0.
bool canUpdateVertexStream(const MeshGeometry& record, const VertexStreamDesc& desc) {
  if (desc.streamCount > describedStreams(record)) return false;
  for (std::uint32_t i = 0; i < desc.streamCount; ++i) {
    if (!streamRecord(record, i)) return false;
    const MeshVertexFormatTable* list = elementList(record, i);
    const std::uint32_t room = list ? describedElements(list->count) : 0;
    if (desc.streams[i].elementCount > room) return false;
  }
  return true;
}

bool updateVertexStream(MeshGeometry& record, const VertexStreamDesc& desc) {
  if (!canUpdateVertexStream(record, desc)) return false;
  record.topology_ = desc.topology;
  record.indexCount_ = desc.indexCount;
  // The new count must be set after the check, which reads the old one. It also becomes the limit
  // for later updates: a record cut from two streams to one refuses a two-stream desc from then
  // on.
  record.streamCount_ = desc.streamCount;
  if (record.indexOffset_ != MeshGeometry::kNoRecord) {
    auto* indices = reinterpret_cast<MeshIndexStream*>(record.base_ + record.indexOffset_);
    indices->data = desc.indexData;
    indices->format = desc.indexFormat;
  }
  for (std::uint32_t i = 0; i < desc.streamCount; ++i) {
    const VertexStreamDesc::Stream& stream = desc.streams[i];
    MeshVertexStream* vertices = streamRecord(record, i);
    // Only the pointer is stored, so the vertex bytes must outlive the record's use of them.
    vertices->data = stream.vertexData;
    vertices->stride = stream.stride;
    vertices->vertexCount = stream.vertexCount;
    MeshVertexFormatTable* list = elementList(record, i);
    if (!list) continue;
    // The count written here is the room canUpdateVertexStream sees next time, so shortening a
    // list is permanent.
    list->count = stream.elementCount;
    MeshVertexFormat* entries = list->entries();
    for (std::uint32_t j = 0; j < stream.elementCount; ++j) {
      const VertexStreamDesc::Element& e = desc.elements[j];
      // Entries that describeVertexStream left empty carry kEmptySlot, match no stream and keep
      // their old list values when a desc is written back. The initializer follows the list
      // entry's field order (offset, slot, size, format), not that of Element.
      if (e.inputSlot == i) entries[j] = {e.byteOffset, i, e.byteSize, e.format};
    }
  }
  return true;
}

const void* vertexStreamIndexData(const MeshGeometry& record) {
  const MeshIndexStream* indices = record.indexStream();
  return indices ? indices->data : nullptr;
}

std::uint32_t vertexStreamIndexFormat(const MeshGeometry& record) {
  const MeshIndexStream* indices = record.indexStream();
  // Without an index buffer this still answers 57, where describeVertexStream reports format 0.
  return indices && indices->format == MeshGeometry::kIndexFormat32 ? MeshGeometry::kIndexFormat32 : kIndexFormat16;
}

void drawVertexStream(const MeshGeometry& record, RenderContext& context, const VertexBufferDX11* vertexBuffers,
                      platform::d3d11::Buffer* indexBuffer) {
  if (!vertexBuffers || !indexBuffer) return;
  GraphicsDevice::setVertexBuffers(context, vertexBuffers);
  GraphicsDevice::setIndexBuffer(context, indexBuffer, vertexStreamIndexFormat(record));
  GraphicsDevice::drawIndexed(context, record.topology_, 0, record.indexCount_);
}

std::uint32_t computeLayoutKey(const MeshGeometry& record) {
  char text[256] = {};
  std::size_t used = 0;
  if (MeshVertexFormatTable* list = record.formatTable()) {
    const MeshVertexFormat* entries = list->entries();
    const std::uint32_t count = describedElements(list->count);
    for (std::uint32_t j = 0; j < count && used < sizeof(text) - 1; ++j) {
      // The numbers are joined without separators: format 2, size 16, slot 0 gives "2160".
      // snprintf returns the length it wanted, so after a cut-off entry used may pass the end of
      // text; the loop condition then stops before sizeof(text) - used could wrap.
      const int written =
          std::snprintf(text + used, sizeof(text) - used, "%d%d%d", static_cast<int>(entries[j].dxgiFormat),
                        static_cast<int>(entries[j].byteSize), static_cast<int>(entries[j].inputSlot));
      if (written < 0) break;
      used += static_cast<std::size_t>(written);
    }
  }
  return crc32String(text);
}

std::uint32_t layoutKey(const MeshGeometry& record) {
  ShaderManager* manager = ShaderManager::getInstance();
  return manager ? static_cast<std::uint32_t>(manager->findValue(&record)) : 0;
}

void registerLayoutKey(const MeshGeometry& record, std::uint32_t key) {
  ShaderManager* manager = ShaderManager::getInstance();
  if (!manager) return;
  // An unchanged key leaves the registration alone; otherwise the old value is removed first, so
  // the record keeps a single entry.
  if (manager->findValue(&record) == static_cast<std::int32_t>(key)) return;
  manager->removeValue(&record);
  manager->addValue(&record, static_cast<std::int32_t>(key));
}

// Registration goes by address, so call this before the record's memory is reused, or the next
// record placed there would inherit the key.
void forgetLayoutKey(const MeshGeometry& record) {
  if (ShaderManager* manager = ShaderManager::getInstance()) manager->removeValue(&record);
}

// ---- BlendVertexBuffer ----

void BlendVertexBuffer::clear() {
  for (VertexBufferDX11*& slot : slots_) slot = nullptr;
}

void BlendVertexBuffer::create(const Primitive& primitive) {
  release();
  if (!primitive.vertexStream) return;
  // Each slot can fail on its own, so callers test isComplete before relying on the set.
  for (VertexBufferDX11*& slot : slots_) slot = GraphicsDevice::createDynamicVertexBuffers(*primitive.vertexStream);
}

void BlendVertexBuffer::release() {
  for (VertexBufferDX11*& slot : slots_) {
    GraphicsDevice::destroyVertexBuffer(slot);
    // Nulling the slot keeps the destructor, or a second release, from destroying the same buffers
    // again.
    slot = nullptr;
  }
}

// One missing slot rules out the whole set: drawVertexStream draws nothing for null buffers, so a
// partial set would make the primitive vanish on some frames.
bool BlendVertexBuffer::isComplete() const {
  for (const VertexBufferDX11* slot : slots_) {
    if (!slot) return false;
  }
  return true;
}

std::uint32_t currentBlendSlot() {
  // Frames 6, 7 and 8 use slots 0, 1 and 2, and frame 9 returns to slot 0, so a slot is rewritten
  // only three frames later.
  return renderedFrameCount.load(std::memory_order_acquire) % BlendVertexBuffer::kSlotCount;
}

// ---- Primitive ----

void Primitive::drawPrimitive(RenderContext& context, const BlendVertexBuffer* blend) const {
  if (!vertexStream) return;
  // An absent or incomplete blend set falls back to the primitive's own buffers, which shows the
  // unblended shape instead of nothing.
  const VertexBufferDX11* buffers = blend && blend->isComplete() ? blend->slot(currentBlendSlot()) : vertexBuffers;
  drawVertexStream(*vertexStream, context, buffers, indexBuffer);
}

void Primitive::setVertexBuffers(VertexBufferDX11* buffers) {
  // Passing the buffers already held must do nothing, since destroying them first would leave a
  // dangling pointer. The primitive takes over the new ones and destroys them on the next change.
  if (buffers == vertexBuffers) return;
  GraphicsDevice::destroyVertexBuffer(vertexBuffers);
  vertexBuffers = buffers;
}

void Primitive::setIndexBuffer(platform::d3d11::Buffer* buffer) {
  if (buffer == indexBuffer) return;
  GraphicsDevice::releaseIndexBuffer(indexBuffer);
  indexBuffer = buffer;
}

std::uint32_t Primitive::classifySkinning(const ShaderCodeRecord* vertexCode) {
  skinKind = skinKindOf(vertexShaderOf(vertexCode));
  return skinKind;
}

const void* Primitive::vertexStreamIndexData() const {
  // The ovn:: prefix is required because the member of the same name hides the free function.
  return vertexStream ? ovn::vertexStreamIndexData(*vertexStream) : nullptr;
}

std::uint32_t Primitive::vertexStreamIndexCount() const { return vertexStream ? vertexStream->indexCount_ : 0; }

std::uint32_t Primitive::vertexStreamTopology() const { return vertexStream ? vertexStream->topology_ : 0; }

// ---- Helpers ----

std::uint32_t dxgiFormatByteSize(std::uint32_t format) {
  struct Range {
    std::uint32_t first, last, bytes;
  };
  static constexpr Range kRanges[] = {{1, 4, 16},  {5, 8, 12},   {9, 22, 8},  {48, 59, 2},  {60, 65, 1}, {66, 66, 8},
                                      {70, 72, 8}, {73, 78, 16}, {79, 81, 8}, {82, 84, 16}, {85, 86, 2}};
  if (format == 0 || format > 88) return 0;
  for (const Range& range : kRanges) {
    if (format >= range.first && format <= range.last) return range.bytes;
  }
  // Formats in the gaps between ranges (23 to 47, 67 to 69, 87 and 88) take 4 bytes; format 28,
  // for example, ends here.
  return 4;
}

// The whole value is compared, so the caller must mask out other flags first: 0x4000001 gives 0,
// not a line list.
std::uint32_t topologyFromPrimitiveBits(std::uint32_t bits) {
  switch (bits) {
    case 0x0000000u: return 4;
    case 0x4000000u: return 2;
    case 0x8000000u: return 1;
    case 0xC000000u: return 5;
    default: return 0;
  }
}

// Leftover indices are dropped: 7 indices make 2 listed triangles, while a strip of 5 makes 3.
std::uint32_t primitiveCountForTopology(std::uint32_t indexCount, std::uint32_t topology) {
  switch (topology) {
    case 2: return indexCount / 2;
    case 4: return indexCount / 3;
    // A strip of fewer than two indices holds no primitive (not a wrapped count).
    case 5: return indexCount < 2 ? 0 : indexCount - 2;
    default: return indexCount;
  }
}

}  // namespace ovn
