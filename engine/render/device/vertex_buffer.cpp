/*
 * Turns mesh streams or plain arrays into D3D11 vertex and index buffers and binds them for
 * drawing. Creation ends in createBuffer, which takes the current device, so it yields null while
 * there is no device. Vertex buffers come back wrapped in a record that is either complete or not
 * made at all, and go back through destroyVertexBuffer; index buffers come back bare and go back
 * through releaseIndexBuffer.
 */
#include "engine/render/device/vertex_buffer.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

constexpr std::int32_t kGraphicsHeap = 1;

// One buffer of count x elementSize bytes with the given usage and binding,
// initialised from data when it is not null. Null when the size does not
// fit the 32-bit byte width or creation fails.
d3d::Buffer* createBuffer(const void* data, std::uint64_t count, std::uint64_t elementSize, bool dynamic,
                          std::uint32_t bindFlags) {
  d3d::Device* device = GraphicsContext::currentDevice();
  const std::uint64_t bytes = count * elementSize;  // both below 2^32: no overflow
  // The product is checked before it is narrowed: 0x10000000 elements of 16 bytes make 2^32, which
  // the cast below would turn into a width of 0.
  if (!device || bytes > 0xFFFFFFFFu) return nullptr;
  d3d::BufferDesc desc;
  desc.byteWidth = static_cast<std::uint32_t>(bytes);
  desc.usage = dynamic ? d3d::kUsageDynamic : d3d::kUsageDefault;
  desc.bindFlags = bindFlags;
  desc.cpuAccessFlags = dynamic ? std::uint32_t{d3d::kCpuAccessWrite} : 0u;
  desc.miscFlags = 0;
  desc.structureByteStride = 0;
  d3d::SubresourceData init;
  init.sysMem = data;
  d3d::Buffer* buffer = nullptr;
  // Without data the initialiser itself is withheld, so the buffer starts with undefined contents
  // and has to be written before it is drawn from.
  if (d3d::failed(device->createBuffer(desc, data ? &init : nullptr, &buffer))) return nullptr;
  return buffer;
}

VertexBufferDX11* allocateRecord(std::uint32_t streamCount) {
  void* block = memory::allocate(sizeof(VertexBufferDX11), "VertexBufferDX11", kGraphicsHeap);
  if (!block) return nullptr;
  // The braces zero the buffer pointers; destroyVertexBuffer depends on that to skip slots that
  // were never filled.
  VertexBufferDX11* record = new (block) VertexBufferDX11{};
  record->streamCount = streamCount;
  return record;
}

VertexBufferDX11* createStreams(const MeshGeometry& geometry, bool dynamic) {
  if (geometry.streamCount_ > VertexBufferDX11::kMaxStreams) return nullptr;
  VertexBufferDX11* record = allocateRecord(geometry.streamCount_);
  if (!record) return nullptr;
  for (std::uint32_t i = 0; i < geometry.streamCount_; ++i) {
    const MeshVertexStream* stream = geometry.vertexStream(i);
    d3d::Buffer* buffer =
        stream ? createBuffer(stream->data, stream->vertexCount, stream->stride, dynamic, d3d::kBindVertexBuffer)
               : nullptr;
    if (!buffer) {
      // If stream 1 of 2 fails, slot 0 holds a buffer and slot 1 is still null, so destroying the
      // half-filled record releases exactly what was made.
      GraphicsDevice::destroyVertexBuffer(record);
      return nullptr;
    }
    record->buffers[i] = buffer;
    record->strides[i] = stream->stride;
  }
  return record;
}

VertexBufferDX11* createSingleStream(const void* data, std::uint32_t stride, std::uint32_t count, bool dynamic) {
  d3d::Buffer* buffer = createBuffer(data, count, stride, dynamic, d3d::kBindVertexBuffer);
  if (!buffer) return nullptr;
  VertexBufferDX11* record = allocateRecord(1);
  // Here the buffer exists before the record, so it has to be released by hand when the record
  // cannot be allocated.
  if (!record) {
    buffer->release();
    return nullptr;
  }
  record->buffers[0] = buffer;
  record->strides[0] = stride;
  return record;
}

}  // namespace

VertexBufferDX11* GraphicsDevice::createVertexBuffers(const MeshGeometry& geometry) {
  return createStreams(geometry, false);
}

VertexBufferDX11* GraphicsDevice::createDynamicVertexBuffers(const MeshGeometry& geometry) {
  return createStreams(geometry, true);
}

VertexBufferDX11* GraphicsDevice::createVertexBuffer(const void* data, std::uint32_t stride, std::uint32_t count) {
  return createSingleStream(data, stride, count, false);
}

VertexBufferDX11* GraphicsDevice::createDynamicVertexBuffer(const void* data, std::uint32_t stride,
                                                            std::uint32_t count) {
  return createSingleStream(data, stride, count, true);
}

void GraphicsDevice::destroyVertexBuffer(VertexBufferDX11* buffers) {
  if (!buffers) return;
  const std::uint32_t count =
      buffers->streamCount < VertexBufferDX11::kMaxStreams ? buffers->streamCount : VertexBufferDX11::kMaxStreams;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (buffers->buffers[i]) buffers->buffers[i]->release();
  }
  // The record was built by placement new in engine memory, hence the explicit destructor call
  // before the block is given back.
  buffers->~VertexBufferDX11();
  memory::release(buffers);
}

void GraphicsDevice::setVertexBuffers(RenderContext& context, const VertexBufferDX11* buffers) {
  if (!buffers) return;
  static constexpr std::uint32_t kOffsets[VertexBufferDX11::kMaxStreams] = {0, 0};
  const std::uint32_t count =
      buffers->streamCount < VertexBufferDX11::kMaxStreams ? buffers->streamCount : VertexBufferDX11::kMaxStreams;
  // Slots from count upward keep what was bound before: a record with one stream replaces slot 0
  // alone.
  context.getContext()->iaSetVertexBuffers(0, count, buffers->buffers, buffers->strides, kOffsets);
}

d3d::Buffer* GraphicsDevice::createIndexBuffer(const MeshGeometry& geometry) {
  const MeshIndexStream* indices = geometry.indexStream();
  if (!indices) return nullptr;
  // Any format other than kIndexFormat32 counts as 2 bytes: 300 indices take 600 bytes, or 1200 in
  // the 32-bit format.
  const std::uint64_t indexSize = indices->format == MeshGeometry::kIndexFormat32 ? 4 : 2;
  return createBuffer(indices->data, geometry.indexCount_, indexSize, false, d3d::kBindIndexBuffer);
}

d3d::Buffer* GraphicsDevice::createIndexBuffer16(const void* data, std::uint32_t count) {
  return createBuffer(data, count, 2, false, d3d::kBindIndexBuffer);
}

d3d::Buffer* GraphicsDevice::createDynamicIndexBuffer16(const void* data, std::uint32_t count) {
  return createBuffer(data, count, 2, true, d3d::kBindIndexBuffer);
}

void GraphicsDevice::releaseIndexBuffer(d3d::Buffer* buffer) {
  if (buffer) buffer->release();
}

// Unlike setVertexBuffers, this passes a null buffer on to the context. The format must agree with
// the index size the buffer was created with.
void GraphicsDevice::setIndexBuffer(RenderContext& context, d3d::Buffer* buffer, std::uint32_t format) {
  context.getContext()->iaSetIndexBuffer(buffer, format, 0);
}

}  // namespace ovn
